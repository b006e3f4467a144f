/*
 * engine_common.h: engine routines that the image library carries too.
 *
 *   Thresholding     binarizeByThreshold
 *   Otsu level       calcOtsuThreshold, otsuThresholdOfHistogram, calcOtsuThresholdOfGray,
 *                    calcOtsuStatsOfGray
 *   Angle search     searchPointsAngle
 *   Shared helpers   engine_common::otsuScan, engine_common::countLevels,
 *                    engine_common::packThresholdBits,
 *                    engine_common::grayHistogram
 *
 * Compiled into the engine (ENGINE_COMMON_IN_ENGINE: exported) and into the image library
 * (ENGINE_COMMON_IN_IMAGELIB: hidden, the library's own copy).
 */
#ifndef ENGINE_COMMON_H
#define ENGINE_COMMON_H

#include <stdint.h>

#include "vkt_image_record.h"

#if defined(ENGINE_COMMON_IN_ENGINE)
#define ENGINE_COMMON_API __attribute__((visibility("default")))
#else
#define ENGINE_COMMON_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * binarizeByThreshold
 *   in:  grey, an 8-bit record
 *   out: bin, a 1-bit record whose width, height and cje are set and whose pixels exist
 *   in:  threshold; a pixel at or below it becomes black (compared as signed integers)
 * Notes:
 *   1. The unused low bits of a row's last pixel byte are 0; bytes after it are not written.
 *   2. Source and destination rows advance by their own cje.
 */
ENGINE_COMMON_API void binarizeByThreshold(const CPict *grey, CPict *bin, int16_t threshold);

/*
 * calcOtsuThreshold
 *   in:  shares, a normalised histogram of count levels
 *   out: separability, darkMean, brightMean, darkWeight, brightWeight (each may be null)
 *   Return: the level t that best splits the histogram into levels 0..t and t+1..count-1
 * Notes:
 *   1. Levels with share 0 are never chosen; ties go to the higher level.
 *   2. When no level splits the histogram (all share on one level): t is the highest level
 *      whose share is exactly 1 (0 when none), the means t / 2 and t + (count - t) / 2, the
 *      weights 0.5 and the separability 0. With count <= 0: t 0, means 0 and count / 2.
 */
ENGINE_COMMON_API int16_t calcOtsuThreshold(const double *shares, int count, double *separability,
                                            double *darkMean, double *brightMean,
                                            double *darkWeight, double *brightWeight);

/*
 * otsuThresholdOfHistogram
 *   in:  shares, a normalised histogram of count levels
 *   out: separability, best between-class over total variance (0 when no level splits the
 *        histogram or the variance is 0); may be null
 *   Return: the best split level as calcOtsuThreshold finds it; 0 when no level splits the
 *           histogram (no fallback)
 */
ENGINE_COMMON_API int otsuThresholdOfHistogram(const double *shares, int count,
                                               double *separability);

/*
 * calcOtsuThresholdOfGray
 *   out: threshold, 128 first, then otsuThresholdOfHistogram of the image's grey shares (0 for
 *        a uniform image)
 *   in:  grey, an 8-bit record
 *   out: separability; darkShare, the share of pixels at or below the threshold (each may be
 *        null)
 *   Return: 1; -132 when the image is missing, has no pixels, is not 8-bit or has a width or
 *           height of 0 (threshold then 128)
 */
ENGINE_COMMON_API int calcOtsuThresholdOfGray(int16_t *threshold, const CPict *grey,
                                              double *separability, double *darkShare);

/*
 * calcOtsuStatsOfGray
 *   out: threshold, 128 first, then the Otsu level of the image's grey histogram
 *   in:  grey, an 8-bit record
 *   out: as calcOtsuThreshold
 *   Return: 1; -132 when the image is missing, has no pixels, is not 8-bit or has no pixel
 *           rows (threshold then 128)
 */
ENGINE_COMMON_API int calcOtsuStatsOfGray(int16_t *threshold, const CPict *grey,
                                          double *separability, double *darkMean,
                                          double *brightMean, double *darkWeight,
                                          double *brightWeight);

/*
 * searchPointsAngle
 *   out: angle, degrees (positive for lines descending to the right); 0 when none is clear
 *   in:  points, count; first, last, step: the projection directions tried, in degrees
 *   Return: 1 found; 0 none; -111 out of memory
 */
ENGINE_COMMON_API int searchPointsAngle(double *angle, const VIPoint *points, int32_t count,
                                        double first, double last, double step);

#ifdef __cplusplus
}

namespace engine_common {

// One pass of the discriminant-analysis criterion over a normalised histogram.
struct OtsuScan {
    double mean = 0;      // mean level of the whole histogram
    double variance = 0;  // total variance
    double best = 0;      // best between-class variance
    int level = 0;        // level of the best split (0 when none)
    bool found = false;   // a level passed the (1 - w) x w >= 1e-10 test
    double weight = 0;    // share of levels 0..level
    double levelSum = 0;  // sum of i x share over levels 0..level
};
OtsuScan otsuScan(const double *shares, int count);

// Adds the pixels of a block of an 8-bit image to counts: rows of width bytes, the first at
// first, each the next stride bytes on.
void countLevels(const unsigned char *first, int32_t stride, int32_t width, int32_t rows,
                 uint64_t counts[256]);

// Packs width grey pixels into bits, most significant first: a bit is set (black) when its
// pixel is at or below the threshold; the unused low bits of the last byte are 0.
void packThresholdBits(const unsigned char *src, unsigned char *dst, int32_t width,
                       int16_t threshold);

// The 256 shares of the grey levels of the width x height pixels of an 8-bit image whose
// width and height are positive.
void grayHistogram(const CPict *grey, double shares[256]);

}  // namespace engine_common
#endif

#endif
