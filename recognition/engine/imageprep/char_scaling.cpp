/*
 * char_scaling.cpp: scaling small character images for the classifier, by nearest neighbour
 * or through their outlines, and the classifier's fast-path hooks.
 *
 *   Scaling     scaleBinImageByContours (scaleBinImageXY: bin_scale_xy.cpp)
 *   Outlines    traceByteImageContours, chainCodeBetween, insertContourPoint,
 *               smoothContourChainCorners
 *   Hooks       getFastPathLevel, runFastFeaturePath
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bin_image.h"
#include "contour_corners.h"
#include "contour_trace.h"
#include "enomen.h"
#include "pict_helpers.h"
#include "base/bits_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

// The framed working copy of a byte image's rectangle: 1 for every nonzero source byte, 3 once
// visited (still black).
struct ByteGrid {
    unsigned char *cells = nullptr;
    int32_t width = 0, height = 0;
    int32_t left = 0, top = 0;

    unsigned char at(int32_t x, int32_t y) const {
        return cells[static_cast<size_t>(y) * width + x];
    }
    bool black(int32_t x, int32_t y) const { return at(x, y) != 0; }
    bool visited(int32_t x, int32_t y) const { return at(x, y) == 3; }
    void mark(int32_t x, int32_t y) { cells[static_cast<size_t>(y) * width + x] = 3; }
    int32_t nextCandidate(int32_t x, int32_t y) const {
        const unsigned char *row = cells + static_cast<size_t>(y) * width;
        while (x < width && row[x] == 0) ++x;
        return x;
    }
    int32_t pageX(int32_t x) const { return x - 1 + left; }
    int32_t pageY(int32_t y) const { return y - 1 + top; }
};

// Every contour kept, with its box in page coordinates and the flag -1.
struct ByteContourSink {
    CONTOUR **list;
    const ByteGrid *grid;
    bool reported = false;

    int take(prep::TracedContour &c) {
        CONTOUR *node = appendContour(list);
        if (node == nullptr) {
            std::fputs("OUTBORDER malloc error !!!\n", stderr);
            reported = true;
            freeContourPointList(&c.points);
            return ENG_ERR_MEMORY;
        }
        node->box[0] = grid->pageX(c.box[0]);
        node->box[1] = grid->pageY(c.box[1]);
        node->box[2] = grid->pageX(c.box[2]);
        node->box[3] = grid->pageY(c.box[3]);
        node->startX = grid->pageX(c.startX);
        node->startY = grid->pageY(c.startY);
        node->count = c.count;
        node->flag = -1;
        node->points = c.points;
        c.points = nullptr;
        return ENG_OK;
    }
};

// Releases a record's pixels and leaves it without any.
void dropPixels(CPict *p) {
    if (p->data != nullptr) IFREE(p->data, 0);
    p->data = nullptr;
}

}  // namespace

/*
 * scaleBinImageByContours
 * Notes:
 *   1. Unpack (0, 0, right, height - 1) to bytes, trace the outlines, scale them along closed
 *      splines, join the points, move them to the origin, draw and fill them, pack the result.
 *   2. Every work image and list is released on every exit.
 */
int scaleBinImageByContours(CPict *dst, const CPict *src, int32_t right, double fx, double fy) {
    if (dst == nullptr || src == nullptr) return ENG_ERR_PARAM;
    dst->data = nullptr;
    if (eng::copyHeaderUnshared(src, dst) != ENG_OK) return ENG_ERR_MEMORY;
    dst->data = nullptr;
    if (src->data == nullptr || src->height <= 0) return ENG_OK;

    CPict bytes{};
    CPict drawn{};
    CONTOUR *traced = nullptr;
    CONTOUR *scaled = nullptr;
    int status = ENG_OK;
    int32_t W = 3, H = 3;
    const int32_t region[4] = {0, 0, right, src->height - 1};
    const auto finish = [&](int result) {
        freeContourList(&traced);
        freeContourList(&scaled);
        ClearCPictInfo(&bytes);
        dropPixels(&drawn);
        if (result != ENG_OK) dropPixels(dst);
        return result;
    };
    if (unpackBinRectToBytes(src, region, &bytes) != ENG_OK) return finish(ENG_ERR_MEMORY);
    const int32_t whole[4] = {0, 0, bytes.cje - 1, bytes.height - 1};
    if (traceByteImageContours(&traced, &bytes, whole) != ENG_OK) return finish(ENG_ERR_MEMORY);
    if (traced != nullptr) {
        if (scaleContoursBySpline(traced, &scaled, fx, fy) != ENG_OK) return finish(ENG_ERR_MEMORY);
        if (scaled != nullptr && connectContourPoints(scaled) != ENG_OK) {
            return finish(ENG_ERR_MEMORY);
        }
    }
    normaliseContourOrigin(scaled, &W, &H);

    drawn = bytes;
    drawn.palette = nullptr;
    drawn.palnum = 0;
    drawn.data = allocImageBuffer(static_cast<uint32_t>(W) * static_cast<uint32_t>(H));
    if (drawn.data == nullptr) return finish(ENG_ERR_MEMORY);
    drawn.width = W;
    drawn.cje = W;
    drawn.height = H;
    drawContourPoints(scaled, &drawn);
    fillContours(scaled, &drawn);
    const int32_t all[4] = {0, 0, W - 1, H - 1};
    status = packByteRectToBin(&drawn, all, dst);
    dst->depth = 1;
    return finish(status == ENG_OK ? ENG_OK : ENG_ERR_MEMORY);
}

/*
 * traceByteImageContours
 * Notes:
 *   1. The borders are walked as traceOuterContours walks them, on a copy framed by one white
 *      byte on every side, visited bytes marked 3 in the copy itself; no contour is dropped.
 */
int traceByteImageContours(CONTOUR **list, const CPict *bytes, const int32_t *rect) {
    if (list == nullptr || bytes == nullptr || bytes->data == nullptr || rect == nullptr) {
        return ENG_OK;
    }
    const int32_t left = std::max(0, rect[0]), top = std::max(0, rect[1]);
    const int32_t right = std::min(rect[2], bytes->cje - 1);
    const int32_t bottom = std::min(rect[3], bytes->height - 1);
    if (left > right || top > bottom) return ENG_OK;
    ByteGrid g;
    g.left = left;
    g.top = top;
    g.width = right - left + 3;
    g.height = bottom - top + 3;
    const unsigned long size = static_cast<unsigned long>(g.width) * g.height;
    g.cells = static_cast<unsigned char *>(CALLOC(size, 1));
    if (g.cells == nullptr) {
        std::fputs("copybuf calloc error !!!\n", stderr);
        return ENG_ERR_MEMORY;
    }
    for (int32_t y = top; y <= bottom; ++y) {
        const unsigned char *from = bytes->data + static_cast<size_t>(y) * bytes->cje;
        unsigned char *to = g.cells + static_cast<size_t>(y - top + 1) * g.width + 1;
        for (int32_t x = left; x <= right; ++x) to[x - left] = from[x] != 0 ? 1 : 0;
    }
    ByteContourSink sink{list, &g};
    const int status = prep::traceBorders(g, sink);
    if (status == ENG_ERR_MEMORY && !sink.reported)
        std::fputs("OUTBORDER malloc error !!!\n", stderr);
    FREE(g.cells, size);
    return status;
}

int chainCodeBetween(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int32_t dx = x2 - x1, dy = y2 - y1;
    for (int code = 0; code < 8; ++code) {
        if (prep::kStepX[code] == dx && prep::kStepY[code] == dy) return code;
    }
    return 8;
}

int insertContourPoint(CONTOUR_PT *at, int32_t x, int32_t y) {
    if (at == nullptr) return ENG_ERR_PARAM;
    CONTOUR_PT *pt = allocContourPointNode();
    if (pt == nullptr) return ENG_ERR_MEMORY;
    pt->x = x;
    pt->y = y;
    pt->code = 0;
    CONTOUR_PT *after = at->next;
    pt->prev = at;
    pt->next = after;
    after->prev = pt;
    at->next = pt;
    return ENG_OK;
}

/*
 * smoothContourChainCorners
 * Notes:
 *   1. A square corner is a point p whose code differs from its successor q's by 2 modulo 4.
 *      After a diagonal code q steps towards the axis between the two diagonals; after an even
 *      one q is deleted and p's code recomputed towards the point after q.
 */
int smoothContourChainCorners(CONTOUR *list) {
    eng::walkSquareTurns(list, [](CONTOUR *c, CONTOUR_PT *p, CONTOUR_PT *q, int axis) {
        CONTOUR_PT *head = c->points;
        CONTOUR_PT *r = q->next == head ? head->next : q->next;
        if (axis >= 0) {
            q->x += prep::kStepX[axis];
            q->y += prep::kStepY[axis];
            q->code = static_cast<uint8_t>(chainCodeBetween(q->x, q->y, r->x, r->y));
        } else {
            deleteContourPoint(q);
            --c->count;
        }
        const CONTOUR_PT *towards = axis >= 0 ? q : r;
        p->code = static_cast<uint8_t>(chainCodeBetween(p->x, p->y, towards->x, towards->y));
        return r;
    });
    return ENG_OK;
}

int getFastPathLevel(void) {
    return 0;
}

int runFastFeaturePath(void) {
    return 0;
}
