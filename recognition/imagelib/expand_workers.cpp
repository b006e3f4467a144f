/*
 * expand_workers.cpp: the table-driven enlargement workers.
 *
 *   1 bit to 1 bit      vi::scale::expandBinaryImage (mode 2: expand_pattern.cpp)
 *   1 bit to grey       vi::scale::expandBinaryToGrayNearest, expandBinaryToGrayCosine,
 *                       expandBinaryToGrayLagrange
 *   8-bit palette       vi::scale::expandPaletteImage (24-bit result)
 *   8-bit grey          vi::scale::expandGrayImage
 *   24 bits             vi::scale::expandColorImage
 *
 * Every worker reads its source as rows of samples (grey bytes, colour channels, palette
 * colours, or bits as blackness 255 / 0 for 1-bit results and as grey 0 / 255 for grey results)
 * and runs one interpolation over them. A sample beyond the source's width or height is 0.
 *
 * The kernels are separable, so a worker computes each part once (expand_passes.h): mode 1
 * and mode 2 first interpolate every source row they need along the result columns (the cosine
 * sums "top" and "bottom", the Lagrange row values) and keep the last three such rows; mode 3,
 * which works down the columns first, keeps the taps of the last three source rows and computes
 * the column values of each result row from them. The values are exactly those of
 * cosineKernel, lagrangeKernel and lagrangeKernelFixed on each pixel's window. Where both
 * fractions are 0 a result pixel copies its source sample; nearest rows taken from one source
 * row are copied whole.
 */
#include <algorithm>
#include <cstring>

#include "expand_passes.h"
#include "record_helpers.h"
#include "scale_internal.h"

namespace vi::scale {

namespace {

enum class Samples { Gray, Color, Palette, Blackness, BitGray };

struct Source {
    unsigned char *const *rows;
    int32_t width;
    int32_t height;
    Samples kind;
    const uint8_t (*colors)[3];  // 256 palette colours (Palette)
};

// Source rows as samples: width + 2 groups of C samples, the last two groups 0, and room for
// the eight-byte loads of gatherTaps behind them.
template <int C>
class SampleRows {
public:
    explicit SampleRows(const Source &src) : src_(src) {}
    bool init() { return cache_.init(static_cast<size_t>(src_.width + 2) * C + kTapSlack); }

    const uint8_t *row(int32_t r) {
        return cache_.row(r, src_.height, [&](uint8_t *out) { fetch(src_.rows[r], out); });
    }

private:
    void fetch(const unsigned char *in, uint8_t *out) const {
        const int32_t w = src_.width;
        switch (src_.kind) {
            case Samples::Gray:
            case Samples::Color:
                std::memcpy(out, in, static_cast<size_t>(w) * C);
                break;
            case Samples::Palette:
                for (int32_t x = 0; x < w; ++x) std::memcpy(out + 3 * x, src_.colors[in[x]], 3);
                break;
            case Samples::Blackness:
            case Samples::BitGray: {
                const uint8_t set = src_.kind == Samples::Blackness ? 255 : 0;
                for (int32_t x = 0; x < w; ++x) {
                    const bool black = ((in[x >> 3] >> (7 - (x & 7))) & 1) != 0;
                    out[x] = black ? set : static_cast<uint8_t>(255 - set);
                }
                break;
            }
        }
    }

    Source src_;
    RowCache<uint8_t> cache_;
};

// One enlargement: the source, its tables and where the result rows go.
struct Job {
    Source src;
    int16_t mode;
    const ScaleStep *cols;
    const ScaleStep *rows;
    CPict *result;
    int16_t blackAbove;  // 1-bit result: a value above it is black; -1 for byte results
};

// The rows of an enlargement. Modes 1 and 2 interpolate each source row they need once along
// the result columns and keep the last three such rows; mode 3, which works down the columns
// first, keeps the taps of the last three source rows and combines them for each result row.
template <int C>
class Interpolator {
public:
    explicit Interpolator(const Job &job)
        : job_(job), samples_(job.src), outW_(job.result->width), srcH_(job.src.height) {}

    int16_t run() {
        if (!samples_.init()) return VI_ERR_MEMORY;
        if (plan_.build(job_.cols, outW_, C, job_.mode) != VI_OK) return VI_ERR_MEMORY;
        n_ = plan_.count;
        const auto n = static_cast<size_t>(n_);
        if (job_.blackAbove >= 0 && !packLine_.allocate(n)) return VI_ERR_MEMORY;
        if (job_.mode != 0 && (!words_.allocate(n) || !planes_.allocate(3 * n))) {
            return VI_ERR_MEMORY;
        }
        if ((job_.mode == 1 && !bytes_.init(n)) || (job_.mode == 2 && !doubles_.init(n)) ||
            (job_.mode == 3 && (!tapRows_.init(3 * n) || !columns_.allocate(3 * n)))) {
            return VI_ERR_MEMORY;
        }
        CPict *result = job_.result;
        int32_t previous = -1;
        for (int32_t i = 0; i < result->height; ++i) {
            const ScaleStep step = job_.rows[i];
            unsigned char *target = rowAt(result, i);
            if (job_.mode == 0 && step.index == previous) {
                // Nearest rows from one source row are equal.
                std::memcpy(target, rowAt(result, i - 1), static_cast<size_t>(result->cje));
                continue;
            }
            previous = step.index;
            uint8_t *out = job_.blackAbove >= 0 ? packLine_.get() : target;
            const int32_t r = step.index;
            switch (job_.mode) {
                case 0:
                    nearestRow(r, out);
                    break;
                case 1:
                    cosineDown(cosineSums(r), cosineSums(r + 1), n_, step.fraction, out);
                    break;
                case 2:
                    lagrangeDown(rowValues(r), rowValues(r + 1), rowValues(r + 2), n_,
                                 step.fraction, out);
                    break;
                default:
                    fixedRow(r, step.fraction, out);
                    break;
            }
            if (job_.mode != 0 && step.fraction == 0) copyIntegral(r, out);
            if (job_.blackAbove >= 0) pack(out, target);
        }
        return VI_OK;
    }

private:
    // The samples of source row r: the record's own row where it holds them as they are.
    const uint8_t *sourceRow(int32_t r) {
        const bool direct = job_.src.kind == Samples::Gray || job_.src.kind == Samples::Color;
        return direct ? job_.src.rows[r] : samples_.row(r);
    }

    void nearestRow(int32_t r, uint8_t *__restrict out) {
        const uint8_t *__restrict s = sourceRow(r);
        const int32_t *__restrict offset = plan_.offset.get();
        for (int32_t e = 0; e < n_; ++e) out[e] = s[offset[e]];
    }

    // The tap planes of source row r, gathered into the working planes.
    uint8_t *const *gather(int32_t r, int taps, uint8_t *const *planes) {
        gatherTaps(samples_.row(r), plan_, taps, planes, words_.get());
        return planes;
    }

    uint8_t *const *workPlanes() {
        planeSet_[0] = planes_.get();
        planeSet_[1] = planes_.get() + n_;
        planeSet_[2] = planes_.get() + 2 * static_cast<size_t>(n_);
        return planeSet_;
    }

    // Mode 1 sums of source row r along the result columns (0 for rows past the source).
    const uint8_t *cosineSums(int32_t r) {
        return bytes_.row(r, srcH_, [&](uint8_t *h) {
            uint8_t *const *p = gather(r, 2, workPlanes());
            cosineAcross(p[0], p[1], plan_, h);
        });
    }

    // Mode 2 row values of source row r along the result columns.
    const double *rowValues(int32_t r) {
        return doubles_.row(r, srcH_, [&](double *h) {
            uint8_t *const *p = gather(r, 3, workPlanes());
            lagrangeAcross(p[0], p[1], p[2], plan_, h);
        });
    }

    // Mode 3 tap planes of source row r, kept: three planes of n_ bytes.
    const uint8_t *tapPlanes(int32_t r) {
        return tapRows_.row(r, srcH_, [&](uint8_t *h) {
            uint8_t *planes[3] = {h, h + n_, h + 2 * static_cast<size_t>(n_)};
            gather(r, 3, planes);
        });
    }

    // Mode 3: each tap's column values down rows r .. r + 2, then the result along the row.
    void fixedRow(int32_t r, int fy, uint8_t *out) {
        const uint8_t *rows[3] = {tapPlanes(r), tapPlanes(r + 1), tapPlanes(r + 2)};
        int16_t *columns = columns_.get();
        for (int t = 0; t < 3; ++t) {
            const size_t at = static_cast<size_t>(t) * n_;
            fixedDown(rows[0] + at, rows[1] + at, rows[2] + at, n_, fy, columns + at);
        }
        fixedAcross(columns, columns + n_, columns + 2 * static_cast<size_t>(n_), plan_, out);
    }

    // The copy rule on a row whose fraction is 0: pixels whose column fraction is 0 too take
    // their source sample.
    void copyIntegral(int32_t r, uint8_t *out) {
        const uint8_t *s = sourceRow(r);
        const int32_t *offset = plan_.offset.get();
        for (int32_t k = 0; k < plan_.integralCount; ++k) {
            const int32_t e = plan_.integral[k] * C;
            for (int ch = 0; ch < C; ++ch) out[e + ch] = s[offset[e + ch]];
        }
    }

    // Packs blackness values into bits: black where the value is above the threshold.
    void pack(const uint8_t *values, unsigned char *bits) const {
        const int32_t n = outW_;
        const int threshold = job_.blackAbove;
        for (int32_t j0 = 0; j0 < n; j0 += 8) {
            unsigned byte = 0;
            for (int32_t j = j0; j < std::min(j0 + 8, n); ++j) {
                byte |= static_cast<unsigned>(values[j] > threshold) << (7 - (j - j0));
            }
            bits[j0 >> 3] = static_cast<unsigned char>(byte);
        }
    }

    const Job &job_;
    SampleRows<C> samples_;
    const int32_t outW_;
    const int32_t srcH_;
    int32_t n_ = 0;
    ColumnPlan plan_;
    CBuffer<uint64_t> words_;
    CBuffer<uint8_t> planes_;
    uint8_t *planeSet_[3] = {};
    RowCache<uint8_t> bytes_;
    RowCache<double> doubles_;
    RowCache<uint8_t> tapRows_;
    CBuffer<int16_t> columns_;
    CBuffer<uint8_t> packLine_;
};

int16_t interpolate(const Job &job, int channels) {
    return channels == 3 ? Interpolator<3>(job).run() : Interpolator<1>(job).run();
}

bool knownMode(int16_t mode) {
    return mode >= 0 && mode <= 3;
}

// The position tables of a mode for a table-driven worker: nearest tables in mode 0,
// interpolating tables otherwise; rows of modes 2 and 3 as nonNegativeRows asks.
struct Tables {
    StepTable cols;
    StepTable rows;
};

int16_t buildTables(Tables &t, const CPict *src, const CPict *result, int16_t mode, double fx,
                    double fy, bool rgbColumns, bool nonNegativeRows) {
    int16_t status;
    if (mode == 0) {
        status = rgbColumns ? makeRgbNearestTable(t.cols, result->width, src->width, fx)
                            : makeNearestTable(t.cols, result->width, src->width, fx);
        if (status == VI_OK) status = makeNearestTable(t.rows, result->height, src->height, fy);
        return status;
    }
    status = rgbColumns ? makeRgbFracTable(t.cols, result->width, src->width, fx)
                        : makeFracTable(t.cols, result->width, src->width, fx);
    if (status != VI_OK) return status;
    return mode >= 2 && nonNegativeRows
               ? makeFracTableNonNegative(t.rows, result->height, src->height, fy)
               : makeFracTable(t.rows, result->height, src->height, fy);
}

// Runs a table-driven worker on a result whose frame and buffer are set.
int16_t runWorker(const CPict *src, CPict *result, int16_t mode, double fx, double fy, Samples kind,
                  int16_t blackAbove, const uint8_t (*colors)[3]) {
    const bool colour = kind == Samples::Color || kind == Samples::Palette;
    Tables t;
    CBuffer<unsigned char *> rows;
    int16_t status = buildTables(t, src, result, mode, fx, fy, kind == Samples::Color,
                                 kind == Samples::Gray || kind == Samples::Color);
    if (status == VI_OK) status = makeRowPointers(src, rows);
    if (status != VI_OK) return status;
    Job job{{rows.get(), src->width, src->height, kind, colors},
            mode,
            t.cols.get(),
            t.rows.get(),
            result,
            blackAbove};
    return interpolate(job, colour ? 3 : 1);
}

// Enlarges src into a new result of the depth: the common frame of the table-driven workers.
int16_t expandInto(const CPict *src, CPict *result, int16_t depth, int16_t mode, double fx,
                   double fy, Samples kind, int16_t blackAbove, const uint8_t (*colors)[3]) {
    // Grey and colour results have every pixel byte written (1-bit ones are ORed in).
    int16_t status = beginResult(src, result, depth, fx, fy, depth >= 8);
    if (status == VI_OK) {
        status = knownMode(mode) ? runWorker(src, result, mode, fx, fy, kind, blackAbove, colors)
                                 : static_cast<int16_t>(VI_ERR_PARAM);
    }
    return endResult(result, status);
}

// The 1-bit to grey workers: result's frame, buffer and the source rows are given.
int16_t expandBitsToGray(const CPict *src, unsigned char *const *rows, CPict *result, int16_t mode,
                         double fx, double fy) {
    Tables t;
    int16_t status = buildTables(t, src, result, mode, fx, fy, false, false);
    if (status != VI_OK) return status;
    Job job{{rows, src->width, src->height, Samples::BitGray, nullptr},
            mode,
            t.cols.get(),
            t.rows.get(),
            result,
            -1};
    return interpolate(job, 1);
}

}  // namespace

/*
 * expandBinaryImage: 1 bit to 1 bit. Mode 0 the nearest bit; modes 1 and 3 the kernel on
 * blackness samples, black where the value exceeds the threshold (1..254, else 144); mode 2
 * the pattern-weight method.
 */
int16_t expandBinaryImage(const CPict *src, CPict *result, int16_t mode, double fx, double fy,
                          int16_t threshold) {
    if (mode == 2) return expandBinaryByPattern(src, result, fx, fy, threshold);
    return expandInto(src, result, 1, mode, fx, fy, Samples::Blackness,
                      blacknessThreshold(threshold), nullptr);
}

/* expandBinaryToGrayNearest: 0 for a black, 255 for a white bit at the nearest position. */
int16_t expandBinaryToGrayNearest(const CPict *src, unsigned char *const *rows, CPict *result,
                                  double fx, double fy) {
    return expandBitsToGray(src, rows, result, 0, fx, fy);
}

/* expandBinaryToGrayCosine: mode 1 on grey samples (black 0, white 255). */
int16_t expandBinaryToGrayCosine(const CPict *src, unsigned char *const *rows, CPict *result,
                                 double fx, double fy) {
    return expandBitsToGray(src, rows, result, 1, fx, fy);
}

/* expandBinaryToGrayLagrange: mode 2 or 3 on grey samples; another mode gives -132. */
int16_t expandBinaryToGrayLagrange(const CPict *src, unsigned char *const *rows, CPict *result,
                                   int16_t mode, double fx, double fy) {
    if (mode != 2 && mode != 3) return VI_ERR_PARAM;
    return expandBitsToGray(src, rows, result, mode, fx, fy);
}

/* expandPaletteImage: 8-bit palette to 24 bits, each channel from the palette colours. */
int16_t expandPaletteImage(const CPict *src, CPict *result, int16_t mode, double fx, double fy) {
    if (!hasPalette(src)) return VI_ERR_PARAM;
    uint8_t colors[256][3] = {};  // indices past the palette are black
    const int count = std::min<int>(src->palnum, 256);
    for (int i = 0; i < count; ++i) {
        colors[i][0] = static_cast<uint8_t>(src->palette[i].red);
        colors[i][1] = static_cast<uint8_t>(src->palette[i].green);
        colors[i][2] = static_cast<uint8_t>(src->palette[i].blue);
    }
    return expandInto(src, result, 24, mode, fx, fy, Samples::Palette, -1, colors);
}

/* expandGrayImage: 8-bit grey to 8-bit grey. */
int16_t expandGrayImage(const CPict *src, CPict *result, int16_t mode, double fx, double fy) {
    return expandInto(src, result, 8, mode, fx, fy, Samples::Gray, -1, nullptr);
}

/* expandColorImage: 24 bits to 24 bits, each channel on its own. */
int16_t expandColorImage(const CPict *src, CPict *result, int16_t mode, double fx, double fy) {
    return expandInto(src, result, 24, mode, fx, fy, Samples::Color, -1, nullptr);
}

}  // namespace vi::scale
