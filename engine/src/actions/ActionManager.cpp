#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/nodes/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    for (auto& e : m_entries)
        if (!e.removed) releaseEntry(e);
}

void ActionManager::releaseEntry(Entry& e) {
    e.removed = true;
    e.action->stop();
    e.action->release();
    e.target->release();
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    action->retain();
    target->retain();
    m_entries.push_back({action, target, false});
    action->startWithTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (!m_entries[i].removed && m_entries[i].target == target) releaseEntry(m_entries[i]);
    if (!m_updating)
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.removed; }),
                        m_entries.end());
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                             [&](const Entry& e) { return !e.removed && e.target == target; }));
}

bool ActionManager::hasRunningActions() const {
    return std::any_of(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.removed; });
}

void ActionManager::update(float dt) {
    m_updating = true;
    const size_t count = m_entries.size();  // actions added during this frame start stepping next frame
    for (size_t i = 0; i < count; ++i) {
        if (m_entries[i].removed) continue;
        // A call-back may stop every action of its node or drop the node's last other holder.
        RefPtr<Action> action(m_entries[i].action);
        RefPtr<Node> target(m_entries[i].target);
        action->step(dt);
        if (!m_entries[i].removed && action->isDone()) releaseEntry(m_entries[i]);
    }
    m_updating = false;
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.removed; }),
                    m_entries.end());
}

}  // namespace engine
