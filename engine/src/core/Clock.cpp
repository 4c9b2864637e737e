#include "engine/core/Clock.h"

#include <chrono>
#include <ctime>

namespace engine {

namespace {
double steadyNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Clock* Clock::getInstance() {
    static Clock clock;
    return &clock;
}

Clock::Clock() : m_realStart(steadyNow()) {}

void Clock::useVirtual(double wallStartSeconds) {
    m_virtual = true;
    m_virtualElapsed = 0;
    m_virtualWallStart = wallStartSeconds;
}

void Clock::advance(double seconds) {
    if (m_virtual) m_virtualElapsed += seconds;
}

double Clock::monotonicSeconds() const {
    return m_virtual ? m_virtualElapsed : steadyNow() - m_realStart;
}

double Clock::realSeconds() { return steadyNow(); }

int64_t Clock::wallSeconds() const {
    if (m_virtual) return static_cast<int64_t>(m_virtualWallStart + m_virtualElapsed);
    return static_cast<int64_t>(std::time(nullptr));
}

}  // namespace engine
