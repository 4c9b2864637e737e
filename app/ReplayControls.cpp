/*
 * Steers a replay from the keyboard: key() sets the pause, single-step and speed state, and gate()
 * reads it to decide how many recorded frames go by in one call.
 */
#include "app/ReplayControls.h"

#include "engine/core/Log.h"
#include "engine/input/InputJournal.h"

void ReplayControls::key(engine::KeyCode key) {
    using engine::KeyCode;
    const long frame = engine::InputJournal::getInstance()->frames();
    if (key == KeyCode::Space || key == KeyCode::P) {
        m_paused = !m_paused;
        ENGINE_LOG("Replay: %s at frame %ld", m_paused ? "paused" : "playing", frame);
    } else if (key == KeyCode::Right && m_paused) {
        m_stepOne = true;
    } else if ((key == KeyCode::Up && m_speed < kFastest) || (key == KeyCode::Down && m_speed > 1)) {
        // Halving stops at 1, so gate() is not asked for zero frames.
        m_speed = key == KeyCode::Up ? m_speed * 2 : m_speed / 2;
        ENGINE_LOG("Replay: %dx the recorded speed at frame %ld", m_speed, frame);
    }
}

engine::FrameGate ReplayControls::gate(const std::function<engine::FrameGate()>& frame,
                                       const std::function<bool()>& ended) {
    using engine::FrameGate;
    if (ended()) {
        if (!m_endSaid)
            ENGINE_LOG("Replay: the recording ends at frame %ld; close the window to leave",
                       engine::InputJournal::getInstance()->frames());
        m_endSaid = true;
        return FrameGate::Hold;
    }
    if (m_paused && !m_stepOne) return FrameGate::Hold;
    // At speed 4 the loop steps three frames itself, and the caller runs the fourth on the Run
    // returned at the end.
    const int frames = m_paused ? 1 : m_speed;
    m_stepOne = false;
    // The frames past the first run here, each after the script's commands due before it.
    for (int i = 1; i < frames; ++i) {
        const FrameGate g = frame();
        // A hold or stop cuts the burst short; at the recording's end g is still Run, so the
        // caller runs that last frame.
        if (g != FrameGate::Run || ended()) return g;
        engine::Platform::stepFrame();
    }
    const FrameGate g = frame();
    if (frames == 1 && m_paused && g == FrameGate::Run)
        ENGINE_LOG("Replay: one frame on from frame %ld", engine::InputJournal::getInstance()->frames());
    return g;
}
