#include "app/GameApplication.h"

#include "BuildSettings.h"
#include "app/ConsoleScreen.h"
#include "console/CGeneralManager.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCipher.h"
#include "engine/base/Director.h"
#include "engine/core/FrameRate.h"
#include "engine/nodes/Scene.h"
#include "promo/LoadingScene.h"

namespace {
// The console's pictures and digits: without either there is nothing to draw a game with.
constexpr const char* kConsoleAtlases[] = {"Plists/brick_retro.plist", "Plists/Font.plist"};
}  // namespace

void GameApplication::initGLContextAttrs() { engine::Application::setGLContextAttrs(engine::GLContextAttrs{}); }

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(engine::kFrameSeconds);
    engine::TextureCipher::setKey(build::kTextureKey);  // before any scene loads a texture
    for (const char* atlas : kConsoleAtlases) {
        if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas)) {
            m_missingResource = atlas;
            return false;
        }
    }
    // The loading scene fetches the configuration and then hands over to the console.
    director->runWithScene(LoadingScene::scene(BuildConsoleScreen));
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    // A phone may end a backgrounded game without warning: keep a new best score.
    CGeneralManager::getInstance()->SaveHighScoreToFile();
}

void GameApplication::applicationWillTerminate() {
    // On a desktop, quitting is the player leaving: a new best score must not go with the process.
    if (CGeneralManager::hasInstance()) m_savedOnLeaving = CGeneralManager::getInstance()->SaveHighScoreToFile();
}

void GameApplication::applicationWillEnterForeground() { engine::Director::getInstance()->startAnimation(); }
