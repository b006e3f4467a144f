/*
 * gray_band_edges.cpp: band and local-maximum thresholds, the Sobel edge image of a grey image
 * and the edge-assisted global threshold.
 *
 *   Band                 eng::binarizeByBand
 *   Local maxima         eng::binarizeByThresholdAndLocalMax
 *   Edge image           eng::edgeImageOfGray, eng::meanGrayUnderEdges
 *   Edge-assisted        eng::binarizeGrayEdgeAssisted, eng::binarizeRegionEdgeAssisted
 */
#include "local_mean_grid.h"
#include "other_binarize.h"

#include <cstdlib>
#include <cstring>

#include "bin_image.h"
#include "engine_common.h"
#include "pict_helpers.h"

namespace {

using eng::hasPalette;

// A grey image the band methods and the edge image leave alone (their "nothing to do").
bool skipped(const CPict *grey) {
    return grey->height <= 0 || grey->data == nullptr || grey->cje <= 0 || hasPalette(grey);
}

inline void setBit(unsigned char *row, int32_t x) {
    row[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
}

int clampLevel(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// The grey image's usable width: its width field, never past its rows.
int32_t widthOf(const CPict *grey) {
    return grey->width < grey->cje ? grey->width : grey->cje;
}

}  // namespace

namespace eng {

int binarizeByBand(const CPict *grey, CPict *out, uint8_t low, uint8_t high) {
    if (grey == nullptr || out == nullptr) return ENG_ERR_PARAM;
    if (skipped(grey)) return ENG_OK;
    const int status = prep::makeEmptyBinLike(grey, out);
    if (status != ENG_OK) return status;
    const int32_t w = widthOf(grey);
    for (int32_t y = 0; y < grey->height; ++y) {
        const unsigned char *src = rowOf(grey, y);
        unsigned char *dst = rowOf(out, y);
        for (int32_t x = 0; x < w; ++x) {
            if (src[x] > low && src[x] <= high) setBit(dst, x);
        }
    }
    return ENG_OK;
}

int binarizeByThresholdAndLocalMax(const CPict *grey, CPict *out, uint8_t threshold) {
    if (grey == nullptr || out == nullptr) return ENG_ERR_PARAM;
    if (skipped(grey)) return ENG_OK;
    const int status = prep::makeEmptyBinLike(grey, out);
    if (status != ENG_OK) return status;
    const int32_t w = widthOf(grey), h = grey->height;
    for (int32_t y = 0; y < h; ++y) {
        const unsigned char *src = rowOf(grey, y);
        const unsigned char *up = y > 0 ? rowOf(grey, y - 1) : nullptr;
        const unsigned char *down = y + 1 < h ? rowOf(grey, y + 1) : nullptr;
        unsigned char *dst = rowOf(out, y);
        for (int32_t x = 0; x < w; ++x) {
            const unsigned char v = src[x];
            if (v > threshold) continue;
            const bool border = x == 0 || x == w - 1 || up == nullptr || down == nullptr;
            if (border || (v >= src[x - 1] && v >= src[x + 1]) || (v >= up[x] && v >= down[x])) {
                setBit(dst, x);
            }
        }
    }
    return ENG_OK;
}

/*
 * edgeImageOfGray
 * Notes:
 *   1. gx is the right column less the left one, gy the lower row less the upper one, each
 *      weighted 1, 2, 1; the output is 255 - (|gx| + |gy|), 0 from 256 on, so dark means a
 *      strong edge. The first and last rows and columns are 255.
 */
int edgeImageOfGray(const CPict *grey, CPict *out) {
    if (grey == nullptr || out == nullptr) return ENG_ERR_PARAM;
    if (skipped(grey)) return ENG_OK;
    const size_t bytes = static_cast<size_t>(grey->cje) * static_cast<size_t>(grey->height);
    auto *pixels = static_cast<unsigned char *>(IMALLOC(bytes));
    if (pixels == nullptr) return ENG_ERR_MEMORY;
    *out = *grey;
    out->filename = nullptr;
    out->palette = nullptr;
    out->palnum = 0;
    out->data = pixels;
    out->depth = 8;
    const int32_t w = widthOf(grey), h = grey->height;
    std::memset(pixels, 255, bytes);
    for (int32_t y = 1; y + 1 < h; ++y) {
        const unsigned char *a = rowOf(grey, y - 1);
        const unsigned char *b = rowOf(grey, y);
        const unsigned char *c = rowOf(grey, y + 1);
        unsigned char *dst = rowOf(out, y);
        for (int32_t x = 1; x + 1 < w; ++x) {
            const int gx =
                (a[x + 1] + 2 * b[x + 1] + c[x + 1]) - (a[x - 1] + 2 * b[x - 1] + c[x - 1]);
            const int gy = (c[x - 1] + 2 * c[x] + c[x + 1]) - (a[x - 1] + 2 * a[x] + a[x + 1]);
            const int m = std::abs(gx) + std::abs(gy);
            dst[x] = static_cast<unsigned char>(m < 256 ? 255 - m : 0);
        }
    }
    return ENG_OK;
}

int meanGrayUnderEdges(int16_t *mean, const CPict *grey, const CPict *edges, int level) {
    if (mean == nullptr) return ENG_ERR_PARAM;
    *mean = 128;
    if (grey == nullptr || edges == nullptr || grey->data == nullptr || grey->depth != 8) {
        return ENG_ERR_PARAM;
    }
    if (grey->height <= 0) {
        *mean = 0;
        return ENG_OK;
    }
    const int32_t h = grey->height < edges->height ? grey->height : edges->height;
    int32_t w = widthOf(grey);
    if (edges->data == nullptr || edges->depth != 8) {
        *mean = 0;
        return ENG_OK;
    }
    if (widthOf(edges) < w) w = widthOf(edges);
    uint64_t sum = 0, count = 0;
    for (int32_t y = 0; y < h; ++y) {
        const unsigned char *g = rowOf(grey, y);
        const unsigned char *e = rowOf(edges, y);
        for (int32_t x = 0; x < w; ++x) {
            if (e[x] < level) {
                sum += g[x];
                ++count;
            }
        }
    }
    *mean = count == 0 ? 0 : static_cast<int16_t>(sum / count);
    return ENG_OK;
}

/*
 * binarizeGrayEdgeAssisted
 * Notes:
 *   1. A pixel is black below (int)(0.95 g), g the Otsu level of the grey image; between that
 *      and (int)(1.05 g) only where the edge image is below its own Otsu level, so that the
 *      pixels close to the level turn black only along the strokes' edges.
 */
int binarizeGrayEdgeAssisted(const CPict *grey, CPict *out) {
    int status = CheckCPictParameter(grey);
    if (status != VI_OK) return status;
    if (grey->depth != 8 || hasPalette(grey) || out == nullptr) return ENG_ERR_PARAM;
    int16_t level = 128;
    calcOtsuThresholdOfGray(&level, grey, nullptr, nullptr);
    const int g = clampLevel(level);
    status = engine_common::prepareBinaryDestination(grey, out);
    if (status != VI_OK) return status;
    CPict edges;
    InitCPictInfo(&edges);
    status = edgeImageOfGray(grey, &edges);
    if (status != ENG_OK) {
        ClearCPictInfo(&edges);
        ClearCPictInfo(out);
        return status;
    }
    int16_t d = 128;
    calcOtsuThresholdOfGray(&d, &edges, nullptr, nullptr);
    const int low = static_cast<int>(0.95 * g), high = static_cast<int>(1.05 * g);
    const int32_t w = widthOf(grey);
    for (int32_t y = 0; y < grey->height; ++y) {
        const unsigned char *src = rowOf(grey, y);
        const unsigned char *e = rowOf(&edges, y);
        unsigned char *dst = rowOf(out, y);
        for (int32_t x = 0; x < w; ++x) {
            if (src[x] < low || (src[x] <= high && e[x] < d)) setBit(dst, x);
        }
    }
    ClearCPictInfo(&edges);
    return ENG_OK;
}

int binarizeRegionEdgeAssisted(const CPict *grey, int32_t *rect, CPict *result) {
    return cutBinarizePaste(grey, rect, result, [](CPict *cut, CPict *bin) {
        return binarizeGrayEdgeAssisted(cut, bin);
    });
}

}  // namespace eng
