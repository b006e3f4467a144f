/*
 * blend.cpp: pasting and blending one image into another at a position.
 *
 *   CreateBlendImage
 *
 * The engine builds and the camera library paste cut-out, rotated or reworked pieces back into
 * page images with it, almost always as a plain paste with weight 0.
 */
#include <algorithm>
#include <cstring>

#include "blend_internal.h"
#include "packed_rows.h"
#include "record_helpers.h"
#include "vktimgio.h"

namespace {

// A one-bit blend as a table of the four (destination, source) pairs, applied to whole bytes:
// bit k of the result is set where the pair at bit k maps to 1.
struct BitRule {
    bool set[2][2];  // [destination bit][source bit]

    unsigned apply(unsigned d, unsigned s) const {
        unsigned r = 0;
        if (set[1][1]) r |= d & s;
        if (set[1][0]) r |= d & ~s;
        if (set[0][1]) r |= ~d & s;
        if (set[0][0]) r |= ~d & ~s;
        return r & 0xFFu;
    }
};

// The bit rule of a mode and weight; wd and ws are the destination and source weights.
BitRule bitRule(int32_t mode, int32_t weight, double wd, double ws) {
    BitRule rule{};
    for (int d = 0; d < 2; ++d) {
        for (int s = 0; s < 2; ++s) {
            bool bit = s != 0;  // paste
            if (mode == VI_BLEND_ADD) {
                bit = weight == 0 ? (d | s) != 0 : (d ? wd : 0.0) + (s ? ws : 0.0) >= 0.5;
            } else if (mode == VI_BLEND_SUBTRACT) {
                bit = weight == 0 ? d && !s : !((d ? 0.0 : wd) + (s ? ws : 0.0) >= 0.5);
            }
            rule.set[d][s] = bit;
        }
    }
    return rule;
}

void blendBits(CPict *dst, const CPict *src, const vi::PasteArea &a, int32_t mode, int32_t weight,
               double wd, double ws) {
    const BitRule rule = bitRule(mode, weight, wd, ws);
    const int64_t n = static_cast<int64_t>(a.x1) - a.x0 + 1;
    for (int32_t y = a.y0; y <= a.y1; ++y) {
        const unsigned char *from = vi::rowAt(src, y - a.top);
        unsigned char *to = vi::rowAt(dst, y);
        const int64_t sx = static_cast<int64_t>(a.x0) - a.left;
        if (mode == VI_BLEND_PASTE) {
            vi::copyBits(to, a.x0, from, src->cje, sx, n);
        } else {
            vi::combineBits(to, a.x0, from, src->cje, sx, n,
                            [&rule](unsigned d, unsigned s) { return rule.apply(d, s); });
        }
    }
}

// Bytes of 8-bit grey and 24-bit images, each byte on its own. A source value first goes
// through `level` (the grey levels of a palette source, else the identity).
void blendBytes(CPict *dst, const CPict *src, const vi::PasteArea &a, int32_t mode, int32_t weight,
                double wd, double ws, const unsigned char level[256]) {
    const int bytesPerPixel = dst->depth == 24 ? 3 : 1;
    const size_t count = static_cast<size_t>(a.x1 - a.x0 + 1) * bytesPerPixel;
    for (int32_t y = a.y0; y <= a.y1; ++y) {
        const unsigned char *from =
            vi::rowAt(src, y - a.top) + static_cast<size_t>(a.x0 - a.left) * bytesPerPixel;
        unsigned char *to = vi::rowAt(dst, y) + static_cast<size_t>(a.x0) * bytesPerPixel;
        for (size_t i = 0; i < count; ++i) {
            const int s = level[from[i]];
            const int d = to[i];
            int r = s;
            if (mode == VI_BLEND_ADD) {
                r = weight == 0 ? (d + s) & 0xFF : static_cast<int>(s * ws + d * wd);
            } else if (mode == VI_BLEND_SUBTRACT) {
                r = weight == 0 ? (d - s) & 0xFF : 255 - static_cast<int>(s * ws + (255 - d) * wd);
            }
            to[i] = static_cast<unsigned char>(r);
        }
    }
}

bool modeSupported(const CPict *dst, int32_t mode) {
    if (mode != VI_BLEND_PASTE && mode != VI_BLEND_ADD && mode != VI_BLEND_SUBTRACT) return false;
    switch (dst->depth) {
        case 1:
        case 24:
            return true;
        case 8:
            return mode == VI_BLEND_PASTE || !vi::hasPalette(dst);
        default:
            return false;
    }
}

// The grey level of each value of an 8-bit source: through its palette, or unchanged.
void sourceLevels(const CPict *src, unsigned char level[256]) {
    if (src->depth == 8 && vi::hasPalette(src)) {
        int16_t table[256];
        makePaletteGrayTable(src, table);
        for (int i = 0; i < 256; ++i) level[i] = static_cast<unsigned char>(table[i]);
    } else {
        for (int i = 0; i < 256; ++i) level[i] = static_cast<unsigned char>(i);
    }
}

}  // namespace

/*
 * CreateBlendImage
 *   in/out: dst, a valid record of depth 1, 8 or 24 (8 with a palette: paste only)
 *   in:     position, left and top of where src's pixel (0, 0) lands (right, bottom unread)
 *   in:     src, a valid record; converted to dst's depth when it differs
 *   in:     mode, 0 paste, 1 add, 2 subtract; weight, 0..99, the destination's share in percent
 *   Return: 1; -132 invalid dst or src, no position, a weight outside 0..99, an unknown mode or
 *           a mode the destination's depth does not take; -111; the status of the conversion
 *           (VIConvertImageDepth with method 2), dst unchanged
 * Notes:
 *   1. src is clipped to dst: only the part that lands inside dst is written, whatever the
 *      position (negative or past the edges).
 *   2. With wd = weight / 100 and ws = (100 - weight) / 100 (weight ignored in paste mode):
 *      bytes: add gives d + s mod 256 at weight 0, else trunc(s ws + d wd); subtract gives
 *      d - s mod 256 at weight 0, else 255 - trunc(s ws + (255 - d) wd). Bits: add is d OR s
 *      at weight 0, else set when (wd if d) + (ws if s) >= 0.5; subtract is d AND NOT s at
 *      weight 0, else cleared when (wd if not d) + (ws if s) >= 0.5. Bits outside the area in
 *      its edge bytes stay.
 *   3. An 8-bit destination with a palette takes the source through a palette merge; a grey
 *      source counts as the palette (i, i, i). When the merged palette would pass 256 entries
 *      the destination becomes a 24-bit image.
 *   4. An 8-bit source with a palette blended into a grey destination gives the grey levels
 *      of its colours.
 */
int16_t CreateBlendImage(CPict *dst, const VIRect *position, const CPict *src, int32_t mode,
                         int32_t weight) {
    if (CheckCPictParameter(dst) != VI_OK || CheckCPictParameter(src) != VI_OK) {
        return VI_ERR_PARAM;
    }
    if (position == nullptr || weight < 0 || weight > 99 || !modeSupported(dst, mode)) {
        return VI_ERR_PARAM;
    }
    CPict converted;
    InitCPictInfo(&converted);
    const CPict *piece = src;
    if (src->depth != dst->depth || src->data == dst->data) {
        const int16_t status = src->depth != dst->depth
                                   ? VIConvertImageDepth(src, &converted, dst->depth, 2)
                                   : VICopyCPictToCPict(src, &converted);
        if (status != VI_OK) {
            ClearCPictInfo(&converted);
            return status;
        }
        piece = &converted;
    }

    vi::PasteArea area{position->left,
                       position->top,
                       std::max(position->left, 0),
                       std::max(position->top, 0),
                       0,
                       0};
    area.x1 = static_cast<int32_t>(
        std::min<int64_t>(static_cast<int64_t>(position->left) + piece->width, dst->width) - 1);
    area.y1 = static_cast<int32_t>(
        std::min<int64_t>(static_cast<int64_t>(position->top) + piece->height, dst->height) - 1);

    int16_t status = VI_OK;
    if (area.x0 <= area.x1 && area.y0 <= area.y1) {
        const double wd = weight / 100.0;
        const double ws = (100 - weight) / 100.0;
        if (dst->depth == 1) {
            blendBits(dst, piece, area, mode, weight, wd, ws);
        } else if (dst->depth == 8 && vi::hasPalette(dst)) {
            status = vi::pasteWithPaletteMerge(dst, piece, area);
        } else {
            unsigned char level[256];
            sourceLevels(piece, level);
            blendBytes(dst, piece, area, mode, weight, wd, ws, level);
        }
    }
    ClearCPictInfo(&converted);
    return status;
}
