#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/jni/JniAccess.h"

using namespace engine;

// A start made aside logs nothing from its own thread: its lines come, in order, at the first call that
// needs the VM, on the caller's thread; the calls then answer their defaults.
TEST(JniStart, AFailedStartAsideIsToldAtTheFirstCallThatNeedsTheVm) {
    std::vector<std::string> lines;
    Log::setQuiet(true);
    Log::setSink([&](const std::string&, const std::string& l) { lines.push_back(l); });
    JniAccess::startEmbeddedJvmAside("no-such.jar", {{"bad=name", "x"}});
    const size_t linesBefore = lines.size();
    const bool available = JniAccess::isAvailable();
    const bool answer = JniAccess::callStaticBool("brickbox/Host", "isInstalled", "(Ljava/lang/String;)Z", {"a"});
    Log::setSink(nullptr);
    Log::setQuiet(false);
    EXPECT_EQ(linesBefore, 0u);
    EXPECT_FALSE(available);
    EXPECT_FALSE(answer);
    EXPECT_EQ(lines, (std::vector<std::string>{"JNI: bad Java property name \"bad=name\"",
                                               "JNI: no Java VM; host calls answer their defaults"}));
    EXPECT_FALSE(JniAccess::startEmbeddedJvm("no-such.jar"));  // the first outcome stands
}
