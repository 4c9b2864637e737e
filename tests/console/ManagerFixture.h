#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/CGeneralManager.h"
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
};
