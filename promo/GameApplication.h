#pragma once

#include "engine/base/Application.h"

// The application object: sets up the view and runs the first scene.
class GameApplication : public engine::Application {
public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillTerminate() override;
    // Whether the save on leaving wrote the high scores (true when there was nothing to save).
    bool savedOnLeaving() const { return m_savedOnLeaving; }

private:
    bool m_savedOnLeaving = true;
};
