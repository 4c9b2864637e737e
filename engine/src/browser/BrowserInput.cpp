#include "browser/BrowserInput.h"
#include "browser/FingerReach.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "engine/base/Director.h"
#include "engine/input/EventQueue.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/render/Graphics.h"

// Where the canvas is in the viewport, in CSS pixels: left, top, width, height.
EM_JS(void, brickbox_canvas_box, (double* box), {
    const r = Module.canvas ? Module.canvas.getBoundingClientRect() : {left : 0, top : 0, width : 0, height : 0};
    HEAPF64.set([ r.left, r.top, r.width, r.height ], box >> 3);
});

namespace engine {

namespace {
constexpr const char* kCanvas = "#canvas";
constexpr int kMouseTouch = kMouseTouchId;

bool g_backgrounded = false;
FingerReach g_fingers;  // small buttons reached by a fingertip, not a mouse

EventQueue* queue() { return EventQueue::getInstance(); }

// A point of the viewport (CSS pixels) to the canvas' backing store, then to design points.
Vec2 designPoint(double clientX, double clientY) {
    Graphics* g = Director::getInstance()->getGraphics();
    double box[4] = {};
    brickbox_canvas_box(box);
    int width = 0, height = 0;
    emscripten_get_canvas_element_size(kCanvas, &width, &height);
    const double sx = box[2] > 0 ? width / box[2] : 1, sy = box[3] > 0 ? height / box[3] : 1;
    const float x = static_cast<float>((clientX - box[0]) * sx), y = static_cast<float>((clientY - box[1]) * sy);
    return g ? g->windowToDesign(x, y) : Vec2(x, y);
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    // '?' is read as the character it is: its position differs from layout to layout.
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && std::strcmp(e->key, "?") == 0) {
        queue()->pushKey(KeyCode::Question, true);
        queue()->pushKey(KeyCode::Question, false);
        return EM_TRUE;
    }
    const KeyCode key = keyOfScanCode(scanCodeOfKeyCode(e->code));
    if (key == KeyCode::Other) return EM_FALSE;  // the browser's own keys keep working
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && !e->repeat) queue()->pushKey(key, true);
    if (type == EMSCRIPTEN_EVENT_KEYUP) queue()->pushKey(key, false);
    return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    const Vec2 at = designPoint(e->clientX, e->clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0) queue()->pushTouch(JournalEntry::Phase::Began, kMouseTouch, at);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && (e->buttons & 1)) queue()->pushTouch(JournalEntry::Phase::Moved, kMouseTouch, at);
    if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0) queue()->pushTouch(JournalEntry::Phase::Ended, kMouseTouch, at);
    return EM_TRUE;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const int id = fingerTouchId(static_cast<unsigned long>(t.identifier));
        const Vec2 at = designPoint(t.clientX, t.clientY);
        const float reach = designPoint(t.clientX + FingerReach::kSideCssPixels, t.clientY).x - at.x;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) queue()->pushTouch(JournalEntry::Phase::Began, id, g_fingers.began(id, at, reach));
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) queue()->pushTouch(JournalEntry::Phase::Moved, id, g_fingers.followed(id, at));
        if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
            queue()->pushTouch(JournalEntry::Phase::Ended, id, g_fingers.followed(id, at));
            g_fingers.ended(id);
        }
    }
    return EM_TRUE;  // no mouse events made up from the touches
}

EM_BOOL onFocus(int type, const EmscriptenFocusEvent*, void*) {
    queue()->pushFocus(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden && !g_backgrounded) {
        g_backgrounded = true;
        queue()->pushBackgroundCancellingTouches();
    } else if (!e->hidden && g_backgrounded) {
        g_backgrounded = false;
        queue()->pushForeground();
    } else {
        return EM_FALSE;
    }
    // A hidden tab's timers may not run another frame before it is closed: the application saves on
    // going to the background (reaching IndexedDB as any file does) now, not at the next frame.
    queue()->drain();
    return EM_FALSE;
}
}  // namespace

int scanCodeOfKeyCode(const char* code) {
    // Letters and the keys the table has by name; the rest the table cannot hold.
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0') return 4 + (code[3] - 'A');
    static constexpr struct {
        const char* code;
        int usage;
    } kNamed[] = {{"Enter", 40}, {"NumpadEnter", 88}, {"Escape", 41}, {"Backspace", 42}, {"Space", 44}, {"ArrowRight", 79},
                  {"ArrowLeft", 80}, {"ArrowDown", 81}, {"ArrowUp", 82}, {"F1", 58}, {"F11", 68}};
    for (const auto& k : kNamed)
        if (std::strcmp(code, k.code) == 0) return k.usage;
    return 0;
}

void listenToPage() {
    g_backgrounded = false;
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, EM_TRUE, onKey);
    emscripten_set_keyup_callback(window, nullptr, EM_TRUE, onKey);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouse);
    // Moves and releases past the canvas' edge still belong to the press.
    emscripten_set_mousemove_callback(window, nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(window, nullptr, EM_TRUE, onMouse);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_blur_callback(window, nullptr, EM_TRUE, onFocus);
    emscripten_set_focus_callback(window, nullptr, EM_TRUE, onFocus);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
}

void stopListeningToPage() { emscripten_html5_remove_all_event_listeners(); }

}  // namespace engine
