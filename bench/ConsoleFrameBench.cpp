// The console's frame for each game over a long run of random presses: without drawing (the active
// scene's Play and the console's diff redraw), and as the headless program runs it (drawing the damage).
#include <benchmark/benchmark.h>
#include <cxxabi.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "bench/RandomPresses.h"
#include "bench/Range.h"
#include "console/CGameScene.h"
#include "console/CSceneBase.h"
#include "engine/base/Director.h"
#include "engine/base/Platform.h"
#include "engine/base/Scheduler.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameRate.h"
#include "tests/support/ConsoleHarness.h"

namespace {

// The class that runs under this id, so that a placeholder shows in the report as one.
std::string SceneName(CSceneBase* scene) {
    if (!scene) return "none";
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*scene).name(), nullptr, nullptr, &status),
                                                 std::free);
    return status == 0 ? name.get() : typeid(*scene).name();
}

// Times one frame a game plays (the presses of that frame included) with `frame`. A frame that loses
// the game runs the game-over scene, which writes the high scores to disk: that once-a-game cost is
// left out of the figure and counted as "games"; the player starts the game again at once.
template <typename Frame>
void TimeFrames(benchmark::State& state, Frame frame) {
    const int id = static_cast<int>(state.range(0));
    ConsoleHarness harness;
    CGameScene* console = harness.console();
    console->RunScene(id);
    RandomPresses player(console);
    int games = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        player.step();
        frame();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (console->GetCurSceneID() == id) {
            state.SetIterationTime(spent.count());
            continue;
        }
        state.SetIterationTime(0);
        ++games;
        harness.clearLog();
        console->RunScene(id);
    }
    state.counters["games"] = games;
    state.SetLabel(SceneName(console->GetScene(id)));
}

void BM_ConsoleFrame(benchmark::State& state) {
    // The frame loop without its last step, drawing.
    TimeFrames(state, [] {
        engine::Clock::getInstance()->advance(engine::kFrameDt);
        engine::Director::getInstance()->getScheduler()->update(engine::kFrameDt);
        engine::AutoreleasePool::getInstance()->drain();
    });
}

void BM_HeadlessFrame(benchmark::State& state) { TimeFrames(state, [] { engine::Platform::stepFrame(); }); }
}  // namespace

// Scene ids 2 to 10: the nine games.
BENCHMARK(BM_ConsoleFrame)->ArgName("scene")->DenseRange(SCENE_TANK, SCENE_TETRIS_EXTENDED)->UseManualTime()
    ->Apply(WithRange);
BENCHMARK(BM_HeadlessFrame)->ArgName("scene")->DenseRange(SCENE_TANK, SCENE_TETRIS_EXTENDED)->UseManualTime()
    ->Apply(WithRange);
