// The More button and the more-games panel, driven through the real touch path.
#include <gtest/gtest.h>

#include <filesystem>

#include <array>
#include <cmath>
#include <map>
#include <fstream>
#include <sstream>

#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ListView.h"
#include "engine/render/Graphics.h"
#include "engine/store/SettingsStore.h"
#include "promo/Context.h"
#include "promo/GameAds.h"
#include "promo/GameLayerItem.h"
#include "promo/MoreGame.h"
#include "tests/startup/ProgramHarness.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/PngHeader.h"

namespace {

using testsupport::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

// Tag of the downloaded picture among a row's children; a row that still shows its default picture
// has no child with this tag.
constexpr int kIconTag = 10;
// The dimming is a child of the current screen and not of the panel, so it can go before the panel
// does.
constexpr int kDimmingTag = 100;

// Read in binary so that the bytes can be compared with the stored icon. A file that cannot be
// opened gives an empty string, not an error.
std::string SampleIcon(const std::string& name) {
    std::ifstream in(std::string(BRICKBOX_SAMPLE_ICONS) + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The console after a start-up whose document named these games (package com.<name>, icon
// /i/<name>.png on the test's server, which answers for the icons it was given).
struct Promoted {
    // Only prepares the server and the address, so that a test can still add routes or files
    // before start(). The names go into the JSON unescaped, `extra` must bring its own leading
    // comma, and the keys of `icons` include the ".png".
    explicit Promoted(const std::vector<std::string>& names, const std::string& extra = "",
                      const std::map<std::string, std::string>& icons = {}) {
        std::string games;
        for (const auto& n : names)
            games += std::string(games.empty() ? "" : ",") + R"({"name":")" + n + R"(","packageName":"com.)" + n +
                     R"(","icon":")" + server.url("/i/" + n + ".png") + R"(","description":"About )" + n + R"("})";
        server.route("/config", Reply::answer(200, R"({"moreGame":[)" + games + "]" + extra + "}"));
        for (const auto& [name, body] : icons) server.route("/i/" + name, Reply::answer(200, body));
        Context::configUrl = server.url("/config");
    }
    // A failed ASSERT returns from this function alone; the test that called it runs on.
    void start() {
        program.launch();
        ASSERT_TRUE(program.untilConsole());
    }
    LocalHttpServer server;  // outlives the program's requests
    ProgramHarness program;
};

// The list wraps each row in an item of its own, and the row is that item's first child. An index
// past the end throws; a child of another type gives null.
GameLayerItem* Row(MoreGame* panel, size_t i) {
    return dynamic_cast<GameLayerItem*>(panel->getList()->getItems().at(i)->getChildren().at(0));
}

// Collects the direct children that are labels, in child order: the button's caption, then the
// description. The result is empty for a row whose content has not been made.
std::vector<std::string> Texts(const engine::Node* row) {
    std::vector<std::string> texts;
    for (const engine::Node* n : row->getChildren())
        if (auto* label = dynamic_cast<const engine::Label*>(n)) texts.push_back(label->getString());
    return texts;
}

// The point holds for the node's place and scale at the moment of the call, so it must be taken
// again after scrolling or while the panel grows or shrinks.
engine::Vec2 Centre(const engine::Node* n) {
    return n->convertToWorldSpace(engine::Vec2(n->getContentSize().width / 2, n->getContentSize().height / 2));
}

// Writes a point as the touch commands of the script take it, rounded to whole numbers: (100.5,
// 20.2) becomes "101 20".
std::string At(const engine::Vec2& p) {
    return std::to_string(std::lround(p.x)) + " " + std::to_string(std::lround(p.y));
}

// The cast relies on the tests running with the recording engine. The count is a running total, so
// compare it with a value taken before the action.
int Effects(const char* file) {
    return static_cast<engine::RecordingAudioEngine*>(engine::AudioEngine::getInstance())->countOf("effect", file);
}

// Moves on by one character after each match, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(MoreGames, WithoutPromotedGamesTheButtonDoesNothing) {
    ProgramHarness p;
    p.launch();
    ASSERT_TRUE(p.untilConsole());
    // Discards what the start-up told the host, so that the last check sees the tap's calls alone.
    ProgramHarness::hostLog();
    const int clicks = Effects(EFFECT_CHANGE2);
    const std::string out = p.run("tap more\nwait 300\ndump\n");
    EXPECT_NE(out.find("paused 0\n"), std::string::npos);
    EXPECT_NE(out.find("panel closed\n"), std::string::npos);
    EXPECT_EQ(Effects(EFFECT_CHANGE2), clicks);
    // A tap without games to show must not use up the installation's one chance to open the social
    // page.
    EXPECT_FALSE(engine::SettingsStore::getInstance()->getBoolForKey(SettingKey::PLUSSHOW, false));
    EXPECT_EQ(ProgramHarness::hostLog(), "");
}

TEST(MoreGames, FirstUseOpensTheSocialPageOnceAndRowsFollowTheHost) {
    struct Case {
        const char* what;
        const char* extra;  // more members of the start-up document
        int pageOpened;     // after a later document names a page as well
    };
    // The first use is the installation's one chance, taken whether or not a page is named.
    const Case cases[] = {
        {"document names a social page", R"(,"plusPackage":"social-page")", 1},
        {"document names no social page", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Promoted promoted({"one", "two"}, c.extra);
        // Written before the start, so that the host already counts com.one as installed when the
        // rows are made.
        promoted.program.writeFile("installed-packages.txt", "com.one\n");
        promoted.start();
        ProgramHarness& p = promoted.program;
        ProgramHarness::hostLog();
        const bool host = ProgramHarness::hasHost();

        std::string out = p.run("tap more\nwait 300\ndump\n");
        EXPECT_NE(out.find("paused 1\n"), std::string::npos);
        EXPECT_NE(out.find("panel open 2 rows\n"), std::string::npos) << out;
        EXPECT_TRUE(engine::SettingsStore::getInstance()->getBoolForKey(SettingKey::PLUSSHOW, false));
        // Without a host nothing is known to be installed, so even com.one is offered as a
        // download.
        EXPECT_EQ(Texts(Row(p.panel(), 0)), (std::vector<std::string>{host ? "Play Now" : "Download Now", "About one"}));
        EXPECT_EQ(Texts(Row(p.panel(), 1)), (std::vector<std::string>{"Download Now", "About two"}));

        // The chance was spent by the first tap. In the case that named no page, the later tap
        // must therefore open none, although one is named by now.
        Context::getInstance()->plusPackage = "social-page";
        // A tap on a row closes the panel, so it has to be opened again for the second row. The
        // two dumps give the two matches counted below.
        out = p.run("tap row 0\nwait 300\ndump\ntap more\nwait 300\ntap row 1\nwait 300\ndump\n");
        EXPECT_EQ(Count(out, "panel closed\n"), 2) << out;
        EXPECT_EQ(Count(out, "paused 1\n"), 2);  // closing the panel does not end the pause
        if (host) {
            const std::string log = ProgramHarness::hostLog();
            EXPECT_EQ(Count(log, "host: openGooglePlus(social-page)"), c.pageOpened) << log;
            // Both lines are matched as one string, so the log entry must come directly before the
            // request for the same app.
            EXPECT_NE(log.find("host: sendLog(Installed, com.one)\nhost: getOtherApp(com.one)\n"), std::string::npos);
            EXPECT_NE(log.find("host: sendLog(ClickCrossAds, com.two)\nhost: getOtherApp(com.two)\n"), std::string::npos);
        }
    }
}

TEST(MoreGames, ADragOfTwentyPointsIsNoTapAndOneThatComesBackIs) {
    Promoted promoted({"one"});
    promoted.start();
    ProgramHarness& p = promoted.program;
    p.run("tap more\nwait 300\n");
    ASSERT_NE(p.panel(), nullptr);
    const engine::Vec2 c = Centre(Row(p.panel(), 0));
    // `far` is 20 points from the press. `back` is 5 across and 10 up, about 11.2 points from it,
    // so a gesture that ends there is still a tap.
    const engine::Vec2 far(c.x, c.y + 20), back(c.x + 5, c.y + 10);
    ProgramHarness::hostLog();

    p.run("touch down " + At(c) + "\ntouch move " + At(far) + "\ntouch up " + At(far) + "\nwait 300\n");
    EXPECT_NE(p.panel(), nullptr);
    EXPECT_EQ(ProgramHarness::hostLog().find("getOtherApp"), std::string::npos);

    // The point c was measured before the first drag, so the wait gives the list time to settle
    // there. The finger again goes 20 points away, which shows that the place of the release
    // decides and not the farthest point reached.
    p.run("wait 500\ntouch down " + At(c) + "\ntouch move " + At(far) + "\ntouch move " + At(back) + "\ntouch up " +
          At(back) + "\nwait 300\n");
    EXPECT_EQ(p.panel(), nullptr);
    if (ProgramHarness::hasHost()) {
        EXPECT_NE(ProgramHarness::hostLog().find("host: getOtherApp(com.one)"), std::string::npos);
    }
}

TEST(MoreGames, OnlyTheFirstFingerOnTheListScrollsItOrTapsARow) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("game" + std::to_string(i));
    Promoted promoted(names);
    promoted.start();
    ProgramHarness& p = promoted.program;
    engine::EventDispatcher* input = engine::Director::getInstance()->getEventDispatcher();

    // A finger down while the panel has not yet grown (scale 0) and lifted on a row is no tap. The
    // close button, which would take that finger first, is hidden for this.
    p.run("tap more\n");
    ASSERT_NE(p.panel(), nullptr);
    ASSERT_EQ(p.panel()->getScale(), 0.0f);
    p.panel()->getCloseButton()->setVisible(false);
    input->touchBegan(1, {2, 2});
    // Half a second of frames lets the panel reach its full size, so that the finger is lifted on
    // a real row.
    p.frames(30);
    input->touchEnded(1, Centre(Row(p.panel(), 0)));
    p.frames(30);
    ASSERT_NE(p.panel(), nullptr);
    p.panel()->getCloseButton()->setVisible(true);

    // A second finger dragging and lifting beside the first neither scrolls nor takes the first one's tap.
    ProgramHarness::hostLog();
    // The first finger rests on row 0 and the second on row 1, so the package that the host is
    // asked for tells whose tap was taken.
    const engine::Vec2 first = Centre(Row(p.panel(), 0)), second = Centre(Row(p.panel(), 1));
    input->touchBegan(2, first);
    input->touchBegan(3, second);
    input->touchMoved(3, {second.x, second.y + 100});
    input->touchEnded(3, {second.x, second.y + 100});
    // The second finger has moved 100 points by now; had it scrolled the list, the offset would no
    // longer be 0.
    EXPECT_FLOAT_EQ(p.panel()->getList()->getScrollOffset(), 0);
    input->touchEnded(2, first);
    p.frames(30);
    EXPECT_EQ(p.panel(), nullptr);
    if (ProgramHarness::hasHost()) {
        const std::string log = ProgramHarness::hostLog();
        // A count of one rules out that the second finger's release opened row 1 as well.
        EXPECT_EQ(Count(log, "host: getOtherApp("), 1) << log;
        EXPECT_NE(log.find("host: getOtherApp(com.game0)"), std::string::npos) << log;
    }
}

TEST(MoreGames, ClosingDropsTheDimmingAtOnceAndEndsAFifthOfASecondAfterThePress) {
    Promoted promoted({"one"});
    promoted.start();
    ProgramHarness& p = promoted.program;
    p.run("tap more\nwait 300\n");
    engine::Node* screen = Context::getInstance()->currentScreen;
    ASSERT_NE(p.panel(), nullptr);
    ASSERT_NE(screen->getChildByTag(kDimmingTag), nullptr);

    // Pressed and released by one finger at the button's centre.
    engine::EventDispatcher* input = engine::Director::getInstance()->getEventDispatcher();
    input->touchBegan(7, Centre(p.panel()->getCloseButton()));
    // Checked before a single frame has run: the press itself removes the dimming, without waiting
    // for the release or the animation.
    EXPECT_EQ(screen->getChildByTag(kDimmingTag), nullptr);
    // Six frames are a tenth of a second, half of the closing time. The panel has shrunk by then,
    // so the button's centre is worked out again for the release.
    p.frames(6);
    input->touchEnded(7, Centre(p.panel()->getCloseButton()));
    ASSERT_NE(p.panel(), nullptr);
    EXPECT_EQ(p.panel()->getScale(), 1.0f);  // the release starts a second shrinking from full size
    // 6 + 5 = 11 frames since the press, one short of the end. If the release restarted the clock,
    // the panel would last until frame 18.
    p.frames(5);
    EXPECT_NE(p.panel(), nullptr);
    p.frames(1);  // 12 frames of 1/60 s since the press
    EXPECT_EQ(p.panel(), nullptr);
}

TEST(MoreGames, ThePanelTakesItsColourFromTheBackgroundChoice) {
    ProgramHarness p;
    p.launch();
    ASSERT_TRUE(p.untilConsole());
    Context* context = Context::getInstance();
    engine::Node* screen = context->currentScreen;
    context->showMoreGame();  // no promoted games: nothing at all
    EXPECT_EQ(MoreGame::getInstance(), nullptr);
    EXPECT_EQ(screen->getChildByTag(kDimmingTag), nullptr);

    // One entry is enough for showMoreGame to build a panel.
    context->listGameAds.push_back(new GameAds("n", "com.n", "", "d"));
    const engine::Color4B yellow(241, 208, 26, 200);
    // The order matters: -1 writes no setting and so tests the colour of a fresh installation,
    // which works only before another case has stored a choice. The values 0, 1 and 5 have no
    // colour of their own and give yellow.
    const std::pair<int, engine::Color4B> cases[] = {
        {-1, yellow}, {0, yellow}, {1, yellow}, {5, yellow}, {2, {22, 215, 119, 200}}, {3, {209, 60, 58, 200}},
        {4, {22, 150, 216, 200}},
    };
    for (const auto& [choice, colour] : cases) {
        SCOPED_TRACE(choice);
        if (choice >= 0) engine::SettingsStore::getInstance()->setIntegerForKey(SettingKey::BGCOLOR, choice);
        context->showMoreGame();
        ASSERT_NE(MoreGame::getInstance(), nullptr);
        EXPECT_TRUE(MoreGame::getInstance()->getColor() == colour);
        // Takes the panel down so that the next choice is read by a newly built one.
        MoreGame::getInstance()->removeFromParent();
    }
}

TEST(MoreGames, TheListScrollsAndSpringsBackFromItsEnds) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("game" + std::to_string(i));
    Promoted promoted(names);
    promoted.start();
    ProgramHarness& p = promoted.program;
    EXPECT_NE(p.run("tap more\nwait 300\ndump\n").find("panel open 12 rows\n"), std::string::npos);
    engine::ListView* list = p.panel()->getList();
    // The first drag covers 300 points and must end inside the list's range, or the exact offset
    // expected below would not hold.
    ASSERT_GT(list->getMaxScrollOffset(), 300.0f);
    const engine::Vec2 c = Centre(list);
    // Moves in two equal steps and leaves the finger down, so the caller can look at the list
    // before it adds the release. A positive dy raises the offset: drag(300) moves by 150 twice
    // and ends at 300.
    auto drag = [&](float dy) {
        return "touch down " + At(c) + "\ntouch move " + At({c.x, c.y + dy / 2}) + "\ntouch move " +
               At({c.x, c.y + dy}) + "\n";
    };

    p.run(drag(300) + "touch up " + At({c.x, c.y + 300}) + "\nwait 500\n");
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 300);
    EXPECT_NE(p.panel(), nullptr);  // a drag is no tap

    // 500 down from 300: the last 200 go past the top at half speed.
    p.run(drag(-500));
    // Read while the finger is still down. The first step takes the offset from 300 to 50; the
    // second uses 50 to reach the top and halves the other 200, which gives -100.
    EXPECT_FLOAT_EQ(list->getScrollOffset(), -100);
    p.run("touch up " + At({c.x, c.y - 500}) + "\nwait 500\n");
    // The release lets the list spring back, and it must come to rest exactly on its start.
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);

    // A drag far longer than the list overshoots the other end, and after the release the offset
    // must settle exactly on the maximum.
    p.run(drag(3000) + "touch up " + At({c.x, c.y + 3000}) + "\nwait 500\n");
    EXPECT_FLOAT_EQ(list->getScrollOffset(), list->getMaxScrollOffset());
}

TEST(MoreGames, ARowAsksForAMissingIconRarelyAndShowsItOnceItArrives) {
    Promoted promoted({"late"});
    promoted.server.route("/i/late.png", Reply::answer(503));
    promoted.start();
    ProgramHarness& p = promoted.program;
    EXPECT_EQ(p.logCount("No Response"), 1);
    // Counts the requests for this one icon since the server began, so the start-up's own request
    // is included and is taken off again for the retries.
    auto asked = [&] {
        int n = 0;
        for (const auto& r : promoted.server.received()) n += r.target == "/i/late.png";
        return n;
    };
    ASSERT_EQ(asked(), 1);

    p.run("tap more\nwait 10000\n");  // 600 frames with the icon missing
    const int retries = asked() - 1;
    // At least two retries show that the row does not give up; at most five show that it waits
    // between them, as asking at each frame could give hundreds.
    EXPECT_GE(retries, 2);
    EXPECT_LE(retries, 5);
    EXPECT_EQ(Row(p.panel(), 0)->getChildByTag(kIconTag), nullptr);

    // The new answer replaces the 503 while the panel stays open, so the row has to pick up the
    // icon without being built again.
    promoted.server.route("/i/late.png", Reply::answer(200, SampleIcon("tank.png")));
    p.run("wait 10000\n");
    EXPECT_NE(Row(p.panel(), 0)->getChildByTag(kIconTag), nullptr);
    EXPECT_EQ(p.readFile("icons/late.png"), SampleIcon("tank.png"));
}

TEST(MoreGames, TheOpenPanelShowsTheDownloadedIcons) {
    const std::vector<std::string> names = {"snake", "tank", "racing", "crossing", "paddle"};
    std::map<std::string, std::string> icons;
    for (const auto& n : names) icons[n + ".png"] = SampleIcon(n + ".png");
    Promoted promoted(names, "", icons);
    promoted.start();
    ProgramHarness& p = promoted.program;

    // A single frame is enough, because the start-up has already stored the icons and the rows
    // need no request of their own.
    p.run("tap more\nframes 1\n");
    for (size_t i = 0; i < names.size(); ++i) EXPECT_NE(Row(p.panel(), i)->getChildByTag(kIconTag), nullptr) << i;
    p.run("wait 300\nscreenshot " + std::string(BRICKBOX_SCREENSHOT_OUT) + "\n");
    ASSERT_EQ(p.lastStatus(), 0);

    // A point on each icon's case, read back from the drawn frame: green, then red, not the default gold.
    const engine::Graphics* graphics = engine::Director::getInstance()->getGraphics();
    ASSERT_NE(graphics, nullptr);
    auto caseColour = [&](size_t row) {
        // The point is given in the icon's own coordinates and converted. This p hides the harness
        // of the same name, which is why the panel is reached through promoted.program.
        const engine::Vec2 p = Row(promoted.program.panel(), row)->getChildByTag(kIconTag)->convertToWorldSpace({6, 50});
        // Node coordinates grow upwards while pixel rows count from the top, so y = 0 becomes the
        // last row, height - 1.
        const uint32_t argb = graphics->readPixel(static_cast<int>(p.x),
                                                static_cast<int>(engine::Director::getInstance()->getVisibleSize().height - 1 - p.y));
        // The pixel is packed as alpha, red, green, blue from the high byte down: 0xFF20C040 gives
        // 32, 192, 64, which would pass as green because 192 is more than 32 + 40.
        return std::array<int, 3>{static_cast<int>((argb >> 16) & 0xff), static_cast<int>((argb >> 8) & 0xff),
                                  static_cast<int>(argb & 0xff)};
    };
    // Rows follow the order of the names in the document, so 0 is snake and 2 is racing.
    const auto snake = caseColour(0), racing = caseColour(2);
    EXPECT_GT(snake[1], snake[0] + 40) << "green";
    EXPECT_GT(racing[0], racing[1] + 40) << "red";
}

TEST(MoreGames, TheOpenPanelKeepsEveryKeyButEscapeFromTheConsole) {
    Promoted promoted({"one"});
    promoted.start();
    ProgramHarness& p = promoted.program;
    const std::string before = p.run("tap more\nwait 300\ndump\n");
    // Keeps everything from the board to the end of the dump as the state to compare with. Were
    // the heading absent, substr would throw instead of comparing nothing.
    const std::string board = before.substr(before.find("board\n"));
    // Space would resume the game unseen under the panel; A would move its piece.
    std::string out = p.run("key down SPACE\nkey up SPACE\nkey down P\nkey up P\nkey down A\nkey up A\nframes 30\ndump\n");
    EXPECT_NE(out.find("paused 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("panel open 1 rows\n"), std::string::npos) << out;
    // Neither the keys nor the 30 frames may have changed the board, so the game has stood still
    // as well as ignored the input.
    EXPECT_EQ(out.substr(out.find("board\n")), board);
    // Escape closes it as its close button does: the pause stays until the player resumes.
    out = p.run("key down Escape\nkey up Escape\nwait 300\ndump\nkey down SPACE\nkey up SPACE\ndump\n");
    EXPECT_NE(out.find("panel closed\npreview"), std::string::npos) << out;
    // The search starts at 1 to step over the heading of the first dump at position 0. The first
    // "paused 1" must come before this point and "paused 0" after it, which ties each state to its
    // own dump.
    const size_t second = out.find("--- dump", 1);
    EXPECT_NE(out.find("paused 1\n"), std::string::npos);
    EXPECT_LT(out.find("paused 1\n"), second);
    EXPECT_NE(out.find("paused 0\n", second), std::string::npos) << out;
}

}  // namespace

namespace {

// A PNG of under a megabyte whose header declares 16000 x 16000 pixels (a gigabyte decoded).
std::string BombIcon() { return PngDeclaring(16000, 16000, 1000000); }

TEST(MoreGames, BombIconsAreRefusedOnceAndTheRowsKeepTheirDefaultPicture) {
    const std::vector<std::string> names = {"bomb1", "bomb2", "bomb3"};
    std::map<std::string, std::string> icons;
    for (const auto& n : names) icons[n + ".png"] = BombIcon();
    Promoted promoted(names, "", icons);
    promoted.start();
    ProgramHarness& p = promoted.program;
    EXPECT_FALSE(std::filesystem::exists(p.dataDir() + "icons/bomb1.png"));  // refused, so never stored

    p.run("tap more\nwait 2000\n");
    int refusals = 0;
    for (const auto& line : p.logLines()) refusals += line.find("(16000 x 16000 pixels") != std::string::npos;
    // Three icons refused at the start-up and three more by the rows make six. Two seconds are 120
    // frames, so a check at each frame would have logged hundreds.
    EXPECT_EQ(refusals, 6);  // at the start-up, then once per row, not once per frame
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(Row(p.panel(), i)->getChildByTag(kIconTag), nullptr) << i;
    // One request for the configuration and two for each of the three icons: 1 + 2 * 3 = 7.
    EXPECT_EQ(promoted.server.received().size(), 1 + 2 * names.size());  // each row asks once, then no more
}

TEST(MoreGames, ALongListMakesTheContentOfTheRowsNearTheViewOnlyAndCaptionsStopAtTheRowsEdge) {
    // A caption of 200 wide letters is sure to be longer than the row, so the test fails if the
    // text is not cut to fit.
    std::vector<std::string> names = {std::string(200, 'W')};
    for (int i = 1; i < 40; ++i) names.push_back("game" + std::to_string(i));
    Promoted promoted(names);
    promoted.start();
    ProgramHarness& p = promoted.program;
    p.run("tap more\nwait 300\n");
    GameLayerItem* first = Row(p.panel(), 0);
    ASSERT_EQ(Texts(first).size(), 2u);
    for (const engine::Node* n : first->getChildren()) {
        if (dynamic_cast<const engine::Label*>(n)) {
            // The label's x is taken as its left edge, so x plus width is where the text ends.
            EXPECT_LE(n->getPositionX() + n->getContentSize().width, first->getContentSize().width);
        }
    }
    // Row 39 is the last of 40 and far below the view; it exists as an item but has no labels yet.
    EXPECT_TRUE(Texts(Row(p.panel(), 39)).empty());
    // Nor does it ask again for its missing icon, which the start-up asked for once.
    int asked = 0;
    for (const auto& r : promoted.server.received()) asked += r.target == "/i/game39.png";
    EXPECT_EQ(asked, 1);

    // Scrolled to the end, the last rows have theirs.
    const engine::Vec2 c = Centre(p.panel()->getList());
    // The drag is longer than the whole list, and the wait lets it spring back to its end, where
    // row 39 is in view and must have its captions.
    p.run("touch down " + At(c) + "\ntouch move " + At({c.x, c.y + 2500}) + "\ntouch move " + At({c.x, c.y + 5000}) +
          "\ntouch up " + At({c.x, c.y + 5000}) + "\nwait 500\n");
    EXPECT_EQ(Texts(Row(p.panel(), 39)), (std::vector<std::string>{"Download Now", "About game39"}));
}

}  // namespace
