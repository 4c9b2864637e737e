#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

class CGameScene;
class MoreGamesOpener;

// A headless program for one test: the real engine with the real assets, a temporary data directory,
// the general manager and the console, with the built-in games, on the screen. Frames advance only when
// asked. A layer above may hand in the panel behind More (it must outlive the harness).
class ConsoleHarness {
public:
    explicit ConsoleHarness(double clockSeconds = 1767225600, bool createConsole = true,
                            MoreGamesOpener* moreGames = nullptr);
    ~ConsoleHarness();
    ConsoleHarness(const ConsoleHarness&) = delete;
    ConsoleHarness& operator=(const ConsoleHarness&) = delete;

    CGameScene* console() const { return m_console; }
    void frames(int n);
    void waitMs(double ms);  // frames of 1000/60 ms until at least ms have passed

    // Controls through the real touch path at the control's centre; BTN_UP (keyboard only) by its key.
    void press(int button);
    void release(int button);
    void tap(int button);
    void key(engine::KeyCode key, bool down);

    std::string board() const;    // 20 lines of '#' (lit) and '.' read from the drawn cells
    std::string preview() const;  // 4 lines
    bool lit(int row, int col) const;

    engine::RecordingAudioEngine& audio() const;
    const std::vector<std::string>& logLines() const { return m_log; }
    int logCount(const std::string& line) const;
    void clearLog() { m_log.clear(); }
    const std::string& dataDir() const { return m_dataDir; }

    // Writes a file into the data directory before the console starts (use createConsole = false).
    void writeDataFile(const std::string& name, const std::string& content) const;
    void startConsole();

private:
    std::string m_dataDir;
    std::vector<std::string> m_log;
    CGameScene* m_console = nullptr;
    MoreGamesOpener* m_moreGames = nullptr;
    int m_nextTouch = 500;
    int m_heldTouch[16] = {};
};
