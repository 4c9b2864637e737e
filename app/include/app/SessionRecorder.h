#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/input/InputJournal.h"

// Writes the input journal as a script that replays the session: `recording`, the clock's start,
// `offline` and the state section first, then each input after the frames that ran before it. Nothing
// reaches the target before the first frame has run: a run that cannot start leaves a previous
// recording as it was. Then the start replaces a file whole (as the program's saves are written), and
// each frame's lines are written and flushed together at its end, so a crash loses at most the last
// frame. A recording stops, with one log line, before it would pass kMaxRecordingBytes.
class SessionRecorder : public engine::JournalRecorder {
public:
    // The recorder, or null with `error` set to one line. A FIFO is opened without waiting for a
    // reader, and one without a reader is an error.
    static std::unique_ptr<SessionRecorder> open(const std::string& path, double clockStart, std::string& error);
    ~SessionRecorder() override;

    // Lines for the recording's start, after its clock: what the run's options and data folder hold.
    void addStartLines(const std::string& lines);
    void record(const engine::JournalEntry& entry) override;
    void frameEnded(long frames) override;
    // Brings the recording up to `frames` and ends it with a dump, which must show what `shown` does
    // (empty: anything); false when it could not be written.
    bool finish(long frames, const std::string& shown = {});

private:
    SessionRecorder(std::FILE* file, std::string path, bool created)
        : m_file(file), m_path(std::move(path)), m_created(created) {}
    void catchUp(long frames);
    void line(const std::string& text);
    void put(const std::string& text);
    void putFrame();
    void startWriting();
    void writeFailed();  // logs the first failure

    std::FILE* m_file;
    std::string m_path;
    bool m_created;           // the target did not exist before this run
    bool m_started = false;   // the target holds this run's lines; until then they wait in m_waiting
    std::string m_waiting;
    std::string m_frameLines;  // the frame's lines, written at its end
    size_t m_bytes = 0;        // written so far
    long m_written = 0;  // frames the recording has covered
    bool m_failed = false;
};
