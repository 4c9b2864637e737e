#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestFiles.h"

class CGameScene;
class MoreGame;

// The whole program in this process, headless, as main() starts it: the application object, the
// loading scene and its start-up chain, then the console. A fresh data directory each time, endpoints
// that refuse connections unless a test points them at its own server, and the host in the embedded
// JVM when this build has one (its calls are read back with hostLog()).
class ProgramHarness {
public:
    // A fresh data directory, or `dataDir` (ending in '/') kept from an earlier start.
    explicit ProgramHarness(const std::string& dataDir = {});
    ~ProgramHarness();
    ProgramHarness(const ProgramHarness&) = delete;
    ProgramHarness& operator=(const ProgramHarness&) = delete;

    void launch();  // the application's launch: the loading scene runs
    void frames(int n);
    bool untilConsole(int maxFrames = 10);  // true once the console is on the screen
    // Runs a script as the program would; its output (dumps) is returned, the exit status stored.
    std::string run(const std::string& script);
    int lastStatus() const { return m_status; }

    CGameScene* console() const;
    MoreGame* panel() const;
    const std::string& dataDir() const { return m_dataDir; }
    void writeFile(const std::string& name, const std::string& content) const;
    std::string readFile(const std::string& name) const;  // empty when missing
    int logCount(const std::string& line) const;
    const std::vector<std::string>& logLines() const { return m_log; }

    static bool hasHost();
    // What the host logged since the last take, one "host: method(arguments)" a line.
    static std::string hostLog();
    static void setHostPackage(const std::string& packageName);

private:
    testsupport::RefusingPort m_unreachable;  // the endpoints until a test names its own
    TempDir m_folder{"brickbox-promo"};
    std::string m_dataDir;
    std::vector<std::string> m_log;
    std::unique_ptr<GameApplication> m_app;
    int m_status = 0;
};
