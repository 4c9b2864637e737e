#include "engine/render/CanvasScaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace engine {

void CanvasScaler::Axis::build(int sourceLength, int targetLength) {
    source = sourceLength;
    target = targetLength;
    first.assign(static_cast<size_t>(std::max(0, target)), 0);
    offset.assign(1, 0);
    weights.clear();
    for (int i = 0; i < target; ++i) {
        // Window pixel i covers canvas [a, b); integer arithmetic keeps neighbouring pixels exact.
        const int64_t a = static_cast<int64_t>(i) * source, b = static_cast<int64_t>(i + 1) * source;
        const int from = static_cast<int>(a / target), to = static_cast<int>((b + target - 1) / target);
        first[static_cast<size_t>(i)] = from;
        const size_t start = weights.size();
        uint32_t given = 0;
        for (int j = from; j < to; ++j) {
            const int64_t overlap = std::min(b, int64_t{j + 1} * target) - std::max(a, int64_t{j} * target);
            const auto w = static_cast<uint32_t>(overlap * kOne / source);
            weights.push_back(w);
            given += w;
        }
        // What rounding lost goes to the largest share, so that a flat colour stays exactly that colour.
        auto largest = std::max_element(weights.begin() + static_cast<std::ptrdiff_t>(start), weights.end());
        *largest += kOne - given;
        offset.push_back(static_cast<int>(weights.size()));
    }
}

CanvasScaler::Span CanvasScaler::Axis::reading(int begin, int end, int shift) const {
    begin = std::max(begin, 0);
    end = std::min(end, source);
    if (end <= begin || target <= 0) return {};
    const int64_t lo = int64_t{begin} * target / source;
    const int64_t hi = (int64_t{end} * target + source - 1) / source;
    return {static_cast<int>(lo) + shift, static_cast<int>(std::min<int64_t>(hi, target)) + shift};
}

void CanvasScaler::setGeometry(int canvasWidth, int canvasHeight, const Letterbox& box) {
    if (canvasWidth == m_canvasWidth && canvasHeight == m_canvasHeight && box.width == m_box.width &&
        box.height == m_box.height) {
        m_box = box;
        return;
    }
    m_box = box;
    m_canvasWidth = canvasWidth;
    m_canvasHeight = canvasHeight;
    m_across.build(canvasWidth, box.width);
    m_down.build(canvasHeight, box.height);
    m_blend.assign(static_cast<size_t>(std::max(0, canvasWidth)) * 4, 0);
}

void CanvasScaler::scaleRow(const uint8_t* canvas, int pitch, int y, int x0, int x1, uint32_t* out) {
    const int row = y - m_box.y;
    const int c0 = x0 - m_box.x, c1 = x1 - m_box.x;
    if (row < 0 || row >= m_down.target || c0 < 0 || c1 > m_across.target || c0 >= c1) return;
    const int top = m_down.first[static_cast<size_t>(row)];
    if (m_box.whole) {  // one canvas pixel for each window pixel: a plain copy
        const auto* source = reinterpret_cast<const uint32_t*>(canvas + static_cast<std::ptrdiff_t>(top) * pitch);
        for (int c = c0; c < c1; ++c) out[c - c0] = source[m_across.first[static_cast<size_t>(c)]];
        return;
    }
    // Down first, over only the canvas columns these window columns read.
    const int from = m_across.first[static_cast<size_t>(c0)];
    const int to = m_across.first[static_cast<size_t>(c1 - 1)] + m_across.count(c1 - 1);
    uint32_t* blend = m_blend.data();
    const int begin = from * 4, end = to * 4;
    std::fill(blend + begin, blend + end, 0u);
    const uint32_t* downWeights = &m_down.weights[static_cast<size_t>(m_down.offset[static_cast<size_t>(row)])];
    for (int k = 0, n = m_down.count(row); k < n; ++k) {
        const uint32_t w = downWeights[k];
        const uint8_t* source = canvas + static_cast<std::ptrdiff_t>(top + k) * pitch;
        for (int b = begin; b < end; ++b) blend[b] += source[b] * w;
    }
    // Then across. The sums down (up to 255 x kOne) lose their lowest bits first, so that the sums
    // across stay within 32 bits.
    constexpr int kDrop = 4;
    constexpr int kShift = 2 * kOneBits - kDrop;
    for (int b = begin; b < end; ++b) blend[b] >>= kDrop;
    const int* first = m_across.first.data();
    const int* offset = m_across.offset.data();
    const uint32_t* weights = m_across.weights.data();
    for (int c = c0; c < c1; ++c) {
        uint32_t sum[4] = {1u << (kShift - 1), 1u << (kShift - 1), 1u << (kShift - 1), 1u << (kShift - 1)};
        const uint32_t* w = weights + offset[c];
        const uint32_t* source = blend + first[c] * 4;
        for (int k = 0, n = offset[c + 1] - offset[c]; k < n; ++k, source += 4)
            for (int b = 0; b < 4; ++b) sum[b] += source[b] * w[k];
        uint8_t pixel[4];
        for (int b = 0; b < 4; ++b) pixel[b] = static_cast<uint8_t>(std::min<uint32_t>(255, sum[b] >> kShift));
        std::memcpy(&out[c - c0], pixel, 4);
    }
}

}  // namespace engine
