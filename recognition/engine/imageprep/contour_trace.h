/*
 * contour_trace.h: the outer-border walk shared by the 1-bit tracer (traceOuterContours) and
 * the byte-image tracer of the character scaling (traceByteImageContours).
 *
 *   prep::kStepX, prep::kStepY, prep::traceBorders
 *
 * A grid is a framed working copy: black pixels never touch its outer rows and columns, so
 * every neighbour probed lies inside it. It gives:
 *   int32_t width, height                   working size
 *   bool black(x, y)                        a black pixel (visited ones included)
 *   bool visited(x, y), void mark(x, y)     the visited marks
 *   int32_t nextCandidate(x, y)             the first column >= x of row y that may be black
 *                                           (width when none)
 *   int32_t pageX(x), pageY(y)              page coordinates of a working position
 * The sink sees each closed contour and takes its point list:
 *   int take(TracedContour &contour)        1, or -111 (the walk stops with it)
 */
#ifndef PREP_CONTOUR_TRACE_H
#define PREP_CONTOUR_TRACE_H

#include <algorithm>
#include <cstdint>

#include "enomen.h"
#include "imageprep/imageprep_stage.h"

namespace prep {

// Steps of the chain codes 0..7 (y grows downwards; increasing codes turn counter-clockwise).
constexpr int32_t kStepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int32_t kStepY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// One closed contour as the walk leaves it: points in page coordinates, the start and the
// bounding box of the visited positions in working coordinates.
struct TracedContour {
    CONTOUR_PT *points = nullptr;
    int32_t count = 0;
    int32_t startX = 0, startY = 0; // working coordinates
    int32_t box[4] = {0, 0, 0, 0};  // working left, top, right, bottom
};

/*
 * traceBorders: scans the grid row by row and walks the outer border of every component from
 * each unvisited black pixel that is not surrounded on its four sides and has a black
 * neighbour; a lone pixel starts nothing.
 *   Return: 1; -111 when a point could not be had (the open point list is freed) or the sink
 *           gave -111
 */
template <class Grid, class Sink>
int traceBorders(Grid &g, Sink &sink) {
    for (int32_t y = 1; y + 1 < g.height; ++y) {
        for (int32_t x = g.nextCandidate(0, y); x + 1 < g.width; x = g.nextCandidate(x + 1, y)) {
            if (!g.black(x, y) || g.visited(x, y)) continue;
            const bool down = g.black(x, y + 1), left = g.black(x - 1, y);
            const bool up = g.black(x, y - 1), right = g.black(x + 1, y);
            if (down && left && up && right) continue;
            bool neighbour = false;
            for (int d = 0; d < 8 && !neighbour; ++d) neighbour = g.black(x + kStepX[d], y + kStepY[d]);
            if (!neighbour) continue;

            int dir = !down ? 7 : !left ? 5 : !up ? 3 : 1;
            TracedContour c;
            c.startX = x;
            c.startY = y;
            c.box[0] = c.box[2] = x;
            c.box[1] = c.box[3] = y;
            int32_t cx = x, cy = y;
            int firstCode = -1;
            // A closed walk visits each border pixel a bounded number of times; the cap only
            // guards against a grid that breaks its promises.
            const int64_t cap = 8LL * g.width * g.height + 16;
            for (int64_t step = 0; step < cap; ++step) {
                g.mark(cx, cy);
                int p = -1;
                for (int k = 0; k < 8; ++k) {
                    const int d = (dir + k) & 7;
                    if (g.black(cx + kStepX[d], cy + kStepY[d])) {
                        p = d;
                        break;
                    }
                }
                if (p < 0) break;
                CONTOUR_PT *pt = appendContourPoint(&c.points);
                if (pt == nullptr) {
                    freeContourPointList(&c.points);
                    return ENG_ERR_MEMORY;
                }
                pt->code = static_cast<uint8_t>(p);
                pt->x = g.pageX(cx);
                pt->y = g.pageY(cy);
                ++c.count;
                c.box[0] = std::min(c.box[0], cx);
                c.box[1] = std::min(c.box[1], cy);
                c.box[2] = std::max(c.box[2], cx);
                c.box[3] = std::max(c.box[3], cy);
                if (step > 0 && cx == x && cy == y && p == firstCode) {
                    deleteContourPoint(pt);
                    --c.count;
                    break;
                }
                if (step == 0) firstCode = p;
                cx += kStepX[p];
                cy += kStepY[p];
                dir = (p + 5) & 7;
            }
            const int status = sink.take(c);
            if (status != ENG_OK) return status;
        }
    }
    return ENG_OK;
}

}  // namespace prep

#endif
