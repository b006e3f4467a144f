/*
 * vktimgio_geometry.h: whole-image geometry (included from vktimgio.h).
 *
 *   Mirror and flip       MakeMirrorImageFromPict, MakeUpsideDownImageFromPict
 *   Cut-outs              MakeSubPictImageFromPict, MakePreRotatedSubPictImageFromPict,
 *                         MakePreRotatedSubPictImageFromFile
 *   Paste and blend       CreateBlendImage
 *   Join and divide       MakeConnectPictFromLRImage, MakeConnectPictFromULImage,
 *                         MakeDivideLRImageFromPict, MakeDivideULImageFromPict
 *   Right angles          Make90DegreeRotatedImage, Make180DegreeRotatedImage,
 *                         Make270DegreeRotatedImage, Copy90DegreeRotatedImage,
 *                         Copy180DegreeRotatedImage, Copy270DegreeRotatedImage,
 *                         VIMakeRotatedImage, VICopyRotatedImage
 *   Any angle             VISimpleRotation, VIExtendRotation, VISimpleRotationByRegion,
 *                         VIExtendRotationByRegion, VISimpleSkewHalf, VIExtendSkewHalf
 *   Skew                  VIAutoSkewWhole, VIAutoSkewRegion
 *
 * Angles are degrees; a positive angle turns the picture counter-clockwise on screen (x to the
 * right, y downward). The operations named with 90 and 270 turn clockwise by that much.
 * Rectangles are inclusive; the cut-outs order them and clamp them to the image in place.
 * The mirror, flip, cut-out, join and divide operations release their result's old pixels and
 * palette first.
 */
#ifndef VKTIMGIO_GEOMETRY_H
#define VKTIMGIO_GEOMETRY_H

#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Blend modes of CreateBlendImage. */
enum { VI_BLEND_PASTE = 0, VI_BLEND_ADD = 1, VI_BLEND_SUBTRACT = 2 };

/* Canvas modes of VIExtendRotation: the source's size, or enlarged to hold the whole turn. */
enum { VI_CANVAS_KEEP = 0, VI_CANVAS_ENLARGE = 1 };

VKTIMGIO_API int16_t MakeMirrorImageFromPict(const CPict *src, CPict *dst);
VKTIMGIO_API int16_t MakeUpsideDownImageFromPict(const CPict *src, CPict *dst);
/* Copies the rectangle (ordered and clamped to the source, written back) into dst. */
VKTIMGIO_API int16_t MakeSubPictImageFromPict(const CPict *src, VIRect *rect, CPict *dst);
/* Cuts a rectangle given in the frame of src turned by angle straight out of src. */
VKTIMGIO_API int16_t MakePreRotatedSubPictImageFromPict(const CPict *src, VIRect *rect,
                                                        CPict *result, double angle);
/* The same, loading from src->filename only the box around the turned rectangle; src gives
 * the size of the turned frame. */
VKTIMGIO_API int16_t MakePreRotatedSubPictImageFromFile(const CPict *src, VIRect *rect,
                                                        CPict *result, double angle);

/* Pastes or blends src into dst with its top-left corner at (position->left, position->top). */
VKTIMGIO_API int16_t CreateBlendImage(CPict *dst, const VIRect *position, const CPict *src,
                                      int32_t mode, int32_t weight);
VKTIMGIO_API int16_t MakeConnectPictFromLRImage(const CPict *left, const CPict *right,
                                                CPict *result);
VKTIMGIO_API int16_t MakeConnectPictFromULImage(const CPict *upper, const CPict *lower,
                                                CPict *result);
VKTIMGIO_API int16_t MakeDivideLRImageFromPict(const CPict *src, int32_t column, CPict *left,
                                               CPict *right);
VKTIMGIO_API int16_t MakeDivideULImageFromPict(const CPict *src, int32_t row, CPict *upper,
                                               CPict *lower);

VKTIMGIO_API int16_t Make90DegreeRotatedImage(CPict *image);
VKTIMGIO_API int16_t Make180DegreeRotatedImage(CPict *image);
VKTIMGIO_API int16_t Make270DegreeRotatedImage(CPict *image);
VKTIMGIO_API int16_t Copy90DegreeRotatedImage(const CPict *src, CPict *dst);
VKTIMGIO_API int16_t Copy180DegreeRotatedImage(const CPict *src, CPict *dst);
VKTIMGIO_API int16_t Copy270DegreeRotatedImage(const CPict *src, CPict *dst);
/* angle 0, 90, 180 or 270, counted counter-clockwise. */
VKTIMGIO_API int16_t VIMakeRotatedImage(CPict *image, int16_t angle);
VKTIMGIO_API int16_t VICopyRotatedImage(const CPict *src, CPict *dst, int16_t angle);

VKTIMGIO_API int16_t VISimpleRotation(CPict *image, double angle);
VKTIMGIO_API int16_t VIExtendRotation(const CPict *src, CPict *dst, int16_t mode, double angle);
VKTIMGIO_API int16_t VISimpleRotationByRegion(CPict *image, VIRect *rect, double angle);
VKTIMGIO_API int16_t VIExtendRotationByRegion(CPict *image, VIRect *rect, double angle);
VKTIMGIO_API int16_t VISimpleSkewHalf(CPict *image, VIRect *first, VIRect *second,
                                      double firstAngle, double secondAngle);
VKTIMGIO_API int16_t VIExtendSkewHalf(CPict *image, VIRect *first, VIRect *second,
                                      double firstAngle, double secondAngle);

/*
 * VIAutoSkewWhole: measures the skew of the text of src and turns src by it into dst
 * (VIExtendRotation with mode). order -1 tries the contour method first and corrects from 0.2
 * degree, any other order the block method first and from 0.4; direction is the writing for
 * the block method (1 or 3 vertical, 2 horizontal, 4 detect). *angle gets the estimate
 * (positive for lines descending to the right), 0 when none.
 *   Return: the rotation's status; -133 no estimate, -134 beyond 20 degrees, -135 too small to
 *           correct (nothing rotated); -111; the status of the validation or binarisation
 */
VKTIMGIO_API int16_t VIAutoSkewWhole(const CPict *src, CPict *dst, int16_t order, int16_t direction,
                                     double *angle, int16_t mode);
/* The same for a rectangle of image, straightened in place; *angle kept when none is found. */
VKTIMGIO_API int16_t VIAutoSkewRegion(CPict *image, VIRect *rect, int16_t order, int16_t direction,
                                      double *angle);

#ifdef __cplusplus
}
#endif

#endif
