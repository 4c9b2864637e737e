#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;

// A single-touch listener: began answers whether it claims the touch; a claimed touch gets its
// moved, ended or cancelled here and never reaches the nodes behind.
struct TouchListener {
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;
};

struct KeyboardListener {
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
};

// The window gaining or losing the input focus (losing it includes being minimised).
struct FocusListener {
    std::function<void(bool focused)> onFocusChanged;
};

// Listeners are bound to a node's place in the scene graph: front-most node first, and only while
// the node is in the running scene and visible. Its input entry points are where the EventQueue's drain
// applies events: the backends and the script push into the queue and never call them.
class EventDispatcher {
public:
    void addTouchListener(std::shared_ptr<TouchListener> listener, Node* node);
    void addKeyboardListener(std::shared_ptr<KeyboardListener> listener, Node* node);
    void addFocusListener(std::shared_ptr<FocusListener> listener, Node* node);
    void removeListenersFor(const Node* node);

    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id, const Vec2& location);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
    void focusChanged(bool focused);
    // The touches down, by id, where each is now.
    std::vector<std::pair<int, Vec2>> claimedTouches() const;

private:
    struct Bound {
        std::shared_ptr<TouchListener> listener;
        Node* node;
    };
    struct Claim {
        std::shared_ptr<TouchListener> listener;
        Touch* touch;
        const Node* node;
    };
    void finish(int id, const Vec2& location, bool cancelled);
    void dispatchKey(KeyCode key, bool pressed);

    std::vector<Bound> m_touchListeners;
    std::vector<std::pair<std::shared_ptr<KeyboardListener>, Node*>> m_keyListeners;
    std::vector<std::pair<std::shared_ptr<FocusListener>, Node*>> m_focusListeners;
    std::map<int, Claim> m_claims;
};

}  // namespace engine
