#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

// Answers at once while the real engine opens on a thread of its own, so that nothing waits for a
// sound device (SDL's ALSA driver spends 100 ms on one that cannot be opened). Until the opened engine
// is adopted the music's state is kept and handed over, and so are the preloads (the opening thread
// takes those asked for while it opens, the adoption those asked for after); an effect asked for
// meanwhile is not heard, since it would come late. Where nothing opens, a recording engine takes
// over, with one log line.
class DeferredAudioEngine : public AudioEngine {
public:
    // Runs on the opening thread: the real engine, or null with the reason in `failure`.
    using Opener = std::function<std::unique_ptr<AudioEngine>(std::string& failure)>;
    // `threadEnd`, if any, is the opening thread's last step (a library's clean-up of what it keeps per thread).
    explicit DeferredAudioEngine(Opener opener, std::function<void()> threadEnd = {})
        : m_opener(std::move(opener)), m_threadEnd(std::move(threadEnd)) {}
    ~DeferredAudioEngine() override;  // waits for an opening under way
    DeferredAudioEngine(const DeferredAudioEngine&) = delete;
    DeferredAudioEngine& operator=(const DeferredAudioEngine&) = delete;

    void beginOpening();  // once; later calls do nothing
    // Takes the opened engine over once it is ready; every request does so too. Never blocks.
    void adoptIfOpened();
    void waitUntilOpened();  // begins the opening if need be, and adopts its outcome
    bool adopted() const { return m_real != nullptr; }

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void preloadEffect(const std::string& file) override;
    void playEffect(const std::string& file, float pitch, float pan, float gain) override;

private:
    struct Preload {
        bool music;
        std::string file;
    };
    enum class Music { None, Playing, Paused, Stopped };
    void open();
    void adopt();
    static void preload(AudioEngine& engine, const Preload& p);
    void queue(Preload p);

    Opener m_opener;
    std::function<void()> m_threadEnd;
    std::thread m_thread;
    std::mutex m_mutex;  // guards the three below, shared with the opening thread
    std::vector<Preload> m_preloads;
    std::unique_ptr<AudioEngine> m_opened;
    std::string m_failure;
    std::atomic<bool> m_ready{false};
    std::unique_ptr<AudioEngine> m_real;  // the adopted engine; the main thread's alone
    std::string m_musicFile;              // the music asked for before adoption
    bool m_musicLoops = false;
    Music m_music = Music::None;
};

}  // namespace engine
