#include "sdl/WindowState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

namespace engine {

namespace {
constexpr const char* kWidthKey = "window.width";
constexpr const char* kHeightKey = "window.height";
constexpr const char* kFullscreenKey = "window.fullscreen";
constexpr const char* kXKey = "window.x";
constexpr const char* kYKey = "window.y";
constexpr const char* kPlacedKey = "window.placed";

// A row under `key` that reads as no size (text, a blob, 0) is an odd record, not a missing one.
bool Odd(SettingsStore* store, const char* key, int side) { return side <= 0 && store->hasKey(key); }
}  // namespace

WindowState WindowState::load() {
    SettingsStore* store = SettingsStore::getInstance();
    WindowState s;
    s.width = store->getIntegerForKey(kWidthKey, 0);
    s.height = store->getIntegerForKey(kHeightKey, 0);
    s.fullscreen = store->getBoolForKey(kFullscreenKey, false);
    s.placed = store->getBoolForKey(kPlacedKey, false);
    s.x = store->getIntegerForKey(kXKey, 0);
    s.y = store->getIntegerForKey(kYKey, 0);
    if (s.width < 0 || s.height < 0 || (s.width == 0) != (s.height == 0) || s.width > kMaxRememberedSide ||
        s.height > kMaxRememberedSide || Odd(store, kWidthKey, s.width) || Odd(store, kHeightKey, s.height)) {
        ENGINE_LOG("Window: the remembered size %d x %d is unusable; opening at the default size", s.width, s.height);
        s.width = s.height = 0;
    }
    return s;
}

void WindowState::save() const {
    SettingsStore* store = SettingsStore::getInstance();
    store->setIntegerForKey(kWidthKey, width);
    store->setIntegerForKey(kHeightKey, height);
    store->setBoolForKey(kFullscreenKey, fullscreen);
    store->setBoolForKey(kPlacedKey, placed);
    store->setIntegerForKey(kXKey, x);
    store->setIntegerForKey(kYKey, y);
}

Size WindowState::minimumSize(const Size& design, const Size& usable) {
    return {std::min(std::ceil(design.width * kMinimumScale), usable.width),
            std::min(std::ceil(design.height * kMinimumScale), usable.height)};
}

Size WindowState::openingSize(const Size& design, const Size& usable) const {
    const Size least = minimumSize(design, usable);
    Size size(static_cast<float>(width), static_cast<float>(height));
    if (width <= 0 || height <= 0) {
        const float h = std::floor(usable.height * kDefaultHeightShare);
        size = Size(std::floor(h * design.width / design.height), h);
    }
    return {std::min(std::max(size.width, least.width), usable.width),
            std::min(std::max(size.height, least.height), usable.height)};
}

void WindowState::forgetPlaceOffEvery(const std::vector<Rect>& displays) {
    if (!placed) return;
    const Rect window(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height));
    for (const Rect& display : displays)
        if (!window.intersection(display).isEmpty()) return;
    ENGINE_LOG("Window: the remembered place %d, %d is on no display; opening centred", x, y);
    placed = false;
}

}  // namespace engine
