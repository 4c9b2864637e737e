/*
 * Sends the app to the background and back, and checks that leaving stops the director's animation
 * and writes the console's score to HighScore.json, and that returning starts the animation again.
 */
#include <gtest/gtest.h>

#include "console/CGameScene.h"
#include "engine/base/Director.h"
#include "app/GameApplication.h"
#include "tests/support/ConsoleHarness.h"
#include "tests/support/TestFiles.h"

namespace {

TEST(GameApplication, EnteringTheBackgroundSavesTheHighScores) {
    ConsoleHarness h;
    GameApplication app;
    h.console()->UpdateScore(4321, false);
    app.applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(ReadTestFile(h.dataDir() + "HighScore.json"), R"({"HighScore":[0,0,0,0,0,0,4321,0,0]})");
    app.applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
}

}  // namespace
