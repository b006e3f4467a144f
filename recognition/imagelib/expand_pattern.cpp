/*
 * expand_pattern.cpp: the 1-bit to 1-bit enlargement of mode 2 by pattern weights.
 *
 *   vi::scale::expandBinaryByPattern
 *
 * The quadratic Lagrange interpolation with 14-bit weights: a horizontal pass turns the three
 * source pixels k, k + 1, k + 2 of a row into one of eight precomputed weighted sums
 * (patternWeights), a vertical pass weighs three such sums of consecutive rows. Full blackness
 * is 16384 x 16384; a pixel is black when its sum exceeds threshold x 1052688 + 1052689
 * (1052688 = 16384 x 16384 / 255, rounded down). The horizontal sums of the last three source
 * rows are kept, so each is computed once.
 */
#include "record_helpers.h"
#include "scale_internal.h"

namespace vi::scale {

namespace {

// Full blackness / 255, rounded down, and the threshold of a blackness g: g x that + that + 1.
constexpr int64_t kLevelStep = 1052688;

// Entries past trunc(size x factor) name the last source pixel with weights row 0.
void holdLastEntries(StepTable &table, int32_t count, int32_t size, double factor, bool bits) {
    const auto exact = static_cast<int64_t>(static_cast<double>(size) * factor);
    for (int64_t i = exact < 0 ? 0 : exact; i < count; ++i) {
        ScaleStep &step = table[static_cast<size_t>(i)];
        step.fraction = 0;
        step.pixel = size - 1;
        step.index = bits ? (size - 1) / 8 : size - 1;
        step.bit = bits ? (size - 1) % 8 : 0;
    }
}

class PatternExpander {
public:
    PatternExpander(const CPict *src, CPict *result, int16_t threshold)
        : src_(src), result_(result), limit_(threshold * kLevelStep + kLevelStep + 1) {}

    int16_t run(double fx, double fy) {
        const int32_t outW = result_->width;
        int16_t status = makeBitFracTable(cols_, outW, src_->width, fx);
        if (status == VI_OK) status = makeFracTable(rows_, result_->height, src_->height, fy);
        if (status != VI_OK) return status;
        holdLastEntries(cols_, outW, src_->width, fx, true);
        holdLastEntries(rows_, result_->height, src_->height, fy, false);
        if (!sums_.init(static_cast<size_t>(outW)) ||
            !bits_.allocate(static_cast<size_t>(src_->width) + 2)) {
            return VI_ERR_MEMORY;
        }
        const auto &pattern = kernelTables().pattern;
        for (int32_t i = 0; i < result_->height; ++i) {
            const ScaleStep &step = rows_[i];
            const int32_t *w = pattern[step.fraction];
            const int32_t *h0 = horizontalSums(step.index);
            const int32_t *h1 = horizontalSums(step.index + 1);
            const int32_t *h2 = horizontalSums(step.index + 2);
            unsigned char *out = rowAt(result_, i);
            for (int32_t j = 0; j < outW; ++j) {
                const int64_t sum = static_cast<int64_t>(w[4]) * h0[j] +
                                    static_cast<int64_t>(w[2]) * h1[j] +
                                    static_cast<int64_t>(w[1]) * h2[j];
                if (sum > limit_) out[j >> 3] |= static_cast<uint8_t>(0x80 >> (j & 7));
            }
        }
        return VI_OK;
    }

private:
    // The pattern sums of source row y for every result column; rows past the source add 0.
    const int32_t *horizontalSums(int32_t y) {
        if (y >= src_->height) return sums_.zeros();
        bool fresh = false;
        int32_t *h = sums_.slot(y, fresh);
        if (!fresh) return h;
        const unsigned char *row = rowAt(src_, y);
        uint8_t *b = bits_.get();  // the row's pixels as 0 / 1, two white pixels past the end
        for (int32_t x = 0; x < src_->width; ++x) b[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        const auto &pattern = kernelTables().pattern;
        for (int32_t j = 0; j < result_->width; ++j) {
            const ScaleStep &step = cols_[j];
            const int32_t k = step.pixel;
            h[j] = pattern[step.fraction][4 * b[k] + 2 * b[k + 1] + b[k + 2]];
        }
        return h;
    }

    const CPict *src_;
    CPict *result_;
    int64_t limit_;
    StepTable cols_;
    StepTable rows_;
    RowCache<int32_t> sums_;
    CBuffer<uint8_t> bits_;
};

}  // namespace

/*
 * expandBinaryByPattern
 *   in:  src, 1 bit; factors fx, fy; threshold (1..254, anything else 144)
 *   out: result, 1 bit, trunc(width x fx + 0.5) by trunc(height x fy + 0.5)
 *   Return: 1; -132 a size that does not fit; -111 no memory (result then without pixels)
 */
int16_t expandBinaryByPattern(const CPict *src, CPict *result, double fx, double fy,
                              int16_t threshold) {
    int16_t status = beginResult(src, result, 1, fx, fy);
    if (status == VI_OK)
        status = PatternExpander(src, result, blacknessThreshold(threshold)).run(fx, fy);
    return endResult(result, status);
}

}  // namespace vi::scale
