/*
 * Opens the mixer library at run time and fills one process-wide table of function pointers from
 * it. The first call does the work under a lock, and later calls reuse its result, either the
 * table or the recorded error text.
 */
#include "sdl/SdlMixer.h"

#include <SDL.h>

#include <mutex>

namespace engine {

namespace {
// Function is deduced from the table field passed as `out`, so the cast takes the signature
// SDL_mixer's header declares for it.
template <typename Function>
bool resolve(void* library, const char* name, Function& out) {
    out = reinterpret_cast<Function>(SDL_LoadFunction(library, name));
    return out != nullptr;
}

bool resolveAll(void* library, SdlMixer& m) {
    // The chain stops at the first name not found, so SDL_GetError in load still describes that
    // one; fields after it stay null.
    return resolve(library, "Mix_Init", m.Init) && resolve(library, "Mix_Quit", m.Quit) &&
           resolve(library, "Mix_OpenAudio", m.OpenAudio) && resolve(library, "Mix_CloseAudio", m.CloseAudio) &&
           resolve(library, "Mix_AllocateChannels", m.AllocateChannels) &&
           resolve(library, "Mix_LoadMUS", m.LoadMUS) && resolve(library, "Mix_FreeMusic", m.FreeMusic) &&
           resolve(library, "Mix_LoadWAV_RW", m.LoadWAV_RW) && resolve(library, "Mix_FreeChunk", m.FreeChunk) &&
           resolve(library, "Mix_PlayMusic", m.PlayMusic) && resolve(library, "Mix_HaltMusic", m.HaltMusic) &&
           resolve(library, "Mix_PauseMusic", m.PauseMusic) && resolve(library, "Mix_ResumeMusic", m.ResumeMusic) &&
           resolve(library, "Mix_PlayingMusic", m.PlayingMusic) &&
           resolve(library, "Mix_PausedMusic", m.PausedMusic) &&
           resolve(library, "Mix_PlayChannelTimed", m.PlayChannelTimed) &&
           resolve(library, "Mix_HaltChannel", m.HaltChannel) && resolve(library, "Mix_Volume", m.Volume) &&
           resolve(library, "Mix_SetPanning", m.SetPanning);
}
}  // namespace

const SdlMixer* SdlMixer::load(std::string& failure) {
    static std::mutex guard;
    static SdlMixer mixer;
    static bool loaded = false;
    static std::string error;
    std::lock_guard<std::mutex> lock(guard);
    // A recorded error blocks further attempts: later callers get the same reason without another
    // search for the library.
    if (!loaded && error.empty()) {
        void* library = SDL_LoadObject(BRICKBOX_MIXER_LIBRARY);
        if (library && resolveAll(library, mixer))
            loaded = true;
        else
            error = SDL_GetError();
    }
    // Also written on success, when it clears whatever text the caller's string held.
    failure = error;
    return loaded ? &mixer : nullptr;
}

}  // namespace engine
