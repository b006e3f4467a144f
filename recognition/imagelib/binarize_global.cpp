/*
 * binarize_global.cpp: one threshold for the whole image.
 *
 *   Otsu level           thds2, vi::calcWholeImageThreshold
 *   Fixed threshold      VIMakeBinDataByThreshold
 *   Otsu plus offset     VIMakeBinDataForWhole
 */
#include "binarize_internal.h"
#include "engine_common.h"
#include "record_helpers.h"
#include "vktimgio.h"

namespace {

// Packs src into dst (prepared) at the threshold, with mode 1 adding 8 and removing specks.
int16_t binarizeAtLevel(const CPict *src, CPict *dst, int threshold, int16_t mode) {
    if (mode == 1) threshold += 8;
    if (threshold < 0) threshold = 0;
    if (threshold > 255) threshold = 255;
    binarizeByThreshold(src, dst, static_cast<int16_t>(threshold));
    if (mode == 1) return VIAutoNoiseReduction(dst);
    return VI_OK;
}

}  // namespace

/*
 * thds2
 *   in:  histogram, count normalised shares; count
 *   out: separability, best between-class over total variance (0 when that is 0)
 *   Return: the level that splits the histogram into 0..level and level+1..count-1
 * Notes:
 *   1. Levels with share 0 are skipped; a level where (1 - w) x w < 1e-10 is skipped too, so a
 *      histogram with all its share on one level gives 0. Ties go to the higher level.
 */
int thds2(const double *histogram, int count, double *separability) {
    double ignored;
    return otsuThresholdOfHistogram(histogram, count,
                                    separability != nullptr ? separability : &ignored);
}

namespace vi {

int calcWholeImageThreshold(const CPict *image) {
    double shares[256];
    engine_common::grayHistogram(image, shares);
    double separability;
    return thds2(shares, 256, &separability);
}

}  // namespace vi

/*
 * VIMakeBinDataByThreshold
 *   in:  src, an 8-bit grey record without palette
 *   out: dst, 1 bit: a new buffer, or its own when cje x height is large enough
 *   in:  threshold, clamped to 0..255; mode 1 adds 8 first and removes specks afterwards
 *   Return: 1; the status of CheckCPictParameter; -132 wrong depth or a palette; -111 no
 *           memory or dst's buffer too small; with mode 1 the speck removal's status
 * Notes:
 *   1. Bytes of a reused buffer past each row's last pixel byte keep their values.
 */
int16_t VIMakeBinDataByThreshold(const CPict *src, CPict *dst, int16_t threshold, int16_t mode) {
    int16_t status = vi::prepareBinaryDestination(src, dst);
    if (status != VI_OK) return status;
    return binarizeAtLevel(src, dst, threshold, mode);
}

/*
 * VIMakeBinDataForWhole
 *   As VIMakeBinDataByThreshold, with the threshold offset + the Otsu level of the whole image.
 */
int16_t VIMakeBinDataForWhole(const CPict *src, CPict *dst, int16_t offset, int16_t mode) {
    int16_t status = vi::prepareBinaryDestination(src, dst);
    if (status != VI_OK) return status;
    return binarizeAtLevel(src, dst, offset + vi::calcWholeImageThreshold(src), mode);
}
