#include "console/SceneShared.h"

#include <algorithm>
#include <vector>

#include "engine/base/Director.h"

const int32_t OPPSITE_DIRECTION[4] = {2, 3, 0, 1};

const uint8_t BOOM_STATE[4][4] = {
    {1, 0, 0, 1},
    {0, 1, 1, 0},
    {0, 1, 1, 0},
    {1, 0, 0, 1},
};

namespace {
std::map<int32_t, int32_t> mapInvalidList;

std::vector<int> candidates(int a, int b, int step) {
    int lo = std::min(a, b), hi = std::max(a, b);
    std::vector<int> list;
    if (step <= 0) return list;
    for (int v = lo; v < hi; v += step) {
        auto it = mapInvalidList.find(v);
        if (it == mapInvalidList.end() || it->second != 1) list.push_back(v);
    }
    return list;
}
}  // namespace

int Random(int a, int b, int step) {
    engine::RandomSource& random = engine::Director::getInstance()->random();
    const bool reseeded = random.reseedInNewSecond();
    std::vector<int> list = candidates(a, b, step);
    size_t n = list.size();
    if (n == 0) return std::min(a, b);  // callers guarantee a candidate; never index an empty list
    for (size_t i = 1; i < n; ++i) {
        size_t j = static_cast<size_t>(random.next()) % (i + 1);
        std::swap(list[i], list[j]);
    }
    if (reseeded) return list[0];
    return list[static_cast<size_t>(random.next()) % n];
}

long RandomDraw() { return engine::Director::getInstance()->random().next(); }

void ClearInvalidNums() { mapInvalidList.clear(); }

void AddInvalidNum(int n) { mapInvalidList[n] = 1; }

bool HasAdmissibleNum(int a, int b, int step) { return !candidates(a, b, step).empty(); }
