#pragma once

#include <string>

// One static Java method per call, found by name in the class `cls` (a JNI class path), with the fixed
// JNI signature of each argument list. A missing method, a missing VM or a Java exception (logged and
// cleared) gives the default: nothing, false, the empty text.
class JniBridge {
public:
    static void jniCommonVoidCall(const char* method, const char* cls);
    static void jniCommonVoidCall(const char* method, const char* cls, const char* a);
    static void jniCommonVoidCall(const char* method, const char* cls, const char* a, const char* b);
    static void jniCommonVoidCall(const char* method, const char* cls, const char* a, const char* b, int n);
    static void jniCommonVoidCall(const char* method, const char* cls, const char* a, int n);
    static void jniCommonVoidCall(const char* method, const char* cls, const char* a, long n);  // a Java long

    static bool jniCommonBoolCall(const char* method, const char* cls);
    static bool jniCommonBoolCall(const char* method, const char* cls, const char* a);

    static std::string jniCommonStringCall(const char* method, const char* cls);  // null reads as empty
};
