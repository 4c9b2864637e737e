#pragma once

#include <functional>
#include <vector>

#include "engine/nodes/Node.h"

namespace engine {

class Sprite;
class Touch;

// A menu item showing a normal picture, and its selected picture while a finger is on it.
class MenuItemSprite : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;
    static MenuItemSprite* create(Sprite* normal, Sprite* selected, Callback callback);

    void selected();
    void unselected();
    bool isSelected() const { return m_selected; }
    void activate();
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuItemSprite();

private:
    Sprite* m_normal = nullptr;
    Sprite* m_selectedImage = nullptr;
    Callback m_callback;
    bool m_selected = false;
};

// Holds menu items; an item's callback runs when a touch that began on it is released on it.
class Menu : public Node {
public:
    static Menu* create(const std::vector<MenuItemSprite*>& items);
    void addItem(MenuItemSprite* item);
    void onEnter() override;

protected:
    Menu() = default;

private:
    MenuItemSprite* itemAt(const Vec2& worldPoint) const;
    MenuItemSprite* m_selectedItem = nullptr;
    bool m_listening = false;
};

}  // namespace engine
