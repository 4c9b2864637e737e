#include "browser/BrowserAudioEngine.h"

#include <emscripten.h>

#include <cmath>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"

EM_JS(void, brickbox_audio_open, (), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
        console.error("Sound: this browser has no Web Audio; playing without sound");
        return;
    }
    const audio = {context : new Context(), buffers : new Map(), music : null, gestures : []};
    const resume = () => {
        if (audio.context.state === "running") return;
        audio.context.resume().catch(() => {});
    };
    for (const name of ["keydown", "pointerdown", "touchstart"]) {
        window.addEventListener(name, resume, true);
        audio.gestures.push([ name, resume ]);
    }
    // A hidden page makes no sound: the context waits, and runs again when the page shows if it ran before.
    audio.visibility = () => {
        if (document.visibilityState === "hidden") {
            audio.resumeOnShow = audio.context.state === "running";
            audio.context.suspend().catch(() => {});
        } else if (audio.resumeOnShow) {
            audio.context.resume().catch(() => {});
        }
    };
    document.addEventListener("visibilitychange", audio.visibility);
    audio.startMusic = () => {
        const music = audio.music;
        const buffer = audio.buffers.get(music.file);
        if (!buffer) {
            music.state = "waiting";
            return;
        }
        const source = audio.context.createBufferSource();
        source.buffer = buffer;
        source.loop = music.loop;
        source.connect(audio.context.destination);
        source.onended = () => {
            if (music.source === source && music.state === "playing") music.state = "stopped";
        };
        music.source = source;
        music.startedAt = audio.context.currentTime - music.offset;
        music.state = "playing";
        source.start(0, music.offset);
    };
    Module.brickboxAudio = audio;
});

EM_JS(void, brickbox_audio_close, (), {
    const audio = Module.brickboxAudio;
    if (!audio) return;
    for (const gesture of audio.gestures) window.removeEventListener(gesture[0], gesture[1], true);
    document.removeEventListener("visibilitychange", audio.visibility);
    if (audio.music && audio.music.source) audio.music.source.stop();
    audio.context.close().catch(() => {});
    delete Module.brickboxAudio;
});

EM_JS(void, brickbox_audio_load, (const char* name, const unsigned char* bytes, int length), {
    const audio = Module.brickboxAudio;
    if (!audio) return;
    const file = UTF8ToString(name);
    const data = HEAPU8.slice(bytes, bytes + length).buffer;
    audio.buffers.set(file, null);
    audio.context.decodeAudioData(data).then(
        (buffer) => {
            audio.buffers.set(file, buffer);
            if (audio.music && audio.music.file === file && audio.music.state === "waiting") audio.startMusic();
        },
        () => {
            console.error("Sound " + file + ": the browser cannot decode it");
            if (audio.music && audio.music.file === file && audio.music.state === "waiting") audio.music.state = "stopped";
        });
});

EM_JS(void, brickbox_audio_music, (const char* name, int loop), {
    const audio = Module.brickboxAudio;
    if (!audio) return;
    if (audio.music && audio.music.source) audio.music.source.stop();
    audio.music = {file : UTF8ToString(name), loop : !!loop, offset : 0, source : null, state : "waiting"};
    audio.startMusic();
});

EM_JS(void, brickbox_audio_music_control, (int what), {
    const audio = Module.brickboxAudio;
    const music = audio && audio.music;
    if (!music) return;
    if (what === 2) {
        if (music.state === "paused") audio.startMusic();
        return;
    }
    if (what === 1 && music.state !== "playing" && music.state !== "waiting") return;
    const source = music.source;
    const duration = source ? source.buffer.duration : 0;
    const played = source ? audio.context.currentTime - music.startedAt : 0;
    music.offset = what === 1 && duration > 0 ? (music.loop ? played % duration : Math.min(played, duration)) : 0;
    music.source = null;
    if (source) source.stop();
    music.state = what === 1 ? "paused" : "stopped";
});

EM_JS(int, brickbox_audio_music_playing, (), {
    const audio = Module.brickboxAudio;
    return audio && audio.music && (audio.music.state === "playing" || audio.music.state === "waiting") ? 1 : 0;
});

EM_JS(void, brickbox_audio_effect, (const char* name, double pan, double gain), {
    const audio = Module.brickboxAudio;
    const buffer = audio && audio.buffers.get(UTF8ToString(name));
    if (!buffer) return;
    const source = audio.context.createBufferSource();
    source.buffer = buffer;
    const volume = audio.context.createGain();
    volume.gain.value = gain;
    const panner = audio.context.createStereoPanner();
    panner.pan.value = pan;
    source.connect(volume).connect(panner).connect(audio.context.destination);
    source.start();
});

namespace engine {

namespace {
enum MusicControl { kStop = 0, kPause = 1, kResume = 2 };

// fmax/fmin, unlike a clamp, turn a NaN into a bound.
double bounded(float value, float low, float high) { return std::fmin(std::fmax(value, low), high); }
}  // namespace

BrowserAudioEngine::BrowserAudioEngine() { brickbox_audio_open(); }
BrowserAudioEngine::~BrowserAudioEngine() { brickbox_audio_close(); }

bool BrowserAudioEngine::load(const std::string& file) {
    if (m_loaded.count(file)) return true;
    if (m_unreadable.count(file)) return false;
    FileUtils* files = FileUtils::getInstance();
    auto bytes = files->getDataFromFile(files->fullPathForFilename(file));
    if (!bytes || bytes->empty()) {
        ENGINE_LOG("Sound %s: cannot be read", file.c_str());
        m_unreadable.insert(file);
        return false;
    }
    brickbox_audio_load(file.c_str(), bytes->data(), static_cast<int>(bytes->size()));
    m_loaded.insert(file);
    return true;
}

void BrowserAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (load(file)) brickbox_audio_music(file.c_str(), loop ? 1 : 0);
}

void BrowserAudioEngine::stopBackgroundMusic() { brickbox_audio_music_control(kStop); }
void BrowserAudioEngine::pauseBackgroundMusic() { brickbox_audio_music_control(kPause); }
void BrowserAudioEngine::resumeBackgroundMusic() { brickbox_audio_music_control(kResume); }
bool BrowserAudioEngine::isBackgroundMusicPlaying() const { return brickbox_audio_music_playing() != 0; }

void BrowserAudioEngine::playEffect(const std::string& file, float /*pitch*/, float pan, float gain) {
    // Pitch is not applied, as on the desktop.
    if (load(file)) brickbox_audio_effect(file.c_str(), bounded(pan, -1.0f, 1.0f), bounded(gain, 0.0f, 1.0f));
}

}  // namespace engine
