// The desktop program's run script as the program reads it: commands with rising line numbers, then
// either the end of the text or one error line naming the line it stopped at.
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/Script.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    ScriptReader reader(in);
    int lastLine = 0;
    while (auto command = reader.next()) {
        if (command->line <= lastLine) std::abort();
        lastLine = command->line;
    }
    const std::string& error = reader.error();
    if (error.empty() ? in.peek() != std::istringstream::traits_type::eof() : error.rfind("script line ", 0) != 0)
        std::abort();
    return 0;
}
