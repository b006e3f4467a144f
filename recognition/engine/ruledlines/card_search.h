/*
 * card_search.h: the building blocks of the platen-scan card search (private to the engine).
 *
 *   Edge lines            CardPoint, eng::CardEdgeState, eng::cardEdges, eng::findCardEdges,
 *                         eng::searchEdgeLineAngle, eng::pickPointOnLine,
 *                         eng::completeMissingEdges
 *   Card check            CardRegionTable, eng::checkCardRegion, eng::completeCornersByAngles,
 *                         eng::fitCardSizeToCorners
 *   Background clearing   eng::clearBorderAndFill, eng::cornerIsBackground
 *   Region tracking       eng::trackCardRegions, eng::traceRegionContour,
 *                         eng::eraseInsideContour, eng::dropRepeatedValues,
 *                         eng::compareIntsAscending, eng::makeCardOutline,
 *                         eng::clearCardRegionTable
 *   Card boxes            eng::dilateBinRowsInto, eng::cardBoxThreshold (the exports are in
 *                         enomen_lines.h)
 *   Earlier forms         eng::findCardEdgesNarrow, findCardEdgesInImage,
 *                         findCardCornersInImage, findCardCornersByRuns, markPointsInImage,
 *                         pickPointOnLineMinVotes, searchEdgeLineAngleMinVotes,
 *                         traceEdgeStretches, traceRegionInFrame, checkCardRegionNarrow,
 *                         nextScanStart, nextScanStartAlt, trackCardRegionsFramed,
 *                         nextStartFromContour, findTableEntryBySize, drawQuadOutlineLines,
 *                         edgeRangesForMissingEdges, findCardEdgesWide, findCardEdgesRepeated,
 *                         cornersInRanges, findSingleCardFrame, markNodesInImage
 *   Work images           eng::eng::OwnedPict
 *   Card measures         eng::kPi, eng::rad, eng::kCardLongMm, eng::kCardShortMm,
 *                         eng::kTraceThreshold
 *
 * The seed fill they use is engine_common::floodFillImage (common/capture_helpers.h).
 */
#ifndef ENOMEN_CARD_SEARCH_H
#define ENOMEN_CARD_SEARCH_H

#include <stdint.h>

#include "vktimgio.h"
#include "base/owned.h"

/* A point of a card outline. */
struct CardPoint {
    int32_t x;
    int32_t y;
};

/* The cards the platen search has found: corners 0 top left, 1 top right, 2 bottom right,
 * 3 bottom left at the work resolution, and the edge angles (top, bottom, left, right). */
#define CARD_REGION_ENTRIES 50
typedef struct CardRegionTable {
    int32_t count;
    int32_t cornerX[CARD_REGION_ENTRIES][4];
    int32_t cornerY[CARD_REGION_ENTRIES][4];
    double edgeAngles[CARD_REGION_ENTRIES][4];
} CardRegionTable;

namespace eng {

inline constexpr double kPi = 3.141592653589793;

/* Degrees to radians. */
inline double rad(double degrees) {
    return degrees * kPi / 180;
}

/* The sides of a card in millimetres. */
inline constexpr double kCardLongMm = 92, kCardShortMm = 56;

/* The grey level the region tracing follows a card's outline at. */
inline constexpr int kTraceThreshold = 75;

/* Edges k: 0 top, 1 bottom, 2 left, 3 right. Fit flags: the sum of these for the sides not
 * fitted (0 when all four were). */
enum {
    CARD_TOP_MISSING = -1,
    CARD_BOTTOM_MISSING = -10,
    CARD_LEFT_MISSING = -100,
    CARD_RIGHT_MISSING = -1000
};

/* The edge search's state, process-wide: the edge being fitted and, per edge, the offset rho
 * and normal angle A (degrees) of its line x cos A + y sin A = rho. findCardEdges resets rho
 * and A to -1 and the index to 0 at its start. */
struct CardEdgeState {
    int edgeIndex = 0;
    double rho[4] = {-1, -1, -1, -1};
    double angle[4] = {-1, -1, -1, -1};
};
extern CardEdgeState cardEdges;

/*
 * findCardEdges: the four edge lines and corners of one card outline drawn on an 8-bit image
 * (pixels above threshold) within box (left, top, right, bottom).
 *   in:  extraHits (0 .. 10): further hits taken per scan line after the first;
 *        startFraction, endFraction: the part of the box each scan line covers; confirmPixels:
 *        hits in a row along the scan line that make a point
 *   out: X, Y the corners (0 top left, 1 top right, 2 bottom right, 3 bottom left), within the
 *        image; lineOffsets and edgeAngles the edges' rho and A (-1 for a side not fitted)
 *   Return: 1 corners in order; 0 found out of order; -7 extraHits above 10; -1 the start
 *           offsets leave no width; -99 too few edges for a card; -111 no memory
 */
int findCardEdges(const CPict *image, int X[4], int Y[4], short extraHits, const int32_t box[4],
                  double startFraction, double endFraction, double lineOffsets[4],
                  double edgeAngles[4], short confirmPixels, int threshold);

/* The angle ranges (normal angles, degrees) the edges are voted over: top and bottom, left and
 * right. */
struct CardEdgeRanges {
    double rowLow = 45, rowHigh = 135;
    double columnLow = -45, columnHigh = 45;
};
/* The edges voted from one outline: a point on each edge line, its slope angle (top and bottom
 * tan D, left and right tan(90 - D)) and the fit flags of the sides not fitted. */
struct CardEdgeVotes {
    int edgePoints[4][2];
    double slope[4];
    int flags;
};

/*
 * voteCardEdges: the edge points of findCardEdges collected from each side of the box and
 * voted over the ranges (cardEdges reset and filled).
 *   Return: 1 (flags tell the sides not fitted); -7 extraHits above 10; -1 no 8-bit image or
 *           the start offsets leave no width; -111 no memory
 */
int voteCardEdges(const CPict *image, short extraHits, const int32_t box[4], double startFraction,
                  double endFraction, short confirmPixels, int threshold,
                  const CardEdgeRanges &ranges, CardEdgeVotes &votes);

/*
 * searchEdgeLineAngle: the angle from low to high (by step) at which most points project to one
 * offset; stores rho and A of the current edge and picks the edge point on that line.
 *   out: slopeAngle, the line's slope angle (winning A - 90, or the middle of a narrow spread of
 *        near-winning angles - 90; 0 when no clear line)
 *   Return: 1; 0 fewer than 2 points (nothing written) or no clear line; -111 no memory
 */
int searchEdgeLineAngle(double *slopeAngle, const CardPoint *points, int count, int edgePoint[2],
                        double low, double high, double step);

/* The point nearest the line of most points at the angles angle .. angleAgain (one angle when
 * equal), in the points' order, the first within 4 ending the walk. 1; -111 no memory. */
int pickPointOnLine(int point[2], const CardPoint *points, int count, double angle,
                    double angleAgain, double step);

/*
 * completeMissingEdges: a point and a slope angle for each of the four lines from the fitted
 * edges (flags as above): the feet of the four fitted lines; a missing edge completed from the
 * other three; two missing edges rebuilt from the remaining two and a card of 92 x 56 mm at
 * resolution. Rebuilt sides get their normal angle in angle[].
 *   out: linePoints[k] the point of line k; slope[k] updated for rebuilt sides
 *   Return: 1; 0 no edge fitted; -1 three edges missing
 */
int completeMissingEdges(int flags, int resolution, const int edgePoints[4][2], double slope[4],
                         const double rho[4], double angle[4], int linePoints[4][2]);

/*
 * checkCardRegion: whether one traced region is a card, and with division on, the card of the
 * nominal 92 x 56 mm laid out in a region of touching cards.
 *   in:  grey, the work image (only its size and horizontal resolution are read); points,
 *        count: the region's contour; tableCount, the table's count
 *   Return: 1 card; 3 card, the fitted card within S of the found corners; 2 card, fitted
 *           further off (the region held more); -1 division on and no side plausible (found
 *           corners kept); all four recorded at tableCount. Not recorded: -2 the corners of an
 *           earlier entry; 4, 5, 6, 7 sides not at right angles (top-left, top-right,
 *           bottom-left, bottom-right pair first); findCardEdges' result when not 1 (-111 no
 *           memory); -132 no image, table or points, or a full table.
 */
int checkCardRegion(const CPict *grey, const CardPoint *points, int count, int tableCount,
                    CardRegionTable *table, short division);

/* Replaces at most one corner by the fourth corner of the parallelogram of the other three,
 * by which pairs of edges meet at right angles (89 < difference < 91). 1. */
int completeCornersByAngles(int X[4], int Y[4], const double A[4]);

/*
 * fitCardSizeToCorners: a card of longSide x shortSide laid out from the corner whose sides
 * look most like a card's, for a region of touching cards.
 *   Return: 1 laid out, or left as they were when top and left already look right; -1 no side
 *           plausible
 */
int fitCardSizeToCorners(int X[4], int Y[4], const double A[4], int longSide, int shortSide,
                         int xLast, int yLast);

/*
 * clearBorderAndFill: on the binarised platen scan (8 bits, white 255, black 0), blackens a
 * 3 mm band round the image and fills the white background with black from each corner where
 * no card seems to lie (cornerIsBackground), in the order top left, top right, bottom right,
 * bottom left.
 *   Return: 1
 */
int clearBorderAndFill(CPict *grey);

/*
 * cornerIsBackground: whether to fill from (x, y), a point just inside corner corner (0 top
 * left, 1 top right, 2 bottom right, 3 bottom left). The white runs (pixels above 128) from the
 * point inward along its row and its column are held against a 91 x 55 mm card's sides:
 * between half and all of a card side both ways (landscape or portrait) is a card in the
 * corner; a run over 1.5 long sides either way is open background.
 *   Return: 1 fill; 0 leave; -1 a corner code outside 0 .. 3
 */
int cornerIsBackground(const CPict *grey, int x, int y, short corner);

/* ---- Region tracking (card_tracking.cpp) ---- */

/*
 * trackCardRegions: the cards of the prepared 1-bit work image (card areas black), found
 * region by region: at most 50 traces from a scan that steps a millimetre (the horizontal
 * resolution's) at a time, each region checked by checkCardRegion and then erased from a grey
 * copy; tracking stops once 21 cards are recorded. With division on, a region larger than
 * the recorded card loses only that card's outline area and is found again.
 *   out: table, cleared first, then the cards recorded
 *   Return: 1; 0 no memory for the point buffer or the grey copy (the table then cleared)
 */
int trackCardRegions(CPict *image, CardRegionTable *table, short division);

/*
 * traceRegionContour: the outer 8-connected contour of the first pixel above threshold at or
 * after start (the rest of its row, then the following rows), traced clockwise from the
 * search direction right; a neighbour off the image is replaced by one along the border.
 *   in:  offsets, the eight direction offsets (engine_common::fillNeighbourOffsets)
 *   out: points (room for capacity + 1), count; box left, top, right, bottom of the points
 *   Return: 1 traced (ends back at the first point, which is then stored twice, at
 *           capacity + 1 points, or when no neighbour is set: a single pixel gives 1 point);
 *           0 no pixel above threshold
 */
int traceRegionContour(const unsigned char *pixels, int bytesPerRow, int width, int height,
                       int threshold, CardPoint start, CardPoint *points, int *count, int capacity,
                       int box[4], const int offsets[8]);

/* Clears (0) the grey image between the contour's points row by row, each span widened by a
 * millimetre every way. 1 (also when its row buffer cannot be had: nothing is then erased). */
int eraseInsideContour(CPict *grey, const CardPoint *points, int count);

/* Drops repeated values of a sorted list in place. 1. */
int dropRepeatedValues(int *values, int *count);
/* qsort order of two ints, ascending. */
int compareIntsAscending(const void *a, const void *b);

/* An outline about 8 pixels outside the last recorded card of table, its runs cut 17 pixels
 * before the right and bottom border, held within 0 .. width and 0 .. height and closed back
 * to its first point. points needs room for the outline (at most about 2 x (width + height)
 * + 64 points). 1. */
int makeCardOutline(const CardRegionTable *table, CardPoint *points, int *count, int width,
                    int height);

/* Count 0, every corner coordinate 1, every angle 0. */
void clearCardRegionTable(CardRegionTable *table);

/* ---- Card boxes (card_boxes.cpp) ---- */

/*
 * cardBoxThreshold: the level the card-box search binarises its grey work copy at: 128 for
 * the copy of a 1-bit scan (workDepth 1) unless the build's form takes the Otsu level there
 * too; else the Otsu level of grey, or 200 when that fails or when the two classes' means lie
 * less than 48 apart (a blank platen and its noise).
 */
int16_t cardBoxThreshold(const CPict *grey, int16_t workDepth);

/*
 * dilateBinRowsInto: 1-bit rows (bytesPerRow x 8 pixels wide) thickened by the kernel: a white
 * pixel of source with a black neighbour of non-zero kernel weight (kernel read row by row,
 * kernelWidth bytes a row, centred on the pixel) is set in target; nothing in target is
 * cleared, so target holds a copy of source on entry. Pixels off the rows count as white.
 *   Return: 1; -1 no work buffer (target unchanged)
 */
int dilateBinRowsInto(const unsigned char *sourceRows, unsigned char *targetRows, int bytesPerRow,
                      int rows, const unsigned char *kernel, short kernelWidth, short kernelHeight);

/* ---- Earlier forms of the card search (card_search_variants.cpp; none exported) ---- */

/* pickPointOnLine, but 1 only when the winning line has at least 10 x minVotes points; else 0
 * (point not written). -111 no memory. */
int pickPointOnLineMinVotes(int point[2], const CardPoint *points, int count, double angle,
                            double angleAgain, double step, int minVotes);
/* searchEdgeLineAngle, the point then picked by pickPointOnLineMinVotes: 0 also when the line
 * has fewer than 10 x minVotes points. */
int searchEdgeLineAngleMinVotes(double *slopeAngle, const CardPoint *points, int count,
                                int edgePoint[2], double low, double high, double step,
                                int minVotes);

/*
 * findCardEdgesNarrow: findCardEdges with top and bottom voted over 60 .. 120 degrees and left
 * and right over -30 .. 30; one missing edge is completed from the other three edge points as
 * a parallelogram (the missing edge keeping the opposite edge's slope).
 *   Return: the fit flags (negative) when an edge was missing and completed; else 1 corners in
 *           order, 0 out of order; -7 extraHits above 10; -9 two or more edges missing; -1 no
 *           8-bit image; -111 no memory
 */
int findCardEdgesNarrow(const CPict *image, int X[4], int Y[4], short extraHits,
                        const int32_t box[4], double startFraction, double endFraction,
                        double lineOffsets[4], double edgeAngles[4], short confirmPixels,
                        int threshold);
/* findCardEdgesNarrow over a whole 8-bit image: start fraction 0.01, end fraction 0.5, extra
 * hits n, confirming pixels 3n + 1, threshold 75. */
int findCardEdgesInImage(const CPict *image, int X[4], int Y[4], short n, double lineOffsets[4],
                         double edgeAngles[4]);
/*
 * findCardCornersInImage: the corners of the one card of an image of 1, 4, 8 (with or without
 * palette) or 24 bits, bright on a dark ground: the image turned grey, then
 * findCardEdgesInImage with n = 1. The Unused form takes an argument it does not read; the
 * Lines form passes n = 0 and copies out the edge lines' offsets and angles.
 *   Return: findCardEdgesInImage's result; -5 another depth; -111 no memory
 */
int findCardCornersInImage(const CPict *image, int X[4], int Y[4]);
int findCardCornersInImageUnused(const CPict *image, int X[4], int Y[4], int unused);
int findCardCornersInImageLines(const CPict *image, int X[4], int Y[4], double lineOffsets[4],
                                double edgeAngles[4]);
/*
 * findCardCornersByRuns: the upright card of an image: the image turned grey, then rows from
 * the top and bottom and columns from the left and right, from 1 % in up to 90 % across, for
 * the first with a run of 5 pixels above threshold (32 when 0). The corners start as the
 * image's own and keep them on a side where no run is found.
 *   Return: 1; -5 another depth; -111 no memory
 */
int findCardCornersByRuns(const CPict *image, int X[4], int Y[4], int threshold);
/* A 3 x 3 dot of the bytes at each point into a 24-bit copy of image (1, 4 and 8-bit images
 * converted first), which then replaces image. 1; -5 another depth; -111 no memory. */
int markPointsInImage(CPict *image, const CardPoint *points, int count, unsigned char byte0,
                      unsigned char byte1, unsigned char byte2);
/* The points of two lists marked as markPointsInImage does, the first red, the second blue. */
int markNodesInImage(CPict *image, const CardPoint *first, int firstCount, const CardPoint *second,
                     int secondCount);

/* Where the stretches of pixels above a threshold along one edge start and end. */
#define EDGE_STRETCHES 32
struct EdgeStretches {
    int count;
    CardPoint start[EDGE_STRETCHES];
    CardPoint end[EDGE_STRETCHES];
};
/* The four edges (top 0-1, right 1-2, bottom 3-2, left 0-3) walked from corner to corner on a
 * grey image; an edge pixel not above threshold is looked for up to 2 mm to each side across
 * the edge. 1; -1 no 8-bit image. */
int traceEdgeStretches(const CPict *grey, const int X[4], const int Y[4], int threshold,
                       EdgeStretches stretches[4]);

/* The first pixel above threshold from start inside frame (left, top, right, bottom), and its
 * contour (traceRegionContour). 1 traced; 0 none inside the frame. */
int traceRegionInFrame(const CPict *grey, const int frame[4], CardPoint start, int threshold,
                       CardPoint *points, int *count, int capacity, int box[4]);
/* The earlier region check: the contour drawn into a blank image, its edges by
 * findCardEdgesNarrow, the top edge confirmed by searchEdgeLineAngleMinVotes (a tenth of a
 * card's long side in votes); a card in order is recorded in table. 1 recorded; otherwise
 * findCardEdgesNarrow's result, 0 for an unconfirmed top edge, -132 a full table or no
 * points; -111 no memory. */
int checkCardRegionNarrow(const CPict *grey, const CardPoint *points, int count,
                          CardRegionTable *table);

/* The next scan start of the earlier search from the last recorded card: right of it (its
 * right corners + 1) while 0.8 (Alt: 0.9) of a card width still fits in the frame, else at
 * the frame's left, 1.1 (Alt: 1.2) card heights below its top. 1; 0 no room left in the
 * frame (start not written); -1 an empty table. */
int nextScanStart(const CardRegionTable *table, const int frame[4], int cardWidth, int cardHeight,
                  CardPoint *start);
int nextScanStartAlt(const CardRegionTable *table, const int frame[4], int cardWidth,
                     int cardHeight, CardPoint *start);
/* From a contour: the greatest x and the least and greatest y; the next start is 3 pixels
 * right of the greatest x at the least y while that is within 0.9 of frameWidth, else at x 0
 * 3 pixels below the greatest y. Returns whether limit lies below the start's y. */
int nextStartFromContour(const CardPoint *points, int count, int frameWidth, int limit,
                         CardPoint *start);
/* The first entry whose top-right corner lies beyond 0.9 x width and bottom-right within
 * 1.1 x height, then the first other entry whose top-left corner lies within 5 x margin of
 * that corner: its index; -1 none. */
int findTableEntryBySize(const CardRegionTable *table, int width, int height, int margin);
/* The quadrilateral's four edges as stepped lines into a 24-bit image (corners as
 * CARD_POSITION). 1; 0 another depth. */
int drawQuadOutlineLines(CPict *image, const int X[4], const int Y[4], unsigned char byte0,
                         unsigned char byte1, unsigned char byte2);
/* For each edge missing in flags, the angle range -5 s .. 5 s in ranges[k]. -1 when the box
 * (left, top, right, bottom) does not reach the missing edge's image border or its other
 * coordinate starts beyond 0.3 of the image size; else 1. */
int edgeRangesForMissingEdges(int flags, const int box[4], int width, int height, double s,
                              double ranges[4][2]);
/* Edge lines with top and bottom voted over 60 .. 120 and left and right over 150 .. 210
 * degrees; corners by calcCornersFromEdgeAngles. Return: 1 corners in order, 0 out of order,
 * the fit flags when an edge was missing (corners then not written); as voteCardEdges. */
int findCardEdgesWide(const CPict *image, int X[4], int Y[4], const int32_t box[4], int threshold);
/* findCardEdgesWide up to three times (thresholds 128, 64 and 192) until it gives 1. */
int findCardEdgesRepeated(const CPict *image, int X[4], int Y[4], const int32_t box[4]);
/* 1 when all four X lie within xRange and all four Y within yRange (inclusive), else 0. */
int cornersInRanges(const int X[4], const int Y[4], const int xRange[2], const int yRange[2]);
/*
 * findSingleCardFrame: the frame of the one card of a card image: grey, binarised at 230 and
 * grey again; edges by findCardEdgesWide (Alt: findCardEdgesRepeated), missing edges checked
 * by edgeRangesForMissingEdges; the card's sides 84 .. 92 mm and 52 .. 56 mm, the longer along
 * the image's longer side, checked by cornersInRanges.
 *   Return: 1 found; 0 no card of that size; -5 another depth; -6 a resolution outside
 *           5 .. 4800; -1 missing edges that cannot be; -111 no memory
 */
int findSingleCardFrame(const CPict *image, int X[4], int Y[4]);
int findSingleCardFrameAlt(const CPict *image, int X[4], int Y[4]);
/*
 * trackCardRegionsFramed: the earlier card-region search on a 1-bit work image (card areas
 * black). Without a horizontal resolution the shorter side counts as 128 mm. The inverted grey
 * copy's outer frame comes from findCardCornersInImage, or lies 5 mm inside the image; then up
 * to 20 rounds of traceRegionInFrame, checkCardRegionNarrow, eraseInsideContour and
 * nextScanStart (flag 1: nextScanStartAlt).
 *   out: table, cleared first
 *   Return: 1; -111 no memory
 */
int trackCardRegionsFramed(CPict *image, CardRegionTable *table, short flag);
int trackCardRegionsFramedNext(CPict *image, CardRegionTable *table);
int trackCardRegionsFramedAlt(CPict *image, CardRegionTable *table);

}  // namespace eng

#endif
