#include "sdl/PngEncoder.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

namespace {
std::vector<uint8_t>& target(SDL_RWops* rw) { return *static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1); }

size_t append(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    target(rw).insert(target(rw).end(), bytes, bytes + size * count);
    return count;
}

Sint64 size(SDL_RWops* rw) { return static_cast<Sint64>(target(rw).size()); }

// Only where the writer is (at the end) can be asked: the encoder writes straight through.
Sint64 seek(SDL_RWops* rw, Sint64 offset, int whence) {
    return offset == 0 && whence != RW_SEEK_SET ? size(rw) : -1;
}

size_t noRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

int close(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}
}  // namespace

bool EncodePng(SDL_Surface* surface, std::vector<uint8_t>& png) {
    png.clear();
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &png;
    rw->size = size;
    rw->seek = seek;
    rw->read = noRead;
    rw->write = append;
    rw->close = close;
    return IMG_SavePNG_RW(surface, rw, 1) == 0 && !png.empty();
}

}  // namespace engine
