/*
 * Builds autoreleased frames, each a rectangle of a shared texture with its placement data; a
 * caller that wants to keep one must retain it.
 */
#include "engine/assets/SpriteFrame.h"

#include "engine/render/Graphics.h"

namespace engine {

SpriteFrame* SpriteFrame::create(std::shared_ptr<Texture> texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    auto* f = new SpriteFrame();
    f->m_texture = std::move(texture);
    f->m_rect = rect;
    f->m_rotated = rotated;
    f->m_offset = offset;
    f->m_originalSize = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::createWithTexture(std::shared_ptr<Texture> texture) {
    if (!texture) return nullptr;
    // The size is read before the texture is moved into create, which leaves the local pointer
    // empty.
    Size s(static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return create(std::move(texture), Rect(0, 0, s.width, s.height), false, Vec2(), s);
}

}  // namespace engine
