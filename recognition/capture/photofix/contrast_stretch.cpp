// Contrast stretch and level stage: tone stages that work on the luminance of an image.
#include <algorithm>
#include <cstring>

#include "photofix.h"
#include "photofix_stages.h"
#include "photofix_state.h"
#include "stage_images.h"
#include "vktalloc9.h"
#include "vktimgio_filters.h"

namespace cap {

namespace {

// Share of the pixels that may be passed over at each end of the histogram; with 1,000,000 pixels
// the bound is the first level at which the running count exceeds 5000.
constexpr double kClipShare = 0.005;

// Holds the value at the ends of the byte range; a bare cast would wrap 260 to 4 and turn a bright
// channel dark.
uint8_t clampByte(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// Counts of luminance levels turned into shares of the pixel count.
void countsToShares(const unsigned long *counts, unsigned long pixels, double *histogram) {
    // The caller must pass a pixel count above zero, and the counts must add up to it, so that the
    // shares sum to 1 as the clip search expects.
    for (int level = 0; level < 256; ++level)
        histogram[level] = static_cast<double>(counts[level]) / static_cast<double>(pixels);
}

// recolour fills this with clamped values, so callers can narrow the fields to uint8_t or int16_t
// without loss.
struct Colour {
    int r, g, b;
};

// New colour with the luminance taken through the table and the colour differences kept.
Colour recolour(int r, int g, int b, const int16_t *table) {
    const int y = luminance(r, g, b);
    const int dr = r - y;
    const int db = b - y;
    const int y2 = table[y];
    // Integer division truncates toward zero.
    return {clampByte(y2 + dr), clampByte(y2 + (30 * dr + 11 * db) / -59), clampByte(y2 + db)};
}

// Expects dst to be allocated already by stretchContrast. Each grey byte is its own luminance, so
// the table applies to it directly. A cancel returns with the rows done so far in dst, which the
// caller still has to release.
int16_t stretchGrey(const CPict *src, CPict *dst, double strength) {
    double histogram[256];
    int16_t status = calcNormalizedHistogram(src, histogram);
    if (status != PF_OK) return status;
    int16_t table[256];
    makeClippedStretchTable(histogram, table, strength);
    for (int32_t y = 0; y < src->height; ++y) {
        const unsigned char *in = src->data + static_cast<long>(y) * src->cje;
        unsigned char *out = dst->data + static_cast<long>(y) * dst->cje;
        for (int32_t x = 0; x < src->width; ++x) out[x] = static_cast<uint8_t>(table[in[x]]);
        if (progressCancels(kPhaseTone, y, src->height, src->width,
                            dst->data + static_cast<long>(y + 1) * dst->cje))
            return PF_CANCELLED;
    }
    return PF_OK;
}

// Stretches an indexed image by rewriting its palette only. The histogram weights each entry by
// the pixels that use it, so an unused colour has no influence on the clip levels, though it is
// recoloured with the rest.
int16_t stretchPalette(const CPict *src, CPict *dst, double strength) {
    const long bytes = static_cast<long>(src->cje) * src->height;
    // Reporting before the first allocation means that a cancel here has nothing to free.
    if (progressCancels(kPhaseTone, 0, src->height, src->width, dst->data)) return PF_CANCELLED;

    auto *counts = static_cast<unsigned long *>(CALLOC(256, sizeof(unsigned long)));
    if (!counts) return PF_NO_MEMORY;
    // Indices past the palette's end read as grey levels, as in a palette-less image.
    int entryLevel[256];
    for (int i = 0; i < 256; ++i) {
        entryLevel[i] = i < src->palnum ? luminance(src->palette[i].red, src->palette[i].green,
                                                    src->palette[i].blue)
                                        : i;
    }
    for (int32_t y = 0; y < src->height; ++y) {
        const unsigned char *in = src->data + static_cast<long>(y) * src->cje;
        // Entries of equal luminance add to the same count, so the histogram is one of brightness
        // and not of indices.
        for (int32_t x = 0; x < src->width; ++x) ++counts[entryLevel[in[x]]];
    }
    double histogram[256];
    countsToShares(counts, static_cast<unsigned long>(src->width) * src->height, histogram);
    // FREE is given the block's size, which must match the CALLOC above.
    FREE(counts, 256 * sizeof(unsigned long));
    int16_t table[256];
    makeClippedStretchTable(histogram, table, strength);

    auto *palette = static_cast<PaletteEntry *>(
        CALLOC(static_cast<unsigned long>(src->palnum), sizeof(PaletteEntry)));
    if (!palette) return PF_NO_MEMORY;
    for (int i = 0; i < src->palnum; ++i) {
        const PaletteEntry &e = src->palette[i];
        const Colour c = recolour(e.red, e.green, e.blue, table);
        palette[i] = {static_cast<int16_t>(c.r), static_cast<int16_t>(c.g),
                      static_cast<int16_t>(c.b)};
    }
    // dst takes over the new palette before the last progress report, so a cancel there leaves no
    // loose block.
    dst->palette = palette;
    dst->palnum = src->palnum;
    // The indices are copied in one block, row padding included, which relies on dst having the
    // same cje as src.
    std::memcpy(dst->data, src->data, static_cast<size_t>(bytes));
    if (progressCancels(kPhaseTone, src->height, src->height, src->width,
                        dst->data + static_cast<long>(src->height - 1) * dst->cje))
        return PF_CANCELLED;
    return PF_OK;
}

// Needs two passes, because the table depends on the luminance of the whole image: the first
// counts, the second recolours. The table goes by luminance and not by channel, so the differences
// between the channels survive wherever no clamping occurs.
int16_t stretchColour(const CPict *src, CPict *dst, double strength) {
    const int32_t h = src->height;
    auto *counts = static_cast<unsigned long *>(CALLOC(256, sizeof(unsigned long)));
    if (!counts) return PF_NO_MEMORY;
    for (int32_t y = 0; y < h; ++y) {
        const unsigned char *p = src->data + static_cast<long>(y) * src->cje;
        for (int32_t x = 0; x < src->width; ++x, p += 3) ++counts[luminance(p[0], p[1], p[2])];
        if (progressCancels(kPhaseTone, y / 2, h, src->width,
                            dst->data + static_cast<long>(y + 1) * dst->cje)) {
            // The counts are still held during the first pass, so this way out has to free them;
            // in the second pass they are already gone.
            FREE(counts, 256 * sizeof(unsigned long));
            return PF_CANCELLED;
        }
    }
    double histogram[256];
    countsToShares(counts, static_cast<unsigned long>(src->width) * h, histogram);
    FREE(counts, 256 * sizeof(unsigned long));
    int16_t table[256];
    makeClippedStretchTable(histogram, table, strength);

    for (int32_t y = 0; y < h; ++y) {
        const unsigned char *in = src->data + static_cast<long>(y) * src->cje;
        unsigned char *out = dst->data + static_cast<long>(y) * dst->cje;
        for (int32_t x = 0; x < src->width; ++x, in += 3, out += 3) {
            const Colour c = recolour(in[0], in[1], in[2], table);
            out[0] = static_cast<uint8_t>(c.r);
            out[1] = static_cast<uint8_t>(c.g);
            out[2] = static_cast<uint8_t>(c.b);
        }
        // The second pass continues where the first ended: with h = 5 the first reports 0, 0, 1,
        // 1, 2 and the second 2, 2, 3, 3, 4.
        if (progressCancels(kPhaseTone, y / 2 + h / 2, h, src->width,
                            dst->data + static_cast<long>(y + 1) * dst->cje))
            return PF_CANCELLED;
    }
    return PF_OK;
}

}  // namespace

// Fills all 256 entries unless a pointer is null. The histogram must hold shares of the pixel
// count, not counts, because the sums are compared with kClipShare.
int16_t makeClippedStretchTable(const double *histogram, int16_t *table, double strength) {
    if (!histogram || !table) return PF_BAD_PARAMETER;
    int lo = 0;
    double sum = 0.0;
    for (int j = 0; j < 256; ++j) {
        sum += histogram[j];
        if (sum > kClipShare) {
            lo = j;
            break;
        }
    }
    int hi = 255;
    sum = 0.0;
    // The same search from the bright end. With shares summing to 1, hi cannot fall below lo:
    // otherwise the two clipped ends, at most 0.005 each, would cover the whole histogram.
    for (int j = 255; j >= 0; --j) {
        sum += histogram[j];
        if (sum > kClipShare) {
            hi = j;
            break;
        }
    }
    // The strength sets the half-width of the window of levels that are remapped. Strength 1.0
    // gives 0 to 255 and 0.5 gives 64 to 192; levels outside the window keep the identity set
    // below.
    const int c = static_cast<int>(strength * 256 * 0.5);
    const int start = std::max(128 - c, 0);
    const int end = std::min(c + 128, 255);
    for (int j = 0; j < 256; ++j) table[j] = static_cast<int16_t>(j);
    // A single occupied level has nothing to spread: the image passes unchanged.
    const int16_t range = static_cast<int16_t>(hi - lo);
    if (range == 0) return PF_OK;
    for (int j = start; j <= end; ++j) {
        // Maps lo to 0 and hi to end, rounding to nearest. With lo = 50, hi = 200 and strength
        // 1.0, level 125 becomes 75 x 255 / 150 + 0.5 = 128. Levels below lo can go negative and
        // levels above hi can exceed end, so the result is held within start..end, which also
        // keeps the table from decreasing where it meets the identity part.
        const int v = static_cast<int>(static_cast<double>((j - lo) * end) / range + 0.5);
        int mapped;
        if (v < 0)
            mapped = start;
        else if (v >= 256)
            mapped = std::min(end, 255);
        else
            mapped = std::clamp(v, start, end);
        table[j] = static_cast<int16_t>(mapped);
    }
    return PF_OK;
}

// Allocates dst once for the three variants, which only fill it. The depth is tested before the
// palette, so a 24-bit image takes the colour path even if its record carries a palette. After a
// later failure or cancel dst keeps its image; WorkingImages clears it on its next use or at the
// end.
int16_t stretchContrast(const CPict *src, CPict *dst, double strength) {
    int16_t status = checkStageSource(src, dst);
    if (status != PF_OK) return status;
    status = allocateStageImage(src, dst);
    if (status != PF_OK) return status;
    if (src->depth == 24) return stretchColour(src, dst, strength);
    if (src->palette) return stretchPalette(src, dst, strength);
    return stretchGrey(src, dst, strength);
}

int16_t applyLevelStage(const CPict *src, CPict *dst) {
    int16_t status = checkStageSource(src, dst);
    if (status != PF_OK) return status;
    status = VICopyCPictToCPict(src, dst);
    if (status != PF_OK) return status;
    // The level table is the identity (nothing measures the levels), so the pixels stay as
    // copied and the stage only reports its rows.
    for (int32_t y = 0; y < dst->height; ++y) {
        // Only a third of the row range is reported: for a height of 900 the row runs from 0 to
        // 299.
        if (progressCancels(kPhaseTone, y / 3, dst->height, dst->width,
                            dst->data + static_cast<long>(y + 1) * dst->cje))
            return PF_CANCELLED;
    }
    return PF_OK;
}

}  // namespace cap
