#include "engine/assets/TextureCache.h"

#include <filesystem>
#include <system_error>

#include "engine/assets/FileUtils.h"
#include "engine/assets/PictureCheck.h"
#include "engine/assets/TextureCipher.h"
#include "engine/base/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"

namespace engine {

namespace {
bool under(const std::string& normalPath, const std::string& dir) {
    const std::string root = std::filesystem::path(dir).lexically_normal().string();
    return !root.empty() && normalPath.compare(0, root.size(), root) == 0;
}

// In one of the search paths and not in the writable directory (which a data folder inside the assets
// would put there): a file of the program's own asset set, which it trusts.
bool inAssetSet(const std::string& path, const FileUtils& files) {
    const std::string normal = std::filesystem::path(path).lexically_normal().string();
    if (under(normal, files.getWritablePath())) return false;
    for (const std::string& dir : files.searchPaths())
        if (under(normal, dir)) return true;
    return false;
}

bool refused(const std::string& name, const std::string& refusal) {
    if (refusal.empty()) return false;
    ENGINE_LOG("Picture %s refused: %s", name.c_str(), refusal.c_str());
    return true;
}

uintmax_t sizeOnDisk(const std::string& path) {
    std::error_code ec;
    const uintmax_t bytes = std::filesystem::file_size(path, ec);
    return ec ? 0 : bytes;
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& name) {
    FileUtils* fu = FileUtils::getInstance();
    std::string path = fu->fullPathForFilename(name);
    auto found = m_textures.find(path);
    if (found != m_textures.end()) return found->second;

    Graphics* g = Director::getInstance()->getGraphics();
    const bool outside = !inAssetSet(path, *fu);
    // A picture from outside is refused by its size on disk before it is read, then by its header.
    if (outside && refused(name, PictureCheck::refusalForSize(sizeOnDisk(path)))) return nullptr;
    auto data = fu->getDataFromFile(path);
    if (!data || !g) {
        ENGINE_LOG("Texture %s: cannot read the file", name.c_str());
        return nullptr;
    }
    if (outside && refused(name, PictureCheck::refusal(*data))) return nullptr;
    if (TextureCipher::isProtected(*data)) {
        auto plain = TextureCipher::hasKey() ? TextureCipher::decrypt(*data) : std::nullopt;
        if (!plain) {
            ENGINE_LOG("Texture %s: protected, and the texture key is missing or wrong", name.c_str());
            return nullptr;
        }
        data = std::move(plain);
    }
    auto texture = g->createTexture(*data);
    if (!texture) {
        ENGINE_LOG("Texture %s: not a picture", name.c_str());
        return nullptr;
    }
    m_textures[path] = texture;
    return texture;
}

void TextureCache::removeTexture(const std::string& name) {
    m_textures.erase(FileUtils::getInstance()->fullPathForFilename(name));
}

}  // namespace engine
