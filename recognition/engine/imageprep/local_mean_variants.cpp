/*
 * local_mean_variants.cpp: variants of the local mean-difference binarisation that the library
 * offers beside the camera road.
 *
 *   Floating means       localMeanDiffThresholdFloat
 *   Prepared grey        binarizeStretchedByLocalMeanDiff, binarizeAveragedByLocalMeanDiff,
 *                        binarizeByLocalMeanDiffDespeckled, stretchAndSmoothGray (file-local)
 *   Difference energy    horizontalDifferenceEnergy
 *   Bits                 setRowBit, clearRowBit
 */
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "enomen.h"
#include "local_mean_grid.h"
#include "base/bits_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

constexpr int32_t kWhite = 255;

bool leftAlone(const CPict *grey) {
    return grey->height <= 0 || grey->data == nullptr || grey->cje <= 0 || grey->palette != nullptr;
}

// Stretches the grey levels between the 0.5 % levels of each end to 0..255 (in the source, in
// place), then smooths every inner sample whose neighbourhood is flat: it becomes the mean of
// its eight neighbours. out takes the source's header with the smoothed pixels (the source's
// own pixels released first when out is the source). 1 (nothing written when both levels are
// equal); -111.
int stretchAndSmoothGray(CPict *grey, CPict *out, int32_t smoothing) {
    if (leftAlone(grey)) return ENG_OK;
    const int32_t cols = grey->cje, rows = grey->height;
    const size_t count = static_cast<size_t>(cols) * static_cast<size_t>(rows);
    uint64_t histogram[256] = {};
    for (size_t i = 0; i < count; ++i) ++histogram[grey->data[i]];
    const auto limit = static_cast<uint64_t>(static_cast<int64_t>(0.005 * count));
    int low = 0, high = 0;
    uint64_t cumulative = 0;
    for (int v = 0; v < 256; ++v) {
        cumulative += histogram[v];
        if (cumulative > limit) {
            low = v;
            break;
        }
    }
    cumulative = 0;
    for (int v = 255; v >= 0; --v) {
        cumulative += histogram[v];
        if (cumulative > limit) {
            high = v;
            break;
        }
    }
    if (low == high) return ENG_OK;
    unsigned char map[256];
    for (int k = 0; k < 256; ++k) {
        const int v = static_cast<int>((k - low) * 256.0 / (high - low) + 0.5);
        map[k] = static_cast<unsigned char>(v < 1 ? 0 : (v > 255 ? 255 : v));
    }
    for (size_t i = 0; i < count; ++i) grey->data[i] = map[grey->data[i]];
    auto *smoothed = static_cast<unsigned char *>(ICALLOC(count, 1));
    if (smoothed == nullptr) return ENG_ERR_MEMORY;
    std::memcpy(smoothed, grey->data, count);
    const int32_t spread = smoothing != 0 ? smoothing : (high - low) + 60;
    for (int32_t y = 1; y + 1 < rows; ++y) {
        for (int32_t x = 1; x + 1 < cols; ++x) {
            int lo = 255, hi = 0, sum = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                const unsigned char *row = grey->data + static_cast<size_t>(y + dy) * cols;
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx == 0 && dy == 0) continue;
                    const int v = row[x + dx];
                    lo = v < lo ? v : lo;
                    hi = v > hi ? v : hi;
                    sum += v;
                }
            }
            if (hi - lo <= spread) {
                smoothed[static_cast<size_t>(y) * cols + x] = static_cast<unsigned char>(sum >> 3);
            }
        }
    }
    const CPict header = *grey;
    if (out == grey) IFREE(grey->data, 0);
    *out = header;
    out->data = smoothed;
    out->palette = nullptr;
    out->palnum = 0;
    if (out != grey) out->filename = nullptr;
    return ENG_OK;
}

// The whole image of a 1-bit record, for the speck removal.
int despeckle(CPict *bin, int32_t speckSize) {
    if (bin->data == nullptr) return ENG_OK;
    const int32_t all[4] = {0, 0, bin->cje * 8 - 1, bin->height - 1};
    return removeSmallComponents(bin, all, speckSize);
}

// localMeanDiffThreshold of grey into out, then the speck removal.
int thresholdAndDespeckle(const CPict *grey, CPict *out, int32_t R, int32_t T, int32_t speck) {
    const int status = localMeanDiffThreshold(grey, out, R, T);
    if (status != ENG_OK) return status;
    return despeckle(out, speck);
}

}  // namespace

/*
 * localMeanDiffThresholdFloat
 * Notes:
 *   1. Samples and points off the grid count as white (255) rather than as the global mean;
 *      the window means are single-precision sums divided by the area (the sums of up to
 *      255 x area are exact in single precision for the half-widths used).
 */
int localMeanDiffThresholdFloat(const CPict *grey, CPict *out, int32_t R, int32_t T) {
    if (grey == nullptr || out == nullptr) return ENG_ERR_PARAM;
    if (leftAlone(grey)) return ENG_OK;
    int status = prep::makeEmptyBinLike(grey, out);
    if (status != ENG_OK) return status;
    prep::MeanDiffGrid grid;
    status = prep::meanDiffGrid(grey, R, kWhite, &grid);
    if (status != ENG_OK) return status;
    const int32_t cols = grey->cje, rows = grey->height;
    const auto area = static_cast<float>((2 * R + 1) * (2 * R + 1));
    const auto G = static_cast<int32_t>(0.707 * R + 0.5);
    const int32_t bitColumns = out->cje * 8;
    for (int32_t y = 0; y < rows; ++y) {
        const unsigned char *src = grey->data + static_cast<size_t>(y) * cols;
        unsigned char *dst = out->data + static_cast<size_t>(y) * out->cje;
        for (int32_t x = 0; x < cols && x < bitColumns; ++x) {
            const float v = src[x];
            auto L = [&](int32_t dx, int32_t dy) {
                const int32_t px = x + dx, py = y + dy;
                if (px < 0 || px >= cols || py < 0 || py >= rows) return kWhite - v > T;
                const float mean =
                    static_cast<float>(grid.rows[static_cast<size_t>(py)][px]) / area;
                return mean - v > static_cast<float>(T);
            };
            const bool axis = (L(R, 0) && L(-R, 0)) || (L(0, -R) && L(0, R));
            if (!axis) continue;
            if ((L(-G, -G) && L(G, G)) || (L(G, -G) && L(-G, G))) {
                dst[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
            }
        }
    }
    return ENG_OK;
}

int binarizeStretchedByLocalMeanDiff(CPict *grey, CPict *out, int32_t smoothing, int32_t R,
                                     int32_t T, int32_t speckSize) {
    if (grey == nullptr || out == nullptr) return ENG_ERR_PARAM;
    CPict stretched;
    InitCPictInfo(&stretched);
    int status = stretchAndSmoothGray(grey, &stretched, smoothing);
    // Levels all equal: nothing was made, the grey image is thresholded as it is.
    const CPict *source = stretched.data != nullptr ? &stretched : grey;
    if (status == ENG_OK) status = thresholdAndDespeckle(source, out, R, T, speckSize);
    ClearCPictInfo(&stretched);
    return status == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : ENG_OK;
}

int binarizeAveragedByLocalMeanDiff(const CPict *grey, CPict *out, int32_t, int32_t R, int32_t T,
                                    int32_t speckSize) {
    if (grey == nullptr || out == nullptr) return ENG_ERR_PARAM;
    CPict averaged;
    InitCPictInfo(&averaged);
    int status = VIAverageFiltering(grey, &averaged);
    if (status == VI_OK) status = thresholdAndDespeckle(&averaged, out, R, T, speckSize);
    ClearCPictInfo(&averaged);
    return status == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : ENG_OK;
}

int binarizeByLocalMeanDiffDespeckled(const CPict *grey, CPict *out, int32_t, int32_t R, int32_t T,
                                      int32_t speckSize) {
    if (grey == nullptr || out == nullptr) return ENG_ERR_PARAM;
    const int status = thresholdAndDespeckle(grey, out, R, T, speckSize);
    return status == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : ENG_OK;
}

/*
 * horizontalDifferenceEnergy
 * Notes:
 *   1. Per row, with w = a / 2, h = c / 2 and samples off the row white: r starts at 255 and
 *      at each x loses |s(x - h - w - 1) - s(x - h + w - 1)| and gains
 *      |s(x + h - w) - s(x + h + w)|; the output is r / (c / (b / 10)) held to 0..255 and
 *      rounded (0 where that quotient is not a number).
 */
int horizontalDifferenceEnergy(const CPict *grey, CPict *out, int32_t a, int32_t b, int32_t c) {
    if (grey == nullptr || out == nullptr) return ENG_ERR_PARAM;
    if (leftAlone(grey)) return ENG_OK;
    const int32_t cols = grey->cje, rows = grey->height;
    const size_t count = static_cast<size_t>(cols) * static_cast<size_t>(rows);
    auto *pixels = static_cast<unsigned char *>(ICALLOC(count, 1));
    if (pixels == nullptr) return ENG_ERR_MEMORY;
    const int32_t w = a / 2, h = c / 2;
    const double divisor = c / (b / 10.0);
    for (int32_t y = 0; y < rows; ++y) {
        const unsigned char *row = grey->data + static_cast<size_t>(y) * cols;
        unsigned char *dst = pixels + static_cast<size_t>(y) * cols;
        auto s = [&](int64_t i) { return i >= 0 && i < cols ? int32_t{row[i]} : kWhite; };
        double r = 255.0;
        for (int32_t x = 0; x < cols; ++x) {
            r = r - std::abs(s(int64_t{x} - h - w - 1) - s(int64_t{x} - h + w - 1)) +
                std::abs(s(int64_t{x} + h - w) - s(int64_t{x} + h + w));
            const double v = r / divisor;
            if (std::isnan(v) || v <= 0) {
                dst[x] = 0;
            } else if (v >= 255) {
                dst[x] = 255;
            } else {
                dst[x] = static_cast<unsigned char>(static_cast<int>(v + 0.5));
            }
        }
    }
    *out = *grey;
    out->filename = nullptr;
    out->palette = nullptr;
    out->palnum = 0;
    out->data = pixels;
    out->depth = 8;
    return ENG_OK;
}

void setRowBit(unsigned char **rows, int32_t x, int32_t y) {
    rows[y][x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
}

void clearRowBit(unsigned char **rows, int32_t x, int32_t y) {
    rows[y][x / 8] &= static_cast<unsigned char>(~(0x80 >> (x % 8)));
}
