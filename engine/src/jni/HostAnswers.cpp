/*
 * Stands between a host call and its answer: offline, the answer comes from the journal, and an
 * answer given by the host goes through the event queue to be recorded.
 */
#include "jni/HostAnswers.h"

#include "engine/core/Log.h"
#include "engine/input/EventQueue.h"
#include "engine/input/InputJournal.h"

namespace engine {

std::optional<std::string> replayedHostAnswer(const char* method) {
    InputJournal* journal = InputJournal::getInstance();
    if (!journal->isOffline()) return std::nullopt;
    std::optional<std::string> answer = journal->takeHostAnswer(method ? method : "");
    if (!answer)
        ENGINE_LOG("The replay left the track at frame %ld: the host call %s has no recorded answer; it answers the default",
                   journal->frames(), method);
    // An empty string, unlike nullopt, still counts as an answer, so a replay that has run out
    // does not turn to the host.
    return answer ? answer : std::string();
}

void hearHostAnswer(const char* method, const std::string& answer) {
    JournalEntry e;
    e.kind = JournalEntry::Kind::HostAnswer;
    e.text = method ? method : "";
    e.answer = answer;
    EventQueue::getInstance()->pushNow(std::move(e));
}

}  // namespace engine
