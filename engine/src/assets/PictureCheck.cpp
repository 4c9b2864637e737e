/*
 * Judges an encoded picture from its leading bytes, without decoding it, and answers with the
 * reason for a refusal; an empty string means accepted. The byte limit comes first, then the PNG
 * reader, then the JPEG reader if the first found nothing. Each reader hands back an Extent whose
 * found flag stays false when the bytes are not its format or end too early. The size test stands
 * alone so that a caller can apply it before reading a file.
 */
#include "engine/assets/PictureCheck.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
struct Extent {
    bool found = false;
    unsigned long width = 0, height = 0;
};

unsigned long bigEndian(const std::vector<unsigned char>& d, size_t at, int bytes) {
    unsigned long v = 0;
    // Most significant byte first: 0x01 0x02 gives 1 << 8 | 2 = 258. The caller checks that the
    // bytes exist.
    for (int i = 0; i < bytes; ++i) v = v << 8 | d[at + static_cast<size_t>(i)];
    return v;
}

// The first chunk of a PNG must be its header.
Extent pngExtent(const std::vector<unsigned char>& d) {
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Extent e;
    // Signature 8, chunk length 4, chunk type 4, width 4 and height 4 make the 24 bytes read
    // below.
    if (d.size() < 24) return e;
    for (size_t i = 0; i < sizeof kSignature; ++i)
        if (d[i] != kSignature[i]) return e;
    if (d[12] != 'I' || d[13] != 'H' || d[14] != 'D' || d[15] != 'R') return e;
    e.found = true;
    e.width = bigEndian(d, 16, 4);
    e.height = bigEndian(d, 20, 4);
    return e;
}

// The first start-of-frame segment of a JPEG holds its size; the decoder reads the same one.
Extent jpegExtent(const std::vector<unsigned char>& d) {
    Extent e;
    if (d.size() < 4 || d[0] != 0xFF || d[1] != 0xD8) return e;
    size_t at = 2;
    while (at + 1 < d.size()) {
        if (d[at] != 0xFF) return e;
        const unsigned char marker = d[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA || at + 2 > d.size()) return e;  // image data before any size
        const size_t length = bigEndian(d, at, 2);
        // 0xC4, 0xC8 and 0xCC lie in the range but carry no frame size; they are skipped by length
        // like other segments.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // The length counts its own two bytes, so 2 + 1 (sample precision) + 2 (height) + 2
            // (width) = 7 is the least that holds a size.
            if (length < 7 || at + 7 > d.size()) return e;
            e.found = true;
            e.height = bigEndian(d, at + 3, 2);
            e.width = bigEndian(d, at + 5, 2);
            return e;
        }
        if (length < 2) return e;
        // With the length field at 4 and a length of 16, the next marker is at 20. A length under
        // 2 would not even cover its own field.
        at += length;
    }
    return e;
}
}  // namespace

std::string PictureCheck::refusalForSize(uintmax_t bytes) {
    if (bytes <= kMaxFileBytes) return {};
    return formatString("%ju bytes, over the %zu byte limit", bytes, kMaxFileBytes);
}

std::string PictureCheck::refusal(const std::vector<unsigned char>& encoded) {
    std::string tooLarge = refusalForSize(encoded.size());
    if (!tooLarge.empty()) return tooLarge;
    Extent e = pngExtent(encoded);
    if (!e.found) e = jpegExtent(encoded);
    if (!e.found) return "not a PNG or JPEG picture";
    const auto limit = static_cast<unsigned long>(kMaxSidePixels);
    // A side of exactly the limit passes.
    if (e.width > limit || e.height > limit)
        return formatString("%lu x %lu pixels, over the %d x %d limit", e.width, e.height, kMaxSidePixels,
                            kMaxSidePixels);
    return {};
}

}  // namespace engine
