/*
 * Passes what the input journal records on to an array in the page, one line of text per event.
 * The array is looked for once, when the function at the end is called, and without it no recorder
 * is set.
 */
#include "browser/HeardEvents.h"

#include <emscripten.h>

#include <string>

#include "engine/input/InputJournal.h"

EM_JS(int, brickbox_heard_wanted, (), { return Array.isArray(globalThis.brickboxHeardEvents) ? 1 : 0; });
// UTF8ToString copies the text into a JavaScript string, so the C++ line may go once the call
// returns.
EM_JS(void, brickbox_heard, (const char* line), { globalThis.brickboxHeardEvents.push(UTF8ToString(line)); });

namespace engine {

namespace {
const char* kindName(JournalEntry::Kind kind) {
    using K = JournalEntry::Kind;
    switch (kind) {
        case K::Key: return "Key";
        case K::Touch: return "Touch";
        case K::Focus: return "Focus";
        case K::Background: return "Background";
        case K::Foreground: return "Foreground";
        case K::Reply: return "Reply";
        case K::HostAnswer: return "HostAnswer";
        case K::Command: return "Command";
        case K::Skip: return "Skip";
        case K::Seed: return "Seed";
    }
    return "?";
}

class PageList : public JournalRecorder {
public:
    void record(const JournalEntry& e) override {
        std::string line = kindName(e.kind);
        // Only these two kinds carry their text along; the others are listed by kind alone.
        if (e.kind == JournalEntry::Kind::HostAnswer || e.kind == JournalEntry::Kind::Reply) line += " " + e.text;
        brickbox_heard(line.c_str());
    }
    void frameEnded(long) override {}
};
}  // namespace

void listHeardEventsIfAsked() {
    // Static because the journal goes on calling the recorder through this pointer after the
    // function has returned.
    static PageList list;
    if (brickbox_heard_wanted()) InputJournal::getInstance()->setRecorder(&list);
}

}  // namespace engine
