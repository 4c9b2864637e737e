#include <gtest/gtest.h>

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/FrameRate.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Scene.h"

using namespace engine;

namespace {

struct EngineCore : ::testing::Test {
    ~EngineCore() override {
        Director::destroyInstance();
        AutoreleasePool::getInstance()->drain();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(engine::kFrameDt);
    }
};

TEST_F(EngineCore, ReplacePushAndPopKeepTheRightRunningScene) {
    Director* d = Director::getInstance();
    Scene* a = Scene::create();
    Scene* b = Scene::create();
    Scene* c = Scene::create();
    d->runWithScene(a);
    EXPECT_EQ(d->getRunningScene(), a);
    d->pushScene(b);
    EXPECT_EQ(d->getRunningScene(), b);
    EXPECT_FALSE(a->isRunning());
    d->replaceScene(c);
    EXPECT_EQ(d->getRunningScene(), c);
    d->popScene();
    EXPECT_EQ(d->getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());
    EXPECT_EQ(d->sceneStackSize(), 1u);
}

TEST_F(EngineCore, CallbackThatCancelsItselfRunsOnce) {
    Scene* s = Scene::create();
    Director::getInstance()->runWithScene(s);
    int runs = 0;
    s->schedule([&](float) {
        ++runs;
        s->unschedule("once");
    }, "once");
    frames(5);
    EXPECT_EQ(runs, 1);
}

TEST_F(EngineCore, DelayThenCallBackFiresInTheThirtiethFrame) {
    Scene* s = Scene::create();
    Director::getInstance()->runWithScene(s);
    int firedAt = 0, frame = 0;
    s->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { firedAt = frame; })));
    for (frame = 1; frame <= 40; ++frame) frames(1);
    EXPECT_EQ(firedAt, 30);
}

TEST_F(EngineCore, EasedScaleReachesExactlyItsEndValue) {
    Scene* s = Scene::create();
    Director::getInstance()->runWithScene(s);
    Node* n = Node::create();
    s->addChild(n);
    n->setScale(0);
    n->runAction(EaseIn::create(ScaleTo::create(0.2f, 1.0f), 2));
    frames(3);
    EXPECT_GT(n->getScale(), 0);
    EXPECT_LT(n->getScale(), 1);
    frames(20);
    EXPECT_EQ(n->getScale(), 1.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineCore, ActionKeepsItsNodeAlive) {
    Scene* s = Scene::create();
    Director::getInstance()->runWithScene(s);
    Node* n = Node::create();
    s->addChild(n);
    bool ran = false;
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ran = n->referenceCount() > 0; })));
    s->removeChild(n, false);  // no cleanup: the action goes on holding it
    frames(10);
    EXPECT_TRUE(ran);
}

TEST_F(EngineCore, BoundingBoxAndPointConversionUnderAnchorAndScale) {
    Scene* s = Scene::create();
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setScale(2.0f, 0.5f);
    n->setPosition(300, 400);
    s->addChild(n);
    Rect box = n->getBoundingBox();
    EXPECT_FLOAT_EQ(box.minX(), 200);
    EXPECT_FLOAT_EQ(box.minY(), 387.5f);
    EXPECT_FLOAT_EQ(box.size.width, 200);
    EXPECT_FLOAT_EQ(box.size.height, 25);
    Vec2 local = n->convertToNodeSpace(Vec2(300, 400));
    EXPECT_FLOAT_EQ(local.x, 50);
    EXPECT_FLOAT_EQ(local.y, 25);
    Vec2 world = n->convertToWorldSpace(Vec2(0, 0));
    EXPECT_FLOAT_EQ(world.x, 200);
    EXPECT_FLOAT_EQ(world.y, 387.5f);
}

// A node that tells when it is freed.
struct Tracked : Node {
    explicit Tracked(bool& gone) : m_gone(gone) {}
    ~Tracked() override { m_gone = true; }
    static Tracked* make(bool& gone) {
        auto* n = new Tracked(gone);
        n->autorelease();
        return n;
    }
    bool& m_gone;
};

// Callbacks that drop the last holder of their own node (or its whole scene) run to their end
// with the node alive; it goes once they have returned.
TEST_F(EngineCore, NodesOutliveTheCallbacksThatDropThem) {
    Director* d = Director::getInstance();
    EventDispatcher* events = d->getEventDispatcher();
    struct Case {
        const char* name;
        std::function<void(Scene*, Tracked*, const std::function<void()>&)> arm;  // makes the callback run it
        std::function<void()> fire;
    };
    const Case cases[] = {
        {"scheduler callback replaces the scene",
         [](Scene*, Tracked* n, const std::function<void()>& body) { n->schedule([body](float) { body(); }, "k"); },
         [this] { frames(1); }},
        {"action call-back stops its node's actions",
         [](Scene*, Tracked* n, const std::function<void()>& body) {
             n->runAction(Sequence::create(CallFunc::create(body), ScaleTo::create(0.1f, 2)));
         },
         [this] { frames(1); }},
        {"touch handler replaces the scene",
         [events](Scene*, Tracked* n, const std::function<void()>& body) {
             n->setContentSize(Size(100, 100));
             auto l = std::make_shared<TouchListener>();
             l->onTouchBegan = [body](Touch*) { body(); return true; };
             events->addTouchListener(l, n);
         },
         [events] {
             events->touchBegan(3, Vec2(50, 50));
             events->touchEnded(3, Vec2(50, 50));
         }},
        {"key handler replaces the scene",
         [events](Scene*, Tracked* n, const std::function<void()>& body) {
             auto l = std::make_shared<KeyboardListener>();
             l->onKeyPressed = [body](KeyCode) { body(); };
             events->addKeyboardListener(l, n);
         },
         [events] { events->keyPressed(KeyCode::A); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* s = Scene::create();
        d->replaceScene(s);
        bool gone = false, aliveInside = false;
        Tracked* n = Tracked::make(gone);
        s->addChild(n);
        AutoreleasePool::getInstance()->drain();  // from here on only the tree holds them
        c.arm(s, n, [&, n] {
            n->stopAllActions();
            d->replaceScene(Scene::create());
            aliveInside = !gone && n->getParent() == s;
        });
        c.fire();
        EXPECT_TRUE(aliveInside);
        frames(1);
        EXPECT_TRUE(gone);
    }
}

// A key handler that frees another listener's node: that listener hears nothing.
TEST_F(EngineCore, KeyListenerRemovedByAnEarlierHandlerIsSkipped) {
    Scene* s = Scene::create();
    Director::getInstance()->runWithScene(s);
    bool gone = false;
    Tracked* victim = Tracked::make(gone);
    s->addChild(victim);
    AutoreleasePool::getInstance()->drain();
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    auto killer = std::make_shared<KeyboardListener>();
    killer->onKeyPressed = [&](KeyCode) { s->removeChild(victim); };
    events->addKeyboardListener(killer, s);
    int heard = 0;
    auto listener = std::make_shared<KeyboardListener>();
    listener->onKeyPressed = [&](KeyCode) { ++heard; };
    events->addKeyboardListener(listener, victim);
    events->keyPressed(KeyCode::W);
    EXPECT_TRUE(gone);
    EXPECT_EQ(heard, 0);
}

// A node claiming touches inside its box, noting what reaches it.
struct Pad {
    Node* node;
    std::vector<std::string> events;
    Pad(Scene* s, float x, int z) {
        node = Node::create();
        node->setContentSize(Size(100, 100));
        node->setPosition(x, 0);
        s->addChild(node, z);
        auto l = std::make_shared<TouchListener>();
        l->onTouchBegan = [this](Touch* t) {
            Vec2 p = node->convertToNodeSpace(t->getLocation());
            bool inside = Rect(0, 0, 100, 100).containsPoint(p);
            if (inside) events.push_back("began" + std::to_string(t->getId()));
            return inside;
        };
        l->onTouchEnded = [this](Touch* t) { events.push_back("ended" + std::to_string(t->getId())); };
        l->onTouchCancelled = [this](Touch* t) { events.push_back("cancelled" + std::to_string(t->getId())); };
        Director::getInstance()->getEventDispatcher()->addTouchListener(l, node);
    }
};

TEST_F(EngineCore, FrontNodeKeepsItsTouchAndFingersAreIndependent) {
    Scene* s = Scene::create();
    Director::getInstance()->runWithScene(s);
    Pad back(s, 0, 0), front(s, 0, 1), other(s, 200, 0);
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    d->touchBegan(1, Vec2(50, 50));
    d->touchBegan(2, Vec2(250, 50));
    d->touchEnded(1, Vec2(50, 50));
    d->touchCancelled(2, Vec2(250, 50));
    EXPECT_TRUE(back.events.empty());
    EXPECT_EQ(front.events, (std::vector<std::string>{"began1", "ended1"}));
    EXPECT_EQ(other.events, (std::vector<std::string>{"began2", "cancelled2"}));
}

}  // namespace

namespace {

TEST_F(EngineCore, NodeScaledToNothingIsHitNowhere) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 100));
    n->setPosition(50, 50);
    EXPECT_TRUE(n->hitTest(Vec2(60, 60)));
    EXPECT_FALSE(n->hitTest(Vec2(10, 10)));
    n->setScale(0);
    for (Vec2 p : {Vec2(50, 50), Vec2(60, 60), Vec2(0, 0), Vec2(500, 900)}) EXPECT_FALSE(n->hitTest(p));
}

}  // namespace
