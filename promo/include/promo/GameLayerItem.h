#pragma once

#include <string>

#include "engine/nodes/Scene.h"

namespace engine {
class HttpClient;
class HttpResponse;
class Touch;
}  // namespace engine
class GameAds;

// One row of the more-games panel: the game's icon (a default picture until its file is on disk),
// its caption and "Download Now" or "Play Now". A tap reports itself to the host's analytics, asks
// the host to open the game and closes the panel.
class GameLayerItem : public engine::LayerColor {
public:
    static GameLayerItem* createAds(GameAds* gameAds, const engine::Color4B& colour);

    void onAppear(float dt);
    // The call to action, the caption and (from the next check on) the icon: the panel asks for them
    // once the row comes near its view, so that a long list costs only the rows that are seen.
    void showContent();
    void onImageDownloaded(engine::HttpClient* client, engine::HttpResponse* response);
    virtual bool onTouchBegan(engine::Touch* touch);
    virtual void onTouchMoved(engine::Touch* touch);
    virtual void onTouchEnded(engine::Touch* touch);

    void onEnter() override;
    void onExit() override;

protected:
    GameLayerItem() = default;

private:
    bool initRow(GameAds* record, const engine::Color4B& colour);
    bool rowContains(const engine::Vec2& rowPoint) const;
    void requestIcon(const std::string& path, float dt);

    GameAds* gameAds = nullptr;  // owned by the context
    bool iconShown = false;
    bool installed = false;
    std::string iconUrl;
    std::string iconFile;
    bool pressed = false;  // the touch in progress still counts as a tap

    bool m_iconUnusable = false;  // refused name, or a file that is no picture: the default stays
    bool m_requestOutstanding = false;
    float m_retryDelay = 0;  // grows with each failed request, so a failing server is not asked every frame
    float m_retryWait = 0;
    bool m_listening = false;
    bool m_contentShown = false;
};
