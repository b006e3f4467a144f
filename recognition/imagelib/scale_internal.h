/*
 * scale_internal.h: the machinery under the resize operations of vktimgio_scale.h.
 *
 *   Working memory      vi::scale::CBuffer, vi::scale::RowCache
 *   Position tables     ScaleStep, makeFracTable, makeFracTableNonNegative, makeRgbFracTable,
 *                       makeBitFracTable, makeBitLeftFracTable, makeNearestTable,
 *                       makeRgbNearestTable, makeBitNearestTable (scale_tables.cpp)
 *   Row pointers        makeRowPointers (scale_tables.cpp)
 *   Result frames       beginResult, endResult (scale_tables.cpp)
 *   Weight tables       KernelTables, kernelTables (scale_kernels.cpp)
 *   Kernels             cosineKernel, lagrangeKernel, lagrangeKernelFixed, lagrangeValue3
 *   Enlarging workers   expandBinaryImage, expandBinaryToGrayNearest, expandBinaryToGrayCosine,
 *                       expandBinaryToGrayLagrange, expandPaletteImage, expandGrayImage,
 *                       expandColorImage (expand_workers.cpp), expandBinaryByPattern
 *                       (expand_pattern.cpp), expand4BitImage (expand_4bit.cpp)
 *   Shrinking workers   shrinkBinaryByDensity, shrinkBinaryBySampling, shrinkBinaryToGray,
 *                       shrink4BitByAverage, shrink4BitBySampling, shrinkPaletteByAverage,
 *                       shrinkPaletteBySampling, shrinkGrayByAverage, shrinkGrayBySampling,
 *                       shrinkColorByAverage, shrinkColorBySampling (shrink_workers.cpp)
 *   Halving             halveBinaryByOr, bitPairOrTable (shrink_halving.cpp)
 *   Averages            BlockDivider
 *   Sizes               scaledLength, scaledResolution
 *
 * Modes: 0 nearest neighbour, 1 cosine-weighted 2 x 2, 2 quadratic Lagrange 3 x 3 in doubles,
 * 3 the same in 16.16 fixed point. Position tables, row pointers and other working memory come
 * from calloc and go back with free before a worker returns; only result pixels and palettes
 * come from the image allocator.
 */
#ifndef VKTIMGIO_SCALE_INTERNAL_H
#define VKTIMGIO_SCALE_INTERNAL_H

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "vktimgio.h"

namespace vi::scale {

// A zero-filled calloc block of count elements, released with free.
template <class T>
class CBuffer {
public:
    CBuffer() = default;
    explicit CBuffer(size_t count) { allocate(count); }
    ~CBuffer() { std::free(data_); }
    CBuffer(const CBuffer &) = delete;
    CBuffer &operator=(const CBuffer &) = delete;

    // Replaces the block by a new zeroed one; false (and empty) when no memory.
    bool allocate(size_t count) {
        std::free(data_);
        data_ = static_cast<T *>(std::calloc(count == 0 ? 1 : count, sizeof(T)));
        return data_ != nullptr;
    }
    T *get() const { return data_; }
    T &operator[](size_t i) const { return data_[i]; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    T *data_ = nullptr;
};

// The last three rows of values of some kind, each found by the source row it was made from,
// and a row of zeros. Rows are asked for in ascending order, so the slot of the lowest row is
// the one to reuse.
template <class T>
class RowCache {
public:
    bool init(size_t length) {
        length_ = length;
        return block_.allocate(4 * length);  // three slots and a row of zeros
    }
    const T *zeros() const { return block_.get() + 3 * length_; }
    // The slot holding row r, or a slot to fill for it (fresh set).
    T *slot(int32_t r, bool &fresh) {
        int victim = 0;
        for (int k = 0; k < 3; ++k) {
            if (tags_[k] == r) {
                fresh = false;
                return block_.get() + k * length_;
            }
            if (tags_[k] < tags_[victim]) victim = k;
        }
        tags_[victim] = r;
        fresh = true;
        return block_.get() + victim * length_;
    }
    // Row r: the row of zeros for r at or past limit, else its slot, filled by fill(slot) when
    // fresh.
    template <class Fill>
    const T *row(int32_t r, int32_t limit, Fill fill) {
        if (r >= limit) return zeros();
        bool fresh = false;
        T *h = slot(r, fresh);
        if (fresh) fill(h);
        return h;
    }

private:
    CBuffer<T> block_;
    size_t length_ = 0;
    int32_t tags_[3] = {-1, -1, -1};
};

// One result column or row: where it lies in the source.
struct ScaleStep {
    int32_t fraction;  // fractional part of the position in 1/256, 0..255
    int32_t pixel;     // source pixel index (bit tables)
    int32_t index;     // source index, or the source byte of a 1-bit column
    int32_t offset;    // 3 x index: byte offset of a 24-bit pixel
    int32_t bit;       // bit number 0..7 within the byte (bit tables)
};
using StepTable = CBuffer<ScaleStep>;

// Interpolating positions: s = i / factor, held below size (s >= size gives size - 1);
// index = trunc(s), fraction = trunc((s - index) x 256). 1 or -111.
int16_t makeFracTable(StepTable &table, int32_t count, int32_t size, double factor);
// The same with index held at 0 or more.
int16_t makeFracTableNonNegative(StepTable &table, int32_t count, int32_t size, double factor);
// The same plus offset = 3 x index.
int16_t makeRgbFracTable(StepTable &table, int32_t count, int32_t size, double factor);
// The same with pixel = the index, index = its byte, bit = its bit.
int16_t makeBitFracTable(StepTable &table, int32_t count, int32_t size, double factor);
// As makeBitFracTable, with byte and bit naming the pixel left of the position (pixel 0 stays
// at byte 0, bit 0).
int16_t makeBitLeftFracTable(StepTable &table, int32_t count, int32_t size, double factor);
// Nearest positions: index = trunc(i / factor + 0.5), at most limit - 1. 1 or -111.
int16_t makeNearestTable(StepTable &table, int32_t count, int32_t limit, double factor);
// The same plus offset = 3 x index.
int16_t makeRgbNearestTable(StepTable &table, int32_t count, int32_t limit, double factor);
// The same with pixel = the position, index = its byte, bit = its bit.
int16_t makeBitNearestTable(StepTable &table, int32_t count, int32_t limit, double factor);

// One pointer per row of pict: entry r = data + r x cje. 1 or -111.
int16_t makeRowPointers(const CPict *pict, CBuffer<unsigned char *> &rows);

// The constant weight tables of the kernels, computed once.
struct KernelTables {
    // cosineProduct[v][f] = trunc(v x (1 - cos(pi x f / 256)) / 2).
    int32_t cosineProduct[256][256];
    // The same values by fraction first: cosineByFraction[f][v] = cosineProduct[v][f].
    uint8_t cosineByFraction[256][256];
    // The smallest multiplier of each fraction that gives its products:
    // cosineProduct[v][f] = (v x cosineWeight[f]) / 65536 truncated, for every v.
    uint16_t cosineWeight[256];
    // Row i, s = i / 255: (s - 1)(s - 2) / 2, -s (s - 2), s (s - 1) / 2, rounded to 6 decimals.
    double lagrange[256][3];
    // trunc(lagrange x 65536).
    int32_t lagrangeFixed[256][3];
    // pattern[i][k]: the lagrange weights of row i selected by the bits of k (4 the first,
    // 2 the second, 1 the third) summed, x 16384, rounded.
    int32_t pattern[256][8];
};
const KernelTables &kernelTables();

// Mode 1 on a 2 x 2 window (samples row by row); fractions 0..255.
int cosineKernel(int fx, int fy, int p00, int p01, int p10, int p11);
// Mode 2 on a 3 x 3 window, samples p[row * 3 + column]; rows first, clamped to 0..255.
int lagrangeKernel(int fx, int fy, const int p[9]);
// Mode 3 on a 3 x 3 window, samples p[row * 3 + column]; columns first, clamped to 0..255.
int lagrangeKernelFixed(int fx, int fy, const int p[9]);
// The one-dimensional mode 2: equal samples as they are, else the truncated weighted sum.
int lagrangeValue3(int fraction, int a, int b, int c);

// The truncated quotient s / n of a block sum of n samples (s at most 255 n) by a multiplication
// and a shift where n is below 65536: with 2^k at least 255 n^2 and m = ceil(2^k / n), the
// error s (m n - 2^k) / (n 2^k) of s m / 2^k stays below 1 / n, too small to pass the next
// multiple of n. Larger n divide.
class BlockDivider {
public:
    explicit BlockDivider(uint64_t n) : n_(n == 0 ? 1 : n) {
        if (n_ >= 65536) return;
        while ((uint64_t{1} << shift_) < 255 * n_ * n_) ++shift_;
        multiplier_ = ((uint64_t{1} << shift_) + n_ - 1) / n_;
    }
    uint64_t operator()(uint64_t s) const {
        return multiplier_ != 0 ? (s * multiplier_) >> shift_ : s / n_;
    }
    // True when the quotient is a multiplication and a shift.
    bool multiplies() const { return multiplier_ != 0; }

private:
    uint64_t n_;
    uint64_t multiplier_ = 0;
    int shift_ = 0;
};

// Blackness threshold of the 1-bit results: 1..254 as given, anything else 144.
inline int16_t blacknessThreshold(int16_t threshold) {
    return threshold >= 1 && threshold <= 254 ? threshold : static_cast<int16_t>(144);
}

// trunc(length x factor + 0.5); false when that is below 1 or beyond 32 bits.
inline bool scaledLength(int32_t length, double factor, int32_t &out) {
    const double scaled = std::trunc(static_cast<double>(length) * factor + 0.5);
    if (!(scaled >= 1.0) || scaled > static_cast<double>(INT32_MAX)) return false;
    out = static_cast<int32_t>(scaled);
    return true;
}

// trunc(resolution x factor + 0.5), kept in 16 bits.
inline int16_t scaledResolution(int16_t resolution, double factor) {
    const double scaled = std::trunc(static_cast<double>(resolution) * factor + 0.5);
    if (!(scaled > INT32_MIN && scaled < INT32_MAX)) return 0;
    return static_cast<int16_t>(static_cast<int32_t>(scaled));
}

// Gives result the depth, width trunc(src width x fx + 0.5), height likewise, cje and a buffer
// from the image allocator: 1, -132 (a size that is below 1 or does not fit), -111. The buffer is
// zero-filled, or, for a worker that writes every pixel byte (written), zero only in the row
// padding, which spares clearing what the worker writes anyway.
int16_t beginResult(const CPict *src, CPict *result, int16_t depth, double fx, double fy,
                    bool written = false);
// Ends a worker with its status: after a failure result->data is released and null.
int16_t endResult(CPict *result, int16_t status);

// Each worker fills result (depth, size, cje, a new pixel buffer and, where stated, palette)
// from src and returns 1, -111 or -132; after a failure result->data is null.
int16_t expandBinaryImage(const CPict *src, CPict *result, int16_t mode, double fx, double fy,
                          int16_t threshold);
int16_t expandBinaryByPattern(const CPict *src, CPict *result, double fx, double fy,
                              int16_t threshold);
int16_t expand4BitImage(const CPict *src, CPict *result, int16_t mode, double fx, double fy);
int16_t expandPaletteImage(const CPict *src, CPict *result, int16_t mode, double fx, double fy);
int16_t expandGrayImage(const CPict *src, CPict *result, int16_t mode, double fx, double fy);
int16_t expandColorImage(const CPict *src, CPict *result, int16_t mode, double fx, double fy);

// The three 1-bit to grey workers: result already holds its 8-bit frame and zeroed buffer,
// rows the source's row pointers. 1, -111 (tables) or -132 (mode).
int16_t expandBinaryToGrayNearest(const CPict *src, unsigned char *const *rows, CPict *result,
                                  double fx, double fy);
int16_t expandBinaryToGrayCosine(const CPict *src, unsigned char *const *rows, CPict *result,
                                 double fx, double fy);
int16_t expandBinaryToGrayLagrange(const CPict *src, unsigned char *const *rows, CPict *result,
                                   int16_t mode, double fx, double fy);

int16_t shrinkBinaryByDensity(const CPict *src, CPict *result, double fx, double fy, double ratio);
int16_t shrinkBinaryBySampling(const CPict *src, CPict *result, double fx, double fy);
int16_t shrinkBinaryToGray(const CPict *src, CPict *result, double fx, double fy);
int16_t shrink4BitByAverage(const CPict *src, CPict *result, double fx, double fy);
int16_t shrink4BitBySampling(const CPict *src, CPict *result, double fx, double fy);
int16_t shrinkPaletteByAverage(const CPict *src, CPict *result, double fx, double fy);
int16_t shrinkPaletteBySampling(const CPict *src, CPict *result, double fx, double fy);
int16_t shrinkGrayByAverage(const CPict *src, CPict *result, double fx, double fy);
int16_t shrinkGrayBySampling(const CPict *src, CPict *result, double fx, double fy);
int16_t shrinkColorByAverage(const CPict *src, CPict *result, double fx, double fy);
int16_t shrinkColorBySampling(const CPict *src, CPict *result, double fx, double fy);

// bitPairOrTable[b]: bit k (0..3) is the OR of bits 2k and 2k + 1 of b.
extern const std::array<uint8_t, 256> bitPairOrTable;
// The 2 x 2 OR halving of a 1-bit image: (W + 1) / 2 by (H + 1) / 2. 1 or -111.
int16_t halveBinaryByOr(const CPict *src, CPict *result);

}  // namespace vi::scale

#endif
