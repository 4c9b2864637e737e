#pragma once

#include <map>
#include <string>

#include "engine/core/Ref.h"

namespace engine {

class SpriteFrame;

// Picture frames by name, filled from atlas descriptions.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    ~SpriteFrameCache();

    // Loads the description and its texture (relative to the description's folder). False, with
    // one log line, when either cannot be loaded.
    bool addSpriteFramesWithFile(const std::string& plistPath);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;  // null, with a log line, if unknown
    size_t frameCount() const { return m_frames.size(); }
    void removeAll();

private:
    std::map<std::string, SpriteFrame*> m_frames;
};

}  // namespace engine
