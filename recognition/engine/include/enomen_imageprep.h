/*
 * enomen_imageprep.h: the exported image preparation of the engine
 * (recognition/engine/imageprep).
 *
 *   Camera binarisation  LocalMeanDifferBinarize
 *   Skew correction      AutoImageSkewCorrection, AutoBookImageSkewCorrection,
 *                        AutoImageRegionSkewCorrection
 *   Form direction       AutoCorrectFormDirection
 *   Distortion           perspectiveDistortionCorrection, perspectiveDistortionCorrectionEX,
 *                        perspectiveDistortionCorrection_eco, AutoDistortionCorrection,
 *                        AutoDistortionCorrection_eco, searchTransformCoordinates,
 *                        searchTransformCoordinates_eco, AutoExpand (the internals are in the
 *                        imageprep folder's distortion.h)
 *   Interpolated turns   AntiAliasRotation, AntiAliasRotationOptimized, AntiAliasRotationExtend,
 *                        AntiAliasRotationOptimizedExtend
 *   Colour lists         repre_color, repre_info, create_repre_list, free_repre_list,
 *                        free_repre_info, RepresentativeColorExtranction,
 *                        RepreAutoParams, RepresentativeColorExtranctionAuto,
 *                        ColorImageLocalBinarization (the working context and its helpers are
 *                        in the imageprep folder's color_cluster.h)
 *   Colour forms         ColorInfoNode, ColorInfo, freeColorInfo, saveColorInfoToFile,
 *                        loadColorInfoToFile, ColorFormBinarization,
 *                        RemoveColorInfoFromBinPICT, VIGetLetterColorFromCPICT,
 *                        VIGetForegroundColorInfoFromCPICT, CharacterRegionExtranction (the
 *                        workers are in the imageprep folder's color_forms.h)
 *   Heading characters   VIExtractHeadLineCharacterImage (the erosion and dilation, the
 *                        judgement and the extraction's workers are in the imageprep folder's
 *                        heading_chars.h)
 *
 * Grey images are 8-bit records without palette (0 black, 255 white); 1-bit results have rows
 * of CalculateCje(width, 1) bytes, a set bit black, the leftmost pixel in the top bit.
 * Rectangles are left, top, right, bottom, inclusive. What the other stages call of image
 * preparation (binarisation, search sizes, contours, skew, scaling, 1-bit utilities) is
 * imageprep/imageprep_stage.h. Statuses: 1 success, -111 out of memory, -132 a bad image,
 * others where a function says so.
 */
#ifndef ENOMEN_IMAGEPREP_H
#define ENOMEN_IMAGEPREP_H

#include <stdint.h>

#include "enomen_api.h"
#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Statuses of the camera binarisation. */
enum {
    PREP_ERR_CLASSIFY = -101,     /* the grey image could not be classified */
    PREP_ERR_PROVISIONAL0 = -102, /* the provisional one-threshold page failed */
    PREP_ERR_PROVISIONAL2 = -103  /* the provisional block page failed */
};

/* ---- Camera binarisation (local_mean_diff.cpp, local_mean_variants.cpp) ---- */

/*
 * LocalMeanDifferBinarize: the 1-bit page of a photographed card; every pixel is compared with
 * the mean grey of windows of 57 x 57 pixels centred on eight points around it.
 *   in:  source, 24-bit, or 8-bit with or without a palette; not changed
 *   out: result, an initialised empty record; the 1-bit page of the source's size
 *   Return: 1; -132 another depth (result untouched); -101 the grey image could not be
 *           classified; -102, -103 the provisional page failed; -111 out of memory; the status
 *           of a failed cut or paste. On failure result may hold a page for the caller to clear.
 * Notes:
 *   1. Resets the search sizes and the layout parameters (the character resolution of a
 *      provisional page is measured).
 */
ENOMEN_API int16_t LocalMeanDifferBinarize(CPict *source, CPict *result);

/* ---- Skew correction and form direction (skew_correction.cpp, form_direction.cpp; the
 * internals are in the imageprep folder's skew_direction.h) ---- */

/*
 * AutoImageSkewCorrection: the page (record 0 of info) measured (estimateSkewAngle, scale 1)
 * and turned upright in place when the angle lies outside the band of no correction (strictly
 * inside plus or minus 0.2 degrees for method -1, 0.4 for the others); a turn of 2 degrees or
 * more enlarges the page. The four halvings are then made again.
 *   out: angle, the measured angle (0 when none was found)
 *   in:  method and letterDir as estimateSkewAngle
 *   Return: 1 corrected and the halvings rebuilt, or no correction needed; 3 the page has no
 *           pixels; 4 beyond 20 degrees either way (nothing turned); -1 out of memory; -111
 *           the halvings could not be rebuilt (the page is corrected)
 * Notes:
 *   1. A correction and a page that needed none both give 1: beyond the band, the out angle
 *      says that the page was turned.
 */
ENOMEN_API int16_t AutoImageSkewCorrection(double *angle, ImageInfo *info, int16_t method,
                                           int16_t letterDir);
/*
 * AutoBookImageSkewCorrection: the two pages of an open book, split halfway between the text
 * the layout finds furthest left and right (16 pixels from the page's edges), straightened
 * each inside its half; then the halvings are made again.
 *   out: leftAngle, rightAngle, 0 first
 *   Return: 1 corrected, neither page needed it, or the layout found no field; 0 a page gave
 *           no angle; 3 no pixels; 4 a page beyond 20 degrees; -1; -111 as above
 */
ENOMEN_API int16_t AutoBookImageSkewCorrection(double *leftAngle, double *rightAngle,
                                               ImageInfo *info, int16_t method, int16_t letterDir);
/*
 * AutoImageRegionSkewCorrection: the rectangle measured on its own and straightened on its own
 * canvas, pasted back at its place (the page outside it unchanged); then the halvings are made
 * again.
 *   in/out: rect, left, top, right, bottom; ordered and clamped to the page
 *   out:    angle
 *   Return: 1; 0 no angle found; 3 no pixels, or the turned rectangle could not be pasted back
 *           (page unchanged); 4; -1; -111 as above; -132 a rectangle outside the page
 */
ENOMEN_API int16_t AutoImageRegionSkewCorrection(double *angle, ImageInfo *info, int32_t *rect,
                                                 int16_t method, int16_t letterDir);
/*
 * AutoCorrectFormDirection: decides whether the 1-bit form lies upright or turned by 90, 180 or
 * 270 degrees, by recognising up to some 70 character-sized components in all four turns with
 * the main classifier (the engine must be started on a data folder).
 *   Return: 1 a direction was decided (whichever); 0 undecided or too few characters; 3 the
 *           image has no pixels; -1 out of memory or a classifier failure
 * Notes:
 *   1. The image is not turned and the direction is not handed back.
 *   2. The classifier is left in line-recognition mode 1, character-kind set 0, zoom mode 2.
 */
ENOMEN_API int AutoCorrectFormDirection(CPict *image);

/* ---- Distortion correction and expansion (perspective_warp.cpp, distortion_correction.cpp,
 * strip_edge_angles.cpp, auto_expand.cpp) ----
 * Corners are x[4], y[4]: 0 top left, 1 top right, 2 bottom right, 3 bottom left. */

/*
 * perspectiveDistortionCorrection: the quadrilateral of the corners mapped onto the upright
 * rectangle of the middles of its edges, in an image of the source's size; every output pixel
 * is sampled backwards, bilinearly (grey, colour) or by the nearest pixel (palette). Pixels
 * from outside the source (its last column and row included) become white, or the last
 * palette index.
 *   in:     source, 8 or 24 bits
 *   in/out: output; written in place when it has pixels of the source's width, height and
 *           bytes per row, else made a copy of the source first
 *   Return: 1; -132 another depth (output untouched); the copy's status
 */
ENOMEN_API int perspectiveDistortionCorrection(CPict *source, CPict *output, int x[4], int y[4]);
/* The warp, then the outer bounds of the given corners cut out into output (released first).
 * Return: the cut's status (1); 0 when the warp fails. */
ENOMEN_API int perspectiveDistortionCorrectionEX(CPict *source, CPict *output, int x[4], int y[4]);
ENOMEN_API int perspectiveDistortionCorrection_eco(CPict *source, CPict *output, int x[4],
                                                   int y[4]);

/*
 * searchTransformCoordinates: the corners of the text area of a page from the directions of
 * its text lines near the top and the bottom and of its margins.
 *   in:  bin, 1-bit; a 4-, 8- or 24-bit page is turned grey and binarised first
 *   out: x, y; the corners of the whole image, (0, 0), (W, 0), (W, H), (0, H), when nothing
 *        is found
 *   Return: 1 found; 0 not found; -111 out of memory
 * Notes:
 *   1. Resets the search sizes and the layout parameters; keeps its 1-bit working page until
 *      the engine's termination.
 */
ENOMEN_API int searchTransformCoordinates(CPict *bin, int x[4], int y[4]);
ENOMEN_API int searchTransformCoordinates_eco(CPict *bin, int x[4], int y[4]);
/*
 * AutoDistortionCorrection: a photographed page straightened in place (its size kept).
 *   in/out: image, 4, 8 or 24 bits; replaced by the corrected image only on success
 *   Return: 1 corrected, or no correction found; 0 another depth (untouched); the status of
 *           the first failing step (image untouched)
 */
ENOMEN_API int AutoDistortionCorrection(CPict *image);
ENOMEN_API int AutoDistortionCorrection_eco(CPict *image);
/*
 * AutoExpand: source enlarged into output so that its characters would be at 320 dots per
 * inch (at most 4 times) when their measured resolution is below 250; otherwise a copy.
 *   in:  source, 1, 8 or 24 bits
 *   out: output (released first); factor, the enlargement (1 for a copy)
 *   Return: the scaling's or copy's status (1); -1 another depth; a conversion's or the
 *           measure's status
 */
ENOMEN_API int AutoExpand(CPict *source, CPict *output, double *factor);

/* ---- Interpolated rotation (antialias_rotation.cpp) ---- */

/*
 * AntiAliasRotation
 *   in/out: image of 1, 8 (without palette) or 24 bits, turned in place on its own canvas
 *   in:     mode, 2 bicubic, any other value bilinear; angle in degrees
 *   Return: 1; -1 another depth or a palette (image unchanged); -111 no memory (image
 *           unchanged); -132 no image
 * Notes:
 *   1. Pixels whose source lies outside the readable range become white. Even a turn by 0
 *      moves the picture one pixel up and to the left.
 *   2. The image keeps its header, without file name or palette.
 */
ENOMEN_API int32_t AntiAliasRotation(CPict *image, int16_t mode, double angle);
/* Bilinear, except within 1 to 6 degrees of a right angle (by the horizontal resolution: 1 up
 * to 249 dpi, 2 up to 349, 4 up to 449, else 6), where VISimpleRotation turns the image and its
 * result is returned. */
ENOMEN_API int32_t AntiAliasRotationOptimized(CPict *image, double angle);
/*
 * AntiAliasRotationExtend
 *   in:  src, unchanged; mode and angle as AntiAliasRotation
 *   out: dst, src's header on the canvas that holds the whole turn; a buffer it held is
 *        released first
 *   Return: 1; -1 depth or palette; -111 no memory (dst without pixels); -132 dst is src
 */
ENOMEN_API int32_t AntiAliasRotationExtend(const CPict *src, CPict *dst, int16_t mode,
                                           double angle);
/* Bilinear into dst, or near a right angle VIExtendRotation with the enlarged canvas. */
ENOMEN_API int32_t AntiAliasRotationOptimizedExtend(const CPict *src, CPict *dst, double angle);

/* ---- Representative-colour lists (color_cluster.cpp) ---- */

/* One representative colour of an image rectangle. */
typedef struct repre_color {
    int16_t kind;    /* 0 the first (most populous) colour, 1 the others; callers mark their
                        own roles over it */
    int16_t r, g, b; /* the colour standing for the cluster: the nearest palette entry, or the
                        cluster colour itself for a 24-bit image */
    int16_t y, i, q; /* the cluster colour in YIQ units (histogram bin indices while peaks are
                        being collected) */
    double weight;   /* pixels of the cluster, or the histogram count of a peak */
    double radius;   /* squared YIQ distance within which a pixel belongs to the first colour
                        without a search; only the first node's counts, 0 not set */
    struct repre_color *next;
    struct repre_color *prev;
    uint8_t paletteIndex; /* the palette entry in r, g, b (palette images only) */
} repre_color;

/* A list of representative colours: circular, doubly linked, held as a pointer to its
 * sentinel node (which carries no colour); null is no list. The first colour is the node
 * after the sentinel. Colour nodes come from MALLOC, the sentinel from the C heap. */
typedef repre_color repre_info;

/* A new node appended at the tail of *list (its fields zero), the sentinel made when *list is
 * null. Null when memory is short: the list is then as it was. */
ENOMEN_API repre_color *create_repre_list(repre_info **list);
/* Frees every node and the sentinel and sets *list to null; a null *list is ignored. */
ENOMEN_API void free_repre_list(repre_info **list);
/* free_repre_list when list is not null. */
ENOMEN_API void free_repre_info(repre_info **list);

/*
 * RepresentativeColorExtranction: the k colours that best stand for a rectangle of a palette
 * image, most populous first (kind 0, the others 1), by k-means over its YIQ histogram.
 *   in:     image, 4- or 8-bit with palette; k, 2 up to the palette count
 *   in/out: rect, left, top, right, bottom, ordered and clipped to the image
 *   out:    list, a new list (a list it held is not freed)
 *   Return: 1; 0 fewer than k colours in the rectangle (no list); -132 bad k, rectangle or
 *           list pointer; -111; -901 no clustering run succeeded
 */
ENOMEN_API int RepresentativeColorExtranction(CPict *image, int32_t *rect, int16_t k,
                                              repre_info **list);

/* The optional parameters of RepresentativeColorExtranctionAuto. */
typedef struct RepreAutoParams {
    double mergeFactor;  /* peaks within 16 x this many bins of a heavier one merge (0.66) */
    double peakFraction; /* a peak needs sqrt(area) x fraction x scale pixels (0.1) */
    int16_t peakScale;   /* (5) */
} RepreAutoParams;

/*
 * RepresentativeColorExtranctionAuto: the representative colours of a rectangle of a palette
 * or 24-bit image, as many as its YIQ histogram has peaks that stand out, heaviest first (the
 * first, kind 0, is the dominant colour; its radius is half the squared YIQ distance to the
 * nearest other colour).
 *   in/out: rect, left, top, right, bottom, ordered and clipped to the image
 *   out:    count, the colours found
 *   in:     params, or null for the defaults
 *   out:    list, a new list (a list it held is not freed)
 *   Return: 1; -132 bad image, rectangle or pointer; -111
 */
ENOMEN_API int RepresentativeColorExtranctionAuto(CPict *image, int32_t *rect, int16_t *count,
                                                  const RepreAutoParams *params, repre_info **list);

/*
 * ColorImageLocalBinarization: a rectangle of a palette image in black and white by its two
 * representative colours: background is the one nearest to the mean colour of the pixels just
 * outside the rectangle (the more populous one when the rectangle is the whole image), every
 * pixel nearer the other is black. Pixels of bin outside the rectangle keep their values.
 *   in:     image, 8-bit with palette
 *   in/out: rect, left, top, right, bottom, ordered and clipped to the image
 *   in/out: bin, a 1-bit image at least the image's size, or an empty record (made white)
 *   Return: 1; 0 fewer than two colours in the rectangle (bin untouched); -132 not a palette
 *           image, a bad rectangle or bin; -111; -901 the clustering gave no result
 */
ENOMEN_API int ColorImageLocalBinarization(CPict *image, int32_t *rect, CPict *bin);

/* ---- Colour forms (color_info.cpp, color_form.cpp, letter_color.cpp, color_regions.cpp) ---- */

/* Statuses of the character regions by colour. */
enum {
    PREP_REGIONS_BY_KNOWN = -301, /* drawn by the known colours, which matched well */
    PREP_REGIONS_POOR = -302      /* drawn by the known colours, which matched poorly */
};

/* One colour of a ColorInfo: a chain colour, or an occupied colour cell by its lower corner. */
typedef struct ColorInfoNode {
    int32_t count; /* the cell's pixels when measured; undefined when loaded and in the chain */
    int16_t r, g, b;
    struct ColorInfoNode *next;
} ColorInfoNode;

/* The colours of a foreground: the chain mean -> lower corner -> upper corner (exactly three
 * nodes) and the null-terminated list of occupied cells of 16 levels a channel (each channel
 * of a cell a multiple of 16, 0..240). Nodes come from MALLOC; the record is the caller's. */
typedef struct ColorInfo {
    int16_t status;       /* 1 once measured; the file functions leave it alone */
    ColorInfoNode *chain; /* mean colour, lower corner, upper corner */
    ColorInfoNode *cells;
} ColorInfo;

/* Frees every node of the chain and of the cell list and sets both pointers to null; a null
 * record is ignored. */
ENOMEN_API void freeColorInfo(ColorInfo *info);

/*
 * saveColorInfoToFile: the record as text: the three chain colours a line each, an empty line,
 * one line a cell in list order, then the end mark 256 without a line end; every number
 * right-aligned in 4 characters ("%4d").
 *   Return: 1; -121 the file cannot be created; -122 it could not be written whole; -132 no
 *           record, no path, or a chain without its three colours
 */
ENOMEN_API int saveColorInfoToFile(const ColorInfo *info, const char *path);

/*
 * loadColorInfoToFile: a file written by saveColorInfoToFile read into the record; its cell
 * list runs in the reverse of the file's order. The chain and list the record held before are
 * overwritten, not freed.
 *   Return: 1; -121 the file cannot be opened; -123 the file ends before its end mark, a field
 *           is not a decimal number of at most 4 characters, a line holds more or fewer than
 *           three fields, or a colour lies outside 0..255; -111 out of memory; -132 no record
 *           or no path. On every failure the record is as it was and nothing read stays
 *           allocated.
 */
ENOMEN_API int loadColorInfoToFile(ColorInfo *info, const char *path);

/*
 * ColorFormBinarization: a colour form in black and white against its ground: the dominant
 * colour of the rectangle (RepresentativeColorExtranctionAuto) is the ground, and every pixel
 * of the rectangle with a channel below the ground's channel + offset - 30 becomes black.
 *   in:     image, 8-bit or 4-bit with palette, or 24-bit
 *   in/out: rect, left, top, right, bottom, ordered and clipped to the image
 *   in:     offset, positive narrows the margin below the ground, negative widens it
 *   out:    bin, an empty record that becomes a 1-bit image of the image's size (a buffer it
 *           held is dropped, not released)
 *   Return: 1; -111; -132 bad image, rectangle or record
 */
ENOMEN_API int ColorFormBinarization(CPict *image, int32_t *rect, int16_t offset, CPict *bin);

/*
 * RemoveColorInfoFromBinPICT: the black pixels of a rectangle whose colour in image, lowered
 * to its cell of 16 levels a channel, lies in the info's colour box and is one of its cells,
 * made white. The rectangle is clipped to the image and to out, not ordered: a reversed one
 * changes nothing.
 *   in:     image, 8-bit with palette (or grey) or 24-bit
 *   in:     bin, the 1-bit page, copied into out when out has no pixels
 *   in/out: out, a 1-bit image with pixels (bin is then not read), or an empty record
 *   Return: 1; -111; -132 no image, no out, an out that is not 1-bit, or an info without its
 *           chain of three colours (out then as it was)
 */
ENOMEN_API int RemoveColorInfoFromBinPICT(CPict *image, const CPict *bin, int32_t *rect,
                                          ColorInfo *info, CPict *out);

/*
 * VIGetLetterColorFromCPICT: the mean colour of the pixels of a rectangle of colour that are
 * black in mask (the letters).
 *   in:     colour, 8-bit (palette or grey), 24-bit or 4-bit with palette; mask, 1-bit over the
 *           same coordinates
 *   in/out: rect, ordered and clipped to the mask and to the colour image
 *   out:    rgb, R, G, B; (0, 0, 0) when the rectangle has no black mask pixel
 *   Return: 1; 0 no black mask pixel (also when an image or the rectangle is unusable);
 *           -132 the mask is not 1-bit or no output
 */
ENOMEN_API int VIGetLetterColorFromCPICT(const CPict *colour, const CPict *mask, int32_t *rect,
                                         int16_t rgb[3]);

/*
 * VIGetForegroundColorInfoFromCPICT: the ColorInfo of the pixels of a rectangle that are black
 * in mask: mean colour, the box of their cells' lower corners, and every occupied cell (last
 * visited first, R outermost). Without black mask pixels: mean (0, 0, 0), lower corner
 * (255, 255, 255), upper corner (0, 0, 0), no cells. The chain and list the record held
 * before are overwritten, not freed.
 *   Return: 1; -132 the mask is not 1-bit or no record; -111 (the record then as it was)
 */
ENOMEN_API int VIGetForegroundColorInfoFromCPICT(const CPict *colour, const CPict *mask,
                                                 int32_t *rect, ColorInfo *info);

/*
 * CharacterRegionExtranction: the pixels of a rectangle separated by colour into 1-bit images
 * of the rectangle's size. The rectangle's k + n representative colours are extracted (n the
 * known colours); each known colour claims the nearest of them and gives it its kind, the
 * rest are kind 2. When the known colours matched closely and the unclaimed ones lie apart,
 * each pixel is drawn by the kind of its nearest extracted colour: kind 1 into text, kind 2
 * into other, both into both; otherwise (and for k = 0) by the known colours themselves.
 *   in:     image, 8-bit or 4-bit with palette; k; known, a repre_info list with kinds
 *   in/out: rect, ordered and clipped to the image
 *   out:    other, text, both, each null or a record made in place (a buffer it held is freed)
 *   Return: 1 drawn by the extracted colours; -301 drawn by the known colours, which matched
 *           well; -302 drawn by the known colours, which matched poorly; -132 no known list or
 *           a bad rectangle; -111; another failure of RepresentativeColorExtranction
 */
ENOMEN_API int CharacterRegionExtranction(CPict *image, int32_t *rect, int16_t k,
                                          repre_info **known, CPict *other, CPict *text,
                                          CPict *both);

/* ---- Heading characters (heading_extract.cpp) ---- */

/*
 * VIExtractHeadLineCharacterImage: the heading characters of a rectangle, also white on a
 * dark band or in very heavy or light type, replace the rectangle's content black on white.
 *   in/out: image, 1-bit; everything in the rectangle but the heading characters turns white
 *   in/out: rect, left, top, right, bottom, ordered and clipped to the image in place (all
 *           zero: the whole image)
 *   Return: 1 found and pasted; 0 none found (image unchanged); -132 no image, no pixels,
 *           no rows or columns or not 1-bit; -111 out of memory (image unchanged); the image
 *           library's failures of the cut-out and the paste
 */
ENOMEN_API int VIExtractHeadLineCharacterImage(CPict *image, int32_t *rect);

#ifdef __cplusplus
}
#endif

#endif
