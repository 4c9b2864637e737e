#include "games/GameHelpers.h"

#include <algorithm>

#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "console/CSceneBase.h"
#include "console/SceneShared.h"
#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

namespace {
constexpr int32_t kTopSpeed = 10;
constexpr int32_t kTopLevel = 10;
// The preview shows one lit cell a life, four at most.
constexpr int32_t kMostLives = 4;

// The store is outside input: a number past the game's range is brought into it, with one line.
int32_t StoredNumber(const char* key, int32_t fallback, int32_t lowest, int32_t highest) {
    const int32_t stored = engine::SettingsStore::getInstance()->getIntegerForKey(key, fallback);
    const int32_t kept = std::clamp(stored, lowest, highest);
    if (kept != stored) ENGINE_LOG("setting %s: %d is outside %d..%d, %d used", key, stored, lowest, highest, kept);
    return kept;
}
}  // namespace

const POSITION DIRECTION_STEP[4] = {POSITION(0, 1), POSITION(1, 0), POSITION(0, -1), POSITION(-1, 0)};

void StartGameFromSettings(CGameScene* console, RoundState& round) {
    round.speed = StoredNumber(SettingKey::SPEED, 0, 0, kTopSpeed);
    round.level = StoredNumber(SettingKey::LEVEL, 0, 0, kTopLevel);
    round.lives = StoredNumber(SettingKey::LIFE, kMostLives, 0, kMostLives);
    round.score = 0;
    console->UpdateScore(0, false);
    console->UpdateLevel(round.level);
    console->UpdateSmallBricks();
}

int LivesPreviewState(int lives, int row, int col) { return row == 0 && col < lives ? 1 : 0; }

void AdvanceSpeedLevel(CGameScene* console, RoundState& round) {
    if (++round.speed > kTopSpeed) {
        round.speed = 0;
        if (++round.level > kTopLevel) round.level = 0;
    }
    console->UpdateLevel(round.level);
    console->UpdateSpeed(round.speed);
}

bool InBoomWindow(int top, int left, int row, int col) {
    return row >= top && row < top + 4 && col >= left && col < left + 4;
}

int BoomCell(int top, int left, int row, int col, bool shown) {
    return shown && BOOM_STATE[row - top][col - left] ? 1 : 0;
}

bool TimerDue(float& timer, float elapsedMs, float intervalMs) {
    timer += elapsedMs;
    if (timer < intervalMs) return false;
    timer = 0;
    return true;
}

bool ExplosionTick(CGameScene* console, int32_t ticks, PhaseState& round, const std::function<void()>& restart) {
    if (round.boomFrame < ticks) {
        round.boomOn = !round.boomOn;
        ++round.boomFrame;
        return true;
    }
    if (!TakeLife(console, round)) return false;
    restart();
    return true;
}

bool PlayExplosion(CGameScene* console, float& timer, float elapsedMs, PhaseTiming timing, PhaseState& round,
                   const std::function<void()>& restart) {
    return TimerDue(timer, elapsedMs, timing.intervalMs) && ExplosionTick(console, timing.ticks, round, restart);
}

bool BonusTick(CGameScene* console, int32_t ticks, int points, PhaseState& round,
               const std::function<void()>& nextLevel) {
    if (round.bonusCount < ticks) {
        ++round.bonusCount;
        round.score += points;
        console->UpdateScore(round.score, true);
        return false;
    }
    AdvanceSpeedLevel(console, round);
    nextLevel();
    return true;
}

bool PlayBonus(CGameScene* console, float& timer, float elapsedMs, PhaseTiming timing, int points, PhaseState& round,
               const std::function<void()>& nextLevel) {
    return TimerDue(timer, elapsedMs, timing.intervalMs) && BonusTick(console, timing.ticks, points, round, nextLevel);
}

bool TakeLife(CGameScene* console, RoundState& round) {
    --round.lives;
    console->UpdateSmallBricks();
    if (round.lives > 0) return true;
    console->RunScene(SCENE_GAMEOVER);
    return false;
}
