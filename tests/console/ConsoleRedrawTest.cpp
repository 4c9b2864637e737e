#include <gtest/gtest.h>

#include <vector>

#include "console/CGameScene.h"
#include "engine/base/Director.h"
#include "engine/render/Graphics.h"
#include "tests/support/ConsoleHarness.h"

namespace {

std::vector<uint32_t> Pixels() {
    const engine::Graphics* g = engine::Director::getInstance()->getGraphics();
    std::vector<uint32_t> out;
    for (int y = 0; y < 1136; ++y)
        for (int x = 0; x < 640; ++x) out.push_back(g->readPixel(x, y));
    return out;
}

// Each frame redraws only what changed; after a game with moves, read-outs and cells changing far
// apart, the screen must hold exactly what drawing all of it anew gives.
TEST(ConsoleRedraw, FramesDrawnFromTheirDamageMatchAWholeRedraw) {
    ConsoleHarness h;
    const int moves[] = {BTN_LEFT, BTN_FIRE, BTN_RIGHT, BTN_RIGHT, BTN_DOWN, BTN_FIRE, BTN_LEFT};
    for (int i = 0; i < 40; ++i) {
        h.tap(moves[i % 7]);
        h.frames(9);
    }
    for (auto [row, col] : {std::pair{0, 0}, {0, 9}, {19, 0}, {19, 9}, {10, 5}})
        h.console()->UpdateBrick(row, col, false, !h.console()->IsCellShownLit(row, col));
    h.frames(1);
    const std::vector<uint32_t> drawn = Pixels();

    engine::Director::getInstance()->invalidateAll();
    ASSERT_TRUE(engine::Director::getInstance()->drawScene());
    const std::vector<uint32_t> whole = Pixels();
    size_t differing = 0;
    for (size_t i = 0; i < whole.size(); ++i) differing += drawn[i] != whole[i];
    EXPECT_EQ(differing, 0u);
}

}  // namespace
