/*
 * Keeps the process's one Java VM, with a class loader to find classes through, and wraps the JNI
 * work around it: attaching threads, looking up static methods, converting strings and clearing
 * exceptions. attachExisting() has to succeed first; until then currentEnv() gives null and
 * getStaticMethodInfo() false. Lookups then go through the stored loader, and Java errors met on
 * the way are logged and cleared by clearException().
 */
#include "native/JniRuntime.h"

#include <vector>

#include "engine/core/Log.h"
#include "jni/Utf16.h"

namespace engine {

namespace {
constexpr jint kJniVersion = JNI_VERSION_1_6;

// vm is set last, after the other two, so a non-null vm means that the loader and its method are
// there as well.
struct VmState {
    JavaVM* vm = nullptr;
    jobject classLoader = nullptr;  // global reference
    jmethodID loadClass = nullptr;
};
VmState& vmState() {
    static VmState s;
    return s;
}

// A thread we attached leaves the VM when it ends: an attached thread that is gone keeps its Java
// thread object alive and holds up the VM's shut-down.
struct ThreadAttachment {
    // Stays null on a thread that was already attached when envOf() met it, such as one of Java's
    // own, so that thread is not detached here.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;

// Attaches only a thread that GetEnv reports as detached; later calls on it take the early return.
// The result is valid on the calling thread only.
JNIEnv* envOf(JavaVM* vm) {
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint status = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED || vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        ENGINE_LOG("JNI: cannot attach this thread to the Java VM");
        return nullptr;
    }
    t_attachment.vm = vm;
    return env;
}

// May return null with a Java exception pending; the caller has to clear it.
jobject systemClassLoader(JNIEnv* env, jclass loaderClass) {
    jmethodID get = env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
    return get ? env->CallStaticObjectMethod(loaderClass, get) : nullptr;
}

// Classes come from the application's loader: on a phone, FindClass on a natively attached thread
// would only see the system classes.
jclass loadClass(JNIEnv* env, const char* classPath) {
    // ClassLoader.loadClass wants dots where JNI names have slashes: java/lang/String becomes
    // java.lang.String.
    std::string binaryName = classPath;
    for (char& c : binaryName) {
        if (c == '/') c = '.';
    }
    const VmState& s = vmState();
    jstring name = JniRuntime::newStringUtf(env, binaryName.c_str());
    jobject found = name ? env->CallObjectMethod(s.classLoader, s.loadClass, name) : nullptr;
    env->DeleteLocalRef(name);
    if (JniRuntime::clearException(env, classPath)) return nullptr;
    return static_cast<jclass>(found);
}

// Calls Java, so no exception may be pending on entry. One thrown by toString() is cleared here
// directly, as clearException() would call back into this function.
std::string describe(JNIEnv* env, jthrowable error) {
    jclass type = env->GetObjectClass(error);
    jmethodID toString = env->GetMethodID(type, "toString", "()Ljava/lang/String;");
    auto text = toString ? static_cast<jstring>(env->CallObjectMethod(error, toString)) : nullptr;
    env->DeleteLocalRef(type);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "(no description)";
    }
    std::string out = JniRuntime::jstringToUtf8(env, text);
    env->DeleteLocalRef(text);
    return out;
}
}  // namespace

// The first VM adopted stays: a repeated call with it returns true and ignores the loader given,
// and one with another VM returns false.
bool JniRuntime::attachExisting(JavaVM* vm, jobject classLoader) {
    VmState& s = vmState();
    if (s.vm) return s.vm == vm;
    JNIEnv* env = envOf(vm);
    if (!env) return false;
    // A natively attached thread has no return to Java that would free its local references, so
    // this frame releases them; only the global reference outlives it.
    if (env->PushLocalFrame(8) != JNI_OK) {
        clearException(env, "attachExisting");
        return false;
    }
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID load =
        loaderClass ? env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;") : nullptr;
    jobject loader = classLoader;
    if (load && !loader) loader = systemClassLoader(env, loaderClass);
    // clearException() stands first so that it runs even when load or loader is null: a failed
    // lookup leaves an exception that must be gone before further JNI calls.
    if (!clearException(env, "attachExisting") && load && loader) {
        s.classLoader = env->NewGlobalRef(loader);
        s.loadClass = load;
        s.vm = vm;
    }
    env->PopLocalFrame(nullptr);
    if (!s.vm) ENGINE_LOG("JNI: the Java VM offers no class loader");
    return s.vm != nullptr;
}

bool JniRuntime::isAvailable() { return vmState().vm != nullptr; }

JNIEnv* JniRuntime::currentEnv() { return envOf(vmState().vm); }

bool JniRuntime::getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* method,
                                     const char* signature) {
    JNIEnv* env = currentEnv();
    if (!env || !classPath || !method || !signature) return false;
    jclass cls = loadClass(env, classPath);
    if (!cls) return false;
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    // A missing method gives a null id and a pending NoSuchMethodError, so the exception is
    // cleared before the id is tested. On failure info is left as it was.
    if (clearException(env, method) || !id) {
        env->DeleteLocalRef(cls);
        return false;
    }
    info = {env, cls, id};
    return true;
}

// Goes through UTF-16 because JNI's own UTF functions use a modified UTF-8, where a character such
// as U+1F600 takes six bytes, three for each surrogate, instead of the standard four.
std::string JniRuntime::jstringToUtf8(JNIEnv* env, jstring text) {
    if (!env || !text) return {};
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearException(env, "GetStringChars");
        return {};
    }
    // The characters need not end in a zero, so the length bounds the copy. Copying first lets the
    // Java string be released before the conversion.
    std::u16string units(chars, chars + length);
    env->ReleaseStringChars(text, chars);
    return utf16ToUtf8(units);
}

jstring JniRuntime::newStringUtf(JNIEnv* env, const char* text) {
    if (!env || !text) return nullptr;
    const std::u16string units = utf8ToUtf16(text);
    const std::vector<jchar> chars(units.begin(), units.end());
    const jchar none = 0;
    // An empty vector's data() may be null, so empty text passes the address of a dummy unit with
    // length 0. When Java memory runs out the result is null and the error stays pending.
    return env->NewString(chars.empty() ? &none : chars.data(), static_cast<jsize>(chars.size()));
}

bool JniRuntime::clearException(JNIEnv* env, const char* context) {
    if (!env || !env->ExceptionCheck()) return false;
    jthrowable error = env->ExceptionOccurred();
    // Must come before describe(), which calls Java methods; the reference taken above keeps the
    // error reachable after the clearing.
    env->ExceptionClear();
    ENGINE_LOG("JNI: Java exception in %s: %s", context ? context : "a call", describe(env, error).c_str());
    env->DeleteLocalRef(error);
    return true;
}

}  // namespace engine
