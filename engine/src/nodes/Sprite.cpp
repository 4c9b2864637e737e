#include "engine/nodes/Sprite.h"

#include "engine/assets/SpriteFrame.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/render/Graphics.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Sprite::~Sprite() {
    if (m_frame) m_frame->release();
}

namespace {
Sprite* finish(Sprite* s, bool ok) {
    if (!ok) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}
}  // namespace

Sprite* Sprite::create(const std::string& file) {
    auto texture = TextureCache::getInstance()->addImage(file);
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture);
    auto* s = new Sprite();
    return finish(s, frame && s->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    auto* s = new Sprite();
    return finish(s, frame && s->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    return finish(s, frame && s->initWithSpriteFrame(frame));
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    setSpriteFrame(frame);
    return m_frame != nullptr;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    ++m_frameChanges;
    if (frame == m_frame) return;  // same picture: nothing on screen changes
    frame->retain();
    if (m_frame) m_frame->release();
    m_frame = frame;
    setContentSize(frame->getOriginalSize());
    markDirty();
}

void Sprite::setSpriteFrame(const std::string& name) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

std::string Sprite::getSpriteFrameName() const { return m_frame ? m_frame->getName() : std::string(); }

void Sprite::draw(Graphics& g, const Transform& world, uint8_t opacity) {
    const Rect& r = m_frame->getRect();
    const Size& orig = m_frame->getOriginalSize();
    const Vec2& off = m_frame->getOffset();
    Rect local((orig.width - r.size.width) / 2 + off.x, (orig.height - r.size.height) / 2 + off.y, r.size.width,
               r.size.height);
    g.drawTexture(*m_frame->getTexture(), r, m_frame->isRotated(), world.apply(local), opacity);
}

}  // namespace engine
