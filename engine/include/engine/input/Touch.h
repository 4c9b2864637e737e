#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

// The touch ids a backend hands the dispatcher: the mouse's, and a platform's finger ids (any 64-bit
// number) folded into a range above it, so that adding the base cannot overflow an int.
inline constexpr int kMouseTouchId = 0;
inline constexpr int kFingerTouchBase = 1000;
inline constexpr unsigned long long kMaxFingerIds = 1000000000;
inline int fingerTouchId(unsigned long long platformId) {
    return kFingerTouchBase + static_cast<int>(platformId % kMaxFingerIds);
}

class Touch : public Ref {
public:
    Touch(int id, const Vec2& location) : m_id(id), m_location(location), m_start(location), m_previous(location) {}
    int getId() const { return m_id; }
    Vec2 getLocation() const { return m_location; }
    Vec2 getStartLocation() const { return m_start; }
    Vec2 getPreviousLocation() const { return m_previous; }
    void moveTo(const Vec2& p) {
        m_previous = m_location;
        m_location = p;
    }

private:
    int m_id;
    Vec2 m_location, m_start, m_previous;
};

}  // namespace engine
