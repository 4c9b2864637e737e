#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// HighScore.json read as far as it can be: a damaged file still gives every slot that can be read.
class HighScoreFile {
public:
    static constexpr size_t kMaxBytes = 1u << 20;  // nothing past this is read
    static constexpr int kMaxDepth = 64;           // deepest nesting written back (the writer recurses)

    enum class Slot { Value, Null, Unreadable };
    struct Entry {
        Slot kind = Slot::Null;
        int32_t value = 0;
    };

    static HighScoreFile read(const std::string& path);
    static HighScoreFile parse(std::string text);

    bool exists() const { return !m_text.empty(); }
    // One JSON object within the bounds, in valid UTF-8: its other members can be written back.
    bool whole() const { return m_whole; }
    // Whole, with a "HighScore" array.
    bool shaped() const { return m_shaped; }
    // Rewriting it loses nothing the file held.
    bool sound() const;
    const std::vector<Entry>& slots() const { return m_slots; }

    // The compact text to store: "HighScore" holding `scores`, with the other members read when whole.
    std::string compose(const std::vector<int32_t>& scores) const;
    // The same with no other member.
    static std::string composeAlone(const std::vector<int32_t>& scores);

private:
    std::string m_text;
    bool m_whole = false;
    bool m_shaped = false;
    std::vector<Entry> m_slots;
};
