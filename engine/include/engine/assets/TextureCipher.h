#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

// The protected texture container: "BBXT", the plain length and the CRC-32 of the plain bytes (both
// uint32 little-endian), then the plain bytes zero-padded to a multiple of 4 (at least 8) and
// encrypted with XXTEA. The CRC tells a wrong key or a damaged file from a good one.
class TextureCipher {
public:
    using Bytes = std::vector<unsigned char>;

    // The key for protected loads, handed over once at start-up.
    static void setKey(const uint32_t key[4]);
    static bool hasKey();

    static bool isProtected(std::span<const unsigned char> bytes);
    // Nullopt for a short file, a length that does not match the file or a checksum mismatch, which
    // is what a wrong key gives. Silent: the loader, which knows the file's name, reports it.
    static std::optional<Bytes> decrypt(std::span<const unsigned char> bytes, const uint32_t key[4]);
    // With the key set above; nullopt when none was set.
    static std::optional<Bytes> decrypt(std::span<const unsigned char> bytes);
    static Bytes encrypt(std::span<const unsigned char> plain, const uint32_t key[4]);
};

}  // namespace engine
