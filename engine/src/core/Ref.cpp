#include "engine/core/Ref.h"

#include "engine/core/AutoreleasePool.h"

namespace engine {

void Ref::retain() { ++m_references; }

void Ref::release() {
    if (--m_references == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->add(this);
    return this;
}

}  // namespace engine
