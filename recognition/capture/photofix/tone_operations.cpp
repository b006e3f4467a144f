// Histogram searches, the level check and level table, highlight expansion, tone tables and
// curves, and the toning.
#include "tone_operations.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "colour_operations.h"
#include "photofix.h"
#include "photofix_stages.h"
#include "stage_images.h"
#include "vktalloc9.h"
#include "vktimgio_filters.h"

namespace cap {

namespace {

// Share of the pixels that checkLevels passes over at each end before it takes a level as the end
// of the range, so a few stray pixels do not widen it.
constexpr double kLevelClip = 0.005;
constexpr double kThinShare = 0.01;

// The depth is part of the test so that a 24-bit record that happens to carry a palette is still
// toned through its pixels.
bool hasPalette(const CPict *image) {
    return image->palette != nullptr && image->depth <= 8;
}

// Shares of counts of width x height pixels.
void sharesOf(const unsigned long *counts, const CPict *image, double *histogram) {
    // The product is formed in double, so large images do not overflow 32 bits.
    const double pixels = static_cast<double>(image->width) * image->height;
    for (int level = 0; level < 256; ++level)
        histogram[level] = static_cast<double>(counts[level]) / pixels;
}

int step(int from, int to) {
    return from <= to ? 1 : -1;
}

// Level of a palette index: its entry's luminance, or the index itself past the palette.
void paletteLevels(const CPict *image, int *levels) {
    // Indices past the palette map to themselves, so a pixel with such an index still lands in one
    // of the 256 counters.
    for (int i = 0; i < 256; ++i) {
        levels[i] = i < image->palnum
                        ? luminance(image->palette[i].red & 0xff, image->palette[i].green & 0xff,
                                    image->palette[i].blue & 0xff)
                        : i;
    }
}

// Replaces the record's pixels by new ones of another depth, keeping its file name and
// resolutions; the old pixels and palette are released.
void replaceImage(CPict *image, CPict *with) {
    char *filename = image->filename;
    const int16_t xres = image->xres, yres = image->yres, res = image->res;
    // The name and resolutions are saved beforehand because the assignment that follows overwrites
    // the whole record.
    ClearCPictInfo(image);
    *image = *with;
    image->filename = filename;
    image->xres = xres;
    image->yres = yres;
    image->res = res;
    // The pixels and palette now belong to image; resetting the source keeps a later clear from
    // releasing them a second time.
    InitCPictInfo(with);
}

}  // namespace

// Both ends are included and the walk may go up or down. Equal shares keep the level met first,
// the one nearest from: walking 255 to 128 over equal peaks at 240 and 200 gives 240. The result
// is -1 when no level is occupied.
int findPeakLevel(const double *histogram, int from, int to) {
    int best = -1;
    for (int j = from;; j += step(from, to)) {
        if (histogram[j] >= kOccupiedShare && (best < 0 || histogram[j] > histogram[best]))
            best = j;
        // The end is tested after the level was looked at, so to itself is included and from == to
        // looks at one level.
        if (j == to) break;
    }
    return best;
}

// Empty levels are passed over, so the valley is the weakest level that is still occupied, or -1
// when there is none.
int findValleyLevel(const double *histogram, int from, int to) {
    int best = -1;
    for (int j = from;; j += step(from, to)) {
        if (histogram[j] >= kOccupiedShare) {
            if (best < 0 || histogram[j] < histogram[best]) best = j;
            // An occupied level this weak ends the walk at once, even if a weaker one follows
            // further on.
            if (histogram[j] < 0.001) break;
        }
        if (j == to) break;
    }
    return best;
}

// The ends may come in either order and are clamped to the histogram, so callers can pass them as
// they find them.
double sumHistogramRange(const double *histogram, int a, int b) {
    const int lo = std::clamp(std::min(a, b), 0, 255);
    const int hi = std::clamp(std::max(a, b), 0, 255);
    double sum = 0;
    for (int j = lo; j <= hi; ++j) sum += histogram[j];
    return sum;
}

// Plain grey images go to the library histogram; palette and 24-bit images are counted by
// luminance. Other depths are refused before anything is allocated.
int16_t levelHistogram(const CPict *image, double *histogram) {
    if (image->depth == 8 && !image->palette) return calcNormalizedHistogram(image, histogram);
    if (image->depth != 8 && image->depth != 24) return PF_BAD_PARAMETER;
    // The counters are incremented without being cleared here, so this relies on the buffer
    // starting at zero.
    WorkBuffer<unsigned long> counts(256);
    if (!counts.data) return PF_NO_MEMORY;
    if (image->depth == 8) {
        int levels[256];
        // The luminance is worked out once for each palette index, leaving one lookup per pixel.
        paletteLevels(image, levels);
        for (int32_t y = 0; y < image->height; ++y) {
            const unsigned char *p = image->data + static_cast<long>(y) * image->cje;
            for (int32_t x = 0; x < image->width; ++x) ++counts.data[levels[p[x]]];
        }
    } else {
        for (int32_t y = 0; y < image->height; ++y) {
            const unsigned char *p = image->data + static_cast<long>(y) * image->cje;
            for (int32_t x = 0; x < image->width; ++x, p += 3)
                ++counts.data[luminance(p[0], p[1], p[2])];
        }
    }
    sharesOf(counts.data, image, histogram);
    return PF_OK;
}

// Returns 1 when the range is narrower than 128 levels, when the upper peak is more than twice the
// lower one, or when the bulk of the pixels lies above the dividing level d; otherwise 0.
int16_t checkLevels(const CPict *image, double *histogram) {
    if (CheckCPictParameter(image) != PF_OK || image->depth != 24 || !histogram)
        return PF_BAD_PARAMETER;
    const int16_t status = levelHistogram(image, histogram);
    if (status != PF_OK) return status;
    int lo = -1, hi = -1;
    double sum = 0;
    for (int j = 0; j < 256 && lo < 0; ++j)
        if ((sum += histogram[j]) > kLevelClip) lo = j;
    sum = 0;
    for (int j = 255; j >= 0 && hi < 0; --j)
        if ((sum += histogram[j]) > kLevelClip) hi = j;
    if (lo < 0 || hi < 0) return 0;
    if (hi - lo < 128) return 1;
    // The divide lies 40 percent up the range: lo = 20 and hi = 220 give 100, so the upper peak is
    // sought in 220..100 and the lower one in 20..99.
    const int d = static_cast<int>((hi - lo) * 0.4 + lo);
    const int upper = findPeakLevel(histogram, hi, d);
    const int lower = findPeakLevel(histogram, lo, d - 1);
    const double upperShare = upper < 0 ? 0 : histogram[upper];
    const double lowerShare = lower < 0 ? 0 : histogram[lower];
    // Shares of 0.05 above and 0.02 below give 0.025 > 0.02 and so 1; a missing lower peak counts
    // as 0.
    if (upperShare * 0.5 > lowerShare) return 1;
    int bulk = -1;
    sum = 0;
    // bulk is the level at which 80 percent of the pixels have been passed, counting down from hi.
    for (int j = hi; j >= 0 && bulk < 0; --j)
        if ((sum += histogram[j]) > 0.8) bulk = j;
    return d < bulk ? 1 : 0;
}

void makeLevelTable(const double *histogram, uint8_t *table) {
    // The table starts as the identity, so both early returns below leave an image unchanged when
    // it is applied.
    for (int j = 0; j < 256; ++j) table[j] = static_cast<uint8_t>(j);
    const int white = findPeakLevel(histogram, 255, 128);
    const int black = findPeakLevel(histogram, 0, 127);
    if (white < 0 || black < 0) return;
    const double lowerHalf = sumHistogramRange(histogram, 0, 127);
    int median = 127;
    double sum = 0;
    // Finds the level that splits the pixels of the dark half in two; 127 stands when that half is
    // empty.
    for (int j = 0; j < 128; ++j) {
        if ((sum += histogram[j]) > lowerHalf / 2) {
            median = j;
            break;
        }
    }
    // A black peak with under a fifth of the dark half at or below it is too weak to serve as the
    // black point, so the median is used. The cap of 25 that follows limits how far dark levels
    // are pulled down.
    int b =
        sumHistogramRange(histogram, 0, black) < 0.2 * lowerHalf ? median : std::min(black, median);
    b = std::min(b, 25);
    // With w at least 230 and b at most 25 the divisor below is never less than 205.
    const int w = std::max(white, 230);
    // The image already spans nearly the full range, so the identity is kept.
    if (w >= 250 && b <= 5) return;
    for (int j = 5; j <= 250; ++j) {
        // For b = 20 and w = 230, level 30 becomes 12, 125 stays 125 and 230 becomes 250. Levels 0
        // to 4 and 251 to 255 are outside the loop and keep their values, and the clamp to 5..250
        // keeps the table rising.
        const double v = std::floor((j - b) * 250.0 / (w - b) + 0.5);
        table[j] = static_cast<uint8_t>(std::clamp(v, 5.0, 250.0));
    }
}

// Looks for a long thin slope below the brightest peak and, if there is one, lifts the levels from
// a valley in the mid-tones upwards. An image without such a slope is returned unchanged with
// PF_OK.
int16_t expandHighlights(CPict *image) {
    int16_t status = CheckCPictParameter(image);
    if (status != PF_OK) return status;
    double histogram[256];
    if ((status = levelHistogram(image, histogram)) != PF_OK) return status;
    const int peak = findPeakLevel(histogram, 255, 129);
    if (peak < 0) return PF_OK;
    // Walk down from the peak until more than four thin occupied levels follow each other.
    int tail = -1;
    int thin = 0;
    for (int j = peak; j > 129; --j) {
        // An empty level neither adds to the run nor ends it; a level with a share of 0.01 or more
        // starts the count again. tail is thus the fifth thin level in a row.
        if (histogram[j] < kOccupiedShare) continue;
        thin = histogram[j] < kThinShare ? thin + 1 : 0;
        if (thin > 4) {
            tail = j;
            break;
        }
    }
    if (tail < 0) return PF_OK;
    // A tail at 232 or higher lies close to white. It is accepted only when more than two levels
    // in 129..230 hold over one percent each, so that there is something for the curve to lift.
    if (tail - 1 > 230.4) {
        int strong = 0;
        for (int j = 230; j > 128; --j)
            if (histogram[j] >= kOccupiedShare && histogram[j] > kThinShare) ++strong;
        if (strong <= 2) return PF_OK;
    }
    if (tail - 1 < 150) return PF_OK;
    // The curve starts at the valley so that darker levels keep their values; without an occupied
    // level in 66..128 it starts at 128.
    int c = findValleyLevel(histogram, 128, 66);
    if (c < 0) c = 128;
    double table[256];
    for (int j = 0; j < 256; ++j) {
        if (j < c || j > 249) {
            table[j] = j;
        } else {
            // The exponent is 1 / 1.8. With c = 100, level 150 rises to about 203, while level 200
            // would pass 250 and is clamped. Levels above 249 keep their values, so the order of
            // the levels is preserved.
            const double v = c + std::pow((j - c) / 255.0, 0.5555555555555556) * 255;
            table[j] = std::clamp(v, 5.0, 250.0);
        }
    }
    return applyTone(image, table);
}

// With a = 1.2 and b = -10, level 5 becomes 0 and 200 becomes 230. Level 255 becomes 296 unless
// clampTop holds it at 255.
void makeLinearTable(double *table, double a, double b, bool clampTop) {
    for (int i = 0; i < 256; ++i) {
        double v = std::max(a * i + b, 0.0);
        if (clampTop) v = std::min(v, 255.0);
        table[i] = v;
    }
}

// Changes the colours and leaves the pixel indices alone, so the cost does not depend on the image
// size.
int16_t applyPaletteTone(CPict *image, const double *table) {
    if (!image || !image->palette || !table) return PF_BAD_PARAMETER;
    const int entries = paletteEntries(image);
    if (entries < 0) return VI_ERR_UNSUPPORTED;
    for (int i = 0; i < entries; ++i) {
        PaletteEntry &e = image->palette[i];
        // The fraction is dropped, not rounded, and the byte cast keeps the low eight bits, so the
        // table must stay within 0..255: an entry of 296 would become 40.
        e.red = static_cast<int16_t>(static_cast<uint8_t>(static_cast<int>(table[e.red & 0xff])));
        e.green =
            static_cast<int16_t>(static_cast<uint8_t>(static_cast<int>(table[e.green & 0xff])));
        e.blue = static_cast<int16_t>(static_cast<uint8_t>(static_cast<int>(table[e.blue & 0xff])));
    }
    return PF_OK;
}

int16_t applyTone(CPict *image, const double *table) {
    if (hasPalette(image)) return applyPaletteTone(image, table);
    return applyToneTable(image, table);
}

// Grey images are brightened by a square root, level 64 becoming about 128; colour and palette
// images are darkened by 2f - sqrt(f), level 128 becoming about 75.
int16_t applySquareRootTone(CPict *image) {
    const int16_t status = CheckCPictParameter(image);
    if (status != PF_OK) return status;
    if (image->depth == 1) return PF_BAD_PARAMETER;
    const bool grey = image->depth == 8 && !hasPalette(image);
    double table[256];
    for (int i = 0; i < 256; ++i) {
        const double f = i / 255.0;
        // 2f - sqrt(f) is negative below f = 0.25: those levels become 0.
        table[i] = grey ? std::sqrt(f) * 255 : std::clamp((2 * f - std::sqrt(f)) * 255, 0.0, 255.0);
    }
    return applyTone(image, table);
}

int16_t applyGammaTone(CPict *image, double gamma) {
    const int16_t status = CheckCPictParameter(image);
    if (status != PF_OK) return status;
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // as well.
    if (image->depth == 1 || !(gamma > 0 && gamma <= 5)) return PF_BAD_PARAMETER;
    if (gamma == 1) return PF_OK;
    double table[256];
    // A gamma above 1 brightens: with 2, level 64 becomes about 128. Both 0 and 255 stay where
    // they are.
    for (int i = 0; i < 256; ++i) table[i] = std::pow(i / 255.0, 1 / gamma) * 255;
    return applyTone(image, table);
}

// The ramp goes from white at level 0 to brown at 204 and 205 and on to black at 255. The 102 and
// 25 are half of the divisors and round to the nearest value; level 230 gets a red of (75 * 25 +
// 25) / 50 = 38.
void makeToningPalette(PaletteEntry *palette) {
    constexpr int kBrown[3] = {75, 62, 22};
    for (int i = 0; i < 256; ++i) {
        int c[3];
        for (int k = 0; k < 3; ++k) {
            if (i <= 204)
                c[k] = (255 * (204 - i) + kBrown[k] * i + 102) / 204;
            else if (i == 205)
                c[k] = kBrown[k];
            else
                c[k] = (kBrown[k] * (255 - i) + 25) / 50;
        }
        palette[i] = {static_cast<int16_t>(c[0]), static_cast<int16_t>(c[1]),
                      static_cast<int16_t>(c[2])};
    }
}

// Colour pixels and palette entries are replaced in place by the toning colour of their luminance.
// Images of 1 or 4 bits, and grey ones, end up as 8-bit images that carry the toning palette.
int16_t applyToning(CPict *image) {
    int16_t status = CheckCPictParameter(image);
    if (status != PF_OK) return status;
    PaletteEntry toning[256];
    makeToningPalette(toning);
    if (image->depth == 24) {
        for (int32_t y = 0; y < image->height; ++y) {
            unsigned char *p = image->data + static_cast<long>(y) * image->cje;
            for (int32_t x = 0; x < image->width; ++x, p += 3) {
                const PaletteEntry &e = toning[luminance(p[0], p[1], p[2])];
                p[0] = static_cast<uint8_t>(e.red);
                p[1] = static_cast<uint8_t>(e.green);
                p[2] = static_cast<uint8_t>(e.blue);
            }
        }
        return PF_OK;
    }
    if (image->depth == 8 && image->palette) {
        const int entries = paletteEntries(image);
        for (int i = 0; i < entries; ++i) {
            PaletteEntry &e = image->palette[i];
            // The luminance is taken from the old entry before the assignment replaces it.
            e = toning[luminance(e.red & 0xff, e.green & 0xff, e.blue & 0xff)];
        }
        return PF_OK;
    }
    if (image->depth != 1 && image->depth != 4 && image->depth != 8) return VI_ERR_UNSUPPORTED;

    // A grey image of the levels, which then carries the toning palette.
    CPict grey;
    // The record must be initialised first because the failure paths below clear it even when no
    // pixels were created.
    InitCPictInfo(&grey);
    if (image->depth == 1) {
        status = MakeGrayScaleDataFromBinData(image, &grey);
    } else if (image->depth == 4) {
        grey.width = image->width;
        grey.height = image->height;
        grey.depth = 8;
        status = CreateNewImageToCPictInfo(&grey);
        if (status == PF_OK) {
            int levels[16];
            for (int i = 0; i < 16; ++i) {
                // Without a palette entry the 16 values are spread evenly over 0..255 in steps of
                // 17, so 15 becomes 255.
                levels[i] =
                    image->palette && i < paletteEntries(image)
                        ? luminance(image->palette[i].red & 0xff, image->palette[i].green & 0xff,
                                    image->palette[i].blue & 0xff)
                        : i * 17;
            }
            for (int32_t y = 0; y < image->height; ++y) {
                const unsigned char *in = image->data + static_cast<long>(y) * image->cje;
                unsigned char *out = grey.data + static_cast<long>(y) * grey.cje;
                for (int32_t x = 0; x < image->width; ++x)
                    out[x] = static_cast<uint8_t>(levels[(in[x / 2] >> (x % 2 ? 0 : 4)) & 0x0f]);
            }
        }
    }
    if (status != PF_OK) {
        ClearCPictInfo(&grey);
        return status;
    }
    // The palette is allocated before the image is touched, so a lack of memory leaves the
    // caller's image as it was. It comes from the heap because the record takes ownership of it.
    auto *palette = static_cast<PaletteEntry *>(ICALLOC(256, sizeof(PaletteEntry)));
    if (!palette) {
        ClearCPictInfo(&grey);
        return PF_NO_MEMORY;
    }
    std::memcpy(palette, toning, sizeof toning);
    // An 8-bit grey image keeps its pixels: they are the levels already.
    CPict *target = image->depth == 8 ? image : &grey;
    // A palette the target already has is released before its pointer is overwritten.
    IFREE(target->palette, 0);
    target->palette = palette;
    target->palnum = 256;
    // Only the 1-bit and 4-bit cases built new pixels; they move into the caller's record here,
    // together with the palette just attached.
    if (target == &grey) replaceImage(image, &grey);
    return PF_OK;
}

}  // namespace cap
