#include "engine/input/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/nodes/Scene.h"

namespace engine {

void EventDispatcher::addTouchListener(std::shared_ptr<TouchListener> listener, Node* node) {
    if (listener && node) m_touchListeners.push_back({std::move(listener), node});
}

void EventDispatcher::addKeyboardListener(std::shared_ptr<KeyboardListener> listener, Node* node) {
    if (listener && node) m_keyListeners.emplace_back(std::move(listener), node);
}

void EventDispatcher::addFocusListener(std::shared_ptr<FocusListener> listener, Node* node) {
    if (listener && node) m_focusListeners.emplace_back(std::move(listener), node);
}

void EventDispatcher::removeListenersFor(const Node* node) {
    m_touchListeners.erase(std::remove_if(m_touchListeners.begin(), m_touchListeners.end(),
                                          [&](const Bound& b) { return b.node == node; }),
                           m_touchListeners.end());
    m_keyListeners.erase(std::remove_if(m_keyListeners.begin(), m_keyListeners.end(),
                                        [&](const auto& b) { return b.second == node; }),
                         m_keyListeners.end());
    m_focusListeners.erase(std::remove_if(m_focusListeners.begin(), m_focusListeners.end(),
                                          [&](const auto& b) { return b.second == node; }),
                           m_focusListeners.end());
    // A node that goes away while a finger is down on it hears nothing more of that finger.
    for (auto it = m_claims.begin(); it != m_claims.end();) {
        if (it->second.node == node) {
            it->second.touch->release();
            it = m_claims.erase(it);
        } else {
            ++it;
        }
    }
}

void EventDispatcher::touchBegan(int id, const Vec2& location) {
    if (m_claims.count(id)) finish(id, location, true);
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || m_touchListeners.empty()) return;
    // Front-most first: the reverse of drawing order. The nodes are held while they are asked, since
    // a handler may remove nodes or replace the scene.
    std::vector<RefPtr<Node>> order;
    scene->forEachInDrawOrder([&](Node* n) { order.emplace_back(n); });
    auto* touch = new Touch(id, location);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Node* node = it->get();
        if (!node->isRunning() || !node->isVisibleInTree()) continue;
        std::vector<std::shared_ptr<TouchListener>> listeners;
        for (const auto& b : m_touchListeners)
            if (b.node == node) listeners.push_back(b.listener);
        for (auto& l : listeners) {
            if (l->onTouchBegan && l->onTouchBegan(touch)) {
                m_claims[id] = {l, touch, node};
                return;
            }
        }
    }
    touch->release();
}

void EventDispatcher::touchMoved(int id, const Vec2& location) {
    auto it = m_claims.find(id);
    if (it == m_claims.end()) return;
    Claim claim = it->second;
    RefPtr<Node> keep(const_cast<Node*>(claim.node));  // alive until its handler has returned
    claim.touch->moveTo(location);
    if (claim.listener->onTouchMoved) claim.listener->onTouchMoved(claim.touch);
}

void EventDispatcher::touchEnded(int id, const Vec2& location) {
    finish(id, location, false);
}

void EventDispatcher::touchCancelled(int id, const Vec2& location) {
    finish(id, location, true);
}

std::vector<std::pair<int, Vec2>> EventDispatcher::claimedTouches() const {
    std::vector<std::pair<int, Vec2>> down;
    for (const auto& [id, claim] : m_claims) down.emplace_back(id, claim.touch->getLocation());
    return down;
}

void EventDispatcher::finish(int id, const Vec2& location, bool cancelled) {
    auto it = m_claims.find(id);
    if (it == m_claims.end()) return;
    Claim claim = it->second;
    m_claims.erase(it);
    RefPtr<Node> keep(const_cast<Node*>(claim.node));  // alive until its handler has returned
    claim.touch->moveTo(location);
    auto& handler = cancelled ? claim.listener->onTouchCancelled : claim.listener->onTouchEnded;
    if (handler) handler(claim.touch);
    claim.touch->release();
}

void EventDispatcher::keyPressed(KeyCode key) {
    dispatchKey(key, true);
}

void EventDispatcher::keyReleased(KeyCode key) {
    dispatchKey(key, false);
}

namespace {
// Calls each listener still bound when its turn comes: a handler may add or remove listeners, and a
// listener removed by an earlier handler may have lost its node with it.
template <typename Listener, typename Call>
void callBound(const std::vector<std::pair<std::shared_ptr<Listener>, Node*>>& bound, const Call& call) {
    auto listeners = bound;
    for (auto& entry : listeners) {
        // Named, not a structured binding: clang 14 cannot capture those in a lambda.
        const auto& l = entry.first;
        Node* node = entry.second;
        const bool stillBound =
            std::any_of(bound.begin(), bound.end(), [&](const auto& b) { return b.first == l; });
        if (!stillBound || !node->isRunning()) continue;
        RefPtr<Node> keep(node);
        call(*l);
    }
}
}  // namespace

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    callBound(m_keyListeners, [&](KeyboardListener& l) {
        const auto& handler = pressed ? l.onKeyPressed : l.onKeyReleased;
        if (handler) handler(key);
    });
}

void EventDispatcher::focusChanged(bool focused) {
    callBound(m_focusListeners, [&](FocusListener& l) {
        if (l.onFocusChanged) l.onFocusChanged(focused);
    });
}

}  // namespace engine
