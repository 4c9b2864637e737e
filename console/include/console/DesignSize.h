#pragma once

// The design area, portrait; the console's layout is written in these points.
inline constexpr float kDesignWidth = 640;
inline constexpr float kDesignHeight = 1136;
