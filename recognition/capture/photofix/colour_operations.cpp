// Colour corrections: vividness, the two balances and the red-blue swap.
#include "colour_operations.h"

#include <algorithm>

#include "photofix.h"
#include "photofix_state.h"
#include "vktimgio_filters.h"

namespace cap {

namespace {

// The depth is read only once CheckCPictParameter has passed the record. The callers step three
// bytes per pixel, so another depth let through here would make them run past the end of each row.
bool validColourImage(const CPict *image) {
    return CheckCPictParameter(image) == PF_OK && image->depth == 24;
}

// Changes the colour in place. The near-grey case leaves before the HLS conversion, so a slight
// tint is not amplified: (130, 125, 120) has a spread of 10 and becomes (130, 130, 130), while
// (100, 95, 90) stays as it is.
void vividColour(uint8_t &r, uint8_t &g, uint8_t &b) {
    const int hi = std::max({r, g, b});
    const int lo = std::min({r, g, b});
    if (hi - lo <= 11) {
        if (hi >= 128) r = g = b = static_cast<uint8_t>(hi);
        return;
    }
    double hue, saturation, lightness;
    convertRgbToHls(r, g, b, &hue, &saturation, &lightness);
    // The test needs the saturation as converted, so it must come before the scaling below.
    // Lightness 0.6 moves to 0.65, and 0.85 would reach 1.025 and is held at 0.9. At lightness 0.3
    // a saturation of 0.4 gives 0.2, but a saturation of 0.6 leaves the lightness alone.
    if (lightness > 0.1 && lightness < 0.9 && (lightness > 0.5 || saturation < 0.5))
        lightness = std::clamp(lightness + 0.5 * (lightness - 0.5), 0.1, 0.9);
    saturation = std::clamp(saturation * 1.5, 0.0, 1.0);
    convertHlsToRgb(&r, &g, &b, hue, saturation, lightness);
}

// Table of the levels scaled by a factor, truncated and held at 255.
void scaledLevels(uint8_t *table, double factor) {
    // The limit is applied to the int before the cast, since 255 x 1.01 truncates to 257, which
    // would wrap to 1 in a byte. Truncation also means that a factor of 1.01 leaves the levels
    // under 100 unchanged.
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(std::min(static_cast<int>(i * factor), 255));
}

// Maps every pixel's three bytes through their tables, reporting phase 6 at first + y / split
// after each row y.
int16_t mapChannels(CPict *image, const uint8_t *red, const uint8_t *green, const uint8_t *blue,
                    int first, int split) {
    for (int32_t y = 0; y < image->height; ++y) {
        unsigned char *p = image->data + static_cast<long>(y) * image->cje;
        for (int32_t x = 0; x < image->width; ++x, p += 3) {
            p[0] = red[p[0]];
            p[1] = green[p[1]];
            p[2] = blue[p[2]];
        }
        // The work is in place, so a cancel after row y leaves rows 0 to y mapped and the later
        // rows as they were.
        if (progressCancels(kPhaseColour, first + y / split, image->height, image->width,
                            image->data + static_cast<long>(y) * image->cje))
            return PF_CANCELLED;
    }
    return PF_OK;
}

}  // namespace

int paletteEntries(const CPict *pict) {
    if (pict->palnum > 0) return pict->palnum;
    // A negative count gives no entries, so loops over the result do nothing; -1 is kept for a
    // depth without a default count.
    if (pict->palnum < 0) return 0;
    if (pict->depth == 4) return 16;
    if (pict->depth == 8) return 256;
    return -1;
}

int16_t vividColours(CPict *image) {
    const int16_t status = CheckCPictParameter(image);
    if (status != PF_OK) return status;
    if (image->depth < 8) return PF_BAD_PARAMETER;
    if (image->depth == 24) {
        for (int32_t y = 0; y < image->height; ++y) {
            unsigned char *p = image->data + static_cast<long>(y) * image->cje;
            for (int32_t x = 0; x < image->width; ++x, p += 3) vividColour(p[0], p[1], p[2]);
        }
        return PF_OK;
    }
    // This must precede the entry count, which would turn a missing palette into
    // VI_ERR_UNSUPPORTED.
    if (image->depth == 8 && !image->palette) return PF_OK;
    const int entries = image->palette ? paletteEntries(image) : -1;
    if (entries < 0) return VI_ERR_UNSUPPORTED;
    // Only the palette changes; the pixels keep their indices and so show the new colours.
    for (int i = 0; i < entries; ++i) {
        PaletteEntry &e = image->palette[i];
        uint8_t r = static_cast<uint8_t>(e.red), g = static_cast<uint8_t>(e.green),
                b = static_cast<uint8_t>(e.blue);
        vividColour(r, g, b);
        e = {r, g, b};
    }
    return PF_OK;
}

int16_t balanceColoursFixed(CPict *image) {
    if (!validColourImage(image)) return PF_BAD_PARAMETER;
    uint8_t lower[256], higher[256], same[256];
    scaledLevels(lower, 0.98);
    scaledLevels(higher, 1.01);
    for (int i = 0; i < 256; ++i) same[i] = static_cast<uint8_t>(i);
    return mapChannels(image, lower, same, higher, 0, 1);
}

int16_t balanceColoursByDominance(CPict *image) {
    if (!validColourImage(image)) return PF_BAD_PARAMETER;
    const int32_t h = image->height;
    long dominant[3] = {};
    for (int32_t y = 0; y < h; ++y) {
        const unsigned char *p = image->data + static_cast<long>(y) * image->cje;
        for (int32_t x = 0; x < image->width; ++x, p += 3) {
            dominant[0] += p[0] >= p[1] && p[0] >= p[2];
            dominant[1] += p[1] >= p[0] && p[1] >= p[2];
            dominant[2] += p[2] >= p[0] && p[2] >= p[1];
        }
        if (progressCancels(kPhaseColour, y / 2, h, image->width,
                            image->data + static_cast<long>(y) * image->cje))
            return PF_CANCELLED;
    }
    const double pixels = static_cast<double>(image->width) * h;
    int channel = -1;
    // The comparisons above count a tie for each channel involved, so several channels can pass;
    // the first in R, G, B order is taken. With 1000 pixels a channel needs at least 991.
    for (int c = 0; c < 3 && channel < 0; ++c)
        if (dominant[c] > 0.99 * pixels) channel = c;
    if (channel < 0) return PF_OK;
    uint8_t tables[3][256];
    for (int c = 0; c < 3; ++c) scaledLevels(tables[c], c == channel ? 0.95 : 1.05);
    // Counting reported the first half of the progress, so the mapping starts at h / 2 and
    // advances at half speed.
    return mapChannels(image, tables[0], tables[1], tables[2], h / 2, 2);
}

int16_t swapRedBlue(CPict *image) {
    // A refused image returns 0 here, not PF_BAD_PARAMETER as in the balance functions.
    if (!validColourImage(image)) return 0;
    for (int32_t y = 0; y < image->height; ++y) {
        unsigned char *p = image->data + static_cast<long>(y) * image->cje;
        for (int32_t x = 0; x < image->width; ++x, p += 3) std::swap(p[0], p[2]);
    }
    return PF_OK;
}

}  // namespace cap
