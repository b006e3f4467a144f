/*
 * palette_merge.cpp: pasting a palette picture into a palette image, merging the palettes.
 *
 *   vi::pasteWithPaletteMerge
 */
#include <cstring>
#include <memory>
#include <new>

#include "blend_internal.h"
#include "record_helpers.h"
#include "vktimgio.h"

namespace {

// Pastes an indexed source into an indexed destination by giving each source colour an index in a
// merged palette, then rewriting the pixels through that index map. The merged palette starts as a
// copy of the destination's, so pixels outside the pasted area keep their indices and colours.
// Nothing in the destination changes until every source colour has a place. If the colours don't
// fit in 256 entries, the paste is done in 24-bit colour instead, from the still untouched indexed
// pixels.
constexpr int kMaxEntries = 256;

// The colours of the source's pixel values: its palette, or the grey levels without one.
struct SourceColors {
    PaletteEntry entries[kMaxEntries];
    int count;

    explicit SourceColors(const CPict *src) : entries{}, count(0) {
        if (vi::hasPalette(src)) {
            count = src->palnum < kMaxEntries ? src->palnum : kMaxEntries;
            std::memcpy(entries, src->palette, static_cast<size_t>(count) * sizeof(PaletteEntry));
        } else {
            count = kMaxEntries;
            for (int i = 0; i < kMaxEntries; ++i) {
                const auto level = static_cast<int16_t>(i);
                entries[i] = PaletteEntry{level, level, level};
            }
        }
    }
};

bool sameColor(const PaletteEntry &a, const PaletteEntry &b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The first of the darkest entries: where source values past the source's palette go, as the
// 24-bit conversion makes them black.
int16_t darkestEntry(const PaletteEntry *palette, int count) {
    int16_t index = 0;
    for (int i = 1; i < count; ++i) {
        const PaletteEntry &e = palette[i];
        const PaletteEntry &best = palette[index];
        // The strict comparison keeps the earliest entry on a tie: channel sums 30, 12, 12 give
        // index 1. A count of 0 or 1 gives 0.
        if (e.red + e.green + e.blue < best.red + best.green + best.blue) {
            index = static_cast<int16_t>(i);
        }
    }
    return index;
}

// The palette became full: the destination turns into a 24-bit image and the source pixels are
// written as their colours (values past the source's palette black).
int16_t pasteAsColor(CPict *dst, const CPict *src, const SourceColors &colors,
                     const vi::PasteArea &area) {
    CPict wide;
    InitCPictInfo(&wide);
    const int16_t status = Convert8BitImageTo24BitImage(dst, &wide);
    if (status != VI_OK) {
        ClearCPictInfo(&wide);
        return status;
    }
    // The old pixels are needed as conversion input, so they go only after it succeeded. The
    // buffer of wide then belongs to dst, which is why wide is not cleared on this path.
    vi::releasePixels(dst);
    dst->data = wide.data;
    dst->cje = wide.cje;
    dst->depth = 24;
    for (int32_t y = area.y0; y <= area.y1; ++y) {
        // top and left place the source's origin in destination coordinates: with top -3,
        // destination row 0 takes source row 3. The bounds are inclusive and not checked here, so
        // the area must already lie within both images.
        const unsigned char *from = vi::rowAt(src, y - area.top);
        unsigned char *to = vi::rowAt(dst, y);
        for (int32_t x = area.x0; x <= area.x1; ++x) {
            const int v = from[x - area.left];
            unsigned char *px = to + 3 * static_cast<size_t>(x);
            if (v < colors.count) {
                px[0] = static_cast<unsigned char>(colors.entries[v].red);
                px[1] = static_cast<unsigned char>(colors.entries[v].green);
                px[2] = static_cast<unsigned char>(colors.entries[v].blue);
            } else {
                px[0] = px[1] = px[2] = 0;
            }
        }
    }
    return VI_OK;
}

}  // namespace

namespace vi {

int16_t pasteWithPaletteMerge(CPict *dst, const CPict *src, const PasteArea &area) {
    const SourceColors colors(src);
    // Comes from the image allocator because on success it becomes the record's own palette.
    auto *merged = static_cast<PaletteEntry *>(imageCalloc(kMaxEntries, sizeof(PaletteEntry)));
    std::unique_ptr<int16_t[]> map(new (std::nothrow) int16_t[kMaxEntries]);
    if (merged == nullptr || map == nullptr) {
        imageFree(merged);
        return VI_ERR_MEMORY;
    }
    int used = dst->palnum < kMaxEntries ? dst->palnum : kMaxEntries;
    std::memcpy(merged, dst->palette, static_cast<size_t>(used) * sizeof(PaletteEntry));

    for (int i = 0; i < colors.count; ++i) {
        const PaletteEntry &color = colors.entries[i];
        int found = -1;
        // The search covers entries added in earlier rounds too, so a colour repeated in the
        // source takes one slot.
        for (int j = 0; j < used && found < 0; ++j) {
            if (sameColor(merged[j], color)) found = j;
        }
        if (found < 0) {
            // Palette entries count whether or not a pixel uses them. A source without palette
            // brings 256 greys, so a single non-grey destination entry is enough to end up here.
            if (used == kMaxEntries) {
                imageFree(merged);
                return pasteAsColor(dst, src, colors, area);
            }
            merged[used] = color;
            found = used++;
        }
        map[i] = static_cast<int16_t>(found);
    }

    // Chosen after merging, so a colour the source has just added can be the darkest.
    const int16_t pastDarkest = darkestEntry(merged, used);
    for (int32_t y = area.y0; y <= area.y1; ++y) {
        const unsigned char *from = rowAt(src, y - area.top);
        unsigned char *to = rowAt(dst, y);
        for (int32_t x = area.x0; x <= area.x1; ++x) {
            const int v = from[x - area.left];
            to[x] = static_cast<unsigned char>(v < colors.count ? map[v] : pastDarkest);
        }
    }
    imageFree(dst->palette);
    dst->palette = merged;
    dst->palnum = static_cast<int16_t>(used);
    return VI_OK;
}

}  // namespace vi
