#pragma once

#include <string>
#include <vector>

// A scratch folder of its own under the system's temporary folder, removed with all it holds when the
// object goes. One that cannot be made throws, which fails the test that asked for it.
class TempDir {
public:
    explicit TempDir(const char* prefix = "brickbox-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }  // without a trailing '/'
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Sets the program's files up for one in-process test: `folder` as the data folder, the real assets on
// the search path, a settings store reopened there, and the log captured into `log` instead of
// standard error.
void PrepareTestFiles(const TempDir& folder, std::vector<std::string>& log);

// The whole file as bytes; empty when it cannot be read.
std::string ReadTestFile(const std::string& path);
