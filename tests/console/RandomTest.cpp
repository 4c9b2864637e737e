#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "console/SceneShared.h"
#include "engine/base/Director.h"
#include "engine/base/RandomSource.h"
#include "engine/core/Clock.h"

namespace {

// Later than any second the other tests run at.
constexpr long kSecond = 1767225600 + 365 * 86400;

// Recorded runs made before the generator was the engine's replay only if it gives the C library's
// sequence: the same numbers for every seed, over many draws, seeds past 32 bits included.
TEST(Random, TheEngineGeneratorGivesTheCLibrarySequence) {
    for (long seed : {0L, 1L, 42L, 1767225600L, kSecond, -7L, 0x1234567890L}) {
        engine::RandomSource random;
        random.seed(seed);
        srand48(seed);
        for (int i = 0; i < 10000; ++i) ASSERT_EQ(random.next(), lrand48()) << "seed " << seed << ", draw " << i;
    }
    // Before any seed, as the C library's first draws in a process that never seeded.
    engine::RandomSource unseeded;
    for (long expected : {0L, 2116118L, 89401895L}) EXPECT_EQ(unseeded.next(), expected);
}

// 0 .. n - 1 shuffled by the C library's generator as it stands.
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
    const long raw = lrand48();
    srand48(kSecond + 1);
    const int nextSecond = Shuffled(200)[0];

    engine::Clock* clock = engine::Clock::getInstance();
    clock->useVirtual(static_cast<double>(kSecond));
    EXPECT_EQ(Random(0, 200, 1), reseeded);
    EXPECT_EQ(Random(0, 200, 1), sameSecond);
    EXPECT_EQ(RandomDraw(), raw);
    clock->advance(1);
    EXPECT_EQ(Random(200, 0, 1), nextSecond);  // the bounds in either order
}

// The generator is the run's: a fresh director reseeds at its first draw, whatever second the last
// run reached.
TEST(Random, AFreshRunReseedsAtItsFirstDraw) {
    engine::Clock* clock = engine::Clock::getInstance();
    clock->useVirtual(static_cast<double>(kSecond + 10));
    Random(0, 200, 1);
    engine::Director::destroyInstance();
    clock->useVirtual(static_cast<double>(kSecond));
    srand48(kSecond);
    EXPECT_EQ(Random(0, 200, 1), Shuffled(200)[0]);
    engine::Director::destroyInstance();
}

}  // namespace
