#include "promo/Context.h"

#include "BuildSettings.h"
#include "console/CGeneralManager.h"
#include "engine/base/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/store/SettingsStore.h"
#include "promo/GameAds.h"
#include "promo/MoreGame.h"

Context* Context::instance = nullptr;
std::string Context::configUrl = build::kConfigUrl;
std::string Context::backupUrl = build::kBackupUrl;

Context* Context::getInstance() {
    if (!instance) instance = new Context();
    return instance;
}

Context::Context() : packageName(build::kPackageId) {}

Context::~Context() { releaseGames(); }

void Context::destroyInstance() {
    delete instance;
    instance = nullptr;
}

void Context::releaseGames() {
    for (GameAds* game : listGameAds) delete game;
    listGameAds.clear();
    delete user;
    user = nullptr;
}

void Context::setScreen(engine::Scene* scene) {
    engine::Director::getInstance()->replaceScene(scene);
    currentScreen = scene;
}

void Context::pushScene(engine::Scene* scene) {
    engine::Director::getInstance()->pushScene(scene);
    currentScreen = scene;
}

void Context::popScene() {
    engine::Director::getInstance()->popScene();
    currentScreen = engine::Director::getInstance()->getRunningScene();
}

void Context::initContext() {
    releaseGames();
    user = new User();
    moreGameCount = 0;
    bannerId = build::kAdBannerId;
    interId = build::kAdFullScreenId;
    analyticId = build::kTrackerId;
    deviceId.clear();
    packageName = build::kPackageId;
    adsType = 0;
    adsPosition = 0;
    pushAppId = build::kPushAppId;
    pushSenderId = build::kPushSenderId;
    plusPackage.clear();
    urlServer = engine::SettingsStore::getInstance()->getStringForKey("urlServer", configUrl);
}

void Context::showMoreGame() {
    if (listGameAds.empty()) return;
    engine::Color4B colour;
    switch (engine::SettingsStore::getInstance()->getIntegerForKey(SettingKey::BGCOLOR, 1)) {
        case 2: colour = engine::Color4B(22, 215, 119, 200); break;
        case 3: colour = engine::Color4B(209, 60, 58, 200); break;
        case 4: colour = engine::Color4B(22, 150, 216, 200); break;
        default: colour = engine::Color4B(241, 208, 26, 200); break;
    }
    if (MoreGame* panel = MoreGame::createWithColor(colour)) panel->showMoreGame();
}
