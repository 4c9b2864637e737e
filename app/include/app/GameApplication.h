#pragma once

#include <string>

#include "engine/base/Application.h"

// The application object: sets up the view and runs the first scene.
class GameApplication : public engine::Application {
public:
    void initGLContextAttrs() override;
    // False, with nothing run, when a picture the console needs cannot be loaded: see missingResource.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillTerminate() override;

    // The atlas that could not be loaded, or empty.
    const std::string& missingResource() const { return m_missingResource; }
    // Whether the save on leaving wrote the high scores (true when there was nothing to save).
    bool savedOnLeaving() const { return m_savedOnLeaving; }

private:
    std::string m_missingResource;
    bool m_savedOnLeaving = true;
};
