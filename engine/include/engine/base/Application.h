#pragma once

namespace engine {

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

// The program's application object: the platform asks it for surface attributes and tells it when
// launching has finished, when the app goes to the background and comes back, and when it ends.
class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // Where the event queue's drain applies going to the background and coming back: handed to the two
    // above. Backends and scripts push the change into the EventQueue instead of calling these.
    void enterBackground();
    void enterForeground();
    // The program is about to end in order (window closed, quit asked for, script ended, signal).
    virtual void applicationWillTerminate() {}

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static const GLContextAttrs& getGLContextAttrs();
};

}  // namespace engine
