/*
 * edge_lines.h: the straight-edge tools of the card corner search in libwarpcrop_smart.
 *
 *   Lines           EdgeLine, kEdgeLineSlots
 *   Line search     houghCosine, houghSine, houghEarlyStop, findDominantLineByHough,
 *                   findProjectionPeakPoint
 *   Line extent     traceLineExtent, removePointsNearLine
 *   Edge pixels     localDeviationGrid, binarizeByLocalDeviation, DarkComponent,
 * traceDarkComponent, removeSmallDarkBlobs, isColourfulImage Border lines    borderThreshold,
 * findBorderLines
 *
 * Points are VIPoint (x, y). Scratch buffers come from MALLOC, so a shortage gives -111 and
 * frees everything taken so far.
 */
#ifndef WARPCROP_EDGE_LINES_H
#define WARPCROP_EDGE_LINES_H

#include <cstdint>

#include "vktimgio.h"

namespace cap {

/* A found straight edge: a point on it, its two ends, its direction in degrees from the x axis
 * (-30 .. 30 near-horizontal, 60 .. 120 near-vertical) and the distance of its ends. */
struct EdgeLine {
    VIPoint seed;
    VIPoint first;
    VIPoint second;
    double angle;
    double length;
};

/* The corner search keeps this many lines per family. */
constexpr int kEdgeLineSlots = 20;

/* The fixed-point cosine and sine (x 65536, truncated toward zero) of 60.0 + index / 10
 * degrees, index 0 .. 600; cos 60 is 32767 and cos 120 is -32768. */
int32_t houghCosine(int index);
int32_t houghSine(int index);

/* The best accumulator the line search must pass to stop early: 15, or 15 scaled by the
 * image's proportions (truncated) for the family across its long side (near-horizontal lines
 * of a wide image, near-vertical ones of a tall image). */
int houghEarlyStop(int width, int height, bool nearVertical);

/*
 * findDominantLineByHough: the dominant line among points, by a progressive randomised Hough
 * transform over one family of normal angles.
 *   in:  points, count; width, height of the edge image; the family start, end, step: (60,
 *        120, 0.1) for near-horizontal lines or (150, 210, 0.1) for near-vertical ones
 *   out: angle, the line's direction (normal - 90), 0 when none; seed, a point on the line
 *   Return: 1 found; 0 none (also for fewer than 2 points); -111 out of memory; -132 another
 *           family
 * Notes:
 *   1. The points are taken in a random order (the 521-word source seeded with 11 at every
 *      call) in chunks of 256; per chunk and angle the highest bin of the chunk's projections
 *      is added to the angle's accumulator. The search stops once the best accumulator passes
 *      15 (scaled by the image's proportions for the family across its long side).
 *   2. Projections are (S y + C x) >> 16 in 64 bits, arithmetic shift.
 *   3. The best angle G (ties to the later angle) is the answer unless the accumulators within
 *      1 of the best spread wide: within 0.6 degrees (and the best above 5) their middle is
 *      taken; beyond 5.6 degrees the line is rejected unless the last of them holds at most 4
 *      and the best is above 5.
 */
int findDominantLineByHough(double *angle, const VIPoint *points, int count, VIPoint *seed,
                            int width, int height, double start, double end, double step);

/*
 * countProjectionPeak: the points' projections (int)(y sin + x cos) at one angle (degrees),
 * counted per value.
 *   out: peak, the count of the fullest value; rho, that value (the lowest on ties)
 *   Return: VI_OK; VI_ERR_MEMORY when the counters cannot be allocated. count >= 1.
 */
int countProjectionPeak(const VIPoint *points, int count, double degrees, int32_t *peak, long *rho);

/*
 * findProjectionPeakPoint: the point nearest to the peak line of the best angle.
 *   out: point, the first point whose truncated distance to the peak projection is smallest
 *   Return: 1; 0 no points (point untouched); -111 out of memory
 * Notes:
 *   1. Per angle, projections (int)(y sin + x cos) in doubles; the peak is the first highest
 *      bin; the best angle has the highest peak (the later angle on ties).
 */
int findProjectionPeakPoint(VIPoint *point, const VIPoint *points, int count, double start,
                            double end, double step);

/*
 * traceLineExtent: the two ends of the line through seed at angle degrees, followed through an
 * 8-bit edge image of dark edges on a light ground.
 *   out: first, the last line pixel walking forward (right or down); second, backward
 *   Return: 1; -132 not an 8-bit image
 * Notes:
 *   1. M = max(width, height), margin p = M / 80, gap limit M / 128. A pixel is on the line when
 *      it is below the integer mean of six neighbours, minus 1: the pixels p rows above and
 *      below (columns -p, 0, +p) for -45 <= angle <= 45, else p columns left and right.
 *   2. A walk stops at the margin or once more than the gap limit of visited pixels in a row
 *      were not on the line. With markAll every visited pixel is on the line.
 */
int traceLineExtent(const CPict *edge, VIPoint seed, VIPoint *first, VIPoint *second, short markAll,
                    double angle);

/*
 * removePointsNearLine: drops the points within max(width, height) / 100 of the segment (x1,
 * y1) - (x2, y2), keeping the others in their order at the front of points.
 *   Return: 1; -111 out of memory (points untouched)
 */
int removePointsNearLine(const CPict *image, int x1, int x2, int y1, int y2, VIPoint *points,
                         int *count);

/*
 * binarizeByLocalDeviation: the locally dark pixels of an 8-bit image, by a mean-and-deviation
 * threshold on a coarse grid enlarged to full size.
 *   in:  src, 8-bit grey; k, R of the threshold (k (1 - sigma / R) + 1) x mean (-0.04, 100)
 *   out: dst, 1 bit (a set bit dark): created from src's size and resolutions when it has no
 *        buffer (and released again on failure), else cleared (it must be 1-bit and at least
 *        src's size)
 *   Return: 1; 0 src not 8-bit; -111 out of memory or dst too small
 * Notes:
 *   1. Resolution r (xres) from 51 to 1199: grid step r / 50, half window r / 30; otherwise
 *      step 20 and half window max(width, height) / 20. The half window u is at most 7 and at
 *      least 1.
 *   2. The 2u x 2u window of each grid point is moved inward at the image's sides and cut to
 *      the image where it is still larger; its mean and deviation are over the pixels covered.
 *   3. The grid is enlarged by MakeExpandImageFromPict (mode 1); a step of 1 uses the grid.
 */
int binarizeByLocalDeviation(const CPict *src, CPict *dst, double k, double R);

/* The grid step and the window half-size u (note 1 above) of an image. */
void localDeviationGrid(const CPict *src, int *step, int *half);

/* A dark component's border trace: the first dark pixel met, the box of the visited border
 * points (all sides inclusive) and their number. */
struct DarkComponent {
    VIPoint start;
    VIRect box;
    int32_t points;
};

/*
 * traceDarkComponent: the outer border of the first dark (below dark) pixel's 8-connected
 * component, from (x, y) on in raster order.
 *   in:  contour, capacity: room for the border points (at least 1); the trace ends when full
 *   out: found
 *   Return: 1 found; 0 no dark pixel at or after (x, y)
 * Notes:
 *   1. The border is followed clockwise over directions 0 (1, -1), 1 (1, 0), 2 (1, 1), 3 (0,
 *      1), 4 (-1, 1), 5 (-1, 0), 6 (-1, -1), 7 (0, -1); the first search looks in direction 1
 *      on, and after a step in direction d the next starts at {6, 0, 0, 2, 2, 4, 4, 6}[d].
 *      Outside the image is light. The trace ends on coming back to the start pixel.
 */
int traceDarkComponent(const CPict *image, int x, int y, int dark, VIPoint *contour, int capacity,
                       DarkComponent *found);

/*
 * removeSmallDarkBlobs: erases (to 255) every dark component whose box is small.
 *   in:  minWidth, maxWidth, minHeight, maxHeight of the box; dark, the dark threshold
 *   Return: 1; -1 not 8-bit; 5 the working copy could not be made; -111 out of memory
 * Notes:
 *   1. Components are traced on a working copy, each filled there (4-connected, from its start
 *      pixel) as it is found. A component of box width w and height h (max - min) is erased
 *      from the image by the same fill when w >= minWidth, w + 1 < maxWidth, h >= minHeight and
 *      h + 1 < maxHeight.
 *   2. Regions touching only diagonally are traced together but filled one at a time, so each
 *      is judged again by its own box when the scan reaches it.
 */
int removeSmallDarkBlobs(CPict *image, int minWidth, int maxWidth, int minHeight, int maxHeight,
                         int dark);

/*
 * isColourfulImage: whether a 24-bit photo has enough chroma.
 *   out: meanChroma, the mean of (max - min) / max x 100 over the pixels at columns and rows
 *        10, 20, ... (a black pixel 0); 0 when there is no sample
 *   Return: 1 colourful (mean at least 10, or no sample: 10 rows or columns or fewer); 0 not,
 *           or not a 24-bit image
 */
int isColourfulImage(const CPict *image, double *meanChroma);

/* The plain mean of the pixels of columns x0, x0 + sx, ... below xEnd and rows y0, y0 + 1, ...
 * below yEnd of an 8-bit image; -1 when the band holds none. */
double bandMean(const CPict *e, int x0, double xEnd, int sx, int y0, double yEnd);

/*
 * findBorderLines: one line per image side, fitted through the first strong gradient pixels
 * met walking inward from that side.
 *   in:  edge, 8-bit gradient magnitudes (strong edges bright); strength, the edge strength
 *   i/o: horizontal, horizontalCount: the top line then the bottom line are appended;
 *        vertical, verticalCount: the left line then the right line
 *   Return: 1 all four lines found; -1 a side without a line; -111 out of memory (the lines
 *           appended so far stay); -132 not an 8-bit image
 * Notes:
 *   1. Each side's threshold is 3.5 x the mean of a band along it, clamped to [0.2, 0.9] x
 *      strength; a hit is the first pixel above it. The hits are fitted by
 *      findDominantLineByHough and the line traced to the tracing margins.
 *   2. A list already holding kEdgeLineSlots lines takes no more.
 */
/* A side's threshold: (int)(3.5 x mean) clamped to [(int)(0.2 strength), (int)(0.9 strength)]
 * (each bound within 0 .. 255); the lower bound for an empty band (mean below 0). */
int borderThreshold(double mean, int strength);

int findBorderLines(const CPict *edge, int strength, EdgeLine *horizontal, int *horizontalCount,
                    EdgeLine *vertical, int *verticalCount);

}  // namespace cap

#endif
