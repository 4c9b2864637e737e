#include "browser/BrowserGamepads.h"

#include <emscripten.h>

#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/EventQueue.h"

namespace {
// What the page tells of each pad: its index, whether it has the standard mapping, its buttons held (bit
// i: button i), and the left stick's axes as whole numbers of kStickFull.
constexpr int kPadFields = 5;
}  // namespace

// Since a pad was plugged in the page polls; once none is left it stops until the next one.
EM_JS(void, brickbox_pads_listen, (), {
    Module.brickboxPads = {connected : false};
    Module.brickboxPads.plugged = () => { Module.brickboxPads.connected = true; };
    window.addEventListener("gamepadconnected", Module.brickboxPads.plugged);
});

EM_JS(void, brickbox_pads_stop, (), {
    if (!Module.brickboxPads) return;
    window.removeEventListener("gamepadconnected", Module.brickboxPads.plugged);
    delete Module.brickboxPads;
});

// The browser's places for pads (four in Chromium), 0 while none is connected.
EM_JS(int, brickbox_pads_places, (), {
    const state = Module.brickboxPads;
    if (!state || !state.connected) return 0;
    const places = navigator.getGamepads ? navigator.getGamepads().length : 0;
    if (places == 0) state.connected = false;
    return places;
});

// Each connected pad's fields into `out`, `size` a pad, at most `max` pads; how many were read. Buttons
// past bit 30 would not fit: the standard mapping has 17, and the table reads 0 to 15.
EM_JS(int, brickbox_pads_read, (int* out, int max, int size, int full), {
    const state = Module.brickboxPads;
    const pads = Array.from(navigator.getGamepads());
    const axis = (v) => Math.round(Math.max(-1, Math.min(1, Number(v) || 0)) * full);
    let n = 0;
    for (const pad of pads) {
        if (!pad || !pad.connected || n >= max) continue;
        let held = 0;
        pad.buttons.forEach((b, i) => {
            if (i < 31 && b && b.pressed) held |= 1 << i;
        });
        const fields = [ pad.index, pad.mapping === "standard" ? 1 : 0, held, axis(pad.axes[0]), axis(pad.axes[1]) ];
        HEAP32.set(fields, (out >> 2) + size * n);
        ++n;
    }
    if (n == 0) state.connected = false;
    return n;
});

namespace engine {

namespace {
void pushPadKey(KeyCode key, bool down) { EventQueue::getInstance()->pushKey(key, down); }
}  // namespace

void BrowserGamepads::listen() { brickbox_pads_listen(); }

void BrowserGamepads::stop() {
    for (auto& [index, pad] : m_pads) pad.releaseAll(pushPadKey);
    m_pads.clear();
    brickbox_pads_stop();
}

bool BrowserGamepads::poll() {
    const int places = brickbox_pads_places();
    std::vector<int> fields(static_cast<size_t>(places) * kPadFields);
    const int count = places > 0 ? brickbox_pads_read(fields.data(), places, kPadFields, kStickFull) : 0;
    const GamepadState::Send send = pushPadKey;
    std::set<int> present;
    for (int n = 0; n < count; ++n) {
        const int* f = fields.data() + n * kPadFields;
        const int index = f[0];
        present.insert(index);
        auto [it, plugged] = m_pads.try_emplace(index);
        if (plugged)
            ENGINE_LOG(f[1] ? "Gamepads: pad %d plugged in" : "Gamepads: pad %d plugged in, without the standard mapping: not read",
                       index);
        if (!f[1]) continue;  // its buttons' numbers mean nothing known
        GamepadState& pad = it->second;
        for (const PadButton& b : kPadButtons) pad.button(b.key, (f[2] >> b.standardButton) & 1, send);
        pad.stickX(f[3], send);
        pad.stickY(f[4], send);
    }
    for (auto it = m_pads.begin(); it != m_pads.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        it->second.releaseAll(send);
        ENGINE_LOG("Gamepads: pad %d unplugged", it->first);
        it = m_pads.erase(it);
    }
    return count > 0;
}

}  // namespace engine
