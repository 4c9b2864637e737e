#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/input/KeyCode.h"

namespace engine {

// One event as the event queue's drain handed it over, stamped with the frames that had run before it.
struct JournalEntry {
    enum class Kind { Key, Touch, Focus, Background, Foreground, Reply, HostAnswer, Command, Skip, Seed };
    enum class Phase { Began, Moved, Ended, Cancelled };

    Kind kind = Kind::Command;
    long frame = 0;        // frames completed when it entered
    bool inFrame = false;  // entered while a frame ran (a reply handed over by the scheduler)
    KeyCode key = KeyCode::Unknown;
    bool down = false;     // key pressed, focus gained
    Phase phase = Phase::Began;
    int touch = 0;
    Vec2 at;               // design points
    std::string text;      // reply: the URL; host answer: the method; command: its script line
    std::string answer;    // host answer
    bool succeeded = false;
    long status = 0;       // reply: the HTTP status, 0 for none
    std::vector<char> body;
    long count = 0;        // skip: frames dropped; seed: the random numbers' seed
};

// Receives every entry as it happens, and each frame's end (the moment to flush what it holds).
class JournalRecorder {
public:
    virtual ~JournalRecorder() = default;
    virtual void record(const JournalEntry& entry) = 0;
    virtual void frameEnded(long frames) = 0;
};

// The journal of a run: the event queue's drain (EventQueue) records each event here, stamped with the
// frames run, and a recorder hears them all; the frame counter. In a replay (offline) the network and
// the host are never asked: replies and answers come from the journal.
class InputJournal {
public:
    static InputJournal* getInstance();

    // Back to the state of a fresh run: no recorder, no frames, online, no host answers. Each test that
    // records, replays or counts frames starts from it.
    void reset() { *this = InputJournal(); }

    void setRecorder(JournalRecorder* recorder) { m_recorder = recorder; }
    bool isRecording() const { return m_recorder != nullptr; }
    void record(JournalEntry entry);

    // The frame clock's count; Platform::stepFrame brackets each frame.
    long frames() const { return m_frames; }
    void frameBegan() { m_inFrame = true; }
    void frameEnded();

    void setOffline(bool offline) { m_offline = offline; }
    bool isOffline() const { return m_offline; }
    void addHostAnswer(const std::string& method, const std::string& answer);
    // The next recorded answer of `method`, in order; nullopt when the journal holds no more.
    std::optional<std::string> takeHostAnswer(const std::string& method);
    // A replay's random seeds, in the order the recorded run took them.
    void addSeed(long seed) { m_seeds.push_back(seed); }
    std::optional<long> takeSeed();

private:
    InputJournal() = default;

    JournalRecorder* m_recorder = nullptr;
    long m_frames = 0;
    bool m_inFrame = false;
    bool m_offline = false;
    std::map<std::string, std::deque<std::string>> m_hostAnswers;
    std::deque<long> m_seeds;
};

}  // namespace engine
