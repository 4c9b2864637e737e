#pragma once

#include <string>

#include "tests/support/EngineHarness.h"

class CGameScene;
class MoreGamesOpener;

// The engine harness with the general manager and the console, with the built-in games, on the screen.
// A layer above may hand in the panel behind More (it must outlive the harness).
class ConsoleHarness : public EngineHarness {
public:
    explicit ConsoleHarness(double clockSeconds = 1767225600, bool createConsole = true,
                            MoreGamesOpener* moreGames = nullptr);

    CGameScene* console() const { return m_console; }
    // Controls through the real touch path at the control's centre; BTN_UP by its key, which works with
    // or without the selector (its button shows only with it).
    void press(int button);
    void release(int button);
    void tap(int button);

    std::string board() const;    // 20 lines of '#' (lit) and '.' read from the drawn cells
    std::string preview() const;  // 4 lines
    bool lit(int row, int col) const;

    // Files for the console to find go in with writeDataFile before this (use createConsole = false).
    void startConsole();

private:
    CGameScene* m_console = nullptr;
    MoreGamesOpener* m_moreGames = nullptr;
    int m_nextTouch = 500;
    int m_heldTouch[16] = {};
};
