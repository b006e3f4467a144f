/*
 * color_form.cpp: colour forms in black and white by colour thresholds against their ground,
 * and the removal of measured colours (a ColorInfo) from a black-and-white page.
 */
#include <algorithm>
#include <cstdlib>

#include "color_forms.h"
#include "base/bits_stage.h"

namespace eng {

namespace {

// The threshold below the ground colour that makes a pixel ink at offset 0.
constexpr int16_t kGroundMargin = 30;

// The rectangle held to the image and to bin; empty (x0 > x1 or y0 > y1) when reversed.
struct Span {
    // Both ends are inclusive: x0 == x1 still covers one column, so the row and column loops run
    // with <=.
    int32_t x0, x1, y0, y1;
    bool empty() const { return x0 > x1 || y0 > y1; }
};

// The rectangle is read as left, top, right, bottom. Each edge is clipped on its own and not
// reordered, so one lying wholly outside comes out reversed: a left edge of 120 on an image 100
// wide gives x0 = 120 and x1 = 99, which empty() reports.
Span clipToBoth(const CPict *image, const CPict *bin, const int32_t rect[4]) {
    Span s;
    s.x0 = std::max(rect[0], 0);
    s.y0 = std::max(rect[1], 0);
    // The bin's limit is its row bytes times 8, so a bit written at x1 still lies inside the row
    // even when bin is narrower than the image.
    s.x1 = std::min({rect[2], image->width - 1, bin->cje * 8 - 1});
    s.y1 = std::min({rect[3], image->height - 1, bin->height - 1});
    return s;
}

// The lowest multiple of 16 not above v.
inline int16_t cellFloor(int16_t v) {
    return static_cast<int16_t>((v >> 4) * 16);
}

// Every comparison is strict, so a channel equal to its threshold does not count as below or
// between. With low = (210, 205, 190), the colour (215, 200, 195) is ink for kBelowAny through
// green alone, but not for kBelowAll.
inline bool selects(int16_t mode, int r, int g, int b, const int16_t low[3],
                    const int16_t high[3]) {
    switch (mode) {
        case kBelowAll:
            return r < low[0] && g < low[1] && b < low[2];
        case kBelowAny:
            return r < low[0] || g < low[1] || b < low[2];
        // Stands for kBetween, as the callers pass modes 1 to 3. It is the one branch that reads
        // high, which may be null for the other two.
        default:
            return low[0] < r && r < high[0] && low[1] < g && g < high[1] && low[2] < b &&
                   b < high[2];
    }
}

// The colour of palette index v: the entry, or the grey level for an 8-bit image without
// palette; false for an index past the palette.
inline bool paletteColour(const CPict *image, int v, int16_t rgb[3]) {
    if (image->palette == nullptr) {
        // Without a palette only an 8-bit index can stand for its own grey level; a 4-bit index
        // has no colour here and is skipped.
        if (image->depth != 8) return false;
        rgb[0] = rgb[1] = rgb[2] = static_cast<int16_t>(v);
        return true;
    }
    if (v >= image->palnum) return false;
    rgb[0] = image->palette[v].red;
    rgb[1] = image->palette[v].green;
    rgb[2] = image->palette[v].blue;
    return true;
}

// Sets the bits of row dst over x0..x1 where black(x) holds, a byte at a time.
template <class Black>
void setRowBits(unsigned char *dst, int32_t x0, int32_t x1, Black black) {
    // x is carried through both loops: the inner one leaves it at the start of the next byte. For
    // x0 = 5 and x1 = 18 the runs are 5..7, 8..15 and 16..18, each gathered in bits and written
    // once.
    int32_t x = x0;
    while (x <= x1) {
        const int32_t byte = x >> 3;
        const int32_t end = std::min(x1, byte * 8 + 7);
        unsigned bits = 0;
        for (; x <= end; ++x)
            if (black(x)) bits |= 0x80u >> (x & 7);
        // The OR keeps the bits outside x0..x1 in the first and last byte, and any bit already
        // black stays black.
        dst[byte] |= static_cast<unsigned char>(bits);
    }
}

// Clears the set bits of row dst over x0..x1 where white(x) holds.
template <class White>
void clearRowBits(unsigned char *dst, int32_t x0, int32_t x1, White white) {
    for (int32_t x = x0; x <= x1; ++x) {
        // The leftmost pixel of a byte is its highest bit: x = 10 is byte 1, mask 0x20.
        const unsigned mask = 0x80u >> (x & 7);
        // The bit is tested first, so the colour is looked up for black pixels alone and white
        // ones stay as they are.
        if ((dst[x >> 3] & mask) != 0 && white(x)) dst[x >> 3] &= static_cast<unsigned char>(~mask);
    }
}

inline int nibbleAt(const unsigned char *row, int32_t x) {
    // The even pixel sits in the high half: x = 5 reads the low half of byte 2.
    return (x & 1) == 0 ? row[x >> 1] >> 4 : row[x >> 1] & 0x0f;
}

// Modes 1 to 3 on a 24-bit image, the mode fixed for the inner loop.
template <int16_t Mode>
void thresholdRgb(const CPict *image, CPict *bin, const Span &s, const int16_t low[3],
                  const int16_t high[3]) {
    for (int32_t y = s.y0; y <= s.y1; ++y) {
        // cje is the row length in bytes. Widening y first keeps the product from overflowing int
        // on a large image.
        const unsigned char *src = image->data + static_cast<size_t>(y) * image->cje;
        unsigned char *dst = bin->data + static_cast<size_t>(y) * bin->cje;
        setRowBits(dst, s.x0, s.x1, [&](int32_t x) {
            const unsigned char *p = src + 3 * static_cast<size_t>(x);
            return selects(Mode, p[0], p[1], p[2], low, high);
        });
    }
}

// Modes 1 to 3 on a palette image (8 or 4 bits): each index decided once.
void thresholdPalette(const CPict *image, CPict *bin, const Span &s, int16_t mode,
                      const int16_t low[3], const int16_t high[3]) {
    // The table has 256 entries, so any byte of an 8-bit row can index it. Indices past the
    // palette stay false and leave their pixels white.
    bool black[256] = {};
    const int indices = image->depth == 4 ? 16 : 256;
    for (int v = 0; v < indices; ++v) {
        int16_t rgb[3];
        // paletteColour must come first: when it returns false, rgb has not been set and selects
        // must not read it.
        black[v] = paletteColour(image, v, rgb) && selects(mode, rgb[0], rgb[1], rgb[2], low, high);
    }
    for (int32_t y = s.y0; y <= s.y1; ++y) {
        const unsigned char *src = image->data + static_cast<size_t>(y) * image->cje;
        unsigned char *dst = bin->data + static_cast<size_t>(y) * bin->cje;
        if (image->depth == 8)
            setRowBits(dst, s.x0, s.x1, [&](int32_t x) { return black[src[x]]; });
        else
            setRowBits(dst, s.x0, s.x1, [&](int32_t x) { return black[nibbleAt(src, x)]; });
    }
}

// Pixels are compared by the corner of their 16-level cell, not by their exact colour, on both the
// 24-bit and the palette path. The bits already in bin are the input, and they can only go from
// black to white.
void removeInfoColours(const CPict *image, CPict *bin, const Span &s, const ColorInfo *info) {
    if (image->depth == 24) {
        // Every colour of 0..255 falls in one of the 4096 cells: decide each cell once.
        static_assert(kColorCells == 4096, "16 cells a channel");
        bool inInfo[kColorCells];
        for (int cell = 0; cell < kColorCells; ++cell) {
            // Undoes the packing used for the lookup below: cell 3104 gives (12, 2, 0) and so the
            // colour (192, 32, 0).
            const int16_t rgb[3] = {static_cast<int16_t>((cell >> 8) * 16),
                                    static_cast<int16_t>(((cell >> 4) & 15) * 16),
                                    static_cast<int16_t>((cell & 15) * 16)};
            // With tolerance 0 a cell of the info must equal the floored colour exactly. The
            // info's box is tested against the floored colour too, so a pixel level of 200 counts
            // as 192 there.
            inInfo[cell] = colorInColorInfo(rgb, info, 0) == 1;
        }
        for (int32_t y = s.y0; y <= s.y1; ++y) {
            const unsigned char *src = image->data + static_cast<size_t>(y) * image->cje;
            unsigned char *dst = bin->data + static_cast<size_t>(y) * bin->cje;
            clearRowBits(dst, s.x0, s.x1, [&](int32_t x) {
                const unsigned char *p = src + 3 * static_cast<size_t>(x);
                // The pixel (200, 37, 5) has the cell digits 12, 2 and 0, which make index 12 *
                // 256 + 2 * 16 + 0 = 3104.
                return inInfo[(p[0] >> 4) * 256 + (p[1] >> 4) * 16 + (p[2] >> 4)];
            });
        }
        return;
    }
    bool white[256] = {};
    for (int v = 0; v < 256; ++v) {
        int16_t rgb[3];
        // An index without a colour stays false in the table, so its black pixels are kept.
        if (!paletteColour(image, v, rgb)) continue;
        // Brings the entry to its cell corner, as 37 to 32, so that the exact match gives the same
        // answer as on a 24-bit image.
        for (int16_t &c : rgb) c = cellFloor(c);
        white[v] = colorInColorInfo(rgb, info, 0) == 1;
    }
    for (int32_t y = s.y0; y <= s.y1; ++y) {
        const unsigned char *src = image->data + static_cast<size_t>(y) * image->cje;
        unsigned char *dst = bin->data + static_cast<size_t>(y) * bin->cje;
        // Reads one index per byte, so this path needs an 8-bit image; the caller sends no 4-bit
        // one here.
        clearRowBits(dst, s.x0, s.x1, [&](int32_t x) { return white[src[x]]; });
    }
}

}  // namespace

int colorInColorInfo(const int16_t colour[3], const ColorInfo *info, int16_t tolerance) {
    if (colour == nullptr || !colorInfoHasChain(info)) return 0;
    // The chain runs mean, lower, upper: stepping past the mean gives the two box corners.
    const ColorInfoNode *lower = info->chain->next;
    const ColorInfoNode *upper = lower->next;
    // The box rejects most foreign colours before the list is walked. It applies whatever the
    // tolerance, so a colour just outside it fails even when a cell lies near.
    if (colour[0] < lower->r || colour[1] < lower->g || colour[2] < lower->b ||
        colour[0] > upper->r || colour[1] > upper->g || colour[2] > upper->b)
        return 0;
    for (const ColorInfoNode *cell = info->cells; cell != nullptr; cell = cell->next) {
        if (std::abs(colour[0] - cell->r) <= tolerance &&
            std::abs(colour[1] - cell->g) <= tolerance &&
            std::abs(colour[2] - cell->b) <= tolerance)
            return 1;
    }
    return 0;
}

int binarizeColorForm(const CPict *image, const int32_t rect[4], CPict *bin, const int16_t low[3],
                      int16_t mode, const int16_t high[3], const ColorInfo *info) {
    if (image == nullptr || rect == nullptr || bin == nullptr) return ENG_ERR_PARAM;
    if (mode == kRemoveInfo) {
        if (bin->depth != 1 || !colorInfoHasChain(info)) return ENG_ERR_PARAM;
    } else {
        // Every mode but kRemoveInfo gets a fresh white bin, before the thresholds are looked at.
        // The early ENG_OK returns below therefore leave an all-white page in those modes.
        const int made = createBinImageLike(image, bin);
        // A parameter failure is passed on; any other failure is reported as short memory.
        if (made != ENG_OK) return made == ENG_ERR_PARAM ? ENG_ERR_PARAM : ENG_ERR_MEMORY;
    }
    if (image->data == nullptr || bin->data == nullptr) return ENG_OK;
    // Clipping has to follow the making of bin, whose row length and height it reads.
    const Span s = clipToBoth(image, bin, rect);
    if (s.empty()) return ENG_OK;
    const bool thresholds = mode == kBelowAll || mode == kBelowAny || mode == kBetween;
    if (thresholds && (low == nullptr || (mode == kBetween && high == nullptr))) return ENG_OK;
    const bool palette = image->depth == 8 || image->depth == 4;
    if (thresholds && image->depth == 24) {
        if (mode == kBelowAll) thresholdRgb<kBelowAll>(image, bin, s, low, high);
        if (mode == kBelowAny) thresholdRgb<kBelowAny>(image, bin, s, low, high);
        if (mode == kBetween) thresholdRgb<kBetween>(image, bin, s, low, high);
    } else if (thresholds && palette && !(mode == kBetween && image->depth == 4)) {
        // Reached by 8-bit images in all three threshold modes and by 4-bit ones in the two below
        // modes.
        thresholdPalette(image, bin, s, mode, low, high);
    } else if (mode == kRemoveInfo && (image->depth == 24 || image->depth == 8)) {
        removeInfoColours(image, bin, s, info);
    }
    return ENG_OK;
}

}  // namespace eng

// Measures the rectangle's colours, takes the first in the list as ground, and makes a pixel ink
// when any channel falls far enough below it. When the measuring fails or yields no colour, bin is
// left untouched.
int ColorFormBinarization(CPict *image, int32_t *rect, int16_t offset, CPict *bin) {
    if (image == nullptr || rect == nullptr || bin == nullptr) return ENG_ERR_PARAM;
    RepreAutoParams params;
    params.mergeFactor = image->depth == 8 ? 0.66 : 0.33;
    params.peakFraction = 0.1;
    params.peakScale = 5;
    int16_t count = 0;
    repre_info *list = nullptr;
    int status = RepresentativeColorExtranctionAuto(image, rect, &count, &params, &list);
    if (status != ENG_OK) return status;
    // The list is a ring through its head node, so a head that points to itself holds no colour.
    // The head is still released.
    if (list == nullptr || list->next == list) {
        free_repre_info(&list);
        return ENG_ERR_PARAM;
    }
    // The ground is the dominant colour; the sums wrap in 16 bits as the threshold type does.
    const repre_color *ground = list->next;
    // A ground of (240, 235, 220) with offset 0 gives (210, 205, 190). A larger offset raises the
    // thresholds and turns more pixels black.
    const int16_t threshold[3] = {static_cast<int16_t>(ground->r + offset - eng::kGroundMargin),
                                  static_cast<int16_t>(ground->g + offset - eng::kGroundMargin),
                                  static_cast<int16_t>(ground->b + offset - eng::kGroundMargin)};
    status =
        eng::binarizeColorForm(image, rect, bin, threshold, eng::kBelowAny, threshold, nullptr);
    // ground points into this list, so it may be released only now; the thresholds are copies.
    free_repre_info(&list);
    return status;
}

// Works in place on out. If out already holds pixels they are the page to be cleaned and bin is
// not read; otherwise bin is copied into out first, so bin itself keeps its pixels.
int RemoveColorInfoFromBinPICT(CPict *image, const CPict *bin, int32_t *rect, ColorInfo *info,
                               CPict *out) {
    if (image == nullptr || rect == nullptr || out == nullptr || !eng::colorInfoHasChain(info))
        return ENG_ERR_PARAM;
    if (out->data == nullptr) {
        if (bin == nullptr || bin->data == nullptr || bin->depth != 1) return ENG_ERR_PARAM;
        if (VICopyCPictToCPict(bin, out) != VI_OK) return ENG_ERR_MEMORY;
    }
    // Needed for an out that arrived with its own pixels; the copied bin was checked above.
    if (out->depth != 1) return ENG_ERR_PARAM;
    return eng::binarizeColorForm(image, rect, out, nullptr, eng::kRemoveInfo, nullptr, info);
}
