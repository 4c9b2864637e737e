#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Scene;
}
class GameAds;

struct User {
    std::string name;
    std::string id;
    int32_t score = 0;
    int32_t level = 0;
    bool signedIn = false;
};

// The application-wide singleton: which scene is the screen, the configuration values that the
// start-up fetch fills in, and the promoted games.
class Context : public engine::Ref {
public:
    static Context* getInstance();
    // The program keeps its context for the whole run; tests start each case from a fresh one.
    static void destroyInstance();

    void setScreen(engine::Scene* scene);
    void pushScene(engine::Scene* scene);
    void popScene();

    void initContext();
    void showMoreGame();

    static Context* instance;
    engine::Scene* currentScreen = nullptr;

    std::vector<GameAds*> listGameAds;
    User* user = nullptr;
    int32_t moreGameCount = 0;
    std::string urlServer;
    std::string bannerId;
    std::string interId;
    std::string analyticId;
    std::string deviceId;
    std::string packageName;
    int32_t adsType = 0;
    int32_t adsPosition = 0;
    std::string pushAppId;
    std::string pushSenderId;
    std::string plusPackage;

    // Run-time overrides of the build's endpoints (desktop options, tests).
    static std::string configUrl;
    static std::string backupUrl;

private:
    Context();
    ~Context() override;
    void releaseGames();
};
