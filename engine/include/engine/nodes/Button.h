#pragma once

#include <functional>
#include <string>

#include "engine/nodes/Node.h"

namespace engine {

class Sprite;

// A push button with normal, pressed and disabled pictures. It reports every phase of a touch
// that began on it: began, moved, ended and cancelled (the platform took the touch away).
class Button : public Node {
public:
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    using Callback = std::function<void(Ref* sender, TouchEventType type)>;

    // Pictures are atlas frame names; an empty name means no such picture.
    static Button* create(const std::string& normal, const std::string& pressed, const std::string& disabled);
    // The same with pictures loaded from files.
    static Button* createFromFiles(const std::string& normal, const std::string& pressed, const std::string& disabled);
    void addTouchEventListener(Callback callback) { m_callback = std::move(callback); }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    bool isHighlighted() const { return m_highlighted; }
    void onEnter() override;

protected:
    Button();

private:
    static Button* createWith(Sprite* (*load)(const std::string&), const std::string& normal,
                              const std::string& pressed, const std::string& disabled);
    void show(Sprite* which);
    bool hit(const Vec2& worldPoint) const;
    Sprite* m_normal = nullptr;
    Sprite* m_pressed = nullptr;
    Sprite* m_disabled = nullptr;
    Callback m_callback;
    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_listening = false;
};

// A plain widget container with a size; list-view rows are built on it.
class Layout : public Node {
public:
    static Layout* create();

protected:
    Layout() = default;
};

}  // namespace engine
