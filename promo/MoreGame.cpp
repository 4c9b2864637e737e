#include "promo/MoreGame.h"

#include <memory>

#include "engine/actions/Action.h"
#include "engine/base/Director.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ListView.h"
#include "promo/Context.h"
#include "promo/GameLayerItem.h"

namespace {
constexpr char kRowsKey[] = "rows in view";
constexpr int kDimmingTag = 100;
constexpr float kTitleHeight = 100;
constexpr float kAnimationSeconds = 0.2f;
constexpr float kEaseRate = 2;
const char* const kFont = "fonts/arial.ttf";
}  // namespace

MoreGame* MoreGame::instance = nullptr;

MoreGame* MoreGame::getInstance() { return instance; }

bool MoreGame::isShown() { return instance && instance->getParent(); }

MoreGame::~MoreGame() {
    // Rows ask for the panel to close; they must never reach one that is gone.
    if (instance == this) instance = nullptr;
}

MoreGame* MoreGame::createWithColor(const engine::Color4B& colour) {
    auto* panel = new MoreGame();
    if (!panel->initPanel(colour)) {
        delete panel;
        return nullptr;
    }
    instance = panel;
    panel->autorelease();
    return panel;
}

bool MoreGame::initPanel(const engine::Color4B& colour) {
    const engine::Size window = engine::Director::getInstance()->getVisibleSize();
    const float W = window.width * 0.9f;
    const float H = window.height * 0.9f;
    if (!initWithColor(colour, W, H)) return false;

    engine::LayerColor* titleBar = engine::LayerColor::create(engine::Color4B(96, 74, 64, 255), W, kTitleHeight);
    titleBar->setPosition(0, H - kTitleHeight);
    addChild(titleBar);
    engine::Label* title = engine::Label::createWithTTF("Quarn GAMES", kFont, 40);
    title->setPosition(W / 2, kTitleHeight / 2);
    titleBar->addChild(title);

    m_close = engine::Button::createFromFiles("common/btnClose_0.png", "common/btnClose_1.png", "");
    if (m_close) {
        m_close->setPosition(W - 5, 0);
        // Every phase of the touch closes, so closing starts at the press.
        m_close->addTouchEventListener([this](engine::Ref*, engine::Button::TouchEventType) { closeMoreGame(); });
        addChild(m_close, 1);
    } else {
        ENGINE_LOG("More games: no close button picture");
    }

    m_list = engine::ListView::create();
    m_list->setTouchEnabled(true);
    m_list->setBounceEnabled(true);
    m_list->setContentSize(engine::Size(W, H - kTitleHeight));
    m_list->setItemsMargin(5);
    m_list->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_list->setPosition(W / 2, (H - kTitleHeight) / 2);
    addChild(m_list);

    const auto& games = Context::getInstance()->listGameAds;
    for (size_t i = 0; i < games.size(); ++i) {
        GameLayerItem* row = GameLayerItem::createAds(games[i], engine::Color4B(8, 187, 247, 255));
        if (!row) continue;
        row->setPosition(0, 0);
        engine::Layout* holder = engine::Layout::create();
        holder->setContentSize(row->getContentSize());
        holder->addChild(row);
        m_list->insertCustomItem(holder, i);
    }

    showRowsInView();
    schedule([this](float) { showRowsInView(); }, kRowsKey);

    // The card itself takes the touches that its controls leave, so nothing under it reacts.
    auto listener = std::make_shared<engine::TouchListener>();
    listener->onTouchBegan = [this](engine::Touch* t) { return hitTest(t->getLocation()); };
    engine::Director::getInstance()->getEventDispatcher()->addTouchListener(listener, this);
    return true;
}

// Rows within a list's height of the visible part get their texts and icons; the list scrolls by no
// more than that in a frame.
void MoreGame::showRowsInView() {
    const float offset = m_list->getScrollOffset(), view = m_list->getContentSize().height;
    float top = 0;
    for (engine::Node* holder : m_list->getItems()) {
        const float height = holder->getContentSize().height;
        if (top + height > offset - view && top < offset + 2 * view && !holder->getChildren().empty())
            if (auto* row = dynamic_cast<GameLayerItem*>(holder->getChildren().front())) row->showContent();
        top += height + m_list->getItemsMargin();
    }
}

void MoreGame::showMoreGame() {
    engine::Node* screen = Context::getInstance()->currentScreen;
    if (!screen) {
        ENGINE_LOG("More games: no screen to show the panel on");
        return;
    }
    engine::RefPtr<MoreGame> keep(this);
    const engine::Size window = engine::Director::getInstance()->getVisibleSize();
    // Placed by its centre, so that it grows from the middle of the window.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setPosition(window.width / 2, window.height / 2);
    setScale(0);
    removeFromParentAndCleanup(false);
    screen->removeChildByTag(kDimmingTag);
    screen->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 130)), 1, kDimmingTag);
    screen->addChild(this, 1);
    stopAllActions();
    runAction(engine::EaseIn::create(engine::ScaleTo::create(kAnimationSeconds, 1), kEaseRate));
}

void MoreGame::closeMoreGame() {
    if (engine::Node* screen = Context::getInstance()->currentScreen) screen->removeChildByTag(kDimmingTag);
    setScale(1);
    runAction(engine::Sequence::create(engine::EaseOut::create(engine::ScaleTo::create(kAnimationSeconds, 0), kEaseRate),
                                       engine::CallFunc::create([this] { onCloseFinished(); })));
}

void MoreGame::onCloseFinished() {
    if (getParent()) removeFromParentAndCleanup(false);
}
