/*
 * line_noise.cpp: removal of the vertical lines that a speck on a line sensor draws.
 *
 *   VIEraseLineNoise
 *
 * A column is noise when, averaged over all rows, it differs by more than 15 levels from its
 * neighbours: darker than its light neighbours (level 128 and above) in a grey image, lighter
 * than its dark neighbours (below 128) in a palette or 24-bit image, each colour channel
 * apart. The statistics are taken first, then the noise columns are painted over from left to
 * right, so a column painted from the left takes its neighbour's new value.
 */
#include <cstring>

#include "filter_frame.h"
#include "vktimgio.h"

namespace {

constexpr int kLightLevel = 128;
constexpr double kLineThreshold = 15;

enum Paint : unsigned char { kKeep, kFromLeft, kFromRight };

// Per channel and column: the sum and count of the differences to the left and to the right
// neighbour, over the rows where that neighbour is on the ground side.
struct ColumnStats {
    double *leftSum, *leftCount, *rightSum, *rightCount;
};

// Adds a row of channel bytes (stride bytes a pixel) to the statistics. darkLines: the lines
// are darker than a light ground (grey), else lighter than a dark ground.
void addRow(const unsigned char *row, int32_t width, int32_t stride, bool darkLines,
            const ColumnStats &st) {
    for (int32_t x = 1; x + 1 < width; ++x) {
        for (int32_t c = 0; c < stride; ++c) {
            const int centre = row[x * stride + c];
            const int left = row[(x - 1) * stride + c];
            const int right = row[(x + 1) * stride + c];
            const size_t k = static_cast<size_t>(x) * stride + c;
            if ((left >= kLightLevel) == darkLines) {
                st.leftSum[k] += darkLines ? left - centre : centre - left;
                st.leftCount[k] += 1;
            }
            if ((right >= kLightLevel) == darkLines) {
                st.rightSum[k] += darkLines ? right - centre : centre - right;
                st.rightCount[k] += 1;
            }
        }
    }
}

/*
 * The decision of one channel of a column from its left and right averages L and R: from the
 * left when L > 15 and L >= R, else from the right when R > L and R > 15. A side without
 * statistics (its neighbour never on the ground side) takes the other side's average, so the
 * two columns of a line two pixels wide are both painted from the left; a column without
 * either is kept.
 */
Paint decide(double leftSum, double leftCount, double rightSum, double rightCount) {
    if (leftCount == 0 && rightCount == 0) return kKeep;
    double l = leftCount > 0 ? leftSum / leftCount : rightSum / rightCount;
    double r = rightCount > 0 ? rightSum / rightCount : l;
    if (l > kLineThreshold && l >= r) return kFromLeft;
    if (r > l && r > kLineThreshold) return kFromRight;
    return kKeep;
}

// Statistics over every row, then the decision of each channel of each column (stride
// entries a column). readRow(y, scratch) gives row y as channel bytes.
template <class ReadRow>
bool decideColumns(const CPict *pict, int32_t stride, bool darkLines, ReadRow readRow,
                   Paint *decisions) {
    const size_t bytes = static_cast<size_t>(pict->width) * stride;
    vi::Scratch<double> sums(4 * bytes);
    vi::Scratch<unsigned char> expanded(stride == 3 ? bytes : 0);
    if (!sums || (stride == 3 && !expanded)) return false;
    const ColumnStats st = {sums.get(), sums.get() + bytes, sums.get() + 2 * bytes,
                            sums.get() + 3 * bytes};
    for (int32_t y = 0; y < pict->height; ++y) {
        addRow(readRow(y, expanded.get()), pict->width, stride, darkLines, st);
    }
    for (size_t k = 0; k < bytes; ++k) {
        decisions[k] = decide(st.leftSum[k], st.leftCount[k], st.rightSum[k], st.rightCount[k]);
    }
    return true;
}

unsigned char *rowOf(CPict *pict, int32_t y) {
    return pict->data + static_cast<size_t>(y) * pict->cje;
}

// Every row: a column painted from the left takes its left neighbour's (new) value, one
// painted from the right its right neighbour's.
void paintColumns(CPict *pict, const Paint *paint) {
    for (int32_t y = 0; y < pict->height; ++y) {
        unsigned char *v = rowOf(pict, y);
        for (int32_t x = 1; x + 1 < pict->width; ++x) {
            if (paint[x] == kFromLeft) {
                v[x] = v[x - 1];
            } else if (paint[x] == kFromRight) {
                v[x] = v[x + 1];
            }
        }
    }
}

// Grey: a noise column takes the value of its left (already painted) or right neighbour.
int16_t eraseLineNoiseGray(CPict *pict) {
    vi::Scratch<Paint> paint(static_cast<size_t>(pict->width));
    auto read = [&](int32_t y, unsigned char *) -> const unsigned char * { return rowOf(pict, y); };
    if (!paint || !decideColumns(pict, 1, true, read, paint.get())) return VI_ERR_MEMORY;
    paintColumns(pict, paint.get());
    return VI_OK;
}

// Palette: the statistics of the palette colours; a column takes the index of its left
// neighbour when some channel says so, else that of its right one when some channel says so.
int16_t eraseLineNoisePalette(CPict *pict) {
    const vi::PaletteColors colors = vi::paletteColors(pict);
    vi::Scratch<Paint> channels(static_cast<size_t>(pict->width) * 3);
    vi::Scratch<Paint> paint(static_cast<size_t>(pict->width));
    auto read = [&](int32_t y, unsigned char *scratch) -> const unsigned char * {
        vi::expandPaletteRow(rowOf(pict, y), pict->width, colors, scratch);
        return scratch;
    };
    if (!channels || !paint || !decideColumns(pict, 3, false, read, channels.get())) {
        return VI_ERR_MEMORY;
    }
    for (int32_t x = 1; x + 1 < pict->width; ++x) {
        const Paint *p = &channels[static_cast<size_t>(x) * 3];
        const bool left = p[0] == kFromLeft || p[1] == kFromLeft || p[2] == kFromLeft;
        const bool right = p[0] == kFromRight || p[1] == kFromRight || p[2] == kFromRight;
        paint[x] = left ? kFromLeft : right ? kFromRight : kKeep;
    }
    paintColumns(pict, paint.get());
    return VI_OK;
}

// 24 bits: a noise channel byte becomes the mean (sum / 12) of that channel at the two columns
// on each side in its own and the neighbouring rows; the first and last rows and the two
// outer columns on each side stay.
int16_t eraseLineNoiseRgb(CPict *pict) {
    const int32_t width = pict->width;
    vi::Scratch<Paint> paint(static_cast<size_t>(width) * 3);
    auto read = [&](int32_t y, unsigned char *) -> const unsigned char * { return rowOf(pict, y); };
    if (!paint || !decideColumns(pict, 3, false, read, paint.get())) return VI_ERR_MEMORY;
    for (int32_t y = 1; y + 1 < pict->height; ++y) {
        const unsigned char *up = rowOf(pict, y - 1), *down = rowOf(pict, y + 1);
        unsigned char *v = rowOf(pict, y);
        for (int32_t x = 2; x + 2 < width; ++x) {
            for (int32_t c = 0; c < 3; ++c) {
                const int32_t k = 3 * x + c;
                if (paint[static_cast<size_t>(k)] == kKeep) continue;
                int sum = 0;
                for (const int32_t o : {-6, -3, 3, 6}) sum += up[k + o] + v[k + o] + down[k + o];
                v[k] = static_cast<unsigned char>(sum / 12);
            }
        }
    }
    return VI_OK;
}

}  // namespace

/*
 * VIEraseLineNoise
 *   in/out: pict, changed in place
 *   Return: 1; -132 a record without pixels, negative sizes, a depth other than 8 and 24, or
 *           a palette count without a palette; -111 when the work arrays cannot be had
 *           (nothing is changed then)
 * Notes:
 *   1. Depth 8 with a palette count: the palette variant; depth 8 without: grey; depth 24.
 *   2. Grey images lose dark lines on a light ground, palette and 24-bit images light lines on
 *      a dark ground.
 */
int16_t VIEraseLineNoise(CPict *pict) {
    if (CheckCPictParameter(pict) != VI_OK || pict->width < 0 || pict->height < 0 ||
        static_cast<int64_t>(pict->cje) * 8 < static_cast<int64_t>(pict->width) * pict->depth) {
        return VI_ERR_PARAM;
    }
    if (pict->depth == 8 && pict->palnum != 0) {
        if (!vi::hasPalette(pict)) return VI_ERR_PARAM;
        return eraseLineNoisePalette(pict);
    }
    if (pict->depth == 8) return eraseLineNoiseGray(pict);
    if (pict->depth == 24) return eraseLineNoiseRgb(pict);
    return VI_ERR_PARAM;
}
