#pragma once

#include <cstddef>
#include <string>

// The start of a PNG, signature and header, declaring a picture of width x height pixels with no pixel
// data: a decompression bomb in a few bytes. Padded with zero bytes to `bytes` when that is larger.
std::string PngDeclaring(unsigned width, unsigned height, size_t bytes = 0);
