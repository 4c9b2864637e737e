#pragma once

#include <string>
#include <string_view>

namespace engine {

// Java strings are UTF-16; the program's texts are UTF-8. Converting ourselves (rather than with JNI's
// "modified UTF-8" calls) keeps characters outside the BMP intact and turns malformed input, which may
// come from a remote document, into U+FFFD instead of undefined behaviour inside the VM.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace engine
