#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Graphics.h"
#include "engine/render/Letterbox.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Rect;
typedef struct _TTF_Font TTF_Font;

namespace engine {

// Graphics on SDL's accelerated renderer, straight into a window.
class SdlGraphics : public Graphics {
public:
    // Null, with one line logged, where no accelerated renderer can be made or OpenGL is only a
    // software rasteriser.
    static std::unique_ptr<SdlGraphics> createForWindow(SDL_Window* window, const Size& designSize);
    ~SdlGraphics() override;

    std::shared_ptr<Texture> createTexture(const std::vector<unsigned char>& encodedImage) override;
    std::shared_ptr<Texture> renderText(const std::string& fontPath, float fontSize, Color4B color,
                                        const std::string& text, float maxWidth, Size& size) override;
    void setDesignSize(const Size& size) override { m_design = size; }
    Size designSize() const override { return m_design; }
    bool keepsPixels() const override { return false; }
    Rect beginFrame(const Rect& damage) override { return beginRegion(damage); }
    Rect beginRegion(const Rect& damage) override;
    void fillRect(const Rect& rect, Color4B color) override;
    void drawTexture(const Texture& texture, const Rect& texRect, bool rotated, const Rect& dest,
                     uint8_t opacity) override;
    void pushClip(const Rect& rect) override;
    void popClip() override;
    void endFrame() override;
    bool saveScreenshot(const std::string& pngPath) override;
    Vec2 windowToDesign(float px, float py) const override;
    unsigned frameCount() const override { return m_frames; }

    uint32_t readPixel(int, int) const override { return 0; }  // the window's pixels are not read back

    const char* rendererName() const;

private:
    SdlGraphics() = default;
    struct PixelRect {
        float x, y, w, h;
    };
    Letterbox outputBox() const;  // where the design area sits on the renderer's output
    PixelRect toPixels(const Rect& r) const;
    SDL_Rect pixelsCovering(const Rect& r) const;
    void applyClip();
    TTF_Font* font(const std::string& path, int size);

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    Size m_design;
    std::vector<Rect> m_clips;
    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts;
    unsigned m_frames = 0;
    // Shared with every texture made here: the renderer frees its textures when it goes, so a texture
    // that outlives it (held by a node or a cache) must neither free nor draw its pointer then.
    std::shared_ptr<SDL_Renderer*> m_life;
};

}  // namespace engine
