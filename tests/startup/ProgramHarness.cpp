/*
 * Runs the program inside the test process. The constructor points its data directory and
 * endpoints away from the real ones, launch() then starts a headless platform and the application,
 * and the tests move it on by frames or by script. Much of the program's state sits in singletons
 * and static fields shared by the whole binary, so the destructor destroys those instances and
 * puts the build's addresses back for the next test. The Java host outlives a single harness too:
 * its properties are set again, and its recorded output drained, at each construction.
 */
#include "tests/startup/ProgramHarness.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BuildSettings.h"
#include "app/Dump.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "console/CGeneralManager.h"
#include "console/DesignSize.h"
#include "engine/assets/FileUtils.h"
#include "engine/base/Platform.h"
#include "engine/core/Log.h"
#include "engine/jni/JniAccess.h"
#include "engine/net/HttpClient.h"
#include "engine/store/SettingsStore.h"
#include "promo/Context.h"

namespace {
constexpr const char* kFixture = "com/brickbox/test/JniFixture";

void SetHostProperty(const char* name, const std::string& value) {
    engine::JniAccess::callStaticString("java/lang/System", "setProperty",
                                        "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                                        {name, value.c_str()});
}

// One JVM for the whole binary, with the real host jar; its standard error is recorded.
class HostEnvironment : public testing::Environment {
public:
    void SetUp() override {
#ifdef BRICKBOX_HOST_JAR_BUILD_PATH
        const std::string classPath = std::string(BRICKBOX_HOST_JAR_BUILD_PATH) + ":" + BRICKBOX_JNI_FIXTURE_JAR;
        ASSERT_TRUE(engine::JniAccess::startEmbeddedJvm(classPath, {{"brickbox.package", build::kPackageId}}));
        engine::JniAccess::callStaticVoid(kFixture, "startCapture", "()V");
#endif
    }
};

// Registered during static initialisation, before any test runs; googletest owns and deletes the
// object, so nothing here may.
[[maybe_unused]] testing::Environment* const kHost = testing::AddGlobalTestEnvironment(new HostEnvironment);
}  // namespace

bool ProgramHarness::hasHost() { return engine::JniAccess::isAvailable(); }

std::string ProgramHarness::hostLog() {
    return hasHost() ? engine::JniAccess::callStaticString(kFixture, "takeCapture", "()Ljava/lang/String;") : "";
}

void ProgramHarness::setHostPackage(const std::string& packageName) {
    if (hasHost()) SetHostProperty("brickbox.package", packageName);
}

// The directory must end in '/', since file names are appended to it directly. m_folder is
// declared before m_dataDir, so its path exists by the time it is read here.
ProgramHarness::ProgramHarness(const std::string& dataDir) : m_dataDir(dataDir.empty() ? m_folder.path() + "/" : dataDir) {
    PrepareTestFiles(m_folder, m_log);
    engine::FileUtils::getInstance()->setWritablePath(m_dataDir);
    Context::configUrl = m_unreachable.url("/config");
    Context::backupUrl = m_unreachable.url("/domain.txt");
    if (hasHost()) {
        SetHostProperty("brickbox.data", m_dataDir);
        setHostPackage(build::kPackageId);
        // Throws away what earlier tests left in the capture, so that a test's first hostLog()
        // holds its own calls.
        hostLog();
    }
}

ProgramHarness::~ProgramHarness() {
    engine::HttpClient::destroyInstance();  // replies still on their way go unanswered
    engine::Platform::shutdown();
    Context::destroyInstance();
    Context::configUrl = build::kConfigUrl;
    Context::backupUrl = build::kBackupUrl;
    CGeneralManager::destroyInstance();
    engine::SettingsStore::destroyInstance();
    // m_log is destroyed after this body, so no sink may go on writing to it.
    engine::Log::setSink(nullptr);
}

void ProgramHarness::launch() {
    engine::PlatformOptions options;
    options.headless = true;
    // 2026-01-01 00:00:00 UTC: a fixed start keeps anything that depends on the clock repeatable.
    options.clockStartSeconds = 1767225600;
    options.designSize = engine::Size(kDesignWidth, kDesignHeight);
    // A failed assertion leaves launch() alone: the caller carries on, with m_app still null.
    ASSERT_TRUE(engine::Platform::start(options));
    m_app = std::make_unique<GameApplication>();
    m_app->initGLContextAttrs();
    m_app->applicationDidFinishLaunching();
}

void ProgramHarness::frames(int n) {
    for (int i = 0; i < n; ++i) StepHeadlessFrame();
}

bool ProgramHarness::untilConsole(int maxFrames) {
    // The console is looked for before each step, so no frame is spent once it is there.
    for (int i = 0; i < maxFrames && !console(); ++i) StepHeadlessFrame();
    return console() != nullptr;
}

std::string ProgramHarness::run(const std::string& script) {
    std::istringstream whole(script);
    const std::string bad = CheckScript(whole);
    EXPECT_EQ(bad, "");
    if (!bad.empty()) return {};
    // The check has read the first stream, so the run gets one of its own. A rejected script has
    // already returned, leaving m_status as it was.
    std::istringstream in(script);
    std::ostringstream out;
    ScriptRunner runner(out, in);
    m_status = runner.run();
    return out.str();
}

CGameScene* ProgramHarness::console() const { return FindConsole(); }

MoreGame* ProgramHarness::panel() const { return FindPanel(); }

void ProgramHarness::writeFile(const std::string& name, const std::string& content) const {
    const std::filesystem::path path = m_dataDir + name;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the content is written out
    // before the program looks for it.
    std::ofstream(path, std::ios::binary) << content;
}

std::string ProgramHarness::readFile(const std::string& name) const {
    std::ifstream in(m_dataDir + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int ProgramHarness::logCount(const std::string& line) const {
    int n = 0;
    for (const auto& l : m_log) n += l == line;
    return n;
}
