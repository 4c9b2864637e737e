#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "console/DesignSize.h"
#include "engine/assets/FileUtils.h"
#include "engine/base/Director.h"
#include "engine/base/Platform.h"
#include "engine/core/Log.h"

namespace fuzz {

namespace {
// Plain storage, so that the removal at exit still finds the name after the statics are gone.
char g_scratch[4096];

void removeScratch() {
    std::error_code ec;
    std::filesystem::remove_all(g_scratch, ec);
}
}  // namespace

const std::string& scratchDir() {
    static const std::string dir = [] {
        std::error_code ec;
        const std::string pattern = (std::filesystem::temp_directory_path(ec) / "brickbox-fuzz-XXXXXX").string();
        if (ec || pattern.size() >= sizeof g_scratch) std::abort();
        std::memcpy(g_scratch, pattern.c_str(), pattern.size() + 1);
        if (!::mkdtemp(g_scratch)) std::abort();
        std::atexit(removeScratch);
        std::string d = std::string(g_scratch) + "/";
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
