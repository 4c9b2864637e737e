#pragma once

#include <string>

#include "engine/nodes/Node.h"

namespace engine {

class SpriteFrame;

// A picture from a file or an atlas frame, centred on its position by default.
class Sprite : public Node {
public:
    static Sprite* create(const std::string& file);
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    ~Sprite() override;

    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);
    SpriteFrame* getSpriteFrame() const { return m_frame; }
    // Name of the atlas frame shown (empty for a picture file).
    std::string getSpriteFrameName() const;
    unsigned frameChanges() const { return m_frameChanges; }

    bool drawsSomething() const override { return m_frame != nullptr; }
    void draw(Graphics& g, const Transform& world, uint8_t opacity) override;

protected:
    Sprite();
    bool initWithSpriteFrame(SpriteFrame* frame);

private:
    SpriteFrame* m_frame = nullptr;
    unsigned m_frameChanges = 0;
};

}  // namespace engine
