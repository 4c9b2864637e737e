#include "app/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

std::string ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

namespace {
// $HOME, or the password database's entry for this user when HOME is unset or empty.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return found->pw_dir;
}
}  // namespace

std::string DefaultDataDir() {
    // A relative XDG path would follow the current folder around, so it is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        if (*xdg == '/') return std::string(xdg) + "/brickbox/";
        ENGINE_LOG("XDG_DATA_HOME is not an absolute path (%s); ignored", xdg);
    }
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/share/brickbox/";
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
