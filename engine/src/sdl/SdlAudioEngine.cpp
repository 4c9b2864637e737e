#include "sdl/SdlAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// alsa-lib writes each step of a failed device search to stderr (eight lines for a machine without a
// sound card) through a handler of its own; SDL's error text already says what failed. The library is
// the one SDL loads, so quietening it here quietens it for SDL.
class QuietAlsa {
public:
    QuietAlsa() : m_library(dlopen("libasound.so.2", RTLD_NOW)) {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (!m_library) return;
        if (auto set = reinterpret_cast<SetHandler>(dlsym(m_library, "snd_lib_error_set_handler")))
            set(&QuietAlsa::drop);
    }
    ~QuietAlsa() {
        if (m_library) dlclose(m_library);  // SDL, if it uses ALSA, holds its own reference
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    static void drop(const char*, int, const char*, int, const char*, ...) {}
    void* m_library;
};

}  // namespace

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::create(std::string& failure) {
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        failure = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(16);
    return std::unique_ptr<SdlAudioEngine>(new SdlAudioEngine());
}

SdlAudioEngine::~SdlAudioEngine() {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [f, m] : m_music)
        if (m) Mix_FreeMusic(m);
    for (auto& [f, c] : m_effects)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* SdlAudioEngine::music(const std::string& file) {
    auto it = m_music.find(file);
    if (it != m_music.end()) return it->second;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    Mix_Music* m = Mix_LoadMUS(path.c_str());
    if (!m) ENGINE_LOG("Sound %s: %s", file.c_str(), Mix_GetError());
    m_music[file] = m;
    return m;
}

Mix_Chunk* SdlAudioEngine::effect(const std::string& file) {
    auto it = m_effects.find(file);
    if (it != m_effects.end()) return it->second;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) ENGINE_LOG("Sound %s: %s", file.c_str(), Mix_GetError());
    m_effects[file] = c;
    return c;
}

void SdlAudioEngine::preloadBackgroundMusic(const std::string& file) { music(file); }

void SdlAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (Mix_Music* m = music(file)) Mix_PlayMusic(m, loop ? -1 : 1);
}

void SdlAudioEngine::stopBackgroundMusic() { Mix_HaltMusic(); }

void SdlAudioEngine::pauseBackgroundMusic() { Mix_PauseMusic(); }

void SdlAudioEngine::resumeBackgroundMusic() { Mix_ResumeMusic(); }

bool SdlAudioEngine::isBackgroundMusicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlAudioEngine::preloadEffect(const std::string& file) { effect(file); }

void SdlAudioEngine::playEffect(const std::string& file, float /*pitch*/, float pan, float gain) {
    Mix_Chunk* c = effect(file);
    if (!c) return;
    int channel = Mix_PlayChannel(-1, c, 0);
    if (channel < 0) return;
    // fmax/fmin, unlike a clamp, turn a NaN into a bound instead of passing it to an int conversion.
    Mix_Volume(channel, static_cast<int>(std::fmin(std::fmax(gain, 0.0f), 1.0f) * MIX_MAX_VOLUME));
    const float p = std::isnan(pan) ? 0.0f : std::fmin(std::fmax(pan, -1.0f), 1.0f);
    auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
    auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
}

}  // namespace engine
