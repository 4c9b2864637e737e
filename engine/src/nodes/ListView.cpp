#include "engine/nodes/ListView.h"

#include <algorithm>

#include "engine/base/Director.h"

namespace engine {

namespace {
constexpr char kSpringKey[] = "list spring";
constexpr float kSpringSeconds = 0.3f;
constexpr float kOverscrollResistance = 0.5f;
}  // namespace

ListView* ListView::create() {
    auto* list = new ListView();
    list->autorelease();
    return list;
}

ListView::ListView() {
    m_content = Node::create();
    addChild(m_content);
}

void ListView::setItemsMargin(float margin) {
    m_margin = margin;
    relayout();
}

void ListView::setContentSize(const Size& size) {
    Node::setContentSize(size);
    relayout();
}

void ListView::insertCustomItem(Node* item, size_t index) {
    if (!item || item->getParent()) return;
    index = std::min(index, m_items.size());
    m_content->addChild(item);
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), item);
    placeItemsFrom(index);
}

float ListView::getMaxScrollOffset() const { return std::max(0.0f, m_contentHeight - getContentSize().height); }

void ListView::relayout() { placeItemsFrom(0); }

// Items hang down from the content's origin, its top edge, so adding one at the end moves nothing
// else: filling a list item by item stays linear.
void ListView::placeItemsFrom(size_t first) {
    float top = first == 0 ? 0 : m_items[first - 1]->getBoundingBox().minY() - m_margin;
    for (size_t i = first; i < m_items.size(); ++i) {
        Node* item = m_items[i];
        const Rect box = item->getBoundingBox();
        const Vec2 wanted(0, top - box.size.height);
        item->setPosition(item->getPosition() + (wanted - box.origin));
        top -= box.size.height + m_margin;
    }
    m_contentHeight = m_items.empty() ? 0 : -(top + m_margin);
    if (!m_tracking) m_offset = std::clamp(m_offset, 0.0f, getMaxScrollOffset());
    placeContent();
}

void ListView::placeContent() { m_content->setPosition(0, getContentSize().height + m_offset); }

Rect ListView::clipRect(const Transform& world) const {
    return world.apply(Rect(0, 0, getContentSize().width, getContentSize().height));
}

void ListView::dragBy(float dy) {
    const float max = getMaxScrollOffset();
    if (!m_bounceEnabled) {
        m_offset = std::clamp(m_offset + dy, 0.0f, max);
    } else {
        // Past an end the content lags behind the finger, as if held by a spring: the finger's own
        // travel is followed in full inside the range and at a fraction beyond it.
        auto shown = [&](float finger) {
            if (finger < 0) return finger * kOverscrollResistance;
            if (finger > max) return max + (finger - max) * kOverscrollResistance;
            return finger;
        };
        auto finger = [&](float offset) {
            if (offset < 0) return offset / kOverscrollResistance;
            if (offset > max) return max + (offset - max) / kOverscrollResistance;
            return offset;
        };
        m_offset = shown(finger(m_offset) + dy);
    }
    placeContent();
}

void ListView::springBack() {
    m_springFrom = m_offset;
    m_springTo = std::clamp(m_offset, 0.0f, getMaxScrollOffset());
    if (m_springFrom == m_springTo) return;
    m_springElapsed = 0;
    schedule(
        [this](float dt) {
            m_springElapsed += dt;
            const float t = std::min(1.0f, m_springElapsed / kSpringSeconds);
            const float eased = 1 - (1 - t) * (1 - t);
            m_offset = m_springFrom + (m_springTo - m_springFrom) * eased;
            placeContent();
            if (t >= 1) unschedule(kSpringKey);
        },
        kSpringKey);
}

bool ListView::contains(const Node* node) const {
    for (const Node* n = node; n; n = n->getParent())
        if (n == this) return true;
    return false;
}

void ListView::addTouchListener(std::shared_ptr<TouchListener> listener, Node* node) {
    if (!listener || !node) return;
    for (Node* n = node->getParent(); n; n = n->getParent()) {
        if (auto* list = dynamic_cast<ListView*>(n)) {
            list->m_forwards.push_back({std::move(listener), RefPtr<Node>(node)});
            return;
        }
    }
    Director::getInstance()->getEventDispatcher()->addTouchListener(std::move(listener), node);
}

void ListView::forward(Touch* touch, std::function<void(Touch*)> TouchListener::*phase) {
    auto claimed = m_claimedByItems;  // a handler may end the touch or change the list
    for (auto& l : claimed) {
        const auto& handler = (*l).*phase;
        if (handler) handler(touch);
    }
}

void ListView::onEnter() {
    Node::onEnter();
    if (m_listening) return;
    m_listening = true;
    auto listener = std::make_shared<TouchListener>();
    listener->onTouchBegan = [this](Touch* t) {
        // One finger scrolls at a time: a second one would mix its moves and its rows into the first's.
        if (!m_touchEnabled || m_tracking) return false;
        // In world space, so that a list scaled to nothing (a panel about to grow) covers no point.
        const Rect area = clipRect(nodeToWorldTransform());
        if (area.isEmpty() || !area.containsPoint(t->getLocation())) return false;
        unschedule(kSpringKey);
        m_tracking = true;
        // Items that left the list hear nothing more and are let go.
        m_forwards.erase(std::remove_if(m_forwards.begin(), m_forwards.end(),
                                        [this](const Forward& f) { return !contains(f.node.get()); }),
                         m_forwards.end());
        m_claimedByItems.clear();
        RefPtr<ListView> keep(this);
        auto forwards = m_forwards;
        for (const Forward& f : forwards) {
            if (!f.node->isRunning() || !f.node->isVisibleInTree() || !f.listener->onTouchBegan) continue;
            if (f.listener->onTouchBegan(t)) m_claimedByItems.push_back(f.listener);
        }
        return true;
    };
    listener->onTouchMoved = [this](Touch* t) {
        const float dy = convertToNodeSpace(t->getLocation()).y - convertToNodeSpace(t->getPreviousLocation()).y;
        dragBy(dy);
        RefPtr<ListView> keep(this);
        forward(t, &TouchListener::onTouchMoved);
    };
    auto finish = [this](Touch* t, bool cancelled) {
        m_tracking = false;
        RefPtr<ListView> keep(this);
        forward(t, cancelled ? &TouchListener::onTouchCancelled : &TouchListener::onTouchEnded);
        m_claimedByItems.clear();
        springBack();
    };
    listener->onTouchEnded = [finish](Touch* t) { finish(t, false); };
    listener->onTouchCancelled = [finish](Touch* t) { finish(t, true); };
    Director::getInstance()->getEventDispatcher()->addTouchListener(listener, this);
}

}  // namespace engine
