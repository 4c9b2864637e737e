#include "audio/DeferredAudioEngine.h"

#include "engine/core/Log.h"

namespace engine {

DeferredAudioEngine::~DeferredAudioEngine() {
    // The thread works on this object's members, and destroying a thread that is still joinable
    // ends the program.
    if (m_thread.joinable()) m_thread.join();
}

void DeferredAudioEngine::beginOpening() {
    if (!m_thread.joinable() && !m_ready) m_thread = std::thread([this] {
        open();
        if (m_threadEnd) m_threadEnd();
        // Ready only once the thread is through, so that adopting never waits for its clean-up.
        m_ready = true;
    });
}

void DeferredAudioEngine::open() {
    std::string failure;
    std::unique_ptr<AudioEngine> engine = m_opener(failure);
    for (;;) {
        std::vector<Preload> batch;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_preloads.empty()) {
                m_opened = std::move(engine);
                m_failure = failure;
                return;
            }
            batch.swap(m_preloads);
        }
        for (const Preload& p : batch)
            if (engine) preload(*engine, p);
    }
}

void DeferredAudioEngine::adoptIfOpened() {
    if (!m_real && m_ready) adopt();
}

void DeferredAudioEngine::waitUntilOpened() {
    beginOpening();
    if (m_thread.joinable()) m_thread.join();
    // open sets m_ready before it returns, so after the join the adoption goes through.
    adoptIfOpened();
}

void DeferredAudioEngine::adopt() {
    // m_ready is set before the thread ends, so the join lets m_threadEnd finish. After it, the
    // shared fields can be read without the lock.
    if (m_thread.joinable()) m_thread.join();
    if (m_opened) {
        m_real = std::move(m_opened);
    } else {
        ENGINE_LOG("Sound: no audio device (%s); playing without sound", m_failure.c_str());
        m_real = std::make_unique<RecordingAudioEngine>();
    }
    for (const Preload& p : m_preloads) preload(*m_real, p);
    m_preloads.clear();
    // Paused music is started first and then paused, so that a later resume has something to
    // continue. Stopped music is not handed over.
    if (m_music == Music::Playing || m_music == Music::Paused) m_real->playBackgroundMusic(m_musicFile, m_musicLoops);
    if (m_music == Music::Paused) m_real->pauseBackgroundMusic();
}

void DeferredAudioEngine::preload(AudioEngine& engine, const Preload& p) {
    if (p.music)
        engine.preloadBackgroundMusic(p.file);
    else
        engine.preloadEffect(p.file);
}

void DeferredAudioEngine::queue(Preload p) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_preloads.push_back(std::move(p));
}

void DeferredAudioEngine::preloadBackgroundMusic(const std::string& file) {
    adoptIfOpened();
    if (m_real)
        m_real->preloadBackgroundMusic(file);
    else
        queue({true, file});
}

void DeferredAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    adoptIfOpened();
    if (m_real) return m_real->playBackgroundMusic(file, loop);
    m_musicFile = file;
    m_musicLoops = loop;
    m_music = Music::Playing;
}

void DeferredAudioEngine::stopBackgroundMusic() {
    adoptIfOpened();
    if (m_real) return m_real->stopBackgroundMusic();
    if (m_music != Music::None) m_music = Music::Stopped;
}

void DeferredAudioEngine::pauseBackgroundMusic() {
    adoptIfOpened();
    if (m_real) return m_real->pauseBackgroundMusic();
    if (m_music == Music::Playing) m_music = Music::Paused;
}

void DeferredAudioEngine::resumeBackgroundMusic() {
    adoptIfOpened();
    if (m_real) return m_real->resumeBackgroundMusic();
    if (m_music == Music::Paused) m_music = Music::Playing;
}

bool DeferredAudioEngine::isBackgroundMusicPlaying() const {
    // Being const, this does not adopt; until another call does, it answers from the remembered
    // state.
    return m_real ? m_real->isBackgroundMusicPlaying() : m_music == Music::Playing;
}

void DeferredAudioEngine::preloadEffect(const std::string& file) {
    adoptIfOpened();
    if (m_real)
        m_real->preloadEffect(file);
    else
        queue({false, file});
}

void DeferredAudioEngine::playEffect(const std::string& file, float pitch, float pan, float gain) {
    adoptIfOpened();
    if (m_real) m_real->playEffect(file, pitch, pan, gain);
}

}  // namespace engine
