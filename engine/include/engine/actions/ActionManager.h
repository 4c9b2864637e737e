#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Action;
class Node;

// Steps every running action once per frame. Holds the action and its target until it is done or stopped.
class ActionManager {
public:
    ~ActionManager();
    void addAction(Action* action, Node* target);
    void removeAllActionsFromTarget(Node* target);
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    bool hasRunningActions() const;
    void update(float dt);

private:
    struct Entry {
        Action* action;
        Node* target;
        bool removed;
    };
    void releaseEntry(Entry& e);
    std::vector<Entry> m_entries;
    bool m_updating = false;
};

}  // namespace engine
