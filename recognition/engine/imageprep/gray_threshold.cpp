/*
 * gray_threshold.cpp: the image type of a grey image and its global and block binarisations.
 *
 *   Image type           classifyImageByHistogram
 *   Packing              binarizeByThresholdReversed, makeBinImageByThreshold
 *   One threshold        binarizeGrayOtsu
 *   Block thresholds     binarizeGrayBlockOtsu
 *   Either               binarizeGrayAuto
 *
 * The Otsu levels (calcOtsuThreshold and the grey-image statistics) and the block method are
 * the shared ones of recognition/shared/common, which the image library carries too.
 */
#include <cstring>

#include "enomen.h"
#include "engine_common.h"
#include "gray_blocks.h"
#include "local_mean_grid.h"
#include "pict_helpers.h"
#include "imageprep/imageprep_stage.h"

namespace {

using eng::hasPalette;

// Discriminant-analysis statistics of a histogram of count levels (counts normalised by their
// own sum; an empty histogram gives all-zero shares).
struct Split {
    int16_t level = 0;
    double separability = 0, dark = 0, bright = 0, darkWeight = 0, brightWeight = 0;
};

Split splitOf(const uint64_t *counts, int count) {
    Split s;
    double shares[256] = {};
    uint64_t total = 0;
    for (int i = 0; i < count; ++i) total += counts[i];
    if (total > 0) {
        for (int i = 0; i < count; ++i) shares[i] = static_cast<double>(counts[i]) / total;
    }
    s.level = calcOtsuThreshold(shares, count, &s.separability, &s.dark, &s.bright, &s.darkWeight,
                                &s.brightWeight);
    return s;
}

// The type rules, the first that applies deciding.
int typeOf(const Split &whole, const Split &lower, const Split &upper) {
    const double d = whole.bright - whole.dark;
    const double eta = whole.separability;
    const double w1 = whole.darkWeight, w2 = whole.brightWeight;
    if (d < 15) return PREP_TYPE_FLAT;
    if (d < 40 && eta < 0.75) {
        const bool balanced =
            w1 > 0.3 && w2 > 0.3 && lower.separability < 0.75 && upper.separability < 0.75;
        return balanced ? PREP_TYPE_FLAT : PREP_TYPE_BLOCKS;
    }
    if (eta < 0.75) return PREP_TYPE_BLOCKS;
    if (eta >= 0.83 && d > 60) return PREP_TYPE_GLOBAL;
    if (d <= 30) return PREP_TYPE_BLOCKS;
    if (w1 < 0.3 && w1 < w2 && (lower.separability < 0.75 || lower.bright - lower.dark < 25)) {
        return PREP_TYPE_GLOBAL;
    }
    if (w2 < 0.3 && w1 >= w2 && (upper.separability < 0.75 || upper.bright - upper.dark < 25)) {
        return PREP_TYPE_GLOBAL;
    }
    return PREP_TYPE_BLOCKS;
}

// The mean of the border pixels (top and bottom rows, left and right columns; corners twice),
// to the nearest integer.
int borderMean(const CPict *grey) {
    const int32_t w = grey->width, h = grey->height;
    const unsigned char *top = grey->data;
    const unsigned char *bottom = grey->data + static_cast<size_t>(h - 1) * grey->cje;
    uint64_t sum = 0;
    for (int32_t x = 0; x < w; ++x) sum += top[x] + bottom[x];
    for (int32_t y = 0; y < h; ++y) {
        const unsigned char *row = grey->data + static_cast<size_t>(y) * grey->cje;
        sum += row[0] + row[w - 1];
    }
    const double count = 2.0 * w + 2.0 * h;
    return static_cast<int>(static_cast<double>(sum) / count + 0.5);
}

}  // namespace

/*
 * classifyImageByHistogram
 * Notes:
 *   1. The whole histogram's Otsu split gives t, the separability and the class means and
 *      weights; the levels below t and those above it are split again on their own.
 *   2. With D the distance of the class means: D < 15 is flat (-1); D < 40 with a weak split
 *      is flat when both classes are large and neither has inner structure, else blocks (2);
 *      any other weak split is blocks; a strong split (0.83) over 60 levels is global (0);
 *      D <= 30 is blocks; a small dark or light class without inner structure is global;
 *      everything else is blocks.
 */
int classifyImageByHistogram(int *type, int16_t *threshold, const CPict *grey) {
    if (type == nullptr || threshold == nullptr || grey == nullptr || grey->height <= 0 ||
        grey->cje <= 0 || hasPalette(grey) || grey->data == nullptr || grey->depth != 8 ||
        grey->width <= 0 || grey->cje < grey->width) {
        return ENG_ERR_PARAM;
    }
    uint64_t counts[256] = {};
    engine_common::countLevels(grey->data, grey->cje, grey->width, grey->height, counts);
    const Split whole = splitOf(counts, 256);
    const int t = whole.level;
    const Split lower = splitOf(counts, t);
    const Split upper = splitOf(counts + t + 1, 255 - t);
    *threshold = whole.level;
    *type = typeOf(whole, lower, upper);
    return ENG_OK;
}

void binarizeByThresholdReversed(const CPict *grey, CPict *bin, int16_t threshold) {
    if (grey == nullptr || bin == nullptr || grey->data == nullptr || bin->data == nullptr ||
        bin->width <= 0) {
        return;
    }
    const int32_t bytes = (bin->width + 7) / 8;
    const int spare = bytes * 8 - bin->width;
    const auto lastMask = static_cast<unsigned char>(0xff << spare);
    const unsigned char *src = grey->data;
    unsigned char *dst = bin->data;
    for (int32_t y = 0; y < bin->height; ++y, src += grey->cje, dst += bin->cje) {
        // Above the threshold is exactly not at or below it.
        engine_common::packThresholdBits(src, dst, bin->width, threshold);
        for (int32_t i = 0; i < bytes; ++i) dst[i] = static_cast<unsigned char>(~dst[i]);
        dst[bytes - 1] &= lastMask;
    }
}

int makeBinImageByThreshold(const CPict *grey, CPict *bin, uint8_t threshold) {
    if (grey == nullptr || bin == nullptr) return ENG_ERR_PARAM;
    if (grey->height <= 0 || grey->data == nullptr || hasPalette(grey)) return ENG_OK;
    const int status = prep::makeEmptyBinLike(grey, bin);
    if (status != ENG_OK) return status;
    binarizeByThreshold(grey, bin, threshold);
    return ENG_OK;
}

/*
 * binarizeGrayOtsu
 * Notes:
 *   1. With polarity on, a dark share under 0.3 is dark writing on light, over 0.7 light
 *      writing on dark (binarised reversed, so the writing comes out black); in between the
 *      image is reversed when the threshold lies above the mean of its border pixels.
 */
int binarizeGrayOtsu(const CPict *grey, CPict *bin, int16_t mode, int polarity) {
    const int16_t status = engine_common::prepareBinaryDestination(grey, bin);
    if (status != VI_OK) return status;
    int16_t level = 128;
    double separability = 0, darkShare = 0;
    calcOtsuThresholdOfGray(&level, grey, &separability, &darkShare);
    return prep::binarizeGrayAtLevel(grey, bin, level, darkShare, mode, polarity);
}

namespace prep {

int binarizeGrayAtLevel(const CPict *grey, CPict *bin, int level, double darkShare, int16_t mode,
                        int polarity) {
    int t = level;
    if (mode == 1) t += 8;
    if (t < 0) t = 0;
    if (t > 255) t = 255;
    bool reversed = false;
    if (polarity != 0) {
        if (darkShare > 0.7) {
            reversed = true;
        } else if (darkShare >= 0.3) {
            reversed = t > borderMean(grey);
        }
    }
    if (reversed) {
        binarizeByThresholdReversed(grey, bin, static_cast<int16_t>(t));
    } else {
        binarizeByThreshold(grey, bin, static_cast<int16_t>(t));
    }
    if (mode == 1) return VIAutoNoiseReduction(bin);
    return ENG_OK;
}

}  // namespace prep

/*
 * binarizeGrayBlockOtsu
 * Notes:
 *   1. Blocks of res x 40 / 300 pixels share their border row and column; a class threshold
 *      is kept modulo 256 (a flat class whose threshold comes to 256 is stored as 0 and stays
 *      white).
 *   2. With a single block row or column the threshold image stays 255: every pixel below 255
 *      is black.
 */
int binarizeGrayBlockOtsu(CPict *grey, CPict *bin) {
    const int16_t status = engine_common::prepareBinaryDestination(grey, bin);
    if (status != VI_OK) return status;
    return engine_common::binarizeGrayByBlocks(grey, bin, 0);
}

int binarizeGrayAuto(CPict *grey, CPict *bin, int16_t mode) {
    switch (mode) {
        case 0:
            return binarizeGrayOtsu(grey, bin, 0, 0);
        case 1:
            return binarizeGrayBlockOtsu(grey, bin);
        case 2: {
            int type = 0;
            int16_t threshold = 0;
            const int status = classifyImageByHistogram(&type, &threshold, grey);
            if (status != ENG_OK) return status;
            if (type == PREP_TYPE_GLOBAL) return binarizeGrayOtsu(grey, bin, 0, 0);
            if (type == PREP_TYPE_BLOCKS) return binarizeGrayBlockOtsu(grey, bin);
            return makeBinImageByThreshold(grey, bin, 128);
        }
        default:
            return ENG_OK;
    }
}
