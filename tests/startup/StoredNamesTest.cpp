// The names the program stores its values under, spelt out here as they stand on disk and read back
// with SQLite itself: a renamed constant agrees with itself everywhere in the program, and a player's
// stored choices would be silently left behind by an update.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "console/CSceneBase.h"
#include "engine/base/Director.h"
#include "engine/store/SettingsStore.h"
#include "games/GameHelpers.h"
#include "platform/MyUtils.h"
#include "platform/StageManager.h"
#include "promo/Context.h"
#include "promo/GameAds.h"
#include "promo/MoreGame.h"
#include "promo/PanelOpener.h"
#include "tests/support/ConsoleHarness.h"

namespace {

// The settings database, opened beside the program's own connection for each look.
class SettingsFile {
public:
    explicit SettingsFile(std::string path) : m_path(std::move(path)) {}

    // (type, value as text) of the row stored under `key`, if any.
    std::optional<std::pair<std::string, std::string>> row(const std::string& key) const {
        std::optional<std::pair<std::string, std::string>> found;
        exec("SELECT type, value FROM settings WHERE key = ?1", key, [&](sqlite3_stmt* s) {
            auto text = [s](int i) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i))); };
            found = std::make_pair(text(0), text(1));
        });
        return found;
    }
    void remove(const std::string& key) const { exec("DELETE FROM settings WHERE key = ?1", key); }
    // Numbers and flags are stored as integers, as the program stores them.
    void plant(const std::string& key, const std::string& type, const std::string& value) const {
        exec("INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)", key, {}, [&](sqlite3_stmt* s) {
            sqlite3_bind_text(s, 2, type.c_str(), -1, SQLITE_TRANSIENT);
            if (type == "text")
                sqlite3_bind_text(s, 3, value.c_str(), -1, SQLITE_TRANSIENT);
            else
                sqlite3_bind_int64(s, 3, std::atoll(value.c_str()));
        });
    }

private:
    void exec(const char* sql, const std::string& key, const std::function<void(sqlite3_stmt*)>& onRow = {},
              const std::function<void(sqlite3_stmt*)>& bind = {}) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << m_path;
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (bind) bind(s);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            if (onRow) onRow(s);
        EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }

    std::string m_path;
};

std::string Flag(bool on) { return on ? "1" : "0"; }

CGeneralManager* FreshManager() {
    CGeneralManager::destroyInstance();
    return CGeneralManager::getInstance();
}

// The colour choice the more-games panel shows, by the panel's colour.
std::string PanelChoice() {
    Context* context = Context::getInstance();
    context->listGameAds.push_back(new GameAds("n", "com.n", "", "d"));
    context->showMoreGame();
    MoreGame* panel = MoreGame::getInstance();
    if (!panel) return "no panel";
    const engine::Color4B shown = panel->getColor();
    panel->removeFromParent();
    const std::pair<const char*, engine::Color4B> choices[] = {
        {"1", {241, 208, 26, 200}}, {"2", {22, 215, 119, 200}}, {"3", {209, 60, 58, 200}}, {"4", {22, 150, 216, 200}}};
    for (const auto& [choice, colour] : choices)
        if (shown == colour) return choice;
    return "another colour";
}

struct StoredNames : ::testing::Test {
    void SetUp() override {
        setenv("TZ", "UTC", 1);  // the hint refill stores the local date
        tzset();
        Context::getInstance()->currentScreen = engine::Director::getInstance()->getRunningScene();
    }
    void TearDown() override { Context::destroyInstance(); }
    ConsoleHarness h{1767225600, true, &PanelOpener::shared()};  // 2026-01-01 00:00:00 UTC
    SettingsFile file{engine::SettingsStore::getInstance()->path()};

    RoundState started() {
        RoundState round{-1, -1, -1, -1};
        StartGameFromSettings(h.console(), round);
        return round;
    }
};

TEST_F(StoredNames, EverySettingsKeyWithItsTypeAndDefault) {
    struct Key {
        const char* key;
        const char* type;
        std::string fallback;  // what the program reads while the key is not stored
        const char* planted;   // a stored value the program must then read
        std::function<std::string()> read;  // nullptr: nothing reads it
        std::function<void()> write;        // nullptr: nothing writes it
        const char* written;
    };
    const auto refill = [] {
        StageManager::saveCurentHint(2);
        MyUtils::getHintPlus();
    };
    const Key keys[] = {
        // The console's own.
        {"SOUND", "bool", "1", "0", [] { return Flag(FreshManager()->GetSoundState()); },
         [&] { FreshManager(); h.tap(BTN_SOUND); }, "0"},
        {"GAME", "int", "", "", nullptr, [] { FreshManager(); }, "0"},  // never read
        {"SPEED", "int", "0", "3", [&] { return std::to_string(started().speed); }, [] { FreshManager(); }, "0"},
        {"LEVEL", "int", "0", "2", [&] { return std::to_string(started().level); }, [] { FreshManager(); }, "0"},
        {"LIFE", "int", "4", "2", [&] { return std::to_string(started().lives); },
         [&] { h.console()->RunScene(SCENE_CHOOSE); h.tap(BTN_START); }, "4"},
        {"BGCOLOR", "int", "1", "3", PanelChoice, nullptr, ""},
        // Written at the first use only while it reads false: the default shows in the row written.
        {"plusshow", "bool", "", "", nullptr,
         [&] {
             Context::getInstance()->listGameAds.push_back(new GameAds("n", "com.n", "", "d"));
             h.tap(BTN_MORE);
             if (MoreGame* panel = MoreGame::getInstance()) panel->removeFromParent();
         },
         "1"},
        // The player's values.
        {"sound", "bool", "1", "0", [] { return Flag(StageManager::GetSoundPlay()); },
         [] { StageManager::setSoundPlay(false); }, "0"},
        {"music", "bool", "1", "0", [] { return Flag(StageManager::GetMusicPlay()); },
         [] { StageManager::setMusicPlay(false); }, "0"},
        {"bestscore", "int", "0", "77", [] { return std::to_string(StageManager::getBestScore()); },
         [] { StageManager::setBestScore(4321); }, "4321"},
        {"level", "int", "1", "5", [] { return std::to_string(StageManager::getCurentLevel()); },
         [] { StageManager::setCurentLevel(3); }, "3"},
        {"user_h", "int", "10", "4", [] { return std::to_string(StageManager::getCurentHint()); },
         [] { StageManager::saveCurentHint(7); }, "7"},
        {"google", "bool", "0", "1", [] { return Flag(StageManager::getGooglePlus()); },
         [] { StageManager::saveGooglePlus(); }, "1"},
        {"GameListAds", "text", "", "{\"code\":0}", [] { return StageManager::getListGame(); },
         [] { StageManager::saveGame("{\"code\":1}"); }, "{\"code\":1}"},
        {"ghost", "bool", "1", "0", [] { return Flag(StageManager::GetGhost()); },
         [] { StageManager::setGhost(false); }, "0"},
        {"game_over", "int", "0", "6", [] { return std::to_string(StageManager::getCountGameOver()); },
         [] { StageManager::saveCountGameOver(); }, "1"},
        // The day of the last hint refill ("month" holds the day of the year); their defaults, 2015 and 0,
        // show only in the refill rule.
        {"year", "int", "", "", nullptr, refill, "2026"},
        {"month", "int", "", "", nullptr, refill, "0"},
        // The configuration endpoint the context reports.
        {"urlServer", "text", Context::configUrl, "http://elsewhere/", [] {
             Context::getInstance()->initContext();
             return Context::getInstance()->urlServer;
         },
         nullptr, ""},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.key);
        file.remove(k.key);
        if (k.read) {
            EXPECT_EQ(k.read(), k.fallback);
            file.plant(k.key, k.type, k.planted);
            EXPECT_EQ(k.read(), k.planted);
            file.remove(k.key);
        }
        if (k.write) {
            k.write();
            EXPECT_EQ(file.row(k.key), std::make_pair(std::string(k.type), std::string(k.written)));
        }
    }
}

}  // namespace
