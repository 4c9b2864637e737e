// Configuration documents as the service sends them: what is applied, what is refused, and icon
// names that try to reach outside the icon folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "BuildSettings.h"
#include "platform/StageManager.h"
#include "promo/Context.h"
#include "promo/GameAds.h"
#include "promo/LoadingScene.h"
#include "promo/PromoLimits.h"
#include "tests/startup/ProgramHarness.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/PngHeader.h"

namespace {

using testsupport::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

struct Applied {
    std::string plusPackage, interId, bannerId;
    int adsType, adsPosition;
    std::string analyticId;
    std::vector<std::string> games;
};

bool operator==(const Applied& a, const Applied& b) {
    return a.plusPackage == b.plusPackage && a.interId == b.interId && a.bannerId == b.bannerId &&
           a.adsType == b.adsType && a.adsPosition == b.adsPosition && a.analyticId == b.analyticId &&
           a.games == b.games;
}

std::ostream& operator<<(std::ostream& os, const Applied& a) {
    os << "{" << a.plusPackage << ", " << a.interId << ", " << a.bannerId << ", " << a.adsType << ", "
       << a.adsPosition << ", " << a.analyticId << ", games:";
    for (const auto& g : a.games) os << " " << g;
    return os << "}";
}

Applied Current() {
    const Context* c = Context::getInstance();
    Applied a{c->plusPackage, c->interId, c->bannerId, c->adsType, c->adsPosition, c->analyticId, {}};
    for (const GameAds* g : c->listGameAds) a.games.push_back(g->name + "/" + g->packageName + "/" + g->description);
    return a;
}

TEST(ConfigDocument, KeysValuesAndRefusalsFollowTheDocumentRules) {
    const Applied defaults{"", build::kAdFullScreenId, build::kAdBannerId, 0, 0, build::kTrackerId, {}};
    auto with = [&](auto change) {
        Applied a = defaults;
        change(a);
        return a;
    };
    struct Case {
        const char* document;
        Applied expected;
        bool error;
    };
    const Case cases[] = {
        {"{}", defaults, false},
        {"[1, 2]", defaults, false},  // not an object: read as one without keys
        {R"({"BannerID":"b","PLUSPACKAGE":"p","adsposition":7})", with([](Applied& a) {
             a.bannerId = "b";
             a.plusPackage = "p";
             a.adsPosition = 7;
         }),
         false},
        {R"({"Code":0,"bannerId":"b","adsType":4})", defaults, false},
        {R"({"code":"1","bannerId":"b"})", defaults, false},
        {R"({"code":true,"bannerId":"b"})", with([](Applied& a) { a.bannerId = "b"; }), false},
        {R"({"adsType":2.9})", with([](Applied& a) { a.adsType = 2; }), false},
        {R"({"adsType":-1.5})", with([](Applied& a) { a.adsType = -1; }), false},
        {R"({"adsType":"3"})", defaults, false},
        // A text key holding a number stops the document; what came before it stays applied.
        {R"({"plusPackage":"p","interId":5,"bannerId":"b"})", with([](Applied& a) { a.plusPackage = "p"; }), true},
        {R"({"moreGame":[{"name":"A","packageName":"com.a","description":"first"},
                         {"name":"B","packageName":"com.b","description":"second"},
                         {"name":"C","packageName":"com.c","description":"third"}]})",
         with([](Applied& a) { a.games = {"A/com.a/first", "B/com.b/second", "C/com.c/third"}; }), false},
        {R"({"moreGame":[{"name":"A"},{"name":7}]})", with([](Applied& a) { a.games = {"A//"}; }), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        LocalHttpServer server;
        server.route("/config", Reply::answer(200, c.document));
        ProgramHarness p;
        Context::configUrl = server.url("/config");
        p.launch();
        ASSERT_TRUE(p.untilConsole());
        EXPECT_EQ(Current(), c.expected);
        EXPECT_EQ(p.logCount("error at process json"), c.error ? 1 : 0);
        if (!c.error) {
            EXPECT_EQ(Context::getInstance()->moreGameCount, static_cast<int>(c.expected.games.size()));
        }
    }
}

TEST(ConfigDocument, HostileIconNamesWriteNothingOutsideTheIconFolder) {
    LocalHttpServer server;
    // Pictures, so that they pass the check and are stored: where they land is what is tested.
    server.route("/x/HighScore.json", Reply::answer(200, PngDeclaring(8, 8)));
    server.route("/settings.db", Reply::answer(200, PngDeclaring(8, 8)));
    std::string games;
    for (const std::string& icon : {std::string("/x/.."), std::string("/x/HighScore.json"),
                                    std::string("/x/../settings.db"), std::string("/x/a\\u0001b.png"),
                                    std::string("/x/")}) {
        games += std::string(games.empty() ? "" : ",") + R"({"name":"n","icon":")" + server.url(icon) + R"("})";
    }
    const std::string doc = R"({"moreGame":[)" + games + "]}";
    server.route("/config", Reply::answer(200, doc));
    ProgramHarness p;
    Context::configUrl = server.url("/config");
    p.writeFile("HighScore.json", "precious");
    p.launch();
    ASSERT_TRUE(p.untilConsole());
    // Open the panel: its rows refuse the same names and ask for nothing more.
    const size_t requests = server.received().size();
    p.run("tap more\nwait 2000\n");
    EXPECT_EQ(server.received().size(), requests);

    EXPECT_EQ(p.readFile("HighScore.json"), "precious");
    EXPECT_EQ(StageManager::getListGame(), doc);  // the settings database is whole
    std::set<std::string> icons;
    for (const auto& e : std::filesystem::directory_iterator(p.dataDir() + "icons"))
        icons.insert(e.path().filename().string());
    EXPECT_EQ(icons, (std::set<std::string>{"HighScore.json", "settings.db"}));
    for (const auto& e : std::filesystem::recursive_directory_iterator(p.dataDir()))
        EXPECT_EQ(e.path().filename().string().find('\x01'), std::string::npos);
}

}  // namespace

namespace {

std::string Entries(size_t count, const std::string& description = "d", const std::string& icon = "i.png") {
    std::string list;
    for (size_t i = 0; i < count; ++i)
        list += std::string(list.empty() ? "" : ",") + R"({"name":"g)" + std::to_string(i) + R"(","icon":")" + icon +
                R"(","description":")" + description + R"("})";
    return R"({"moreGame":[)" + list + "]}";
}

TEST(ConfigDocument, GamesAndTheirTextsAreBoundedAtTheirCaps) {
    const size_t games = promo::kMaxPromotedGames, text = promo::kMaxGameTextBytes,
                 address = promo::kMaxIconAddressBytes;
    const std::string euro = "\xE2\x82\xAC";  // three bytes
    struct Case {
        const char* what;
        std::string document;
        size_t games;
        size_t descriptionBytes, iconBytes;
        const char* logLine;  // null: nothing dropped
    };
    const Case cases[] = {
        {"games at the cap", Entries(games), games, 1, 5, nullptr},
        {"one game past it", Entries(games + 1), games, 1, 5,
         "Promoted games: 1 past the first 100 dropped, 0 texts cut"},
        {"text at the cap", Entries(1, std::string(text, 'a')), 1, text, 5, nullptr},
        {"one byte past it", Entries(1, std::string(text + 1, 'a')), 1, text, 5,
         "Promoted games: 0 past the first 100 dropped, 1 texts cut"},
        {"a character across the cap", Entries(1, std::string(text - 1, 'a') + euro), 1, text - 1, 5,
         "Promoted games: 0 past the first 100 dropped, 1 texts cut"},
        {"address at its cap", Entries(1, "d", std::string(address, 'i')), 1, 1, address, nullptr},
        {"address past it", Entries(2, "d", std::string(address + 1, 'i')), 1 + 1, 1, address,
         "Promoted games: 0 past the first 100 dropped, 2 texts cut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramHarness p;
        Context* context = Context::getInstance();
        context->initContext();
        std::vector<std::string> icons;
        const auto step = LoadingScene::applyListGame(c.document.c_str(), *context, icons);
        EXPECT_EQ(step, c.logLine ? LoadingScene::DocumentStep::Bounded : LoadingScene::DocumentStep::Applied);
        ASSERT_EQ(context->listGameAds.size(), c.games);
        EXPECT_EQ(icons.size(), c.games);
        EXPECT_EQ(context->listGameAds.back()->name, "g" + std::to_string(c.games - 1));  // the first ones stay
        EXPECT_EQ(context->listGameAds.back()->description.size(), c.descriptionBytes);
        EXPECT_EQ(context->listGameAds.back()->icon.size(), c.iconBytes);
        EXPECT_EQ(p.logCount(c.logLine ? c.logLine : ""), c.logLine ? 1 : 0);
        EXPECT_EQ(p.logLines().size(), c.logLine ? 1u : 0u);
    }
}

TEST(ConfigDocument, ADocumentPastTheBoundsIsKeptAsItWasApplied) {
    LocalHttpServer server;
    const std::string doc = R"({"bannerId":"b\"1","adsType":2,)" +
                            Entries(promo::kMaxPromotedGames + 5, std::string(promo::kMaxGameTextBytes + 9, 'x')).substr(1);
    server.route("/config", Reply::answer(200, doc));
    std::vector<std::string> applied;
    std::string kept;
    {
        ProgramHarness p;
        Context::configUrl = server.url("/config");
        p.launch();
        ASSERT_TRUE(p.untilConsole());
        applied = Current().games;
        EXPECT_EQ(applied.size(), promo::kMaxPromotedGames);
        kept = StageManager::getListGame();
        EXPECT_LT(kept.size(), doc.size());
    }
    // The next start without a network applies the kept document, which is within the bounds.
    ProgramHarness p;
    StageManager::saveGame(kept.c_str());
    p.launch();
    ASSERT_TRUE(p.untilConsole(400));
    EXPECT_TRUE(Current().games == applied);
    EXPECT_EQ(Context::getInstance()->bannerId, "b\"1");
    EXPECT_EQ(Context::getInstance()->adsType, 2);
    for (const auto& line : p.logLines()) EXPECT_EQ(line.find("Promoted games:"), std::string::npos) << line;
}

}  // namespace
