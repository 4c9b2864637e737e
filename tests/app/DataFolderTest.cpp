// Where the program keeps its data when no --data-dir is given, and an empty one.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "app/Paths.h"
#include "tests/app/RunProgram.h"

namespace {

// Sets or unsets one variable for the scope, and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(DataFolder, BaseDirectoryRules) {
    const std::string passwordHome = ::getpwuid(::getuid())->pw_dir;
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/srv/xdg", "/home/ann", "/srv/xdg/brickbox/"},
        {"relative/xdg", "/home/ann", "/home/ann/.local/share/brickbox/"},
        {"", "/home/ann", "/home/ann/.local/share/brickbox/"},
        {nullptr, nullptr, passwordHome + "/.local/share/brickbox/"},
        {"relative/xdg", "", passwordHome + "/.local/share/brickbox/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + ", " + (c.home ? c.home : "(unset)"));
        ScopedVariable xdg("XDG_DATA_HOME", c.xdg);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(DefaultDataDir(), c.expected);
    }
}

TEST(DataFolder, AnEmptyDataDirIsAUsageError) {
    ProgramRun run = RunBrickbox({"--headless", "--host", "none", "--data-dir", ""}, "");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--data-dir"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

}  // namespace
