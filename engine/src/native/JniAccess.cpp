#include "engine/jni/JniAccess.h"

#include <dlfcn.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "jni/HostAnswers.h"
#include "native/JniRuntime.h"

namespace engine {

namespace {
using CreateJavaVm = jint (*)(JavaVM**, void**, void*);

// A fast, small VM for a handful of host calls; -Xrs leaves SIGINT, SIGTERM and friends to us.
const char* const kVmOptions[] = {"-Xrs", "-Xmx64m", "-XX:+UseSerialGC", "-Xshare:auto",
                                  "-XX:TieredStopAtLevel=1", "-XX:-UsePerfData"};

// Runs on the thread that starts the VM, which logs nothing: its lines wait for the thread that settles
// the start, so that they come in the order of that thread's own.
JavaVM* createJvm(const std::string& classPath, const std::vector<JniAccess::Property>& properties,
                  std::vector<std::string>& failures) {
    std::vector<std::string> texts = {"-Djava.class.path=" + classPath};
    texts.insert(texts.end(), std::begin(kVmOptions), std::end(kVmOptions));
    for (const auto& [name, value] : properties) {
        if (name.empty() || name.find('=') != std::string::npos) {
            failures.push_back(formatString("JNI: bad Java property name \"%s\"", name.c_str()));
            return nullptr;
        }
        texts.push_back("-D" + name + "=" + value);
    }
    // libjvm stays loaded for the rest of the process, as the VM does.
    void* library = dlopen(BRICKBOX_JVM_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
    auto create = library ? reinterpret_cast<CreateJavaVm>(dlsym(library, "JNI_CreateJavaVM")) : nullptr;
    if (!create) {
        failures.push_back(formatString("JNI: cannot load the Java VM: %s", dlerror()));
        return nullptr;
    }
    std::vector<JavaVMOption> options(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) options[i].optionString = texts[i].data();
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint status = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (status != JNI_OK) {
        failures.push_back(formatString("JNI: the Java VM did not start (error %d)", static_cast<int>(status)));
        return nullptr;
    }
    // The VM outlives this thread; the callers' threads attach themselves.
    vm->DetachCurrentThread();
    return vm;
}

// The VM being made beside the program's own start. Settled (the thread joined, its lines logged, the
// VM adopted on the settling thread) by the first call that needs it, or at exit.
struct VmStart {
    std::thread thread;
    JavaVM* vm = nullptr;
    std::vector<std::string> failures;
    std::optional<bool> outcome;  // HotSpot makes one VM per process and none after a failed attempt

    ~VmStart() {
        if (thread.joinable()) thread.join();  // a run that ended before any host call
    }
    bool settle() {
        if (thread.joinable()) {
            thread.join();
            for (const std::string& line : failures) ENGINE_LOG("%s", line.c_str());
            outcome = vm && JniRuntime::attachExisting(vm);
            if (!*outcome) ENGINE_LOG("JNI: no Java VM; host calls answer their defaults");
        }
        return outcome.value_or(JniRuntime::isAvailable());
    }
};
VmStart& vmStart() {
    static VmStart s;
    return s;
}

const char* descriptorOf(const JniAccess::Arg& arg) {
    switch (arg.index()) {
        case 0: return "Ljava/lang/String;";
        case 1: return "I";
        default: return "J";
    }
}

bool fits(const char* signature, std::initializer_list<JniAccess::Arg> args, const char* result) {
    std::string expected = "(";
    for (const JniAccess::Arg& arg : args) expected += descriptorOf(arg);
    expected += ')';
    expected += result;
    return signature && expected == signature;
}

// The Java strings are made inside the caller's local frame and go with it.
bool toJava(JNIEnv* env, std::initializer_list<JniAccess::Arg> args, std::vector<jvalue>& values) {
    for (const JniAccess::Arg& arg : args) {
        jvalue value{};
        if (const auto* text = std::get_if<const char*>(&arg)) {
            value.l = JniRuntime::newStringUtf(env, *text);
            if (*text && !value.l) return false;  // out of Java memory; the error is pending
        } else if (const auto* number = std::get_if<std::int32_t>(&arg)) {
            value.i = *number;
        } else {
            value.j = std::get<std::int64_t>(arg);
        }
        values.push_back(value);
    }
    return true;
}

// One static call in its own local frame, so no local reference outlives it. `call` makes the call and
// reads its result; afterwards a Java exception is logged and cleared, and the answer is false.
template <typename Call>
bool callStatic(const char* classPath, const char* method, const char* signature, const char* result,
                std::initializer_list<JniAccess::Arg> args, Call&& call) {
    if (!fits(signature, args, result)) {
        ENGINE_LOG("JNI: signature %s does not fit the arguments of %s", signature ? signature : "(null)",
                   method ? method : "(null)");
        return false;
    }
    JNIEnv* env = vmStart().settle() ? JniRuntime::currentEnv() : nullptr;
    if (!env) return false;
    if (env->PushLocalFrame(static_cast<jint>(args.size()) + 4) != JNI_OK) {
        JniRuntime::clearException(env, method);
        return false;
    }
    JniMethodInfo info;
    std::vector<jvalue> values;
    bool ok = JniRuntime::getStaticMethodInfo(info, classPath, method, signature) && toJava(env, args, values);
    if (ok) call(env, info, values.data());
    ok = !JniRuntime::clearException(env, method) && ok;
    env->PopLocalFrame(nullptr);
    return ok;
}
constexpr char kTrue[] = "true";
}  // namespace

void JniAccess::startEmbeddedJvmAside(const std::string& classPath, const std::vector<Property>& properties) {
    VmStart& s = vmStart();
    if (s.outcome || s.thread.joinable()) return;
    if (JniRuntime::isAvailable()) {
        s.outcome = true;
        return;
    }
    s.thread = std::thread([&s, classPath, properties] { s.vm = createJvm(classPath, properties, s.failures); });
}

bool JniAccess::startEmbeddedJvm(const std::string& classPath, const std::vector<Property>& properties) {
    startEmbeddedJvmAside(classPath, properties);
    return vmStart().settle();
}

bool JniAccess::isAvailable() { return vmStart().settle(); }

void JniAccess::callStaticVoid(const char* classPath, const char* method, const char* signature,
                               std::initializer_list<Arg> args) {
    const auto call = [](JNIEnv* env, const JniMethodInfo& m, const jvalue* v) {
        env->CallStaticVoidMethodA(m.classID, m.methodID, v);
    };
    callStatic(classPath, method, signature, "V", args, call);
}

bool JniAccess::callStaticBool(const char* classPath, const char* method, const char* signature,
                               std::initializer_list<Arg> args) {
    if (auto replayed = replayedHostAnswer(method)) return *replayed == kTrue;
    bool answer = false;
    const auto call = [&](JNIEnv* env, const JniMethodInfo& m, const jvalue* v) {
        answer = env->CallStaticBooleanMethodA(m.classID, m.methodID, v) != JNI_FALSE;
    };
    const bool ok = callStatic(classPath, method, signature, "Z", args, call) && answer;
    hearHostAnswer(method, ok ? kTrue : "false");
    return ok;
}

std::string JniAccess::callStaticString(const char* classPath, const char* method, const char* signature,
                                        std::initializer_list<Arg> args) {
    if (auto replayed = replayedHostAnswer(method)) return *replayed;
    std::string answer;
    const auto call = [&](JNIEnv* env, const JniMethodInfo& m, const jvalue* v) {
        auto text = static_cast<jstring>(env->CallStaticObjectMethodA(m.classID, m.methodID, v));
        if (!env->ExceptionCheck()) answer = JniRuntime::jstringToUtf8(env, text);
    };
    if (!callStatic(classPath, method, signature, "Ljava/lang/String;", args, call)) answer.clear();
    hearHostAnswer(method, answer);
    return answer;
}

}  // namespace engine
