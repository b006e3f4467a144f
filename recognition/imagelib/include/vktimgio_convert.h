/*
 * vktimgio_convert.h: depth and colour conversion (included from vktimgio.h).
 *
 *   To 8-bit grey         Convert24BitColorImageTo8BitGrayscaleImage,
 *                         Convert8BitColorImageTo8BitGrayscaleImage,
 *                         Convert4BitColorImageTo8BitGrayscaleImage, MakeGrayScaleDataFromBinData
 *   Other depths          Convert4BitColorImageTo8BitPaletteColorImage,
 *                         Convert8BitImageTo24BitImage, makeColorDataFromBinData,
 *                         Convert24BitColorImageTo8BitColorImage,
 *                         Create8BitColorPaletteFrom24BitColorImage
 *   By target depth       VIConvertImageDepth
 *   Inversion             ReverseImageBW, VIReversePartImageBW, invertRowBytes
 *   One pixel             VIGetColorInfo
 *   Record helpers        copyCPictAttributes, freeCPictPalette, calculateEvenRowBytes
 *   Grey levels           grayFromRgb, makePaletteGrayTable, isGrayPalette,
 *                         findOccupiedGrayRange
 *
 * Conversions write into a destination record that the caller has initialised or cleared; they
 * set the fields named for each and leave its file name, format and file options alone. Every
 * grey level of the library comes from grayFromRgb.
 */
#ifndef VKTIMGIO_CONVERT_H
#define VKTIMGIO_CONVERT_H

#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The occupied range of a grey histogram: first level and width. */
typedef struct VIGrayRange {
    int16_t start;
    int16_t width;
} VIGrayRange;

VKTIMGIO_API int16_t Convert24BitColorImageTo8BitGrayscaleImage(const CPict *src, CPict *dst);
VKTIMGIO_API int16_t Convert8BitColorImageTo8BitGrayscaleImage(const CPict *src, CPict *dst);
VKTIMGIO_API int16_t Convert4BitColorImageTo8BitGrayscaleImage(const CPict *src, CPict *dst);
VKTIMGIO_API int16_t Convert4BitColorImageTo8BitPaletteColorImage(const CPict *src, CPict *dst);
VKTIMGIO_API int16_t Convert8BitImageTo24BitImage(const CPict *src, CPict *dst);
VKTIMGIO_API int16_t MakeGrayScaleDataFromBinData(const CPict *src, CPict *dst);
VKTIMGIO_API int16_t makeColorDataFromBinData(const CPict *src, CPict *dst);
/* Median-cut reduction to at most 256 colours. */
VKTIMGIO_API int16_t Convert24BitColorImageTo8BitColorImage(const CPict *src, CPict *dst);
/* The median-cut palette only; release it with VIFreeMemory. */
VKTIMGIO_API int16_t Create8BitColorPaletteFrom24BitColorImage(const CPict *src,
                                                               PaletteEntry **palette,
                                                               int16_t *count);
VKTIMGIO_API int16_t VIConvertImageDepth(const CPict *src, CPict *dst, int16_t depth,
                                         int16_t method);

VKTIMGIO_API int16_t ReverseImageBW(CPict *pict);
VKTIMGIO_API int16_t VIReversePartImageBW(CPict *pict, VIRect *rect);
VKTIMGIO_API void invertRowBytes(unsigned char *bytes, int32_t rowBytes, int32_t rows);

VKTIMGIO_API int16_t VIGetColorInfo(const CPict *pict, const VIPoint *point, PaletteEntry *color);

VKTIMGIO_API int16_t copyCPictAttributes(const CPict *src, CPict *dst);
VKTIMGIO_API void freeCPictPalette(CPict *pict);
VKTIMGIO_API int32_t calculateEvenRowBytes(int32_t width, int16_t depth);

VKTIMGIO_API unsigned char grayFromRgb(int32_t red, int32_t green, int32_t blue);
VKTIMGIO_API void makePaletteGrayTable(const CPict *pict, int16_t table[256]);
VKTIMGIO_API int16_t isGrayPalette(const CPict *pict);
VKTIMGIO_API void findOccupiedGrayRange(VIGrayRange *range, const double histogram[256]);

#ifdef __cplusplus
}
#endif

#endif
