#include "engine/base/RandomSource.h"

#include "engine/core/Clock.h"
#include "engine/input/EventQueue.h"
#include "engine/input/InputJournal.h"

namespace engine {

void RandomSource::seed(long value) {
    m_state = (static_cast<uint64_t>(static_cast<uint32_t>(value)) << 16 | kSeedLow) & kMask;
    JournalEntry entry;
    entry.kind = JournalEntry::Kind::Seed;
    entry.count = value;
    EventQueue::getInstance()->pushNow(entry);
}

long RandomSource::next() {
    m_state = (kMultiplier * m_state + kIncrement) & kMask;
    return static_cast<long>(m_state >> 17);
}

bool RandomSource::reseedInNewSecond() {
    const int64_t second = Clock::getInstance()->wallSeconds();
    if (second - m_seededSecond <= 0) return false;
    // A replay takes the seeds the recorded run took, in order; the moments stay the clock's.
    seed(InputJournal::getInstance()->takeSeed().value_or(static_cast<long>(second)));
    m_seededSecond = second;
    return true;
}

}  // namespace engine
