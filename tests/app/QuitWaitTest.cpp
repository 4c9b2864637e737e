// Every wait of a run wakes for a quit request: a terminating signal saves and ends the program at
// once, whether it waits for its script's next line or for replies; and a headless start without a
// script hands over within the splash budget whatever the servers do.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "promo/PromoLimits.h"
#include "tests/app/RunProgram.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/PngHeader.h"

namespace {

using testsupport::LocalHttpServer;
using Reply = LocalHttpServer::Reply;
using Seconds = std::chrono::duration<double>;

// Far past a second, far below the waits that used to hold the program (tens of seconds, or for good).
constexpr Seconds kExitBound{5};

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program's own address arguments pointed at `server`.
std::vector<std::string> Against(const std::string& data, const LocalHttpServer& server) {
    std::vector<std::string> args = Headless(data);
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--config-url") args[i + 1] = server.url("/config");
        if (args[i] == "--backup-url") args[i + 1] = server.url("/backup");
    }
    return args;
}

TEST(QuitWait, ASignalEndsAScriptWaitingOnItsIdleStandardInputAndSavesTheBest) {
    const std::string firstRow = Slurp(std::string(BRICKBOX_SCRIPTS_DIR) + "/gameover.script");
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        const std::string data = ScratchDir();
        ProgramDriver program(Headless(data));
        program.write(firstRow.substr(0, firstRow.find("# One row")) + "dump\n");
        const std::string dump = program.readThrough("\n---\n");
        ASSERT_NE(dump.find("\nhiscore 000010\n"), std::string::npos) << dump;
        // Standard input stays open and idle: the program waits for the script's next line.
        const auto signalled = std::chrono::steady_clock::now();
        EXPECT_EQ(program.endWith(sig), 0) << program.errors();
        const Seconds took = std::chrono::steady_clock::now() - signalled;
        std::printf("[ quit     ] signal %d on an idle script: ended after %.3f s\n", sig, took.count());
        EXPECT_LT(took, kExitBound);
        EXPECT_EQ(Slurp(data + "HighScore.json"), "{\"HighScore\":[0,0,0,0,0,0,10,0,0]}");
    }
}

TEST(QuitWait, ASignalEndsAStartWaitingForReplies) {
    LocalHttpServer server;
    server.route("/config", Reply::silent());
    for (const bool scripted : {false, true}) {
        SCOPED_TRACE(scripted ? "scripted" : "no script");
        const std::string data = ScratchDir();
        ProgramDriver program(Against(data, server), scripted);
        if (scripted) program.write("wait 1000\n");  // frames wait for the configuration that never comes
        const size_t before = server.received().size();
        while (server.received().size() == before) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto signalled = std::chrono::steady_clock::now();
        EXPECT_EQ(program.endWith(SIGTERM), 0) << program.errors();
        const Seconds took = std::chrono::steady_clock::now() - signalled;
        std::printf("[ quit     ] SIGTERM while a reply is awaited (%s): ended after %.3f s\n",
                    scripted ? "scripted" : "no script", took.count());
        EXPECT_LT(took, kExitBound);
        EXPECT_EQ(program.errors().find("Splash budget spent"), std::string::npos) << program.errors();
    }
}

TEST(QuitWait, AHeadlessStartWithoutAScriptHandsOverWithinTheSplashBudget) {
    const std::string picture = PngDeclaring(64, 64, 200);
    const struct {
        const char* name;
        Reply icon;
    } cases[] = {
        {"icons accepted, never answered", Reply::silent()},
        {"icons dripped a byte a second", Reply::drip(picture, std::chrono::seconds(1))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        std::string games;
        for (size_t i = 0; i < promo::kMaxPromotedGames; ++i) {
            const std::string icon = "/icon" + std::to_string(i) + ".png";
            server.route(icon, c.icon);
            games += std::string(games.empty() ? "" : ",") + R"({"name":"g","icon":")" + server.url(icon) + R"("})";
        }
        server.route("/config", Reply::answer(200, R"({"moreGame":[)" + games + "]}"));
        const auto start = std::chrono::steady_clock::now();
        ProgramDriver program(Against(ScratchDir(), server), false);
        EXPECT_EQ(program.finish(), 0) << program.errors();
        const Seconds took = std::chrono::steady_clock::now() - start;
        std::printf("[ fault    ] %s, no script: ended after %.2f s\n", c.name, took.count());
        EXPECT_NE(program.errors().find("Splash budget spent"), std::string::npos) << program.errors();
        EXPECT_LT(took, Seconds(promo::kSplashBudgetSeconds) + kExitBound);
    }
}

}  // namespace
