#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include "BuildSettings.h"
#include "platform/NativeUtils.h"
#include "tests/jni/JvmEnvironment.h"

namespace {

void writeDataFile(const char* name, const std::string& text) {
    std::ofstream(JvmEnvironment::dataDir() / name) << text;
}

std::string readDataFile(const char* name) {
    std::ifstream in(JvmEnvironment::dataDir() / name);
    std::string line;
    std::getline(in, line);
    return line;
}

// The real desktop host logs each call it receives, so its log shows which Java method was reached and
// with which arguments, in which order, with which Java types.
TEST(NativeUtils, EveryOperationReachesItsHostMethodWithItsArguments) {
    struct Case {
        const char* line;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"getPackage()", [] { EXPECT_EQ(NativeUtils::getPackageName(), build::kPackageId); }},
        {"getEmeiDevice()", [] { EXPECT_FALSE(NativeUtils::getDeviceId().empty()); }},
        {"initTracker(UA-1)", [] { NativeUtils::initTracker("UA-1"); }},
        {"initOneSignal(app-id, 42)", [] { NativeUtils::initOneSignal("app-id", "42"); }},
        {"initAds(banner, full, 3)", [] { NativeUtils::initAd("banner", "full", 3); }},
        {"showFullScreen()", [] { NativeUtils::showFullScreen(); }},
        {"checkAppInstalled(com.example.none)", [] { EXPECT_FALSE(NativeUtils::checkInstall("com.example.none")); }},
        {"getOtherApp(com.example.game)", [] { NativeUtils::getOtherApp("com.example.game"); }},
        {"sendLog(ClickCrossAds, com.example.game)", [] { NativeUtils::sendLog("ClickCrossAds", "com.example.game"); }},
        {"openGooglePlus(page-7)", [] { NativeUtils::openGooglePlus("page-7"); }},
        {"isSignedIn()", [] { EXPECT_FALSE(NativeUtils::isSignedIn()); }},
        {"gameServicesSignIn()", [] { NativeUtils::signIn(); }},
        {"gameServicesSignOut()", [] { NativeUtils::signOut(); }},
        {"submitScore(board, -1)", [] { NativeUtils::submitScore("board", -1L); }},
        {"submitScore(board, 9000000000)", [] { NativeUtils::submitScore("board", 9000000000L); }},
        {"unlockAchievement(first)", [] { NativeUtils::unlockAchievement("first"); }},
        {"incrementAchievement(tenth, -2)", [] { NativeUtils::incrementAchievement("tenth", -2); }},
        {"showAchievements()", [] { NativeUtils::showAchievements(); }},
        {"showLeaderboards()", [] { NativeUtils::showLeaderboards(); }},
        {"showLeaderboard(board)", [] { NativeUtils::showLeaderboard("board"); }},
        {"showAd()", [] { NativeUtils::showAd(); }},
        {"hideAd()", [] { NativeUtils::hideAd(); }},
        {"rateApp()", [] { NativeUtils::rateApp(); }},
        {"moreApp()", [] { NativeUtils::moreApp(); }},
        {"goGooglePlus()", [] { NativeUtils::googlePlus(); }},
    };
    JvmEnvironment::takeHostLog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        c.call();
        EXPECT_EQ(JvmEnvironment::takeHostLog(), std::string("host: ") + c.line + "\n");
    }
}

TEST(NativeUtils, HostAnswersInstalledPackagesFromItsList) {
    EXPECT_FALSE(NativeUtils::checkInstall("com.example.a"));
    writeDataFile("installed-packages.txt", " com.example.a \n\ncom.example.b\n");
    EXPECT_TRUE(NativeUtils::checkInstall("com.example.a"));
    EXPECT_TRUE(NativeUtils::checkInstall("com.example.b"));
    EXPECT_FALSE(NativeUtils::checkInstall("com.example.c"));
    EXPECT_FALSE(NativeUtils::checkInstall(""));
}

TEST(NativeUtils, HostKeepsOneDeviceIdInTheDataDirectory) {
    writeDataFile("device-id", "kept-id\n");
    EXPECT_EQ(NativeUtils::getDeviceId(), "kept-id");

    std::filesystem::remove(JvmEnvironment::dataDir() / "device-id");
    const std::string made = NativeUtils::getDeviceId();
    EXPECT_FALSE(made.empty());
    EXPECT_NE(made, "kept-id");
    EXPECT_EQ(readDataFile("device-id"), made);
    EXPECT_EQ(NativeUtils::getDeviceId(), made);
}

// The host reads its own files only when they are regular files of at most their bound, never through a
// link: a pipe would block the start for good, a link to a device would never end. A bad device id is
// replaced with one line; a bad list of installed packages reads as nothing installed, with one line.
TEST(NativeUtils, HostReadsOnlyItsOwnRegularFilesUpToTheirBounds) {
    namespace fs = std::filesystem;
    constexpr size_t kMaxDeviceIdBytes = 1024;
    constexpr size_t kMaxInstalledBytes = 64 * 1024;
    const fs::path deviceId = JvmEnvironment::dataDir() / "device-id";
    const fs::path installed = JvmEnvironment::dataDir() / "installed-packages.txt";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        bool kept;
    };
    auto sized = [](size_t bytes) {
        return [bytes](const fs::path& p) { std::ofstream(p) << std::string(bytes - 1, 'a') << "\n"; };
    };
    const Case deviceCases[] = {
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false},
        {"a link to a good file", [](const fs::path& p) {
             std::ofstream(p.string() + ".real") << "linked-id\n";
             fs::create_symlink(p.string() + ".real", p);
         }, false},
        {"at the bound", sized(kMaxDeviceIdBytes), true},
        {"a byte past it", sized(kMaxDeviceIdBytes + 1), false},
    };
    for (const Case& c : deviceCases) {
        SCOPED_TRACE(c.what);
        fs::remove(deviceId);
        c.make(deviceId);
        JvmEnvironment::takeHostLog();
        const std::string id = NativeUtils::getDeviceId();
        const std::string log = JvmEnvironment::takeHostLog();
        EXPECT_EQ(id.size() == kMaxDeviceIdBytes - 1, c.kept) << id.size();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), c.kept ? 1 : 2) << log;
        if (!c.kept) {
            EXPECT_NE(log.find("host error: device-id "), std::string::npos) << log;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(deviceId)));
            EXPECT_EQ(readDataFile("device-id"), id);
            EXPECT_EQ(NativeUtils::getDeviceId(), id);
        }
    }
    fs::remove(deviceId.string() + ".real");

    const Case installedCases[] = {
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false},
        {"at the bound", [](const fs::path& p) {
             std::ofstream(p) << "com.example.a\n" << std::string(kMaxInstalledBytes - 15, ' ') << "\n";
         }, true},
        {"a byte past it", [](const fs::path& p) {
             std::ofstream(p) << "com.example.a\n" << std::string(kMaxInstalledBytes - 14, ' ') << "\n";
         }, false},
    };
    for (const Case& c : installedCases) {
        SCOPED_TRACE(std::string("installed packages: ") + c.what);
        fs::remove(installed);
        c.make(installed);
        JvmEnvironment::takeHostLog();
        EXPECT_EQ(NativeUtils::checkInstall("com.example.a"), c.kept);
        const std::string log = JvmEnvironment::takeHostLog();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), c.kept ? 1 : 2) << log;
    }
    fs::remove(installed);
}

}  // namespace
