#include "engine/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Letterbox Letterbox::fit(const Size& design, int windowWidth, int windowHeight) {
    Letterbox box;
    box.design = design;
    if (!(design.width > 0) || !(design.height > 0) || windowWidth <= 0 || windowHeight <= 0) return box;
    const double scale = std::min(windowWidth / static_cast<double>(design.width),
                                  windowHeight / static_cast<double>(design.height));
    const double multiple = std::floor(scale);
    box.whole = multiple >= 1;
    const double used = box.whole ? multiple : scale;
    // Rounded, then held inside the window: the shorter side may come out a pixel short of filling it.
    box.width = std::clamp(static_cast<int>(std::lround(design.width * used)), 1, windowWidth);
    box.height = std::clamp(static_cast<int>(std::lround(design.height * used)), 1, windowHeight);
    box.x = (windowWidth - box.width) / 2;
    box.y = (windowHeight - box.height) / 2;
    return box;
}

Vec2 Letterbox::toWindow(const Vec2& point) const {
    return {x + point.x * scaleX(), y + (design.height - point.y) * scaleY()};
}

Vec2 Letterbox::toDesign(float px, float py) const {
    if (width <= 0 || height <= 0) return {};
    return {(px - x) / scaleX(), design.height - (py - y) / scaleY()};
}

}  // namespace engine
