/*
 * binarize_threshold.cpp: grey to one bit by a fixed threshold.
 *
 *   binarizeByThreshold
 */
#include "engine_common.h"

// Packs grey pixels eight to a byte, first pixel in the top bit, taking each bit from a table
// built once per call. The size comes from bin alone, so grey must cover at least that width and
// height; each image advances by its own cje.
void binarizeByThreshold(const CPict *grey, CPict *bin, int16_t threshold) {
    if (grey == nullptr || bin == nullptr || grey->data == nullptr || bin->data == nullptr ||
        bin->width <= 0) {
        return;
    }
    // One lookup per grey level: bit set (black) at or below the threshold.
    unsigned char black[256];
    for (int v = 0; v < 256; ++v) black[v] = v <= threshold ? 1 : 0;

    const int32_t width = bin->width;
    const int32_t full = width / 8;
    const int rest = width % 8;
    const unsigned char *src = grey->data;
    unsigned char *dst = bin->data;
    for (int32_t y = 0; y < bin->height; ++y, src += grey->cje, dst += bin->cje) {
        const unsigned char *s = src;
        for (int32_t b = 0; b < full; ++b, s += 8) {
            dst[b] = static_cast<unsigned char>(
                black[s[0]] << 7 | black[s[1]] << 6 | black[s[2]] << 5 | black[s[3]] << 4 |
                black[s[4]] << 3 | black[s[5]] << 2 | black[s[6]] << 1 | black[s[7]]);
        }
        // With width 10, full is 1 and rest is 2: the last two pixels fill bits 7 and 6, and the
        // other six stay 0.
        if (rest != 0) {
            unsigned char byte = 0;
            for (int i = 0; i < rest; ++i)
                byte |= static_cast<unsigned char>(black[s[i]] << (7 - i));
            dst[full] = byte;
        }
    }
}
