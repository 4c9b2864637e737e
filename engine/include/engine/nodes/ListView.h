#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Node.h"

namespace engine {

// A vertical list of widgets that scrolls under the finger and is clipped to its own size, which it
// keeps whatever its content. Items stack from the top, a margin apart. With bounce, a drag past
// either end follows the finger at half speed and springs back when the finger lifts.
//
// The list claims the touches that begin inside it, one finger at a time, so the dispatcher gives
// them to nobody behind it. Widgets inside the list that must hear those touches too (a row that reacts to taps) register
// through addTouchListener(): the list hands them began, moved, ended and cancelled as the
// dispatcher would, so one touch both scrolls the list and reaches the row under the finger.
class ListView : public Node {
public:
    static ListView* create();

    void setTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setBounceEnabled(bool enabled) { m_bounceEnabled = enabled; }
    bool isBounceEnabled() const { return m_bounceEnabled; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return m_margin; }
    void setContentSize(const Size& size) override;

    void insertCustomItem(Node* item, size_t index);  // an index past the end appends
    const std::vector<Node*>& getItems() const { return m_items; }

    // How far the content is scrolled up from its top position, in the list's points: 0 shows the
    // first item at the top, getMaxScrollOffset() the last at the bottom; beyond either while bouncing.
    float getScrollOffset() const { return m_offset; }
    float getMaxScrollOffset() const;

    // A listener at the node's place in the scene graph: the enclosing list forwards the touches it
    // takes to it, and a node in no list gets an ordinary listener of the dispatcher. Call it once the
    // node is in the running scene (onEnter), when its ancestors are known.
    static void addTouchListener(std::shared_ptr<TouchListener> listener, Node* node);

    void onEnter() override;

protected:
    ListView();
    bool clipsChildren() const override { return true; }
    Rect clipRect(const Transform& world) const override;

private:
    struct Forward {
        std::shared_ptr<TouchListener> listener;
        RefPtr<Node> node;  // held, so a node that leaves the list is never a dangling pointer here
    };

    bool contains(const Node* node) const;
    void relayout();
    void placeItemsFrom(size_t first);  // the items from that index on, and the content's height
    void placeContent();
    void dragBy(float dy);
    void springBack();
    void forward(Touch* touch, std::function<void(Touch*)> TouchListener::*phase);

    Node* m_content = nullptr;  // holds the items; moves to scroll
    std::vector<Node*> m_items;
    std::vector<Forward> m_forwards;
    std::vector<std::shared_ptr<TouchListener>> m_claimedByItems;  // of the touch in progress
    float m_margin = 0;
    float m_contentHeight = 0;
    float m_offset = 0;
    float m_springFrom = 0, m_springTo = 0, m_springElapsed = 0;
    bool m_touchEnabled = true;
    bool m_bounceEnabled = false;
    bool m_listening = false;
    bool m_tracking = false;
};

}  // namespace engine
