#include <gtest/gtest.h>

#include "app/ReplayControls.h"

namespace {

using engine::FrameGate;
using engine::KeyCode;

// Up doubles the speed up to its bound and no further; Down halves it back to the recorded one.
TEST(ReplayControls, TheSpeedDoublesUpToItsBoundAndHalvesBackToTheRecordedOne) {
    ReplayControls controls;
    for (int want : {2, 4, 8, 16, ReplayControls::kFastest}) {
        controls.key(KeyCode::Up);
        EXPECT_EQ(controls.speed(), want);
    }
    for (int want : {8, 4, 2, 1, 1}) {
        controls.key(KeyCode::Down);
        EXPECT_EQ(controls.speed(), want);
    }
}

// Paused, no frame runs until Right lets exactly one through; at the recording's end the frames hold for
// good; other keys do nothing.
TEST(ReplayControls, PausedOneFrameRunsAtEachStepAndTheEndHolds) {
    ReplayControls controls;
    int asked = 0;
    bool ended = false;
    auto frame = [&] {
        ++asked;
        return FrameGate::Run;
    };
    auto atEnd = [&] { return ended; };
    EXPECT_EQ(controls.gate(frame, atEnd), FrameGate::Run);
    EXPECT_EQ(asked, 1);
    for (KeyCode other : {KeyCode::A, KeyCode::Left, KeyCode::Escape, KeyCode::Other}) controls.key(other);
    EXPECT_FALSE(controls.paused());
    controls.key(KeyCode::Space);
    EXPECT_EQ(controls.gate(frame, atEnd), FrameGate::Hold);
    EXPECT_EQ(controls.gate(frame, atEnd), FrameGate::Hold);
    controls.key(KeyCode::Right);
    EXPECT_EQ(controls.gate(frame, atEnd), FrameGate::Run);
    EXPECT_EQ(controls.gate(frame, atEnd), FrameGate::Hold);
    EXPECT_EQ(asked, 2);
    controls.key(KeyCode::P);
    EXPECT_FALSE(controls.paused());
    ended = true;
    EXPECT_EQ(controls.gate(frame, atEnd), FrameGate::Hold);
    EXPECT_EQ(asked, 2);
}

}  // namespace
