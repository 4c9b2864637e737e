#include "engine/input/InputJournal.h"

#include "engine/core/Log.h"

namespace engine {

InputJournal* InputJournal::getInstance() {
    static InputJournal journal;
    return &journal;
}

void InputJournal::record(JournalEntry entry) {
    if (!m_recorder) return;
    entry.frame = m_frames;
    entry.inFrame = m_inFrame;
    m_recorder->record(entry);
}

void InputJournal::frameEnded() {
    m_inFrame = false;
    ++m_frames;
    if (m_recorder) m_recorder->frameEnded(m_frames);
}

void InputJournal::addHostAnswer(const std::string& method, const std::string& answer) {
    m_hostAnswers[method].push_back(answer);
}

std::optional<std::string> InputJournal::takeHostAnswer(const std::string& method) {
    auto it = m_hostAnswers.find(method);
    if (it == m_hostAnswers.end() || it->second.empty()) return std::nullopt;
    std::string answer = std::move(it->second.front());
    it->second.pop_front();
    return answer;
}

std::optional<std::string> InputJournal::replayedHostAnswer(const char* method) {
    if (!m_offline) return std::nullopt;
    std::optional<std::string> answer = takeHostAnswer(method ? method : "");
    if (!answer)
        ENGINE_LOG("The replay left the track at frame %ld: the host call %s has no recorded answer; it answers the default",
                   m_frames, method);
    return answer ? answer : std::string();
}

void InputJournal::recordHostAnswer(const char* method, const std::string& answer) {
    if (!isRecording()) return;
    JournalEntry e;
    e.kind = JournalEntry::Kind::HostAnswer;
    e.text = method ? method : "";
    e.answer = answer;
    record(std::move(e));
}

std::optional<long> InputJournal::takeSeed() {
    if (m_seeds.empty()) return std::nullopt;
    const long seed = m_seeds.front();
    m_seeds.pop_front();
    return seed;
}

}  // namespace engine
