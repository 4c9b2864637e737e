// Broken and hostile servers against the whole start-up chain. In every run the fault is what the
// configuration endpoint, the backup configuration and the cached document's icon give; the backup link
// itself is sound, so a failing chain walks its whole length: configuration, backup link, backup
// configuration, cached document, icon. Each run must still hand over to the console in bounded time,
// log the chain's lines, and write nothing in the data directory but icons.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "engine/base/Platform.h"
#include "engine/core/FrameRate.h"
#include "engine/net/HttpClient.h"
#include "platform/MyUtils.h"
#include "platform/StageManager.h"
#include "promo/Context.h"
#include "promo/PromoLimits.h"
#include "tests/startup/ProgramHarness.h"
#include "tests/startup/TlsServer.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/PngHeader.h"

namespace {

using namespace std::chrono_literals;
using testsupport::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

// Lowered from the program's 5 s connect, 10 s read and 30 s whole-exchange limits to keep the table short.
// The read time-out stays above the drip's interval, so that only the whole-exchange limit can end a drip.
constexpr MyUtils::RequestTimeouts kTimeouts{1, 2, 3};
// A safety net far above any machine's time: each start-up makes at most four requests, one after
// another (configuration, backup link, backup configuration, icon), none outliving its 3 s limit. A
// request whose limit were lost would hang, or drip for far longer than this.
constexpr auto kHandOverBound = 120s;
constexpr int kMaxFrames = 60;

// A document the chain would apply if it ever got through whole.
constexpr const char* kDocument = R"({"code":1,"bannerId":"banner-fault","moreGame":[]})";
// Dripped for longer than the bound, so that only the whole-exchange limit ends it in time.
const std::string kDripped = std::string(kDocument) + std::string(300, ' ');

enum class Host { Local, Refusing, UntrustedTls };

struct Fault {
    const char* name;
    Host host;
    Reply reply;
    size_t maxBodyBytes;
    std::vector<std::string> chainLog;  // the chain's own lines, in order
    bool asksBackupLink;
};

const std::vector<std::string> kFailedThroughout{"process json", "No Response"};

bool IsChainLine(const std::string& line) {
    return line == "process json" || line == "error at process json" || line == "No Response";
}

using Stamps = std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>>;

// Size and time of every file under the data directory, by relative path.
Stamps Files(const std::string& dir) {
    Stamps files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            files[std::filesystem::relative(e.path(), dir).string()] = {e.file_size(), e.last_write_time()};
    return files;
}

// Files outside the icon folder that are new or changed since `before`.
std::set<std::string> WrittenOutsideIcons(const Stamps& before, const std::string& dir) {
    std::set<std::string> written;
    for (const auto& [path, stamp] : Files(dir)) {
        const auto was = before.find(path);
        if (path.rfind("icons/", 0) != 0 && (was == before.end() || was->second != stamp)) written.insert(path);
    }
    return written;
}

std::string CachedDocument(const std::string& icon) {
    return R"({"code":1,"bannerId":"banner-cached","moreGame":[{"name":"g","icon":")" + icon + R"("}]})";
}

// What a start-up writes of its own (the settings, the host's device id) when no server answers at all.
std::set<std::string> OfflineWrites() {
    ProgramHarness p;
    StageManager::saveGame(CachedDocument(Context::configUrl + "/icon.png").c_str());
    const Stamps before = Files(p.dataDir());
    p.launch();
    EXPECT_TRUE(p.untilConsole());
    return WrittenOutsideIcons(before, p.dataDir());
}

class NetworkFault : public testing::Test {
protected:
    void SetUp() override { MyUtils::requestTimeouts = kTimeouts; }
    void TearDown() override { MyUtils::requestTimeouts = {}; }
};

TEST_F(NetworkFault, EveryStartUpHandsOverInBoundedTimeAndWritesOnlyIcons) {
    const std::string nested = std::string(5u << 20, '[') + std::string(5u << 20, ']');
    const size_t cap = engine::HttpClient::kDefaultMaxBodyBytes;
    const Fault faults[] = {
        {"connection refused", Host::Refusing, Reply::answer(200), cap, kFailedThroughout, true},
        {"never answered", Host::Local, Reply::silent(), cap, kFailedThroughout, true},
        {"reset mid-body", Host::Local, Reply::resetMidBody(kDocument), cap, kFailedThroughout, true},
        {"dripped 1 byte/s", Host::Local, Reply::drip(kDripped, 1000ms), cap, kFailedThroughout, true},
        {"body over the cap", Host::Local, Reply::answer(200, std::string(cap + 1, ' ')).unannounced(), cap,
         kFailedThroughout, true},
        {"status 500", Host::Local, Reply::answer(500, kDocument), cap, kFailedThroughout, true},
        {"redirect loop", Host::Local, Reply::redirect("/loop"), cap, kFailedThroughout, true},
        {"redirect to file://", Host::Local, Reply::redirect("file:///etc/passwd"), cap, kFailedThroughout, true},
        {"untrusted certificate", Host::UntrustedTls, Reply::answer(200), cap, kFailedThroughout, true},
        // The client's cap is raised so that the document reaches the JSON reader, which refuses it by size;
        // the same bytes as an icon are only a file in the icon folder.
        {"10 MB of nested arrays", Host::Local, Reply::answer(200, nested), 16u << 20,
         {"process json", "process json"}, false},
    };
    const std::set<std::string> ownWrites = OfflineWrites();
    TlsServer tls;
    ASSERT_TRUE(tls.ok()) << "openssl or python3 missing";
    for (const char* file : {"config", "backup.json", "icon.png"}) tls.serve(file, kDocument);

    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        LocalHttpServer faulty, link;
        for (const char* target : {"/config", "/backup.json", "/icon.png"}) faulty.route(target, f.reply);
        faulty.route("/loop", Reply::redirect("/loop"));
        const testsupport::RefusingPort refusing;
        const std::string refused = refusing.url("");
        auto at = [&](const std::string& file) {
            switch (f.host) {
                case Host::Refusing: return refused + "/" + file;
                case Host::UntrustedTls: return tls.url(file);
                case Host::Local: break;
            }
            return faulty.url("/" + file);
        };
        link.route("/domain.txt", Reply::answer(200, R"({"url":")" + at("backup.json") + R"("})"));

        ProgramHarness p;
        Context::configUrl = at("config");
        Context::backupUrl = link.url("/domain.txt");
        engine::HttpClient::getInstance()->setMaxBodyBytes(f.maxBodyBytes);
        const std::string cached = CachedDocument(at("icon.png"));
        StageManager::saveGame(cached.c_str());
        const Stamps before = Files(p.dataDir());

        const auto start = std::chrono::steady_clock::now();
        p.launch();
        int frames = 0;
        for (; !p.console() && frames < kMaxFrames; ++frames) p.frames(1);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("[ fault    ] %-24s handed over after %2d frames, %.2f s\n", f.name, frames, took.count());

        ASSERT_NE(p.console(), nullptr);
        EXPECT_LT(took, kHandOverBound);
        std::vector<std::string> chainLog;
        for (const auto& line : p.logLines())
            if (IsChainLine(line)) chainLog.push_back(line);
        EXPECT_EQ(chainLog, f.chainLog);
        EXPECT_EQ(link.received().size(), f.asksBackupLink ? 1u : 0u);
        EXPECT_EQ(Context::getInstance()->bannerId, "banner-cached");

        // The settings hold nothing from the network either: the cached document is still the one kept.
        EXPECT_EQ(StageManager::getListGame(), cached);
        for (const std::string& path : WrittenOutsideIcons(before, p.dataDir()))
            EXPECT_TRUE(ownWrites.count(path)) << "written outside the icon folder: " << path;
    }
}

}  // namespace

namespace {

// One frame that waits for every reply except those of `stalled`, which never answers: the frame clock
// goes on while its requests hang, as it does in a window.
void FrameBeside(const LocalHttpServer& stalled) {
    engine::HttpClient* http = engine::HttpClient::getInstance();
    while (http->pendingCount() > stalled.received().size()) {
        std::this_thread::sleep_for(1ms);
        http->dispatchReplies();
    }
    engine::Platform::stepFrame();
}

class SplashBudget : public testing::Test {
protected:
    // Far above the test's length: no stalled request gives up on its own while the frames run.
    void SetUp() override { MyUtils::requestTimeouts = {5, 600, 900}; }
    void TearDown() override { MyUtils::requestTimeouts = {}; }
};

TEST_F(SplashBudget, StalledIconsHandOverWhenTheBudgetIsSpentAndAskOnlyAFewAtATime) {
    LocalHttpServer stalled;
    std::string games;
    for (size_t i = 0; i < promo::kMaxPromotedGames; ++i) {
        const std::string icon = "/icon" + std::to_string(i) + ".png";
        stalled.route(icon, Reply::silent());
        games += std::string(games.empty() ? "" : ",") + R"({"name":"g","icon":")" + stalled.url(icon) + R"("})";
    }
    {
        ProgramHarness p;  // both endpoints refuse: the kept document names the icons
        StageManager::saveGame((R"({"bannerId":"banner-cached","moreGame":[)" + games + "]}").c_str());
        p.launch();
        const int budgetFrames = static_cast<int>(promo::kSplashBudgetSeconds * engine::kFramesPerSecond);
        int frames = 0;
        for (; !p.console() && frames < 2 * budgetFrames; ++frames) FrameBeside(stalled);
        std::printf("[ fault    ] %zu stalled icons: handed over after %d frames (%.2f s on the frame clock), "
                    "%zu requests\n",
                    promo::kMaxPromotedGames, frames, frames * engine::kFrameSeconds, stalled.received().size());
        ASSERT_NE(p.console(), nullptr);
        EXPECT_GE(frames, budgetFrames);
        EXPECT_LE(frames, budgetFrames + 2);
        EXPECT_EQ(stalled.received().size(), promo::kIconsAtOnce);
        EXPECT_EQ(p.logCount("Splash budget spent: the console takes over"), 1);
        EXPECT_EQ(p.logCount("process json"), 1);
        EXPECT_EQ(p.logCount("No Response"), 0);
        EXPECT_EQ(Context::getInstance()->bannerId, "banner-cached");
    }
}

TEST_F(SplashBudget, IconsDownloadAsManyAtATimeAsTheBoundAllows) {
    constexpr size_t kIcons = 2 * promo::kIconsAtOnce + 1;
    const std::string png = PngDeclaring(16, 16);
    LocalHttpServer server;
    std::string games;
    for (size_t i = 0; i < kIcons; ++i) {
        const std::string icon = "/icon" + std::to_string(i) + ".png";
        server.route(icon, Reply::held(200, png));
        games += std::string(games.empty() ? "" : ",") + R"({"name":"g","icon":")" + server.url(icon) + R"("})";
    }
    ProgramHarness p;  // both endpoints refuse: the kept document names the icons
    StageManager::saveGame((R"({"bannerId":"banner-cached","moreGame":[)" + games + "]}").c_str());
    p.launch();
    engine::HttpClient* http = engine::HttpClient::getInstance();
    size_t answered = 0;
    for (int frames = 0; !p.console() && frames < 1000; ++frames) {
        // Every request but the held ones is answered before the frame, so that each frame sees the
        // replies released before it.
        while (http->pendingCount() > server.holding()) {
            std::this_thread::sleep_for(1ms);
            http->dispatchReplies();
        }
        if (server.holding() == std::min(promo::kIconsAtOnce, kIcons - answered)) answered += server.releaseHeld();
        engine::Platform::stepFrame();
    }
    ASSERT_NE(p.console(), nullptr);
    EXPECT_EQ(answered, kIcons);
    EXPECT_EQ(server.mostHeld(), promo::kIconsAtOnce);
    EXPECT_EQ(server.received().size(), kIcons);
    EXPECT_EQ(p.logCount("Splash budget spent: the console takes over"), 0);
}

TEST_F(SplashBudget, AStalledConfigurationGivesWayToTheKeptDocumentAtTheBudget) {
    LocalHttpServer stalled;
    stalled.route("/config", Reply::silent());
    {
        ProgramHarness p;
        Context::configUrl = stalled.url("/config");
        StageManager::saveGame(R"({"bannerId":"banner-cached"})");
        p.launch();
        int frames = 0;
        for (; !p.console() && frames < 1000; ++frames) FrameBeside(stalled);
        std::printf("[ fault    ] stalled configuration: handed over after %d frames (%.2f s on the frame clock)\n",
                    frames, frames * engine::kFrameSeconds);
        ASSERT_NE(p.console(), nullptr);
        EXPECT_LE(frames, static_cast<int>(promo::kSplashBudgetSeconds * engine::kFramesPerSecond) + 2);
        EXPECT_EQ(Context::getInstance()->bannerId, "banner-cached");
        // The configuration that never came is not waited for again, and the backup route is not taken.
        EXPECT_EQ(stalled.received().size(), 1u);
        EXPECT_EQ(p.logCount("process json"), 1);
    }
}

}  // namespace

namespace {

std::string Games(size_t count, const std::function<std::string(size_t)>& game) {
    std::string list;
    for (size_t i = 0; i < count; ++i) {
        if (i) list += ',';
        list += game(i);
    }
    return R"({"moreGame":[)" + list + "]}";
}

TEST_F(NetworkFault, HostileListsAndBombIconsHandOverAndOpenABoundedPanel) {
    const std::string bomb = PngDeclaring(16000, 16000, 1000000);
    LocalHttpServer server;
    for (int i = 0; i < 3; ++i) server.route("/bomb" + std::to_string(i) + ".png", Reply::answer(200, bomb));
    const size_t cap = engine::HttpClient::kDefaultMaxBodyBytes;
    const std::string entry = R"({"name":"g","icon":")" + server.url("/") + R"("})";  // names no icon file
    struct Case {
        const char* name;
        std::string document;
        size_t rows;
    };
    const Case cases[] = {
        {"3 bomb icons", Games(3, [&](size_t i) {
             return R"({"name":"b","icon":")" + server.url("/bomb" + std::to_string(i) + ".png") + R"("})";
         }), 3},
        {"4 MB list of games", Games((cap - 64) / (entry.size() + 1), [&](size_t) { return entry; }),
         promo::kMaxPromotedGames},
        {"one 4 MB caption", Games(1, [&](size_t) { return R"({"description":")" + std::string(cap - 64, 'W') + "\"}"; }),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.document.size(), cap);
        server.route("/config", Reply::answer(200, c.document));
        ProgramHarness p;
        Context::configUrl = server.url("/config");
        const auto start = std::chrono::steady_clock::now();
        p.launch();
        ASSERT_TRUE(p.untilConsole());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        const auto opening = std::chrono::steady_clock::now();
        const std::string out = p.run("tap more\nframes 1\ndump\n");
        const std::chrono::duration<double> opened = std::chrono::steady_clock::now() - opening;
        std::printf("[ fault    ] %-24s handed over after %.2f s; panel of %zu rows open in %.3f s\n", c.name,
                    took.count(), c.rows, opened.count());
        EXPECT_LT(took, kHandOverBound);
        EXPECT_NE(out.find("panel open " + std::to_string(c.rows) + " rows\n"), std::string::npos) << out;
    }
}

}  // namespace
