/*
 * image_prep_ksc.cpp: the Korean build's forms of two image-preparation routines.
 *
 *   Grey statistics   measureRectGrayStats_KSC
 *   1-bit scaling     scaleBinImageXY_KSC, scaleBinImageXY
 *
 * The grey statistics take the deviation in a second pass over the rectangle; the scaling maps
 * every destination pixel on its own. Both give the engine's results by other means. The engine's
 * callers of scaleBinImageXY (the character normalisation) reach the Korean scaling: the base's
 * imageprep/bin_scale_xy.cpp is left out.
 */
#include <cmath>
#include <cstring>

#include "enomen.h"
#include "ksc_layout.h"
#include "base/bin_image.h"
#include "base/bits_stage.h"
#include "imageprep/imageprep_stage.h"

/*
 * measureRectGrayStats_KSC
 *   out: deviation, the sample standard deviation of the bytes (0 below two bytes)
 *   out: histogram, 256 counts (zeroed first)
 *   out: count, the bytes counted (width x height)
 *   in:  image, 8-bit grey; left, top, right, bottom, inclusive, inside the image
 *   Return: the mean rounded (int(mean + 0.5)) and clamped to 0..255; 0 for an empty rectangle
 *           (count and deviation 0)
 * Notes:
 *   1. Sums are 64-bit: a page-sized rectangle overflows 32 bits.
 */
int eng::measureRectGrayStats_KSC(double *deviation, int32_t *histogram, int32_t *count,
                                  const CPict *image, int32_t left, int32_t top, int32_t right,
                                  int32_t bottom) {
    std::memset(histogram, 0, 256 * sizeof *histogram);
    *count = 0;
    *deviation = 0;
    if (right < left || bottom < top) return 0;
    int64_t sum = 0;
    for (int32_t y = top; y <= bottom; ++y) {
        const unsigned char *row = image->data + static_cast<size_t>(y) * image->cje;
        for (int32_t x = left; x <= right; ++x) {
            ++histogram[row[x]];
            sum += row[x];
        }
    }
    const int64_t n = int64_t{right - left + 1} * (bottom - top + 1);
    *count = static_cast<int32_t>(n);
    const double mean = static_cast<double>(sum) / static_cast<double>(n);
    if (n >= 2) {
        // The squared differences by value: the histogram holds every byte of the rectangle.
        double squares = 0;
        for (int v = 0; v < 256; ++v) {
            const double d = v - mean;
            squares += histogram[v] * d * d;
        }
        *deviation = std::sqrt(squares / static_cast<double>(n - 1));
    }
    const int rounded = static_cast<int>(mean + 0.5);
    return rounded < 0 ? 0 : rounded > 255 ? 255 : rounded;
}

/*
 * scaleBinImageXY_KSC
 *   out: dst, src's header with the scaled pixels (W = int(width x a + 0.5) and H =
 *        int(height x b + 0.5); rows of W / 8 + 1 bytes rounded up to 4, width 8 x that)
 *   in:  src, 1-bit; a, b, the horizontal and vertical factors
 *   Return: 1 (at once, the header copied, for a source without pixels); -111 out of memory
 * Notes:
 *   1. Destination pixel (x, y), x < W, is source pixel (int(x / a + 0.5), int(y / b + 0.5));
 *      a position outside the source leaves it white. Pixels most significant bit first.
 *   2. The column map and the row addresses are work arrays from CALLOC.
 */
int eng::scaleBinImageXY_KSC(CPict *dst, const CPict *src, double a, double b) {
    if (dst == nullptr || src == nullptr) return ENG_ERR_PARAM;
    dst->data = nullptr;
    if (copyHeaderUnshared(src, dst) != ENG_OK) return ENG_ERR_MEMORY;
    dst->data = nullptr;
    if (src->data == nullptr) return ENG_OK;
    const auto W = static_cast<int32_t>(src->width * a + 0.5);
    const auto H = static_cast<int32_t>(src->height * b + 0.5);
    const int32_t cje = (W / 8 + 1 + 3) / 4 * 4;
    dst->cje = cje;
    dst->width = cje * 8;
    dst->height = H > 0 ? H : 0;
    if (H <= 0) return ENG_OK;
    dst->data = allocImageBuffer(static_cast<uint32_t>(cje) * static_cast<uint32_t>(H));
    if (dst->data == nullptr) return ENG_ERR_MEMORY;
    auto *columns = static_cast<int32_t *>(CALLOC(W > 0 ? W : 1, sizeof(int32_t)));
    auto *rows = static_cast<const unsigned char **>(CALLOC(H, sizeof(unsigned char *)));
    if (columns == nullptr || rows == nullptr) {
        FREE(columns, 0);
        FREE(rows, 0);
        IFREE(dst->data, 0);
        dst->data = nullptr;
        return ENG_ERR_MEMORY;
    }
    for (int32_t x = 0; x < W; ++x) {
        const auto sx = static_cast<int32_t>(x / a + 0.5);
        columns[x] = sx < src->width ? sx : -1;
    }
    for (int32_t y = 0; y < H; ++y) {
        const auto sy = static_cast<int32_t>(y / b + 0.5);
        rows[y] = sy < src->height ? src->data + static_cast<size_t>(sy) * src->cje : nullptr;
    }
    for (int32_t y = 0; y < H; ++y) {
        const unsigned char *from = rows[y];
        if (from == nullptr) continue;
        unsigned char *to = dst->data + static_cast<size_t>(y) * cje;
        for (int32_t x = 0; x < W; ++x) {
            const int32_t sx = columns[x];
            if (sx >= 0 && (from[sx >> 3] & (0x80 >> (sx & 7))) != 0) {
                to[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
            }
        }
    }
    FREE(columns, 0);
    FREE(rows, 0);
    return ENG_OK;
}

int scaleBinImageXY(CPict *dst, const CPict *src, double fx, double fy) {
    return eng::scaleBinImageXY_KSC(dst, src, fx, fy);
}
