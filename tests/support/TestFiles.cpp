/*
 * Gives a test its own scratch folder and points the engine's process-wide log, file and settings
 * services at it.
 */
#include "tests/support/TestFiles.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

TempDir::TempDir(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder " + pattern + ": " + std::strerror(errno));
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

void PrepareTestFiles(const TempDir& folder, std::vector<std::string>& log) {
    engine::Log::setQuiet(true);
    // The sink keeps a reference, so log must outlive it.
    engine::Log::setSink([&log](const std::string&, const std::string& line) { log.push_back(line); });
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({BRICKBOX_RESOURCES_DIR});
    files->setWritablePath(folder.path() + "/");
    // Comes after the path change, so the next store opens in the new folder.
    engine::SettingsStore::destroyInstance();
}

std::string ReadTestFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
