#include "base/FramePacer.h"

#include <cmath>

#include "engine/core/FrameRate.h"

namespace engine {

FramePacer::Due FramePacer::due(double nowSeconds) {
    Due d;
    // A NaN or backwards step of the clock runs nothing rather than a huge count.
    if (!(nowSeconds >= m_next)) return d;
    const double behind = std::floor((nowSeconds - m_next) / kFrameSeconds) + 1;
    d.run = behind > kMaxCatchUpFrames ? kMaxCatchUpFrames : static_cast<long>(behind);
    if (behind > kMaxCatchUpFrames) {
        d.dropped = behind > 1e9 ? 1000000000L : static_cast<long>(behind) - kMaxCatchUpFrames;
        m_next = nowSeconds + kFrameSeconds;
        return d;
    }
    m_next += static_cast<double>(d.run) * kFrameSeconds;
    return d;
}

}  // namespace engine
