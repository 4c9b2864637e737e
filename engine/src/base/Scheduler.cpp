#include "engine/base/Scheduler.h"

namespace engine {

void Scheduler::schedule(const void* owner, const std::string& key, Callback callback, int priority) {
    unschedule(owner, key);
    // A callback scheduled during a tick gets a later order and so first runs in the next frame.
    Order order{priority, m_nextOrder++};
    Name name{owner, key};
    m_entries.emplace(order, Entry{name, std::move(callback), false});
    m_byName[name] = order;
}

void Scheduler::remove(std::map<Name, Order>::iterator it) {
    auto entry = m_entries.find(it->second);
    m_byName.erase(it);
    if (entry == m_entries.end()) return;
    if (m_updating) {
        entry->second.removed = true;
        m_removed.push_back(entry->first);
    } else {
        m_entries.erase(entry);
    }
}

void Scheduler::unschedule(const void* owner, const std::string& key) {
    auto it = m_byName.find(Name{owner, key});
    if (it != m_byName.end()) remove(it);
}

void Scheduler::unscheduleAllFor(const void* owner) {
    auto it = m_byName.lower_bound(Name{owner, std::string()});
    while (it != m_byName.end() && it->first.first == owner) remove(it++);
}

bool Scheduler::isScheduled(const void* owner, const std::string& key) const {
    return m_byName.count(Name{owner, key}) != 0;
}

bool Scheduler::hasCallbacksOtherThan(const void* owner) const {
    for (const auto& [name, order] : m_byName)
        if (name.first != owner) return true;
    return false;
}

void Scheduler::update(float dt) {
    m_updating = true;
    const unsigned long limit = m_nextOrder;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->second.removed || it->first.second >= limit) continue;
        Callback cb = it->second.callback;  // the callback may unschedule its own entry
        cb(dt);
    }
    m_updating = false;
    sweep();
}

void Scheduler::sweep() {
    for (const Order& order : m_removed) m_entries.erase(order);
    m_removed.clear();
}

}  // namespace engine
