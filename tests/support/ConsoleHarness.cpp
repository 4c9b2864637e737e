#include "tests/support/ConsoleHarness.h"

#include "tests/support/TestFiles.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BuildSettings.h"
#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCipher.h"
#include "engine/base/Director.h"
#include "engine/base/Platform.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/store/SettingsStore.h"
#include "games/GameRegistry.h"

ConsoleHarness::ConsoleHarness(double clockSeconds, bool createConsole, MoreGamesOpener* moreGames)
    : m_moreGames(moreGames) {
    m_dataDir = PrepareTestFiles("brickbox-test", m_log);
    engine::PlatformOptions options;
    options.headless = true;
    options.clockStartSeconds = clockSeconds;
    engine::Platform::start(options);
    engine::Director::getInstance()->setDesignResolutionSize(640, 1136);
    engine::TextureCipher::setKey(build::kTextureKey);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Plists/brick_retro.plist");
    if (createConsole) startConsole();
}

void ConsoleHarness::startConsole() {
    CGeneralManager::destroyInstance();
    CGeneralManager::getInstance();
    engine::Scene* scene = CGameScene::CreateScene(RegisterBuiltInGames, m_moreGames);
    engine::Director::getInstance()->replaceScene(scene);
    for (engine::Node* child : scene->getChildren())
        if (auto* c = dynamic_cast<CGameScene*>(child)) m_console = c;
}

ConsoleHarness::~ConsoleHarness() {
    engine::Platform::shutdown();
    engine::SettingsStore::resetInstance();
    engine::Log::setSink(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(m_dataDir, ec);
}

void ConsoleHarness::frames(int n) {
    for (int i = 0; i < n; ++i) engine::Platform::stepFrame();
}

void ConsoleHarness::waitMs(double ms) { frames(static_cast<int>(std::ceil(ms / (1000.0 / 60) - 1e-9))); }

void ConsoleHarness::press(int button) {
    if (button == BTN_UP) {
        key(engine::KeyCode::W, true);
        return;
    }
    engine::Vec2 centre;
    if (!m_console->GetControlCentre(button, centre)) return;
    m_heldTouch[button] = m_nextTouch++;
    engine::Director::getInstance()->getEventDispatcher()->touchBegan(m_heldTouch[button], centre);
}

void ConsoleHarness::release(int button) {
    if (button == BTN_UP) {
        key(engine::KeyCode::W, false);
        return;
    }
    engine::Vec2 centre;
    if (!m_console->GetControlCentre(button, centre)) return;
    engine::Director::getInstance()->getEventDispatcher()->touchEnded(m_heldTouch[button], centre);
}

void ConsoleHarness::tap(int button) {
    press(button);
    frames(1);
    release(button);
}

void ConsoleHarness::key(engine::KeyCode k, bool down) {
    engine::EventDispatcher* d = engine::Director::getInstance()->getEventDispatcher();
    if (down)
        d->keyPressed(k);
    else
        d->keyReleased(k);
}

std::string ConsoleHarness::board() const {
    std::string out;
    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLS; ++c) out += m_console->IsCellShownLit(r, c) ? '#' : '.';
        out += '\n';
    }
    return out;
}

std::string ConsoleHarness::preview() const {
    std::string out;
    for (int r = 0; r < PREVIEW_SIZE; ++r) {
        for (int c = 0; c < PREVIEW_SIZE; ++c) out += m_console->IsPreviewCellShownLit(r, c) ? '#' : '.';
        out += '\n';
    }
    return out;
}

bool ConsoleHarness::lit(int row, int col) const { return m_console->IsCellShownLit(row, col); }

engine::RecordingAudioEngine& ConsoleHarness::audio() const {
    return *static_cast<engine::RecordingAudioEngine*>(engine::AudioEngine::getInstance());
}

int ConsoleHarness::logCount(const std::string& line) const {
    int n = 0;
    for (const auto& l : m_log)
        if (l == line) ++n;
    return n;
}

void ConsoleHarness::writeDataFile(const std::string& name, const std::string& content) const {
    std::ofstream(m_dataDir + name, std::ios::binary) << content;
}
