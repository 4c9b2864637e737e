#include "app/SessionRecorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/RecordingState.h"
#include "app/Script.h"
#include "app/ScriptEncoding.h"
#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"

namespace {
std::string Number(const char* format, double value) {
    char text[40];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

const char* PhaseWord(engine::JournalEntry::Phase p) {
    using P = engine::JournalEntry::Phase;
    return p == P::Began ? "down" : p == P::Moved ? "move" : p == P::Ended ? "up" : "cancel";
}
}  // namespace

std::unique_ptr<SessionRecorder> SessionRecorder::open(const std::string& path, double clockStart, std::string& error) {
    struct stat st {};
    const bool fifo = ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    bool created = false;
    int fd = -1;
    if (fifo) {
        fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        // Waiting no longer: the recording's writes may block for a slow reader, as any output does.
        if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    } else {
        // Opened without truncating: the old contents go only once the run has started.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    }
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (!file) {
        const int cause = errno;
        error = "cannot write the recording " + path + ": " +
                (fifo && cause == ENXIO ? std::string("a FIFO with no reader") : std::strerror(cause));
        if (fd >= 0) ::close(fd);
        if (created) ::unlink(path.c_str());
        return nullptr;
    }
    std::unique_ptr<SessionRecorder> r(new SessionRecorder(file, path, created));
    r->line("# brickbox recording: replay with brickbox --replay " + path);
    r->line("recording " + std::to_string(kRecordingFormat));
    // Exact: %.17g gives back the same double.
    r->line("clock " + Number("%.17g", clockStart));
    r->line("offline");
    return r;
}

SessionRecorder::~SessionRecorder() {
    if (m_file) std::fclose(m_file);
    // A run that never started leaves no empty recording behind.
    if (!m_started && m_created) ::unlink(m_path.c_str());
}

void SessionRecorder::addStartLines(const std::string& lines) {
    if (!m_started) m_waiting += lines;
}

void SessionRecorder::startWriting() {
    if (m_started || !m_file) return;
    m_started = true;
    struct stat st {};
    if (::fstat(::fileno(m_file), &st) != 0 || !S_ISREG(st.st_mode)) {
        put(m_waiting);
        m_waiting.clear();
        return;
    }
    // The start, state section and all, replaces the file whole, as the program's saves do; the frames
    // are added to it from then on.
    const bool written = engine::FileUtils::getInstance()->writeStringAtomically(m_path, m_waiting);
    std::FILE* whole = written ? std::fopen(m_path.c_str(), "ae") : nullptr;
    std::fclose(m_file);
    m_file = whole;
    if (!whole) {
        // Nothing more is written: an earlier recording stays as it was, and no empty one is left.
        writeFailed();
        if (!written && m_created) ::unlink(m_path.c_str());
        return;
    }
    m_bytes = m_waiting.size();
    m_waiting.clear();
}

void SessionRecorder::line(const std::string& text) {
    if (!m_file) return;
    (m_started ? m_frameLines : m_waiting).append(text).push_back('\n');
}

void SessionRecorder::put(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), m_file) != text.size()) writeFailed();
    m_bytes += text.size();
}

// A frame's lines go out together, so a recording cut short ends between two frames.
void SessionRecorder::putFrame() {
    if (m_frameLines.empty() || !m_file) return;
    if (m_bytes + m_frameLines.size() > kMaxRecordingBytes) {
        if (!m_failed)
            ENGINE_LOG("Record: %s has reached %zu bytes, as long as a recording may be; it ends here", m_path.c_str(),
                       kMaxRecordingBytes);
        m_failed = true;
        std::fclose(m_file);
        m_file = nullptr;
        return;
    }
    put(m_frameLines);
    m_frameLines.clear();
}

void SessionRecorder::writeFailed() {
    if (!m_failed) ENGINE_LOG("Record: cannot write %s: %s", m_path.c_str(), std::strerror(errno));
    m_failed = true;
}

void SessionRecorder::catchUp(long frames) {
    if (frames > m_written) line("frames " + std::to_string(frames - m_written));
    m_written = frames;
}

void SessionRecorder::record(const engine::JournalEntry& e) {
    using K = engine::JournalEntry::Kind;
    catchUp(e.frame);
    switch (e.kind) {
        case K::Key: {
            const std::string name = engine::keyName(e.key);
            if (name.empty()) return;  // none: a key the table does not know reaches the console as Other
            // Names are read in any case, and a pad's "a" is the keyboard's "A".
            const engine::KeyInfo* asKey = engine::findKeyByName(name, engine::KeySource::Keyboard);
            const bool keyboard = asKey && asKey->code == e.key;
            line(std::string(keyboard ? "key " : "gamepad ") + (e.down ? "down " : "up ") + name);
            return;
        }
        case K::Touch:
            // %.9g gives back the same float.
            line(std::string("touch ") + PhaseWord(e.phase) + " " + Number("%.9g", e.at.x) + " " +
                 Number("%.9g", e.at.y) + " " + std::to_string(e.touch));
            return;
        case K::Focus: line(e.down ? "focus gained" : "focus lost"); return;
        case K::Background: line("background"); return;
        case K::Foreground: line("foreground"); return;
        case K::HostAnswer: {
            std::string text = "host " + EscapeWord(e.text);
            if (!e.answer.empty()) text.append(" ").append(EscapeWord(e.answer));
            line(text);
            return;
        }
        case K::Command: line(e.text); return;
        case K::Seed: line("seed " + std::to_string(e.count)); return;
        case K::Skip: line("# " + std::to_string(e.count) + " frames dropped after a stall"); return;
        case K::Reply: {
            line(std::string("reply ") + (e.inFrame ? "frame " : "now ") + std::to_string(e.status) +
                 (e.succeeded ? " ok " : " failed ") + std::to_string(e.body.size()) + " " + EscapeWord(e.text));
            for (size_t at = 0; at < e.body.size(); at += kReplyChunkBytes)
                line("body " + EncodeBase64(e.body.data() + at, std::min(kReplyChunkBytes, e.body.size() - at)));
            return;
        }
    }
}

void SessionRecorder::frameEnded(long) {
    startWriting();
    putFrame();
    // A failed flush drops what it held: the recording has a hole even if later writes succeed.
    if (m_file && std::fflush(m_file) != 0) writeFailed();
}

bool SessionRecorder::finish(long frames, const std::string& shown) {
    startWriting();
    catchUp(frames);
    m_frameLines += UnansweredLines() + ExpectLines(shown);
    line("dump");
    putFrame();
    const bool closed = m_file && std::fclose(m_file) == 0;
    m_file = nullptr;
    if (!closed) writeFailed();
    return !m_failed;
}
