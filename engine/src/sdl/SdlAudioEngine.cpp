#include "sdl/SdlAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "audio/DeferredAudioEngine.h"
#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "sdl/SdlMixer.h"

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
    const SdlMixer* mix = SdlMixer::load(failure);
    if (!mix) return nullptr;
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure = SDL_GetError();
        return nullptr;
    }
    mix->Init(MIX_INIT_MP3);
    if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        failure = Mix_GetError();
        mix->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mix->AllocateChannels(16);
    return std::unique_ptr<SdlAudioEngine>(new SdlAudioEngine(*mix));
}

std::unique_ptr<DeferredAudioEngine> SdlAudioEngine::deferred() {
    auto open = [](std::string& failure) -> std::unique_ptr<AudioEngine> { return create(failure); };
    // The thread is not one of SDL's, which would free SDL's per-thread error text when it ends.
    return std::make_unique<DeferredAudioEngine>(open, [] { SDL_TLSCleanup(); });
}

SdlAudioEngine::~SdlAudioEngine() {
    m_mix.HaltMusic();
    m_mix.HaltChannel(-1);
    for (auto& [f, m] : m_music)
        if (m) m_mix.FreeMusic(m);
    for (auto& [f, c] : m_effects)
        if (c) m_mix.FreeChunk(c);
    m_mix.CloseAudio();
    m_mix.Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* SdlAudioEngine::music(const std::string& file) {
    auto it = m_music.find(file);
    if (it != m_music.end()) return it->second;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    Mix_Music* m = m_mix.LoadMUS(path.c_str());
    if (!m) ENGINE_LOG("Sound %s: %s", file.c_str(), Mix_GetError());
    m_music[file] = m;
    return m;
}

Mix_Chunk* SdlAudioEngine::effect(const std::string& file) {
    auto it = m_effects.find(file);
    if (it != m_effects.end()) return it->second;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    Mix_Chunk* c = m_mix.LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (!c) ENGINE_LOG("Sound %s: %s", file.c_str(), Mix_GetError());
    m_effects[file] = c;
    return c;
}

void SdlAudioEngine::preloadBackgroundMusic(const std::string& file) { music(file); }

void SdlAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (Mix_Music* m = music(file)) m_mix.PlayMusic(m, loop ? -1 : 1);
}

void SdlAudioEngine::stopBackgroundMusic() { m_mix.HaltMusic(); }

void SdlAudioEngine::pauseBackgroundMusic() { m_mix.PauseMusic(); }

void SdlAudioEngine::resumeBackgroundMusic() { m_mix.ResumeMusic(); }

bool SdlAudioEngine::isBackgroundMusicPlaying() const { return m_mix.PlayingMusic() && !m_mix.PausedMusic(); }

void SdlAudioEngine::preloadEffect(const std::string& file) { effect(file); }

void SdlAudioEngine::playEffect(const std::string& file, float /*pitch*/, float pan, float gain) {
    Mix_Chunk* c = effect(file);
    if (!c) return;
    int channel = m_mix.PlayChannelTimed(-1, c, 0, -1);
    if (channel < 0) return;
    // fmax/fmin, unlike a clamp, turn a NaN into a bound instead of passing it to an int conversion.
    m_mix.Volume(channel, static_cast<int>(std::fmin(std::fmax(gain, 0.0f), 1.0f) * MIX_MAX_VOLUME));
    const float p = std::isnan(pan) ? 0.0f : std::fmin(std::fmax(pan, -1.0f), 1.0f);
    auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
    auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
    m_mix.SetPanning(channel, left, right);
}

}  // namespace engine
