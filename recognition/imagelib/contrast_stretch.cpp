/*
 * contrast_stretch.cpp: linear contrast stretch from the image's own histogram.
 *
 *   Histograms         calcNormalizedHistogram, vi::calcPaletteLumaHistogram,
 *                      vi::calcRgbLumaHistogram
 *   Stretch table      vi::makeContrastStretchTable
 *   Stretch            VILinnerContrastEmphasis
 *
 * Grey images are stretched through the table; palette and 24-bit images keep their colour
 * differences (R - Y, B - Y) and have only their luminance stretched.
 */
#include <cmath>
#include <cstring>

#include "engine_common.h"
#include "filters_internal.h"
#include "gray_level.h"
#include "record_helpers.h"
#include "vktimgio.h"

namespace {

bool validImage(const CPict *pict, int16_t depth) {
    return CheckCPictParameter(pict) == VI_OK && pict->depth == depth && pict->width > 0 &&
           pict->height > 0;
}

// Shares of counts over the width x height pixels.
void toShares(const uint64_t counts[256], const CPict *pict, double histogram[256]) {
    const double pixels = static_cast<double>(pict->width) * static_cast<double>(pict->height);
    for (int i = 0; i < 256; ++i) histogram[i] = static_cast<double>(counts[i]) / pixels;
}

// The colour with its luminance mapped through the table and its colour differences kept.
void stretchColor(const int16_t table[256], unsigned char *r, unsigned char *g, unsigned char *b) {
    unsigned char y;
    int16_t redDiff, blueDiff;
    vi::convertRgbToYcc(*r, *g, *b, &y, &redDiff, &blueDiff);
    vi::convertYccToRgb(r, g, b, static_cast<unsigned char>(table[y]), redDiff, blueDiff);
}

void stretchGrayContrast(const CPict *src, CPict *dst, const int16_t table[256]) {
    const unsigned char *s = src->data;
    unsigned char *d = dst->data;
    for (int32_t y = 0; y < src->height; ++y, s += src->cje, d += dst->cje) {
        for (int32_t x = 0; x < src->width; ++x) d[x] = static_cast<unsigned char>(table[s[x]]);
    }
}

int16_t stretchPaletteContrast(const CPict *src, CPict *dst, const int16_t table[256]) {
    auto *palette = static_cast<PaletteEntry *>(
        vi::imageCalloc(static_cast<size_t>(src->palnum), sizeof(PaletteEntry)));
    if (palette == nullptr) return VI_ERR_MEMORY;
    for (int16_t i = 0; i < src->palnum; ++i) {
        unsigned char r = static_cast<unsigned char>(src->palette[i].red);
        unsigned char g = static_cast<unsigned char>(src->palette[i].green);
        unsigned char b = static_cast<unsigned char>(src->palette[i].blue);
        stretchColor(table, &r, &g, &b);
        palette[i] = {r, g, b};
    }
    std::memcpy(dst->data, src->data, vi::pixelBytes(src));
    dst->palette = palette;
    return VI_OK;
}

void stretchRgbContrast(const CPict *src, CPict *dst, const int16_t table[256]) {
    const unsigned char *s = src->data;
    unsigned char *d = dst->data;
    for (int32_t y = 0; y < src->height; ++y, s += src->cje, d += dst->cje) {
        for (int32_t x = 0; x < 3 * src->width; x += 3) {
            d[x] = s[x];
            d[x + 1] = s[x + 1];
            d[x + 2] = s[x + 2];
            stretchColor(table, &d[x], &d[x + 1], &d[x + 2]);
        }
    }
}

}  // namespace

/*
 * calcNormalizedHistogram
 *   in:  pict, an 8-bit record (grey levels, or palette indices)
 *   out: histogram, the share of the width x height pixels at each value
 *   Return: 1; the status of CheckCPictParameter; -132 another depth, negative sizes or no
 *           histogram
 */
int16_t calcNormalizedHistogram(const CPict *pict, double histogram[256]) {
    int16_t status = CheckCPictParameter(pict);
    if (status != VI_OK) return status;
    if (!validImage(pict, 8) || histogram == nullptr) return VI_ERR_PARAM;
    engine_common::grayHistogram(pict, histogram);
    return VI_OK;
}

namespace vi {

int16_t calcPaletteLumaHistogram(const CPict *pict, double histogram[256]) {
    if (!validImage(pict, 8) || histogram == nullptr) return VI_ERR_PARAM;
    int16_t luma[256];
    makePaletteGrayTable(pict, luma);
    uint64_t counts[256] = {};
    const unsigned char *row = pict->data;
    for (int32_t y = 0; y < pict->height; ++y, row += pict->cje) {
        for (int32_t x = 0; x < pict->width; ++x) ++counts[luma[row[x]]];
    }
    toShares(counts, pict, histogram);
    return VI_OK;
}

int16_t calcRgbLumaHistogram(const CPict *pict, double histogram[256]) {
    if (!validImage(pict, 24) || histogram == nullptr) return VI_ERR_PARAM;
    uint64_t counts[256] = {};
    const unsigned char *row = pict->data;
    for (int32_t y = 0; y < pict->height; ++y, row += pict->cje) {
        const unsigned char *p = row;
        for (int32_t x = 0; x < pict->width; ++x, p += 3) ++counts[grayOf(p[0], p[1], p[2])];
    }
    toShares(counts, pict, histogram);
    return VI_OK;
}

/*
 * makeContrastStretchTable
 *   in:  histogram, 256 shares
 *   out: table, the new level of each level
 *   in:  width, the band's width as a share of 256 levels
 *   Return: 1; -132 a null argument or a width that is not a number
 * Notes:
 *   1. low and high are the first and last levels holding more than 0.001 of the pixels (0 and
 *      255 when none). The band runs from 128 - c to 128 + c, c = (int)(width x 128), held to
 *      0..255; levels outside the band map to themselves.
 *   2. Level j of the band maps to (int)((j - low) x end / (high - low) + 0.5); a negative
 *      value gives the band's start, one above 255 its end. Computed in 32 bits, so a narrow
 *      occupied range cannot wrap a value into the wrong end.
 *   3. high = low (one occupied level) gives the identity.
 */
int16_t makeContrastStretchTable(const double histogram[256], int16_t table[256], double width) {
    if (histogram == nullptr || table == nullptr || std::isnan(width)) return VI_ERR_PARAM;
    for (int j = 0; j < 256; ++j) table[j] = static_cast<int16_t>(j);
    VIGrayRange range;
    findOccupiedGrayRange(&range, histogram);
    const int low = range.start;
    const int high = range.start + range.width;
    if (high == low) return VI_OK;
    const double half = std::fmin(std::fmax(width * 256 * 0.5, -512.0), 512.0);
    const int c = static_cast<int>(half);
    const int start = 128 - c < 0 ? 0 : 128 - c;
    const int end = 128 + c > 255 ? 255 : 128 + c;
    for (int j = start; j <= end; ++j) {
        int v = static_cast<int>(static_cast<double>(j - low) * end / (high - low) + 0.5);
        if (v < 0) v = start;
        if (v > 255) v = end;
        table[j] = static_cast<int16_t>(v);
    }
    return VI_OK;
}

}  // namespace vi

/*
 * VILinnerContrastEmphasis
 *   in:  src, depth 8 or more
 *   out: dst, the stretched image: a new pixel buffer, src's size, depth and resolutions, and
 *        its own copy of src's palette (a palette source: the stretched palette)
 *   in:  width, the band's width as a share of 256 (1: onto 0..255)
 *   Return: 1; the status of CheckCPictParameter; -132 a depth under 8, no target, the source
 *           as target or a width that is not a number; -111 (the new pixels stay in dst)
 * Notes:
 *   1. Grey sources map every pixel through the table of their histogram; palette sources keep
 *      their pixels and get a palette whose entries have their luminance stretched; 24-bit
 *      sources have every pixel's luminance stretched. Other depths give zero pixels.
 */
int16_t VILinnerContrastEmphasis(const CPict *src, CPict *dst, double width) {
    int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (src->depth < 8 || dst == nullptr || dst == src || std::isnan(width) || src->width < 0 ||
        src->height < 0) {
        return VI_ERR_PARAM;
    }
    unsigned char *pixels = vi::allocatePixels(src->cje, src->height);
    if (pixels == nullptr) return VI_ERR_MEMORY;
    dst->data = pixels;
    vi::copyGeometry(src, dst, src->depth, src->cje);
    dst->palnum = src->palnum;
    dst->palette = nullptr;

    const bool palette = vi::hasPalette(src);
    double histogram[256];
    int16_t table[256];
    if (src->depth == 8 && palette) {
        vi::calcPaletteLumaHistogram(src, histogram);
        vi::makeContrastStretchTable(histogram, table, width);
        return stretchPaletteContrast(src, dst, table);
    }
    if (palette) {
        dst->palette = vi::copyPalette(src->palette, src->palnum);
        if (dst->palette == nullptr) return VI_ERR_MEMORY;
    }
    if (src->depth == 8) {
        calcNormalizedHistogram(src, histogram);
        vi::makeContrastStretchTable(histogram, table, width);
        stretchGrayContrast(src, dst, table);
    } else if (src->depth == 24) {
        vi::calcRgbLumaHistogram(src, histogram);
        vi::makeContrastStretchTable(histogram, table, width);
        stretchRgbContrast(src, dst, table);
    }
    return VI_OK;
}
