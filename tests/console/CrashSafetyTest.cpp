// Saves killed at random moments: a child process saves high scores and settings in generations
// (every slot and value of generation k holds k) until SIGKILL hits it. After each kill both files must
// open and hold one whole generation, the last one reported done or the one in progress.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/CGeneralManager.h"
#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/json/JsonReader.h"
#include "engine/store/SettingsStore.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr int kKills = 200;
constexpr int kTextRepeat = 64;  // a long text value, so a torn write would show

std::string TextOf(int generation) {
    std::string text;
    for (int i = 0; i < kTextRepeat; ++i) text += std::to_string(generation) + ";";
    return text;
}

// Where a kill lands: anywhere, some time after a generation is done, or between the two files.
enum class Moment { Any, AfterASave, BetweenFiles };

// The child: saves generation after generation and reports each one done on the pipe. Asked to, it
// stops itself between the two files, so that the kill lands there whatever the scheduler does.
[[noreturn]] void SaveForever(int firstGeneration, int reportFd, Moment moment) {
    engine::Log::setQuiet(true);
    CGeneralManager* manager = CGeneralManager::getInstance();
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    for (int k = firstGeneration;; ++k) {
        for (int i = 0; i < GAME_COUNT; ++i) manager->SetHighScore(i, k);
        if (!manager->SaveHighScoreToFile()) ::_exit(3);
        if (moment == Moment::BetweenFiles) ::raise(SIGSTOP);
        store->setIntegerForKey("CRASH_GEN", k);
        store->setStringForKey("CRASH_TEXT", TextOf(k));
        if (::write(reportFd, &k, sizeof k) != static_cast<ssize_t>(sizeof k)) ::_exit(4);
    }
}

struct Generations {
    bool whole = false;  // every slot or value of one generation
    int value = -1;
};

Generations HighScoreGeneration(const std::string& path) {
    auto doc = engine::JsonDocument::parse(engine::FileUtils::getInstance()->getStringFromFile(path));
    if (!doc) return {};
    std::vector<engine::JsonValue> slots = doc->root().member("HighScore").elements();
    if (slots.size() != GAME_COUNT) return {};
    for (const auto& s : slots)
        if (!s.isNumber() || s.asInt() != slots[0].asInt()) return {};
    return {true, slots[0].asInt()};
}

// Each value is committed on its own, so each must be whole; the two may be a generation apart.
std::vector<Generations> SettingsGenerations(const std::string& path) {
    engine::SettingsStore store(path);
    const std::string text = store.getStringForKey("CRASH_TEXT", "");
    const int textGeneration = std::atoi(text.c_str());
    return {{true, store.getIntegerForKey("CRASH_GEN", -1)}, {text == TextOf(textGeneration), textGeneration}};
}

}  // namespace

TEST(CrashSafety, SavesKilledAtRandomMomentsKeepOneWholeGeneration) {
    const TempDir folder("brickbox-crash");
    const std::string dir = folder.path() + "/";
    engine::FileUtils::getInstance()->setWritablePath(dir);
    engine::SettingsStore::destroyInstance();
    const std::string scores = dir + "HighScore.json";
    const std::string settings = dir + "settings.db";
    // Generation 0 on disk before the first child starts.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringAtomically(scores, "{\"HighScore\":[0,0,0,0,0,0,0,0,0]}"));
    {
        engine::SettingsStore store(settings);
        store.setIntegerForKey("CRASH_GEN", 0);
        store.setStringForKey("CRASH_TEXT", TextOf(0));
    }

    std::mt19937 random(20260101);
    std::uniform_int_distribution<int> delayUs(0, 25000);
    std::vector<int> before(3, 0);  // settings number, settings text, high scores, as last found
    int afterASave = 0, midSave = 0;  // kills that found a generation done; values a generation apart
    for (int kill = 0; kill < kKills; ++kill) {
        const int start = *std::max_element(before.begin(), before.end()) + 1;
        const auto moment = static_cast<Moment>(kill % 3);
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            SaveForever(start, report[1], moment);
        }
        ::close(report[1]);
        int done = -1;
        int status = 0;
        if (moment == Moment::BetweenFiles) {
            ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
            ASSERT_TRUE(WIFSTOPPED(status)) << "the saving child ended before its first file, status " << status;
        } else {
            if (moment == Moment::AfterASave) {
                ASSERT_EQ(::read(report[0], &done, sizeof done), static_cast<ssize_t>(sizeof done));
            }
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself, status " << status;
        for (int k; ::read(report[0], &k, sizeof k) == static_cast<ssize_t>(sizeof k);) done = k;
        ::close(report[0]);

        std::vector<Generations> found = SettingsGenerations(settings);
        found.push_back(HighScoreGeneration(scores));
        SCOPED_TRACE("kill " + std::to_string(kill) + ", first generation " + std::to_string(start) +
                     ", last one done " + std::to_string(done));
        for (size_t i = 0; i < found.size(); ++i) {
            ASSERT_TRUE(found[i].whole) << "value " << i << " is torn or unreadable";
            // Once a generation is done every value holds it or the next; before that, the old value
            // or the first generation.
            const int old = done >= 0 ? done : before[i];
            const int next = done >= 0 ? done + 1 : start;
            ASSERT_TRUE(found[i].value == old || found[i].value == next) << "value " << i << " is " << found[i].value;
            before[i] = found[i].value;
        }
        if (before[0] != before[2] || before[1] != before[2]) ++midSave;
        if (done >= 0) ++afterASave;
    }
    // Nothing was ever moved aside as damaged.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos) << entry.path();
    EXPECT_GE(afterASave, kKills / 3) << "kills after a save found no generation done";
    EXPECT_GE(midSave, kKills / 3) << "kills between the two files found the files alike";
    std::printf("%d kills survived (%d after a whole generation, %d between two files)\n", kKills, afterASave, midSave);
    engine::SettingsStore::destroyInstance();
}
