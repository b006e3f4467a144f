/*
 * reverse_bw.cpp: black-and-white inversion.
 *
 *   Whole image     ReverseImageBW
 *   A rectangle     VIReversePartImageBW
 *   Raw bytes       invertRowBytes
 */
#include "geometry_internal.h"
#include "record_helpers.h"
#include "vktimgio.h"

namespace {

// Inverts the first `bytes` bytes of every row.
void invertRowStarts(CPict *pict, int32_t bytes) {
    unsigned char *row = pict->data;
    for (int32_t y = 0; y < pict->height; ++y, row += pict->cje) invertRowBytes(row, bytes, 1);
}

void invertPalette(CPict *pict) {
    for (int i = 0; i < pict->palnum; ++i) {
        PaletteEntry &e = pict->palette[i];
        e.red = static_cast<int16_t>(255 - e.red);
        e.green = static_cast<int16_t>(255 - e.green);
        e.blue = static_cast<int16_t>(255 - e.blue);
    }
}

}  // namespace

/*
 * invertRowBytes: inverts rowBytes x rows consecutive bytes. A null pointer or a count that is
 * not positive does nothing.
 */
void invertRowBytes(unsigned char *bytes, int32_t rowBytes, int32_t rows) {
    if (bytes == nullptr || rowBytes <= 0 || rows <= 0) return;
    const size_t count = static_cast<size_t>(rowBytes) * static_cast<size_t>(rows);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(~bytes[i]);
}

/*
 * ReverseImageBW
 *   in/out: pict, a valid record, inverted in place
 *   Return: 1; -132 invalid record; -131 a depth other than 1, 4, 8 and 24 (nothing changed)
 * Notes:
 *   1. 1 bit: every byte of every row. 4 and 8 bits with a palette: the palette (v becomes
 *      255 - v), not the pixels. 4 bits without a palette: the grey nibbles. 8 bits without a
 *      palette: the width pixel bytes of each row. 24 bits: the 3 x width bytes of each row.
 *   2. The row padding is cleaned up afterwards.
 */
int16_t ReverseImageBW(CPict *pict) {
    if (CheckCPictParameter(pict) != VI_OK) return VI_ERR_PARAM;
    switch (pict->depth) {
        case 1:
            invertRowBytes(pict->data, pict->cje, pict->height);
            break;
        case 4:
            if (vi::hasPalette(pict)) {
                invertPalette(pict);
            } else {
                invertRowStarts(pict, (pict->width + 1) / 2);
            }
            break;
        case 8:
            if (vi::hasPalette(pict)) {
                invertPalette(pict);
            } else {
                invertRowStarts(pict, pict->width);
            }
            break;
        case 24:
            invertRowStarts(pict, pict->width * 3);
            break;
        default:
            return VI_ERR_UNSUPPORTED;
    }
    clearRowPadding(pict);
    return VI_OK;
}

/*
 * VIReversePartImageBW
 *   in/out: pict, a valid record
 *   in/out: rect, ordered and clipped to the image in place
 *   Return: 1, or the first failing status: -132 invalid record or no rectangle, or the
 *           status of the cut-out, the inversion or the paste
 * Notes:
 *   1. The rectangle is cut out, inverted with ReverseImageBW and pasted back at its top-left
 *      corner (CreateBlendImage, paste mode, weight 0).
 */
int16_t VIReversePartImageBW(CPict *pict, VIRect *rect) {
    if (CheckCPictParameter(pict) != VI_OK || rect == nullptr) return VI_ERR_PARAM;
    vi::orderAndClampRect(rect, pict->width, pict->height);
    CPict part;
    InitCPictInfo(&part);
    int16_t status = MakeSubPictImageFromPict(pict, rect, &part);
    if (status == VI_OK) status = ReverseImageBW(&part);
    if (status == VI_OK) status = CreateBlendImage(pict, rect, &part, VI_BLEND_PASTE, 0);
    ClearCPictInfo(&part);
    return status;
}
