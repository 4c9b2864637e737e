// The desktop's keys on the console: the key legend, short taps, and one control held two ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/CGameScene.h"
#include "console/CSceneBase.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "tests/support/ConsoleHarness.h"

namespace {

// A scene that writes down what reaches it, in order.
class Recorder : public CSceneBase {
public:
    using CSceneBase::CSceneBase;
    // Marks where each frame falls among the presses and releases, so a test can compare the order
    // as one string.
    void Play(float) override { heard += "frame "; }
    void OnLeftBtnPressed() override { heard += "left+ "; }
    void OnLeftBtnReleased() override { heard += "left- "; }
    void OnUpBtnPressed() override { heard += "up+ "; }
    std::string heard;
};

// The harness exists before the constructor body runs, since members are initialised first.
// `scene` points to the registered recorder, so that tests can read and clear what it heard.
struct ConsoleKeys : ::testing::Test {
    ConsoleKeys() {
        scene = new Recorder(h.console());
        h.console()->RegisterScene(SCENE_SNAKE, scene);
        h.console()->RunScene(SCENE_SNAKE);
    }
    ConsoleHarness h;
    Recorder* scene = nullptr;
};

TEST_F(ConsoleKeys, ATapWithinOneFrameIsReleasedAfterThatFrame) {
    h.press(BTN_LEFT);  // the on-screen button
    h.release(BTN_LEFT);
    // The press arrives at once, but the release is held back: a tap that began and ended between
    // two frames would otherwise be over before the game ran.
    EXPECT_EQ(scene->heard, "left+ ");
    h.frames(1);
    EXPECT_EQ(scene->heard, "left+ frame left- ");
    // A second tap before the frame: the first one's release comes first.
    scene->heard.clear();
    // A and Left both work the left control. The second press finds the first release still
    // waiting, so that is delivered first, and the second tap's own release then waits for the
    // frame.
    h.key(engine::KeyCode::A, true);
    h.key(engine::KeyCode::A, false);
    h.key(engine::KeyCode::Left, true);
    h.key(engine::KeyCode::Left, false);
    h.frames(1);
    EXPECT_EQ(scene->heard, "left+ left- left+ frame left- ");
}

TEST_F(ConsoleKeys, AControlHeldTwoWaysIsReleasedWithTheLastOfThem) {
    // Runs a frame and clears the record, so that only what follows is compared.
    h.frames(1);
    scene->heard.clear();
    h.key(engine::KeyCode::A, true);
    // The control is already down through the A key, so the on-screen button adds no second
    // "left+".
    h.press(BTN_LEFT);
    h.frames(1);
    // Letting go of A is not heard, as the button still holds the control.
    h.key(engine::KeyCode::A, false);
    EXPECT_EQ(scene->heard, "left+ frame ");
    h.release(BTN_LEFT);
    // This release needs no further frame: one has already run with the control held.
    EXPECT_EQ(scene->heard, "left+ frame left- ");
}

TEST_F(ConsoleKeys, TheLegendPausesTheGameAndTheNextKeyOnlyDismissesIt) {
    // Both keys open the legend. The second round needs the game running again, which the Space at
    // the end of the first sees to.
    for (engine::KeyCode legend : {engine::KeyCode::F1, engine::KeyCode::Question}) {
        h.key(legend, true);
        h.key(legend, false);
        EXPECT_TRUE(h.console()->IsLegendShown());
        EXPECT_TRUE(h.console()->IsPaused());
        h.key(engine::KeyCode::W, true);
        h.key(engine::KeyCode::W, false);
        EXPECT_FALSE(h.console()->IsLegendShown());
        // W normally means up, yet the press that closes the legend must not reach the scene.
        // `heard` is not cleared between rounds, so this covers both of them.
        EXPECT_EQ(scene->heard.find("up+"), std::string::npos);
        h.key(engine::KeyCode::Space, true);  // resumes
        EXPECT_FALSE(h.console()->IsPaused());
    }
}

TEST_F(ConsoleKeys, TheLegendFitsOnTheBoardEveryLineWithinIt) {
    h.key(engine::KeyCode::F1, true);
    h.key(engine::KeyCode::F1, false);
    ASSERT_TRUE(h.console()->IsLegendShown());
    // The board's cells span from the top of the first row to the bottom of the last.
    float boardBottom = 1e9f, boardTop = -1e9f;
    // The bounds above start out inverted, so the first cell found replaces both of them.
    const engine::Node* legend = nullptr;
    for (const engine::Node* child : h.console()->getChildren()) {
        if (auto* cell = dynamic_cast<const engine::Sprite*>(child)) {
            const std::string frame = cell->getSpriteFrameName();
            // Only sprites with these two pictures count as cells of the board; other sprites
            // would stretch the bounds.
            if (frame != "black.png" && frame != "empty.png") continue;
            boardBottom = std::min(boardBottom, cell->getBoundingBox().minY());
            boardTop = std::max(boardTop, cell->getBoundingBox().maxY());
        } else if (dynamic_cast<const engine::LayerColor*>(child) && child->isVisible()) {
            legend = child;
        }
    }
    ASSERT_NE(legend, nullptr);
    // The legend and the cells are children of the same node, so their boxes can be compared
    // directly.
    const engine::Rect box = legend->getBoundingBox();
    EXPECT_GE(box.minY(), boardBottom);
    EXPECT_LE(box.maxY(), boardTop);
    // The labels are children of the legend, so their boxes are measured from its corner. They are
    // compared with a box of its size placed at 0,0, not with `box`.
    const engine::Rect inside(0, 0, box.size.width, box.size.height);
    int lines = 0;
    for (const engine::Node* child : legend->getChildren()) {
        auto* label = dynamic_cast<const engine::Label*>(child);
        if (!label) continue;
        ++lines;
        SCOPED_TRACE(label->getString());
        const engine::Rect line = label->getBoundingBox();
        // An empty line is allowed to have no width; it still has to lie inside the legend.
        if (!label->getString().empty()) {
            EXPECT_GT(line.size.width, 0);
        }
        EXPECT_GE(line.minX(), inside.minX());
        EXPECT_LE(line.maxX(), inside.maxX());
        EXPECT_GE(line.minY(), inside.minY());
        EXPECT_LE(line.maxY(), inside.maxY());
    }
    // Guards against a legend with hardly any labels, for which the checks in the loop would prove
    // little.
    EXPECT_GT(lines, 10);
}

bool OffersAll(engine::PlayerControl) { return true; }
bool OffersNone(engine::PlayerControl) { return false; }
bool OffersGamepads(engine::PlayerControl c) { return c == engine::PlayerControl::Gamepads; }

TEST(ConsoleLegend, ListsOnlyTheControlsThePlatformOffers) {
    const struct {
        bool (*offers)(engine::PlayerControl);
        bool quit, gamepad, replay;
    } cases[] = {{OffersAll, true, true, true}, {OffersNone, false, false, false}, {OffersGamepads, false, true, false}};
    // The full list is the yardstick for the line counts below, so adding a line that is shown on
    // every platform needs no change there.
    const std::vector<const char*> all = CGameScene::LegendLines(OffersAll);
    for (const auto& c : cases) {
        const std::vector<const char*> lines = CGameScene::LegendLines(c.offers);
        auto has = [&](const std::string& text) {
            // Comparing with a std::string compares the characters; two `const char*` would
            // compare addresses.
            return std::any_of(lines.begin(), lines.end(), [&](const char* l) { return text == l; });
        };
        EXPECT_EQ(has("Ctrl+Q: quit"), c.quit);
        EXPECT_EQ(has("GAMEPAD"), c.gamepad);
        EXPECT_EQ(has("Back: reset"), c.gamepad);
        EXPECT_EQ(has("REPLAY: Space, P: pause"), c.replay);
        EXPECT_TRUE(has("F1, ?: these keys"));
        // Quitting accounts for one line, the gamepad for four and the replay for two. With
        // nothing offered the list is 7 lines shorter than the full one, and with gamepads alone
        // it is 3 shorter (1 for quit, 2 for replay). A new line tied to one of these controls
        // changes its number here.
        EXPECT_EQ(lines.size(), all.size() - (c.quit ? 0 : 1) - (c.gamepad ? 0 : 4) - (c.replay ? 0 : 2));
    }
    // The desktop program, headless here too, has them all: its legend is the whole table.
    EXPECT_EQ(CGameScene::LegendLines(&engine::Platform::offers).size(), all.size());
}

}  // namespace
