#include "engine/nodes/Label.h"

#include "engine/assets/FileUtils.h"
#include "engine/base/Director.h"
#include "engine/render/Graphics.h"

namespace engine {

Label::Label() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize) {
    auto* l = new Label();
    l->m_text = text;
    l->m_fontPath = FileUtils::getInstance()->fullPathForFilename(fontFile);
    l->m_fontSize = fontSize;
    l->render();
    l->autorelease();
    return l;
}

void Label::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    render();
}

void Label::setTextColor(const Color4B& color) {
    if (color == m_color) return;
    m_color = color;
    render();
}

void Label::setFontSize(float size) {
    if (size == m_fontSize) return;
    m_fontSize = size;
    render();
}

void Label::setMaxWidth(float points) {
    if (points == m_maxWidth) return;
    m_maxWidth = points;
    render();
}

void Label::render() {
    markDirty();
    m_texture.reset();
    Size size;
    if (Graphics* g = Director::getInstance()->getGraphics())
        m_texture = g->renderText(m_fontPath, m_fontSize, m_color, m_text, m_maxWidth, size);
    setContentSize(size);
    markDirty();
}

void Label::draw(Graphics& g, const Transform& world, uint8_t opacity) {
    Rect full(0, 0, static_cast<float>(m_texture->width()), static_cast<float>(m_texture->height()));
    g.drawTexture(*m_texture, full, false, world.apply(Rect(0, 0, getContentSize().width, getContentSize().height)),
                  opacity);
}

}  // namespace engine
