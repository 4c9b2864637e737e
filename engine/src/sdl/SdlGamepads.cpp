#include "sdl/SdlGamepads.h"

#include "engine/core/Log.h"
#include "engine/input/EventQueue.h"

namespace engine {

namespace {
// The engine's table numbers the buttons as SDL does.
static_assert(SDL_CONTROLLER_BUTTON_A == 0 && SDL_CONTROLLER_BUTTON_BACK == 4 && SDL_CONTROLLER_BUTTON_START == 6 &&
              SDL_CONTROLLER_BUTTON_DPAD_UP == 11 && SDL_CONTROLLER_BUTTON_DPAD_DOWN == 12 &&
              SDL_CONTROLLER_BUTTON_DPAD_LEFT == 13 && SDL_CONTROLLER_BUTTON_DPAD_RIGHT == 14);

KeyCode keyOfButton(Uint8 button) {
    for (const PadButton& b : kPadButtons)
        if (b.sdlButton == button) return b.key;
    return KeyCode::Other;
}

void pushPadKey(KeyCode key, bool down) { EventQueue::getInstance()->pushKey(key, down); }
}  // namespace

bool SdlGamepads::start() {
    if (m_started) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        ENGINE_LOG("Gamepads: %s", SDL_GetError());
        return false;
    }
    m_started = true;  // controllers present at start arrive as added devices too
    return true;
}

void SdlGamepads::stop() {
    if (!m_started) return;
    for (auto& [id, pad] : m_pads) SDL_GameControllerClose(pad.controller);
    m_pads.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_started = false;
}

void SdlGamepads::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
            if (!controller) {
                ENGINE_LOG("Gamepads: %s", SDL_GetError());
                break;
            }
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            if (m_pads.count(id)) {
                SDL_GameControllerClose(controller);  // the same device announced twice
                break;
            }
            m_pads[id].controller = controller;
            ENGINE_LOG("Gamepads: %s plugged in", SDL_GameControllerName(controller));
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: unplug(e.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = m_pads.find(e.cbutton.which);
            KeyCode key = keyOfButton(e.cbutton.button);
            if (it == m_pads.end() || key == KeyCode::Other) break;
            it->second.held.button(key, e.type == SDL_CONTROLLERBUTTONDOWN, pushPadKey);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = m_pads.find(e.caxis.which);
            if (it == m_pads.end()) break;
            GamepadState& held = it->second.held;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                held.stickX(e.caxis.value, pushPadKey);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                held.stickY(e.caxis.value, pushPadKey);
            break;
        }
        default: break;
    }
}

void SdlGamepads::unplug(SDL_JoystickID id) {
    auto it = m_pads.find(id);
    if (it == m_pads.end()) return;
    Pad& pad = it->second;
    pad.held.releaseAll(pushPadKey);
    ENGINE_LOG("Gamepads: %s unplugged", SDL_GameControllerName(pad.controller));
    SDL_GameControllerClose(pad.controller);
    m_pads.erase(it);
}

}  // namespace engine
