#pragma once

#include "engine/nodes/Scene.h"

namespace engine {
class Button;
class ListView;
}  // namespace engine

// The more-games panel: a coloured card over the dimmed console with a title bar, a close button
// and a scrolling list with one row per promoted game. It grows in when shown and shrinks away when
// closed; each opening makes a new panel.
class MoreGame : public engine::LayerColor {
public:
    static MoreGame* createWithColor(const engine::Color4B& colour);
    static MoreGame* getInstance();
    // A panel is on the screen (closing included): the console hears no keys but Escape.
    static bool isShown();

    void showMoreGame();
    void closeMoreGame();

    engine::ListView* getList() const { return m_list; }
    engine::Button* getCloseButton() const { return m_close; }

    static MoreGame* instance;  // the panel made last, while it lives

protected:
    MoreGame() = default;
    ~MoreGame() override;

private:
    bool initPanel(const engine::Color4B& colour);
    void onCloseFinished();
    void showRowsInView();

    engine::ListView* m_list = nullptr;
    engine::Button* m_close = nullptr;
};
