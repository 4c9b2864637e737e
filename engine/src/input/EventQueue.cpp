/*
 * Holds input and application events in order of arrival until a drain hands them out one at a
 * time. Each event goes first to the journal and then either to its own apply function or to the
 * dispatcher or application its kind belongs to. The push functions only store, except pushNow,
 * which has its event handled before it returns. The draining flag keeps a handler from starting a
 * second drain inside the first.
 */
#include "engine/input/EventQueue.h"

#include "engine/base/Application.h"
#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"

namespace engine {

EventQueue* EventQueue::getInstance() {
    static EventQueue queue;
    return &queue;
}

void EventQueue::push(JournalEntry event) { m_events.push_back({std::move(event), {}, false}); }

void EventQueue::push(JournalEntry event, std::function<void()> apply) {
    m_events.push_back({std::move(event), std::move(apply), false});
}

void EventQueue::pushKey(KeyCode key, bool down) {
    JournalEntry e;
    e.kind = JournalEntry::Kind::Key;
    e.key = key;
    e.down = down;
    push(std::move(e));
}

void EventQueue::pushTouch(JournalEntry::Phase phase, int id, const Vec2& at) {
    JournalEntry e;
    e.kind = JournalEntry::Kind::Touch;
    e.phase = phase;
    e.touch = id;
    e.at = at;
    push(std::move(e));
}

void EventQueue::pushFocus(bool focused) {
    JournalEntry e;
    e.kind = JournalEntry::Kind::Focus;
    e.down = focused;
    push(std::move(e));
}

void EventQueue::pushBackground() {
    JournalEntry e;
    e.kind = JournalEntry::Kind::Background;
    push(std::move(e));
}

// The touches to cancel are not looked up here: events still waiting ahead of this one may begin
// or end some, so only a flag is stored.
void EventQueue::pushBackgroundCancellingTouches() {
    JournalEntry e;
    e.kind = JournalEntry::Kind::Background;
    m_events.push_back({std::move(e), {}, true});
}

void EventQueue::pushForeground() {
    JournalEntry e;
    e.kind = JournalEntry::Kind::Foreground;
    push(std::move(e));
}

void EventQueue::pushSkip(long dropped) {
    // A count of zero or less means nothing was dropped, and no entry is made.
    if (dropped <= 0) return;
    JournalEntry e;
    e.kind = JournalEntry::Kind::Skip;
    e.count = dropped;
    push(std::move(e));
}

void EventQueue::pushNow(JournalEntry event, std::function<void()> apply) {
    Queued q{std::move(event), std::move(apply), false};
    // Inside a drain the event is handled on the spot, ahead of those still waiting, because a
    // nested drain would return without touching it. Outside one it joins the end, and everything
    // queued before it takes effect first.
    if (m_draining) {
        handle(q);
        return;
    }
    m_events.push_back(std::move(q));
    drain();
}

void EventQueue::drain() {
    // Events pushed by a handler are not lost by returning here: the outer loop runs until the
    // queue is empty and reaches them.
    if (m_draining) return;
    m_draining = true;
    while (!m_events.empty()) {
        // Taken out of the queue before it is handled, since handlers may push to the same queue
        // meanwhile.
        const Queued q = std::move(m_events.front());
        m_events.pop_front();
        handle(q);
    }
    m_draining = false;
}

void EventQueue::handle(const Queued& q) {
    if (q.cancelTouches) {
        // Which touches are down is known only now, after the events before this one took effect; a
        // cancel's handler may end other touches, so the first one still down goes next.
        EventDispatcher* d = Director::getInstance()->getEventDispatcher();
        // The list is asked for afresh after each cancel. If fingers 1 and 2 are down and the
        // handler for 1 also ends 2, the next list is empty and 2 gets no second cancel. The loop
        // finishes because a cancel removes the claim before its handler runs.
        for (auto down = d->claimedTouches(); !down.empty(); down = d->claimedTouches()) {
            JournalEntry cancel;
            cancel.kind = JournalEntry::Kind::Touch;
            cancel.phase = JournalEntry::Phase::Cancelled;
            cancel.touch = down.front().first;
            cancel.at = down.front().second;
            handle({std::move(cancel), {}, false});
        }
    }
    // Recorded before it is applied, so that a recorder hears an event ahead of whatever its
    // handlers push through pushNow.
    InputJournal::getInstance()->record(q.event);
    if (q.apply)
        q.apply();
    else
        apply(q.event);
}

void EventQueue::apply(const JournalEntry& e) {
    using K = JournalEntry::Kind;
    using P = JournalEntry::Phase;
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    Application* app = Application::getInstance();
    switch (e.kind) {
        case K::Key:
            if (e.down)
                d->keyPressed(e.key);
            else
                d->keyReleased(e.key);
            break;
        case K::Touch:
            switch (e.phase) {
                case P::Began: d->touchBegan(e.touch, e.at); break;
                case P::Moved: d->touchMoved(e.touch, e.at); break;
                case P::Ended: d->touchEnded(e.touch, e.at); break;
                case P::Cancelled: d->touchCancelled(e.touch, e.at); break;
            }
            break;
        case K::Focus: d->focusChanged(e.down); break;
        case K::Background:
            if (app) app->enterBackground();
            break;
        case K::Foreground:
            if (app) app->enterForeground();
            break;
        case K::Reply:
        case K::HostAnswer:
        case K::Command:
        case K::Skip:
        case K::Seed: break;  // heard only: what they change is done where they come from
    }
}

}  // namespace engine
