/*
 * card_threshold.cpp: the card threshold, from the upper and lower halves of the card's inner
 * area, and the binarisation with it.
 *
 *   vi::calcCardThreshold
 *   CLMakeBinDataFromGrayscaleData
 */
#include <cstdlib>

#include "binarize_internal.h"
#include "engine_common.h"
#include "vktimgio.h"

namespace {

// The threshold of one half in inverted levels (0 white): its Otsu level, raised by half the
// distance of a dark mode from 13, then raised while less than 90% of the pixels lie at or
// below it, once more than 85% do.
int halfThreshold(const CPict *image, int32_t left, int32_t top, int32_t width, int32_t rows) {
    uint64_t levels[256] = {};
    engine_common::countLevels(image->data + static_cast<size_t>(top) * image->cje + left,
                               image->cje, width, rows, levels);
    const double pixels = static_cast<double>(width) * static_cast<double>(rows);
    double shares[256];
    int mode = 0;
    for (int i = 0; i < 256; ++i) {  // inverted level i counts the pixels of level 255 - i
        shares[i] = static_cast<double>(levels[255 - i]) / pixels;
        if (levels[255 - i] > levels[255 - mode]) mode = i;
    }
    double separability;
    int t = thds2(shares, 256, &separability);
    if (mode >= 14) t += static_cast<int>((mode - 13) * 0.5);
    if (t < 255) {
        double below = 0;
        for (int i = 0; i <= t; ++i) below += shares[i];
        if (below > 0.85) {
            while (t < 255 && below + shares[t + 1] < 0.9) {
                below += shares[t + 1];
                ++t;
            }
        }
    }
    return t;
}

}  // namespace

namespace vi {

/*
 * calcCardThreshold: a grey level 0..254 (pixels at or below it are black).
 * Notes:
 *   1. The margin is 40 pixels below 400 dpi, else a tenth of the horizontal resolution; the
 *      inner area is split into an upper and a lower half of equal height.
 *   2. When either half is above 200 (a dark half), the whole-image level is mixed in; when
 *      both are above 144, their difference lowers the result.
 *   3. An image too small to have an inner area takes the whole-image level.
 */
int calcCardThreshold(const CPict *image) {
    const int32_t margin = image->xres < 400 ? 40 : image->xres / 10;
    const int32_t width = image->width - 2 * margin;
    const int32_t half = (image->height - 2 * margin) / 2;
    if (width <= 0 || half <= 0) return calcWholeImageThreshold(image);

    const int t1 = halfThreshold(image, margin, margin, width, half);
    const int t2 = halfThreshold(image, margin, margin + half, width, half);
    int w = (t1 + t2) / 2;
    if (t1 > 200 || t2 > 200) {
        w = ((255 - calcWholeImageThreshold(image)) + w) / 2;
    } else if (t1 > 144 && t2 > 144) {
        w -= (std::abs(t1 - t2) + 1) / 4;
    }
    if (w > 254) w = 254;
    return 254 - w;
}

}  // namespace vi

/*
 * CLMakeBinDataFromGrayscaleData
 *   in:  src, an 8-bit grey record without palette
 *   out: dst, 1 bit, prepared as by VIMakeBinDataByThreshold
 *   in:  offset, added to the card threshold as a 16-bit sum, not clamped (below 0 nothing
 *        is black, above 255 everything)
 *   Return: 1; the status of CheckCPictParameter; -132 wrong depth or a palette; -111 no
 *           memory or dst's buffer too small
 */
int16_t CLMakeBinDataFromGrayscaleData(const CPict *src, CPict *dst, int16_t offset) {
    int16_t status = vi::prepareBinaryDestination(src, dst);
    if (status != VI_OK) return status;
    binarizeByThreshold(src, dst, static_cast<int16_t>(offset + vi::calcCardThreshold(src)));
    return VI_OK;
}
