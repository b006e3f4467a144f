/*
 * vktimgio_geometry.h: cut-outs and pasting (included from vktimgio.h).
 *
 *   Cut-out    MakeSubPictImageFromPict
 *   Paste      CreateBlendImage
 */
#ifndef VKTIMGIO_GEOMETRY_H
#define VKTIMGIO_GEOMETRY_H

#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Blend modes of CreateBlendImage. */
enum { VI_BLEND_PASTE = 0 };

/* Copies the rectangle (ordered and clamped to the source, written back) into dst. */
VKTIMGIO_API int16_t MakeSubPictImageFromPict(const CPict *src, VIRect *rect, CPict *dst);
/* Pastes or blends src into dst with its top-left corner at (position->left, position->top). */
VKTIMGIO_API int16_t CreateBlendImage(CPict *dst, const VIRect *position, const CPict *src,
                                      int32_t mode, int32_t weight);

#ifdef __cplusplus
}
#endif

#endif
