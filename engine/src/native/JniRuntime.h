#pragma once

#include <jni.h>

#include <string>

namespace engine {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;  // a local reference: the caller deletes it
    jmethodID methodID = nullptr;
};

// The process's Java VM and what every call into it needs. Only engine/jni sees JNI types; the layers
// above call Java through JniAccess.
class JniRuntime {
public:
    // Adopts a running VM (the embedded one on the desktop, the app's own on a phone). Classes are looked
    // up through classLoader, or through the system class loader when it is null.
    static bool attachExisting(JavaVM* vm, jobject classLoader = nullptr);
    static bool isAvailable();

    // The calling thread's environment, attaching the thread first when needed; null without a VM.
    static JNIEnv* currentEnv();
    // False when there is no VM or the class or method is missing; the Java error is then cleared.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* method,
                                    const char* signature);

    static std::string jstringToUtf8(JNIEnv* env, jstring text);  // null reads as empty
    static jstring newStringUtf(JNIEnv* env, const char* text);   // null stays a Java null

    // Writes a pending Java exception to the log and clears it, so the next JNI call is legal.
    // True when there was one.
    static bool clearException(JNIEnv* env, const char* context);
};

}  // namespace engine
