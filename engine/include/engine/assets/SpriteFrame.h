#pragma once

#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Texture;

// A picture: a rectangle of a texture (its unrotated extent; stored turned 90 degrees clockwise
// when rotated), with the trimmed picture's offset inside its original size.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(std::shared_ptr<Texture> texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    static SpriteFrame* createWithTexture(std::shared_ptr<Texture> texture);  // the whole texture

    const std::shared_ptr<Texture>& getTexture() const { return m_texture; }
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    const Vec2& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

private:
    SpriteFrame() = default;
    std::shared_ptr<Texture> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
    std::string m_name;
};

}  // namespace engine
