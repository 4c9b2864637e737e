// Plays every game with random inputs for a simulated hour each (or the minutes given as the first
// argument): it must never crash, its resident memory must stay within a bound, and every lost game
// must come back to the chooser. Prints one line per game and exits non-zero on the first breach.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "console/CGameScene.h"
#include "console/CSceneBase.h"
#include "engine/core/FrameRate.h"
#include "tests/support/ConsoleHarness.h"

namespace {

constexpr int kFramesPerMinute = engine::kFramesPerSecond * 60;
constexpr double kMaxResidentMb = 512;
constexpr double kMaxGrowthMb = 32;           // from the end of the first simulated minute to the end
constexpr int kMaxFramesToChooser = kFramesPerMinute;  // a game over's animation takes seconds, not a minute

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Result {
    bool ok = true;
    int gamesLost = 0;
    double peakMb = 0;
    double settledMb = 0;
};

Result Play(int scene, int minutes, std::mt19937& random) {
    static const int kButtons[] = {BTN_UP, BTN_RIGHT, BTN_DOWN, BTN_LEFT, BTN_FIRE};
    std::uniform_int_distribution<int> button(0, 4), hold(1, 20);
    Result r;
    ConsoleHarness h;
    h.console()->RunScene(scene);
    int framesSinceGameOver = -1;
    for (int frame = 0; frame < minutes * kFramesPerMinute;) {
        const int b = kButtons[button(random)];
        h.press(b);
        const int n = hold(random);
        h.frames(n);
        h.release(b);
        frame += n;
        const int current = h.console()->GetCurSceneID();
        if (current == SCENE_GAMEOVER && framesSinceGameOver < 0) {
            framesSinceGameOver = 0;
            ++r.gamesLost;
        } else if (framesSinceGameOver >= 0) {
            framesSinceGameOver += n;
            if (current == SCENE_CHOOSE) {
                framesSinceGameOver = -1;
                h.console()->RunScene(scene);  // and on with the same game
            } else if (framesSinceGameOver > kMaxFramesToChooser) {
                std::printf("scene %d: a lost game did not come back to the chooser (scene %d)\n", scene, current);
                r.ok = false;
                return r;
            }
        }
        if (frame / kFramesPerMinute != (frame - n) / kFramesPerMinute) {
            const double mb = ResidentMb();
            if (r.settledMb == 0) r.settledMb = mb;
            if (mb > r.peakMb) r.peakMb = mb;
            if (mb > kMaxResidentMb || mb > r.settledMb + kMaxGrowthMb) {
                std::printf("scene %d: resident memory %.1f MB after %d minutes (settled at %.1f MB)\n", scene, mb,
                            frame / kFramesPerMinute, r.settledMb);
                r.ok = false;
                return r;
            }
        }
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 60;
    std::mt19937 random(argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u);
    double peak = 0;
    for (int scene = SCENE_TANK; scene <= SCENE_TETRIS_EXTENDED; ++scene) {
        Result r = Play(scene, minutes, random);
        if (!r.ok) return 1;
        std::printf("scene %2d: %d simulated minutes, %d games lost and back at the chooser, peak %.1f MB\n", scene,
                    minutes, r.gamesLost, r.peakMb);
        std::fflush(stdout);
        if (r.peakMb > peak) peak = r.peakMb;
    }
    std::printf("soak passed: peak resident memory %.1f MB (bound %.0f MB)\n", peak, kMaxResidentMb);
    return 0;
}
