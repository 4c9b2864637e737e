#include "engine/nodes/Menu.h"

#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Sprite.h"

namespace engine {

MenuItemSprite::MenuItemSprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

MenuItemSprite* MenuItemSprite::create(Sprite* normal, Sprite* selected, Callback callback) {
    if (!normal) return nullptr;
    auto* item = new MenuItemSprite();
    item->m_normal = normal;
    item->m_selectedImage = selected;
    item->m_callback = std::move(callback);
    item->setContentSize(normal->getContentSize());
    for (Sprite* s : {normal, selected}) {
        if (!s) continue;
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(0, 0);
        item->addChild(s);
    }
    if (selected) selected->setVisible(false);
    item->autorelease();
    return item;
}

void MenuItemSprite::selected() {
    m_selected = true;
    if (m_selectedImage) {
        m_normal->setVisible(false);
        m_selectedImage->setVisible(true);
    }
}

void MenuItemSprite::unselected() {
    m_selected = false;
    if (m_selectedImage) {
        m_selectedImage->setVisible(false);
        m_normal->setVisible(true);
    }
}

void MenuItemSprite::activate() {
    if (m_callback) m_callback(this);
}

Menu* Menu::create(const std::vector<MenuItemSprite*>& items) {
    auto* m = new Menu();
    m->setIgnoreAnchorPointForPosition(true);
    m->setContentSize(Director::getInstance()->getVisibleSize());
    for (auto* item : items) m->addItem(item);
    m->autorelease();
    return m;
}

void Menu::addItem(MenuItemSprite* item) {
    if (item) addChild(item);
}

MenuItemSprite* Menu::itemAt(const Vec2& worldPoint) const {
    for (auto it = getChildren().rbegin(); it != getChildren().rend(); ++it) {
        auto* item = dynamic_cast<MenuItemSprite*>(*it);
        if (!item || !item->isVisible()) continue;
        if (item->hitTest(worldPoint)) return item;
    }
    return nullptr;
}

void Menu::onEnter() {
    Node::onEnter();
    if (m_listening) return;
    m_listening = true;
    auto listener = std::make_shared<TouchListener>();
    listener->onTouchBegan = [this](Touch* t) {
        if (m_selectedItem) return false;  // one finger at a time on a menu
        m_selectedItem = itemAt(t->getLocation());
        if (!m_selectedItem) return false;
        m_selectedItem->selected();
        return true;
    };
    listener->onTouchMoved = [this](Touch* t) {
        MenuItemSprite* now = itemAt(t->getLocation());
        if (now == m_selectedItem) return;
        if (m_selectedItem) m_selectedItem->unselected();
        m_selectedItem = now;
        if (m_selectedItem) m_selectedItem->selected();
    };
    listener->onTouchEnded = [this](Touch*) {
        MenuItemSprite* item = m_selectedItem;
        m_selectedItem = nullptr;
        if (!item) return;
        item->unselected();
        RefPtr<MenuItemSprite> keep(item);  // the callback may remove the menu
        item->activate();
    };
    listener->onTouchCancelled = [this](Touch*) {
        if (m_selectedItem) m_selectedItem->unselected();
        m_selectedItem = nullptr;
    };
    Director::getInstance()->getEventDispatcher()->addTouchListener(listener, this);
}

}  // namespace engine
