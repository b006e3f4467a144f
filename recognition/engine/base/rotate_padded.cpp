/*
 * rotate_padded.cpp: quarter and half turns over whole padded rows and whole groups of rows,
 * for the orientation and form-direction stages.
 *
 *   makeRotatedBinImageLeft90, makeRotatedBinImageRight90, makeRotatedBinImage180
 *
 * The target takes the source's header (no file name, its own palette copy) and a new
 * zero-filled buffer from ICALLOC; the 90-degree turns move only the whole groups of eight
 * source rows, block by block through transposeBitBlock8x8.
 */
#include "bin_image.h"
#include "enomen.h"
#include "common_boxes.h"
#include "base/bits_stage.h"

namespace {

// The header of src with the given geometry and a new zeroed buffer. 1 or -111 (data null).
int preparePaddedTarget(const CPict *src, CPict *dst, int32_t width, int32_t height, int32_t cje) {
    const int status = eng::copyHeaderUnshared(src, dst);
    dst->width = width;
    dst->height = height;
    dst->cje = cje;
    dst->data = nullptr;
    if (status != ENG_OK) return ENG_ERR_MEMORY;
    dst->data = static_cast<unsigned char *>(
        ICALLOC(static_cast<unsigned long>(cje) * static_cast<unsigned long>(height), 1));
    return dst->data != nullptr ? ENG_OK : ENG_ERR_MEMORY;
}

// Target of a 90-degree turn: width H, height 8 x cje of the source, cje 4 x ceil(H / 32).
int prepareQuarterTurn(const CPict *src, CPict *dst) {
    return preparePaddedTarget(src, dst, src->height, 8 * src->cje, (src->height + 31) / 8 / 4 * 4);
}

}  // namespace

/*
 * makeRotatedBinImageLeft90: counter-clockwise over the padded row, dst (x, y) =
 * src (8S - 1 - y, x) for x < 8 x (H / 8); the source's padding columns become the top rows.
 *   Return: 1; -111
 */
int makeRotatedBinImageLeft90(const CPict *src, CPict *dst) {
    if (prepareQuarterTurn(src, dst) != ENG_OK) return ENG_ERR_MEMORY;
    const int32_t s = src->cje;
    const int32_t c = dst->cje;
    for (int32_t i = 0; i < src->height / 8; ++i) {
        const unsigned char *bottom = src->data + static_cast<size_t>(8 * i + 7) * s;
        for (int32_t j = 0; j < s; ++j) {
            transposeBitBlock8x8(bottom + j, -s,
                                 dst->data + static_cast<size_t>(8 * s - 1 - 8 * j) * c + i, -c);
        }
    }
    return ENG_OK;
}

/*
 * makeRotatedBinImageRight90: clockwise with the content against the right end of the padded
 * row, dst (x, y) = src (y, 8C - 1 - x), C the target's cje.
 *   Return: 1; -111
 * Notes:
 *   1. When 8C exceeds H the content lies in columns 8C - 8 x (H / 8) .. 8C - 1, partly beyond
 *      the width field; the engine takes 8 x cje as the usable width.
 */
int makeRotatedBinImageRight90(const CPict *src, CPict *dst) {
    if (prepareQuarterTurn(src, dst) != ENG_OK) return ENG_ERR_MEMORY;
    const int32_t s = src->cje;
    const int32_t c = dst->cje;
    for (int32_t i = 0; i < src->height / 8; ++i) {
        const unsigned char *top = src->data + static_cast<size_t>(8 * i) * s;
        for (int32_t j = 0; j < s; ++j) {
            transposeBitBlock8x8(top + j, s,
                                 dst->data + static_cast<size_t>(8 * j) * c + (c - 1 - i), c);
        }
    }
    return ENG_OK;
}

/*
 * makeRotatedBinImage180: dst (x, y) = src (8S - 1 - x, (H & ~1) - 1 - y); the size is kept.
 *   Return: 1; -111
 * Notes:
 *   1. Only an even number of rows is turned, so 2 x 2 blocks stay aligned with the pyramid's
 *      halvings; for an odd H the last source row is dropped and the last target row stays
 *      white.
 */
int makeRotatedBinImage180(const CPict *src, CPict *dst) {
    const int32_t s = src->cje;
    const int32_t h = src->height;
    if (preparePaddedTarget(src, dst, src->width, h, s) != ENG_OK) return ENG_ERR_MEMORY;
    const int32_t even = h & ~1;
    const unsigned char *rev = eng::kByteReverse.entry;
    for (int32_t i = 0; i < even; ++i) {
        const unsigned char *from = eng::rowOf(src, i);
        unsigned char *to = eng::rowOf(dst, even - 1 - i);
        for (int32_t j = 0; j < s; ++j) to[s - 1 - j] = rev[from[j]];
    }
    return ENG_OK;
}
