#include "base/FramePacer.h"
#include "base/FrameLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/FrameRate.h"
#include "engine/input/EventQueue.h"
#include "engine/input/InputJournal.h"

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

// The window's loop on a clock that moves only while it sleeps, by what it asked for and a busy machine's
// lateness: a frame that waits half a second for the network costs one wake-up per poll and runs
// nothing meanwhile; the reply's frame runs at the next poll, and the frames after it one a wake-up, not
// a burst making up the time held.
TEST(FrameLoop, AHoldForTheNetworkPollsAtItsPaceAndRunsNoBurstAfter) {
    constexpr long kHeldFrame = 10, kAfter = 60;
    constexpr double kNetworkSeconds = 0.5;
    constexpr long kAskBound = 100000;  // ends a loop that never sleeps
    for (const double lateSeconds : {0.0, 0.0003, 0.007}) {
        SCOPED_TRACE(lateSeconds);
        double now = 100;
        std::optional<double> replyAt;
        long asks = 0, held = 0, frames = 0, framesThisWake = 0, burst = 0, ranWhileHeld = 0;
        std::optional<double> firstAfterReply;
        engine::FrameLoopSteps steps;
        steps.now = [&] { return now; };
        steps.wait = [&](int ms) {
            now += ms / 1000.0 + lateSeconds;
            framesThisWake = 0;
        };
        steps.idle = [] { return false; };
        steps.perFrame = [&] {
            if (++asks > kAskBound) return engine::FrameGate::Stop;
            if (frames == kHeldFrame && !replyAt) replyAt = now + kNetworkSeconds;
            if (replyAt && now < *replyAt) {
                ++held;
                return engine::FrameGate::Hold;
            }
            return frames < kHeldFrame + kAfter ? engine::FrameGate::Run : engine::FrameGate::Stop;
        };
        steps.step = [&] {
            ++frames;
            if (!replyAt) return;
            if (now < *replyAt) ++ranWhileHeld;
            if (!firstAfterReply) firstAfterReply = now;
            burst = std::max(burst, ++framesThisWake);
        };
        steps.woken = [] {};
        EXPECT_EQ(engine::RunFrameLoop(steps), 0);
        EXPECT_EQ(frames, kHeldFrame + kAfter);
        EXPECT_EQ(ranWhileHeld, 0);
        EXPECT_GT(held, 0);
        EXPECT_LE(held, static_cast<long>(kNetworkSeconds / engine::kHoldPollSeconds) + 1);
        ASSERT_TRUE(firstAfterReply && replyAt);
        EXPECT_LE(*firstAfterReply - *replyAt, engine::kHoldPollSeconds + lateSeconds + 1e-9);
        EXPECT_EQ(burst, 1);
    }
}

// An idle window sleeps long between batches of frames, but not while events wait in the queue: they
// would change what the frames show, so they get the next frame.
TEST(FrameLoop, AnIdleLoopSleepsLongOnlyWhileNoEventWaits) {
    for (const bool waiting : {false, true}) {
        SCOPED_TRACE(waiting);
        engine::EventQueue* queue = engine::EventQueue::getInstance();
        if (waiting) queue->pushFocus(true);
        double now = 100;
        std::optional<int> firstWait;
        engine::FrameLoopSteps steps;
        steps.now = [&] { return now; };
        steps.wait = [&](int ms) {
            if (!firstWait) firstWait = ms;
            now += ms / 1000.0;
        };
        steps.idle = [] { return true; };
        steps.perFrame = [] { return engine::FrameGate::Stop; };
        steps.step = [] {};
        steps.woken = [] {};
        engine::RunFrameLoop(steps);
        ASSERT_TRUE(firstWait);
        if (waiting)
            EXPECT_LE(*firstWait, static_cast<int>(std::ceil(engine::kFrameSeconds * 1000)));
        else
            EXPECT_EQ(*firstWait, engine::kIdleWaitMs);
        queue->reset();
        engine::InputJournal::getInstance()->reset();
    }
}

}  // namespace
