#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// Calls into Java without JNI types, for the layers above the engine. Every call looks its static
// method up anew, answers its default (nothing, false, empty text) when there is no VM or the class or
// method is missing, and logs and clears any exception the Java side throws, then answers the default.
class JniAccess {
public:
    using Property = std::pair<std::string, std::string>;  // a Java system property: name, value

    // Creates the process's one Java VM, loading libjvm at run time so the program also runs where no
    // Java is installed. A VM can be made once per process: later calls answer the first outcome.
    static bool startEmbeddedJvm(const std::string& classPath, const std::vector<Property>& properties = {});
    // The same, made on a thread of its own while the caller goes on; the first call that needs the VM
    // (isAvailable, any call) waits for it there, and the start's log lines come then, on that thread.
    static void startEmbeddedJvmAside(const std::string& classPath, const std::vector<Property>& properties = {});
    static bool isAvailable();

    // A Java argument: a UTF-8 text as java.lang.String (null as Java null), an int, a long.
    using Arg = std::variant<const char*, std::int32_t, std::int64_t>;

    // The signature's parameters must match the arguments' kinds; a mismatch is refused with a log line.
    static void callStaticVoid(const char* classPath, const char* method, const char* signature,
                               std::initializer_list<Arg> args = {});
    static bool callStaticBool(const char* classPath, const char* method, const char* signature,
                               std::initializer_list<Arg> args = {});
    // A null Java result reads as the empty text.
    static std::string callStaticString(const char* classPath, const char* method, const char* signature,
                                        std::initializer_list<Arg> args = {});
};

}  // namespace engine
