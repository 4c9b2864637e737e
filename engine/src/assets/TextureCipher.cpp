/*
 * Wraps picture bytes in an encrypted container and unwraps them again with a key of four 32-bit
 * words. Encryption pads the plain bytes to whole words, runs XXTEA over them and puts a header in
 * front; decryption checks the header and the sizes, reverses the cipher, trims the padding and
 * compares a checksum. The key can be passed in, or installed once with setKey for the
 * one-argument decrypt. Both directions must agree on the header layout, the padding and the
 * little-endian words.
 */
#include "engine/assets/TextureCipher.h"

#include <array>
#include <cstring>

namespace engine {

namespace {

constexpr unsigned char kMagic[4] = {'B', 'B', 'X', 'T'};
// Magic at 0, plain size at 4, CRC of the plain bytes at 8, the last two little-endian; the body
// follows at 12.
constexpr size_t kHeaderSize = 12;
constexpr uint32_t kDelta = 0x9E3779B9u;

// Entry i is the CRC remainder of the single byte i, worked out bit by bit at compile time so that
// crc32 needs one lookup per byte.
constexpr std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = makeCrcTable();

uint32_t crc32(const unsigned char* data, size_t size) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = kCrcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t loadLE(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void storeLE(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The cipher needs whole words and at least two of them: 5 bytes become 8, 8 stay 8, 9 become 12.
size_t paddedSize(size_t plainSize) { return plainSize < 8 ? 8 : (plainSize + 3) / 4 * 4; }

std::vector<uint32_t> loadWords(const unsigned char* p, size_t size) {
    std::vector<uint32_t> words(size / 4);
    for (size_t i = 0; i < words.size(); ++i) words[i] = loadLE(p + 4 * i);
    return words;
}

// (p & 3) ^ e stays within 0 to 3, so it is a valid key index whatever the word's position.
uint32_t mix(uint32_t y, uint32_t z, uint32_t sum, size_t p, uint32_t e, const uint32_t key[4]) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

// Corrected block TEA (XXTEA) over n >= 2 words.
void encryptWords(std::vector<uint32_t>& v, const uint32_t key[4]) {
    size_t n = v.size();
    // Short blocks get more rounds: 2 words give 6 + 26 = 32, 52 words give 7, more than 52 give
    // 6. decryptWords must use the same formula.
    uint32_t rounds = static_cast<uint32_t>(6 + 52 / n), sum = 0, z = v[n - 1], y;
    do {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        size_t p = 0;
        for (; p < n - 1; ++p) {
            y = v[p + 1];
            // z carries the word just changed into the next step, while y is still the old
            // right-hand neighbour. Decryption relies on exactly this order.
            z = v[p] += mix(y, z, sum, p, e, key);
        }
        y = v[0];
        z = v[n - 1] += mix(y, z, sum, p, e, key);
    } while (--rounds);
}

void decryptWords(std::vector<uint32_t>& v, const uint32_t key[4]) {
    size_t n = v.size();
    // Starts from the sum that encryption ended with, wrapping modulo 2^32 as it did there, and
    // counts back to zero.
    uint32_t rounds = static_cast<uint32_t>(6 + 52 / n), sum = rounds * kDelta, y = v[0], z;
    do {
        uint32_t e = (sum >> 2) & 3;
        size_t p = n - 1;
        // Runs from the last word to the first, so that each step sees the neighbours as they were
        // when the word was encrypted.
        for (; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= mix(y, z, sum, p, e, key);
        }
        z = v[n - 1];
        y = v[0] -= mix(y, z, sum, p, e, key);
        sum -= kDelta;
    } while (--rounds);
}

// The flag, not the words, tells whether a key was installed.
struct InstalledKey {
    uint32_t words[4] = {};
    bool set = false;
};
InstalledKey& installedKey() {
    static InstalledKey key;
    return key;
}

}  // namespace

void TextureCipher::setKey(const uint32_t key[4]) {
    InstalledKey& k = installedKey();
    // Copied, so the caller's array need not outlive the call.
    std::memcpy(k.words, key, sizeof k.words);
    k.set = true;
}

bool TextureCipher::hasKey() { return installedKey().set; }

bool TextureCipher::isProtected(std::span<const unsigned char> bytes) {
    return bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

std::optional<TextureCipher::Bytes> TextureCipher::decrypt(std::span<const unsigned char> bytes,
                                                           const uint32_t key[4]) {
    if (bytes.size() < kHeaderSize || !isProtected(bytes)) return std::nullopt;
    size_t plainSize = loadLE(bytes.data() + 4);
    uint32_t expectedCrc = loadLE(bytes.data() + 8);
    size_t bodySize = bytes.size() - kHeaderSize;
    // At least two words always: the cipher divides by the word count.
    if (bodySize < 8 || bodySize != paddedSize(plainSize)) return std::nullopt;
    std::vector<uint32_t> words = loadWords(bytes.data() + kHeaderSize, bodySize);
    decryptWords(words, key);
    Bytes plain(bodySize);
    for (size_t i = 0; i < words.size(); ++i) storeLE(plain.data() + 4 * i, words[i]);
    // Cannot grow the buffer: the size check above made bodySize the padded form of plainSize.
    plain.resize(plainSize);
    if (crc32(plain.data(), plain.size()) != expectedCrc) return std::nullopt;  // wrong key or damaged
    return plain;
}

std::optional<TextureCipher::Bytes> TextureCipher::decrypt(std::span<const unsigned char> bytes) {
    return hasKey() ? decrypt(bytes, installedKey().words) : std::nullopt;
}

TextureCipher::Bytes TextureCipher::encrypt(std::span<const unsigned char> plain, const uint32_t key[4]) {
    if (plain.size() > UINT32_MAX) return {};  // the length field cannot hold it
    size_t bodySize = paddedSize(plain.size());
    Bytes padded(plain.begin(), plain.end());
    padded.resize(bodySize, 0);
    std::vector<uint32_t> words = loadWords(padded.data(), bodySize);
    encryptWords(words, key);

    Bytes out(kHeaderSize + bodySize);
    std::memcpy(out.data(), kMagic, sizeof kMagic);
    storeLE(out.data() + 4, static_cast<uint32_t>(plain.size()));
    // Taken over the plain bytes without padding, since decrypt trims before it compares.
    storeLE(out.data() + 8, crc32(plain.data(), plain.size()));
    for (size_t i = 0; i < words.size(); ++i) storeLE(out.data() + kHeaderSize + 4 * i, words[i]);
    return out;
}

}  // namespace engine
