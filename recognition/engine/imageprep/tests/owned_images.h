// Images and colour records the image-preparation tests own for a scope, the pixel bytes of
// images compared, and a grey test pattern.
#ifndef IMAGEPREP_TESTS_OWNED_IMAGES_H
#define IMAGEPREP_TESTS_OWNED_IMAGES_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "enomen.h"

namespace preptest {

// An image record released with ClearCPictInfo at the end of its scope.
struct Owned {
    CPict p{};
    ~Owned() { ClearCPictInfo(&p); }
};

// A colour information record released with freeColorInfo at the end of its scope.
struct InfoScope {
    ColorInfo info{};
    ~InfoScope() { freeColorInfo(&info); }
};

// The pixel bytes of an image, row after row with their padding.
inline std::vector<uint8_t> bytesOf(const CPict &p) {
    return {p.data, p.data + static_cast<size_t>(p.cje) * p.height};
}

// True when both images have the same sizes, depth, row bytes and pixel bytes.
inline bool samePixels(const CPict &a, const CPict &b) {
    if (a.width != b.width || a.height != b.height || a.depth != b.depth || a.cje != b.cje)
        return false;
    return std::memcmp(a.data, b.data, static_cast<size_t>(a.cje) * a.height) == 0;
}

// A grey level for every pixel, distinct between neighbours, for the warps to carry over.
inline uint8_t pattern(int32_t x, int32_t y) {
    return static_cast<uint8_t>((x * 37 + y * 11 + (x * y) % 7) & 0xFF);
}

}  // namespace preptest

#endif
