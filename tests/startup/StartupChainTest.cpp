// The start-up chain end to end: the program in this process against real local servers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "BuildSettings.h"
#include "engine/assets/TextureCache.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Graphics.h"
#include "platform/StageManager.h"
#include "promo/Context.h"
#include "promo/GameAds.h"
#include "tests/startup/ProgramHarness.h"
#include "tests/startup/TlsServer.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/PngHeader.h"

namespace {

using testsupport::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

// With the host, the device id comes from its file; it holds characters a query must not take raw.
constexpr const char* kDeviceId = "dev&id #1";

// The request target expected of the primary route. In the device id '&' becomes %26, the space
// %20 and '#' %23, and the newline that ends the id's file is not part of it. Without the host the
// di value is empty.
std::string PrimaryTarget() {
    return std::string("/config?p=") + build::kPackageId + "&v=1&di=" +
           (ProgramHarness::hasHost() ? "dev%26id%20%231" : "") + "&dt=1";
}

// Icons are asked for side by side, so the requests after the first `ordered` ones are sorted.
std::vector<std::string> Targets(const LocalHttpServer& server, size_t ordered = 1) {
    std::vector<std::string> targets;
    for (const auto& r : server.received()) targets.push_back(r.target);
    // With `ordered` 1, {config, c, a} becomes {config, a, c}. The size check keeps the start of
    // the sorted range inside the vector when fewer requests came.
    if (targets.size() > ordered) std::sort(targets.begin() + static_cast<long>(ordered), targets.end());
    return targets;
}

// The arguments go into the JSON unescaped, so they must hold no quotes or backslashes.
// Game("one", ...) gets the package name com.one and the description "the one game".
std::string Game(const std::string& name, const std::string& icon) {
    return R"({"name":")" + name + R"(","packageName":"com.)" + name + R"(","icon":")" + icon +
           R"(","description":"the )" + name + R"( game"})";
}

// The banner id is the part a test chooses, and so it tells which of several documents was
// applied; the other ids and the ads type 3 are fixed. Without games the list is an empty array.
std::string Document(const std::string& bannerId, const std::vector<std::string>& games = {}) {
    std::string list;
    for (const auto& g : games) list += (list.empty() ? "" : ",") + g;
    return R"({"code":1,"bannerId":")" + bannerId + R"(","interId":"inter-doc","analyticId":"tracker-doc",)" +
           R"("adsType":3,"moreGame":[)" + list + "]}";
}

// A program whose host knows the device id, talking to `server`.
struct Chain {
    // The harness member is constructed before this body and sets both endpoints to a refusing
    // port, so these assignments must come after it, and before launch(). Tests declare the server
    // ahead of the chain, so it outlives the program's HTTP client.
    explicit Chain(const LocalHttpServer& server) {
        program.writeFile("device-id", std::string(kDeviceId) + "\n");
        Context::configUrl = server.url("/config");
        Context::backupUrl = server.url("/domain.txt");
    }
    ProgramHarness program;
};

// The success path in one run: one request for the document, the icons it names, then the
// hand-over. The four games cover a good icon, a broken transfer and a repeated file name.
TEST(StartupChain, PrimaryRouteAppliesTheDocumentFetchesItsIconsAndHandsOverWithItsIds) {
    LocalHttpServer server;
    const std::string doc = Document("banner-doc", {Game("one", server.url("/i/a.png")), Game("two", server.url("/i/b.png")),
                                                    Game("three", server.url("/i/c.png")),
                                                    Game("four", server.url("/j/a.png"))});
    server.route("/config", Reply::answer(200, doc));
    const std::string pictureA = PngDeclaring(16, 16, 40), pictureC = PngDeclaring(8, 8, 50);
    server.route("/i/a.png", Reply::answer(200, pictureA));
    server.route("/i/b.png", Reply::resetMidBody("half a picture"));  // cut short: no file at all
    server.route("/i/c.png", Reply::answer(200, pictureC));
    server.route("/j/a.png", Reply::answer(200, "same name"));
    Chain chain(server);
    ProgramHarness& p = chain.program;
    p.launch();
    // Nothing waits after this, so the icon requests must have been settled, the failed one
    // included, before the console appears.
    ASSERT_TRUE(p.untilConsole());

    // The fourth game's icon has the first one's file name, so it is not fetched.
    EXPECT_EQ(Targets(server), (std::vector<std::string>{PrimaryTarget(), "/i/a.png", "/i/b.png", "/i/c.png"}));
    EXPECT_EQ(p.readFile("icons/a.png"), pictureA);
    EXPECT_EQ(p.readFile("icons/c.png"), pictureC);
    EXPECT_FALSE(std::filesystem::exists(p.dataDir() + "icons/b.png"));
    // One line for the one broken transfer, /i/b.png.
    EXPECT_EQ(p.logCount("No Response"), 1);

    std::vector<std::string> names;
    for (const GameAds* g : Context::getInstance()->listGameAds) names.push_back(g->name);
    // A game stays in the list, in document order, whether its icon failed ("two") or was not
    // asked for ("four").
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_EQ(StageManager::getListGame(), doc);  // kept for a start without a network
    if (ProgramHarness::hasHost()) {
        // Searched for as one block, so the three calls must come in this order with no other host
        // call between them. The push ids come from the build, the rest from the document.
        const std::string handOver = std::string("host: initTracker(tracker-doc)\nhost: initOneSignal(") +
                                     build::kPushAppId + ", " + build::kPushSenderId +
                                     ")\nhost: initAds(banner-doc, inter-doc, 3)\n";
        EXPECT_NE(ProgramHarness::hostLog().find(handOver), std::string::npos);
    }
}

// Each row breaks the primary route in some way and lists the requests that must follow, together
// with the banner id that shows where the configuration came from.
TEST(StartupChain, FailuresTakeTheBackupLinkThenTheBackupConfiguration) {
    struct Case {
        const char* what;
        bool primaryRefused;
        Reply primary;
        Reply link;
        std::vector<std::string> after;  // requests after the primary one
        std::string banner;
    };
    // The built-in id: seeing it at the end means that no document was applied.
    const std::string defaultBanner = build::kAdBannerId;
    // "LINK" is replaced in the loop, because the server's address is known only once it runs. The
    // length 17 counts the leading zero byte and the 16 characters after it; without it the string
    // would end at the zero. A link object without a url leads to /config again, this time without
    // the query, while a link that is not JSON, has a url of the wrong type or fails ends the
    // chain.
    const Case cases[] = {
        {"refused primary", true, Reply::answer(200), Reply::answer(200, "LINK"), {"/domain.txt", "/alt"}, "banner-alt"},
        {"empty primary", false, Reply::answer(200, ""), Reply::answer(200, "LINK"), {"/domain.txt", "/alt"}, "banner-alt"},
        {"zero byte first", false, Reply::answer(200, std::string("\0{\"bannerId\":\"x\"}", 17)),
         Reply::answer(200, "LINK"), {"/domain.txt", "/alt"}, "banner-alt"},
        {"link without url", false, Reply::answer(500), Reply::answer(200, "{}"), {"/domain.txt", "/config"},
         "banner-plain"},
        {"link not JSON", false, Reply::answer(500), Reply::answer(200, "<html>"), {"/domain.txt"}, defaultBanner},
        {"link url not text", false, Reply::answer(500), Reply::answer(200, R"({"url":5})"), {"/domain.txt"},
         defaultBanner},
        {"link failed", false, Reply::answer(500), Reply::answer(404), {"/domain.txt"}, defaultBanner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalHttpServer server;
        Reply link = c.link;
        if (link.body == "LINK") link.body = R"({"url":")" + server.url("/alt") + R"("})";
        // Registered with its query, so this reply goes to the primary request; the bare /config
        // below answers the backup route with banner-plain.
        server.route(PrimaryTarget(), c.primary);
        server.route("/config", Reply::answer(200, Document("banner-plain")));
        server.route("/domain.txt", link);
        server.route("/alt", Reply::answer(200, Document("banner-alt")));
        Chain chain(server);
        const testsupport::RefusingPort refusing;
        // Replaces the address that Chain has just set. The server then sees no primary request,
        // so none is expected of it below.
        if (c.primaryRefused) Context::configUrl = refusing.url("/config");
        chain.program.launch();
        ASSERT_TRUE(chain.program.untilConsole());

        std::vector<std::string> expected = c.after;
        if (!c.primaryRefused) expected.insert(expected.begin(), PrimaryTarget());
        // These requests follow one another, so their order is part of the test: passing the full
        // expected count leaves that many unsorted, and a surplus request still makes the lists
        // differ.
        EXPECT_EQ(Targets(server, expected.size()), expected);
        EXPECT_EQ(Context::getInstance()->bannerId, c.banner);
    }
}

// Both endpoints refuse here, so the server sees nothing but icon requests and the banner can come
// only from the cache or the build.
TEST(StartupChain, ACachedDocumentIsAppliedOnceAndItsIconsComeBeforeTheHandOver) {
    LocalHttpServer server;
    const std::string pictureA = PngDeclaring(16, 16, 40), pictureC = PngDeclaring(8, 8, 50);
    server.route("/i/a.png", Reply::answer(200, pictureA));
    server.route("/i/b.png", Reply::answer(200, "BBB"));
    struct Case {
        const char* what;
        std::string cached;
        std::vector<std::string> requests;
        std::string banner;
    };
    const Case cases[] = {
        {"with games", Document("banner-cached", {Game("a", server.url("/i/a.png")), Game("b", server.url("/i/b.png"))}),
         {"/i/a.png", "/i/b.png"}, "banner-cached"},
        {"without games", Document("banner-cached"), {}, "banner-cached"},
        {"not JSON", "{broken", {}, build::kAdBannerId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramHarness p;  // no network: both endpoints refuse
        // Saved once the harness has set up its own data directory, and before launch(), so that
        // this start finds it.
        StageManager::saveGame(c.cached.c_str());
        // One server serves all the cases and its list keeps growing, so a case looks only at the
        // entries from this index on.
        const size_t before = server.received().size();
        p.launch();
        ASSERT_TRUE(p.untilConsole());
        std::vector<std::string> requests;
        for (size_t i = before; i < server.received().size(); ++i) requests.push_back(server.received()[i].target);
        std::sort(requests.begin(), requests.end());
        EXPECT_EQ(requests, c.requests);
        // Holds for "{broken" as well: the text is taken up once, and failing to parse it leaves
        // the built-in banner id.
        EXPECT_EQ(p.logCount("process json"), 1);
        EXPECT_EQ(Context::getInstance()->bannerId, c.banner);
        EXPECT_EQ(StageManager::getListGame(), c.cached);  // the cached document is not written again
    }
}

// Two documents are processed in one start: the received one, which has no games, and then the
// kept one, whose banner id and single game are what remains.
TEST(StartupChain, AReceivedDocumentWithoutGamesFallsBackOnTheOneKeptBefore) {
    LocalHttpServer server;
    const std::string kept = Document("banner-cached", {Game("a", server.url("/i/a.png"))});
    const std::string received = Document("banner-doc");
    server.route("/config", Reply::answer(200, received));
    const std::string pictureA = PngDeclaring(16, 16, 40), pictureC = PngDeclaring(8, 8, 50);
    server.route("/i/a.png", Reply::answer(200, pictureA));
    Chain chain(server);
    StageManager::saveGame(kept.c_str());
    chain.program.launch();
    ASSERT_TRUE(chain.program.untilConsole());
    EXPECT_EQ(Targets(server), (std::vector<std::string>{PrimaryTarget(), "/i/a.png"}));
    EXPECT_EQ(chain.program.logCount("process json"), 2);
    EXPECT_EQ(Context::getInstance()->bannerId, "banner-cached");
    EXPECT_EQ(Context::getInstance()->listGameAds.size(), 1u);
    EXPECT_EQ(StageManager::getListGame(), received);  // the newest is kept for the next start
}

TEST(StartupChain, AnotherPackageNameNeverAsksTheService) {
    if (!ProgramHarness::hasHost()) GTEST_SKIP() << "needs the host to report a package name";
    LocalHttpServer server;
    server.route("/config", Reply::answer(200, Document("banner-doc")));
    Chain chain(server);
    // The harness constructor sets the build's package name, so this has to come after it and
    // before launch(). The next harness sets the name back.
    ProgramHarness::setHostPackage("com.somebody.else");
    chain.program.launch();
    // The server would answer with a valid document, so an empty list means that no request was
    // made, not that one failed. Two frames must be enough, as there is no reply to wait for.
    EXPECT_TRUE(chain.program.untilConsole(2));
    EXPECT_TRUE(server.received().empty());
}

TEST(StartupChain, TheQueryGoesBeforeAFragmentOfTheConfigurationAddress) {
    // The fragment is dropped and the parameters join what is left: with '?' if there is no query
    // yet, otherwise with '&', even when the query is empty. In the last row the '?' belongs to
    // the fragment and does not count as a query. The substr cuts "/config?" off the usual target,
    // leaving "p=" and the rest.
    const struct {
        const char* address;  // after the server's root
        std::string target;   // as the server receives it
    } cases[] = {
        {"/config#top", PrimaryTarget()},
        {"/config?", "/config?&" + PrimaryTarget().substr(std::string("/config?").size())},
        {"/config?x=1#a?b", "/config?x=1&" + PrimaryTarget().substr(std::string("/config?").size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        LocalHttpServer server;
        Chain chain(server);
        Context::configUrl = server.url(c.address);
        chain.program.launch();
        ASSERT_TRUE(chain.program.untilConsole());
        ASSERT_FALSE(server.received().empty());
        // No route is set up on this server, so other requests may follow; the first is the one
        // with the query.
        EXPECT_EQ(server.received().front().target, c.target);
    }
}

TEST(StartupChain, IconsAlreadyOnDiskAreNotFetched) {
    LocalHttpServer server;
    server.route("/config", Reply::answer(200, Document("b", {Game("a", server.url("/i/a.png")),
                                                              Game("b", server.url("/i/b.png"))})));
    Chain chain(server);
    // "kept" is no picture: the file's presence decides, not its content.
    chain.program.writeFile("icons/a.png", "kept");
    chain.program.writeFile("icons/b.png", "");  // an empty file counts as the icon too
    chain.program.launch();
    ASSERT_TRUE(chain.program.untilConsole());
    EXPECT_EQ(Targets(server), std::vector<std::string>{PrimaryTarget()});
    EXPECT_EQ(chain.program.readFile("icons/a.png"), "kept");
}

TEST(StartupChain, WithoutNetworkOrCacheTheConsoleFollowsTheFailedRepliesWithTheBuiltInIds) {
    ProgramHarness p;
    p.launch();
    // The first frame asks; the frame after the two refusals shows the console.
    const std::string out = p.run("frames 1\ndump\nframes 1\ndump\n");
    // Searching from 1 steps over a marker at the very start, so this finds the second dump. The
    // loading screen must be named before it and the console after it; if there were no second
    // dump, the console search would start at npos and fail.
    const size_t second = out.find("--- dump", 1);
    EXPECT_NE(out.find("screen loading"), std::string::npos);
    EXPECT_LT(out.find("screen loading"), second);
    EXPECT_NE(out.find("screen console", second), std::string::npos) << out;
    if (ProgramHarness::hasHost()) {
        const std::string log = ProgramHarness::hostLog();
        EXPECT_NE(log.find(std::string("host: initTracker(") + build::kTrackerId + ")"), std::string::npos);
        // Without a document the ads type handed over is 0, against the 3 that the test documents
        // carry.
        EXPECT_NE(log.find(std::string("host: initAds(") + build::kAdBannerId + ", " + build::kAdFullScreenId + ", 0)"),
                  std::string::npos)
            << log;
    }
}

TEST(StartupChain, TheHttpsBackupRouteTrustsOnlyItsCertificateAuthority) {
    TlsServer tls;
    ASSERT_TRUE(tls.ok()) << "openssl or python3 missing";
    tls.serve("domain.txt", R"({"url":")" + tls.url("backup.json") + R"("})");
    tls.serve("backup.json", Document("banner-tls"));
    // Both passes use the same server and files and differ in the certificate file alone.
    for (bool trusted : {true, false}) {
        SCOPED_TRACE(trusted ? "trusted" : "untrusted");
        ProgramHarness p;  // the primary endpoint refuses
        Context::backupUrl = tls.url("domain.txt");
        // The client is destroyed along with each harness, so the setting has to be made again
        // after construction and does not carry over from the first pass.
        engine::HttpClient::getInstance()->setCaFile(trusted ? tls.certificate() : "");
        p.launch();
        ASSERT_TRUE(p.untilConsole());
        // The console appears in both passes, so the banner id is what tells whether backup.json
        // was applied.
        EXPECT_EQ(Context::getInstance()->bannerId, trusted ? "banner-tls" : build::kAdBannerId);
    }
}

}  // namespace

// The splash is the loading screen's alone: it is not kept decoded once the console has taken over.
TEST(StartupChain, TheSplashPictureGoesWithTheLoadingScreen) {
    ProgramHarness p;
    p.launch();
    // A weak pointer, so that the test itself does not keep the texture alive. That it has not
    // expired on the next line shows that the program still holds it.
    const std::weak_ptr<engine::Texture> splash = engine::TextureCache::getInstance()->addImage("splash_marlo_p.jpg");
    ASSERT_FALSE(splash.expired());
    ASSERT_TRUE(p.untilConsole());
    // The texture may outlast the change of screen by a frame, so one more is run before it must
    // be gone.
    p.frames(1);
    EXPECT_TRUE(splash.expired());
}
