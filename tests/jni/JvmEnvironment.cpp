#include "tests/jni/JvmEnvironment.h"

#include <memory>
#include <string>

#include "BuildSettings.h"
#include "engine/jni/JniAccess.h"
#include "tests/support/TestFiles.h"

using engine::JniAccess;

namespace {
std::unique_ptr<TempDir>& dataFolder() {
    static std::unique_ptr<TempDir> folder;
    return folder;
}

std::filesystem::path& dataDirPath() {
    static std::filesystem::path dir;
    return dir;
}
}  // namespace

void JvmEnvironment::SetUp() {
    dataFolder() = std::make_unique<TempDir>("brickbox-jni");
    dataDirPath() = dataFolder()->path();
    const std::string classPath = std::string(BRICKBOX_HOST_JAR_BUILD_PATH) + ":" + BRICKBOX_JNI_FIXTURE_JAR;
    ASSERT_TRUE(JniAccess::startEmbeddedJvm(classPath, {{"brickbox.package", build::kPackageId},
                                                        {"brickbox.data", dataDirPath().string()}}));
    JniAccess::callStaticVoid(kFixture, "startCapture", "()V");
}

void JvmEnvironment::TearDown() {
    dataFolder().reset();
}

const std::filesystem::path& JvmEnvironment::dataDir() { return dataDirPath(); }

std::string JvmEnvironment::takeHostLog() {
    return JniAccess::callStaticString(kFixture, "takeCapture", "()Ljava/lang/String;");
}

// Registered before main runs: the shared gtest main then starts the JVM once for the whole binary.
[[maybe_unused]] testing::Environment* const kJvmEnvironment = testing::AddGlobalTestEnvironment(new JvmEnvironment);
