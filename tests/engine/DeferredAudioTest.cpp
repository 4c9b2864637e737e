#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "audio/DeferredAudioEngine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {
// An opener that waits for the test's word, so the test decides what is asked before and while it opens.
struct GatedOpener {
    std::promise<void> go;
    std::promise<void> entered;
    RecordingAudioEngine* opened = nullptr;
    bool fails = false;

    DeferredAudioEngine::Opener opener() {
        return [this](std::string& failure) -> std::unique_ptr<AudioEngine> {
            entered.set_value();
            go.get_future().wait();
            if (fails) {
                failure = "no card";
                return nullptr;
            }
            auto engine = std::make_unique<RecordingAudioEngine>();
            opened = engine.get();
            return engine;
        };
    }
};

using Events = std::vector<std::pair<std::string, std::string>>;
Events eventsOf(const RecordingAudioEngine& engine) {
    Events out;
    for (const auto& e : engine.events()) out.emplace_back(e.what, e.file);
    return out;
}
}  // namespace

// What the console asks before the device is open is handed over when it opens: music started at the
// console's creation still starts, in the state it was left in; effects meanwhile are not heard late.
TEST(DeferredAudio, MusicStateAskedBeforeOpeningIsAppliedWhenItOpens) {
    enum Step { Play, Pause, Resume, Stop };
    struct Case {
        std::vector<Step> steps;
        bool playing;
        Events heard;
    };
    const std::vector<Case> cases = {
        {{}, false, {}},
        {{Play}, true, {{"music", "bgm"}}},
        {{Play, Pause}, false, {{"music", "bgm"}, {"pause", "bgm"}}},
        {{Play, Pause, Resume}, true, {{"music", "bgm"}}},
        {{Play, Stop}, false, {}},
        {{Pause, Resume}, false, {}},
        {{Stop, Play}, true, {{"music", "bgm"}}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        GatedOpener gate;
        DeferredAudioEngine audio(gate.opener());
        for (Step step : cases[i].steps) {
            if (step == Play) audio.playBackgroundMusic("bgm", true);
            if (step == Pause) audio.pauseBackgroundMusic();
            if (step == Resume) audio.resumeBackgroundMusic();
            if (step == Stop) audio.stopBackgroundMusic();
        }
        audio.playEffect("click", 1, 0, 1);
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), cases[i].playing) << "case " << i;
        gate.go.set_value();
        audio.waitUntilOpened();
        ASSERT_TRUE(audio.adopted());
        EXPECT_EQ(eventsOf(*gate.opened), cases[i].heard) << "case " << i;
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), cases[i].playing) << "case " << i;
    }
}

// Preloads asked before the opening, while it runs and after its thread is done with them all reach
// the opened engine once, and requests after the adoption go straight through.
TEST(DeferredAudio, PreloadsBeforeAndDuringTheOpeningReachTheEngineOnce) {
    GatedOpener gate;
    std::promise<void> ending, ended;
    DeferredAudioEngine audio(gate.opener(), [&] {
        ending.set_value();
        ended.get_future().wait();
    });
    audio.preloadBackgroundMusic("bgm");
    audio.beginOpening();
    gate.entered.get_future().wait();
    audio.preloadEffect("add");
    audio.adoptIfOpened();  // not ready yet: nothing happens, nothing waits
    EXPECT_FALSE(audio.adopted());
    gate.go.set_value();
    ending.get_future().wait();
    audio.preloadEffect("late");  // the thread takes no more preloads, and nothing is handed over yet
    audio.adoptIfOpened();
    EXPECT_FALSE(audio.adopted());
    ended.set_value();
    audio.waitUntilOpened();
    audio.playEffect("boom", 1, 0, 1);
    EXPECT_EQ(eventsOf(*gate.opened),
              (Events{{"preload", "bgm"}, {"preload", "add"}, {"preload", "late"}, {"effect", "boom"}}));
}

// No device: one line with the reason, and a recording engine that still knows the music plays.
TEST(DeferredAudio, AFailedOpeningIsOneLogLineAndTheGameGoesOnSilently) {
    std::vector<std::string> lines;
    Log::setQuiet(true);
    Log::setSink([&](const std::string&, const std::string& l) { lines.push_back(l); });
    GatedOpener gate;
    gate.fails = true;
    DeferredAudioEngine audio(gate.opener());
    audio.playBackgroundMusic("bgm", true);
    gate.go.set_value();
    audio.waitUntilOpened();
    audio.preloadEffect("add");
    audio.playEffect("add", 1, 0, 1);
    Log::setSink(nullptr);
    Log::setQuiet(false);
    EXPECT_EQ(lines, std::vector<std::string>{"Sound: no audio device (no card); playing without sound"});
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
}

// Torn down before it was ever opened, or while opening: nothing is left running.
TEST(DeferredAudio, DestroyedWhileOpeningWaitsForTheOpener) {
    GatedOpener gate;
    {
        DeferredAudioEngine audio(gate.opener());
        audio.beginOpening();
        gate.entered.get_future().wait();
        gate.go.set_value();
    }
    DeferredAudioEngine never([](std::string&) -> std::unique_ptr<AudioEngine> { return nullptr; });
    EXPECT_FALSE(never.adopted());
}
