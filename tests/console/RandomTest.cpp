#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "console/SceneShared.h"
#include "engine/core/Clock.h"

namespace {

// Later than any second the other tests run at, so that its first draw reseeds.
constexpr long kSecond = 1767225600 + 365 * 86400;

// 0 .. n - 1 shuffled by the generator as it stands.
std::vector<int> Shuffled(int n) {
    std::vector<int> list;
    for (int v = 0; v < n; ++v) list.push_back(v);
    for (size_t i = 1; i < list.size(); ++i) std::swap(list[i], list[static_cast<size_t>(lrand48()) % (i + 1)]);
    return list;
}

// Recorded runs replay only if every draw is the one the seed gives: the first draw of a new second
// reseeds with it and takes the head of a fresh shuffle, the others in that second a drawn index.
TEST(Random, ANewSecondReseedsAndTakesTheHeadOfTheShuffle) {
    srand48(kSecond);
    const int reseeded = Shuffled(200)[0];
    const std::vector<int> again = Shuffled(200);
    const int sameSecond = again[static_cast<size_t>(lrand48()) % again.size()];
    srand48(kSecond + 1);
    const int nextSecond = Shuffled(200)[0];

    engine::Clock* clock = engine::Clock::getInstance();
    clock->useVirtual(static_cast<double>(kSecond));
    EXPECT_EQ(Random(0, 200, 1), reseeded);
    EXPECT_EQ(Random(0, 200, 1), sameSecond);
    clock->advance(1);
    EXPECT_EQ(Random(200, 0, 1), nextSecond);  // the bounds in either order
}

}  // namespace
