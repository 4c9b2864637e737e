#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

#include "console/DesignSize.h"
#include "engine/assets/FileUtils.h"
#include "engine/base/Director.h"
#include "engine/base/Platform.h"
#include "engine/core/Log.h"

namespace fuzz {

const std::string& scratchDir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/brickbox-fuzz-XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        std::string d = std::string(pattern) + "/";
        engine::FileUtils::getInstance()->setWritablePath(d);
        return d;
    }();
    return dir;
}

void silenceLog() {
    engine::Log::setQuiet(true);
    engine::Log::setSink([](const std::string&, const std::string&) {});
}

void startHeadless() {
    static const bool started = [] {
        scratchDir();
        engine::FileUtils::getInstance()->setSearchPaths({BRICKBOX_RESOURCES_DIR});
        engine::PlatformOptions options;
        options.headless = true;
        options.designSize = engine::Size(kDesignWidth, kDesignHeight);
        if (!engine::Platform::start(options)) std::abort();
        return true;
    }();
    (void)started;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

}  // namespace fuzz
