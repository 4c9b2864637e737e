#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace engine {
class DeferredAudioEngine;
struct SdlMixer;
}  // namespace engine

namespace engine {

// Sound through SDL_mixer: MP3 music and effects. create() answers null, with the reason, when no
// device opens; it may run on a thread of its own while the main thread draws.
class SdlAudioEngine : public AudioEngine {
public:
    static std::unique_ptr<SdlAudioEngine> create(std::string& failure);
    // An engine that opens this one on a thread of its own when asked (DeferredAudioEngine::beginOpening).
    static std::unique_ptr<DeferredAudioEngine> deferred();
    ~SdlAudioEngine() override;

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void preloadEffect(const std::string& file) override;
    void playEffect(const std::string& file, float pitch, float pan, float gain) override;

private:
    explicit SdlAudioEngine(const SdlMixer& mix) : m_mix(mix) {}
    Mix_Music* music(const std::string& file);
    Mix_Chunk* effect(const std::string& file);
    const SdlMixer& m_mix;
    std::map<std::string, Mix_Music*> m_music;
    std::map<std::string, Mix_Chunk*> m_effects;
};

}  // namespace engine
