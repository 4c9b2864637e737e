/*
 * Starts the engine without a window for one test, steps it by hand and takes it down again so
 * that the next test begins clean. Files and log capture are set up before the platform starts,
 * which lets start-up find the assets and its log lines reach m_log.
 */
#include "tests/support/EngineHarness.h"

#include <cmath>
#include <fstream>

#include "BuildSettings.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCipher.h"
#include "engine/base/Director.h"
#include "engine/base/Platform.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/store/SettingsStore.h"

EngineHarness::EngineHarness(double clockSeconds, engine::Size designSize) {
    PrepareTestFiles(m_folder, m_log);
    engine::PlatformOptions options;
    options.headless = true;
    options.clockStartSeconds = clockSeconds;
    options.designSize = designSize;
    engine::Platform::start(options);
    engine::TextureCipher::setKey(build::kTextureKey);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Plists/brick_retro.plist");
}

EngineHarness::~EngineHarness() {
    // The platform stops while the sink still works; the sink is then removed because it refers to
    // m_log, which dies with this object.
    engine::Platform::shutdown();
    engine::SettingsStore::destroyInstance();
    engine::Log::setSink(nullptr);
}

void EngineHarness::frames(int n) {
    for (int i = 0; i < n; ++i) engine::Platform::stepFrame();
}

// Rounds up to whole frames: 20 ms is 1.2 frames, so 2 run. The tiny subtraction keeps a quotient
// such as 3.0000000000000004 from costing a fourth frame.
void EngineHarness::waitMs(double ms) { frames(static_cast<int>(std::ceil(ms / engine::kFrameMs - 1e-9))); }

void EngineHarness::key(engine::KeyCode k, bool down) {
    engine::EventDispatcher* d = engine::Director::getInstance()->getEventDispatcher();
    if (down)
        d->keyPressed(k);
    else
        d->keyReleased(k);
}

engine::RecordingAudioEngine& EngineHarness::audio() const {
    // The cast is unchecked and relies on the headless platform having installed the recording
    // engine.
    return *static_cast<engine::RecordingAudioEngine*>(engine::AudioEngine::getInstance());
}

int EngineHarness::logCount(const std::string& line) const {
    int n = 0;
    for (const auto& l : m_log)
        if (l == line) ++n;
    return n;
}

void EngineHarness::writeDataFile(const std::string& name, const std::string& content) const {
    std::ofstream(m_dataDir + name, std::ios::binary) << content;
}
