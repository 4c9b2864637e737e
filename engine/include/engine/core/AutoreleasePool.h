#pragma once

#include <vector>

namespace engine {

class Ref;

// Objects handed over with autorelease() lose that reference when the pool drains, once per frame.
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();
    void add(Ref* object) { m_objects.push_back(object); }
    void drain();
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> m_objects;
};

}  // namespace engine
