// A run script carried out, not only read: the commands drive a headless console with the real assets
// for a short frame budget. The console lives on from input to input, as it would through a long run.
// Screenshots are left out (the word is defaced to a bad line): a fuzzed file name could be anywhere.
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "BuildSettings.h"
#include "app/ScriptRunner.h"
#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "console/DesignSize.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCipher.h"
#include "engine/base/Director.h"
#include "engine/base/Platform.h"
#include "fuzz/FuzzSupport.h"
#include "games/GameRegistry.h"
#include "promo/Context.h"
#include "promo/PanelOpener.h"

namespace {
constexpr long kFrameBudget = 120;  // two virtual seconds: enough for the commands to reach the games

bool StartConsole() {
    fuzz::silenceLog();
    engine::FileUtils::getInstance()->setSearchPaths({BRICKBOX_RESOURCES_DIR});
    fuzz::scratchDir();
    engine::PlatformOptions options;
    options.headless = true;
    options.clockStartSeconds = 1767225600;
    options.designSize = engine::Size(kDesignWidth, kDesignHeight);
    if (!engine::Platform::start(options)) std::abort();
    engine::TextureCipher::setKey(build::kTextureKey);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Plists/brick_retro.plist");
    CGeneralManager::getInstance();
    Context::getInstance()->setScreen(CGameScene::CreateScene(RegisterBuiltInGames, &PanelOpener::shared()));
    std::cerr.rdbuf(nullptr);  // one error line per input would be most of the run
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = StartConsole();
    (void)started;
    std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t at = text.find("screenshot"); at != std::string::npos; at = text.find("screenshot", at))
        text[at] = 'S';
    std::istringstream in(text);
    std::ostringstream dumps;
    ScriptRunner runner(dumps, in);
    const int status = runner.run(kFrameBudget);
    if (status != 0 && status != 2) std::abort();
    return 0;
}
