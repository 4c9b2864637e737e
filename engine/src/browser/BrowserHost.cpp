// The host in the page: each call goes to web/host.js as Module.host[method](args), with the Java
// method's name and arguments (texts as strings, null as null, int and long as numbers). The class path
// and signature only name the Java side; the page has one host object. Its answers are heard and replayed
// as the JVM's are.
#include <emscripten.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <string>

#include "engine/jni/JniAccess.h"
#include "jni/HostAnswers.h"

// Calls the host's method with the arguments given as a JSON array. Answers a text the caller frees
// (the method's answer as a string: "" for none, "true"/"false" for a truth), or null when there is no
// such method or it threw (logged on the page's console).
EM_JS(char*, brickbox_host_call, (const char* method, const char* argsJson), {
    const name = UTF8ToString(method);
    const host = Module.host;
    if (!host || typeof host[name] !== 'function') {
        console.error('host: no method ' + name);
        return 0;
    }
    let answer;
    try {
        answer = host[name].apply(host, JSON.parse(UTF8ToString(argsJson)));
    } catch (e) {
        console.error('host: ' + name + ' threw: ' + e);
        return 0;
    }
    const text = answer === undefined || answer === null ? "" : String(answer);
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

EM_JS(int, brickbox_host_present, (), { return Module.host ? 1 : 0; });

namespace engine {

namespace {
// What the host answered, or nothing when it could not answer.
bool callHost(const char* method, std::initializer_list<JniAccess::Arg> args, std::string* answer) {
    rapidjson::StringBuffer json;
    rapidjson::Writer<rapidjson::StringBuffer> w(json);
    w.StartArray();
    for (const JniAccess::Arg& a : args) {
        if (const auto* text = std::get_if<const char*>(&a))
            *text ? w.String(*text) : w.Null();
        else if (const auto* i = std::get_if<std::int32_t>(&a))
            w.Int(*i);
        else
            w.Int64(std::get<std::int64_t>(a));
    }
    w.EndArray();
    char* out = brickbox_host_call(method, json.GetString());
    if (!out) return false;
    if (answer) *answer = out;
    std::free(out);
    return true;
}
}  // namespace

bool JniAccess::startEmbeddedJvm(const std::string&, const std::vector<Property>&) { return isAvailable(); }

bool JniAccess::isAvailable() { return brickbox_host_present() != 0; }

void JniAccess::callStaticVoid(const char*, const char* method, const char*, std::initializer_list<Arg> args) {
    callHost(method, args, nullptr);
}

bool JniAccess::callStaticBool(const char*, const char* method, const char*, std::initializer_list<Arg> args) {
    if (auto replayed = replayedHostAnswer(method)) return *replayed == "true";
    std::string answer;
    const bool yes = callHost(method, args, &answer) && answer == "true";
    hearHostAnswer(method, yes ? "true" : "false");
    return yes;
}

std::string JniAccess::callStaticString(const char*, const char* method, const char*,
                                        std::initializer_list<Arg> args) {
    if (auto replayed = replayedHostAnswer(method)) return *replayed;
    std::string answer;
    if (!callHost(method, args, &answer)) answer.clear();
    hearHostAnswer(method, answer);
    return answer;
}

}  // namespace engine
