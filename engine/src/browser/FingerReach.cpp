/*
 * Pulls a finger that lands near a small button onto it. The press is tested against the running
 * scene's buttons in drawing order, and the offset from the finger to the winning button's centre
 * is kept under the finger's id, to be added to that finger's later points. A finger with no
 * stored offset passes through unchanged, so a press must be put through began before followed can
 * shift its moves.
 */
#include "browser/FingerReach.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Director.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"

namespace engine {

namespace {
Rect worldBox(const Node* node) {
    return node->nodeToWorldTransform().apply(Rect(0, 0, node->getContentSize().width, node->getContentSize().height));
}

Vec2 centreOf(const Rect& box) { return {box.minX() + box.size.width / 2, box.minY() + box.size.height / 2}; }

bool isTarget(Node* node) {
    if (auto* button = dynamic_cast<Button*>(node)) return button->isEnabled();
    return dynamic_cast<MenuItemSprite*>(node) != nullptr;
}

bool within(const Node* node, const Node* ancestor) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

// How far a point is from a box (0 inside it).
float distanceTo(const Rect& box, const Vec2& at) {
    const float dx = std::max({box.minX() - at.x, 0.0f, at.x - box.maxX()});
    const float dy = std::max({box.minY() - at.y, 0.0f, at.y - box.maxY()});
    return std::hypot(dx, dy);
}
}  // namespace

Vec2 FingerReach::began(int finger, const Vec2& at, float reach) {
    // Dropped first, so that each early return below leaves the finger unshifted even when its id
    // was used before.
    m_shifts.erase(finger);
    Scene* scene = Director::getInstance()->getRunningScene();
    // Written as !(reach > 0) so that a NaN reach is turned away along with zero and negative
    // ones.
    if (!scene || !(reach > 0)) return at;
    std::vector<Node*> drawn;
    scene->forEachInDrawOrder([&](Node* n) {
        if (n->isRunning() && n->isVisibleInTree()) drawn.push_back(n);
    });
    const Node* best = nullptr;
    float bestDistance = 0, bestCentre = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        Node* target = drawn[i];
        if (!isTarget(target)) continue;
        const Rect box = worldBox(target);
        if (box.containsPoint(at)) return at;  // on a button's own picture: as ever
        const Vec2 centre = centreOf(box);
        // The square is centred on the button, so a reach of 48 allows 24 to each side on both
        // axes.
        if (std::fabs(at.x - centre.x) > reach / 2 || std::fabs(at.y - centre.y) > reach / 2) continue;
        // A button under a card or a panel drawn over that point is out of reach there.
        bool covered = false;
        for (size_t j = i + 1; j < drawn.size() && !covered; ++j) {
            const Node* over = drawn[j];
            // What the button itself contains, such as its own picture, is drawn after it but must
            // not count as covering it.
            if (within(over, target) || (!dynamic_cast<const Sprite*>(over) && !dynamic_cast<const LayerColor*>(over)))
                continue;
            const Rect cover = worldBox(over);
            // Only a cover larger than the reach both ways blocks: with a reach of 48, a 40 by 200
            // sprite does not.
            covered = cover.size.width > reach && cover.size.height > reach && cover.containsPoint(at);
        }
        if (covered) continue;
        const float distance = distanceTo(box, at), fromCentre = std::hypot(at.x - centre.x, at.y - centre.y);
        // Equal distances go to the nearer centre; if that ties too, the one drawn first stays.
        if (!best || distance < bestDistance || (distance == bestDistance && fromCentre < bestCentre)) {
            best = target;
            bestDistance = distance;
            bestCentre = fromCentre;
        }
    }
    if (!best) return at;
    const Vec2 centre = centreOf(worldBox(best));
    const Vec2 shift(centre.x - at.x, centre.y - at.y);
    // With the centre at (100, 50) and the finger at (110, 45) this is (-10, 5), so a later (120,
    // 45) is followed as (110, 50).
    m_shifts[finger] = shift;
    return at + shift;
}

Vec2 FingerReach::followed(int finger, const Vec2& at) const {
    auto it = m_shifts.find(finger);
    return it == m_shifts.end() ? at : at + it->second;
}

}  // namespace engine
