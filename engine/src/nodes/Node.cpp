#include "engine/nodes/Node.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Graphics.h"

namespace engine {

namespace {
unsigned long nextArrival() {
    static unsigned long counter = 0;
    return ++counter;
}
}  // namespace

Node* Node::create() {
    auto* n = new Node();
    n->init();
    n->autorelease();
    return n;
}

Node::Node() : m_orderOfArrival(nextArrival()) {}

Node::~Node() {
    for (Node* child : m_children) {
        child->m_parent = nullptr;
        child->release();
    }
    Director* d = Director::getInstance();
    d->getScheduler()->unscheduleAllFor(this);
    d->getEventDispatcher()->removeListenersFor(this);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child || child->m_parent) return;
    child->retain();
    child->m_parent = this;
    child->m_localZOrder = localZOrder;
    child->m_orderOfArrival = nextArrival();
    if (tag != kInvalidTag) child->m_tag = tag;
    m_children.push_back(child);
    m_childrenSorted = false;
    if (m_running) child->onEnter();
    child->markDirty();
}

void Node::removeChild(Node* child, bool cleanupChild) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    child->markDirty();
    if (child->m_running) child->onExit();
    if (cleanupChild) child->cleanup();
    m_children.erase(it);
    child->m_parent = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanupChild);
}

void Node::removeAllChildren(bool cleanupChildren) {
    while (!m_children.empty()) removeChild(m_children.back(), cleanupChildren);
}

void Node::removeFromParentAndCleanup(bool cleanupSelf) {
    if (m_parent) m_parent->removeChild(this, cleanupSelf);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : m_children)
        if (child->m_tag == tag) return child;
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == m_localZOrder) return;
    m_localZOrder = z;
    if (m_parent) m_parent->m_childrenSorted = false;
    markDirty();
}

void Node::setPosition(const Vec2& p) {
    if (p == m_position) return;
    markDirty();
    m_position = p;
    markDirty();
}

void Node::setAnchorPoint(const Vec2& a) {
    if (a == m_anchor) return;
    markDirty();
    m_anchor = a;
    markDirty();
}

void Node::setScale(float sx, float sy) {
    if (sx == m_scaleX && sy == m_scaleY) return;
    markDirty();
    m_scaleX = sx;
    m_scaleY = sy;
    markDirty();
}

void Node::setContentSize(const Size& size) {
    if (size == m_contentSize) return;
    markDirty();
    m_contentSize = size;
    markDirty();
}

void Node::setVisible(bool visible) {
    if (visible == m_visible) return;
    if (m_visible) markDirty();
    m_visible = visible;
    if (m_visible) markDirty();
}

void Node::setOpacity(uint8_t opacity) {
    if (opacity == m_opacity) return;
    m_opacity = opacity;
    markDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    markDirty();
    m_ignoreAnchor = ignore;
    markDirty();
}

Transform Node::nodeToParentTransform() const {
    Vec2 anchorPoints = m_ignoreAnchor ? Vec2() : Vec2(m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height);
    // p_parent = position + scale * (p_local - anchorInPoints)
    return {m_scaleX, m_scaleY, m_position.x - m_scaleX * anchorPoints.x, m_position.y - m_scaleY * anchorPoints.y};
}

Transform Node::nodeToWorldTransform() const {
    Transform t = nodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->nodeToParentTransform().then(t);
    return t;
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().apply(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return nodeToWorldTransform().invert(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

bool Node::hitTest(const Vec2& worldPoint) const {
    Rect area = nodeToWorldTransform().apply(Rect(0, 0, m_contentSize.width, m_contentSize.height));
    return !area.isEmpty() && area.containsPoint(worldPoint);
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->m_parent)
        if (!n->m_visible) return false;
    return true;
}

Action* Node::runAction(Action* action) {
    Director::getInstance()->getActionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    if (ActionManager* actions = Director::getInstance()->getActionManager()) actions->removeAllActionsFromTarget(this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->numberOfRunningActionsInTarget(this);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(this, key, callback);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(this, key); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllFor(this); }

void Node::onEnter() {
    m_running = true;
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->onEnter();
}

void Node::onExit() {
    m_running = false;
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* child : m_children) child->cleanup();
}

void Node::sortChildren() {
    if (m_childrenSorted) return;
    std::stable_sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        if (a->m_localZOrder != b->m_localZOrder) return a->m_localZOrder < b->m_localZOrder;
        return a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_childrenSorted = true;
}

void Node::visit(Graphics& g, const Transform& parent, uint8_t parentOpacity, const Rect& damage) {
    if (!m_visible) return;
    sortChildren();
    Transform world = parent.then(nodeToParentTransform());
    uint8_t opacity = static_cast<uint8_t>(static_cast<unsigned>(parentOpacity) * m_opacity / 255);
    bool clip = clipsChildren();
    size_t i = 0;
    auto visitChildren = [&](bool below) {
        for (; i < m_children.size(); ++i) {
            if (below && m_children[i]->m_localZOrder >= 0) break;
            m_children[i]->visit(g, world, opacity, damage);
        }
    };
    if (clip) g.pushClip(clipRect(world));
    visitChildren(true);
    if (drawsSomething() && !world.apply(Rect(0, 0, m_contentSize.width, m_contentSize.height)).intersection(damage).isEmpty())
        draw(g, world, opacity);
    visitChildren(false);
    if (clip) g.popClip();
}

void Node::forEachInDrawOrder(const std::function<void(Node*)>& fn) {
    sortChildren();
    size_t i = 0;
    for (; i < m_children.size() && m_children[i]->m_localZOrder < 0; ++i) m_children[i]->forEachInDrawOrder(fn);
    fn(this);
    for (; i < m_children.size(); ++i) m_children[i]->forEachInDrawOrder(fn);
}

Rect Node::worldArea() const {
    if (!m_visible) return {};
    Rect area;
    if (drawsSomething())
        area = nodeToWorldTransform().apply(Rect(0, 0, m_contentSize.width, m_contentSize.height));
    for (const Node* child : m_children) area = area.unionWith(child->worldArea());
    return area;
}

void Node::markDirty() {
    if (!m_running || !isVisibleInTree()) return;
    Rect area = worldArea();
    // Pad by a point so that rounding to pixels never leaves a stale edge.
    if (!area.isEmpty())
        Director::getInstance()->addDamage(Rect(area.minX() - 1, area.minY() - 1, area.size.width + 2, area.size.height + 2));
}

}  // namespace engine
