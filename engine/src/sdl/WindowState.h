#pragma once

#include "engine/core/Geometry.h"

namespace engine {

// The window's size (in screen units, as it was last outside fullscreen) and whether it was fullscreen,
// kept across starts in the settings store.
struct WindowState {
    static constexpr float kMinimumScale = 0.6f;     // of the design size: every label still legible
    static constexpr float kDefaultHeightShare = 0.85f;  // of the usable display height, at a first start
    // Past several displays side by side: a larger remembered side is no window this program had.
    static constexpr int kMaxRememberedSide = 16384;

    int width = 0, height = 0;  // 0: none remembered
    bool fullscreen = false;

    static WindowState load();  // an unusable record: one log line, and none remembered
    void save() const;

    static Size minimumSize(const Size& design);
    // The size to open at: the remembered one within the minimum and the usable display area, or a
    // first start's of the design's shape.
    Size openingSize(const Size& design, const Size& usable) const;
};

}  // namespace engine
