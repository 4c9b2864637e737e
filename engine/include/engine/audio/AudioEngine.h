#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// What the game asks of sound. The backend in use is chosen at start: SDL_mixer in a window,
// or the recording one (headless runs, no sound device), which only notes what was asked.
class AudioEngine {
public:
    static AudioEngine* getInstance();
    static void setInstance(std::unique_ptr<AudioEngine> audio);
    static void destroyInstance();  // the next getInstance() gives a recording engine

    virtual ~AudioEngine() = default;
    virtual void preloadBackgroundMusic(const std::string& file) = 0;
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void preloadEffect(const std::string& file) = 0;
    virtual void playEffect(const std::string& file, float pitch = 1.0f, float pan = 0.0f, float gain = 1.0f) = 0;
};

// Notes every request, and models the music state, so runs and tests can see what would be heard.
class RecordingAudioEngine : public AudioEngine {
public:
    struct Event {
        std::string what;  // "music", "stop", "pause", "resume", "effect", "preload"
        std::string file;
    };

    void preloadBackgroundMusic(const std::string& file) override { m_events.push_back({"preload", file}); }
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return m_playing; }
    void preloadEffect(const std::string& file) override { m_events.push_back({"preload", file}); }
    void playEffect(const std::string& file, float, float, float) override { m_events.push_back({"effect", file}); }

    const std::vector<Event>& events() const { return m_events; }
    void clearEvents() { m_events.clear(); }
    int countOf(const std::string& what, const std::string& file) const;

private:
    std::vector<Event> m_events;
    std::string m_music;
    bool m_playing = false;
    bool m_paused = false;
};

}  // namespace engine
