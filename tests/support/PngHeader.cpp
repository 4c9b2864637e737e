/*
 * Assembles 33 bytes by hand; the literals need explicit lengths because they contain zero bytes.
 */
#include "tests/support/PngHeader.h"

std::string PngDeclaring(unsigned width, unsigned height, size_t bytes) {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // Big-endian, as PNG requires: 640 becomes 00 00 02 80.
    for (unsigned v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xff);
    png += std::string("\x08\x06\0\0\0\0\0\0\0", 9);  // 8-bit RGBA, then a checksum nobody reads first
    if (png.size() < bytes) png.resize(bytes, '\0');
    return png;
}
