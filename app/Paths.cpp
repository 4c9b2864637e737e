#include "app/Paths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>

namespace fs = std::filesystem;

std::string ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/brickbox/";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/brickbox/";
    return "./brickbox-data/";
}

std::string FindResources(const std::string& assetsOption) {
    auto isResources = [](const fs::path& p) {
        std::error_code ec;
        return fs::is_directory(p / "Plists", ec);
    };
    if (!assetsOption.empty()) {
        fs::path given(assetsOption);
        if (isResources(given / "resources")) return (given / "resources").string();
        if (isResources(given)) return given.string();
        return {};
    }
    fs::path exe(ExecutableDir());
    for (fs::path candidate : {exe / "resources", exe / ".." / "share" / "brickbox" / "resources"})
        if (isResources(candidate)) return fs::weakly_canonical(candidate).string();
    return {};
}

namespace {
std::string FirstFile(std::initializer_list<fs::path> candidates) {
    std::error_code ec;
    for (const fs::path& candidate : candidates)
        if (fs::is_regular_file(candidate, ec)) return fs::weakly_canonical(candidate).string();
    return {};
}
}  // namespace

std::string FindHostJar() {
    fs::path exe(ExecutableDir());
    return FirstFile({exe / ".." / "share" / "brickbox" / "brickbox-host.jar", fs::path(BRICKBOX_HOST_JAR_BUILD_PATH)});
}

std::string FindIcon() {
    fs::path exe(ExecutableDir());
    return FirstFile({exe / ".." / "share" / "icons" / "hicolor" / "128x128" / "apps" / "brickbox.png",
                      fs::path(BRICKBOX_ICON_BUILD_PATH)});
}
