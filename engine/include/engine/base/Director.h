#pragma once

#include <memory>
#include <vector>

#include "engine/base/RandomSource.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Geometry.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Graphics;
class Scene;
class Scheduler;

// The frame loop and the scene stack. One frame: dispatch input (the platform does that before
// calling mainLoop), run the scheduler (services such as HTTP replies first, then the game's
// callbacks and the actions), release autoreleased objects, draw when something visible changed.
class Director {
public:
    static Director* getInstance();
    // Ends every scene and clears the stack; the next getInstance() gives a fresh director.
    static void destroyInstance();

    // Scene stack.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const;
    size_t sceneStackSize() const { return m_stack.size(); }

    // View.
    void setGraphics(std::unique_ptr<Graphics> graphics);
    Graphics* getGraphics() const { return m_graphics.get(); }
    void setDesignResolutionSize(float width, float height);  // exact fit
    Size getVisibleSize() const;  // logs once when asked before a design size is set
    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }
    double getAnimationInterval() const { return m_animationInterval; }

    // Frame loop; stopAnimation makes mainLoop do nothing until startAnimation.
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    void mainLoop(float dt);
    // A frame now would change nothing: nothing to draw, no action running, no callback but the
    // action manager's. Only input can end that, so a window loop may sleep until it comes.
    bool isIdle() const;

    // Drawing. Damage is kept as a few separate regions, so that cells changing far apart on a target
    // that keeps its pixels cost their own areas, not everything between them.
    void addDamage(const Rect& damage);
    void invalidateAll();
    bool drawScene();  // false when nothing needed drawing

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return m_eventDispatcher.get(); }
    // The run's random numbers: a fresh director starts them unseeded.
    RandomSource& random() { return m_random; }

private:
    Director();
    ~Director();

    std::vector<Scene*> m_stack;
    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<EventDispatcher> m_eventDispatcher;
    std::unique_ptr<Graphics> m_graphics;
    Size m_designSize;  // none until the program gives one (Platform::start)
    mutable bool m_toldNoDesignSize = false;
    double m_animationInterval = kFrameSeconds;
    bool m_animating = true;
    std::vector<Rect> m_damage;
    RandomSource m_random;
};

}  // namespace engine
