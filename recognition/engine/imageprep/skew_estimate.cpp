/*
 * skew_estimate.cpp: the skew of a 1-bit page, from the centres of its characters and from
 * points along its long contours, both ending in the projection-profile angle search.
 *
 *   estimateSkewAngle, estimateSkewByComponentCentres, estimateSkewByContours
 */
#include <algorithm>
#include <cstring>

#include "common_boxes.h"
#include "enomen.h"
#include "imageprep/imageprep_stage.h"
#include "imageprep/tile_boxes.h"
#include "layout/layout_stage.h"

namespace {

constexpr int32_t kMostBoxes = 400;   // the tile visit stops past this many boxes
constexpr int32_t kFewestBoxes = 10;  // fewer boxes give no angle
constexpr int32_t kMostPoints = 800;  // the strip walk stops past this many points
constexpr int32_t kFewestPoints = 100;
constexpr double kFirstAngle = 60, kLastAngle = 120, kAngleStep = 0.1;
constexpr uint16_t kPictureClass = 101;
constexpr int32_t kTileBorderReach = 16;  // collectTileCharBoxes drops boxes this near its border

// Length in pixels of mm millimetres at res dots per inch, as res x mm x 4 / 100 (truncated).
int32_t mmPixels(int32_t res, double mm) {
    return static_cast<int32_t>(res * mm * 4 / 100);
}

// The number of pieces of an axis of length n: c unless a piece would be under s, then as
// many pieces of at least s as fit, at least 1.
int32_t pieceCount(int32_t n, int32_t c, int32_t s) {
    if (n / c >= s) return c;
    if (s > n) return 1;
    return std::max(1, n / s);
}

// The angle search's status as a method's: 1 found, -1 out of memory, else 0.
int searchResult(int status) {
    if (status == 1) return 1;
    return status == ENG_ERR_MEMORY ? -1 : 0;
}

// Deletes the boxes of the list whose centre (integer halves) lies outside the rectangle.
void keepBoxesCentredIn(COMP_BOX *list, const int32_t *rect) {
    if (list == nullptr) return;
    for (COMP_BOX *b = list->next; b != list;) {
        COMP_BOX *next = b->next;
        const int32_t cx = (b->box[0] + b->box[2]) / 2, cy = (b->box[1] + b->box[3]) / 2;
        if (cx < rect[0] || cx > rect[2] || cy < rect[1] || cy > rect[3]) deleteBoxNode(b);
        b = next;
    }
}

// Strips of an axis of length n, each T long: 20 when they fit ten times over, else as many
// as fit (1 for a short axis).
int32_t stripCount(int32_t n, int32_t T) {
    if (T <= n / 10) return 20;
    return n < T ? 1 : n / T;
}

}  // namespace

/*
 * estimateSkewAngle
 * Notes:
 *   1. The search sizes are rescaled for the image first. With method 0 the card layout's
 *      detectWritingDirection picks the order (2 centres first, -1 contours first).
 *   2. The first method that finds an angle or runs out of memory ends the call.
 */
int estimateSkewAngle(CPict *image, int16_t scale, double *angle, int16_t method,
                      int16_t letterDir) {
    if (image == nullptr || angle == nullptr || image->data == nullptr || scale < 1) return 0;
    *angle = 0;
    scaleTransformSearchParams(scale, image->res);
    if (method == 0) {
        int16_t answer = 2;
        if (detectWritingDirection(&answer, image) != ENG_OK) return -1;
        method = answer;
    }
    const bool contoursFirst = method == -1;
    int status = contoursFirst ? estimateSkewByContours(image, scale, angle)
                               : estimateSkewByComponentCentres(image, scale, angle, letterDir);
    if (status != 0) return status;
    status = contoursFirst ? estimateSkewByComponentCentres(image, scale, angle, letterDir)
                           : estimateSkewByContours(image, scale, angle);
    return status;
}

/*
 * estimateSkewByComponentCentres
 * Notes:
 *   1. Horizontal writing uses 5 columns of at least 30 mm and 13 rows of at least 15 mm,
 *      vertical writing the transpose; the tiles keep a 0.6 mm margin from the page's border and
 *      are visited along the lines of text. The visit stops after the tile that takes the list
 *      past 400 boxes.
 *   2. Vertical writing measures (cy, -cx), so that its columns become rows.
 *   3. Each tile is labelled over its grid cell widened by the largest character size and the
 *      tile border distance (bigBoxSize + 17 pixels) and keeps the boxes centred in its cell:
 *      characters cut by a cell's border, and lines running along one, are measured once, by
 *      the cell that holds their centre.
 */
int estimateSkewByComponentCentres(CPict *image, int16_t scale, double *angle, int16_t letterDir) {
    if (image == nullptr || angle == nullptr || image->data == nullptr || scale < 1) return 0;
    const int32_t w = image->cje * 8;
    const int32_t h = image->height;
    const auto m = static_cast<int32_t>(image->res * 6.0 * 4 / 100 / 10);

    bool vertical = false;
    if (letterDir == 4) {
        const int32_t whole[4] = {0, 0, w - 1, h - 1};
        int16_t direction = 0;
        if (detectTileWritingDirection(image, whole, &direction) == ENG_ERR_MEMORY) return -1;
        vertical = direction == 1;
    } else {
        vertical = letterDir == 1 || letterDir == 3;
    }

    const int32_t wide = mmPixels(image->xres, 30), narrow = mmPixels(image->xres, 15);
    const int32_t columns = vertical ? pieceCount(w, 13, narrow) : pieceCount(w, 5, wide);
    const int32_t rows = vertical ? pieceCount(h, 5, wide) : pieceCount(h, 13, narrow);
    const int32_t tw = (w / columns) * scale, th = (h / rows) * scale;

    // A character cut by a tile's border would be dropped by both tiles it lies in, and a text
    // line running along a border would lose every character: each tile is labelled over a
    // reach beyond its cell (a character's largest size and the border distance of the tile's
    // boxes), and keeps the characters whose centre lies in its cell, so that every character
    // is measured once.
    const int32_t reach = transformSearchParams.pixels.bigBoxSize + kTileBorderReach + 1;
    const auto cellOf = [&](int32_t col, int32_t row, int32_t cell[4]) {
        cell[0] = col * tw;
        cell[1] = row * th;
        cell[2] = col + 1 == columns ? w - 1 : (col + 1) * tw - 1;
        cell[3] = row + 1 == rows ? h - 1 : (row + 1) * th - 1;
    };
    const auto tileOf = [&](int32_t col, int32_t row, int32_t tile[4]) {
        int32_t cell[4];
        cellOf(col, row, cell);
        tile[0] = std::max(m, cell[0] - reach);
        tile[1] = std::max(m, cell[1] - reach);
        tile[2] = std::min(w - 1 - m, cell[2] + reach);
        tile[3] = std::min(h - 1 - m, cell[3] + reach);
    };
    const auto keep = [&](int status, COMP_BOX *boxes, int32_t col, int32_t row) {
        if (status != 1) return eng::TileBoxes::Drop;
        int32_t cell[4];
        cellOf(col, row, cell);
        keepBoxesCentredIn(boxes, cell);
        return eng::TileBoxes::Keep;
    };
    eng::OwnedBoxList all;
    const int32_t held =
        eng::collectTileBoxes(image, scale, columns, rows, vertical, kMostBoxes, tileOf, keep, all);
    if (held < 0) return -1;
    if (held < kFewestBoxes) return 0;
    eng::PointBuffer points(256);
    if (!eng::gatherBoxCentres(all.get(), vertical, points)) return -1;
    all.reset();
    return searchResult(searchPointsAngle(angle, points.data(), points.size(), kFirstAngle,
                                          kLastAngle, kAngleStep));
}

/*
 * estimateSkewByContours
 * Notes:
 *   1. Strips 10 mm wide, 20 a side when they fit ten times over; strip 0 of each axis is never
 *      visited, so a page under 20 mm high has no horizontal strip inside it. Horizontal and
 *      vertical strips alternate, horizontal first.
 *   2. Every 3 mm-th point of each long contour is sampled (every point when 3 mm is under a
 *      pixel), except points on the strip's border; vertical strips give (y, -x).
 */
int estimateSkewByContours(CPict *image, int16_t scale, double *angle) {
    if (image == nullptr || angle == nullptr || image->data == nullptr || scale < 1) return 0;
    const int32_t w = image->cje * 8;
    const int32_t h = image->height;
    const int32_t res = image->res;
    const int32_t m = mmPixels(res, 3);
    const int32_t T = mmPixels(res, 10);
    const int32_t v = std::max(1, static_cast<int32_t>(res * 30.0 * 4 / 100 / 10));

    const int32_t nh = stripCount(h, T), nv = stripCount(w, T);
    const int32_t sh = h / nh, sw = w / nv;
    const int32_t lastH = std::max(1, nh - 1), lastV = std::max(1, nv - 1);

    eng::PointBuffer points(256);
    CONTOUR *contours = nullptr;
    int32_t hi = 1, vi = 1;
    bool horizontalNext = true;
    while (hi <= lastH || vi <= lastV) {
        const bool horizontal = (horizontalNext && hi <= lastH) || vi > lastV;
        int32_t strip[4];
        if (horizontal) {
            strip[0] = m;
            strip[1] = hi * sh;
            strip[2] = w - m;
            strip[3] = hi * sh + sh;
            ++hi;
        } else {
            strip[0] = vi * sw;
            strip[1] = m;
            strip[2] = vi * sw + sw;
            strip[3] = h - m;
            ++vi;
        }
        horizontalNext = !horizontal;

        uint16_t kind = 0;
        double score1 = 0, score2 = 0;
        const int classified = classifyRegionType(&kind, image, strip, &score1, &score2);
        if (classified == ENG_ERR_MEMORY) {
            freeContourList(&contours);
            return -1;
        }
        if (classified == ENG_OK && kind == kPictureClass) continue;
        freeContourList(&contours);
        if (traceOuterContours(&contours, image, strip, scale, 0) == ENG_ERR_MEMORY) {
            freeContourList(&contours);
            return -1;
        }
        if (contours != nullptr) {
            for (const CONTOUR *c = contours->next; c != contours; c = c->next) {
                if (c->points == nullptr) break;
                const CONTOUR_PT *head = c->points;
                int32_t index = 0;
                for (const CONTOUR_PT *p = head->next; p != head && index <= c->count - 2;
                     p = p->next, ++index) {
                    if (index % v != 0) continue;
                    if (p->x == strip[0] || p->x == strip[2] || p->y == strip[1] ||
                        p->y == strip[3]) {
                        continue;
                    }
                    if (!(horizontal ? points.push(p->x, p->y) : points.push(p->y, -p->x))) {
                        freeContourList(&contours);
                        return -1;
                    }
                }
            }
        }
        if (points.size() > kMostPoints) break;
    }
    freeContourList(&contours);
    if (points.size() < kFewestPoints) return 0;
    return searchResult(searchPointsAngleChecked(angle, points.data(), points.size(), kFirstAngle,
                                                 kLastAngle, kAngleStep));
}
