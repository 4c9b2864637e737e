#pragma once

#include <cstdint>
#include <map>

// Board geometry shared by the console and every game.
constexpr int BOARD_ROWS = 20;
constexpr int BOARD_COLS = 10;
constexpr int PREVIEW_SIZE = 4;

// A board cell (row 0 at the top, column 0 at the left), or a step of -1/+1 where used as a direction.
struct POSITION {
    int32_t row = 0;
    int32_t col = 0;

    POSITION() = default;
    POSITION(int32_t r, int32_t c) : row(r), col(c) {}
    POSITION& operator+=(const POSITION& o) {
        row += o.row;
        col += o.col;
        return *this;
    }
    POSITION operator+(const POSITION& o) const { return POSITION(row + o.row, col + o.col); }
    bool operator==(const POSITION& o) const { return row == o.row && col == o.col; }
};

enum DIRECTION { DIR_RIGHT = 0, DIR_DOWN = 1, DIR_LEFT = 2, DIR_UP = 3 };

extern const int32_t OPPSITE_DIRECTION[4];

// The explosion the games draw, 1 = lit.
extern const uint8_t BOOM_STATE[4][4];

// A random admissible number of lo, lo + step, ... below hi (lo = min(a, b), hi = max(a, b)).
// Reseeds the run's generator from the engine's wall clock at most once a second. At least one
// candidate must exist.
int Random(int a, int b, int step);
// The run's generator's next number, 0 .. 2^31 - 1, without reseeding.
long RandomDraw();
void ClearInvalidNums();
void AddInvalidNum(int n);
// Whether Random(a, b, step) has a candidate left; for callers that may have excluded everything.
bool HasAdmissibleNum(int a, int b, int step);
