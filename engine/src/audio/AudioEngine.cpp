#include "engine/audio/AudioEngine.h"

#include <algorithm>

namespace engine {

namespace {
std::unique_ptr<AudioEngine>& slot() {
    static std::unique_ptr<AudioEngine> audio;
    return audio;
}
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    auto& a = slot();
    if (!a) a = std::make_unique<RecordingAudioEngine>();
    return a.get();
}

void AudioEngine::setInstance(std::unique_ptr<AudioEngine> audio) { slot() = std::move(audio); }

void AudioEngine::destroyInstance() { slot().reset(); }

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool) {
    m_events.push_back({"music", file});
    m_music = file;
    m_playing = true;
    m_paused = false;
}

void RecordingAudioEngine::stopBackgroundMusic() {
    m_events.push_back({"stop", m_music});
    m_playing = false;
    m_paused = false;
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    m_events.push_back({"pause", m_music});
    // The event is recorded either way, but the state changes only while music plays; a resume
    // after a stop therefore starts nothing.
    if (m_playing) {
        m_playing = false;
        m_paused = true;
    }
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    m_events.push_back({"resume", m_music});
    if (m_paused) {
        m_playing = true;
        m_paused = false;
    }
}

int RecordingAudioEngine::countOf(const std::string& what, const std::string& file) const {
    return static_cast<int>(std::count_if(m_events.begin(), m_events.end(),
                                          [&](const Event& e) { return e.what == what && e.file == file; }));
}

}  // namespace engine
