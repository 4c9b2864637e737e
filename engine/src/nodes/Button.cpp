#include "engine/nodes/Button.h"

#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Sprite.h"

namespace engine {

Button::Button() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    return createWith(&Sprite::createWithSpriteFrameName, normal, pressed, disabled);
}

Button* Button::createFromFiles(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    return createWith(&Sprite::create, normal, pressed, disabled);
}

Button* Button::createWith(Sprite* (*load)(const std::string&), const std::string& normal, const std::string& pressed,
                           const std::string& disabled) {
    auto* b = new Button();
    b->m_normal = load(normal);
    if (!b->m_normal) {
        delete b;
        return nullptr;
    }
    b->m_pressed = pressed.empty() ? nullptr : load(pressed);
    b->m_disabled = disabled.empty() ? nullptr : load(disabled);
    b->setContentSize(b->m_normal->getContentSize());
    for (Sprite* s : {b->m_normal, b->m_pressed, b->m_disabled}) {
        if (!s) continue;
        s->setPosition(b->getContentSize().width / 2, b->getContentSize().height / 2);
        b->addChild(s);
    }
    b->show(b->m_normal);
    b->autorelease();
    return b;
}

void Button::show(Sprite* which) {
    if (!which) which = m_normal;
    for (Sprite* s : {m_normal, m_pressed, m_disabled})
        if (s) s->setVisible(s == which);
}

void Button::setEnabled(bool enabled) {
    m_enabled = enabled;
    show(enabled ? m_normal : m_disabled);
}

bool Button::hit(const Vec2& worldPoint) const { return hitTest(worldPoint); }

void Button::onEnter() {
    Node::onEnter();
    if (m_listening) return;
    m_listening = true;
    auto listener = std::make_shared<TouchListener>();
    listener->onTouchBegan = [this](Touch* t) {
        if (!m_enabled || !hit(t->getLocation())) return false;
        m_highlighted = true;
        show(m_pressed);
        if (m_callback) m_callback(this, TouchEventType::BEGAN);
        return true;
    };
    listener->onTouchMoved = [this](Touch* t) {
        bool inside = hit(t->getLocation());
        if (inside != m_highlighted) {
            m_highlighted = inside;
            show(inside ? m_pressed : m_normal);
        }
        if (m_callback) m_callback(this, TouchEventType::MOVED);
    };
    auto finish = [this](bool ended) {
        m_highlighted = false;
        show(m_enabled ? m_normal : m_disabled);
        RefPtr<Button> keep(this);
        if (m_callback) m_callback(this, ended ? TouchEventType::ENDED : TouchEventType::CANCELED);
    };
    listener->onTouchEnded = [this, finish](Touch* t) { finish(hit(t->getLocation())); };
    listener->onTouchCancelled = [finish](Touch*) { finish(false); };
    Director::getInstance()->getEventDispatcher()->addTouchListener(listener, this);
}

Layout* Layout::create() {
    auto* l = new Layout();
    l->autorelease();
    return l;
}

}  // namespace engine
