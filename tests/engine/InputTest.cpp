// The key table and the gamepads: keys by position and name, and a controller from SDL's virtual
// joystick, plugged in, pressed and pulled out.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventQueue.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Scene.h"
#include "sdl/SdlGamepads.h"

using namespace engine;

TEST(KeyTable, KeysAreReadByPositionAndNamedInAnyCase) {
    struct Case {
        int scanCode;  // USB HID usage, as SDL numbers the positions
        KeyCode key;
        const char* name;
    };
    const Case cases[] = {
        {26, KeyCode::W, "w"},        {4, KeyCode::A, "A"},          {22, KeyCode::S, "s"},
        {7, KeyCode::D, "D"},         {14, KeyCode::K, "k"},         {44, KeyCode::Space, "SPACE"},
        {80, KeyCode::Left, "left"},  {79, KeyCode::Right, "Right"}, {82, KeyCode::Up, "UP"},
        {81, KeyCode::Down, "down"},  {40, KeyCode::Return, "return"}, {19, KeyCode::P, "p"},
        {41, KeyCode::Escape, "ESCAPE"}, {58, KeyCode::F1, "f1"},    {68, KeyCode::F11, "F11"},
        {10, KeyCode::G, "g"},        {21, KeyCode::R, "R"},         {42, KeyCode::Backspace, "backspace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keyOfScanCode(c.scanCode), c.key);
        const KeyInfo* info = findKeyByName(c.name, KeySource::Keyboard);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->code, c.key);
    }
    // The Z position (29) is no key of ours, whatever a layout prints on it.
    EXPECT_EQ(keyOfScanCode(29), KeyCode::Other);
    EXPECT_EQ(keyOfScanCode(0), KeyCode::Other);
    // ... and a script names it so, as a recording writes it.
    EXPECT_EQ(findKeyByName("other", KeySource::Keyboard)->code, KeyCode::Other);
    EXPECT_STREQ(keyName(KeyCode::Other), "Other");
    EXPECT_EQ(findKeyByName("F5", KeySource::Keyboard), nullptr);
    // Keyboard and gamepad names are kept apart.
    EXPECT_EQ(findKeyByName("a", KeySource::Gamepad)->code, KeyCode::PadA);
    EXPECT_EQ(findKeyByName("dpad-left", KeySource::Keyboard), nullptr);
    EXPECT_EQ(findKeyByName("W", KeySource::Gamepad), nullptr);
}

// A platform's finger ids, any 64-bit number, fold above the mouse's id and stay ints.
TEST(TouchIds, FingersFoldAboveTheMouseWithinAnInt) {
    const std::pair<unsigned long long, int> cases[] = {
        {0, kFingerTouchBase},
        {kMaxFingerIds - 1, kFingerTouchBase + static_cast<int>(kMaxFingerIds - 1)},  // at the bound
        {kMaxFingerIds, kFingerTouchBase},                                             // just past it
        {~0ULL, kFingerTouchBase + static_cast<int>(~0ULL % kMaxFingerIds)},
    };
    for (const auto& [platformId, touch] : cases) {
        EXPECT_EQ(fingerTouchId(platformId), touch) << platformId;
        EXPECT_GT(fingerTouchId(platformId), kMouseTouchId);
    }
}

namespace {
struct VirtualPad : ::testing::Test {
    void SetUp() override {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        auto listener = std::make_shared<KeyboardListener>();
        listener->onKeyPressed = [this](KeyCode k) { heard.push_back(std::string("+") + keyName(k)); };
        listener->onKeyReleased = [this](KeyCode k) { heard.push_back(std::string("-") + keyName(k)); };
        events()->addKeyboardListener(listener, scene);
        if (!pads.start()) GTEST_SKIP() << "no game-controller subsystem here: " << SDL_GetError();
    }
    void TearDown() override {
        pads.stop();
        Director::destroyInstance();
    }
    EventDispatcher* events() { return Director::getInstance()->getEventDispatcher(); }
    // Every event SDL has for us so far; virtual devices post theirs as the queue is pumped. The pads
    // push into the engine's queue, which a frame's drain hands to the listeners.
    void drain() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) pads.handle(e);
        EventQueue::getInstance()->drain();
    }
    SdlGamepads pads;
    std::vector<std::string> heard;
};
}  // namespace

TEST_F(VirtualPad, ButtonsAndTheStickPressAndUnpluggingLetsGo) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    drain();  // plugged in while running
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);

    // What each step was heard to do, so that an event a step early or late shows.
    std::vector<std::string> steps;
    auto set = [&](auto apply) {
        heard.clear();
        apply();
        SDL_JoystickUpdate();
        drain();
        std::string step;
        for (const std::string& e : heard) step += (step.empty() ? "" : " ") + e;
        steps.push_back(step);
    };
    set([&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1); });
    set([&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0); });
    set([&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1); });
    set([&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 0); });
    set([&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_BACK, 1); });
    set([&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_BACK, 0); });
    // The stick presses past its threshold and lets go only well back from it.
    set([&] { SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, SdlGamepads::kStickPress - 1); });
    set([&] { SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, SdlGamepads::kStickPress); });
    set([&] { SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, SdlGamepads::kStickRelease); });
    set([&] { SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, SdlGamepads::kStickRelease - 1); });
    set([&] { SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768); });
    // Held as it goes: the stick and the A button are let go.
    set([&] { SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1); });
    set([&] {
        SDL_JoystickClose(stick);
        SDL_JoystickDetachVirtual(index);
    });
    EXPECT_EQ(steps, (std::vector<std::string>{"+dpad-left", "-dpad-left", "+start", "-start", "+back", "-back", "",
                                               "+dpad-down", "", "-dpad-down", "+dpad-left", "+a",
                                               "-dpad-left -a"}));
}
