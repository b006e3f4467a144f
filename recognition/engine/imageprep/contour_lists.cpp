/*
 * contour_lists.cpp: chain-coded contour lists on the engine's contour pools, and the tracing
 * of the outer borders of a 1-bit image into them.
 *
 *   Lists    appendContour, deleteContour, freeContourList, appendContourPoint,
 *            deleteContourPoint (freeContourPointList is with the pools)
 *   Tracing  traceOuterContours
 */
#include <algorithm>
#include <cstring>

#include "common_boxes.h"
#include "contour_trace.h"
#include "enomen.h"
#include "ring_list.h"
#include "imageprep/imageprep_stage.h"

namespace {

using ContourRing = eng::Ring<CONTOUR, &CONTOUR::next, &CONTOUR::prev>;
using PointRing = eng::Ring<CONTOUR_PT, &CONTOUR_PT::next, &CONTOUR_PT::prev>;

// The framed working copy of a rectangle of a 1-bit page and its visited marks, both with
// the same rows of whole bytes.
struct BitGrid {
    unsigned char *pixels = nullptr;
    unsigned char *marks = nullptr;
    int32_t cje = 0;       // bytes a working row
    int32_t width = 0;     // 8 x cje
    int32_t height = 0;    // rows of the rectangle plus the two white frame rows
    int32_t firstByte = 0; // image byte of working byte 0 (may be -1)
    int32_t y0 = 0;        // page row of working row 1

    static bool bit(const unsigned char *rows, int32_t cje, int32_t x, int32_t y) {
        return (rows[static_cast<size_t>(y) * cje + (x >> 3)] & (0x80 >> (x & 7))) != 0;
    }
    bool black(int32_t x, int32_t y) const { return bit(pixels, cje, x, y); }
    bool visited(int32_t x, int32_t y) const { return bit(marks, cje, x, y); }
    void mark(int32_t x, int32_t y) {
        marks[static_cast<size_t>(y) * cje + (x >> 3)] |= static_cast<unsigned char>(0x80 >> (x & 7));
    }
    // Zero bytes are passed over whole.
    int32_t nextCandidate(int32_t x, int32_t y) const {
        const unsigned char *row = pixels + static_cast<size_t>(y) * cje;
        while (x < width) {
            if ((x & 7) == 0 && row[x >> 3] == 0) {
                x += 8;
                continue;
            }
            return x;
        }
        return width;
    }
    int32_t pageX(int32_t x) const { return x + 8 * firstByte; }
    int32_t pageY(int32_t y) const { return y + y0 - 1; }
    // The marks as a record, so that a whole box can be marked at once.
    CPict markPict() const {
        CPict p{};
        p.data = marks;
        p.cje = cje;
        p.width = width;
        p.height = height;
        p.depth = 1;
        return p;
    }
};

// Keeps or drops each closed contour by the search sizes, and appends the kept ones.
struct ContourKeeper {
    CONTOUR **list;
    BitGrid *grid;
    int16_t scale;
    bool keepAll;

    int take(prep::TracedContour &c) {
        if (!keepAll) {
            const TransformSearchSizes &px = transformSearchParams.pixels;
            const int64_t w = c.box[2] - c.box[0] + 1;
            const int64_t h = c.box[3] - c.box[1] + 1;
            bool drop = false;
            if (static_cast<int64_t>(scale) * c.count <= px.minContourLength) {
                drop = true;
            } else if (scale * w < px.minContourExtent && scale * h < px.minContourExtent) {
                // Nothing inside a small contour (the inner parts of a character) is traced.
                CPict marks = grid->markPict();
                fillBinRect(&marks, c.box);
                drop = true;
            }
            if (drop) {
                freeContourPointList(&c.points);
                return ENG_OK;
            }
        }
        CONTOUR *node = appendContour(list);
        if (node == nullptr) {
            freeContourPointList(&c.points);
            return ENG_ERR_MEMORY;
        }
        node->startX = grid->pageX(c.startX);
        node->startY = grid->pageY(c.startY);
        node->count = c.count;
        node->points = c.points;
        c.points = nullptr;
        return ENG_OK;
    }
};

}  // namespace

/* appendContour: a new zeroed contour at the end of *list (the head made first); null when the
 * pool is empty. */
CONTOUR *appendContour(CONTOUR **list) {
    return ContourRing::append(list, allocContourNode);
}

/* deleteContour: unlinks the contour, frees it with its points; gives the node before it. */
CONTOUR *deleteContour(CONTOUR *node) {
    if (node == nullptr) return nullptr;
    CONTOUR *before = ContourRing::unlink(node);
    freeContourNode(node);
    return before;
}

/* freeContourList: every contour with its points, then the head; *list becomes null. */
void freeContourList(CONTOUR **list) {
    ContourRing::freeAll(list, freeContourNode);
}

/* appendContourPoint: a new zeroed point at the end of *list (the head made first); null when
 * the pool is empty. */
CONTOUR_PT *appendContourPoint(CONTOUR_PT **list) {
    return PointRing::append(list, allocContourPointNode);
}

/* deleteContourPoint: unlinks and frees the point; gives the point before it. */
CONTOUR_PT *deleteContourPoint(CONTOUR_PT *node) {
    if (node == nullptr) return nullptr;
    CONTOUR_PT *before = PointRing::unlink(node);
    freeContourPointNode(node);
    return before;
}

/*
 * traceOuterContours
 * Notes:
 *   1. The working copy takes whole image bytes, one more on a side where the rectangle starts
 *      or ends on a byte boundary, so at least one white column frames it; the bits outside
 *      the rectangle are cleared, and bytes outside the image stay white.
 *   2. A contour is closed when the walk is back at its start pixel about to take its first
 *      step again; that repeated step is not kept. Each point holds the code of the step
 *      leaving it.
 *   3. Without keepAll, contours of at most minContourLength points (times the scale) are
 *      dropped, and so are contours smaller than minContourExtent both ways, whose whole box
 *      is then marked visited.
 */
int traceOuterContours(CONTOUR **list, const CPict *image, const int32_t *rect, int16_t scale,
                       int16_t keepAll) {
    if (list == nullptr || image == nullptr || image->data == nullptr || rect == nullptr) {
        return ENG_OK;
    }
    const int32_t x0 = std::max(0, rect[0]);
    const int32_t x1 = std::min(rect[2], 8 * image->cje - 1);
    const int32_t y0 = std::max(0, rect[1]);
    const int32_t y1 = std::min(rect[3], image->height - 1);
    if (x0 >= x1 || y0 >= y1) return ENG_OK;

    BitGrid g;
    g.firstByte = x0 / 8 - (x0 % 8 == 0 ? 1 : 0);
    const int32_t lastByte = x1 / 8 + (x1 % 8 == 7 ? 1 : 0);
    g.cje = lastByte - g.firstByte + 1;
    g.width = 8 * g.cje;
    g.height = y1 - y0 + 3;
    g.y0 = y0;
    const unsigned long bytes = static_cast<unsigned long>(g.cje) * g.height;
    g.pixels = static_cast<unsigned char *>(ICALLOC(bytes, 1));
    g.marks = g.pixels != nullptr ? static_cast<unsigned char *>(ICALLOC(bytes, 1)) : nullptr;
    if (g.marks == nullptr) {
        if (g.pixels != nullptr) IFREE(g.pixels, bytes);
        return ENG_ERR_MEMORY;
    }
    // Only the rectangle's own bytes are copied: the frame bytes a byte-aligned edge adds stay
    // white even where the page has ink beyond the rectangle.
    const int32_t from = x0 / 8, to = x1 / 8;
    const int32_t headBits = x0 % 8, tailBits = 7 - x1 % 8;
    for (int32_t y = y0; y <= y1; ++y) {
        unsigned char *row = g.pixels + static_cast<size_t>(y - y0 + 1) * g.cje;
        const unsigned char *src = image->data + static_cast<size_t>(y) * image->cje;
        std::memcpy(row + (from - g.firstByte), src + from, static_cast<size_t>(to - from + 1));
        row[x0 / 8 - g.firstByte] &= static_cast<unsigned char>(0xFF >> headBits);
        row[x1 / 8 - g.firstByte] &= static_cast<unsigned char>(0xFF << tailBits);
    }

    ContourKeeper keeper{list, &g, scale, keepAll != 0};
    const int status = prep::traceBorders(g, keeper);
    IFREE(g.pixels, bytes);
    IFREE(g.marks, bytes);
    return status;
}
