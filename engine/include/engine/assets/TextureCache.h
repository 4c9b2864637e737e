#pragma once

#include <map>
#include <memory>
#include <string>

namespace engine {

class Texture;

// Textures by full path, each decoded once. Protected files are decrypted with the key handed over
// before the first load; a protected file with no key or a wrong one gives one log line and no texture.
class TextureCache {
public:
    static TextureCache* getInstance();
    std::shared_ptr<Texture> addImage(const std::string& path);
    // The cache lets go of one picture; it is freed when the last sprite showing it goes.
    void removeTexture(const std::string& name);
    void removeAllTextures() { m_textures.clear(); }

private:
    std::map<std::string, std::shared_ptr<Texture>> m_textures;
};

}  // namespace engine
