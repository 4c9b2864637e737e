#pragma once

#include <cstdint>

// The pieces of the block-stacking game. Each shape sits in the top-left corner of its 4 x 4 frame.
// 0 to 18 are the seven four-cell pieces in all their turns; 19 (filler), 20 (remover) and 21 (bomb)
// exist only in the variant with special pieces.
constexpr int SHAPE_COUNT = 22;
constexpr int BASIC_SHAPE_COUNT = 19;
constexpr int SHAPE_FILLER = 19;
constexpr int SHAPE_REMOVER = 20;
constexpr int SHAPE_BOMB = 21;

inline constexpr uint8_t SHAPE_STATE[SHAPE_COUNT][4][4] = {
    {{0, 1, 1, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},  // 0  S flat
    {{1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}},  // 1  S upright
    {{1, 1, 0, 0}, {0, 1, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},  // 2  Z flat
    {{0, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}},  // 3  Z upright
    {{0, 1, 0, 0}, {1, 1, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},  // 4  T up
    {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}},  // 5  T right
    {{1, 1, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},  // 6  T down
    {{0, 1, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}},  // 7  T left
    {{1, 1, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}},  // 8
    {{1, 1, 1, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},  // 9
    {{0, 1, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}},  // 10
    {{1, 0, 0, 0}, {1, 1, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},  // 11
    {{1, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}},  // 12
    {{0, 0, 1, 0}, {1, 1, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},  // 13
    {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}},  // 14
    {{1, 1, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},  // 15
    {{1, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},  // 16 square
    {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}},  // 17 bar upright
    {{1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},  // 18 bar flat
    {{1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},  // 19 filler
    {{1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},  // 20 remover
    {{1, 0, 0, 1}, {0, 1, 1, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}},  // 21 bomb
};

inline constexpr int32_t SHAPE_HEIGHT[SHAPE_COUNT] = {2, 3, 2, 3, 2, 3, 2, 3, 3, 2, 3,
                                                      2, 3, 2, 3, 2, 2, 4, 1, 2, 2, 4};
inline constexpr int32_t SHAPE_WIDTH[SHAPE_COUNT] = {3, 2, 3, 2, 3, 2, 3, 2, 2, 3, 2,
                                                     3, 2, 3, 2, 3, 2, 1, 4, 1, 1, 4};
// A shape enters the board at column 3 + its offset, so every piece starts roughly centred.
inline constexpr int32_t SHAPE_OFFSET[SHAPE_COUNT] = {0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1,
                                                      0, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0};

// Bounds of the rotation groups: a group runs from one bound up to the next; a shape past the last
// bound (the bomb) forms the group from there to the shape count.
inline constexpr int32_t SHAPE_GROUP[] = {0, 2, 4, 8, 12, 16, 17, 19, 20, 21};

// Rows to be exceeded, in total, to rise from speed k to k + 1.
inline constexpr int32_t LINE_SPEED[] = {10, 20, 32, 45, 60, 80, 100, 125, 160};
