// The pixel buffer of a record as bytes, for the photo-correction tests' comparisons.
#ifndef PHOTOFIX_TESTS_PIXEL_BYTES_H
#define PHOTOFIX_TESTS_PIXEL_BYTES_H

#include <cstdint>
#include <vector>

#include "vktimgio.h"

namespace vqtest {

// Every byte of the rows, padding included.
inline std::vector<uint8_t> bytesOf(const CPict &pict) {
    return {pict.data, pict.data + static_cast<long>(pict.cje) * pict.height};
}

}  // namespace vqtest

#endif
