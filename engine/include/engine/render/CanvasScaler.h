#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Letterbox.h"

namespace engine {

// Copies parts of a canvas of 4-byte pixels onto a window's letterboxed picture: whole multiples as
// sharp blocks, a shrunk picture averaged over the area each window pixel covers, so thin strokes
// keep their weight. The bytes of a pixel are averaged one by one, whatever their order.
class CanvasScaler {
public:
    struct Span {
        int begin = 0, end = 0;  // window pixels [begin, end)
        bool empty() const { return end <= begin; }
    };

    // Rebuilds the tables only when the sizes change.
    void setGeometry(int canvasWidth, int canvasHeight, const Letterbox& box);
    const Letterbox& box() const { return m_box; }

    // The window columns (rows) whose pixels read any of the canvas columns (rows) [begin, end).
    Span columnsReading(int begin, int end) const { return m_across.reading(begin, end, m_box.x); }
    Span rowsReading(int begin, int end) const { return m_down.reading(begin, end, m_box.y); }

    // Window row y, columns [x0, x1) inside the picture, into out (x1 - x0 pixels, the canvas's layout).
    void scaleRow(const uint8_t* canvas, int pitch, int y, int x0, int x1, uint32_t* out);

private:
    static constexpr int kOneBits = 12;
    static constexpr uint32_t kOne = 1u << kOneBits;  // fixed-point weight of a whole source pixel

    // For each window pixel along one axis, the canvas pixels it covers and how much of each.
    struct Axis {
        int source = 0, target = 0;
        std::vector<int> first, offset;  // first canvas pixel; where its weights start
        std::vector<uint32_t> weights;   // each pixel's weights sum to kOne
        void build(int sourceLength, int targetLength);
        int count(int i) const { return offset[i + 1] - offset[i]; }
        Span reading(int begin, int end, int shift) const;
    };

    Letterbox m_box;
    int m_canvasWidth = 0, m_canvasHeight = 0;
    Axis m_across, m_down;
    std::vector<uint32_t> m_blend;  // one row of the vertical pass, four sums a canvas pixel
};

}  // namespace engine
