#pragma once

namespace engine {

// Every frame is this long in every backend; real time only decides how many frames run.
inline constexpr int kFramesPerSecond = 60;
inline constexpr double kFrameSeconds = 1.0 / kFramesPerSecond;
inline constexpr double kFrameMs = 1000.0 / kFramesPerSecond;
// One frame as mainLoop and the scheduler take it.
inline constexpr float kFrameDt = static_cast<float>(kFrameSeconds);

}  // namespace engine
