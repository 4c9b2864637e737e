// The desktop program: a window, or the headless runner driven by a script.
#include <fstream>
#include <iostream>
#include <sstream>

#include "BuildSettings.h"
#include "app/Dump.h"
#include "app/Options.h"
#include "app/Paths.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "console/GameApplication.h"
#include "engine/assets/FileUtils.h"
#include "engine/base/Director.h"
#include "engine/base/Platform.h"
#include "engine/core/Log.h"
#include "engine/jni/JniAccess.h"
#include "engine/store/SettingsStore.h"
#include "promo/Context.h"

namespace {
constexpr int kUsageError = 2;
constexpr int kHandOverFrameLimit = 60 * 120;  // a start-up chain bounded by its time-outs ends well before

int Fail(const std::string& message) {
    std::cerr << "brickbox: " << message << "\n";
    return kUsageError;
}

bool ReadScript(const std::string& name, std::string& text) {
    if (name == "-") {
        std::ostringstream s;
        s << std::cin.rdbuf();
        text = s.str();
        return true;
    }
    std::ifstream in(name);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = ParseOptions(argc, argv, error);
    if (!options) return Fail(error);
    if (options->help) {
        std::cout << UsageText();
        return 0;
    }
    if (options->version) {
        std::cout << "brickbox " << build::kVersion << "\n";
        return 0;
    }

    std::vector<ScriptCommand> script;
    if (!options->script.empty()) {
        std::string text;
        if (!ReadScript(options->script, text)) return Fail("cannot read the script " + options->script);
        auto parsed = ParseScript(text, error);
        if (!parsed) return Fail(error);
        script = std::move(*parsed);
    }

    std::string resources = FindResources(options->assetsDir);
    if (resources.empty())
        return Fail(options->assetsDir.empty() ? "cannot find the resources folder (use --assets DIR)"
                                               : "no resources folder in " + options->assetsDir);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({resources});
    files->setWritablePath(options->dataDir.empty() ? DefaultDataDir() : options->dataDir);
    if (!options->configUrl.empty()) Context::configUrl = options->configUrl;
    if (!options->backupUrl.empty()) Context::backupUrl = options->backupUrl;

    if (!options->headless && !engine::Platform::hasDisplay())
        return Fail("no display to open a window on; run headless instead: brickbox --headless --script FILE");

    // The host runs in an embedded JVM by default, when its jar is here.
    std::string jar = options->host == "none" ? std::string() : FindHostJar();
    if (options->host == "jvm" && jar.empty()) return Fail("--host jvm: the host jar is not installed");
    if (!jar.empty() && !engine::JniAccess::startEmbeddedJvm(jar, {{"brickbox.package", build::kPackageId},
                                                                   {"brickbox.data", files->getWritablePath()}}))
        ENGINE_LOG("Host: the JVM did not start; host calls answer their defaults");

    engine::PlatformOptions platform;
    platform.headless = options->headless;
    platform.clockStartSeconds = options->clock;
    platform.iconPath = FindIcon();
    // The application object answers for the drawing surface before the platform makes it.
    engine::Log::write("main", "brickbox %s starting", build::kVersion);
    GameApplication app;
    app.initGLContextAttrs();
    if (!engine::Platform::start(platform)) return Fail("cannot start the graphics");
    app.applicationDidFinishLaunching();

    int status = 0;
    ScriptRunner runner(std::cout, std::move(script));
    if (!options->headless) {
        status = engine::Platform::runWindowLoop([&] { return runner.tick(); });
        status = status ? status : runner.status();
    } else if (!options->script.empty()) {
        status = runner.run();
    } else {
        for (int i = 0; i < kHandOverFrameLimit && !FindConsole(); ++i) StepHeadlessFrame();
    }
    engine::Platform::shutdown();
    engine::SettingsStore::resetInstance();
    return status;
}
