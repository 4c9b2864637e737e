/*
 * Keeps sprite frames by name for the whole program. Loading an atlas reads its description,
 * parses it, fetches the texture through TextureCache and registers one frame for each entry. The
 * map holds one reference to each frame, given back when the frame is replaced or the cache is
 * emptied.
 */
#include "engine/assets/SpriteFrameCache.h"

#include "assets/AtlasSource.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Log.h"

namespace engine {

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return &cache;
}

SpriteFrameCache::~SpriteFrameCache() { removeAll(); }

void SpriteFrameCache::removeAll() {
    for (auto& [name, frame] : m_frames) frame->release();
    m_frames.clear();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    FileUtils* fu = FileUtils::getInstance();
    const std::string description = atlasDescriptionPath(plistPath);
    std::string full = fu->fullPathForFilename(description);
    std::string text = fu->getStringFromFile(full);
    if (text.empty()) {
        ENGINE_LOG("Atlas %s: cannot read the description", description.c_str());
        return false;
    }
    auto atlas = parseAtlasDescription(text, description);
    if (!atlas) return false;
    // The texture is looked for beside the description: "ui/a.plist" gives "ui/". Without a slash,
    // npos + 1 wraps to 0 and the directory is empty.
    std::string dir = full.substr(0, full.find_last_of('/') + 1);
    auto texture = TextureCache::getInstance()->addImage(dir + atlas->textureFileName);
    if (!texture) return false;
    // Frames are added once description and texture are both there, so a failed load leaves the
    // cache as it was.
    for (const auto& f : atlas->frames) {
        SpriteFrame* frame = SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.sourceSize);
        addSpriteFrame(frame, f.name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old entry is released, so adding the same frame again under its name
    // cannot free it.
    frame->retain();
    frame->setName(name);
    auto it = m_frames.find(name);
    if (it != m_frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        m_frames[name] = frame;
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) {
        ENGINE_LOG("Sprite frame %s: not in any loaded atlas", name.c_str());
        return nullptr;
    }
    // The cache keeps its reference; a caller that holds the frame beyond its replacement or
    // removal must retain it.
    return it->second;
}

}  // namespace engine
