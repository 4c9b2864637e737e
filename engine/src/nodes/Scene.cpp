#include "engine/nodes/Scene.h"

#include "engine/base/Director.h"
#include "engine/render/Graphics.h"

namespace engine {

namespace {
template <class T>
T* finish(T* n) {
    if (!n->init()) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

void fillDesignArea(Node* n) {
    n->setIgnoreAnchorPointForPosition(true);
    n->setContentSize(Director::getInstance()->getVisibleSize());
}
}  // namespace

Scene* Scene::create() { return finish(new Scene()); }

bool Scene::init() {
    fillDesignArea(this);
    return true;
}

Layer* Layer::create() { return finish(new Layer()); }

bool Layer::init() {
    fillDesignArea(this);
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto* l = new LayerColor();
    if (!l->initWithColor(color)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    if (!l->initWithColor(color, width, height)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size s = Director::getInstance()->getVisibleSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    m_color = color;
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::setColor(const Color4B& color) {
    if (color == m_color) return;
    m_color = color;
    markDirty();
}

void LayerColor::draw(Graphics& g, const Transform& world, uint8_t opacity) {
    Color4B c = m_color;
    c.a = static_cast<uint8_t>(static_cast<unsigned>(c.a) * opacity / 255);
    g.fillRect(world.apply(Rect(0, 0, getContentSize().width, getContentSize().height)), c);
}

}  // namespace engine
