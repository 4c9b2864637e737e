/*
 * Makes a uniquely named temporary folder that lasts as long as its object, whose destructor
 * removes it with its contents.
 */
#include "app/ScratchFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

std::unique_ptr<ScratchFolder> ScratchFolder::make(const std::string& prefix, std::string& error) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    std::string pattern = (ec ? std::filesystem::path("/tmp") : folder).string() + "/" + prefix + "-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable, NUL-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) {
        error = "cannot make a folder in " + pattern.substr(0, pattern.rfind('/')) + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<ScratchFolder>(new ScratchFolder(std::string(name.data()) + "/"));
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // With an error_code, a failed removal does not throw from the destructor.
    std::filesystem::remove_all(m_path, ec);
}
