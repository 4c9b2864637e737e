#pragma once

#include "engine/nodes/Node.h"

namespace engine {

// The root of a screen: as large as the design area, anchored at its origin.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

// A layer filled with one colour (alpha blended).
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);
    void setColor(const Color4B& color);
    const Color4B& getColor() const { return m_color; }

    bool drawsSomething() const override { return m_color.a > 0; }
    void draw(Graphics& g, const Transform& world, uint8_t opacity) override;

protected:
    LayerColor() = default;

private:
    Color4B m_color{0, 0, 0, 0};
};

}  // namespace engine
