/*
 * card_tracking.cpp: finding the card regions of the prepared platen scan one by one: a scan
 * for the next region, the trace of its outer contour, the card check, and the erasure of what
 * was found so that the scan moves on.
 *
 *   eng::trackCardRegions, eng::traceRegionContour, eng::eraseInsideContour,
 *   eng::dropRepeatedValues, eng::compareIntsAscending, eng::makeCardOutline,
 *   eng::clearCardRegionTable
 */
#include <algorithm>
#include <cstdlib>

#include "capture_helpers.h"
#include "card_search.h"
#include "vktalloc9.h"
#include "vktimgio_convert.h"

namespace eng {

namespace {

// Neighbour directions clockwise from up-right, and where the search goes on after a move.
constexpr int kDx[8] = {1, 1, 1, 0, -1, -1, -1, 0};
constexpr int kDy[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
// Indexed by the direction just taken. The search turns back one step after a straight move and
// two after a diagonal one, then goes clockwise: after a move right (1) it begins at up-right (0),
// after up-right (0) at up-left (6). This keeps the trace on the outer side of the region.
constexpr int kNextSearch[8] = {6, 0, 0, 2, 2, 4, 4, 6};

// Upper limit on passes of the main loop in trackCardRegions. Passes that find specks, and the one
// that restarts the scan, use up attempts too.
constexpr int kAttempts = 50;
constexpr int kMostCards = 21;

// The cast truncates toward zero, so adding a half first rounds a non-negative value: 2.4 gives 2
// and 2.5 gives 3.
int roundHalfUp(double v) {
    return static_cast<int>(v + 0.5);
}

// The run of an outline: count points from (x, y), i = 0 .. count - 1.
template <class F>
void appendRun(CardPoint *points, int &n, int length, F pointAt) {
    // A run has length + 16 points, so a length of -15 still gives one point and anything below
    // gives none. The caller's buffer must have room, as n is not checked here.
    if (length < -15) return;
    for (int i = 0; i <= length + 15; ++i) points[n++] = pointAt(i);
}

}  // namespace

void clearCardRegionTable(CardRegionTable *table) {
    table->count = 0;
    for (int i = 0; i < CARD_REGION_ENTRIES; ++i) {
        for (int k = 0; k < 4; ++k) {
            table->cornerX[i][k] = 1;
            table->cornerY[i][k] = 1;
            table->edgeAngles[i][k] = 0;
        }
    }
}

// Comparing instead of subtracting keeps the sign right even where x - y would overflow an int.
int compareIntsAscending(const void *a, const void *b) {
    const int x = *static_cast<const int *>(a), y = *static_cast<const int *>(b);
    return (x > y) - (x < y);
}

// Works in place and compares neighbours only, so the values must already be sorted: 3, 3, 5, 5, 7
// becomes 3, 5, 7 with a count of 3. The write index never passes the read index.
int dropRepeatedValues(int *values, int *count) {
    int n = 0;
    for (int i = 0; i < *count; ++i) {
        if (n == 0 || values[i] != values[n - 1]) values[n++] = values[i];
    }
    *count = n;
    return 1;
}

// Returns 0 with a count of 0, and box untouched, when no pixel from start onward is above the
// threshold. Otherwise returns 1 with the contour in order and box as inclusive left, top, right,
// bottom. The points buffer needs capacity + 1 entries.
int traceRegionContour(const unsigned char *pixels, int bytesPerRow, int width, int height,
                       int threshold, CardPoint start, CardPoint *points, int *count, int capacity,
                       int box[4], const int offsets[8]) {
    *count = 0;
    if (width <= 0 || height <= 0 || start.y >= height) return 0;
    // The first pixel above the threshold at or after the start, row by row.
    int fx = -1, fy = -1;
    for (int y = std::max(start.y, 0); y < height && fx < 0; ++y) {
        const unsigned char *row = pixels + static_cast<long>(y) * bytesPerRow;
        // The starting column applies to the first row only; later rows are searched from column
        // 0.
        for (int x = y == start.y ? std::max(start.x, 0) : 0; x < width; ++x) {
            if (row[x] > threshold) {
                fx = x;
                fy = y;
                break;
            }
        }
    }
    if (fx < 0) return 0;

    const auto inside = [&](int x, int y) { return x >= 0 && x < width && y >= 0 && y < height; };
    int n = 0;
    points[n++] = {fx, fy};
    int x = fx, y = fy, search = 1;
    // A trace that does not come back to its first point ends here with capacity + 1 points, which
    // the caller recognises by count >= capacity.
    while (n < capacity + 1) {
        int moved = -1;
        for (int t = 0; t < 8 && moved < 0; ++t) {
            int d = (search + t) % 8;
            int nx = x + kDx[d], ny = y + kDy[d];
            // A neighbour off the image is replaced by one along the border.
            if (nx < 0) {
                // The replacements keep the trace clockwise along the border: up the left side,
                // right along the top, down the right side, left along the bottom, turning at the
                // corners.
                d = y > 0 ? 7 : 1;
            } else if (nx >= width) {
                d = y + 1 < height ? 3 : 5;
            } else if (ny < 0) {
                d = x + 1 < width ? 1 : 3;
            } else if (ny >= height) {
                d = x <= 0 ? 7 : 5;
            }
            nx = x + kDx[d];
            ny = y + kDy[d];
            // The replacement can be off the image as well, for instance in the top row of an
            // image one pixel wide.
            if (!inside(nx, ny)) continue;
            // The offsets must follow the direction order of kDx and kDy and be built for this
            // bytesPerRow; otherwise the pixel tested is not the one at (nx, ny).
            const long at = static_cast<long>(y) * bytesPerRow + x + offsets[d];
            if (pixels[at] > threshold) {
                moved = d;
                x = nx;
                y = ny;
            }
        }
        // An isolated pixel has no neighbour to move to and leaves a contour of one point.
        if (moved < 0) break;
        points[n++] = {x, y};
        // The first point is stored again as the last one. Two pixels side by side at (5,5) and
        // (6,5) give (5,5), (6,5), (5,5), a count of 3.
        if (x == fx && y == fy) break;
        search = kNextSearch[moved];
    }
    int left = fx, top = fy, right = fx, bottom = fy;
    for (int i = 1; i < n; ++i) {
        left = std::min(left, static_cast<int>(points[i].x));
        right = std::max(right, static_cast<int>(points[i].x));
        top = std::min(top, static_cast<int>(points[i].y));
        bottom = std::max(bottom, static_cast<int>(points[i].y));
    }
    box[0] = left;
    box[1] = top;
    box[2] = right;
    box[3] = bottom;
    *count = n;
    return 1;
}

// Fills with 0, row by row, the spans between the contour's x positions, each widened by about a
// millimetre so that the region's edge goes too. The contour may be a traced one or an outline
// from makeCardOutline; its points need not be in row order.
int eraseInsideContour(CPict *grey, const CardPoint *points, int count) {
    if (count <= 0) return 1;
    const int p = static_cast<int>(grey->xres / 25.4);
    const int width = grey->width, height = grey->height;
    int yLow = points[0].y, yHigh = points[0].y;
    for (int i = 1; i < count; ++i) {
        yLow = std::min(yLow, static_cast<int>(points[i].y));
        yHigh = std::max(yHigh, static_cast<int>(points[i].y));
    }
    // The x of one row, with a zeroed slot kept after the last one collected.
    int *v = static_cast<int *>(CALLOC(static_cast<size_t>(count) + 1, sizeof(int)));
    if (v == nullptr) return 1;  // nothing erased; the caller's seed fill still clears the region
    // Clears columns s - p to e + p - 1 and rows y - p to y + p - 1, clipped to the image. With p
    // = 11, y = 100, s = 50 and e = 80 that is columns 39 to 90 of rows 89 to 110.
    const auto erase = [&](int y, int s, int e) {
        const int x0 = std::max(s - p, 0), x1 = std::min(e + p - 1, width - 1);
        if (x1 < x0) return;
        for (int r = std::max(y - p, 0); r <= std::min(y + p - 1, height - 1); ++r) {
            std::fill(grey->data + static_cast<long>(r) * grey->cje + x0,
                      grey->data + static_cast<long>(r) * grey->cje + x1 + 1, 0);
        }
    };
    // The lowest contour row is not visited itself; the margin of the row above reaches it when p
    // is at least 2.
    for (int y = yLow; y < yHigh; ++y) {
        int n = 0;
        for (int i = 0; i < count; ++i) {
            if (points[i].y != y) continue;
            if (n > 0 && v[n - 1] == points[i].x) continue;
            v[n++] = points[i].x;
        }
        if (n == 0) continue;
        qsort(v, static_cast<size_t>(n), sizeof(int), compareIntsAscending);
        dropRepeatedValues(v, &n);
        // A leftover single x at the end of the row takes this 0 as its end, so s <= e fails below
        // and nothing is erased for it, unless x is itself 0.
        v[n] = 0;
        int a = 0;
        while (a < n && a < count && v[a] >= 0 && v[a] < width) {
            const int s = v[a];
            int e, d = 0;
            if (a + 1 >= n - 1) {
                e = v[a + 1];
            } else if (v[a + 1] - v[a] == 1 || v[a + 1] == v[a]) {
                // Adjacent x values are one horizontal stretch of contour, so the span runs on to
                // the first x after it. For 10, 11, 12, 40, 41 the span is 10 to 40 with d = 2; a
                // then moves to 4, where the lone 41 erases nothing.
                int i = a + 1;
                while (i < n && (v[i] - v[i - 1] == 1 || v[i] == v[i - 1])) {
                    ++d;
                    ++i;
                }
                e = i < n ? v[i] : v[n - 1];
            } else {
                // Separate values pair up: 10, 40, 60, 90 gives the spans 10 to 40 and 60 to 90,
                // and the gap between them is left apart from the margins.
                e = v[a + 1];
            }
            if (e < 0 || e >= width) break;
            if (s <= e) erase(y, s, e);
            a += d + 2;
        }
    }
    FREE(v, 0);
    return 1;
}

// Replaces the points with a four-sided outline around the newest table entry, running from corner
// 0 to 1, 2, 3 and back. The points already in the buffer are lost.
int makeCardOutline(const CardRegionTable *table, CardPoint *points, int *count, int width,
                    int height) {
    const int c = table->count - 1;
    if (c < 0) {
        *count = 0;
        return 1;
    }
    const int32_t *X = table->cornerX[c], *Y = table->cornerY[c];
    const int W = width, H = height;
    // The outline starts up to 8 pixels outside corner 0, or at column 0 when the corner is nearer
    // to the left side than that.
    const int m = std::min(X[0], 8);
    // A run of length 0 gets no rise.
    const auto rise = [](int i, int delta, int length) {
        return length == 0 ? 0 : roundHalfUp(static_cast<double>(i) * delta / length);
    };
    int n = 0;
    int xe = X[0] - m, ye = Y[0] - m;
    const auto last = [&]() {
        if (n > 0) {
            xe = points[n - 1].x;
            ye = points[n - 1].y;
        }
    };
    // A corner within 16 pixels of the image side gets a shortened run, since appendRun adds 15
    // more steps. With W = 1000, X[0] = 100 and X[1] = 900, L is 800 and x goes from 92 to 907.
    int L = X[1] < W - 16 ? X[1] - X[0] : W - 17 - X[0];
    appendRun(points, n, L, [&](int i) {
        return CardPoint{X[0] - m + i, Y[0] - m + rise(i, Y[1] - Y[0], L)};
    });
    last();
    L = Y[2] < H - 16 ? Y[2] - Y[1] : H - 17 - Y[1];
    appendRun(points, n, L, [&](int i) { return CardPoint{xe + rise(i, X[2] - X[1], L), ye + i}; });
    last();
    L = X[2] < W - 16 ? X[2] - X[3] : W - 17 - X[3];
    appendRun(points, n, L, [&](int i) { return CardPoint{xe - i, ye - rise(i, Y[2] - Y[3], L)}; });
    last();
    L = Y[3] < H - 16 ? Y[3] - Y[0] : H - 17 - Y[0];
    appendRun(points, n, L, [&](int i) { return CardPoint{xe - rise(i, X[3] - X[0], L), ye - i}; });
    // Clamping waits until all four runs are built, because each later run starts from the
    // unclamped end of the one before.
    for (int i = 0; i < n; ++i) {
        points[i].x = std::clamp(static_cast<int>(points[i].x), 0, W);
        points[i].y = std::clamp(static_cast<int>(points[i].y), 0, H);
    }
    // Close the outline with a straight run back to its first point.
    if (n > 1) {
        const CardPoint from = points[n - 1], to = points[0];
        const int dx = to.x - from.x, dy = to.y - from.y;
        // Goes one column at a time with y interpolated, or one row at a time when both ends share
        // a column. If the ends coincide, nothing is added.
        if (dx != 0) {
            const int steps = std::abs(dx), sx = dx > 0 ? 1 : -1;
            for (int k = 1; k <= steps; ++k) {
                points[n++] = {from.x + sx * k,
                               from.y + roundHalfUp(static_cast<double>(k) * dy / steps)};
            }
        } else if (dy != 0) {
            const int steps = std::abs(dy), sy = dy > 0 ? 1 : -1;
            for (int k = 1; k <= steps; ++k) points[n++] = {from.x, from.y + sy * k};
        }
    }
    *count = n;
    return 1;
}

// Returns 0 if the buffer or the grey copy cannot be made, with the table already cleared;
// otherwise 1, even when no card was found. Tracing, checking and erasing all work on the grey
// picture.
int trackCardRegions(CPict *image, CardRegionTable *table, short division) {
    clearCardRegionTable(table);
    const int W = image->width, H = image->height;
    const long capacity = static_cast<long>(W) * H;
    CardPoint *points =
        static_cast<CardPoint *>(CALLOC(static_cast<size_t>(capacity) + 1, sizeof(CardPoint)));
    if (points == nullptr) return 0;
    eng::OwnedPict grey;
    if (MakeGrayScaleDataFromBinData(image, &grey.pict) != VI_OK ||
        ReverseImageBW(&grey.pict) != VI_OK) {
        FREE(points, 0);
        return 0;
    }
    CPict *g = &grey.pict;
    const double ppmm = image->xres / 25.4;
    const int step = static_cast<int>(ppmm);
    const int xmax = static_cast<int>(W - 1 - ppmm), ymax = static_cast<int>(H - 1 - ppmm);
    // Contours with fewer points than there are pixels in an inch are treated as specks: at 300
    // dpi, fewer than 300.
    const int minContour = image->xres;
    int offsets[8];
    engine_common::fillNeighbourOffsets(offsets, g->cje);

    int x = step, y = step;
    bool restarted = false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (x < 0 || x > xmax) {
            x = step;
            y += step;
        }
        if (y < 0 || y > ymax) {
            y = step;
            x += step;
        }
        int count = 0, box[4];
        if (!traceRegionContour(g->data, g->cje, W, H, kTraceThreshold, CardPoint{x, y}, points,
                                &count, static_cast<int>(capacity), box, offsets)) {
            // The start moves diagonally, so regions above or to the left of it may have been
            // passed over. The first miss therefore restarts the scan once from the top; a second
            // miss ends it.
            if (restarted) break;
            x = step;
            y = step;
            restarted = true;
            continue;
        }
        // The trace ran into its limit, so its points are not used and nothing is erased; the scan
        // just moves on.
        if (count >= capacity) {
            x += step;
            y += step;
            continue;
        }
        if (count < minContour) {
            engine_common::floodFillImage(g, points[0].x, points[0].y, 0);
            x += step;
            y += step;
            continue;
        }
        const int r = checkCardRegion(g, points, count, table->count, table, division);
        if (table->count >= kMostCards) break;
        // The outline takes the place of the traced contour, so the erasure and seed fill below
        // act on the card's corners from the table.
        if (r == 2) makeCardOutline(table, points, &count, W, H);
        if (r >= 1) {
            eraseInsideContour(g, points, count);
            engine_common::floodFillImage(g, points[0].x, points[0].y, 0);
            // After a hit the start moves by one pixel instead of a whole step, so a region close
            // by is not jumped over.
            if (++x >= W) {
                if (y >= H - 1) break;
                ++y;
                x = 0;
            }
        } else {
            engine_common::floodFillImage(g, points[0].x, points[0].y, 0);
            x += step;
            y += step;
        }
    }
    FREE(points, 0);
    return 1;
}

}  // namespace eng
