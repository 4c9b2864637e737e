#pragma once

#include <cstdint>

// The pictures and places of the tank battle.

// The six lit cells of a tank, as (row, column) offsets from its centre, for each direction.
inline constexpr int32_t TANK_SHAPE[4][6][2] = {
    {{-1, -1}, {-1, 0}, {0, 0}, {0, 1}, {1, -1}, {1, 0}},  // right: XX. / .XX / XX.
    {{-1, -1}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, 0}},  // down:  X.X / XXX / .X.
    {{-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {1, 0}, {1, 1}},   // left:  .XX / XX. / .XX
    {{-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 1}},   // up:    .X. / XXX / X.X
};

// Where enemies enter: the centres (row, column) of the four corner boxes.
inline constexpr int32_t TANK_CORNER_COUNT = 4;
inline constexpr int32_t TANK_CORNER[TANK_CORNER_COUNT][2] = {{1, 1}, {1, 8}, {18, 1}, {18, 8}};

// For each direction of a step, the two cells, relative to the new centre, that the old picture
// leaves behind.
inline constexpr int32_t TANK_TRAIL[4][2][2] = {
    {{-1, -2}, {1, -2}},  // right
    {{-2, -1}, {-2, 1}},  // down
    {{-1, 2}, {1, 2}},    // left
    {{2, -1}, {2, 1}},    // up
};

// The boss on board rows 0 to 7, centred on its column; its tip is the single cell of row 7.
inline constexpr int32_t BOSS_ROWS = 8;
inline constexpr int32_t BOSS_HALF_WIDTH = 4;
inline constexpr int32_t BOSS_TIP_ROW = 7;
inline constexpr uint8_t BOSS_SHAPE[BOSS_ROWS][2 * BOSS_HALF_WIDTH + 1] = {
    {1, 0, 0, 0, 0, 0, 0, 0, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1},
    {0, 1, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 0, 1, 1, 1, 0, 1, 0},
    {0, 1, 0, 1, 1, 1, 0, 1, 0},
    {0, 1, 1, 1, 1, 1, 1, 1, 0},
    {1, 0, 0, 0, 1, 0, 0, 0, 1},
    {0, 0, 0, 0, 1, 0, 0, 0, 0},
};
