/*
 * bin_image.h: helpers of the engine's 1-bit image operations.
 *
 *   eng::kByteReverse          a byte with its eight bits in reverse order
 *   eng::copyHeaderUnshared    a record's header into another, without shared pointers
 *   eng::rowOf                 the first byte of a row
 *   eng::roundUp4              a row's byte count rounded up to whole 4-byte words
 */
#ifndef ENOMEN_BIN_IMAGE_H
#define ENOMEN_BIN_IMAGE_H

#include <cstddef>
#include <cstdint>

#include "vktimgio.h"

namespace eng {

// Nibble v with its four bits reversed; a byte is reversed as rev(low) << 4 | rev(high).
inline constexpr unsigned char kNibbleReverse[16] = {0, 8, 4, 12, 2, 10, 6, 14,
                                                     1, 9, 5, 13, 3, 11, 7, 15};

struct ByteReverseTable {
    unsigned char entry[256];
};

constexpr ByteReverseTable makeByteReverse() {
    ByteReverseTable t{};
    for (int v = 0; v < 256; ++v) {
        t.entry[v] =
            static_cast<unsigned char>(kNibbleReverse[v & 15] << 4 | kNibbleReverse[v >> 4]);
    }
    return t;
}

inline constexpr ByteReverseTable kByteReverse = makeByteReverse();

/*
 * Every header field of src into dst except the pixels: dst's data is left alone, its file
 * name becomes null and it gets its own copy of src's palette (ICALLOC).
 * Return: 1; -111 no memory for the palette (dst then has no palette).
 */
int copyHeaderUnshared(const CPict *src, CPict *dst);

inline unsigned char *rowOf(const CPict *p, int32_t y) {
    return p->data + static_cast<size_t>(y) * static_cast<size_t>(p->cje);
}

inline int32_t roundUp4(int32_t n) {
    return (n + 3) / 4 * 4;
}

}  // namespace eng

#endif
