/*
 * card_search.h: the building blocks of the platen-scan card search (private to the engine).
 *
 *   Edge lines            CardPoint, eng::CardEdgeState, eng::cardEdges, eng::findCardEdges,
 *                         eng::searchEdgeLineAngle, eng::pickPointOnLine,
 *                         eng::completeMissingEdges
 *   Card check            CardRegionTable, eng::checkCardRegion, eng::completeCornersByAngles,
 *                         eng::fitCardSizeToCorners
 *   Background clearing   eng::clearBorderAndFill, eng::cornerIsBackground
 *
 * The seed fill they use is engine_common::floodFillImage (common/capture_helpers.h).
 */
#ifndef ENOMEN_CARD_SEARCH_H
#define ENOMEN_CARD_SEARCH_H

#include <stdint.h>

#include "vktimgio.h"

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

/* Edges k: 0 top, 1 bottom, 2 left, 3 right. Fit flags: the sum of these for the sides not
 * fitted (0 when all four were). */
enum { CARD_TOP_MISSING = -1, CARD_BOTTOM_MISSING = -10, CARD_LEFT_MISSING = -100,
       CARD_RIGHT_MISSING = -1000 };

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

}  // namespace eng

#endif
