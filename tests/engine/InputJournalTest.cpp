// The journal between runs: what one test recorded, replayed or counted is gone for the next.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/InputJournal.h"

using engine::InputJournal;
using engine::JournalEntry;

namespace {
struct Heard : engine::JournalRecorder {
    std::vector<JournalEntry> entries;
    void record(const JournalEntry& e) override { entries.push_back(e); }
    void frameEnded(long) override {}
};
}  // namespace

TEST(InputJournal, AResetForgetsTheRecorderTheFramesTheReplayAndItsAnswers) {
    InputJournal* journal = InputJournal::getInstance();
    Heard before;
    journal->setRecorder(&before);
    journal->setOffline(true);
    journal->addHostAnswer("getPackage", "a");
    journal->frameBegan();
    journal->frameEnded();
    journal->frameBegan();  // a frame left open, as a failed test may leave one
    journal->reset();

    EXPECT_FALSE(journal->isRecording());
    EXPECT_FALSE(journal->isOffline());
    EXPECT_EQ(journal->frames(), 0);
    EXPECT_FALSE(journal->takeHostAnswer("getPackage"));
    journal->record(JournalEntry{});
    EXPECT_TRUE(before.entries.empty());

    Heard after;
    journal->setRecorder(&after);
    journal->record(JournalEntry{});
    journal->reset();
    ASSERT_EQ(after.entries.size(), 1u);
    EXPECT_EQ(after.entries[0].frame, 0);
    EXPECT_FALSE(after.entries[0].inFrame);
}
