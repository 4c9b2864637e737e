#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Per-frame callbacks, keyed by owner and name. Lower priority runs first; equal priorities run in
// the order they were scheduled. A callback may unschedule itself (or others) from inside its tick.
// Lookups by owner and name are logarithmic, so many callbacks (a long list of rows) stay cheap.
class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr int kSystemPriority = -1000000;  // services that must run before the game

    void schedule(const void* owner, const std::string& key, Callback callback, int priority = 0);
    void unschedule(const void* owner, const std::string& key);
    void unscheduleAllFor(const void* owner);
    bool isScheduled(const void* owner, const std::string& key) const;
    bool hasCallbacksOtherThan(const void* owner) const;
    void update(float dt);

private:
    using Name = std::pair<const void*, std::string>;
    using Order = std::pair<int, unsigned long>;  // priority, then the order of scheduling
    struct Entry {
        Name name;
        Callback callback;
        bool removed = false;
    };
    void remove(std::map<Name, Order>::iterator it);
    void sweep();

    std::map<Order, Entry> m_entries;  // in running order
    std::map<Name, Order> m_byName;    // live entries only
    std::vector<Order> m_removed;      // removed while ticking; erased after the pass
    unsigned long m_nextOrder = 0;
    bool m_updating = false;
};

}  // namespace engine
