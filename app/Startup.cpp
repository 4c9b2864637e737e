/*
 * Prepares a run in steps that the caller makes in order and stops at the first error. TakeJournal
 * comes before UseFolders, because it can fill in the options that UseFolders then applies. The
 * clock start is worked out once and handed on to the platform options, which StartProgram uses to
 * launch the application.
 */
#include "app/Startup.h"

#include <ctime>

#include "app/DataFolderState.h"
#include "BuildSettings.h"
#include "console/CGeneralManager.h"
#include "console/DesignSize.h"
#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/input/InputJournal.h"
#include "engine/store/SettingsStore.h"
#include "promo/Context.h"
#include "app/GameApplication.h"

std::string UseFolders(const Options& options, const std::string& resources, const std::string& dataDir,
                       const RecordingState& start) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({resources});
    files->setWritablePath(dataDir);
    std::string error;
    // Needs the writable path set above, and runs before the overrides below so that a given
    // selector replaces the recorded row.
    if (!ApplyToDataFolder(start, error)) return error;
    // Any value but "on" stores false; empty leaves the row alone.
    if (!options.selector.empty())
        engine::SettingsStore::getInstance()->setBoolForKey(SettingKey::SELECTOR, options.selector == "on");
    if (!options.configUrl.empty()) Context::configUrl = options.configUrl;
    if (!options.backupUrl.empty()) Context::backupUrl = options.backupUrl;
    return {};
}

std::string TakeJournal(const std::optional<ScriptJournal>& journal, Options& options) {
    const bool recording = journal && journal->recording;
    // Tested before the missing journal is accepted, so a replay from a pipe, which has no
    // journal, is refused too.
    if (!options.replay.empty() && !recording) return options.replay + " is not a recording";
    if (!journal) return {};
    if (recording) TakeRecordedOptions(journal->state, options);
    engine::InputJournal* inputs = engine::InputJournal::getInstance();
    if (journal->offline) inputs->setOffline(true);
    for (const auto& [method, answer] : journal->hostAnswers) inputs->addHostAnswer(method, answer);
    for (long seed : journal->seeds) inputs->addSeed(seed);
    return {};
}

double ClockStartOf(const Options& options, const std::optional<ScriptJournal>& journal) {
    // Tests presence, not value: a given clock of 0 counts. Headless with a journal clock of 500
    // and no option gives 500, not 1767225600.
    return options.clock              ? *options.clock
           : journal && journal->clock ? *journal->clock
           : options.headless          ? kHeadlessClockStart
                                       : static_cast<double>(std::time(nullptr));
}

engine::PlatformOptions PlatformOptionsOf(const Options& options, double clockStart) {
    engine::PlatformOptions platform;
    platform.designSize = engine::Size(kDesignWidth, kDesignHeight);
    platform.headless = options.headless;
    platform.clockStartSeconds = clockStart;
    return platform;
}

Started StartProgram(GameApplication& app, const engine::PlatformOptions& platform, const char* where) {
    engine::Log::write("main", "brickbox %s starting%s", build::kVersion, where);
    // The application object answers for the drawing surface before the platform makes it.
    app.initGLContextAttrs();
    if (!engine::Platform::start(platform)) return Started::NoGraphics;
    engine::Platform::catchQuitSignals();
    // On NoResource the platform is already running, so the caller has to shut it down.
    return app.applicationDidFinishLaunching() ? Started::Yes : Started::NoResource;
}
