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
 * The kernels are separable, so a worker computes each part once: mode 1 and mode 2 first
 * interpolate every source row it needs along the result columns (the cosine sums "top" and
 * "bottom", the Lagrange row values) and keep the last three such rows; mode 3, which works
 * down the columns first, computes one row of column values per result row. The values are
 * exactly those of cosineKernel, lagrangeKernel and lagrangeKernelFixed on each pixel's window.
 * Where both fractions are 0 a result pixel copies its source sample.
 */
#include <algorithm>
#include <cstring>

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

// Source rows as samples: width + 2 groups of C samples, the last two groups 0.
template <int C>
class SampleRows {
public:
    explicit SampleRows(const Source &src) : src_(src) {}
    bool init() { return cache_.init(static_cast<size_t>(src_.width + 2) * C); }

    const uint8_t *row(int32_t r) {
        if (r >= src_.height) return cache_.zeros();
        bool fresh = false;
        uint8_t *out = cache_.slot(r, fresh);
        if (fresh) fetch(src_.rows[r], out);
        return out;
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

template <int C>
class Interpolator {
public:
    explicit Interpolator(const Job &job) : job_(job), samples_(job.src) {}

    int16_t run() {
        const int32_t outW = job_.result->width;
        const size_t lineLength = static_cast<size_t>(outW) * C;
        if (!samples_.init()) return VI_ERR_MEMORY;
        if (job_.blackAbove >= 0 && !packLine_.allocate(lineLength)) return VI_ERR_MEMORY;
        if ((job_.mode == 1 && !bytes_.init(lineLength)) ||
            (job_.mode == 2 && !doubles_.init(lineLength)) ||
            (job_.mode == 3 && !columns_.allocate(static_cast<size_t>(job_.src.width + 2) * C))) {
            return VI_ERR_MEMORY;
        }
        for (int32_t i = 0; i < job_.result->height; ++i) {
            uint8_t *out = job_.blackAbove >= 0 ? packLine_.get() : rowAt(job_.result, i);
            const ScaleStep &step = job_.rows[i];
            switch (job_.mode) {
                case 0:
                    nearestRow(step.index, out);
                    break;
                case 1:
                    cosineRow(step.index, step.fraction, out);
                    break;
                case 2:
                    lagrangeRow(step.index, step.fraction, out);
                    break;
                default:
                    fixedRow(step.index, step.fraction, out);
                    break;
            }
            if (job_.mode != 0 && step.fraction == 0) copyIntegral(step.index, out);
            if (job_.blackAbove >= 0) pack(out, rowAt(job_.result, i));
        }
        return VI_OK;
    }

private:
    size_t colOffset(int32_t j) const { return static_cast<size_t>(job_.cols[j].index) * C; }

    void nearestRow(int32_t r, uint8_t *out) {
        const uint8_t *s = samples_.row(r);
        for (int32_t j = 0; j < job_.result->width; ++j) {
            const uint8_t *p = s + colOffset(j);
            for (int ch = 0; ch < C; ++ch) out[j * C + ch] = p[ch];
        }
    }

    // Cosine sums of source row r along the result columns (0 for rows past the source).
    const uint8_t *cosineSums(int32_t r) {
        if (r >= job_.src.height) return bytes_.zeros();
        bool fresh = false;
        uint8_t *h = bytes_.slot(r, fresh);
        if (!fresh) return h;
        const auto &u = kernelTables().cosineByFraction;
        const uint8_t *s = samples_.row(r);
        for (int32_t j = 0; j < job_.result->width; ++j) {
            const int fx = job_.cols[j].fraction;
            const uint8_t *near = u[255 - fx];
            const uint8_t *far = u[fx];
            const uint8_t *p = s + colOffset(j);
            for (int ch = 0; ch < C; ++ch) {
                h[j * C + ch] = static_cast<uint8_t>(far[p[C + ch]] + near[p[ch]]);
            }
        }
        return h;
    }

    void cosineRow(int32_t r, int fy, uint8_t *out) {
        const uint8_t *top = cosineSums(r);
        const uint8_t *bottom = cosineSums(r + 1);
        const auto &u = kernelTables().cosineByFraction;
        const uint8_t *near = u[255 - fy];
        const uint8_t *far = u[fy];
        const size_t n = static_cast<size_t>(job_.result->width) * C;
        for (size_t k = 0; k < n; ++k) {
            out[k] = static_cast<uint8_t>(far[bottom[k]] + near[top[k]]);
        }
    }

    // Lagrange row values of source row r along the result columns.
    const double *lagrangeRowValues(int32_t r) {
        if (r >= job_.src.height) return doubles_.zeros();
        bool fresh = false;
        double *h = doubles_.slot(r, fresh);
        if (!fresh) return h;
        const auto &w = kernelTables().lagrange;
        const uint8_t *s = samples_.row(r);
        for (int32_t j = 0; j < job_.result->width; ++j) {
            const double *wx = w[job_.cols[j].fraction];
            const uint8_t *p = s + colOffset(j);
            for (int ch = 0; ch < C; ++ch) {
                const double a = p[ch], b = p[C + ch], c = p[2 * C + ch];
                h[j * C + ch] = (a == b && b == c) ? a : a * wx[0] + b * wx[1] + c * wx[2];
            }
        }
        return h;
    }

    void lagrangeRow(int32_t r, int fy, uint8_t *out) {
        const double *a = lagrangeRowValues(r);
        const double *b = lagrangeRowValues(r + 1);
        const double *c = lagrangeRowValues(r + 2);
        const double *wy = kernelTables().lagrange[fy];
        const size_t n = static_cast<size_t>(job_.result->width) * C;
        for (size_t k = 0; k < n; ++k) {
            const double v =
                (a[k] == b[k] && b[k] == c[k]) ? a[k] : a[k] * wy[0] + b[k] * wy[1] + c[k] * wy[2];
            out[k] = static_cast<uint8_t>(v > 255 ? 255 : (v < 0 ? 0 : static_cast<int>(v)));
        }
    }

    void fixedRow(int32_t r, int fy, uint8_t *out) {
        const uint8_t *s0 = samples_.row(r);
        const uint8_t *s1 = samples_.row(r + 1);
        const uint8_t *s2 = samples_.row(r + 2);
        const int32_t *wy = kernelTables().lagrangeFixed[fy];
        const size_t columns = static_cast<size_t>(job_.src.width + 2) * C;
        int32_t *col = columns_.get();
        for (size_t k = 0; k < columns; ++k) {
            const int32_t a = s0[k], b = s1[k], c = s2[k];
            col[k] = (a == b && b == c) ? a : (a * wy[0] + b * wy[1] + c * wy[2]) >> 16;
        }
        const auto &w = kernelTables().lagrangeFixed;
        for (int32_t j = 0; j < job_.result->width; ++j) {
            const int32_t *wx = w[job_.cols[j].fraction];
            const int32_t *p = col + colOffset(j);
            for (int ch = 0; ch < C; ++ch) {
                const int32_t a = p[ch], b = p[C + ch], c = p[2 * C + ch];
                const int32_t v =
                    (a == b && b == c) ? a : (a * wx[0] + b * wx[1] + c * wx[2]) >> 16;
                out[j * C + ch] = static_cast<uint8_t>(std::clamp(v, 0, 255));
            }
        }
    }

    // The copy rule on a row whose fraction is 0: pixels whose column fraction is 0 too take
    // their source sample.
    void copyIntegral(int32_t r, uint8_t *out) {
        const uint8_t *s = samples_.row(r);
        for (int32_t j = 0; j < job_.result->width; ++j) {
            if (job_.cols[j].fraction != 0) continue;
            const uint8_t *p = s + colOffset(j);
            for (int ch = 0; ch < C; ++ch) out[j * C + ch] = p[ch];
        }
    }

    // Packs blackness values into bits: black where the value is above the threshold.
    void pack(const uint8_t *values, unsigned char *bits) const {
        for (int32_t j = 0; j < job_.result->width; ++j) {
            if (values[j] > job_.blackAbove) bits[j >> 3] |= static_cast<uint8_t>(0x80 >> (j & 7));
        }
    }

    const Job &job_;
    SampleRows<C> samples_;
    RowCache<uint8_t> bytes_;
    RowCache<double> doubles_;
    CBuffer<int32_t> columns_;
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
    int16_t status = beginResult(src, result, depth, fx, fy);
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
