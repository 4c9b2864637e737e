#pragma once

#include <set>
#include <string>

#include "engine/audio/AudioEngine.h"

namespace engine {

// Sound through the page's Web Audio: the browser decodes the MP3 files (read from the preloaded
// resources) and plays effects and the looping music. A page may start no sound before the player
// touches it, so the audio context starts suspended and resumes on the first key, click or touch;
// until then what plays is silent. An effect asked for while its file is still being decoded is
// skipped; music asked for then starts once it is decoded.
class BrowserAudioEngine : public AudioEngine {
public:
    BrowserAudioEngine();
    ~BrowserAudioEngine() override;
    BrowserAudioEngine(const BrowserAudioEngine&) = delete;
    BrowserAudioEngine& operator=(const BrowserAudioEngine&) = delete;

    void preloadBackgroundMusic(const std::string& file) override { load(file); }
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void preloadEffect(const std::string& file) override { load(file); }
    void playEffect(const std::string& file, float pitch, float pan, float gain) override;

private:
    bool load(const std::string& file);  // false when the file cannot be read (logged once)

    std::set<std::string> m_loaded;
    std::set<std::string> m_unreadable;
};

}  // namespace engine
