// A small glyph for the classifier targets: a ring 24 pixels wide (columns and rows 4 to 27,
// 5 pixels thick) on a 1-bit page of 4 bytes a row and 32 rows.
#ifndef VQ_FUZZ_RING_GLYPH_H
#define VQ_FUZZ_RING_GLYPH_H

#include <cstdint>
#include <vector>

namespace vqfuzz {

inline const std::vector<uint8_t> &ringGlyphPage() {
    static const std::vector<uint8_t> page = [] {
        std::vector<uint8_t> p(4 * 32, 0);
        for (int y = 4; y < 28; ++y) {
            for (int x = 4; x < 28; ++x) {
                if (y < 9 || y > 22 || x < 9 || x > 22) p[y * 4 + x / 8] |= 0x80 >> (x % 8);
            }
        }
        return p;
    }();
    return page;
}

}  // namespace vqfuzz

#endif
