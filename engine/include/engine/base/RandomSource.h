#pragma once

#include <cstdint>

namespace engine {

// The run's random numbers: the 48-bit linear congruential generator of the C library's drand48
// family, so a seed gives the sequence lrand48 gives, on every target. Its state belongs to the run
// (the director holds it) and every seed it takes goes to the input journal, so a recording names it.
class RandomSource {
public:
    // As srand48: the seed's low 32 bits above 0x330E.
    void seed(long value);
    // As lrand48: the next number in 0 .. 2^31 - 1.
    long next();
    // Seeds with the clock's calendar second when that is later than the last one seeded with (the
    // run's first draw always is), or in a replay with the journal's next recorded seed. Returns
    // whether it did.
    bool reseedInNewSecond();

private:
    static constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
    static constexpr uint64_t kIncrement = 0xB;
    static constexpr uint64_t kMask = (1ULL << 48) - 1;
    static constexpr uint64_t kSeedLow = 0x330E;

    uint64_t m_state = 0;  // as the C library's before any seed
    int64_t m_seededSecond = 0;
};

}  // namespace engine
