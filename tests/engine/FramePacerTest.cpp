#include "sdl/FramePacer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/FrameRate.h"

namespace {

using engine::FramePacer;
using engine::kFrameSeconds;
using engine::kMaxCatchUpFrames;

TEST(FramePacer, RealTimeDecidesHowManyFramesRunAndAStallDropsThePastTheBound) {
    struct Case {
        double behindFrames;  // how far real time is past the next frame, in frames
        long run;
        long dropped;
    };
    const Case cases[] = {
        {-0.5, 0, 0},
        {0, 1, 0},
        {0.5, 1, 0},
        {1.5, 2, 0},
        {kMaxCatchUpFrames - 0.5, kMaxCatchUpFrames, 0},  // at the bound
        {kMaxCatchUpFrames + 0.5, kMaxCatchUpFrames, 1},  // just past it
        {1e12, kMaxCatchUpFrames, 1000000000L},
    };
    for (const Case& c : cases) {
        FramePacer pacer(100);
        const FramePacer::Due due = pacer.due(100 + c.behindFrames * kFrameSeconds);
        EXPECT_EQ(due.run, c.run) << c.behindFrames;
        EXPECT_EQ(due.dropped, c.dropped) << c.behindFrames;
    }
}

TEST(FramePacer, FramesFollowOneAnotherAtTheFrameRate) {
    FramePacer pacer(0);
    long frames = 0;
    for (int ms = 0; ms <= 1008; ++ms) frames += pacer.due(ms / 1000.0).run;
    EXPECT_EQ(frames, engine::kFramesPerSecond + 1);  // at 0 and every 1/60 s after, 1 s included
    EXPECT_EQ(pacer.due(std::nan("")).run, 0);
}

}  // namespace
