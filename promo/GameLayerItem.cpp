#include "promo/GameLayerItem.h"

#include <algorithm>
#include <memory>

#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/net/HttpResponse.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ListView.h"
#include "engine/nodes/Sprite.h"
#include "platform/MyUtils.h"
#include "platform/NativeUtils.h"
#include "promo/GameAds.h"
#include "promo/IconFile.h"
#include "promo/MoreGame.h"

namespace {
constexpr char kAppearKey[] = "icon check";
constexpr int kIconTag = 10;
constexpr float kRowHeight = 120;
constexpr float kPicture = 100;
constexpr float kTapSlop = 20;
constexpr float kCaptionLeft = 120;
constexpr float kCaptionRightMargin = 10;
constexpr float kFirstRetrySeconds = 1;
constexpr float kLongestRetrySeconds = 60;
const char* const kFont = "fonts/arial.ttf";

void PlacePicture(engine::Sprite* picture) {
    const engine::Size size = picture->getContentSize();
    if (size.width > 0 && size.height > 0) picture->setScale(kPicture / size.width, kPicture / size.height);
    picture->setAnchorPoint(engine::Vec2(0, 0));
    picture->setPosition(10, 10);
}
}  // namespace

GameLayerItem* GameLayerItem::createAds(GameAds* record, const engine::Color4B& colour) {
    auto* row = new GameLayerItem();
    if (!row->initRow(record, colour)) {
        delete row;
        return nullptr;
    }
    row->autorelease();
    return row;
}

bool GameLayerItem::initRow(GameAds* record, const engine::Color4B& colour) {
    const float width = engine::Director::getInstance()->getVisibleSize().width * 0.9f;
    if (!record || !initWithColor(colour, width, kRowHeight)) return false;
    gameAds = record;
    installed = NativeUtils::checkInstall(record->packageName.c_str());
    iconUrl = record->icon;
    iconFile = record->getNameIcon();

    if (engine::Sprite* picture = engine::Sprite::create("common/game_default.png")) {
        PlacePicture(picture);
        addChild(picture);
    }
    return true;
}

void GameLayerItem::showContent() {
    if (m_contentShown) return;
    m_contentShown = true;
    const float width = getContentSize().width;
    engine::Label* action = engine::Label::createWithTTF(installed ? "Play Now" : "Download Now", kFont, 32);
    action->setTextColor(engine::Color4B(238, 104, 38, 255));
    action->setAnchorPoint(engine::Vec2(0, 0));
    action->setPosition(120, 10);
    addChild(action);
    engine::Label* caption = engine::Label::createWithTTF(gameAds->description, kFont, 30);
    caption->setMaxWidth(width - kCaptionLeft - kCaptionRightMargin);  // a longer one would be drawn off the row
    caption->setTextColor(engine::Color4B(255, 255, 255, 255));
    caption->setAnchorPoint(engine::Vec2(0, 1));
    caption->setPosition(kCaptionLeft, 110);
    addChild(caption);
}

void GameLayerItem::onEnter() {
    engine::LayerColor::onEnter();
    schedule([this](float dt) { onAppear(dt); }, kAppearKey);
    if (m_listening) return;
    m_listening = true;
    auto listener = std::make_shared<engine::TouchListener>();
    listener->onTouchBegan = [this](engine::Touch* t) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](engine::Touch* t) { onTouchMoved(t); };
    listener->onTouchEnded = [this](engine::Touch* t) { onTouchEnded(t); };
    // Inside the panel's list the list forwards its touches here, so the row and the scrolling share them.
    engine::ListView::addTouchListener(listener, this);
}

void GameLayerItem::onExit() {
    unschedule(kAppearKey);
    engine::LayerColor::onExit();
}

void GameLayerItem::onAppear(float dt) {
    if (iconShown || m_iconUnusable || !m_contentShown) return;
    try {
        const std::string path = IconFile::pathFor(iconFile);
        if (path.empty()) {
            m_iconUnusable = true;
            return;
        }
        if (!IconFile::exists(path)) {
            requestIcon(path, dt);
            return;
        }
        engine::Sprite* icon = engine::Sprite::create(path);
        if (!icon) {
            m_iconUnusable = true;  // the file stays as it is, so looking again would not help
            return;
        }
        PlacePicture(icon);
        addChild(icon, 1, kIconTag);
        iconShown = true;
    } catch (...) {
        // Tried again on the next frame.
    }
}

void GameLayerItem::requestIcon(const std::string& path, float dt) {
    if (m_requestOutstanding) return;
    if (m_retryWait > 0) {
        m_retryWait -= dt;
        return;
    }
    // Marked once sent: a request that could not be sent is tried again on the next check. The reply
    // always comes on a later frame.
    MyUtils::getRequest(iconUrl.c_str(), path.c_str(), this, &GameLayerItem::onImageDownloaded);
    m_requestOutstanding = true;
}

void GameLayerItem::onImageDownloaded(engine::HttpClient*, engine::HttpResponse* response) {
    m_requestOutstanding = false;
    const IconFile::Saved saved = response && response->isSucceed()
                                      ? IconFile::save(response->getHttpRequest()->getTag(), response->getResponseData())
                                      : IconFile::Saved::Failed;
    if (saved == IconFile::Saved::Stored) return;  // the next check finds the file and shows it
    if (saved == IconFile::Saved::Refused) {
        m_iconUnusable = true;  // the same address would bring the same refusal
        return;
    }
    m_retryDelay = std::clamp(m_retryDelay * 2, kFirstRetrySeconds, kLongestRetrySeconds);
    m_retryWait = m_retryDelay;
}

bool GameLayerItem::rowContains(const engine::Vec2& rowPoint) const {
    return engine::Rect(0, 0, getContentSize().width, getContentSize().height).containsPoint(rowPoint);
}

bool GameLayerItem::onTouchBegan(engine::Touch* touch) {
    pressed = rowContains(convertToNodeSpace(touch->getLocation()));
    return pressed;
}

// Measured by the finger's travel on the screen: the row itself moves when the list scrolls with it.
void GameLayerItem::onTouchMoved(engine::Touch* touch) {
    const engine::Vec2 travel = touch->getLocation() - touch->getStartLocation();
    pressed = travel.lengthSquared() < kTapSlop * kTapSlop;
}

void GameLayerItem::onTouchEnded(engine::Touch* touch) {
    const bool tap = pressed && rowContains(convertToNodeSpace(touch->getLocation()));
    pressed = false;
    if (!tap) return;
    const char* package = gameAds->packageName.c_str();
    NativeUtils::sendLog(installed ? "Installed" : "ClickCrossAds", package);
    NativeUtils::getOtherApp(package);
    if (MoreGame* panel = MoreGame::getInstance()) panel->closeMoreGame();
}
