// Broken and hostile servers against the whole start-up chain. In every run the fault is what the
// configuration endpoint, the backup configuration and the cached document's icon give; the backup link
// itself is sound, so a failing chain walks its whole length: configuration, backup link, backup
// configuration, cached document, icon. Each run must still hand over to the console in bounded time,
// log the chain's lines, and write nothing in the data directory but icons.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "engine/net/HttpClient.h"
#include "platform/MyUtils.h"
#include "platform/StageManager.h"
#include "promo/Context.h"
#include "tests/promo/ProgramHarness.h"
#include "tests/promo/TlsServer.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using namespace std::chrono_literals;
using testsupport::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

// Lowered from the program's 5 s connect, 10 s read and 30 s whole-exchange limits to keep the table short.
// The read time-out stays above the drip's interval, so that only the whole-exchange limit can end a drip.
constexpr MyUtils::RequestTimeouts kTimeouts{1, 2, 3};
// No request outlives its whole-exchange limit, and at most four are made one after another here
// (configuration, backup link, backup configuration, icon); the rest is the worker's 0.1 s polling and
// frames, well inside the margin.
constexpr auto kHandOverBound = 4 * std::chrono::seconds(kTimeouts.transfer) + 2s;
constexpr int kMaxFrames = 60;

// A document the chain would apply if it ever got through whole.
constexpr const char* kDocument = R"({"code":1,"bannerId":"banner-fault","moreGame":[]})";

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
        {"dripped 1 byte/s", Host::Local, Reply::drip(kDocument, 1000ms), cap, kFailedThroughout, true},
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
