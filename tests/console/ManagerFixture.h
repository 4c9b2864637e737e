#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/CGeneralManager.h"
#include "engine/store/SettingsStore.h"
#include "tests/support/ConsoleHarness.h"

// A headless program without its console, and a general manager made afresh on request.
struct ManagerFixture : ::testing::Test {
    ConsoleHarness h{1767225600, false};
    CGeneralManager* fresh() {
        CGeneralManager::destroyInstance();
        h.clearLog();
        return CGeneralManager::getInstance();
    }
    std::string file() const { return h.dataDir() + "HighScore.json"; }
    // The line of a failed save, its scores kept in the settings or not.
    static std::string notSaved(const std::string& cause, bool kept = true) {
        return "High scores not saved: " + cause + "; " + (kept ? "kept until a save succeeds in " : "nor can they be kept in ") +
               engine::SettingsStore::getInstance()->path();
    }
};
