#pragma once

#include <memory>
#include <string>

#include "engine/nodes/Node.h"

namespace engine {

class Texture;

// A line of TrueType text. Its texture is made again only when text, size or colour change;
// its content size comes from the font's real metrics.
class Label : public Node {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return m_color; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    // Characters past this many points are not drawn, and cost no texture; 0: no limit.
    void setMaxWidth(float points);

    bool drawsSomething() const override { return m_texture != nullptr; }
    void draw(Graphics& g, const Transform& world, uint8_t opacity) override;

protected:
    Label();

private:
    void render();
    std::string m_text;
    std::string m_fontPath;
    float m_fontSize = 12;
    Color4B m_color{255, 255, 255, 255};
    float m_maxWidth = 0;
    std::shared_ptr<Texture> m_texture;
};

}  // namespace engine
