/*
 * page_sharpen.h: the blur of a grey page measured, and a blurred page sharpened before it is
 * binarised.
 *
 *   Measure   measurePageBlur
 *   Sharpen   isBlurredPage, sharpenPage
 *   Doubled   doubledPageMaskSigma
 *
 * A card photographed or scanned out of focus, or scanned at 300 dpi, reaches the binarisation
 * with soft edges: one threshold then fills the counters of small kanji and joins neighbouring
 * strokes, and the classifiers read blots. The front end measures how wide the page's ink edges
 * are and, on a blurred page, steepens them by an unsharp mask (the image library's Gaussian)
 * before the card binarisation; a sharp page is left as it is.
 */
#ifndef OCRFRONT_PAGE_SHARPEN_H
#define OCRFRONT_PAGE_SHARPEN_H

#include "vktimgio.h"

namespace ocrfront {

/* Pages whose edges measure at least this sigma are sharpened (a hard edge, and a sharp
 * 300-dpi card, measure about 0.8). */
constexpr double kLeastSharpenedBlur = 0.9;
/* The unsharp mask's sigma on a page at its own resolution. */
constexpr double kMaskSigma = 1.5;

/* A page doubled before it is binarised (page_enlarge.h): a sharp 300-dpi card measures 1.35 to
 * 1.45 doubled and is left as it is; from kLeastSharpenedDoubledBlur the mask's sigma is the
 * measured blur. The measure saturates near kDoubledBlurSaturates (its 9 pixels no longer hold
 * the whole rise: a blur above about one source pixel, as photographed cards have), so from
 * there it widens to kWidestDoubledMask within kSaturationRamp. */
constexpr double kLeastSharpenedDoubledBlur = 1.5;
constexpr double kDoubledBlurSaturates = 1.9;
constexpr double kSaturationRamp = 0.1;
constexpr double kWidestDoubledMask = 3.0;

/*
 * measurePageBlur
 *   in:     image, an 8-bit grey record without palette
 *   Return: the Gaussian sigma, in pixels, of the page's ink edges (the median over the steep
 *           edges found along every second row and column); 0 when the page has too few edges
 *           to tell, or is not an 8-bit grey page
 * Notes:
 *   1. An edge is a local maximum of the central difference, at least 12 levels a pixel; its
 *      contrast is the range of the 9 pixels centred on it, at least 60 levels. A step of
 *      contrast C blurred by sigma s rises at most C / (s sqrt(2 pi)) a pixel, which gives s.
 *   2. The 9 pixels hold the whole rise of a step only up to a sigma of about 1.5, so a wider
 *      blur measures low; the measure orders pages, it does not size a deconvolution.
 */
double measurePageBlur(const CPict *image);

/* Whether a page of this measured blur is sharpened before it is binarised. */
inline bool isBlurredPage(double blur) {
    return blur >= kLeastSharpenedBlur;
}

/*
 * sharpenPage
 *   in/out: image, an 8-bit grey record without palette, sharpened in place
 *   in:     sigma, the mask's Gaussian sigma in pixels, above 0
 *   Return: 1; -111 without memory for the smoothed copy; -132 for another kind of image or a
 *           sigma that is not above 0 (the image unchanged on every failure)
 * Notes:
 *   1. The unsharp mask image + 2.5 x (image - Gaussian(image, sigma)), rounded and clamped to
 *      0..255.
 */
int16_t sharpenPage(CPict *image, double sigma = kMaskSigma);

/*
 * doubledPageMaskSigma
 *   in:     blur, measurePageBlur of a doubled page
 *   Return: the sigma of the unsharp mask for it; 0 when it is left unsharpened
 */
double doubledPageMaskSigma(double blur);

}  // namespace ocrfront

#endif
