/*
 * biased_palette_otsu.cpp: a discriminant-analysis threshold biased towards the light class,
 * and per-channel thresholds of 8-bit palette images.
 *
 *   Biased threshold     eng::calcBiasedOtsuThresholdOfGray, eng::binarizeGrayBiasedOtsu,
 *                        eng::binarizeRegionBiasedOtsu
 *   Palette channels     eng::calcPaletteOtsuThresholds, eng::binarizePaletteByThresholds,
 *                        eng::binarizePaletteByThresholdsReversed, eng::binarizePaletteOtsu,
 *                        eng::binarizeRegionPaletteOtsu
 */
#include "local_mean_grid.h"
#include "other_binarize.h"

#include "engine_common.h"
#include "pict_helpers.h"

namespace {

using eng::hasPalette;

// The colour of a palette index; an index past the palette counts as black.
inline PaletteEntry colourOf(const CPict *image, unsigned char index) {
    if (index < image->palnum) return image->palette[index];
    return PaletteEntry{0, 0, 0};
}

inline bool atOrBelow(const PaletteEntry &c, const int16_t t[3]) {
    return c.red <= t[0] || c.green <= t[1] || c.blue <= t[2];
}

// Packs the existing rows of out: black where the palette colour's test holds.
template <class Test>
void packPalette(const CPict *image, CPict *out, Test black) {
    if (image == nullptr || out == nullptr || image->data == nullptr || out->data == nullptr ||
        image->palette == nullptr) {
        return;
    }
    // One answer per palette index.
    bool byIndex[256];
    for (int i = 0; i < 256; ++i)
        byIndex[i] = black(colourOf(image, static_cast<unsigned char>(i)));
    const int32_t w = out->width < image->cje ? out->width : image->cje;
    const int32_t h = out->height < image->height ? out->height : image->height;
    for (int32_t y = 0; y < h; ++y) {
        const unsigned char *src = image->data + static_cast<size_t>(y) * image->cje;
        unsigned char *dst = out->data + static_cast<size_t>(y) * out->cje;
        for (int32_t x = 0; x < (w + 7) / 8; ++x) dst[x] = 0;
        for (int32_t x = 0; x < w; ++x) {
            if (byIndex[src[x]]) dst[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
        }
    }
}

// Whether more than half of the border pixels (top and bottom rows, first and last columns,
// the corners counted with both) are at or below a threshold in some channel.
bool borderMostlyDark(const CPict *image, const int16_t t[3]) {
    const int32_t w = image->width, h = image->height;
    int64_t dark = 0, total = 0;
    auto at = [&](int32_t x, int32_t y) {
        ++total;
        if (atOrBelow(colourOf(image, image->data[static_cast<size_t>(y) * image->cje + x]), t))
            ++dark;
    };
    for (int32_t x = 0; x < w; ++x) {
        at(x, 0);
        at(x, h - 1);
    }
    for (int32_t y = 0; y < h; ++y) {
        at(0, y);
        at(w - 1, y);
    }
    return dark * 2 > total;
}

}  // namespace

namespace eng {

/*
 * calcBiasedOtsuThresholdOfGray
 * Notes:
 *   1. threshold = t + (int)((m2 - t) x 0.35), t the Otsu level and m2 the mean of the levels
 *      above it: spikes at 30 and 220 give 30 + 66 = 96.
 */
int calcBiasedOtsuThresholdOfGray(int16_t *threshold, const CPict *grey, double *sep,
                                  double *darkShare) {
    if (threshold == nullptr) return ENG_ERR_PARAM;
    int16_t t = 128;
    double eta = 0, m1 = 0, m2 = 0, w1 = 0, w2 = 0;
    const int status = calcOtsuStatsOfGray(&t, grey, &eta, &m1, &m2, &w1, &w2);
    *threshold = t;
    if (status != ENG_OK) return status;
    *threshold = static_cast<int16_t>(t + static_cast<int>((m2 - t) * 0.35));
    if (sep != nullptr) *sep = eta;
    if (darkShare != nullptr) *darkShare = w1;
    return ENG_OK;
}

int binarizeGrayBiasedOtsu(const CPict *grey, CPict *out, int16_t mode, int polarity) {
    const int16_t status = engine_common::prepareBinaryDestination(grey, out);
    if (status != VI_OK) return status;
    int16_t level = 128;
    double sep = 0, darkShare = 0;
    calcBiasedOtsuThresholdOfGray(&level, grey, &sep, &darkShare);
    return prep::binarizeGrayAtLevel(grey, out, level, darkShare, mode, polarity);
}

int binarizeRegionBiasedOtsu(const CPict *grey, int32_t *rect, CPict *result, int polarity) {
    return cutBinarizePaste(grey, rect, result, [polarity](CPict *cut, CPict *bin) {
        return binarizeGrayBiasedOtsu(cut, bin, 0, polarity);
    });
}

/*
 * calcPaletteOtsuThresholds
 * Notes:
 *   1. Every byte of the rows takes part (cje x height), also the bytes after the width.
 *   2. A channel whose histogram cannot be split (one colour) gets threshold 0.
 */
int calcPaletteOtsuThresholds(int16_t threshold[3], const CPict *image, double sep[3],
                              double *darkShare) {
    if (threshold == nullptr) return ENG_ERR_PARAM;
    threshold[0] = threshold[1] = threshold[2] = 128;
    if (image == nullptr || image->data == nullptr || image->depth != 8 || image->cje <= 0 ||
        image->height <= 0 || !hasPalette(image)) {
        return ENG_ERR_PARAM;
    }
    uint64_t indexCounts[256] = {};
    engine_common::countLevels(image->data, image->cje, image->cje, image->height, indexCounts);
    const double total = static_cast<double>(image->cje) * image->height;
    for (int c = 0; c < 3; ++c) {
        double shares[256] = {};
        for (int i = 0; i < 256; ++i) {
            if (indexCounts[i] == 0) continue;
            const PaletteEntry e = colourOf(image, static_cast<unsigned char>(i));
            const int v = c == 0 ? e.red : (c == 1 ? e.green : e.blue);
            shares[v < 0 ? 0 : (v > 255 ? 255 : v)] += static_cast<double>(indexCounts[i]);
        }
        for (double &s : shares) s /= total;
        double eta = 0;
        threshold[c] = static_cast<int16_t>(otsuThresholdOfHistogram(shares, 256, &eta));
        if (sep != nullptr) sep[c] = eta;
    }
    uint64_t dark = 0;
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry e = colourOf(image, static_cast<unsigned char>(i));
        if (atOrBelow(e, threshold)) dark += indexCounts[i];
    }
    if (darkShare != nullptr) *darkShare = static_cast<double>(dark) / total;
    return ENG_OK;
}

void binarizePaletteByThresholds(const CPict *image, CPict *out, const int16_t threshold[3]) {
    packPalette(image, out, [threshold](const PaletteEntry &c) { return atOrBelow(c, threshold); });
}

void binarizePaletteByThresholdsReversed(const CPict *image, CPict *out,
                                         const int16_t threshold[3]) {
    packPalette(image, out, [threshold](const PaletteEntry &c) {
        return c.red > threshold[0] || c.green > threshold[1] || c.blue > threshold[2];
    });
}

/*
 * binarizePaletteOtsu
 * Notes:
 *   1. With polarity, a dark share below 0.3 is dark writing on light paper and above 0.7
 *      light writing on dark paper (binarised reversed); in between the page is reversed when
 *      more than half of its border pixels are dark in some channel.
 */
int binarizePaletteOtsu(const CPict *image, CPict *out, int polarity) {
    const int16_t checked = CheckCPictParameter(image);
    if (checked != VI_OK) return checked;
    if (image->depth != 8 || !hasPalette(image) || out == nullptr) return ENG_ERR_PARAM;
    // The output takes the image's geometry; the palette plays no part in preparing it.
    CPict header = *image;
    header.palette = nullptr;
    header.palnum = 0;
    const int16_t status = engine_common::prepareBinaryDestination(&header, out);
    if (status != VI_OK) return status;
    int16_t t[3];
    double sep[3], darkShare = 0;
    calcPaletteOtsuThresholds(t, image, sep, &darkShare);
    bool reversed = false;
    if (polarity != 0) {
        if (darkShare > 0.7) {
            reversed = true;
        } else if (darkShare >= 0.3) {
            reversed = borderMostlyDark(image, t);
        }
    }
    if (reversed) {
        binarizePaletteByThresholdsReversed(image, out, t);
    } else {
        binarizePaletteByThresholds(image, out, t);
    }
    return ENG_OK;
}

int binarizeRegionPaletteOtsu(const CPict *image, int32_t *rect, CPict *result, int polarity) {
    return cutBinarizePaste(image, rect, result, [polarity](CPict *cut, CPict *bin) {
        return binarizePaletteOtsu(cut, bin, polarity);
    });
}

}  // namespace eng
