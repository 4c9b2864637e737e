#include "engine/base/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Scheduler.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/render/Graphics.h"
#include "engine/store/SettingsStore.h"

namespace engine {

namespace {
Director*& instanceSlot() {
    static Director* director = nullptr;
    return director;
}

constexpr size_t kMaxDamageRegions = 8;
// Drawing a few spare points costs less than another walk of the tree for a separate region.
constexpr float kMergeSlack = 32 * 32;

float area(const Rect& r) { return r.isEmpty() ? 0 : r.size.width * r.size.height; }
// What merging two regions would draw beyond the two of them.
float mergeWaste(const Rect& a, const Rect& b) { return area(a.unionWith(b)) - area(a) - area(b); }
}  // namespace

Director* Director::getInstance() {
    Director*& d = instanceSlot();
    if (!d) d = new Director();
    return d;
}

void Director::destroyInstance() {
    Director*& d = instanceSlot();
    if (!d) return;
    // The slot is cleared after the delete, so code that calls getInstance during the teardown
    // gets this director and not a new one.
    delete d;
    d = nullptr;
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()),
      m_eventDispatcher(std::make_unique<EventDispatcher>()) {
    // The actions run as an ordinary scheduler callback owned by the action manager; isIdle leaves
    // that owner out, or the director would never be idle.
    m_scheduler->schedule(m_actionManager.get(), "actions", [this](float dt) { m_actionManager->update(dt); },
                          Scheduler::kSystemPriority + 1);
}

Director::~Director() {
    while (!m_stack.empty()) {
        Scene* s = m_stack.back();
        // Taken off the stack before its exit, so getRunningScene no longer names a scene that is
        // leaving.
        m_stack.pop_back();
        if (s->isRunning()) s->onExit();
        s->cleanup();
        s->release();
    }
    AutoreleasePool::getInstance()->drain();
    // The callback uses m_actionManager, so it goes before the manager does.
    m_scheduler->unscheduleAllFor(m_actionManager.get());
    m_actionManager.reset();  // releases the nodes that actions still hold
    // Drained again for whatever the manager's end handed to the pool.
    AutoreleasePool::getInstance()->drain();
    // Textures belong to the graphics: let go of every one before it goes.
    SpriteFrameCache::getInstance()->removeAll();
    TextureCache::getInstance()->removeAllTextures();
    m_graphics.reset();
}

void Director::runWithScene(Scene* scene) {
    if (m_stack.empty())
        pushScene(scene);
    else
        replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (m_stack.empty()) {
        pushScene(scene);
        return;
    }
    scene->retain();
    Scene* old = m_stack.back();
    // The new scene takes the slot before the old one exits, so getRunningScene already names it
    // inside the old scene's onExit.
    m_stack.back() = scene;
    if (old->isRunning()) old->onExit();
    old->cleanup();
    // Freed at the end of the frame: the replace may come from a callback of one of its own nodes.
    old->autorelease();
    scene->onEnter();
    invalidateAll();
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    scene->retain();
    // The covered scene exits but is neither cleaned up nor released, so popScene can let it enter
    // again.
    if (!m_stack.empty() && m_stack.back()->isRunning()) m_stack.back()->onExit();
    m_stack.push_back(scene);
    scene->onEnter();
    invalidateAll();
}

void Director::popScene() {
    if (m_stack.empty()) return;
    Scene* top = m_stack.back();
    m_stack.pop_back();
    if (top->isRunning()) top->onExit();
    top->cleanup();
    top->autorelease();  // as in replaceScene
    if (!m_stack.empty() && !m_stack.back()->isRunning()) m_stack.back()->onEnter();
    invalidateAll();
}

Scene* Director::getRunningScene() const { return m_stack.empty() ? nullptr : m_stack.back(); }

void Director::setGraphics(std::unique_ptr<Graphics> graphics) {
    if (m_graphics) {  // cached textures belong to the graphics that goes
        SpriteFrameCache::getInstance()->removeAll();
        TextureCache::getInstance()->removeAllTextures();
    }
    m_graphics = std::move(graphics);
    if (m_graphics) m_graphics->setDesignSize(m_designSize);
    invalidateAll();
}

void Director::setDesignResolutionSize(float width, float height) {
    m_designSize = Size(width, height);
    if (m_graphics) m_graphics->setDesignSize(m_designSize);
    invalidateAll();
}

Size Director::getVisibleSize() const {
    // Said once; the size is returned as it stands, even when it is zero.
    if ((m_designSize.width <= 0 || m_designSize.height <= 0) && !m_toldNoDesignSize) {
        m_toldNoDesignSize = true;
        ENGINE_LOG("Director: no design size set; the program sets one (Platform::start) before drawing");
    }
    return m_designSize;
}

void Director::mainLoop(float dt) {
    if (!m_animating) return;
    // What a frame's callbacks save (a reply's rows, a game's end) is committed together.
    SettingsStore::beginBatch();
    m_scheduler->update(dt);
    SettingsStore::endBatch();
    AutoreleasePool::getInstance()->drain();
    drawScene();
}

bool Director::isIdle() const {
    return m_damage.empty() && !m_actionManager->hasRunningActions() &&
           !m_scheduler->hasCallbacksOtherThan(m_actionManager.get());
}

void Director::addDamage(const Rect& damage) {
    if (damage.isEmpty()) return;
    Rect merged = damage;
    // Take in every region that overlaps or nearly touches, again after each growth.
    for (size_t i = 0; i < m_damage.size();) {
        // Two 100 x 100 regions 5 apart make a union of 205 x 100 = 20500, a waste of 500, and
        // merge; 20 apart the waste is 2000, over the 1024 allowed, and they stay separate.
        // Overlapping regions merge whatever the waste.
        if (mergeWaste(merged, m_damage[i]) <= kMergeSlack || !merged.intersection(m_damage[i]).isEmpty()) {
            merged = merged.unionWith(m_damage[i]);
            m_damage.erase(m_damage.begin() + static_cast<long>(i));
            // The grown rectangle may now reach regions that were passed over, so the search
            // starts again.
            i = 0;
        } else {
            ++i;
        }
    }
    if (m_damage.size() < kMaxDamageRegions) {
        m_damage.push_back(merged);
        return;
    }
    // Too many regions: grow the one that the newcomer enlarges least.
    size_t best = 0;
    for (size_t i = 1; i < m_damage.size(); ++i)
        if (mergeWaste(merged, m_damage[i]) < mergeWaste(merged, m_damage[best])) best = i;
    Rect grown = m_damage[best].unionWith(merged);
    m_damage.erase(m_damage.begin() + static_cast<long>(best));
    // Goes through the merge again, as the grown region may touch others. With one region taken
    // out there is room, so this call does not repeat itself further.
    addDamage(grown);
}

// Replaces the list with one region reaching one unit past each edge: a 480 x 320 design gives -1,
// -1, 482, 322.
void Director::invalidateAll() { m_damage.assign(1, Rect(-1, -1, m_designSize.width + 2, m_designSize.height + 2)); }

bool Director::drawScene() {
    if (m_damage.empty() || !m_graphics) return false;
    Rect screen(0, 0, m_designSize.width, m_designSize.height);
    std::vector<Rect> regions;
    // Graphics that keep their pixels need just the damaged parts, clipped to the screen; others
    // need the whole screen again for any damage.
    if (m_graphics->keepsPixels()) {
        for (const Rect& r : m_damage)
            if (Rect visible = r.intersection(screen); !visible.isEmpty()) regions.push_back(visible);
    } else {
        regions.push_back(screen);
    }
    // Cleared before the tree is visited, so damage reported while drawing is kept for the next
    // frame.
    m_damage.clear();
    if (regions.empty()) return false;
    Scene* scene = getRunningScene();
    for (size_t i = 0; i < regions.size(); ++i) {
        // The first region opens the frame and the others continue it; one endFrame closes them
        // together. The scene is walked once per region, which is why near regions are merged.
        // Without a scene, the regions are still begun and the frame ended.
        Rect reach = i == 0 ? m_graphics->beginFrame(regions[i]) : m_graphics->beginRegion(regions[i]);
        if (scene) scene->visit(*m_graphics, Transform(), 255, reach);
    }
    m_graphics->endFrame();
    return true;
}

}  // namespace engine
