/*
 * bin_halving.h: halving 1-bit pixel rows, each output pixel the OR of a 2 x 2 block.
 *
 *   eng::halveBinRows
 */
#ifndef ENOMEN_BIN_HALVING_H
#define ENOMEN_BIN_HALVING_H

#include <cstdint>

namespace eng {

/*
 * Halves srcHeight rows of srcCje bytes into (srcHeight + 1) / 2 rows of dstCje bytes (already
 * zeroed). Output byte j of a row packs source bytes 2j (high nibble) and 2j + 1 (low nibble)
 * of both source rows through the pair-OR table; an odd last source byte fills only a high
 * nibble, an odd last source row is halved alone. Bytes past dstCje are not written.
 */
void halveBinRows(const unsigned char *src, int32_t srcCje, int32_t srcHeight, unsigned char *dst,
                  int32_t dstCje);

}  // namespace eng

#endif
