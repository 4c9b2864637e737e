// The one event queue: what is pushed takes effect at the next frame's drain, once, each event heard by
// the recorder and then applied, in the order pushed; what happens while code runs is heard at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Application.h"
#include "engine/base/Director.h"
#include "engine/base/Platform.h"
#include "engine/base/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventQueue.h"
#include "engine/input/InputJournal.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

using namespace engine;

namespace {
using Log = std::vector<std::string>;

std::string Named(const JournalEntry& e) {
    using K = JournalEntry::Kind;
    switch (e.kind) {
        case K::Key: return std::string(e.down ? "key+" : "key-") + keyName(e.key);
        case K::Touch: return "touch" + std::to_string(static_cast<int>(e.phase)) + ":" + std::to_string(e.touch);
        case K::Focus: return e.down ? "focus+" : "focus-";
        case K::Background: return "background";
        case K::Foreground: return "foreground";
        case K::HostAnswer: return "answer:" + e.text + "=" + e.answer;
        case K::Skip: return "skip:" + std::to_string(e.count);
        default: return "other";
    }
}

struct Recorder : JournalRecorder {
    explicit Recorder(Log& log) : log(log) {}
    void record(const JournalEntry& e) override {
        log.push_back("heard " + Named(e) + " @" + std::to_string(e.frame) + (e.inFrame ? " in" : ""));
    }
    void frameEnded(long frames) override { log.push_back("frame " + std::to_string(frames)); }
    Log& log;
};

struct App : Application {
    explicit App(Log& log) : log(log) {}
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { log.push_back("applied background"); }
    void applicationWillEnterForeground() override { log.push_back("applied foreground"); }
    Log& log;
};

JournalEntry Answer(const std::string& method, const std::string& answer) {
    JournalEntry e;
    e.kind = JournalEntry::Kind::HostAnswer;
    e.text = method;
    e.answer = answer;
    return e;
}

struct EventQueueTest : ::testing::Test {
    void SetUp() override {
        PlatformOptions o;
        o.headless = true;
        o.designSize = Size(64, 48);
        ASSERT_TRUE(Platform::start(o));
        Scene* scene = Scene::create();
        Node* pad = Node::create();
        pad->setContentSize(Size(64, 48));
        scene->addChild(pad);
        Director::getInstance()->runWithScene(scene);
        EventDispatcher* d = Director::getInstance()->getEventDispatcher();
        auto keys = std::make_shared<KeyboardListener>();
        keys->onKeyPressed = [this](KeyCode k) { log.push_back(std::string("applied key+") + keyName(k)); };
        keys->onKeyReleased = [this](KeyCode k) { log.push_back(std::string("applied key-") + keyName(k)); };
        d->addKeyboardListener(keys, pad);
        auto touches = std::make_shared<TouchListener>();
        touches->onTouchBegan = [this](Touch* t) { return log.push_back("applied began:" + std::to_string(t->getId())), true; };
        touches->onTouchCancelled = [this](Touch* t) { log.push_back("applied cancelled:" + std::to_string(t->getId())); };
        d->addTouchListener(touches, pad);
        auto focus = std::make_shared<FocusListener>();
        focus->onFocusChanged = [this](bool f) { log.push_back(f ? "applied focus+" : "applied focus-"); };
        d->addFocusListener(focus, pad);
        InputJournal::getInstance()->setRecorder(&recorder);
        Director::getInstance()->mainLoop(0);  // the scene enters: its listeners are bound from now
    }
    void TearDown() override {
        Platform::shutdown();
        InputJournal::getInstance()->reset();
        EventQueue::getInstance()->reset();
    }
    void frame() {
        bool ran = false;
        Platform::runFrameLoop([&] { return ran ? FrameGate::Stop : (ran = true, FrameGate::Run); });
    }
    Log log;
    Recorder recorder{log};
    App app{log};
};
}  // namespace

TEST_F(EventQueueTest, PushedEventsWaitForTheFrameThenEachIsHeardThenAppliedInOrderOnce) {
    EventQueue* q = EventQueue::getInstance();
    q->pushKey(KeyCode::Left, true);
    q->pushTouch(JournalEntry::Phase::Began, 7, Vec2(10, 10));
    q->pushKey(KeyCode::Other, true);  // a key the table does not name goes through as any other
    q->pushFocus(false);
    q->pushBackgroundCancellingTouches();  // the touch still down is cancelled first, heard as a cancel
    q->pushForeground();
    q->pushSkip(3);
    q->pushSkip(0);  // nothing dropped: no event
    EXPECT_TRUE(log.empty()) << "pushing applies nothing";
    EXPECT_EQ(q->size(), 7u);

    frame();
    frame();  // drained once: the second frame hears nothing
    EXPECT_EQ(log, (Log{"heard key+Left @0", "applied key+Left", "heard touch0:7 @0", "applied began:7",
                        "heard key+Other @0", "applied key+Other", "heard focus- @0", "applied focus-",
                        "heard touch3:7 @0", "applied cancelled:7", "heard background @0", "applied background",
                        "heard foreground @0", "applied foreground", "heard skip:3 @0", "frame 1", "frame 2"}));
    EXPECT_EQ(q->size(), 0u);
}

TEST_F(EventQueueTest, WhatHappensWhileCodeRunsIsHeardAtThatMomentBeforeTheEventsBehind) {
    EventQueue* q = EventQueue::getInstance();
    // Inside a frame: heard at once, stamped as inside it.
    Director::getInstance()->getScheduler()->schedule(this, "ask", [q](float) { q->pushNow(Answer("inFrame", "1")); });
    // Inside an event's effect: heard right after that event, before the events queued behind it.
    auto asks = std::make_shared<KeyboardListener>();
    asks->onKeyPressed = [q](KeyCode) { q->pushNow(Answer("inKey", "2")); };
    Node* pad = Director::getInstance()->getRunningScene()->getChildren().front();
    Director::getInstance()->getEventDispatcher()->addKeyboardListener(asks, pad);
    q->pushKey(KeyCode::Up, true);
    q->pushKey(KeyCode::Up, false);

    frame();
    Director::getInstance()->getScheduler()->unschedule(this, "ask");
    // Between frames: what was pushed before it takes effect first.
    q->pushFocus(true);
    q->pushNow(Answer("between", "3"));
    EXPECT_EQ(log, (Log{"heard key+Up @0", "applied key+Up", "heard answer:inKey=2 @0", "heard key-Up @0",
                        "applied key-Up", "heard answer:inFrame=1 @0 in", "frame 1", "heard focus+ @1",
                        "applied focus+", "heard answer:between=3 @1"}));
}
