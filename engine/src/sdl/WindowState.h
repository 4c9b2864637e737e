#pragma once

#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

// The window's size and place (in screen units, as they were last outside fullscreen) and whether it was
// fullscreen, kept across starts in the settings store.
struct WindowState {
    static constexpr float kMinimumScale = 0.6f;     // of the design size: every label still legible
    static constexpr float kDefaultHeightShare = 0.85f;  // of the usable display height, at a first start
    // Past several displays side by side: a larger remembered side is no window this program had.
    static constexpr int kMaxRememberedSide = 16384;

    int width = 0, height = 0;  // 0: none remembered
    int x = 0, y = 0;
    bool placed = false;  // whether x and y are remembered; if not, the window opens centred
    bool fullscreen = false;

    static WindowState load();  // an unusable record: one log line, and none remembered
    void save() const;

    // Six tenths of the design, or less on a display whose usable area is smaller, so that the whole
    // console, controls included, fits on it (the picture shrinks with the window).
    static Size minimumSize(const Size& design, const Size& usable);
    // The size to open at: the remembered one within the minimum and the usable display area, or a
    // first start's of the design's shape.
    Size openingSize(const Size& design, const Size& usable) const;
    // A remembered place whose window would show on none of the displays (one unplugged since): one log
    // line, and the place is forgotten.
    void forgetPlaceOffEvery(const std::vector<Rect>& displays);
};

}  // namespace engine
