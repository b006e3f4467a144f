/*
 * letter_color.cpp: the colours of the letters of a colour image, chosen by a 1-bit mask (black
 * mask pixels are the letters): their mean colour, their full ColorInfo, their range per
 * channel, and the palette entries nearest to the letter and ground colours.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "color_forms.h"
#include "base/bits_stage.h"

namespace eng {

namespace {

// Sets 0 to 2 of the channels hold the letters' R, G and B, sets 3 to 5 the ground's. The cube
// keeps the top four bits of each channel: colour (200, 100, 50) falls in cell 12 * 256 + 6 * 16 +
// 3 = 3171.
inline void addColour(MaskedHistograms &h, bool fg, int r, int g, int b) {
    const int set = fg ? 0 : 3;
    ++h.channels[set][r];
    ++h.channels[set + 1][g];
    ++h.channels[set + 2][b];
    int32_t *cube = fg ? h.foreground : h.background;
    ++cube[(r >> 4) * 256 + (g >> 4) * 16 + (b >> 4)];
}

// The leftmost pixel of a byte is its highest bit: x = 10 reads byte 1 with the bit 0x20.
inline bool maskBit(const unsigned char *row, int32_t x) {
    return (row[x >> 3] & (0x80u >> (x & 7))) != 0;
}

// The usable colour of each palette index (false past the palette or outside 0..255).
void paletteTable(const CPict *colour, int indices, bool usable[256], int16_t rgb[256][3]) {
    // Entries from indices upwards are not written, so the caller must hand over arrays that are
    // already cleared.
    for (int v = 0; v < indices; ++v) {
        usable[v] = false;
        if (colour->palette == nullptr || v >= colour->palnum) continue;
        const PaletteEntry &e = colour->palette[v];
        if (e.red < 0 || e.red > 255 || e.green < 0 || e.green > 255 || e.blue < 0 || e.blue > 255)
            continue;
        usable[v] = true;
        rgb[v][0] = e.red;
        rgb[v][1] = e.green;
        rgb[v][2] = e.blue;
    }
}

// mean of one channel histogram, or -1 when it is empty.
int32_t channelMean(const int32_t hist[256]) {
    // The sums are 64-bit because a level times its count can pass 32 bits on a large image. The
    // division drops the fraction: one pixel at 10 and one at 13 give 11.
    int64_t total = 0, sum = 0;
    for (int i = 0; i < 256; ++i) {
        total += hist[i];
        sum += static_cast<int64_t>(i) * hist[i];
    }
    return total > 0 ? static_cast<int32_t>(sum / total) : -1;
}

}  // namespace

// Counts are added to h and h is never cleared here, so callers pass a zeroed one. Arguments are
// checked before any counting, which leaves h untouched on ENG_ERR_PARAM. The caller's rect is
// changed in place.
int buildMaskedColorHistograms(MaskedHistograms &h, const CPict *mask, int32_t rect[4],
                               const CPict *colour) {
    if (mask == nullptr || mask->data == nullptr || colour == nullptr || colour->data == nullptr ||
        rect == nullptr)
        return ENG_ERR_PARAM;
    const int16_t depth = colour->depth;
    if (depth != 8 && depth != 24 && depth != 4) return ENG_ERR_PARAM;
    normalizeRectToImage(mask, rect);
    // The mask's bits reach as far as its rows; the colour image may be smaller than it.
    const int32_t x1 = std::min({rect[2], mask->cje * 8 - 1, colour->width - 1});
    const int32_t y1 = std::min({rect[3], mask->height - 1, colour->height - 1});
    // The caller gets back the right and bottom edges really scanned. If they end up before the
    // left or top edge, the loops do not run and the result is ENG_OK with nothing counted.
    rect[2] = std::min(rect[2], x1);
    rect[3] = std::min(rect[3], y1);
    // Only an 8-bit image without a palette counts as grey. A 4-bit image without one goes through
    // the table, where no index is usable, so none of its pixels are counted.
    const bool grey = depth == 8 && colour->palette == nullptr;
    bool usable[256] = {};
    int16_t rgb[256][3] = {};
    if (depth != 24 && !grey) paletteTable(colour, depth == 4 ? 16 : 256, usable, rgb);
    for (int32_t y = rect[1]; y <= y1; ++y) {
        const unsigned char *m = mask->data + static_cast<size_t>(y) * mask->cje;
        const unsigned char *src = colour->data + static_cast<size_t>(y) * colour->cje;
        for (int32_t x = rect[0]; x <= x1; ++x) {
            const bool fg = maskBit(m, x);
            if (depth == 24) {
                const unsigned char *p = src + 3 * static_cast<size_t>(x);
                addColour(h, fg, p[0], p[1], p[2]);
                continue;
            }
            // Two 4-bit pixels share a byte, the even x in the high half.
            const int v =
                depth == 8 ? src[x] : ((x & 1) == 0 ? src[x >> 1] >> 4 : src[x >> 1] & 15);
            if (grey) {
                ++h.channels[fg ? 0 : 3][v];
                // A grey level has the same top four bits in all three channels, so its cell is (v
                // >> 4) * (256 + 16 + 1). Level 200 gives 12 * 273 = 3276.
                ++(fg ? h.foreground : h.background)[(v >> 4) * 273];
            } else if (usable[v]) {
                addColour(h, fg, rgb[v][0], rgb[v][1], rgb[v][2]);
            }
        }
    }
    // The loop counted grey pixels in the first channel of each set only; G and B are equal to it,
    // so one copy at the end replaces two increments per pixel.
    if (grey) {
        for (int set = 0; set < 6; set += 3) {
            std::memcpy(h.channels[set + 1], h.channels[set], sizeof h.channels[set]);
            std::memcpy(h.channels[set + 2], h.channels[set], sizeof h.channels[set]);
        }
    }
    return ENG_OK;
}

// On false rgb is left as it was, and the caller supplies its own default.
bool meanOfMaskedSet(const MaskedHistograms &h, bool foreground, int16_t rgb[3]) {
    const int base = foreground ? 0 : 3;
    // Every pixel counts once in each channel: an empty R histogram is an empty set.
    if (channelMean(h.channels[base]) < 0) return false;
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<int16_t>(channelMean(h.channels[base + c]));
    return true;
}

// Distance is the sum of the absolute channel differences. Without a palette the index is the grey
// level itself, the plain average of the three channels.
void findNearestColor(const CPict *colour, const int16_t rgb[3], int16_t *index) {
    if (colour == nullptr || rgb == nullptr || index == nullptr) return;
    if (colour->palette == nullptr) {
        *index = static_cast<int16_t>((rgb[0] + rgb[1] + rgb[2]) / 3);
        return;
    }
    *index = 0;
    if (colour->palnum < 2) return;
    int16_t best = 0;
    for (int k = 0; k < colour->palnum; ++k) {
        const PaletteEntry &e = colour->palette[k];
        const auto d = static_cast<int16_t>(std::abs(rgb[0] - e.red) + std::abs(rgb[1] - e.green) +
                                            std::abs(rgb[2] - e.blue));
        // The strict comparison keeps the lowest index when several entries are equally near.
        if (k == 0 || d < best) {
            best = d;
            *index = static_cast<int16_t>(k);
        }
    }
}

// A level counts only with at least ten letter pixels, so stray colours do not stretch the range,
// which is then widened by one level and kept within 0..255. Levels 40 to 90 give low 39 and high
// 91. A channel with no such level gives the inverted range 255 to 0, also when the histograms
// could not be built.
int letterColorRange(const CPict *colour, const CPict *mask, int32_t rect[4], int16_t low[3],
                     int16_t high[3]) {
    if (mask != nullptr && mask->depth != 1) return ENG_ERR_PARAM;
    if (low == nullptr || high == nullptr) return ENG_ERR_PARAM;
    MaskedHistograms h{};
    const int status = buildMaskedColorHistograms(h, mask, rect, colour);
    for (int c = 0; c < 3; ++c) {
        const int32_t *hist = h.channels[c];
        int first = -1, last = -1;
        for (int i = 0; i < 256; ++i) {
            if (hist[i] > 9) {
                if (first < 0) first = i;
                last = i;
            }
        }
        low[c] = static_cast<int16_t>(first < 0 ? 255 : first == 0 ? 0 : first - 1);
        high[c] = static_cast<int16_t>(last < 0 ? 0 : last == 255 ? 255 : last + 1);
    }
    return status;
}

// Returns 1 when letter pixels were counted and 0 when none were. The builder's status is not
// passed on: its failure leaves the histograms empty, so the colours fall back to black letters on
// white ground.
int letterAndBackgroundIndices(const CPict *colour, const CPict *mask, int32_t rect[4],
                               int16_t fg[3], int16_t bg[3], int16_t *fgIndex, int16_t *bgIndex) {
    if (mask != nullptr && mask->depth != 1) return ENG_ERR_PARAM;
    if (fg == nullptr || bg == nullptr || fgIndex == nullptr || bgIndex == nullptr)
        return ENG_ERR_PARAM;
    MaskedHistograms h{};
    buildMaskedColorHistograms(h, mask, rect, colour);
    const bool any = meanOfMaskedSet(h, true, fg);
    if (!any) fg[0] = fg[1] = fg[2] = 0;
    if (!meanOfMaskedSet(h, false, bg)) bg[0] = bg[1] = bg[2] = 255;
    findNearestColor(colour, fg, fgIndex);
    findNearestColor(colour, bg, bgIndex);
    return any ? 1 : 0;
}

}  // namespace eng

int VIGetLetterColorFromCPICT(const CPict *colour, const CPict *mask, int32_t *rect,
                              int16_t rgb[3]) {
    // A null mask passes this test and is refused by the histogram builder, which leaves the set
    // empty and leads to black and 0 below.
    if ((mask != nullptr && mask->depth != 1) || rgb == nullptr) return ENG_ERR_PARAM;
    eng::MaskedHistograms h{};
    const int status = eng::buildMaskedColorHistograms(h, mask, rect, colour);
    if (eng::meanOfMaskedSet(h, true, rgb)) return status;
    rgb[0] = rgb[1] = rgb[2] = 0;
    return 0;
}

// The two lists are built first and info is written only once both exist, so a memory failure
// leaves info unchanged and frees the cells made so far. On success info holds both lists.
int VIGetForegroundColorInfoFromCPICT(const CPict *colour, const CPict *mask, int32_t *rect,
                                      ColorInfo *info) {
    if ((mask != nullptr && mask->depth != 1) || info == nullptr) return ENG_ERR_PARAM;
    eng::MaskedHistograms h{};
    eng::buildMaskedColorHistograms(h, mask, rect, colour);
    int16_t mean[3] = {0, 0, 0};
    eng::meanOfMaskedSet(h, true, mean);
    // The bounds start inverted so that the first cell sets both; with no letter pixels they stay
    // at 255 and 0.
    int lower[3] = {255, 255, 255}, upper[3] = {0, 0, 0};
    ColorInfoNode *cells = nullptr;
    // R outermost, B innermost; each cell goes in front, so the last visited comes first.
    for (int cell = 0; cell < eng::kColorCells; ++cell) {
        const int32_t count = h.foreground[cell];
        if (count <= 0) continue;
        // Undoes the cube index and gives the lowest colour of the cell: 3171 becomes (192, 96,
        // 48). The upper bounds are therefore at most 240.
        const int corner[3] = {(cell >> 8) * 16, ((cell >> 4) & 15) * 16, (cell & 15) * 16};
        ColorInfoNode *node = eng::newColorInfoNode(count, corner[0], corner[1], corner[2], cells);
        if (node == nullptr) {
            eng::freeColorInfoNodes(cells);
            return ENG_ERR_MEMORY;
        }
        cells = node;
        for (int c = 0; c < 3; ++c) {
            lower[c] = std::min(lower[c], corner[c]);
            upper[c] = std::max(upper[c], corner[c]);
        }
    }
    const int16_t box[2][3] = {{static_cast<int16_t>(lower[0]), static_cast<int16_t>(lower[1]),
                                static_cast<int16_t>(lower[2])},
                               {static_cast<int16_t>(upper[0]), static_cast<int16_t>(upper[1]),
                                static_cast<int16_t>(upper[2])}};
    ColorInfoNode *chain = eng::newColorChain(mean, box[0], box[1]);
    if (chain == nullptr) {
        eng::freeColorInfoNodes(cells);
        return ENG_ERR_MEMORY;
    }
    info->status = 1;
    info->chain = chain;
    info->cells = cells;
    return ENG_OK;
}
