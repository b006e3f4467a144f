/*
 * median_filter.cpp: the 3 x 3 median filter.
 *
 *   VIMedianFilter
 *
 * Each inner byte becomes the fifth of the nine bytes of its 3 x 3 neighbourhood in ascending
 * order (per channel). The three bytes of each column are sorted once per row (low, middle,
 * high); the median of the nine is then the median of the highest of the three lows, the
 * median of the three middles and the lowest of the three highs. The result is the same as
 * sorting the nine, and every step is a minimum or maximum of bytes, which the compiler turns
 * into vector instructions.
 */
#include "filter_frame.h"
#include "vector_clones.h"
#include "vktimgio.h"

namespace {

// Byte minimum and maximum written so that they become single vector instructions.
inline unsigned char lower(unsigned char a, unsigned char b) {
    return a < b ? a : b;
}
inline unsigned char upper(unsigned char a, unsigned char b) {
    return a < b ? b : a;
}
inline unsigned char median3(unsigned char a, unsigned char b, unsigned char c) {
    return upper(lower(a, b), lower(upper(a, b), c));
}

// Sorts the three bytes of every column of rows a, b, d into low, middle and high. The
// restricted pointers tell the compiler that the byte stores touch nothing else it reads.
VI_VECTOR_CLONES void sortColumns(const unsigned char *__restrict a,
                                  const unsigned char *__restrict b,
                                  const unsigned char *__restrict d, unsigned char *__restrict low,
                                  unsigned char *__restrict middle, unsigned char *__restrict high,
                                  int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const unsigned char lo = lower(a[i], b[i]), hi = upper(a[i], b[i]);
        low[i] = lower(lo, d[i]);
        const unsigned char rest = upper(lo, d[i]);
        middle[i] = lower(hi, rest);
        high[i] = upper(hi, rest);
    }
}

// The median of the nine from the sorted columns at i - s, i and i + s.
VI_VECTOR_CLONES void mediansOfColumns(const unsigned char *__restrict low,
                                       const unsigned char *__restrict middle,
                                       const unsigned char *__restrict high,
                                       unsigned char *__restrict out, int32_t from, int32_t to,
                                       int32_t s) {
    for (int32_t i = from; i < to; ++i) {
        const unsigned char lows = upper(upper(low[i - s], low[i]), low[i + s]);
        const unsigned char middles = median3(middle[i - s], middle[i], middle[i + s]);
        const unsigned char highs = lower(lower(high[i - s], high[i]), high[i + s]);
        out[i] = median3(lows, middles, highs);
    }
}

struct SortedColumns {
    unsigned char *low, *middle, *high;
};

void medianRow(const unsigned char *const *rows, unsigned char *out, int32_t from, int32_t to,
               int32_t s, const SortedColumns &c) {
    sortColumns(rows[0], rows[1], rows[2], c.low, c.middle, c.high, to + s);
    mediansOfColumns(c.low, c.middle, c.high, out, from, to, s);
}

}  // namespace

/*
 * VIMedianFilter
 *   in:  src, depth 8 or more
 *   out: dst: 8-bit grey for a grey source, 24 bits for palette and 24-bit sources
 *   Return: 1; the status of CheckCPictParameter; -132 no target or a depth under 8; -111
 * Notes:
 *   1. The first and last rows and columns keep the source value (a palette source: its
 *      colour); depths other than 8 and 24 are copied.
 */
int16_t VIMedianFilter(const CPict *src, CPict *dst) {
    vi::FilterSource kind;
    int16_t status = vi::startFilter(src, dst, &kind, 1);
    if (status != VI_OK || kind == vi::FilterSource::Other) return status;
    const size_t bytes = static_cast<size_t>(src->width) * vi::channelStride(kind);
    vi::Scratch<unsigned char> columns(3 * bytes);
    if (!columns) return VI_ERR_MEMORY;
    const SortedColumns sorted = {columns.get(), columns.get() + bytes, columns.get() + 2 * bytes};
    return vi::forEachInteriorRow(
        src, kind, dst, 1,
        [&](const unsigned char *const *rows, unsigned char *out, int32_t from, int32_t to,
            int32_t stride) { medianRow(rows, out, from, to, stride, sorted); });
}
