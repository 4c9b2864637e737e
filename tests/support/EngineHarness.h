#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Geometry.h"
#include "engine/input/KeyCode.h"
#include "tests/support/TestFiles.h"

// The real engine, headless, for one test: the real assets (the atlas loaded), a temporary data
// directory and the log captured. Frames advance only when asked.
class EngineHarness {
public:
    // The engine draws at whatever size its program hands it; its own tests draw at the console's.
    static constexpr float kDesignWidth = 640, kDesignHeight = 1136;

    explicit EngineHarness(double clockSeconds = 1767225600,
                           engine::Size designSize = engine::Size(kDesignWidth, kDesignHeight));
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    void frames(int n);
    void waitMs(double ms);  // frames of 1000/60 ms until at least ms have passed
    void key(engine::KeyCode key, bool down);

    engine::RecordingAudioEngine& audio() const;
    const std::vector<std::string>& logLines() const { return m_log; }
    int logCount(const std::string& line) const;
    void clearLog() { m_log.clear(); }
    const std::string& dataDir() const { return m_dataDir; }
    // Writes a file into the data directory.
    void writeDataFile(const std::string& name, const std::string& content) const;

private:
    TempDir m_folder;
    std::string m_dataDir = m_folder.path() + "/";
    std::vector<std::string> m_log;
};
