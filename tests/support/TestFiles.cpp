#include "tests/support/TestFiles.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

std::string PrepareTestFiles(const char* folderPrefix, std::vector<std::string>& log) {
    std::string pattern = std::string("/tmp/") + folderPrefix + "-XXXXXX";
    std::string dataDir = std::string(::mkdtemp(pattern.data())) + "/";
    engine::Log::setQuiet(true);
    engine::Log::setSink([&log](const std::string&, const std::string& line) { log.push_back(line); });
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({BRICKBOX_RESOURCES_DIR});
    files->setWritablePath(dataDir);
    engine::SettingsStore::destroyInstance();
    return dataDir;
}

std::string ReadTestFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
