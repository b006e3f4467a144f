/*
 * rotate_shear.cpp: rotation by a small angle in place, by two shears of whole pixel columns
 * and rows, without resampling.
 *
 *   VISimpleRotation
 *
 * The vertical shear moves bands of columns that share one shift as blocks, row by row; the
 * horizontal shear moves each row along itself. 1-bit and 4-bit columns move as bit strings.
 */
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "packed_rows.h"
#include "progress.h"
#include "record_helpers.h"
#include "rotation_internal.h"
#include "vktimgio.h"

namespace {

// Moves columns x0..x1 of every row by d rows (down for d > 0, up for d < 0); the rows they
// leave take the background.
void moveColumns(CPict *image, int32_t x0, int32_t x1, int32_t d, unsigned background) {
    const int32_t h = image->height;
    const int32_t n = x1 - x0 + 1;
    const int16_t depth = image->depth;
    const int32_t shift = std::min(std::abs(d), h);
    if (d > 0) {
        for (int32_t y = h - 1; y >= shift; --y) {
            vi::copyPixels(vi::rowAt(image, y), x0, vi::rowAt(image, y - shift), image->cje, x0, n,
                           depth);
        }
        for (int32_t y = 0; y < shift; ++y)
            vi::fillPixels(vi::rowAt(image, y), x0, n, depth, background);
    } else {
        for (int32_t y = 0; y + shift < h; ++y) {
            vi::copyPixels(vi::rowAt(image, y), x0, vi::rowAt(image, y + shift), image->cje, x0, n,
                           depth);
        }
        for (int32_t y = h - shift; y < h; ++y) {
            vi::fillPixels(vi::rowAt(image, y), x0, n, depth, background);
        }
    }
}

// Moves the pixels of a row by d (right for d > 0, left for d < 0) within the width; the
// pixels they leave take the background. scratch holds a copy of one row.
void moveRow(CPict *image, int32_t y, int32_t d, unsigned background, unsigned char *scratch) {
    const int32_t w = image->width;
    const int32_t shift = std::min(std::abs(d), w);
    unsigned char *row = vi::rowAt(image, y);
    std::memcpy(scratch, row, static_cast<size_t>(image->cje));
    if (d > 0) {
        vi::copyPixels(row, shift, scratch, image->cje, 0, w - shift, image->depth);
        vi::fillPixels(row, 0, shift, image->depth, background);
    } else {
        vi::copyPixels(row, 0, scratch, image->cje, shift, w - shift, image->depth);
        vi::fillPixels(row, w - shift, shift, image->depth, background);
    }
}

// The two shears for 1 / b = the tangent of the angle (|b| from 19 to 567), with progress
// after each half of each shear against w + h.
int16_t shearRotate(CPict *image, double angle) {
    const int32_t b = static_cast<int32_t>(1.0 / std::tan(angle * 3.1415926535 / 180.0));
    const int32_t step = std::abs(b);
    const int32_t w = image->width;
    const int32_t h = image->height;
    const int16_t depth = image->depth;
    const int32_t n = depth == 4 ? (w + 1) / 16 * 8 : (w + 7) / 16 * 8;
    const int32_t m = h / 2;
    const int32_t columnUnits = depth == 1 ? n / 8 : depth == 4 ? n / 2 : n;
    const int32_t total = w + h;
    const int32_t down = b > 0 ? 1 : -1;  // the left columns' and upper rows' direction sign
    const unsigned background = vi::rotationBackground(image);
    std::vector<unsigned char> scratch;
    try {
        scratch.resize(static_cast<size_t>(image->cje));
    } catch (const std::bad_alloc &) {
        return VI_ERR_MEMORY;
    }

    // Columns n - 1 - k (left) and n + k (right) move by floor(k / step) rows: for b > 0 the
    // left ones down, the right ones up. Band j holds the distances j x step .. (j + 1) x step - 1.
    for (int32_t j = 1; n - 1 - j * step >= 0; ++j) {
        moveColumns(image, std::max(n - (j + 1) * step, 0), n - 1 - j * step, down * j, background);
    }
    int16_t status = vi::progressStep(columnUnits, total);
    if (status != VI_OK) return status;
    for (int32_t j = 1; n + j * step < w; ++j) {
        moveColumns(image, n + j * step, std::min(n + (j + 1) * step - 1, w - 1), -down * j,
                    background);
    }
    status = vi::progressStep(2 * columnUnits, total);
    if (status != VI_OK) return status;

    // Rows m - 1 - k (upper) and m + k (lower) move by floor(k / step) pixels: for b > 0 the
    // upper ones left, the lower ones right.
    for (int32_t k = step; m - 1 - k >= 0; ++k) {
        moveRow(image, m - 1 - k, -down * (k / step), background, scratch.data());
    }
    status = vi::progressStep(2 * columnUnits + m, total);
    if (status != VI_OK) return status;
    for (int32_t k = step; m + k < h; ++k) {
        moveRow(image, m + k, down * (k / step), background, scratch.data());
    }
    return vi::progressStep(2 * columnUnits + 2 * m, total);
}

}  // namespace

/*
 * VISimpleRotation
 *   in/out: image, a valid record, turned in place on its own canvas
 *   in:     angle, degrees, counter-clockwise on screen
 *   Return: 1; the status of CheckCPictParameter; -132 a depth other than 1, 4, 8 and 24
 *           (nothing changed) or an angle that is not a number; -111; a progress answer
 *           other than 1 (the image then partly sheared); the status of VIExtendRotation
 * Notes:
 *   1. -0.101 < angle < 0.101: nothing changes. -3 < angle < 3: two shears in place with
 *      b = (int)(1 / tan(angle)): columns at distance k from the centre column
 *      ((w + 7) / 16 x 8; (w + 1) / 16 x 8 at 4 bits) move floor(k / |b|) rows, then rows at
 *      distance k from the centre row h / 2 move floor(k / |b|) pixels within the width.
 *      Larger angles: VIExtendRotation in mode 0 into a working record whose pixels are
 *      copied back (the image unchanged when that fails).
 *   2. Uncovered pixels take the background of rotation_internal.h: an 8-bit grey image
 *      takes its brightest border level, as in the extending rotation.
 *   3. Progress for the shears: start with h + w, steps after each half of each shear, end.
 */
int16_t VISimpleRotation(CPict *image, double angle) {
    int16_t status = CheckCPictParameter(image);
    if (status != VI_OK) return status;
    if (-0.101 < angle && angle < 0.101) return VI_OK;
    if (-3.0 < angle && angle < 3.0) {
        if (!vi::isRotatableDepth(image->depth)) return VI_ERR_PARAM;
        const int32_t total = image->height + image->width;
        status = vi::progressStart(total);
        if (status != VI_OK) return status;
        status = shearRotate(image, angle);
        vi::progressEnd(total);
        return status;
    }
    CPict turned;
    InitCPictInfo(&turned);
    status = VIExtendRotation(image, &turned, 0, angle);
    if (status == VI_OK) std::memcpy(image->data, turned.data, vi::pixelBytes(image));
    ClearCPictInfo(&turned);
    return status;
}
