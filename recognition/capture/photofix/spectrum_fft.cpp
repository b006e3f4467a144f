// Radix-2 decimation-in-frequency FFT and the decibel power spectrum picture.
#include "spectrum_fft.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "photofix.h"
#include "stage_images.h"
#include "vktalloc9.h"

namespace cap {

namespace {

bool isPowerOfTwo(int32_t n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// The twiddles of the first stage of an n-point transform: w(k) = (cos(k theta), sin(k theta))
// for k below n/2, theta = -+2 pi / n. The stage of span c needs k theta_c with theta_c =
// theta * (n / c), a power-of-two multiple, so k theta_c and (k n / c) theta are one real number
// rounded once: its twiddle is w(k n / c) exactly.
struct Twiddles {
    double *cosines;
    double *sines;
};

void fillTwiddles(int32_t n, bool inverse, Twiddles t) {
    constexpr double kPi = 3.14159265358979323846;
    const double theta = (inverse ? kPi : -kPi) / n * 2.0;
    for (int32_t k = 0; k < n / 2; ++k) {
        t.cosines[k] = std::cos(k * theta);
        t.sines[k] = std::sin(k * theta);
    }
}

// The index j that k takes in bit-reversed order, stepped: next(j) for k + 1.
int32_t nextReversed(int32_t j, int32_t n) {
    int32_t bit = n >> 1;
    while (bit > 0 && (j & bit)) {
        j ^= bit;
        bit >>= 1;
    }
    return j | bit;
}

/* The last steps of a transform: the bit-reversed order undone, and 1/n on an inverse. */
void reorderAndScale(double *re, double *im, int32_t n, bool inverse) {
    for (int32_t k = 0, j = 0; k < n; ++k) {
        if (k < j) {
            std::swap(re[k], re[j]);
            std::swap(im[k], im[j]);
        }
        j = nextReversed(j, n);
    }
    if (inverse) {
        for (int32_t k = 0; k < n; ++k) {
            re[k] /= n;
            im[k] /= n;
        }
    }
}

// The decimation-in-frequency stages on one contiguous row; twiddle(k, c, step) gives the
// twiddle of index k in the stage of span c (step = n / c) as {cosine, sine}.
template <typename Twiddle>
void rowStages(double *re, double *im, int32_t n, Twiddle twiddle) {
    for (int32_t c = n, step = 1; c >= 2; c /= 2, step *= 2) {
        const int32_t half = c / 2;
        for (int32_t k = 0; k < half; ++k) {
            const auto [wr, wi] = twiddle(k, c, step);
            for (int32_t block = 0; block < n; block += c) {
                const int32_t a = block + k, b = a + half;
                const double ar = re[a], ai = im[a], br = re[b], bi = im[b];
                re[a] = ar + br;
                im[a] = ai + bi;
                const double dr = ar - br, di = ai - bi;
                re[b] = dr * wr - di * wi;
                im[b] = dr * wi + di * wr;
            }
        }
    }
}

struct Twiddle {
    double cosine, sine;
};

// fft1's stages, reordering and scaling on one contiguous row, with the table's twiddles.
void transformRow(double *re, double *im, int32_t n, Twiddles t, bool inverse) {
    rowStages(re, im, n, [&](int32_t k, int32_t, int32_t step) {
        return Twiddle{t.cosines[k * step], t.sines[k * step]};
    });
    reorderAndScale(re, im, n, inverse);
}

// The same on all n columns at once: each butterfly of a column works on two rows, so it runs
// along the rows for every column with one twiddle, and the reordering exchanges whole rows.
void transformColumns(double *re, double *im, int32_t n, int32_t stride, Twiddles t, bool inverse) {
    auto rowOf = [&](double *base, int32_t y) { return base + static_cast<long>(y) * stride; };
    for (int32_t c = n, step = 1; c >= 2; c /= 2, step *= 2) {
        const int32_t half = c / 2;
        for (int32_t k = 0; k < half; ++k) {
            const double wr = t.cosines[k * step];
            const double wi = t.sines[k * step];
            for (int32_t block = 0; block < n; block += c) {
                double *ra = rowOf(re, block + k), *ia = rowOf(im, block + k);
                double *rb = rowOf(re, block + k + half), *ib = rowOf(im, block + k + half);
                for (int32_t x = 0; x < n; ++x) {
                    const double ar = ra[x], ai = ia[x], br = rb[x], bi = ib[x];
                    ra[x] = ar + br;
                    ia[x] = ai + bi;
                    const double dr = ar - br, di = ai - bi;
                    rb[x] = dr * wr - di * wi;
                    ib[x] = dr * wi + di * wr;
                }
            }
        }
    }
    for (int32_t k = 0, j = 0; k < n; ++k) {
        if (k < j) {
            std::swap_ranges(rowOf(re, k), rowOf(re, k) + n, rowOf(re, j));
            std::swap_ranges(rowOf(im, k), rowOf(im, k) + n, rowOf(im, j));
        }
        j = nextReversed(j, n);
    }
    if (inverse) {
        for (int32_t y = 0; y < n; ++y) {
            double *r = rowOf(re, y), *i = rowOf(im, y);
            for (int32_t x = 0; x < n; ++x) {
                r[x] /= n;
                i[x] /= n;
            }
        }
    }
}

}  // namespace

int16_t fft1(double *re, double *im, int32_t n, int32_t bits, bool inverse) {
    if (n < 2) {
        std::fputs("Error : n < 2  in fft1()\n", stderr);
        return -2;
    }
    if (bits <= 0) {
        bits = 1;
        for (int32_t half = n / 2; half > 1; half /= 2) ++bits;
    }
    if (bits >= 31 || (int64_t{1} << bits) != n) {
        std::fputs("Error : n != 2 ^ k  in fft1()\n", stderr);
        return -3;
    }
    // The twiddles computed stage by stage: theta doubles as the span halves.
    constexpr double kPi = 3.14159265358979323846;
    double theta = (inverse ? kPi : -kPi) / n;
    int32_t span = 0;
    rowStages(re, im, n, [&](int32_t k, int32_t c, int32_t) {
        if (c != span) {
            span = c;
            theta *= 2.0;
        }
        return Twiddle{std::cos(k * theta), std::sin(k * theta)};
    });
    reorderAndScale(re, im, n, inverse);
    return 0;
}

int16_t fft2(double *re, double *im, int32_t n, int32_t stride, bool inverse) {
    if (n < 2) {
        std::fputs("Error : Illegal parameter in fft2()\n", stderr);
        return -2;
    }
    if (!isPowerOfTwo(n)) {
        std::fputs("Error : n != 2 ^ k  in fft2()\n", stderr);
        return -3;
    }
    const unsigned long bytes = static_cast<unsigned long>(n) * sizeof(double);
    double *rowRe = static_cast<double *>(CALLOC(static_cast<unsigned long>(n), sizeof(double)));
    if (!rowRe) {
        std::fputs("Error : Out of memory  in fft2()\n", stderr);
        return -4;
    }
    double *rowIm = static_cast<double *>(CALLOC(static_cast<unsigned long>(n), sizeof(double)));
    if (!rowIm) {
        std::fputs("Error : Out of memory  in fft2()\n", stderr);
        FREE(rowRe, bytes);
        return -5;
    }
    // The two rows hold the twiddles of the first stage; every later stage's twiddle is one of
    // them, bit for bit, so the result is that of fft1 on every column and then every row.
    Twiddles twiddles{rowRe, rowIm};
    fillTwiddles(n, inverse, twiddles);
    transformColumns(re, im, n, stride, twiddles, inverse);
    for (int32_t y = 0; y < n; ++y)
        transformRow(re + static_cast<long>(y) * stride, im + static_cast<long>(y) * stride, n,
                     twiddles, inverse);
    FREE(rowIm, bytes);
    FREE(rowRe, bytes);
    return 0;
}

int16_t fft2Columns(double **reColumns, double **imColumns, int32_t width, int32_t height,
                    bool inverse) {
    const unsigned long count =
        static_cast<unsigned long>(width) * static_cast<unsigned long>(height > 0 ? height : 0);
    // Columns that already lie one after the other, in two separate blocks, are the gathered
    // array itself: the transform runs on them without the copies.
    if (width > 0 && height > 0) {
        bool contiguous = true;
        for (int32_t x = 1; x < width && contiguous; ++x)
            contiguous = reColumns[x] == reColumns[0] + static_cast<long>(x) * height &&
                         imColumns[x] == imColumns[0] + static_cast<long>(x) * height;
        const auto address = [](const double *p) { return reinterpret_cast<uintptr_t>(p); };
        const uintptr_t bytes = count * sizeof(double);
        const uintptr_t reStart = address(reColumns[0]), imStart = address(imColumns[0]);
        if (contiguous && (reStart + bytes <= imStart || imStart + bytes <= reStart))
            return fft2(reColumns[0], imColumns[0], width, height, inverse);
    }
    WorkBuffer<double> re(count), im(count);
    if (!re.data || !im.data) return -101;
    for (int32_t x = 0; x < width; ++x)
        for (int32_t y = 0; y < height; ++y) {
            re.data[static_cast<long>(x) * height + y] = reColumns[x][y];
            im.data[static_cast<long>(x) * height + y] = imColumns[x][y];
        }
    const int16_t status = fft2(re.data, im.data, width, height, inverse);
    if (status != 0) return status;
    for (int32_t x = 0; x < width; ++x)
        for (int32_t y = 0; y < height; ++y) {
            reColumns[x][y] = re.data[static_cast<long>(x) * height + y];
            imColumns[x][y] = im.data[static_cast<long>(x) * height + y];
        }
    return 0;
}

int16_t makePowerSpectrumImage(const CPict *window, CPict *spectrum) {
    if (!window || !spectrum || !window->data || window->depth != 8) return PF_BAD_PARAMETER;
    const int32_t w = window->width, h = window->height;
    // Only a square power-of-two window has rows for every index the transform reads.
    if (w != h || w < 2 || !isPowerOfTwo(w)) return PF_BAD_PARAMETER;
    const unsigned long count = static_cast<unsigned long>(w) * static_cast<unsigned long>(h);
    WorkBuffer<double> re(count), im(count), level(count);
    WorkBuffer<double *> reColumns(static_cast<unsigned long>(w)),
        imColumns(static_cast<unsigned long>(w));
    if (!re.data || !im.data || !level.data || !reColumns.data || !imColumns.data)
        return PF_NO_MEMORY;
    for (int32_t x = 0; x < w; ++x) {
        reColumns.data[x] = re.data + static_cast<long>(x) * h;
        imColumns.data[x] = im.data + static_cast<long>(x) * h;
        for (int32_t y = 0; y < h; ++y)
            reColumns.data[x][y] = window->data[static_cast<long>(y) * window->cje + x];
    }
    if (fft2Columns(reColumns.data, imColumns.data, w, h, false) != 0) return PF_NO_MEMORY;
    double largest = 0.0;
    for (unsigned long i = 0; i < count; ++i) {
        const double p = (re.data[i] * re.data[i] + im.data[i] * im.data[i]) / 65536.0;
        double l = p > 0.0 ? 10.0 * std::log10(p) : 0.0;
        if (l < 0.0) l = 0.0;
        level.data[i] = l;
        if (l > largest) largest = l;
    }
    CPict out;
    InitCPictInfo(&out);
    out.width = w;
    out.height = h;
    out.depth = 8;
    out.cje = CalculateCje(w, 8);
    out.data = static_cast<unsigned char *>(
        ICALLOC(static_cast<unsigned long>(out.cje), static_cast<unsigned long>(h)));
    if (!out.data) return PF_NO_MEMORY;
    // Column by column, so the levels (held by columns) are read in order.
    for (int32_t x = 0; x < w; ++x) {
        const double *levels = level.data + static_cast<long>((x + w / 2) % w) * h;
        unsigned char *column = out.data + x;
        for (int32_t y = 0; y < h; ++y) {
            const double l = levels[(y + h / 2) % h];
            column[static_cast<long>(y) * out.cje] =
                largest > 0.0 ? static_cast<unsigned char>(l * 255.0 / largest) : 0;
        }
    }
    out.filename = spectrum->filename;
    *spectrum = out;
    return PF_OK;
}

}  // namespace cap
