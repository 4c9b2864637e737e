#pragma once

#include <cstddef>
#include <deque>
#include <functional>

#include "engine/input/InputJournal.h"

namespace engine {

// The one queue every event passes through. The backends, the script runner and a replay push; the
// frame drains it once, at the start of Platform::stepFrame (before the clock advances and the director
// runs). The drain hands each event to the journal's recorder, then applies it: keys, touches and focus
// to the director's EventDispatcher, background and foreground to the Application, a reply to its
// request. Nothing else records an event.
//
// What happens while code already runs (a reply the scheduler hands over inside a frame, a host's
// synchronous answer, a random seed) is pushed with pushNow: drained at once, so it is heard and takes
// effect at the moment it happened, as everything else is heard at the moment it takes effect.
class EventQueue {
public:
    static EventQueue* getInstance();

    // Applied at the next drain by its kind; the kinds that change nothing (a host answer, a skip, a
    // script's line, a seed) are only heard.
    void push(JournalEntry event);
    // Applied at the next drain by `apply` (a reply delivered to its request).
    void push(JournalEntry event, std::function<void()> apply);
    // Going to the background as a backend sees it: the touches still down are cancelled first, each a
    // cancel event of its own, then the application hears it.
    void pushBackgroundCancellingTouches();
    void pushKey(KeyCode key, bool down);
    void pushTouch(JournalEntry::Phase phase, int id, const Vec2& at);
    void pushFocus(bool focused);
    void pushBackground();
    void pushForeground();
    // Frames past the catch-up bound, dropped after a stall.
    void pushSkip(long dropped);

    // Pushes and drains at once; inside an event's effect, heard and applied right there, before the
    // events behind it.
    void pushNow(JournalEntry event, std::function<void()> apply = {});

    // Every event pushed so far, in order, each heard and then applied; events pushed while it drains
    // are drained too. A drain inside a drain does nothing.
    void drain();
    size_t size() const { return m_events.size(); }
    void reset() { *this = EventQueue(); }

private:
    struct Queued {
        JournalEntry event;
        std::function<void()> apply;  // empty: applied by its kind
        bool cancelTouches = false;
    };
    EventQueue() = default;
    void handle(const Queued& q);
    static void apply(const JournalEntry& event);

    std::deque<Queued> m_events;
    bool m_draining = false;
};

}  // namespace engine
