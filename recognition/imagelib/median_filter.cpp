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
#include <algorithm>

#include "filter_frame.h"
#include "vktimgio.h"

namespace {

inline unsigned char median3(unsigned char a, unsigned char b, unsigned char c) {
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

struct SortedColumns {
    unsigned char *low, *middle, *high;
};

void medianRow(const unsigned char *const *rows, unsigned char *out, int32_t from, int32_t to,
               int32_t s, const SortedColumns &c) {
    const unsigned char *a = rows[0], *b = rows[1], *d = rows[2];
    const int32_t bytes = to + s;
    for (int32_t i = 0; i < bytes; ++i) {
        const unsigned char lo = std::min(a[i], b[i]), hi = std::max(a[i], b[i]);
        c.low[i] = std::min(lo, d[i]);
        const unsigned char rest = std::max(lo, d[i]);
        c.middle[i] = std::min(hi, rest);
        c.high[i] = std::max(hi, rest);
    }
    for (int32_t i = from; i < to; ++i) {
        const unsigned char lows = std::max(std::max(c.low[i - s], c.low[i]), c.low[i + s]);
        const unsigned char middles = median3(c.middle[i - s], c.middle[i], c.middle[i + s]);
        const unsigned char highs = std::min(std::min(c.high[i - s], c.high[i]), c.high[i + s]);
        out[i] = median3(lows, middles, highs);
    }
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
    int16_t status = vi::startFilter(src, dst, &kind);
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
