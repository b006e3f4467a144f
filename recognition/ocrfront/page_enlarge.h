/*
 * page_enlarge.h: a low-resolution grey page doubled before it is binarised.
 *
 *   Decide   enlargesPage, kLeastNativeResolution
 *   Enlarge  doublePage
 *
 * At 300 dpi the strokes of small print are one or two pixels wide, and the engine reads them
 * worse than the same print at 600 dpi (clean held-out cards halved to 300 dpi read 0.78 of
 * their fields against 0.87; on 300-dpi scans h read li, e read c, n and u read ii). The front end
 * measures the skew and the orientation on the page as given, then doubles the upright grey page by
 * interpolation, sharpens it by the mask its measured blur asks for (page_sharpen.h) and binarises,
 * lays out and reads it at twice its resolution. The result boxes are given back in the pixels of
 * the page as loaded.
 */
#ifndef OCRFRONT_PAGE_ENLARGE_H
#define OCRFRONT_PAGE_ENLARGE_H

#include "vktimgio.h"

namespace ocrfront {

/* Grey pages read below this resolution (dpi) are doubled before they are binarised. */
constexpr int kLeastNativeResolution = 400;

/* Whether a grey page at this resolution is doubled for a run of this language: the Japanese
 * and Latin engine (languages 1 and 2) below kLeastNativeResolution. */
inline bool enlargesPage(int resolution, int language) {
    return (language == 1 || language == 2) && resolution > 0 &&
           resolution < kLeastNativeResolution;
}

/*
 * doublePage
 *   in:     src, an 8-bit grey record without palette, or with the grey ramp as its palette
 *   out:    dst, a new 8-bit grey record without palette, twice src's width and height, its
 *           resolutions doubled
 *   Return: 1; -132 for another kind of image, a result too large or src == dst; -111 without
 *           memory
 * Notes:
 *   1. Each result pixel is the bilinear mean of the source pixels around its centre taken back
 *      to the source (at (x + 0.5) / 2 - 0.5), the weights 1/4 and 3/4 on each axis; the edges
 *      repeat the border pixels, so the enlarged page gains no dark rim.
 *   2. A flat region stays flat and a step stays where it was, half a pixel sharper.
 */
int16_t doublePage(const CPict *src, CPict *dst);

}  // namespace ocrfront

#endif
