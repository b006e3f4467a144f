/*
 * filter_frame.h: what the neighbourhood filters share.
 *
 *   Common start        vi::FilterSource, vi::startFilter
 *   Source rows         vi::forEachInteriorRow
 *
 * Every filter reads its source as channel rows: a grey row is its bytes (one a pixel), a
 * 24-bit row its bytes (three a pixel, each channel filtered alone), and an 8-bit palette row
 * is expanded to R, G, B through the palette. A filter computes each byte of a target row
 * from the bytes at multiples of the stride (1 or 3) around it in the rows above and below,
 * so one body serves the three kinds of source.
 */
#ifndef VKTIMGIO_FILTER_FRAME_H
#define VKTIMGIO_FILTER_FRAME_H

#include <cstddef>
#include <cstdint>

#include "record_helpers.h"
#include "scratch.h"
#include "vktimgio.h"

namespace vi {

enum class FilterSource {
    Gray,     // 8 bits without palette: grey target
    Palette,  // 8 bits with a palette: 24-bit target, channels from the palette colours
    Rgb,      // 24 bits: 24-bit target
    Other     // another depth of 8 or more: the target is a copy
};

// Bytes a pixel of a kind's channel rows.
inline int32_t channelStride(FilterSource kind) {
    return kind == FilterSource::Gray ? 1 : 3;
}

/*
 * startFilter: the common start of the neighbourhood filters.
 *   in:  src; out: dst; out: kind
 *   in:  h, half the side of the filter's window
 *   Return: 1; the status of CheckCPictParameter; -132 no target, the source as target, a
 *           depth under 8 or rows shorter than the width needs; -111 no memory for the pixels
 * Notes:
 *   1. dst gets src's width, height and resolutions, palnum 0 and no palette, its depth and
 *      cje (24 bits and CalculateCje(width, 24) for a palette source), then a new zero-filled
 *      buffer holding src's pixels (a palette source: their colours) wherever the filter does
 *      not reach: within h of a side, in the row padding, and everywhere in an image narrower
 *      or lower than 2h + 1 or of a depth the filters do not filter. The filter writes the
 *      rest, so every pixel ends up as if the whole source had been copied first.
 *   2. On -111 dst keeps the fields set and the buffer it had.
 */
int16_t startFilter(const CPict *src, CPict *dst, FilterSource *kind, int32_t h);

/*
 * forEachInteriorRow: calls op(rows, out, from, to, stride) for every target row
 * y = h .. height - 1 - h, where rows[j] is source channel row y - h + j (j = 0 .. 2h), out is
 * target row y, and from .. to - 1 are the bytes of pixels h .. width - 1 - h.
 *   Return: 1 (nothing called for images narrower or lower than 2h + 1); -111 when the row
 *           table or the expanded palette rows cannot be had.
 */
template <class RowOp>
int16_t forEachInteriorRow(const CPict *src, FilterSource kind, CPict *dst, int32_t h, RowOp &&op) {
    const int32_t n = 2 * h + 1;
    if (src->width < n || src->height < n) return VI_OK;
    const int32_t stride = channelStride(kind);
    const size_t bytes = static_cast<size_t>(src->width) * static_cast<size_t>(stride);
    const bool expand = kind == FilterSource::Palette;
    Scratch<const unsigned char *> rows(static_cast<size_t>(n));
    Scratch<unsigned char> ring(expand ? bytes * static_cast<size_t>(n) : 0);
    if (!rows || (expand && !ring)) return VI_ERR_MEMORY;
    const PaletteColors colors = expand ? paletteColors(src) : PaletteColors{};

    // Source row r: as it stands, or expanded into ring slot r mod n.
    auto sourceRow = [&](int32_t r) -> const unsigned char * {
        const unsigned char *row = src->data + static_cast<size_t>(r) * src->cje;
        if (!expand) return row;
        unsigned char *slot = ring.get() + static_cast<size_t>(r % n) * bytes;
        expandPaletteRow(row, src->width, colors, slot);
        return slot;
    };
    for (int32_t j = 0; j < n - 1; ++j) rows[static_cast<size_t>(j)] = sourceRow(j);
    for (int32_t y = h; y < src->height - h; ++y) {
        rows[static_cast<size_t>(n - 1)] = sourceRow(y + h);
        op(rows.get(), dst->data + static_cast<size_t>(y) * dst->cje, h * stride,
           (src->width - h) * stride, stride);
        for (int32_t j = 0; j < n - 1; ++j) rows[static_cast<size_t>(j)] = rows[j + 1];
    }
    return VI_OK;
}

}  // namespace vi

#endif
