#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Action;
class Graphics;

// A node of the scene graph. Children are held with a reference; drawing order is z-order, then
// insertion order, children below zero before their parent.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init() { return true; }

    // Children.
    void addChild(Node* child, int localZOrder = 0, int tag = kInvalidTag);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return m_children; }
    Node* getParent() const { return m_parent; }
    int getLocalZOrder() const { return m_localZOrder; }
    void setLocalZOrder(int z);
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    // Placement.
    void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return m_anchor; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float s) { setScale(s, m_scaleY); }
    void setScaleY(float s) { setScale(m_scaleX, s); }
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_opacity; }
    // Anchor at the origin of the node's own space instead of its position (layers, scenes).
    void setIgnoreAnchorPointForPosition(bool ignore);

    // Spaces.
    Transform nodeToParentTransform() const;
    Transform nodeToWorldTransform() const;
    Rect getBoundingBox() const;  // in the parent's space
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    bool isVisibleInTree() const;  // this node and every ancestor visible
    // Whether a screen point lies on the node's area; never for a node scaled to nothing.
    bool hitTest(const Vec2& worldPoint) const;

    // Actions: an action keeps its node alive while it runs.
    Action* runAction(Action* action);
    void stopAllActions();
    size_t getNumberOfRunningActions() const;

    // Per-frame member callbacks, keyed by name; a callback may cancel itself from inside its tick.
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // In a running scene: listeners and callbacks work only then.
    bool isRunning() const { return m_running; }
    virtual void onEnter();
    virtual void onExit();
    void cleanup();

    // Drawing.
    void visit(Graphics& g, const Transform& parent, uint8_t parentOpacity, const Rect& damage);
    virtual void draw(Graphics& /*g*/, const Transform& /*world*/, uint8_t /*opacity*/) {}
    // The screen area the node covers now, for damage tracking; empty for nodes that draw nothing.
    virtual bool drawsSomething() const { return false; }
    // Visits this subtree in drawing order (back to front).
    void forEachInDrawOrder(const std::function<void(Node*)>& fn);

protected:
    Node();
    ~Node() override;
    // Something visible about this node changed: its old and new areas need drawing.
    void markDirty();
    virtual bool clipsChildren() const { return false; }
    virtual Rect clipRect(const Transform& /*world*/) const { return {}; }

private:
    void sortChildren();
    Rect worldArea() const;

    std::vector<Node*> m_children;
    Node* m_parent = nullptr;
    int m_localZOrder = 0;
    unsigned long m_orderOfArrival = 0;
    bool m_childrenSorted = true;
    int m_tag = kInvalidTag;
    std::string m_name;
    Vec2 m_position;
    Vec2 m_anchor;
    float m_scaleX = 1, m_scaleY = 1;
    Size m_contentSize;
    bool m_visible = true;
    uint8_t m_opacity = 255;
    bool m_ignoreAnchor = false;
    bool m_running = false;
};

}  // namespace engine
