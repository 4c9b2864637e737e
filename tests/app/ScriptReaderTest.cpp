/*
 * Checks how ScriptReader splits a script into commands, which input it refuses and the exact
 * message it gives. ReadAll runs a reader until it yields nothing more; the table tests compare
 * the number of commands accepted before that point with the error left behind. Reply builds a
 * reply line with its encoded body lines, and its declared size can be made to disagree with the
 * real one. The last test takes a single reply and compares its fields and body with what was
 * written.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/Script.h"
#include "app/ScriptEncoding.h"

namespace {

// `error` is empty when the input simply ended; otherwise `commands` counts what was read before
// the refused line.
struct Read {
    int commands = 0;
    std::string error;
    std::streamoff consumed = 0;  // bytes taken from the input
};

Read ReadAll(const std::string& text) {
    std::istringstream in(text);
    ScriptReader reader(in);
    Read r;
    while (reader.next()) ++r.commands;
    r.error = reader.error();
    // tellg() returns -1 on a stream in a failed state, which reading to the end leaves behind, so
    // the state is cleared first.
    in.clear();
    r.consumed = in.tellg();
    return r;
}

TEST(ScriptReader, LinesAreBoundedAndTextOnly) {
    // The 4 letters of "dump" and the blanks add up to exactly kMaxScriptLineBytes, the longest
    // line allowed; one more blank makes it too long.
    const std::string atBound = "dump" + std::string(kMaxScriptLineBytes - 4, ' ');
    const std::string tooLong = std::string("longer than ") + std::to_string(kMaxScriptLineBytes) + " bytes";
    struct Case {
        std::string text;
        int commands;
        std::string error;
    };
    const Case cases[] = {
        {"frames 1\ndump", 2, ""},  // a last line without its end
        {atBound + "\n" + atBound, 2, ""},
        {"dump\n" + atBound + " \ndump\n", 1, "script line 2: " + tooLong},
        {"dump\n# " + atBound + "\n", 1, "script line 2: " + tooLong},
        {"dump\ndump" + std::string("\0\n", 2), 1, "script line 2: a NUL byte"},
        {"# a comment " + std::string("\0", 1) + "\ndump\n", 0, "script line 1: a NUL byte"},
        {"dump\n\nwiggle 3\ndump\n", 1, "script line 3: not a command: wiggle 3"},
    };
    for (const Case& c : cases) {
        const Read r = ReadAll(c.text);
        // Only the start of the text goes into the message, as some cases are as long as a whole
        // line may be.
        EXPECT_EQ(r.commands, c.commands) << c.text.substr(0, 40);
        EXPECT_EQ(r.error, c.error) << c.text.substr(0, 40);
    }
}

// Endless input without a line end costs one line's worth: reading stops just past the bound.
TEST(ScriptReader, AnEndlessLineIsReadOnlyToItsBound) {
    const Read r = ReadAll(std::string(1 << 20, 'x'));
    EXPECT_EQ(r.error, "script line 1: longer than " + std::to_string(kMaxScriptLineBytes) + " bytes");
    // The one byte past the bound is what shows that the line is too long.
    EXPECT_EQ(r.consumed, static_cast<std::streamoff>(kMaxScriptLineBytes + 1));
}

// A reply and its `body` lines, as a recording writes them.
std::string Reply(size_t bytes, size_t declared) {
    // `bytes` is the real size of the body and `declared` the size its first line claims. A body
    // of 0 bytes gets no `body` line, and one of kReplyChunkBytes + 1 gets two, the second holding
    // a single byte.
    const std::string body(bytes, 'x');
    std::string text = "reply frame 200 ok " + std::to_string(declared) + " http://h/a%20b%23c\n";
    for (size_t at = 0; at < bytes; at += kReplyChunkBytes)
        text += "body " + EncodeBase64(body.data() + at, std::min(kReplyChunkBytes, bytes - at)) + "\n";
    return text;
}

TEST(ScriptReader, AJournalsLinesAreBoundedAndCheckedLikeAnyOther) {
    const std::string past = std::to_string(kMaxReplyBytes);
    struct Case {
        std::string text;
        int commands;
        std::string error;
    };
    // Limits are tested on both sides: clock and seed take 1e11 but not 100000000001, a touch id
    // takes 2147483647 but not 2147483648, and coordinates reach 1000000 either way. A reply
    // counts as one command together with its body lines. Three bytes declared as 2 fail on the
    // body line itself, declared as 4 they fail where the script ends, and declared as 6 they fail
    // on the `dump` found in place of more body. In the last case the decoded sizes, 1 and 3, do
    // add up to the declared 4, so only the padding inside the line is at fault.
    const Case cases[] = {
        {"clock 0\nclock 1e11\noffline\nhost getPackage\nhost getPackage a%20b%25\n", 5, ""},
        {"clock 100000000001\n", 0, "script line 1: not a command: clock 100000000001"},
        {"seed 0\nseed 1e11\n", 2, ""},
        {"seed 100000000001\n", 0, "script line 1: not a command: seed 100000000001"},
        {"seed 1.5\n", 0, "script line 1: not a command: seed 1.5"},
        {"host m %2\n", 0, "script line 1: a bad %XX in the answer: host m %2"},
        {"touch cancel 1 2 2147483647\ntouch down 1 2 0\n", 2, ""},
        {"touch up 1 2 2147483648\n", 0, "script line 1: not a command: touch up 1 2 2147483648"},
        {"touch down 1e6 -1e6\ntouch up -1000000 1000000 3\n", 2, ""},
        {"touch down 1000001 0\n", 0, "script line 1: not a command: touch down 1000001 0"},
        {"touch move 0 -1e39 2\n", 0, "script line 1: not a command: touch move 0 -1e39 2"},
        {Reply(0, 0) + "dump\n", 2, ""},
        {Reply(kReplyChunkBytes + 1, kReplyChunkBytes + 1) + "dump\n", 2, ""},
        {Reply(kMaxReplyBytes, kMaxReplyBytes), 1, ""},
        {Reply(0, kMaxReplyBytes + 1), 0,
         "script line 1: a body longer than " + past + " bytes: reply frame 200 ok " +
             std::to_string(kMaxReplyBytes + 1) + " http://h/a%20b%23c"},
        {Reply(3, 2), 0, "script line 2: a body line that does not fit its reply: body eHh4"},
        {Reply(3, 4), 0, "script line 3: the script ends inside a reply's body"},
        {Reply(3, 6) + "dump\n", 0, "script line 3: a reply's body line expected: dump"},
        {"reply now 0 failed 3 u\nbody eHh\n", 0, "script line 2: a body line that does not fit its reply: body eHh"},
        {"reply now 0 failed 4 u\nbody eA==eHh4\n", 0,
         "script line 2: a body line that does not fit its reply: body eA==eHh4"},  // padding mid-line
    };
    for (const Case& c : cases) {
        const Read r = ReadAll(c.text);
        EXPECT_EQ(r.commands, c.commands) << c.text.substr(0, 60);
        EXPECT_EQ(r.error, c.error) << c.text.substr(0, 60);
    }
}

TEST(ScriptReader, ARecordedReplyReadsBackByteForByte) {
    std::string body;
    // 31 and 256 share no factor, so any 256 bytes in a row hold every byte value once, NUL and
    // line ends included.
    for (int i = 0; i < 7001; ++i) body += static_cast<char>(i * 31 % 256);
    // The address contains a blank, which would split it into two words unless escaped; it must
    // come back unescaped in `name`.
    std::string text = "reply now 404 failed " + std::to_string(body.size()) + " " + EscapeWord("http://h/?q=a b#%") + "\n";
    for (size_t at = 0; at < body.size(); at += kReplyChunkBytes)
        text += "body " + EncodeBase64(body.data() + at, std::min(kReplyChunkBytes, body.size() - at)) + "\n";
    std::istringstream in(text);
    ScriptReader reader(in);
    // A single next() takes the reply line and its body lines together.
    const std::optional<ScriptCommand> c = reader.next();
    ASSERT_TRUE(c) << reader.error();
    EXPECT_EQ(c->kind, ScriptCommand::Kind::Reply);
    EXPECT_TRUE(c->now);
    EXPECT_FALSE(c->focused);
    EXPECT_EQ(c->number, 404);
    EXPECT_EQ(c->name, "http://h/?q=a b#%");
    EXPECT_EQ(std::string(c->body.begin(), c->body.end()), body);
    // No further command and an empty error mean a normal end; a refused line would also stop
    // next() but leave a message.
    EXPECT_FALSE(reader.next());
    EXPECT_EQ(reader.error(), "");
}
}  // namespace
