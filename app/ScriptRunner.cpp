#include "app/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "app/Dump.h"
#include "console/CGameScene.h"
#include "engine/base/Director.h"
#include "engine/base/Platform.h"
#include "engine/core/FrameRate.h"
#include "engine/input/EventQueue.h"
#include "engine/input/InputJournal.h"
#include "engine/net/HttpClient.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/ListView.h"
#include "engine/render/Graphics.h"
#include "promo/MoreGame.h"

namespace {
constexpr int kScriptFinger = 1;

int ControlId(const std::string& name) {
    static const std::map<std::string, int> kIds = {
        {"up", BTN_UP},       {"left", BTN_LEFT},   {"right", BTN_RIGHT}, {"down", BTN_DOWN},   {"fire", BTN_FIRE},
        {"reset", BTN_RESET}, {"start", BTN_START}, {"sound", BTN_SOUND}, {"more", BTN_MORE},
    };
    auto it = kIds.find(name);
    return it == kIds.end() ? -1 : it->second;
}

engine::Vec2 WorldCentre(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// The centre of a control of the open more-games panel: its close button, or row N (from 0), which
// must be scrolled into view, since a touch goes where the finger is.
bool PanelControlCentre(const ScriptCommand& c, engine::Vec2& centre) {
    MoreGame* panel = FindPanel();
    if (!panel) return false;
    if (c.name == "close") {
        if (!panel->getCloseButton()) return false;
        centre = WorldCentre(panel->getCloseButton());
        return true;
    }
    const engine::ListView* list = panel->getList();
    const size_t index = static_cast<size_t>(c.number);
    if (c.number != std::floor(c.number) || index >= list->getItems().size()) return false;
    centre = WorldCentre(list->getItems()[index]);
    const engine::Size size = list->getContentSize();
    return engine::Rect(0, 0, size.width, size.height).containsPoint(list->convertToNodeSpace(centre));
}

bool ControlCentre(const ScriptCommand& c, engine::Vec2& centre) {
    if (c.name == "row" || c.name == "close") return PanelControlCentre(c, centre);
    CGameScene* console = FindConsole();
    const int id = ControlId(c.name);
    return console && id >= 0 && console->GetControlCentre(id, centre);
}
// The console's commands: they wait for the console to be on the screen.
bool NeedsConsole(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
        case K::Scene:
        case K::KeyDown:
        case K::KeyUp: return true;
        case K::Press:
        case K::Release:
        case K::Tap: return c.name != "row" && c.name != "close";
        default: return false;
    }
}

}  // namespace

bool AwaitingReplies() {
    if (engine::InputJournal::getInstance()->isOffline()) return false;
    engine::HttpClient* http = engine::HttpClient::getInstance();
    if (http->pendingCount() == 0) return false;
    http->dispatchReplies();
    return http->pendingCount() > 0;
}

void StepHeadlessFrame() {
    bool ran = false;
    engine::Platform::runFrameLoop([&] {
        if (ran) return engine::FrameGate::Stop;
        if (AwaitingReplies()) return engine::FrameGate::Hold;
        ran = true;
        return engine::FrameGate::Run;
    });
}

void RunUntilHandOver() {
    int frames = 0;
    engine::Platform::runFrameLoop([&] {
        return frames++ < kHandOverFrameLimit && !FindConsole() ? engine::FrameGate::Run : engine::FrameGate::Stop;
    });
}

bool ScriptRunner::touchControl(const ScriptCommand& c, bool down) {
    engine::EventQueue* q = engine::EventQueue::getInstance();
    const std::string key = c.name == "row" ? "row " + std::to_string(static_cast<long>(c.number)) : c.name;
    engine::Vec2 centre;
    const bool found = ControlCentre(c, centre);
    if (down) {
        if (!found) {
            std::cerr << "brickbox: script line " << c.line << ": no control '" << key << "' on the screen\n";
            return false;
        }
        if (m_heldControls.count(key)) return true;
        const int touch = m_nextTouchId++;
        m_heldControls[key] = {touch, centre};
        q->pushTouch(engine::JournalEntry::Phase::Began, touch, centre);
    } else {
        auto it = m_heldControls.find(key);
        if (it == m_heldControls.end()) return true;
        q->pushTouch(engine::JournalEntry::Phase::Ended, it->second.touch, found ? centre : it->second.at);
        m_heldControls.erase(it);
    }
    return true;
}

namespace {
// What a script does that no input of the engine's carries goes through the queue as its own line,
// heard at once: it is done right after.
void JournalLine(const std::string& text) {
    engine::JournalEntry e;
    e.kind = engine::JournalEntry::Kind::Command;
    e.text = text;
    engine::EventQueue::getInstance()->pushNow(std::move(e));
}

// The commands that read or change the program themselves, not through an event: what the lines before
// them pushed takes effect first, as it would at the next frame's drain with nothing in between.
bool ActsDirectly(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
        case K::Press:
        case K::Release:
        case K::Tap:
        case K::Scene:
        case K::Dump:
        case K::Screenshot:
        case K::Quit: return true;
        default: return false;
    }
}
}  // namespace

bool ScriptRunner::journalCommand(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    if (c.kind == K::Reply) {
        engine::HttpClient* http = engine::HttpClient::getInstance();
        http->addRecordedReply(c.name, c.focused, static_cast<long>(c.number), c.body);
        if (c.now) http->dispatchReplies();
        return true;
    }
    if (m_journalRead) return true;  // applied before the run
    std::cerr << "brickbox: script line " << c.line
              << ": clock, offline, host, seed, recording, option and state lines need a script file\n";
    return false;
}

bool ScriptRunner::execute(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    using P = engine::JournalEntry::Phase;
    engine::EventQueue* q = engine::EventQueue::getInstance();
    if (ActsDirectly(c)) q->drain();
    const int finger = c.touch >= 0 ? c.touch : kScriptFinger;
    switch (c.kind) {
        case K::Wait: frames(static_cast<long>(std::ceil(c.number / engine::kFrameMs - 1e-9))); break;
        case K::Frames: frames(static_cast<long>(c.number)); break;
        case K::KeyDown: q->pushKey(c.key, true); break;
        case K::KeyUp: q->pushKey(c.key, false); break;
        case K::Focus: q->pushFocus(c.focused); break;
        case K::Press: return touchControl(c, true);
        case K::Release: return touchControl(c, false);
        case K::Tap:
            if (!touchControl(c, true)) return false;
            frames(1);
            m_releaseTapAfterFrame = true;
            m_tapToRelease = c;
            return true;
        case K::TouchDown: q->pushTouch(P::Began, finger, {c.x, c.y}); break;
        case K::TouchMove: q->pushTouch(P::Moved, finger, {c.x, c.y}); break;
        case K::TouchUp: q->pushTouch(P::Ended, finger, {c.x, c.y}); break;
        case K::TouchCancel: q->pushTouch(P::Cancelled, finger, {c.x, c.y}); break;
        case K::Scene: {
            CGameScene* console = FindConsole();
            if (!console) {
                std::cerr << "brickbox: script line " << c.line << ": the console is not on the screen yet\n";
                return false;
            }
            JournalLine("scene " + std::to_string(static_cast<int>(c.number)));
            console->RunScene(static_cast<int>(c.number));
            break;
        }
        case K::Background: q->pushBackground(); break;
        case K::Foreground: q->pushForeground(); break;
        case K::Dump: {
            JournalLine("dump");
            const std::string shown = DumpScreen();
            m_out << shown << std::flush;
            const std::string difference = m_expected.empty() ? std::string() : DumpDifference(shown, m_expected);
            m_expected.clear();
            if (difference.empty()) break;
            std::cerr << "brickbox: " << difference << "\n";
            m_status = kReplayLeftTheTrack;
            break;
        }
        case K::Expect: m_expected += c.answer + "\n"; break;
        case K::Screenshot: {
            engine::Director* director = engine::Director::getInstance();
            director->drawScene();
            if (!director->getGraphics() || !director->getGraphics()->saveScreenshot(c.name)) {
                std::cerr << "brickbox: script line " << c.line << ": cannot write " << c.name << "\n";
                return false;
            }
            break;
        }
        case K::Quit: m_quit = true; break;
        case K::Clock:
        case K::Offline:
        case K::Host:
        case K::Seed:
        case K::Reply:
        case K::Recording:
        case K::Option:
        case K::StateSetting:
        case K::StateFile:
        case K::Unanswered: return journalCommand(c);
    }
    return true;
}

bool ScriptRunner::runDueCommands() {
    if (m_releaseTapAfterFrame && m_pendingFrames == 0) {
        m_releaseTapAfterFrame = false;
        engine::EventQueue::getInstance()->drain();
        if (!touchControl(m_tapToRelease, false)) return false;
    }
    while (m_pendingFrames == 0 && !m_quit && !m_ended) {
        if (!m_next) m_next = m_reader.next();
        if (!m_next) {
            m_ended = true;
            if (m_reader.error().empty()) break;
            std::cerr << "brickbox: " << m_reader.error() << "\n";
            m_status = 2;
            return false;
        }
        // Commands for the console wait (frames run) until the start-up chain has handed over to it.
        if (NeedsConsole(*m_next) && !FindConsole() && m_consoleWaitFrames < kHandOverFrameLimit) {
            m_waitingForConsole = true;
            return true;
        }
        m_waitingForConsole = false;
        m_consoleWaitFrames = 0;
        const ScriptCommand c = *m_next;
        m_next.reset();
        if (!execute(c)) {
            m_status = 2;
            return false;
        }
    }
    return !m_quit;
}

engine::FrameGate ScriptRunner::beforeFrame() {
    const long frames = engine::InputJournal::getInstance()->frames();
    const long ran = frames - m_framesSeen;
    m_framesSeen = frames;
    if (ran > 0 && m_waitingForConsole) m_consoleWaitFrames += ran;
    m_pendingFrames = std::max(0L, m_pendingFrames - ran);
    if (!runDueCommands() || (m_ended && engine::Platform::isHeadless())) {
        // No frame follows: what the last lines pushed takes effect now, before the run ends.
        engine::EventQueue::getInstance()->drain();
        return engine::FrameGate::Stop;
    }
    if (!m_ended && AwaitingReplies()) return engine::FrameGate::Hold;
    return engine::FrameGate::Run;
}

int ScriptRunner::run(long frameBudget) {
    long ran = 0;
    engine::Platform::runFrameLoop([&] {
        if (ran == frameBudget) return engine::FrameGate::Stop;
        const engine::FrameGate gate = beforeFrame();
        if (gate == engine::FrameGate::Run) ++ran;
        return gate;
    });
    return m_status;
}
