/*
 * skew_internal.h: the steps of the skew angle detection (private).
 *
 *   Sizes           vi::SkewSizes, vi::skewSizes, vi::tenthsToPixels, vi::mmToPixels
 *   Angle search    vi::searchProjectionAngle (skew_search.cpp)
 *   Block method    vi::estimateSkewByBlocks, vi::detectWritingDirection, vi::rowGapMeasure,
 *                   vi::columnGapMeasure (skew_blocks.cpp)
 *   Contour method  vi::estimateSkewByContours, vi::traceStripContours (skew_contours.cpp)
 *   Contour lists   vi::appendContour, vi::appendContourPoint, vi::freeContourList,
 *                   vi::freeContourPointList (contour_lists.cpp)
 *   Estimate        vi::estimateSkewAngle (skew_detect.cpp)
 */
#ifndef VKTIMGIO_SKEW_INTERNAL_H
#define VKTIMGIO_SKEW_INTERNAL_H

#include <cstdint>
#include <vector>

#include "box_records.h"
#include "vktimgio.h"

namespace vi {

// Result of a search or a method: found, nothing found, or out of memory.
enum SkewFound { kSkewNone = 0, kSkewFound = 1, kSkewNoMemory = VI_ERR_MEMORY };

// The sizes of one estimate, fixed from the working copy's resolution.
struct SkewSizes {
    int32_t dpi;
    int32_t largeComponent;   // 9 mm: the block method drops boxes this wide and high
    int32_t smallComponent;   // 1.4 mm, at least 25 pixels: the labelling minimum
    int32_t smallContourBox;  // 10 mm: smaller contours (both ways) are not used
    int32_t shortContour;     // 20 mm: contours of at most this many points are dropped
};

// k tenths of a millimetre, k millimetres, in pixels at dpi (truncated).
int32_t tenthsToPixels(int32_t k, int32_t dpi);
int32_t mmToPixels(int32_t k, int32_t dpi);

// The process-wide size table, set at the start of every estimate.
const SkewSizes &skewSizes();
void setSkewSizes(int32_t dpi);

// The angle (degrees, positive for lines descending to the right) whose projection of the
// points gathers them into the highest peak. kSkewFound with *angle; kSkewNone (*angle 0);
// kSkewNoMemory.
int searchProjectionAngle(const std::vector<VIPoint> &points, double *angle);

// Writing direction codes of the block method.
enum { kWritingHorizontal = 2, kWritingVertical = 1, kWritingDetect = 4 };

int estimateSkewByBlocks(CPict *image, int16_t direction, double *angle);
// The writing direction of the whole page by votes of its blocks: kWritingHorizontal or
// kWritingVertical; kSkewNoMemory.
int detectWritingDirection(CPict *image);
// Regularity of the gaps between lines (rows) or columns of the boxes inside the block.
double rowGapMeasure(const COMP_BOX *boxes, const VIRect &block);
double columnGapMeasure(const COMP_BOX *boxes, const VIRect &block);

int estimateSkewByContours(CPict *image, double *angle);
// Traces the contours of the strip (image coordinates, clipped) into *list. 1; -111.
int traceStripContours(const CPict *image, const VIRect &strip, CONTOUR **list);

CONTOUR *appendContour(CONTOUR **list);
CONTOUR_PT *appendContourPoint(CONTOUR_PT **list);
void freeContourList(CONTOUR **list);
void freeContourPointList(CONTOUR_PT **list);

// order -1: contours first; otherwise blocks first. kSkewFound, kSkewNone or kSkewNoMemory.
int estimateSkewAngle(CPict *image, int16_t order, int16_t direction, double *angle);

}  // namespace vi

#endif
