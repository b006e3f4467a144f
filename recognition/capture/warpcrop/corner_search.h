/*
 * corner_search.h: the two searches for a card's four corners in a camera photo
 * (libwarpcrop_smart).
 *
 *   Edge-Hough search   searchCornersByEdgeHough, findEdgeLinesByHough, SideLines,
 *                       findDominantAngleByProjection, testDarkFrame
 *   Smart search        searchSmartCorners, ChosenEdges, LineSearch
 *   Edge check          checkEdgeContrast
 *   Region search       searchCardRegionCorners
 *   Grey copy           makeGreyImage
 *
 * Corners run top left, top right, bottom right, bottom left. Working images come from the
 * image library and scratch from MALLOC; every path frees them.
 */
#ifndef WARPCROP_CORNER_SEARCH_H
#define WARPCROP_CORNER_SEARCH_H

#include <cstdint>

#include "capture_types.h"
#include "edge_lines.h"
#include "vktimgio.h"

namespace cap {

/* The four side lines of the edge-Hough search: each a point on it and a slope angle in
 * degrees (top and bottom: slope tan angle; left and right: tan(90 - angle)). */
struct SideLines {
    double angle[4];  // top, bottom, left, right
    VIPoint point[4];
};

/* The grey version of an 8-bit (grey or palette) or 24-bit image; the image library's status. */
int makeGreyImage(const CPict *image, CPict *grey);

/* Side bits of the missing-side sum: top 1, bottom 10, left 100, right 1000. */
constexpr int kMissingTop = 1, kMissingBottom = 10, kMissingLeft = 100, kMissingRight = 1000;

/*
 * searchCornersByEdgeHough: the corners of the card as the four side lines meet.
 *   in:  image, 8-bit (grey or palette) or 24-bit; not modified
 *   out: x, y, the corners
 *   Return: 1 (also when sides were not found: they fall back to the image sides); -132 another
 *           depth; -111 out of memory; another image-library status
 * Notes:
 *   1. When the box of the side points comes within 1 % of the left or top border or 2 % of
 *      the right or bottom one, the search runs once more on a copy turned a quarter turn, and
 *      its corners are mapped back (x = turned y, y = turned width - turned x).
 */
int searchCornersByEdgeHough(const CPict *image, int32_t x[4], int32_t y[4]);

/*
 * findEdgeLinesByHough: one line per image side through the first strong gradient pixels met
 * looking inward from it.
 *   out: lines, in image pixels; a side without a line keeps angle 0 and the middle of its
 *        image side (top (W / 2, 0), bottom (W / 2, H - 1), left (0, H / 2), right
 *        (W - 1, H / 2) of the working image)
 *   Return: 1 all four found; else minus the sum of the missing sides' bits (kMissing...);
 *           -132 another depth; -111 out of memory; another image-library status
 * Notes:
 *   1. A photo wider than 1280 pixels is shrunk to 1280 wide; only the width decides.
 *   2. A dark-framed photo (testDarkFrame 0) is smoothed 5 x 5 first and its thresholds use
 *      9.1 x the band mean, others 3.4 x; thresholds lie within [0.2, 0.9] x the gradient
 *      level.
 *   3. Three missing sides give -111 as out of memory does; missing, when given, tells them
 *      apart (the sum of the missing bits, 0 on failure).
 */
int findEdgeLinesByHough(const CPict *image, SideLines *lines, int *missing = nullptr);

/*
 * findDominantAngleByProjection: the direction of the line most points lie on, by projection
 * histograms over the normal angles start .. end in steps (all points at once).
 *   out: angle, the direction (normal - 90), 0 when not found; point, the point nearest the
 *        best angle's peak line
 *   Return: 1 found; 0 not (fewer than 2 points, or a score spread too wide); -111 out of memory
 * Notes:
 *   1. An angle's score is the highest bin of (int)(y sin + x cos); the later angle wins ties.
 *   2. Angles scoring within 1 of the best F: spread of at most 0.6 degrees with F > 5 gives
 *      their middle; at most 5.6 degrees, or the last one scoring at most 4 with F > 5, gives
 *      the best angle.
 */
int findDominantAngleByProjection(double *angle, const VIPoint *points, int count, VIPoint *point,
                                  double start, double end, double step);

/*
 * testDarkFrame: whether dark pixels (at or below the Otsu level) fill the bands along the
 * four sides (each fraction x (side - 1) deep).
 *   Return: 0 dark frame (every band holds dark pixels and their mean share is at least 0.8);
 *           1 not (also an empty band); -1 not an 8-bit image
 */
int testDarkFrame(const CPict *grey, double fraction);

/* The four edges the smart search chose: top, bottom, left, right. */
struct ChosenEdges {
    EdgeLine top, bottom, left, right;
};

/* The line search of the smart search, replaceable for tests: it fills the two lists (up to
 * kEdgeLineSlots each) from the point set and the edge image S; 1, -111 or -141. The border
 * lines appended when no corners pair come from border (null: findBorderLines on the gradient
 * image and its strength); a negative answer other than -111 is ignored, as findBorderLines'
 * missing sides are. */
struct LineSearch {
    int (*run)(void *context, VIPoint *points, int count, const CPict *edge, EdgeLine *horizontal,
               int *horizontalCount, EdgeLine *vertical, int *verticalCount, CancelCallback cb);
    void *context;
    int (*border)(void *context, const CPict *gradient, int strength, EdgeLine *horizontal,
                  int *horizontalCount, EdgeLine *vertical, int *verticalCount) = nullptr;
};

/*
 * searchSmartCorners: the card's corners from its straight edges.
 *   in:  image, 8-bit (grey or palette) or 24-bit, not modified; cb, phase 1, may be null;
 *        search, null for the randomised Hough line search
 *   out: x, y, the corners (untouched on a cancel or failure); edges, the chosen edges in
 *        working-image pixels when a card was found (may be null)
 *   Return: 1 found; 0 no card (x, y the photo's corners, or the computed corners when they
 *           fail the angle check); -132 another depth; -141 cancelled; -111; another
 *           image-library status
 * Notes:
 *   1. Chosen edges whose corners pass the angle check must also pass checkEdgeContrast on the
 *      grey working image; edges that do not are no card, and the photo's corners stand.
 *   2. With no card so far, searchCardRegionCorners on the grey working image; its corners
 *      count when they pass both checks (the callback is consulted once more after it), and
 *      the edges reported then run from corner to corner.
 */
int searchSmartCorners(const CPict *image, int32_t x[4], int32_t y[4], CancelCallback cb,
                       ChosenEdges *edges, const LineSearch *search = nullptr);

/*
 * checkEdgeContrast: whether each side of a quadrilateral is a card edge: a step of more than
 * 20 grey levels between the point d pixels outside it and the farthest in level of the points
 * 1 to d pixels inside it (d = 3, or M / 320 with M the longer side), the same way round along
 * at least 75 % of the samples of the middle 80 % of the side.
 *   in:  grey, the 8-bit working image; x, y, the corners in its pixels, in order round the
 *        quadrilateral
 *   Return: 1 every side holds; 0 not (also for a side sampled outside the image, and for an
 *           image that is not 8-bit)
 * Notes:
 *   1. A line of print (a glyph row's foot, a rule) has paper on both of its sides between
 *      its strokes; a line of a striped or grained table has table on both sides; the photo's
 *      own border has nothing beyond it. None of them holds.
 *   2. The inside points nearer than d let print close to the edge (a frame line 1 mm in)
 *      stand inside a photo of few pixels per millimetre.
 */
int checkEdgeContrast(const CPict *grey, const double x[4], const double y[4]);

/*
 * searchCardRegionCorners: the corners of the card as the largest region apart from the
 * backdrop that touches no border of the image. The backdrop is every pixel joined (4-way) to
 * the image's border through pixels on the border's side of the image's Otsu level (the side
 * most border pixels lie on).
 *   in:  grey, the 8-bit working image
 *   out: x, y, the corners (top left, top right, bottom right, bottom left), in its pixels
 *   Return: 1 found; 0 no such region of at least 2 % of the image, or one whose convex hull is
 *           no quadrilateral (the best four of its corners cover less than 95 % of it); -132 not
 *           an 8-bit image of at least 3 x 3, or one of over 2^31 - 1 pixels; -111 out of memory
 * Notes:
 *   1. Each side is the total least-squares line through the region's outline points (the
 *      first and last pixel of each row and column) within 1 % of the longer side (at least 3
 *      pixels) of the hull's side, leaving out the tenth at each end; the corners are where
 *      neighbouring sides meet. Rounded card corners thus give the corners of the straight
 *      edges.
 *   2. The card's print and frame lines belong to the region as long as the paper keeps them
 *      apart from the backdrop.
 *   3. The top side is the higher of the two sides nearer horizontal than vertical.
 */
int searchCardRegionCorners(const CPict *grey, double x[4], double y[4]);

}  // namespace cap

#endif
