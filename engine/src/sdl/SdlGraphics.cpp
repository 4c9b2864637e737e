#include "sdl/SdlGraphics.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "render/ScreenshotFile.h"
#include "sdl/EventSpace.h"
#include "sdl/OpenGlProbe.h"
#include "sdl/PngEncoder.h"

namespace engine {

namespace {
class SdlTexture : public Texture {
public:
    SdlTexture(SDL_Texture* t, int w, int h, std::weak_ptr<SDL_Renderer*> owner_)
        : Texture(w, h), texture(t), owner(std::move(owner_)) {}
    ~SdlTexture() override {
        if (!owner.expired()) SDL_DestroyTexture(texture);
    }
    SDL_Texture* texture;
    std::weak_ptr<SDL_Renderer*> owner;  // expired once the renderer, and this texture with it, is gone
};

// The byte order that decoded PNGs come in (R, G, B, A), with and without alpha.
constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_ABGR8888;
constexpr Uint32 kPictureFormatOpaque = SDL_PIXELFORMAT_BGR888;

// A decoded picture in a format the renderer lacks (a photograph in 24-bit RGB) would be converted
// into a third copy while its texture is made; converting it here and letting the decoded one go
// first keeps two alive.
SDL_Surface* inRendererFormat(SDL_Renderer* renderer, SDL_Surface* s) {
    SDL_RendererInfo info;
    if (SDL_HasColorKey(s) || SDL_GetRendererInfo(renderer, &info) != 0) return s;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == s->format->format) return s;
    const bool alpha = SDL_ISPIXELFORMAT_ALPHA(s->format->format);
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, alpha ? kPictureFormat : kPictureFormatOpaque, 0);
    if (!converted) return s;
    SDL_FreeSurface(s);
    return converted;
}

void initLibraries() {
    static bool done = false;
    if (done) return;
    done = true;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    if (TTF_Init() != 0) ENGINE_LOG("Text: %s", TTF_GetError());
}
}  // namespace

std::unique_ptr<SdlGraphics> SdlGraphics::createForWindow(SDL_Window* window, const Size& designSize) {
    initLibraries();
    std::unique_ptr<SdlGraphics> g(new SdlGraphics());
    g->m_window = window;
    g->m_design = designSize;
    g->m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!g->m_renderer) {
        ENGINE_LOG("Accelerated renderer: %s", SDL_GetError());
        return nullptr;
    }
    if (OpenGlProbe::isSoftware(g->m_renderer)) {
        ENGINE_LOG("Renderer: OpenGL here is a software rasteriser; drawing with the engine's own");
        return nullptr;
    }
    g->m_life = std::make_shared<SDL_Renderer*>(g->m_renderer);
    return g;
}

SdlGraphics::~SdlGraphics() {
    for (auto& [key, f] : m_fonts) TTF_CloseFont(f);
    m_life.reset();  // before the renderer takes its textures with it
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
}

const char* SdlGraphics::rendererName() const {
    SDL_RendererInfo info;
    if (m_renderer && SDL_GetRendererInfo(m_renderer, &info) == 0) return info.name;
    return "none";
}

std::shared_ptr<Texture> SdlGraphics::createTexture(const std::vector<unsigned char>& encoded) {
    if (encoded.empty() || encoded.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) return nullptr;
    s = inRendererFormat(m_renderer, s);
    SDL_Texture* t = SDL_CreateTextureFromSurface(m_renderer, s);
    int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    return std::make_shared<SdlTexture>(t, w, h, m_life);
}

TTF_Font* SdlGraphics::font(const std::string& path, int size) {
    auto key = std::make_pair(path, size);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (!f) ENGINE_LOG("Font %s: %s", path.c_str(), TTF_GetError());
    m_fonts[key] = f;
    return f;
}

std::shared_ptr<Texture> SdlGraphics::renderText(const std::string& fontPath, float fontSize, Color4B color,
                                                 const std::string& text, float maxWidth, Size& size) {
    size = Size();
    TTF_Font* f = font(fontPath, static_cast<int>(std::lround(fontSize)));
    if (!f || text.empty()) return nullptr;
    std::string shown = text;
    int extent = 0, fitting = 0;
    if (maxWidth > 0 && TTF_MeasureUTF8(f, text.c_str(), static_cast<int>(maxWidth), &extent, &fitting) == 0) {
        // Counted in characters: the cut goes before the first byte of the first one that does not fit.
        size_t end = 0;
        for (int seen = 0; end < shown.size(); ++end)
            if ((static_cast<unsigned char>(shown[end]) & 0xC0) != 0x80 && seen++ == fitting) break;
        shown.resize(end);
        if (shown.empty()) return nullptr;
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, shown.c_str(), SDL_Color{color.r, color.g, color.b, color.a});
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(m_renderer, s);
    size = Size(static_cast<float>(s->w), static_cast<float>(s->h));
    int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    return std::make_shared<SdlTexture>(t, w, h, m_life);
}

Letterbox SdlGraphics::outputBox() const {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
    return Letterbox::fit(m_design, ow, oh);
}

SdlGraphics::PixelRect SdlGraphics::toPixels(const Rect& r) const {
    const Letterbox box = outputBox();
    const Vec2 topLeft = box.toWindow(Vec2(r.minX(), r.maxY()));
    return {topLeft.x, topLeft.y, r.size.width * box.scaleX(), r.size.height * box.scaleY()};
}

Vec2 SdlGraphics::windowToDesign(float px, float py) const {
    return EventSpace::of(m_window, m_design).toDesign(px, py);
}

SDL_Rect SdlGraphics::pixelsCovering(const Rect& r) const {
    PixelRect p = toPixels(r);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
    // Limited to the output: a node flung far away (or to NaN) must not overflow the int conversion,
    // and nothing outside the output is drawn anyway. fmax/fmin also turn NaN into the limit.
    auto within = [](float v, int limit) {
        return static_cast<int>(std::fmin(std::fmax(v, 0.0f), static_cast<float>(limit)));
    };
    const int x0 = within(std::floor(p.x), ow), x1 = within(std::ceil(p.x + p.w), ow);
    const int y0 = within(std::floor(p.y), oh), y1 = within(std::ceil(p.y + p.h), oh);
    if (x1 <= x0 || y1 <= y0) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

void SdlGraphics::applyClip() {
    if (m_clips.empty()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    Rect c = m_clips.front();
    for (const Rect& r : m_clips) c = c.intersection(r);
    SDL_Rect rect = pixelsCovering(c);
    SDL_RenderSetClipRect(m_renderer, &rect);
}

Rect SdlGraphics::beginRegion(const Rect& damage) {
    m_clips.assign(1, damage);
    applyClip();
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    // The clip reaches out to whole pixels and a drawn picture may start a pixel before its position:
    // a node up to two pixels outside the damage can still touch the pixels cleared here.
    const Letterbox box = outputBox();
    const float mx = box.width > 0 ? 2 / box.scaleX() : 2, my = box.height > 0 ? 2 / box.scaleY() : 2;
    return Rect(damage.minX() - mx, damage.minY() - my, damage.size.width + 2 * mx, damage.size.height + 2 * my);
}

void SdlGraphics::fillRect(const Rect& rect, Color4B color) {
    PixelRect p = toPixels(rect);
    SDL_FRect f{p.x, p.y, p.w, p.h};
    SDL_SetRenderDrawBlendMode(m_renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(m_renderer, &f);
}

void SdlGraphics::drawTexture(const Texture& texture, const Rect& texRect, bool rotated, const Rect& dest,
                              uint8_t opacity) {
    const auto& sdlTexture = static_cast<const SdlTexture&>(texture);
    if (sdlTexture.owner.lock() != m_life) return;  // made by a renderer that is gone: nothing to draw
    SDL_Texture* t = sdlTexture.texture;
    int x = static_cast<int>(texRect.minX()), y = static_cast<int>(texRect.minY());
    int w = static_cast<int>(texRect.size.width), h = static_cast<int>(texRect.size.height);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(t, opacity);
    // Straight onto a window: sharp at whole multiples, filtered when shrunk.
    SDL_SetTextureScaleMode(t, outputBox().whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    PixelRect p = toPixels(dest);
    if (!rotated) {
        SDL_Rect src{x, y, w, h};
        SDL_FRect dst{p.x, p.y, p.w, p.h};
        SDL_RenderCopyF(m_renderer, t, &src, &dst);
        return;
    }
    // Stored turned clockwise: the region is h wide and w high; turn it back around the centre.
    SDL_Rect src{x, y, h, w};
    float cx = p.x + p.w / 2, cy = p.y + p.h / 2;
    SDL_FRect dst{cx - p.h / 2, cy - p.w / 2, p.h, p.w};
    SDL_RenderCopyExF(m_renderer, t, &src, &dst, -90.0, nullptr, SDL_FLIP_NONE);
}

void SdlGraphics::pushClip(const Rect& rect) {
    m_clips.push_back(rect);
    applyClip();
}

void SdlGraphics::popClip() {
    if (m_clips.size() > 1) m_clips.pop_back();
    applyClip();
}

void SdlGraphics::endFrame() {
    m_clips.clear();
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_RenderPresent(m_renderer);
    ++m_frames;
}

bool SdlGraphics::saveScreenshot(const std::string& pngPath) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
    SDL_Surface* full = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!full) return false;
    bool ok = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, full->pixels, full->pitch) == 0;
    SDL_Surface* out = full;
    int dw = static_cast<int>(m_design.width), dh = static_cast<int>(m_design.height);
    if (ok && (ow != dw || oh != dh)) {
        // The picture between the bars, at design size.
        const Letterbox box = outputBox();
        const SDL_Rect picture{box.x, box.y, box.width, box.height};
        out = SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, SDL_PIXELFORMAT_ARGB8888);
        ok = out && SDL_BlitScaled(full, &picture, out, nullptr) == 0;
    }
    // Encoded whole before the file is touched.
    std::vector<uint8_t> png;
    ok = ok && EncodePng(out, png);
    if (!ok)
        ENGINE_LOG("Screenshot %s: %s", pngPath.c_str(), SDL_GetError());
    else
        ok = writeScreenshotFile(pngPath, png);
    if (out && out != full) SDL_FreeSurface(out);
    SDL_FreeSurface(full);
    return ok;
}

}  // namespace engine
