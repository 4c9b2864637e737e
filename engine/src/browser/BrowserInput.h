#pragma once

namespace engine {

// The page's keyboard, mouse, touch, focus and visibility, taken from emscripten's HTML5 events into the
// engine's event queue.
void listenToPage();
void stopListeningToPage();

// The key's position as a USB HID usage (the engine's key table numbers keys so), from
// KeyboardEvent.code; 0 for a key the table cannot have.
int scanCodeOfKeyCode(const char* code);

}  // namespace engine
