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
// Where a picture has no transparent pixel, copying it without blending gives the same pixels at a
// fraction of the cost: blending the whole-screen case picture is most of a software frame. Known
// per 16 x 16 tile, for atlases that hold opaque and transparent frames side by side.
class OpaqueTiles {
public:
    static OpaqueTiles of(SDL_Surface* s) {
        OpaqueTiles t;
        if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format) && !SDL_HasColorKey(s)) {
            t.m_all = true;
            return t;
        }
        if (s->format->BytesPerPixel != 4 || s->format->Amask == 0) return t;  // none known opaque
        if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return t;
        t.m_across = (s->w + kTile - 1) / kTile;
        t.m_down = (s->h + kTile - 1) / kTile;
        std::vector<bool> seeThrough(static_cast<size_t>(t.m_across * t.m_down), false);
        const Uint32 alpha = s->format->Amask;
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            for (int tx = 0; tx < t.m_across; ++tx) {
                auto tile = seeThrough.begin() + (y / kTile) * t.m_across + tx;
                for (int x = tx * kTile; !*tile && x < std::min(s->w, (tx + 1) * kTile); ++x)
                    if ((row[x] & alpha) != alpha) *tile = true;
            }
        }
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        // Counts of see-through tiles above and left of each corner: any rectangle asks in four reads.
        t.m_sums.assign(static_cast<size_t>((t.m_across + 1) * (t.m_down + 1)), 0);
        for (int ty = 0; ty < t.m_down; ++ty)
            for (int tx = 0; tx < t.m_across; ++tx)
                t.sum(tx + 1, ty + 1) = seeThrough[static_cast<size_t>(ty * t.m_across + tx)] + t.sum(tx, ty + 1) +
                                        t.sum(tx + 1, ty) - t.sum(tx, ty);
        return t;
    }

    bool covers(int x, int y, int w, int h) const {
        if (m_all) return true;
        if (m_sums.empty() || w <= 0 || h <= 0 || x < 0 || y < 0) return false;
        const int x0 = x / kTile, y0 = y / kTile, x1 = (x + w - 1) / kTile + 1, y1 = (y + h - 1) / kTile + 1;
        if (x1 > m_across || y1 > m_down) return false;
        return sum(x1, y1) - sum(x0, y1) - sum(x1, y0) + sum(x0, y0) == 0;
    }

private:
    static constexpr int kTile = 16;
    int& sum(int tx, int ty) { return m_sums[static_cast<size_t>(ty * (m_across + 1) + tx)]; }
    int sum(int tx, int ty) const { return m_sums[static_cast<size_t>(ty * (m_across + 1) + tx)]; }
    bool m_all = false;
    int m_across = 0, m_down = 0;
    std::vector<int> m_sums;
};

class SdlTexture : public Texture {
public:
    SdlTexture(SDL_Texture* t, int w, int h, OpaqueTiles opaque_, std::weak_ptr<SDL_Renderer*> owner_)
        : Texture(w, h), texture(t), opaque(std::move(opaque_)), owner(std::move(owner_)) {}
    ~SdlTexture() override {
        if (!owner.expired()) SDL_DestroyTexture(texture);
    }
    SDL_Texture* texture;
    OpaqueTiles opaque;
    std::weak_ptr<SDL_Renderer*> owner;  // expired once the renderer, and this texture with it, is gone
};

// The software canvas keeps the byte order that decoded PNGs come in (R, G, B, A), so the atlas pictures
// copy onto it as they are and blend on SDL's fast path.
constexpr Uint32 kCanvasFormat = SDL_PIXELFORMAT_ABGR8888;
constexpr Uint32 kCanvasFormatOpaque = SDL_PIXELFORMAT_BGR888;

// A decoded picture in a format the renderer lacks (a photograph in 24-bit RGB) would be converted
// into a third copy while its texture is made; converting it here and letting the decoded one go
// first keeps two alive.
SDL_Surface* inRendererFormat(SDL_Renderer* renderer, SDL_Surface* s) {
    SDL_RendererInfo info;
    if (SDL_HasColorKey(s) || SDL_GetRendererInfo(renderer, &info) != 0) return s;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == s->format->format) return s;
    const bool alpha = SDL_ISPIXELFORMAT_ALPHA(s->format->format);
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, alpha ? kCanvasFormat : kCanvasFormatOpaque, 0);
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

bool SdlGraphics::makeCanvas(const Size& designSize) {
    m_design = designSize;
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(designSize.width),
                                               static_cast<int>(designSize.height), 32, kCanvasFormat);
    if (!m_surface) {
        ENGINE_LOG("Off-screen surface: %s", SDL_GetError());
        return false;
    }
    m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    if (!m_renderer) {
        ENGINE_LOG("Software renderer: %s", SDL_GetError());
        return false;
    }
    m_life = std::make_shared<SDL_Renderer*>(m_renderer);
    return true;
}

std::unique_ptr<SdlGraphics> SdlGraphics::createOffscreen(const Size& designSize) {
    initLibraries();
    std::unique_ptr<SdlGraphics> g(new SdlGraphics());
    return g->makeCanvas(designSize) ? std::move(g) : nullptr;
}

std::unique_ptr<SdlGraphics> SdlGraphics::createForWindow(SDL_Window* window, const Size& designSize,
                                                         bool preferSoftware) {
    initLibraries();
    std::unique_ptr<SdlGraphics> g(new SdlGraphics());
    g->m_window = window;
    g->m_design = designSize;
    if (!preferSoftware) {
        g->m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (g->m_renderer && OpenGlProbe::isSoftware(g->m_renderer)) {
            ENGINE_LOG("Renderer: OpenGL here is a software rasteriser; drawing with SDL's own");
            SDL_DestroyRenderer(g->m_renderer);
            g->m_renderer = nullptr;
        }
    }
    if (g->m_renderer) {
        g->m_life = std::make_shared<SDL_Renderer*>(g->m_renderer);
        return g;
    }
    // In software we draw into a canvas of design size, as headless runs do: it keeps its pixels, so
    // a frame redraws only its damage, and only that is copied onto the window, scaled. The window's
    // own pixels are asked for without OpenGL, which SDL would otherwise set up to hold them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return g->makeCanvas(designSize) ? std::move(g) : nullptr;
}

SdlGraphics::~SdlGraphics() {
    for (auto& [key, f] : m_fonts) TTF_CloseFont(f);
    m_life.reset();  // before the renderer takes its textures with it
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_surface) SDL_FreeSurface(m_surface);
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
    OpaqueTiles opaque = OpaqueTiles::of(s);
    s = inRendererFormat(m_renderer, s);
    SDL_Texture* t = SDL_CreateTextureFromSurface(m_renderer, s);
    int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    return std::make_shared<SdlTexture>(t, w, h, std::move(opaque), m_life);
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
    return std::make_shared<SdlTexture>(t, w, h, OpaqueTiles(), m_life);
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
    if (m_window) return EventSpace::of(m_window, m_design).toDesign(px, py);
    EventSpace offscreen;
    offscreen.design = m_design;
    SDL_GetRendererOutputSize(m_renderer, &offscreen.pixelWidth, &offscreen.pixelHeight);
    offscreen.unitWidth = offscreen.pixelWidth;
    offscreen.unitHeight = offscreen.pixelHeight;
    return offscreen.toDesign(px, py);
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
    if (m_surface) {
        SDL_RenderFillRect(m_renderer, nullptr);  // the whole target, clipped: exactly the pixels redrawn
        if (m_window) m_changed.push_back(pixelsCovering(damage));
    } else {
        SDL_RenderClear(m_renderer);
    }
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
    // Blending an opaque picture changes nothing but costs the software renderer its fast copy (a
    // whole-screen photograph scaled: 25 ms blended, 2 ms copied).
    const bool opaque =
        opacity == 255 && (rotated ? sdlTexture.opaque.covers(x, y, h, w) : sdlTexture.opaque.covers(x, y, w, h));
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(t, opacity);
    // Straight onto a window: sharp at whole multiples, filtered when shrunk.
    if (!m_surface) SDL_SetTextureScaleMode(t, outputBox().whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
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
    if (m_window && m_surface) presentCanvas();
    m_changed.clear();
    ++m_frames;
}

void SdlGraphics::presentCanvas() {
    SDL_Surface* screen = SDL_GetWindowSurface(m_window);
    if (!screen || (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0)) return;
    const int cw = m_surface->w, ch = m_surface->h;
    const bool resized = screen->w != m_shownWidth || screen->h != m_shownHeight;
    m_shownWidth = screen->w;
    m_shownHeight = screen->h;
    m_scaler.setGeometry(cw, ch, Letterbox::fit(m_design, screen->w, screen->h));
    const Letterbox& box = m_scaler.box();
    std::vector<SDL_Rect> shown;
    bool whole = resized;
    for (const SDL_Rect& c : m_changed) whole = whole || (c.w >= cw && c.h >= ch);
    if (whole) {
        // The bars: black, painted whenever the whole picture is (a new size, an exposed window).
        const SDL_Rect bars[] = {{0, 0, screen->w, box.y},
                                 {0, box.y + box.height, screen->w, screen->h - box.y - box.height},
                                 {0, box.y, box.x, box.height},
                                 {box.x + box.width, box.y, screen->w - box.x - box.width, box.height}};
        for (const SDL_Rect& bar : bars) {
            if (bar.w <= 0 || bar.h <= 0) continue;
            SDL_FillRect(screen, &bar, SDL_MapRGB(screen->format, 0, 0, 0));
            shown.push_back(bar);
        }
    }
    for (const SDL_Rect& c : m_changed) {
        const CanvasScaler::Span across = m_scaler.columnsReading(c.x, c.x + c.w);
        const CanvasScaler::Span down = m_scaler.rowsReading(c.y, c.y + c.h);
        if (across.empty() || down.empty()) continue;
        m_row.resize(static_cast<size_t>(across.end - across.begin));
        for (int y = down.begin; y < down.end; ++y) {
            m_scaler.scaleRow(static_cast<const uint8_t*>(m_surface->pixels), m_surface->pitch, y, across.begin,
                              across.end, m_row.data());
            auto* target = static_cast<uint8_t*>(screen->pixels) + y * screen->pitch;
            target += across.begin * screen->format->BytesPerPixel;
            SDL_ConvertPixels(across.end - across.begin, 1, kCanvasFormat, m_row.data(),
                              (across.end - across.begin) * 4, screen->format->format, target, screen->pitch);
        }
        shown.push_back(SDL_Rect{across.begin, down.begin, across.end - across.begin, down.end - down.begin});
    }
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    if (!shown.empty()) SDL_UpdateWindowSurfaceRects(m_window, shown.data(), static_cast<int>(shown.size()));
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

uint32_t SdlGraphics::readPixel(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_surface->w || y >= m_surface->h) return 0;
    const auto* row = static_cast<const uint8_t*>(m_surface->pixels) + y * m_surface->pitch;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(reinterpret_cast<const uint32_t*>(row)[x], m_surface->format, &r, &g, &b, &a);
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

}  // namespace engine
