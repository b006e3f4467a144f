/*
 * local_mean_diff.cpp: the camera binarisation, local mean-difference thresholding.
 *
 *   Whole page       LocalMeanDifferBinarize
 *   Rectangle        binarizeRegionByLocalMeanDiff, binarizeRectByLocalMeanDiff
 *   Core             localMeanDiffThreshold
 *   Shared steps     prep::meanDiffGrid (local_mean_grid.h)
 *
 * A pixel is black when it is darker, by more than an offset, than the mean grey of square
 * windows centred on points around it on both sides of one axis and of one diagonal. Shading
 * and shadows of a photograph move the pixel and its surroundings together, so they do not
 * swallow the text; the inside of a large dark area is as dark as its surroundings and stays
 * white beyond a band along its edges.
 */
#include "base/owned.h"
#include "common_boxes.h"
#include "local_mean_grid.h"

#include <new>

#include "enomen.h"
#include "base/boxes_stage.h"
#include "base/bits_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

constexpr int32_t kHalfWidth = 28;  // windows of 57 x 57 samples
constexpr int32_t kOffset = 10;
constexpr int16_t kUnmeasuredDpi = 400;

// The grey working image of a 24-bit or 8-bit source; false for another depth. A failed
// conversion leaves the working image empty (the classification then refuses it).
bool makeWorkingGray(const CPict *source, CPict *work) {
    if (source->depth == 24) {
        Convert24BitColorImageTo8BitGrayscaleImage(source, work);
        return true;
    }
    if (source->depth != 8) return false;
    if (source->palette != nullptr) {
        eng::OwnedPict converted;
        Convert8BitColorImageTo8BitGrayscaleImage(source, &converted.pict);
        VICopyCPictToCPict(&converted.pict, work);
    } else {
        VICopyCPictToCPict(source, work);
    }
    return true;
}

}  // namespace

namespace prep {

int meanDiffGrid(const CPict *grey, int32_t R, int32_t border, MeanDiffGrid *grid) {
    const int32_t cols = grey->cje, rows = grey->height;
    const size_t samples = static_cast<size_t>(cols) * static_cast<size_t>(rows);
    uint64_t sum = 0;
    for (size_t i = 0; i < samples; ++i) sum += grey->data[i];
    int32_t m = static_cast<int32_t>(static_cast<double>(sum) / samples + 0.5);
    grid->mean = m < 0 ? 0 : (m > 255 ? 255 : m);
    try {
        grid->sums.assign(samples, 0);
        grid->rows.assign(static_cast<size_t>(rows), nullptr);
    } catch (const std::bad_alloc &) {
        return ENG_ERR_MEMORY;
    }
    for (int32_t y = 0; y < rows; ++y)
        grid->rows[static_cast<size_t>(y)] = &grid->sums[static_cast<size_t>(y) * cols];
    // Row sums of the windows of one row, samples off the row counting as the mean.
    std::vector<int32_t> rowSums;
    std::vector<int64_t> columnSums;
    try {
        rowSums.assign(static_cast<size_t>(cols), 0);
        columnSums.assign(static_cast<size_t>(cols), 0);
    } catch (const std::bad_alloc &) {
        return ENG_ERR_MEMORY;
    }
    const int32_t mean = border < 0 ? grid->mean : border;
    auto sample = [&](const unsigned char *row, int32_t x) {
        return x >= 0 && x < cols ? int32_t{row[x]} : mean;
    };
    auto rowWindowSums = [&](int32_t y, int32_t *out) {
        if (y < 0 || y >= rows) {
            for (int32_t x = 0; x < cols; ++x) out[x] = mean * (2 * R + 1);
            return;
        }
        const unsigned char *row = grey->data + static_cast<size_t>(y) * cols;
        int32_t s = 0;
        for (int32_t x = -R; x <= R; ++x) s += sample(row, x);
        out[0] = s;
        for (int32_t x = 1; x < cols; ++x) {
            s += sample(row, x + R) - sample(row, x - R - 1);
            out[x] = s;
        }
    };
    // Column sums of the row sums: the first window, then one row in and one out per step.
    for (int32_t y = -R; y <= R; ++y) {
        rowWindowSums(y, rowSums.data());
        for (int32_t x = 0; x < cols; ++x)
            columnSums[static_cast<size_t>(x)] += rowSums[static_cast<size_t>(x)];
    }
    for (int32_t y = 0; y < rows; ++y) {
        int32_t *out = grid->rows[static_cast<size_t>(y)];
        if (y > 0) {
            rowWindowSums(y + R, rowSums.data());
            for (int32_t x = 0; x < cols; ++x)
                columnSums[static_cast<size_t>(x)] += rowSums[static_cast<size_t>(x)];
            rowWindowSums(y - R - 1, rowSums.data());
            for (int32_t x = 0; x < cols; ++x)
                columnSums[static_cast<size_t>(x)] -= rowSums[static_cast<size_t>(x)];
        }
        for (int32_t x = 0; x < cols; ++x)
            out[x] = static_cast<int32_t>(columnSums[static_cast<size_t>(x)]);
    }
    return ENG_OK;
}

int makeEmptyBinLike(const CPict *grey, CPict *out) {
    const int32_t cje = CalculateCje(grey->width, 1);
    if (cje <= 0) return ENG_ERR_PARAM;
    auto *pixels = static_cast<unsigned char *>(
        ICALLOC(static_cast<size_t>(cje) * static_cast<size_t>(grey->height), 1));
    if (pixels == nullptr) return ENG_ERR_MEMORY;
    *out = *grey;
    out->filename = nullptr;
    out->palette = nullptr;
    out->palnum = 0;
    out->data = pixels;
    out->cje = cje;
    out->depth = 1;
    return ENG_OK;
}

}  // namespace prep

/*
 * localMeanDiffThreshold
 * Notes:
 *   1. The grid is cje x height samples: the bytes that end each row take part like pixels,
 *      and their bits land beyond the width of the 1-bit row.
 *   2. The window sums are exact 32-bit running sums (a fixed number of additions per sample
 *      whatever R is); the tests read them through pixelExceedsThreshold.
 *   3. Black when (L(P0) and L(P4), or L(P2) and L(P6)) and (L(P3) and L(P7), or L(P1) and
 *      L(P5)), for the points P0 (+R, 0), P1 (+G, -G), P2 (0, -R), P3 (-G, -G), P4 (-R, 0),
 *      P5 (-G, +G), P6 (0, +R), P7 (+G, +G), G = (int)(0.707 R + 0.5).
 */
int localMeanDiffThreshold(const CPict *grey, CPict *out, int32_t R, int32_t T) {
    if (grey == nullptr || out == nullptr) return ENG_ERR_PARAM;
    if (grey->height <= 0 || grey->data == nullptr || grey->cje <= 0 || grey->palette != nullptr) {
        return ENG_OK;
    }
    int status = prep::makeEmptyBinLike(grey, out);
    if (status != ENG_OK) return status;
    prep::MeanDiffGrid grid;
    status = prep::meanDiffGrid(grey, R, -1, &grid);
    if (status != ENG_OK) return status;
    if (T == 0) {
        int16_t level = 0;
        double sep = 0, dark = 0, bright = 0, w1 = 0, w2 = 0;
        calcOtsuStatsOfGray(&level, grey, &sep, &dark, &bright, &w1, &w2);
        T = static_cast<int32_t>((bright - dark) / 5.0);
    }
    const int32_t cols = grey->cje, rows = grey->height;
    const int32_t area = (2 * R + 1) * (2 * R + 1);
    const auto G = static_cast<int32_t>(0.707 * R + 0.5);
    LocalMeanWindow w{};
    w.sums = grid.rows.data();
    w.width = cols;
    w.height = rows;
    w.area = area;
    w.threshold = T * area;
    w.border = grid.mean;
    const int32_t bitColumns = out->cje * 8;
    for (int32_t y = 0; y < rows; ++y) {
        const unsigned char *src = grey->data + static_cast<size_t>(y) * cols;
        unsigned char *dst = out->data + static_cast<size_t>(y) * out->cje;
        for (int32_t x = 0; x < cols && x < bitColumns; ++x) {
            w.pixel = src[x];
            w.pixelTerm = src[x] * area;
            auto L = [&](int32_t dx, int32_t dy) {
                return pixelExceedsThreshold(&w, x + dx, y + dy) != 0;
            };
            const bool axis = (L(R, 0) && L(-R, 0)) || (L(0, -R) && L(0, R));
            if (!axis) continue;
            const bool diagonal = (L(-G, -G) && L(G, G)) || (L(G, -G) && L(-G, G));
            if (diagonal) dst[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
        }
    }
    return ENG_OK;
}

/*
 * binarizeRegionByLocalMeanDiff
 * Notes:
 *   1. The rectangle is clipped to result (left and top at least 0, right below 8 x cje,
 *      bottom below the height), cut out of the grey image, binarised and pasted back over
 *      result's pixels at its place.
 */
int binarizeRegionByLocalMeanDiff(const CPict *grey, int32_t *rect, CPict *result, int32_t R,
                                  int32_t T) {
    if (grey == nullptr || rect == nullptr || result == nullptr) return ENG_ERR_PARAM;
    clipRectToImage(rect, result);
    VIRect box{rect[0], rect[1], rect[2], rect[3]};
    eng::OwnedPict cut, bin;
    int status = MakeSubPictImageFromPict(grey, &box, &cut.pict);
    if (status != VI_OK) return status;
    status = localMeanDiffThreshold(&cut.pict, &bin.pict, R, T);
    if (status == ENG_ERR_MEMORY) return status;
    const VIRect at{rect[0], rect[1], rect[0], rect[1]};
    return CreateBlendImage(result, &at, &bin.pict, VI_BLEND_PASTE, 0);
}

int binarizeRectByLocalMeanDiff(const CPict *grey, int32_t *rect, CPict *result, int32_t R,
                                int32_t T) {
    return binarizeRegionByLocalMeanDiff(grey, rect, result, R, T);
}

/*
 * LocalMeanDifferBinarize
 * Notes:
 *   1. The grey working image is classified; a provisional page (one threshold for type 0,
 *      block thresholds for type 2, none for type -1) gives the character resolution, which
 *      becomes the working image's nominal resolution (400 when it cannot be measured).
 *   2. The page is then binarised with windows of 57 x 57 and an offset of 10 levels.
 */
int16_t LocalMeanDifferBinarize(CPict *source, CPict *result) {
    if (source == nullptr || result == nullptr) return ENG_ERR_PARAM;
    if (source->depth != 8 && source->depth != 24) return ENG_ERR_PARAM;
    int32_t rect[4] = {0, 0, source->width - 1, source->height - 1};
    eng::OwnedPict work, scratch;
    makeWorkingGray(source, &work.pict);
    createBinImageLike(source, result);
    int type = 0;
    int16_t threshold = 0;
    if (classifyImageByHistogram(&type, &threshold, &work.pict) != ENG_OK) {
        return PREP_ERR_CLASSIFY;
    }
    if (type == PREP_TYPE_GLOBAL) {
        if (binarizeGrayOtsu(&work.pict, &scratch.pict, 0, 0) != ENG_OK) {
            return PREP_ERR_PROVISIONAL0;
        }
    } else if (type == PREP_TYPE_BLOCKS) {
        if (binarizeGrayBlockOtsu(&work.pict, &scratch.pict) != ENG_OK) {
            return PREP_ERR_PROVISIONAL2;
        }
    }
    int16_t dpi = 0;
    const int measured = getVirtualDpiWithDefaults(&dpi, &scratch.pict);
    work.pict.res = measured == ENG_OK ? dpi : kUnmeasuredDpi;
    return static_cast<int16_t>(
        binarizeRegionByLocalMeanDiff(&work.pict, rect, result, kHalfWidth, kOffset));
}
