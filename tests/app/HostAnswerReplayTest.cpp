#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/Script.h"
#include "app/SessionRecorder.h"
#include "engine/input/InputJournal.h"
#include "engine/jni/JniAccess.h"
#include "tests/support/TestFiles.h"

using engine::InputJournal;
using engine::JniAccess;

namespace {

#ifndef BRICKBOX_SANITIZED  // the JVM does not run under the sanitizers

std::string Echo(const char* text) {
    return JniAccess::callStaticString("com/brickbox/test/JniFixture", "echo", "(Ljava/lang/String;)Ljava/lang/String;",
                                       {text});
}

// The Java side's answers of one method, each different, recorded to a file and read back: a replay
// hands them out in the order they came, byte for byte, and asks Java nothing.
struct HostAnswerReplay : ::testing::Test {
    void TearDown() override { InputJournal::getInstance()->reset(); }
};

TEST_F(HostAnswerReplay, AnswersReplayInTheirOrderAndUnchanged) {
    ASSERT_TRUE(JniAccess::startEmbeddedJvm(BRICKBOX_JNI_FIXTURE_JAR));
    const char* asked[] = {"a b", "#", "100%", "%41 # %", "\t\n\r\x01\x1f\x7f", "", " lead and trail "};
    const TempDir dir("brickbox-host-replay");
    const std::string path = dir.file("session.script");
    InputJournal* journal = InputJournal::getInstance();
    std::string error;
    std::unique_ptr<SessionRecorder> recorder = SessionRecorder::open(path, 0, error);
    ASSERT_TRUE(recorder) << error;
    journal->setRecorder(recorder.get());
    std::vector<std::string> answers;
    for (const char* text : asked) answers.push_back(Echo(text));
    journal->setRecorder(nullptr);
    ASSERT_TRUE(recorder->finish(journal->frames()));

    std::ifstream file(path, std::ios::binary);
    const ScriptJournal read = ReadScriptJournal(file);
    ASSERT_EQ(read.error, "");
    for (const auto& [method, answer] : read.hostAnswers) journal->addHostAnswer(method, answer);
    journal->setOffline(true);
    for (const std::string& answer : answers) EXPECT_EQ(Echo("not what was asked"), answer);
    EXPECT_EQ(Echo("past the recording"), "");  // the default
}

#endif

}  // namespace
