#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/input/InputJournal.h"

// Writes the input journal as a script that replays the session: the clock's start and `offline`
// first, then each input after the frames that ran before it. Lines are written as they come and
// flushed at each frame's end, so a crash loses at most the last frame.
class SessionRecorder : public engine::JournalRecorder {
public:
    // The recorder, or null with `error` set to one line.
    static std::unique_ptr<SessionRecorder> open(const std::string& path, double clockStart, std::string& error);
    ~SessionRecorder() override;

    void record(const engine::JournalEntry& entry) override;
    void frameEnded(long frames) override;
    // Brings the recording up to `frames` and ends it with a dump; false when it could not be written.
    bool finish(long frames);

private:
    SessionRecorder(std::FILE* file, std::string path) : m_file(file), m_path(std::move(path)) {}
    void catchUp(long frames);
    void line(const std::string& text);
    void writeFailed();  // logs the first failure

    std::FILE* m_file;
    std::string m_path;
    long m_written = 0;  // frames the recording has covered
    bool m_failed = false;
};
