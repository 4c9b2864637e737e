#pragma once

#include <optional>
#include <string>
#include <vector>

// How a recording writes what is not a plain word: a body as base64, and a word (an address, a host's
// answer) with its '%', '#', spaces and control bytes as %XX, so that a line stays one line of words.
std::string EncodeBase64(const char* data, size_t length);
bool DecodeBase64(const std::string& text, std::vector<char>& out);  // appends; false on a bad text
std::string EscapeWord(const std::string& text);
std::optional<std::string> UnescapeWord(const std::string& word);
