// A picture from outside the asset set, as a row loads its downloaded icon from the icon folder: the
// header check, then the decoder. Whatever is accepted lies within the size limits.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/PictureCheck.h"
#include "engine/assets/TextureCache.h"
#include "engine/render/Graphics.h"
#include "fuzz/FuzzSupport.h"
#include "promo/IconFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        fuzz::silenceLog();
        fuzz::startHeadless();
        const std::string p = IconFile::pathFor("icon.png");
        std::filesystem::create_directories(std::filesystem::path(p).parent_path());
        return p;
    }();
    fuzz::writeFile(path, data, size);
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    const auto texture = cache->addImage(path);
    const int limit = engine::PictureCheck::kMaxSidePixels;
    if (texture && (texture->width() > limit || texture->height() > limit)) std::abort();
    cache->removeAllTextures();
    return 0;
}
