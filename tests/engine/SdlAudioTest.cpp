#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "audio/DeferredAudioEngine.h"
#include "sdl/SdlAudioEngine.h"

using namespace engine;

// Real decoding and mixing through SDL_mixer, on SDL's dummy audio driver (no sound card needed).
TEST(SdlAudio, PlaysMusicAndEffectsAndLogsAMissingFileOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    FileUtils::getInstance()->setSearchPaths({BRICKBOX_RESOURCES_DIR});
    std::vector<std::string> lines;
    Log::setQuiet(true);
    Log::setSink([&](const std::string&, const std::string& l) { lines.push_back(l); });
    {
        std::string failure;
        auto audio = SdlAudioEngine::create(failure);
        ASSERT_NE(audio, nullptr) << failure;
        audio->playBackgroundMusic("Sounds/bgm.mp3", true);
        EXPECT_TRUE(audio->isBackgroundMusicPlaying());
        audio->playEffect("Sounds/add.mp3", 1, 0, 1);
        audio->playEffect("Sounds/boom.mp3", 1, 0, 1);
        SDL_Delay(50);
        audio->pauseBackgroundMusic();
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
        audio->resumeBackgroundMusic();
        EXPECT_TRUE(audio->isBackgroundMusicPlaying());
        audio->stopBackgroundMusic();
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
        EXPECT_TRUE(lines.empty()) << lines.front();
        audio->playEffect("Sounds/missing.mp3", 1, 0, 1);
        audio->playEffect("Sounds/missing.mp3", 1, 0, 1);
        EXPECT_EQ(lines.size(), 1u);
    }
    Log::setSink(nullptr);
    SDL_Quit();
}

// Without a sound card, opened aside as the window does: one line says so, nothing else reaches stderr
// (alsa-lib's own search steps included), and a recording engine takes over.
TEST(SdlAudio, MissingDeviceIsOneLogLine) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CARD", "brickbox-no-such-card", 1);
    std::vector<std::string> lines;
    Log::setQuiet(true);
    Log::setSink([&](const std::string&, const std::string& l) { lines.push_back(l); });
    std::string pattern = (std::filesystem::temp_directory_path() / "brickbox-stderr-XXXXXX").string();
    char* path = pattern.data();
    const int capture = mkstemp(path);
    ASSERT_GE(capture, 0);
    fflush(stderr);
    const int saved = dup(2);
    dup2(capture, 2);
    auto audio = SdlAudioEngine::deferred();
    audio->waitUntilOpened();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::ifstream in(path);
    const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    close(capture);
    unlink(path);
    Log::setSink(nullptr);
    unsetenv("ALSA_CARD");
    EXPECT_TRUE(audio->adopted());
    EXPECT_EQ(printed, "");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Sound: no audio device (", 0), 0u) << lines[0];
    SDL_Quit();
}
