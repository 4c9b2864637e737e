#include "engine/input/InputJournal.h"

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

std::optional<long> InputJournal::takeSeed() {
    if (m_seeds.empty()) return std::nullopt;
    const long seed = m_seeds.front();
    m_seeds.pop_front();
    return seed;
}

}  // namespace engine
