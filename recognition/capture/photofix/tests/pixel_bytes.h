// A record's pixel buffer as bytes and a pixel's colour, for the photo-correction tests.
#ifndef PHOTOFIX_TESTS_PIXEL_BYTES_H
#define PHOTOFIX_TESTS_PIXEL_BYTES_H

#include <cstdint>
#include <vector>

#include <array>

#include "synthetic_images.h"
#include "vktimgio.h"

namespace vqtest {

// Every byte of the rows, padding included.
inline std::vector<uint8_t> bytesOf(const CPict &pict) {
    return {pict.data, pict.data + static_cast<long>(pict.cje) * pict.height};
}

// The three bytes of a 24-bit pixel.
inline std::array<int, 3> colourAt(const Pict &p, int32_t x, int32_t y) {
    const unsigned char *q = p.row(y) + 3 * x;
    return {q[0], q[1], q[2]};
}

}  // namespace vqtest

#endif
