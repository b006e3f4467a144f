/*
 * vktimgio.h: the image library's chief header.
 *
 *   The image record            CPict, PaletteEntry, file format codes
 *   Status codes                VI_OK ... VI_ERR_SKEW_TOO_SMALL
 *   Geometry records            VIRect, VIPoint
 *   Record operations           InitCPictInfo, ClearCPictInfo, CreateNewImageToCPictInfo,
 *                               CalculateCje, CheckCPictParameter, VICopyCPictToCPict,
 *                               VISearchColorFromPalette, VIFreeMemory, clearRowPadding
 *
 * These are declared in vkt_image_record.h (recognition/shared/include), which the sources every
 * recognition library shares include without the rest of this library. The other exports, one
 * header each by concern, are included at the end:
 *   vktimgio_files.h     probing, loading and saving files; the progress callback
 *   vktimgio_convert.h   depth and colour conversion, black-and-white inversion, grey levels
 *   vktimgio_dib.h       device-independent bitmaps in memory
 *   vktimgio_binarize.h  global, threshold and card binarisation; binarisation by method
 *   vktimgio_geometry.h  mirror, cut-outs, pasting, joining, dividing and rotations
 *   vktimgio_filters.h   tone curves, colour adjustments, filters, line-noise removal
 *   vktimgio_scale.h     enlarging, shrinking and scaling
 *
 * Every operation of the library works on CPict records; pixel buffers, palettes and file
 * names handed out come from the allocation wrappers (vktalloc9.h), so any library of the
 * recognition stack may release them.
 */
#ifndef VKTIMGIO_H
#define VKTIMGIO_H

#include <stdint.h>

#include "vktalloc9.h"

#include "vkt_image_record.h"

#include "vktimgio_binarize.h"
#include "vktimgio_convert.h"
#include "vktimgio_dib.h"
#include "vktimgio_files.h"
#include "vktimgio_filters.h"
#include "vktimgio_geometry.h"
#include "vktimgio_scale.h"

#endif
