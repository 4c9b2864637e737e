#pragma once

#include <cstdint>
#include <functional>

#include "console/SceneShared.h"

class CGameScene;

// Small rules that several games share word for word. Each game keeps its own timings and counts;
// these only carry them out.

// What a game with lives keeps of its run: the read-outs and the lives left.
struct RoundState {
    int32_t speed = 0;
    int32_t level = 0;
    int32_t lives = 0;
    int32_t score = 0;
};

// A game that also shows an explosion's blinks and a bonus count between its rounds.
struct PhaseState : RoundState {
    bool boomOn = true;
    int32_t boomFrame = 0;
    int32_t bonusCount = 0;
};

// A new game from the settings store ("SPEED", "LEVEL", "LIFE"): score 0, and the score, level and
// lives shown at once; the speed read-out keeps what it shows until the first level is cleared.
void StartGameFromSettings(CGameScene* console, RoundState& round);

// Lives show as lit cells in the top row of the preview.
int LivesPreviewState(int lives, int row, int col);

// One speed step up after a cleared level, shown on the read-outs; past speed 10 the level rises
// instead, and past level 10 it starts again at 0.
void AdvanceSpeedLevel(CGameScene* console, RoundState& round);

// The 4 x 4 explosion pattern placed with its top-left cell at (top, left).
bool InBoomWindow(int top, int left, int row, int col);
// The pattern's cell at (row, col) while the blink shows it, else dark; the cell must lie in the window.
int BoomCell(int top, int left, int row, int col, bool shown);

// Whether `timer`, with `elapsedMs` more, has gathered `intervalMs`; it then restarts at 0.
bool TimerDue(float& timer, float elapsedMs, float intervalMs);

// A phase counted in ticks, such as an explosion's blinks or a bonus count: `ticks` counted ticks
// `intervalMs` apart, then the closing one.
struct PhaseTiming {
    float intervalMs;
    int32_t ticks;
};

// One tick of an explosion: the first `ticks` flip `boomOn`; the closing one takes a life, and while
// lives are left `restart` sets the board up again. Returns whether the game goes on.
bool ExplosionTick(CGameScene* console, int32_t ticks, PhaseState& round, const std::function<void()>& restart);
// The same, run by `timer` in every frame. Returns whether the board is to be redrawn.
bool PlayExplosion(CGameScene* console, float& timer, float elapsedMs, PhaseTiming timing, PhaseState& round,
                   const std::function<void()>& restart);

// One tick of the bonus count after a cleared level: the first `ticks` add `points` to the score; the
// closing one moves to the next speed (AdvanceSpeedLevel) and `nextLevel` sets up its board. Returns
// whether that closing tick came, so that the board is to be redrawn.
bool BonusTick(CGameScene* console, int32_t ticks, int points, PhaseState& round,
               const std::function<void()>& nextLevel);
// The same, run by `timer` in every frame.
bool PlayBonus(CGameScene* console, float& timer, float elapsedMs, PhaseTiming timing, int points, PhaseState& round,
               const std::function<void()>& nextLevel);

// Takes one life and shows the rest in the preview; with none left the game-over scene runs.
// Returns whether the game goes on.
bool TakeLife(CGameScene* console, RoundState& round);

// The one-cell step of each DIRECTION, as a (row, column) offset.
extern const POSITION DIRECTION_STEP[4];
