#include "sdl/SdlGamepads.h"

#include "engine/core/Log.h"
#include "engine/input/EventQueue.h"

namespace engine {

namespace {
KeyCode keyOfButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::PadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::PadRight;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyCode::PadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyCode::PadDown;
        case SDL_CONTROLLER_BUTTON_A: return KeyCode::PadA;
        case SDL_CONTROLLER_BUTTON_START: return KeyCode::PadStart;
        case SDL_CONTROLLER_BUTTON_BACK: return KeyCode::PadBack;
        default: return KeyCode::Other;
    }
}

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
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (down ? it->second.buttons.insert(key).second : it->second.buttons.erase(key) > 0)
                EventQueue::getInstance()->pushKey(key, down);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = m_pads.find(e.caxis.which);
            if (it == m_pads.end()) break;
            Pad& pad = it->second;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                stick(pad.stickX, e.caxis.value, KeyCode::PadLeft, KeyCode::PadRight);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                stick(pad.stickY, e.caxis.value, KeyCode::PadUp, KeyCode::PadDown);
            break;
        }
        default: break;
    }
}

void SdlGamepads::stick(int& held, int value, KeyCode negative, KeyCode positive) {
    // Two thresholds, so that a stick resting near one does not press and release on every tremor.
    int now = held;
    if (value <= -kStickPress) now = -1;
    else if (value >= kStickPress) now = 1;
    else if (value > -kStickRelease && value < kStickRelease) now = 0;
    if (now == held) return;
    if (held != 0) EventQueue::getInstance()->pushKey(held < 0 ? negative : positive, false);
    held = now;
    if (held != 0) EventQueue::getInstance()->pushKey(held < 0 ? negative : positive, true);
}

void SdlGamepads::unplug(SDL_JoystickID id) {
    auto it = m_pads.find(id);
    if (it == m_pads.end()) return;
    // Whatever the pad held is let go: nothing stays pressed by a device that is gone.
    Pad& pad = it->second;
    stick(pad.stickX, 0, KeyCode::PadLeft, KeyCode::PadRight);
    stick(pad.stickY, 0, KeyCode::PadUp, KeyCode::PadDown);
    for (KeyCode key : pad.buttons) EventQueue::getInstance()->pushKey(key, false);
    ENGINE_LOG("Gamepads: %s unplugged", SDL_GameControllerName(pad.controller));
    SDL_GameControllerClose(pad.controller);
    m_pads.erase(it);
}

}  // namespace engine
