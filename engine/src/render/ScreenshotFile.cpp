#include "render/ScreenshotFile.h"

#include <sys/stat.h>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {

bool writeScreenshotFile(const std::string& path, const std::vector<unsigned char>& png) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        ENGINE_LOG("Screenshot %s: not a regular file", path.c_str());
        return false;
    }
    if (!FileUtils::getInstance()->writeFileAtomically(path, png.data(), png.size())) {
        ENGINE_LOG("Screenshot %s: cannot write the file", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
