/*
 * card_search_variants.cpp: the earlier generation of the platen-scan card search and a few
 * single-card routines. They use the blocks of the current search (raster scan and contour
 * trace, angle votes in 0.1-degree steps, corners from edge lines) with narrower or other
 * angle ranges and other card-size tests. Nothing in the system calls them.
 *
 *   eng::findCardEdgesNarrow, findCardEdgesInImage, findCardCornersInImage (and its Unused and
 *   Lines forms), findCardCornersByRuns, markPointsInImage, markNodesInImage,
 *   traceEdgeStretches, traceRegionInFrame, checkCardRegionNarrow, nextScanStart,
 *   nextScanStartAlt, nextStartFromContour, findTableEntryBySize, drawQuadOutlineLines,
 *   edgeRangesForMissingEdges, findCardEdgesWide, findCardEdgesRepeated, cornersInRanges,
 *   findSingleCardFrame, findSingleCardFrameAlt, trackCardRegionsFramed (and its two entries)
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "enomen.h"
#include "capture_helpers.h"
#include "card_search.h"
#include "vktalloc9.h"

namespace eng {

namespace {

// Each round handles one region, whether or not it turns out to be a card, so this also caps the
// cards one run can record at 20, below the table's 50 entries.
constexpr int kFramedRounds = 20;

// The resolution is in dots per inch, so 300 gives 300 / 25.4 = 11.81 pixels per millimetre. A
// resolution of 0 gives 0 and collapses every length derived from it, which is why
// trackCardRegionsFramed fills in a resolution before it calls this.
double pixelsPerMm(const CPict *image) {
    return image->xres / 25.4;
}

// A grey copy of an image of 1, 4, 8 (with or without palette) or 24 bits: 1; -5 another
// depth; -111 the conversion failed.
int greyOf(const CPict *image, CPict *grey) {
    int16_t r;
    switch (image->depth) {
        case 1:
            r = MakeGrayScaleDataFromBinData(image, grey);
            break;
        case 4:
            r = Convert4BitColorImageTo8BitGrayscaleImage(image, grey);
            break;
        case 8:
            // With a palette the stored bytes are indexes, not brightness, so they have to go
            // through the palette before a threshold means anything. Without one the bytes already
            // are grey levels and a plain copy is enough.
            r = image->palette != nullptr && image->palnum > 0
                    ? Convert8BitColorImageTo8BitGrayscaleImage(image, grey)
                    : VICopyCPictToCPict(image, grey);
            break;
        case 24:
            r = Convert24BitColorImageTo8BitGrayscaleImage(image, grey);
            break;
        default:
            return -5;
    }
    // Any failed conversion comes back as -111, whatever its cause, so callers treat it like a
    // lack of memory.
    return r == VI_OK ? 1 : -111;
}

// There is no bounds check: the caller keeps x and y inside an 8-bit image. Rows are cje bytes
// apart, which may be more than the width, and the product is formed in size_t so that a large
// image does not overflow int.
unsigned char greyAt(const CPict *g, int x, int y) {
    return g->data[static_cast<size_t>(y) * g->cje + x];
}

// Corners from the four voted edges, one missing edge completed as a parallelogram.
int cornersFromVotes(CardEdgeVotes &v, int X[4], int Y[4]) {
    // The values must match the edge index k used by CardEdgeVotes, and the pairs must stay 0-1
    // and 2-3, because the opposite edge is found below by flipping the lowest bit.
    enum { T = 0, B = 1, L = 2, R = 3 };
    // Each missing side adds its own negative power of ten, so one decimal digit belongs to each
    // edge. For flags = -101 the digits are -1, 0, -1, 0: top and left are missing. Division and
    // remainder truncate toward zero, so the digits come out as 0 or -1 and comparing with 0 is
    // enough.
    const bool missing[4] = {(v.flags % 10) != 0, (v.flags / 10 % 10) != 0,
                             (v.flags / 100 % 10) != 0, (v.flags / 1000 % 10) != 0};
    const int n = missing[T] + missing[B] + missing[L] + missing[R];
    // The parallelogram needs three known sides. With two or more missing, X and Y are left
    // unwritten.
    if (n >= 2) return -9;
    int(&P)[4][2] = v.edgePoints;
    if (n == 1) {
        const int k = missing[T] ? T : missing[B] ? B : missing[L] ? L : R;
        const int opposite = k ^ 1;  // T <-> B, L <-> R
        // a and b are the two sides that adjoin the missing one: left and right for a missing top
        // or bottom, top and bottom for a missing left or right.
        const int a = k < 2 ? L : T, b = k < 2 ? R : B;
        // With left (0, 50), right (100, 50) and bottom (50, 100), a missing top gets (0 + 100 -
        // 50, 50 + 50 - 100) = (50, 0). The result mirrors the opposite point through the middle
        // of the two adjoining points, so it depends on where along their lines those points were
        // picked.
        P[k][0] = P[a][0] + P[b][0] - P[opposite][0];
        P[k][1] = P[a][1] + P[b][1] - P[opposite][1];
        v.slope[k] = v.slope[opposite];
    }
    engine_common::calcCornersFromEdgeAngles(X, Y, P[T], P[B], P[L], P[R], v.slope[T], v.slope[B],
                                             v.slope[L], v.slope[R]);
    return 1;
}

// The tests are strict and compare the left with the right corner on both the top and bottom edge,
// and the upper with the lower corner on both sides. Corners that coincide or are swapped fail. A
// moderate tilt passes, for example X = {10, 500, 490, 0} with Y = {0, 10, 310, 300}.
bool inOrder(const int X[4], const int Y[4]) {
    return X[0] < X[1] && X[3] < X[2] && Y[0] < Y[3] && Y[1] < Y[2];
}

// Pixels off the image are dropped silently, so callers may draw dots and lines that overlap the
// border without clipping them first.
void plot24(CPict *image, int x, int y, const unsigned char bytes[3]) {
    if (x < 0 || y < 0 || x >= image->width || y >= image->height) return;
    unsigned char *p =
        image->data + static_cast<size_t>(y) * image->cje + 3 * static_cast<size_t>(x);
    std::memcpy(p, bytes, 3);
}

int nextScanStartBy(const CardRegionTable *table, const int frame[4], int cardWidth, int cardHeight,
                    CardPoint *start, double across, double down) {
    if (table->count <= 0) return -1;
    const int i = table->count - 1;
    // The rightmost of the two right corners and the uppermost of the two top corners are taken,
    // so that a tilted card is cleared completely on its right and the next row is measured from
    // its highest point.
    const int right = std::max(table->cornerX[i][1], table->cornerX[i][2]);
    const int top = std::min(table->cornerY[i][0], table->cornerY[i][1]);
    // With a card width of 1074 pixels (91 mm at 300 dpi) and across 0.8, a card ending at x =
    // 1200 needs 1201 + 859.2 = 2060.2 to lie within the frame's right side. Otherwise the search
    // moves on to the next row.
    if (right + 1 + across * cardWidth <= frame[2]) {
        *start = {right + 1, top};
        return 1;
    }
    const int y = top + static_cast<int>(down * cardHeight);
    // The share of a card height that must still fit is 0.8 for both callers; only the step down
    // differs. With a height of 649 and down 1.1, a top of 100 gives y = 100 + 713 = 813, and 813
    // + 519.2 must not pass the frame's bottom.
    if (y + 0.8 * cardHeight > frame[3]) return 0;
    *start = {frame[0], y};
    return 1;
}

}  // namespace

int findCardEdgesNarrow(const CPict *image, int X[4], int Y[4], short extraHits,
                        const int32_t box[4], double startFraction, double endFraction,
                        double lineOffsets[4], double edgeAngles[4], short confirmPixels,
                        int threshold) {
    CardEdgeVotes v;
    const int voted = voteCardEdges(image, extraHits, box, startFraction, endFraction,
                                    confirmPixels, threshold, CardEdgeRanges{60, 120, -30, 30}, v);
    if (voted != 1) return voted;
    // On -9 the function leaves before lineOffsets and edgeAngles are written, so those arrays are
    // meaningful only when the corners were computed.
    const int corners = cornersFromVotes(v, X, Y);
    if (corners != 1) return corners;
    for (int k = 0; k < 4; ++k) {
        // The values are copied out at once because cardEdges is shared by the whole process and a
        // later vote writes over it. For the same reason two searches must not run at the same
        // time.
        lineOffsets[k] = cardEdges.rho[k];
        edgeAngles[k] = cardEdges.angle[k];
    }
    // The corners, offsets and angles are already written here, but the order of the corners has
    // not been checked. A caller that accepts only 1 therefore rejects every outline with a
    // completed side.
    if (v.flags != 0) return v.flags;
    return inOrder(X, Y) ? 1 : 0;
}

// n sets both tolerances together: n = 0 takes the first hit of a scan line and needs 1 pixel to
// confirm it, while n = 1 takes one more hit and needs 4 pixels in a row, which passes over thin
// specks. The box uses inclusive last coordinates, hence the - 1.
int findCardEdgesInImage(const CPict *image, int X[4], int Y[4], short n, double lineOffsets[4],
                         double edgeAngles[4]) {
    const int32_t box[4] = {0, 0, image->width - 1, image->height - 1};
    return findCardEdgesNarrow(image, X, Y, n, box, 0.01, 0.5, lineOffsets, edgeAngles,
                               static_cast<short>(3 * n + 1), kTraceThreshold);
}

int findCardCornersInImageLines(const CPict *image, int X[4], int Y[4], double lineOffsets[4],
                                double edgeAngles[4]) {
    eng::OwnedPict grey;
    const int g = greyOf(image, grey.get());
    if (g != 1) return g;
    return findCardEdgesInImage(grey.get(), X, Y, 0, lineOffsets, edgeAngles);
}

int findCardCornersInImage(const CPict *image, int X[4], int Y[4]) {
    eng::OwnedPict grey;
    const int g = greyOf(image, grey.get());
    if (g != 1) return g;
    double rho[4], angle[4];
    return findCardEdgesInImage(grey.get(), X, Y, 1, rho, angle);
}

int findCardCornersInImageUnused(const CPict *image, int X[4], int Y[4], int /*unused*/) {
    return findCardCornersInImage(image, X, Y);
}

int findCardCornersByRuns(const CPict *image, int X[4], int Y[4], int threshold) {
    eng::OwnedPict grey;
    const int g = greyOf(image, grey.get());
    if (g != 1) return g;
    const CPict *p = grey.get();
    // A threshold of 0 selects 32, so a caller cannot ask for a true zero level.
    const int w = p->width, h = p->height, t = threshold == 0 ? 32 : threshold;
    // The corners are preset to the image's own so that a side without a run still has a usable
    // value. The result is 1 even if no side was found, so the caller cannot tell a blank image
    // from a card filling it.
    const int cx[4] = {0, w - 1, w - 1, 0}, cy[4] = {0, 0, h - 1, h - 1};
    std::copy(cx, cx + 4, X);
    std::copy(cy, cy + 4, Y);
    constexpr int kRun = 5;
    // The first line (of the given count, from first in steps of step) whose pixels along it
    // hold a run of kRun above t; -1 none.
    const auto firstLine = [&](int first, int last, int step, bool rows) {
        // One loop serves both directions; the sign of step decides which end of the range stops
        // it. For h = 1000 the top search visits rows 10 to 900 and the bottom search rows 989
        // down to 100, so the two ranges overlap and a card lying in one half is still reached
        // from both ends.
        for (int i = first; step > 0 ? i <= last : i >= last; i += step) {
            int run = 0;
            const int n = rows ? w : h;
            for (int j = 0; j < n; ++j) {
                const unsigned char v = rows ? greyAt(p, j, i) : greyAt(p, i, j);
                // A single pixel at or below the threshold sets the run back to 0, so five bright
                // pixels scattered along a line do not count.
                run = v > t ? run + 1 : 0;
                if (run >= kRun) return i;
            }
        }
        return -1;
    };
    const int top = firstLine(h / 100, h * 9 / 10, 1, true);
    const int bottom = firstLine(h - 1 - h / 100, h / 10, -1, true);
    const int left = firstLine(w / 100, w * 9 / 10, 1, false);
    const int right = firstLine(w - 1 - w / 100, w / 10, -1, false);
    // Each side moves the two corners that share it, so the result is always an upright rectangle
    // and a tilted card gets its bounding box.
    if (top >= 0) Y[0] = Y[1] = top;
    if (bottom >= 0) Y[2] = Y[3] = bottom;
    if (left >= 0) X[0] = X[3] = left;
    if (right >= 0) X[1] = X[2] = right;
    return 1;
}

int markPointsInImage(CPict *image, const CardPoint *points, int count, unsigned char byte0,
                      unsigned char byte1, unsigned char byte2) {
    eng::OwnedPict colour;
    int16_t r;
    if (image->depth == 24) {
        r = VICopyCPictToCPict(image, colour.get());
    } else if (image->depth == 1 || image->depth == 4 || image->depth == 8) {
        // This intermediate image is needed only for 1-bit and 4-bit input. An 8-bit image is read
        // directly through from, and the caller's image stays untouched until the final swap.
        eng::OwnedPict eight;
        const CPict *from = image;
        r = VI_OK;
        if (image->depth == 1) {
            r = MakeGrayScaleDataFromBinData(image, eight.get());
            from = eight.get();
        } else if (image->depth == 4) {
            r = Convert4BitColorImageTo8BitPaletteColorImage(image, eight.get());
            from = eight.get();
        }
        if (r == VI_OK) r = Convert8BitImageTo24BitImage(from, colour.get());
    } else {
        return -5;
    }
    if (r != VI_OK) return ENG_ERR_MEMORY;
    const unsigned char bytes[3] = {byte0, byte1, byte2};
    for (int i = 0; i < count; ++i) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx)
                plot24(colour.get(), points[i].x + dx, points[i].y + dy, bytes);
        }
    }
    // Image and copy change places only after all dots are drawn, so every failure above leaves
    // the caller's image as it was. The old contents move into colour. The second swap undoes the
    // exchange of the filename, so the caller's image keeps its own.
    std::swap(*image, colour.pict);
    std::swap(image->filename, colour.pict.filename);
    return 1;
}

int markNodesInImage(CPict *image, const CardPoint *first, int firstCount, const CardPoint *second,
                     int secondCount) {
    // The first pass leaves the image at 24 bits, so the second pass starts from a plain copy and
    // keeps the first dots. Where dots of both lists overlap, the second colour wins. If the
    // second pass fails, the first marks remain in the image.
    const int r = markPointsInImage(image, first, firstCount, 255, 0, 0);
    if (r != 1) return r;
    return markPointsInImage(image, second, secondCount, 0, 0, 255);
}

int traceEdgeStretches(const CPict *grey, const int X[4], const int Y[4], int threshold,
                       EdgeStretches stretches[4]) {
    if (grey == nullptr || grey->data == nullptr || grey->depth != 8) return -1;
    // At 300 dpi this is 23 pixels. Without a resolution it is 0, and then only the pixel on the
    // edge itself is tested.
    const int reach = static_cast<int>(2 * pixelsPerMm(grey));
    // Bottom and left are listed as 3-2 and 0-3 so that stretches on opposite edges run the same
    // way: left to right for top and bottom, top to bottom for left and right.
    const int ends[4][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}};
    const auto bright = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < grey->width && y < grey->height &&
               greyAt(grey, x, y) > threshold;
    };
    for (int e = 0; e < 4; ++e) {
        EdgeStretches &s = stretches[e];
        s.count = 0;
        const int x0 = X[ends[e][0]], y0 = Y[ends[e][0]], x1 = X[ends[e][1]], y1 = Y[ends[e][1]];
        // Stepping by the longer of the two extents visits each position along the main direction
        // once. From (0, 0) to (100, 10) there are 100 steps, and step 50 lands on (50, 5). Equal
        // corners give 0 steps, which is why the divisions below are guarded.
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        // Across the edge: perpendicular to a mostly horizontal (vertical) edge.
        const bool horizontal = std::abs(x1 - x0) >= std::abs(y1 - y0);
        bool in = false;
        CardPoint last{x0, y0};
        for (int i = 0; i <= steps; ++i) {
            const int x = steps == 0 ? x0 : x0 + (x1 - x0) * i / steps;
            const int y = steps == 0 ? y0 : y0 + (y1 - y0) * i / steps;
            bool on = false;
            // The search widens outward from the edge and tries both sides at each distance, so it
            // stops at the nearest bright pixel across the edge.
            for (int d = 0; d <= reach && !on; ++d) {
                for (int sign : {1, -1}) {
                    const int px = horizontal ? x : x + sign * d,
                              py = horizontal ? y + sign * d : y;
                    if (bright(px, py)) {
                        on = true;
                        break;
                    }
                }
            }
            // The points stored lie on the straight line between the corners, not on the bright
            // pixel that was found beside it. Once 32 stretches are full, further ones are
            // dropped, while in and last go on being updated.
            if (on && !in && s.count < EDGE_STRETCHES) s.start[s.count] = {x, y};
            if (!on && in && s.count < EDGE_STRETCHES) s.end[s.count++] = last;
            in = on;
            last = {x, y};
        }
        // A stretch that reaches the final corner has no dark pixel after it, so it has to be
        // closed here.
        if (in && s.count < EDGE_STRETCHES) s.end[s.count++] = last;
    }
    return 1;
}

int traceRegionInFrame(const CPict *grey, const int frame[4], CardPoint start, int threshold,
                       CardPoint *points, int *count, int capacity, int box[4]) {
    int offsets[8];
    engine_common::fillNeighbourOffsets(offsets, grey->cje);
    for (int y = std::max(start.y, frame[1]); y <= std::min(frame[3], grey->height - 1); ++y) {
        // Only the start row begins at start.x; the rows below begin at the frame's left side. A
        // start above or left of the frame is pulled in to it.
        const int from = y == start.y ? std::max(start.x, frame[0]) : frame[0];
        for (int x = from; x <= std::min(frame[2], grey->width - 1); ++x) {
            if (greyAt(grey, x, y) <= threshold) continue;
            // Only the first pixel has to lie inside the frame. The trace itself is bounded by the
            // whole image, so the contour of a region that crosses the frame is still complete.
            return traceRegionContour(grey->data, grey->cje, grey->width, grey->height, threshold,
                                      CardPoint{x, y}, points, count, capacity, box, offsets);
        }
    }
    *count = 0;
    return 0;
}

int checkCardRegionNarrow(const CPict *grey, const CardPoint *points, int count,
                          CardRegionTable *table) {
    if (points == nullptr || count <= 0 || table->count >= CARD_REGION_ENTRIES)
        return ENG_ERR_PARAM;
    // The contour goes into an image of its own so that the edge search sees this one region and
    // no neighbouring pixels of the work image. From grey only the size and resolution are used.
    eng::OwnedPict outline;
    outline->width = grey->width;
    outline->height = grey->height;
    outline->depth = 8;
    outline->xres = outline->yres = outline->res = grey->xres;
    if (CreateNewImageToCPictInfo(outline.get()) != VI_OK) return ENG_ERR_MEMORY;
    int32_t box[4] = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 0; i < count; ++i) {
        const CardPoint &p = points[i];
        if (p.x < 0 || p.y < 0 || p.x >= grey->width || p.y >= grey->height) continue;
        outline->data[static_cast<size_t>(p.y) * outline->cje + p.x] = 255;
        box[0] = std::min(box[0], p.x);
        box[1] = std::min(box[1], p.y);
        box[2] = std::max(box[2], p.x);
        box[3] = std::max(box[3], p.y);
    }
    int X[4], Y[4];
    double rho[4], angle[4];
    // The contour is one pixel wide, so a single hit must be enough to make a point and no extra
    // hits are taken. The scan lines start at the box itself and cover 0.9 of it.
    const int found =
        findCardEdgesNarrow(outline.get(), X, Y, 0, box, 0.0, 0.9, rho, angle, 1, kTraceThreshold);
    // A side completed from the other three gives a negative result and ends here too: only a
    // region with all four sides voted and its corners in order can be recorded.
    if (found != 1) return found;
    // The top edge confirmed by its votes: the contour points of the box's upper quarter.
    const int quarter = box[1] + (box[3] - box[1]) / 4;
    CardPoint *top =
        static_cast<CardPoint *>(CALLOC(static_cast<size_t>(count), sizeof(CardPoint)));
    if (top == nullptr) return ENG_ERR_MEMORY;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (points[i].y <= quarter) top[n++] = points[i];
    }
    double slope = 0;
    int point[2];
    // The callee multiplies this by 10 again. At 300 dpi 91 mm are 1074.8 pixels, which gives 10
    // here and so at least 100 points on the line. The truncation makes the limit slightly lower
    // than an exact tenth of the long side.
    const int minVotes = static_cast<int>(91 * pixelsPerMm(grey) / 10 / 10);
    const int confirmed =
        searchEdgeLineAngleMinVotes(&slope, top, n, point, 60, 120, 0.1, minVotes);
    // The buffer is released before the result is looked at, so both ways out below are covered.
    FREE(top, 0);
    if (confirmed != 1) return confirmed;
    // The entry is claimed only after every check has passed, so a rejected region leaves the
    // table unchanged. The angles stored are the copies from the edge search, not those of the
    // confirming vote.
    const int i = table->count++;
    for (int k = 0; k < 4; ++k) {
        table->cornerX[i][k] = X[k];
        table->cornerY[i][k] = Y[k];
        table->edgeAngles[i][k] = angle[k];
    }
    return 1;
}

int nextScanStart(const CardRegionTable *table, const int frame[4], int cardWidth, int cardHeight,
                  CardPoint *start) {
    return nextScanStartBy(table, frame, cardWidth, cardHeight, start, 0.8, 1.1);
}

int nextScanStartAlt(const CardRegionTable *table, const int frame[4], int cardWidth,
                     int cardHeight, CardPoint *start) {
    return nextScanStartBy(table, frame, cardWidth, cardHeight, start, 0.9, 1.2);
}

int nextStartFromContour(const CardPoint *points, int count, int frameWidth, int limit,
                         CardPoint *start) {
    // start is not written for an empty contour, so the caller must not use it after a result of 0
    // unless it knows there were points.
    if (count <= 0) return 0;
    int maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < count; ++i) {
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    // For a frame width of 1000, a contour reaching x = 850 continues at x = 853 on the same row,
    // because 853 is within 900. One reaching x = 900 would continue at 903, so the next start
    // goes to x = 0 below the contour.
    if (maxX + 3 <= 0.9 * frameWidth) {
        *start = {maxX + 3, minY};
    } else {
        *start = {0, maxY + 3};
    }
    return limit > start->y ? 1 : 0;
}

int findTableEntryBySize(const CardRegionTable *table, int width, int height, int margin) {
    // This first entry only serves as the anchor. The index returned is that of its neighbour, and
    // -1 covers both a missing anchor and an anchor without a neighbour.
    int first = -1;
    for (int i = 0; i < table->count && first < 0; ++i) {
        if (table->cornerX[i][1] > 0.9 * width && table->cornerY[i][2] <= 1.1 * height) first = i;
    }
    if (first < 0) return -1;
    for (int i = 0; i < table->count; ++i) {
        if (i == first) continue;
        // The distance is tested separately in x and y, so the accepted area is a square: a margin
        // of 10 allows up to 50 pixels either way.
        if (std::abs(table->cornerX[i][0] - table->cornerX[first][1]) <= 5 * margin &&
            std::abs(table->cornerY[i][0] - table->cornerY[first][1]) <= 5 * margin)
            return i;
    }
    return -1;
}

int drawQuadOutlineLines(CPict *image, const int X[4], const int Y[4], unsigned char byte0,
                         unsigned char byte1, unsigned char byte2) {
    if (image->depth != 24 || image->data == nullptr) return 0;
    const unsigned char bytes[3] = {byte0, byte1, byte2};
    for (int k = 0; k < 4; ++k) {
        // Bresenham from corner k to corner k + 1.
        int x = X[k], y = Y[k];
        const int x1 = X[(k + 1) % 4], y1 = Y[(k + 1) % 4];
        // dy is kept negative so that one error term serves all directions. From (0, 0) to (4, 2)
        // dx = 4, dy = -2 and err starts at 2; the pixels are (0, 0), (1, 1), (2, 1), (3, 2), (4,
        // 2).
        const int dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
        const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            plot24(image, x, y, bytes);
            if (x == x1 && y == y1) break;
            // Both tests must use the error from before this step. When both hold, the line moves
            // diagonally.
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    }
    return 1;
}

int edgeRangesForMissingEdges(int flags, const int box[4], int width, int height, double s,
                              double ranges[4][2]) {
    const bool missing[4] = {(flags % 10) != 0, (flags / 10 % 10) != 0, (flags / 100 % 10) != 0,
                             (flags / 1000 % 10) != 0};
    for (int k = 0; k < 4; ++k) {
        if (!missing[k]) continue;
        const bool reaches = k == 0   ? box[1] <= 0
                             : k == 1 ? box[3] >= height - 1
                             : k == 2 ? box[0] <= 0
                                      : box[2] >= width - 1;
        // For a missing top or bottom the box's left side is tested, for a missing left or right
        // its top. In an image 1000 wide, a box starting at x = 301 is too far in for a missing
        // top edge.
        const bool startsFar = k < 2 ? box[0] > 0.3 * width : box[1] > 0.3 * height;
        if (!reaches || startsFar) return -1;
        // With s = 0.1 the range is -0.5 to 0.5. Ranges of edges that are present are not written,
        // so the caller must read only those whose flag is set, and none after -1.
        ranges[k][0] = -5 * s;
        ranges[k][1] = 5 * s;
    }
    return 1;
}

int findCardEdgesWide(const CPict *image, int X[4], int Y[4], const int32_t box[4], int threshold) {
    CardEdgeVotes v;
    const int voted =
        voteCardEdges(image, 0, box, 0.0, 0.5, 3, threshold, CardEdgeRanges{60, 120, 150, 210}, v);
    if (voted != 1) return voted;
    if (v.flags != 0) return v.flags;
    engine_common::calcCornersFromEdgeAngles(X, Y, v.edgePoints[0], v.edgePoints[1],
                                             v.edgePoints[2], v.edgePoints[3], v.slope[0],
                                             v.slope[1], v.slope[2], v.slope[3]);
    return inOrder(X, Y) ? 1 : 0;
}

int findCardEdgesRepeated(const CPict *image, int X[4], int Y[4], const int32_t box[4]) {
    int r = 0;
    for (int threshold : {128, 64, 192}) {
        r = findCardEdgesWide(image, X, Y, box, threshold);
        // Corners in order end the loop, and so does -111, which another threshold is not expected
        // to cure. Otherwise the result returned is that of the last threshold, 192.
        if (r == 1 || r == -111) break;
    }
    return r;
}

int cornersInRanges(const int X[4], const int Y[4], const int xRange[2], const int yRange[2]) {
    for (int k = 0; k < 4; ++k) {
        if (X[k] < xRange[0] || X[k] > xRange[1] || Y[k] < yRange[0] || Y[k] > yRange[1]) return 0;
    }
    return 1;
}

namespace {

int singleCardFrame(const CPict *image, int X[4], int Y[4], bool repeated) {
    eng::OwnedPict grey;
    const int g = greyOf(image, grey.get());
    if (g != 1) return g;
    // The resolution is judged after the conversion, so an unsupported depth is reported as -5
    // even if the resolution is out of range too.
    if (image->xres < 5 || image->xres > 4800) return -6;
    eng::OwnedPict bits, back;
    if (VIMakeBinDataByThreshold(grey.get(), bits.get(), 230, 0) != VI_OK ||
        MakeGrayScaleDataFromBinData(bits.get(), back.get()) != VI_OK)
        return ENG_ERR_MEMORY;
    const CPict *b = back.get();
    const int32_t box[4] = {0, 0, b->width - 1, b->height - 1};
    const int r =
        repeated ? findCardEdgesRepeated(b, X, Y, box) : findCardEdgesWide(b, X, Y, box, 128);
    if (r < 0 && r != -111 && r != -7 && r != -1) {
        // Edges missing: acceptable only where the card reaches the image's border.
        double ranges[4][2];
        const int frame[4] = {0, 0, b->width - 1, b->height - 1};
        if (edgeRangesForMissingEdges(r, frame, b->width, b->height, 0.1, ranges) != 1) return -1;
        return 0;
    }
    if (r != 1) return r;
    const double mm = pixelsPerMm(image);
    const bool landscape = b->width >= b->height;
    // The lengths are measured from corner 0 along the top edge and along the left edge, so a
    // tilted card is measured along its sides rather than by its bounding box.
    const int along = static_cast<int>(std::hypot(X[1] - X[0], Y[1] - Y[0]));
    const int across = static_cast<int>(std::hypot(X[3] - X[0], Y[3] - Y[0]));
    const int longSide = landscape ? along : across, shortSide = landscape ? across : along;
    // At 300 dpi the long side must lie between 992.1 and 1086.6 pixels and the short side between
    // 614.2 and 661.4. Because the sides are assigned by the image's shape, a card standing
    // upright in a landscape image is refused.
    if (longSide < 84 * mm || longSide > 92 * mm || shortSide < 52 * mm || shortSide > 56 * mm)
        return 0;
    const int xr[2] = {0, b->width - 1}, yr[2] = {0, b->height - 1};
    // The corners come from intersecting lines and can lie off the image even when the sides have
    // the right length, so this last test decides between 1 and 0.
    return cornersInRanges(X, Y, xr, yr);
}

}  // namespace

int findSingleCardFrame(const CPict *image, int X[4], int Y[4]) {
    return singleCardFrame(image, X, Y, false);
}

int findSingleCardFrameAlt(const CPict *image, int X[4], int Y[4]) {
    return singleCardFrame(image, X, Y, true);
}

int trackCardRegionsFramed(CPict *image, CardRegionTable *table, short flag) {
    clearCardRegionTable(table);
    const int W = image->width, H = image->height;
    const long capacity = static_cast<long>(W) * H;
    // The trace may store capacity + 1 points, hence the extra element. The buffer is a plain
    // allocation, so every way out after this has to free it.
    CardPoint *points =
        static_cast<CardPoint *>(CALLOC(static_cast<size_t>(capacity) + 1, sizeof(CardPoint)));
    if (points == nullptr) return ENG_ERR_MEMORY;
    eng::OwnedPict grey;
    // The card areas are black in the input, while the trace follows pixels above a threshold, so
    // the grey copy is inverted to make the cards bright. The caller's image is not altered.
    if (MakeGrayScaleDataFromBinData(image, grey.get()) != VI_OK ||
        ReverseImageBW(grey.get()) != VI_OK) {
        FREE(points, 0);
        return ENG_ERR_MEMORY;
    }
    // Without a resolution the shorter side counts as 128 mm.
    if (grey->xres <= 0) grey->xres = static_cast<int16_t>(std::min(W, H) / 5.039370078740157);
    const double mm = pixelsPerMm(grey.get());
    int frame[4];
    int X[4], Y[4];
    // Only a result of 1 is used. A frame with a completed side, although its corners were
    // written, falls back to the fixed margin.
    if (findCardCornersInImage(grey.get(), X, Y) == 1) {
        frame[0] = std::min(X[0], X[3]);
        frame[1] = std::min(Y[0], Y[1]);
        frame[2] = std::max(X[1], X[2]);
        frame[3] = std::max(Y[2], Y[3]);
    } else {
        const int in = static_cast<int>(5 * mm);
        frame[0] = in;
        frame[1] = in;
        frame[2] = W - 1 - in;
        frame[3] = H - 1 - in;
    }
    // The frame is the search area: widen it to the image when it came from one card only.
    if (frame[2] - frame[0] < 100 * mm || frame[3] - frame[1] < 60 * mm) {
        // At 300 dpi this is 59 pixels on each side, which keeps the scan for region starts away
        // from the image's border.
        const int in = static_cast<int>(5 * mm);
        frame[0] = in;
        frame[1] = in;
        frame[2] = W - 1 - in;
        frame[3] = H - 1 - in;
    }
    const int cardWidth = static_cast<int>(91 * mm), cardHeight = static_cast<int>(55 * mm);
    CardPoint start{frame[0], frame[1]};
    for (int round = 0; round < kFramedRounds; ++round) {
        int count = 0, box[4];
        if (traceRegionInFrame(grey.get(), frame, start, kTraceThreshold, points, &count,
                               static_cast<int>(capacity), box) != 1)
            break;
        const int r = checkCardRegionNarrow(grey.get(), points, count, table);
        if (r == -111) {
            FREE(points, 0);
            return ENG_ERR_MEMORY;
        }
        // The region is removed whether or not it was recorded. Otherwise a rejected region would
        // be found again from the same start in every remaining round.
        eraseInsideContour(grey.get(), points, count);
        engine_common::floodFillImage(grey.get(), points[0].x, points[0].y, 0);
        if (r == 1) {
            // Only a recorded card moves the start, since the next position is measured from the
            // table's last entry. After a rejected region the scan resumes from the old start and
            // meets the next region there.
            const int next = flag == 1
                                 ? nextScanStartAlt(table, frame, cardWidth, cardHeight, &start)
                                 : nextScanStart(table, frame, cardWidth, cardHeight, &start);
            // The contour trace goes on over the rest of the frame after that start; a region
            // passed over is found by a later round from the frame's top.
            if (next != 1) start = CardPoint{frame[0], frame[1]};
        }
    }
    FREE(points, 0);
    return 1;
}

int trackCardRegionsFramedNext(CPict *image, CardRegionTable *table) {
    return trackCardRegionsFramed(image, table, 0);
}

int trackCardRegionsFramedAlt(CPict *image, CardRegionTable *table) {
    return trackCardRegionsFramed(image, table, 1);
}

}  // namespace eng
