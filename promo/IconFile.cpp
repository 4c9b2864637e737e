#include "promo/IconFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/assets/FileUtils.h"
#include "engine/assets/PictureCheck.h"
#include "engine/core/Log.h"
#include "promo/PromoLimits.h"

namespace fs = std::filesystem;

namespace {
constexpr char kFolder[] = "icons/";

bool Refused(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return true;
    return std::any_of(name.begin(), name.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c == '/' || c == '\\' || c < 0x20 || c == 0x7f;
    });
}

std::string FolderPath() { return engine::FileUtils::getInstance()->getWritablePath() + kFolder; }

// Icons are plain files with a visible name; temporaries of a write in progress start with a dot.
bool IsIcon(const fs::directory_entry& entry) {
    std::error_code ec;
    return entry.is_regular_file(ec) && !entry.is_symlink(ec) && entry.path().filename().string()[0] != '.';
}

// Whether the folder, once `path` holds `bytes`, stays within its count and byte caps.
bool HasRoomFor(const std::string& path, uintmax_t bytes) {
    size_t count = 1;
    uintmax_t total = bytes;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(FolderPath(), ec)) {
        if (!IsIcon(entry) || entry.path().filename() == fs::path(path).filename()) continue;
        ++count;
        total += entry.file_size(ec);
    }
    return count <= promo::kMaxIconFiles && total <= promo::kMaxIconFolderBytes;
}
}  // namespace

std::string IconFile::pathFor(const std::string& fileName) {
    if (Refused(fileName)) return {};
    return FolderPath() + fileName;
}

bool IconFile::exists(const std::string& path) {
    return !path.empty() && engine::FileUtils::getInstance()->isFileExist(path);
}

IconFile::Saved IconFile::save(const std::string& path, const std::vector<char>& data) {
    if (path.empty()) return Saved::Refused;
    const std::string refusal =
        engine::PictureCheck::refusal(std::vector<unsigned char>(data.begin(), data.end()));
    if (!refusal.empty()) {
        ENGINE_LOG("Icon not stored: %s (%s)", path.c_str(), refusal.c_str());
        return Saved::Refused;
    }
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (!HasRoomFor(path, data.size())) {
        ENGINE_LOG("Icon not stored: %s (the icon folder is full: %zu files, %zu bytes at most)", path.c_str(),
                   promo::kMaxIconFiles, promo::kMaxIconFolderBytes);
        return Saved::Refused;
    }
    if (!engine::FileUtils::getInstance()->writeFileAtomically(path, data.data(), data.size())) {
        ENGINE_LOG("Icon not written: %s", path.c_str());
        return Saved::Failed;
    }
    return Saved::Stored;
}

void IconFile::keepOnly(const std::set<std::string>& names) {
    std::error_code ec;
    std::vector<fs::path> stale;
    for (const fs::directory_entry& entry : fs::directory_iterator(FolderPath(), ec))
        if (IsIcon(entry) && !names.count(entry.path().filename().string())) stale.push_back(entry.path());
    for (const fs::path& path : stale) fs::remove(path, ec);
    if (!stale.empty()) ENGINE_LOG("Icons no document names any more: %zu removed", stale.size());
}
