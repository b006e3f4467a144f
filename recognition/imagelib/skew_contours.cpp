/*
 * skew_contours.cpp: the contour method of the skew detection.
 *
 *   vi::estimateSkewByContours
 *   Tracing     vi::traceStripContours, traceOne
 *   Sampling    sampleContours
 *
 * Horizontal and vertical strips of the page are traced for the borders of their large
 * components; points sampled every 3 mm along the long borders go to the angle search.
 */
#include <algorithm>
#include <climits>
#include <new>

#include "common_boxes.h"
#include "packed_rows.h"
#include "record_helpers.h"
#include "skew_internal.h"

namespace vi {

namespace {

// Chain-code steps: 0 east, then counter-clockwise on screen (y grows downward).
constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDy[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// A strip copied with a white border: pixel (x, y) of the strip is bit (x + 8, y + 1).
struct StripBits {
    CPict bits;
    CPict visited;
    VIRect strip;

    bool black(int32_t bx, int32_t by) const {
        return (bits.data[static_cast<size_t>(by) * bits.cje + (bx >> 3)] >> (7 - (bx & 7)) & 1) !=
               0;
    }
    bool seen(int32_t bx, int32_t by) const {
        return (visited.data[static_cast<size_t>(by) * visited.cje + (bx >> 3)] >> (7 - (bx & 7)) &
                1) != 0;
    }
    void mark(int32_t bx, int32_t by) {
        visited.data[static_cast<size_t>(by) * visited.cje + (bx >> 3)] |=
            static_cast<unsigned char>(0x80 >> (bx & 7));
    }
};

void releaseStrip(StripBits &s) {
    imageFree(s.bits.data);
    imageFree(s.visited.data);
    s.bits.data = s.visited.data = nullptr;
}

bool copyStrip(const CPict *image, const VIRect &strip, StripBits &s) {
    const int32_t w = strip.right - strip.left + 1;
    const int32_t h = strip.bottom - strip.top + 1;
    InitCPictInfo(&s.bits);
    s.bits.depth = 1;
    s.bits.width = w + 16;
    s.bits.height = h + 2;
    s.bits.cje = CalculateCje(s.bits.width, 1);
    s.visited = s.bits;
    s.strip = strip;
    s.bits.data = allocatePixels(s.bits.cje, s.bits.height);
    s.visited.data = allocatePixels(s.visited.cje, s.visited.height);
    if (s.bits.data == nullptr || s.visited.data == nullptr) {
        releaseStrip(s);
        return false;
    }
    for (int32_t y = 0; y < h; ++y) {
        copyBits(rowAt(&s.bits, y + 1), 8, rowAt(image, strip.top + y), image->cje, strip.left, w);
    }
    return true;
}

// Traces one border from (bx, by) into a new contour of *list. 1; -111.
int traceOne(StripBits &s, int32_t bx, int32_t by, int first, CONTOUR **list, int32_t limit) {
    CONTOUR *contour = appendContour(list);
    if (contour == nullptr) return VI_ERR_MEMORY;
    contour->startX = s.strip.left + bx - 8;
    contour->startY = s.strip.top + by - 1;
    int32_t x = bx, y = by;
    int dir = first;
    int firstMove = -1;
    int32_t count = 0;
    bool closed = false;
    while (count < limit) {
        s.mark(x, y);
        int found = -1;
        for (int k = 0; k < 8; ++k) {
            const int d = (dir + k) & 7;
            if (s.black(x + kDx[d], y + kDy[d])) {
                found = d;
                break;
            }
        }
        if (found < 0) break;
        if (x == bx && y == by && firstMove >= 0 && found == firstMove) {
            closed = true;
            break;
        }
        if (firstMove < 0) firstMove = found;
        x += kDx[found];
        y += kDy[found];
        CONTOUR_PT *p = appendContourPoint(&contour->points);
        if (p == nullptr) return VI_ERR_MEMORY;
        p->code = static_cast<uint8_t>(found);
        p->x = s.strip.left + x - 8;
        p->y = s.strip.top + y - 1;
        ++count;
        dir = (found + 5) & 7;
    }
    if (closed && count > 0) {  // the return to the start is not a point of its own
        CONTOUR_PT *last = contour->points->prev;
        last->prev->next = contour->points;
        contour->points->prev = last->prev;
        IFREE(last, 0);
        --count;
    }
    contour->count = count;
    contour->box[0] = contour->box[1] = INT32_MAX;
    contour->box[2] = contour->box[3] = INT32_MIN;
    if (contour->points != nullptr) {
        for (const CONTOUR_PT *p = contour->points->next; p != contour->points; p = p->next) {
            contour->box[0] = std::min(contour->box[0], p->x);
            contour->box[1] = std::min(contour->box[1], p->y);
            contour->box[2] = std::max(contour->box[2], p->x);
            contour->box[3] = std::max(contour->box[3], p->y);
        }
    }
    return VI_OK;
}

// Drops the last contour of the list.
void dropLast(CONTOUR *list) {
    CONTOUR *c = list->prev;
    c->prev->next = list;
    list->prev = c->prev;
    freeContourPointList(&c->points);
    IFREE(c, 0);
}

// Samples every contour of the list each step points; strip-border points are left out.
void sampleContours(const CONTOUR *list, const VIRect &strip, bool vertical, int32_t step,
                    std::vector<VIPoint> &points) {
    if (list == nullptr) return;
    if (step < 1) step = 1;
    for (const CONTOUR *c = list->next; c != list; c = c->next) {
        int32_t i = 0;
        for (const CONTOUR_PT *p = c->points->next; p != c->points && i <= c->count - 2;
             p = p->next, ++i) {
            if (i % step != 0) continue;
            if (p->x == strip.left || p->x == strip.right || p->y == strip.top ||
                p->y == strip.bottom) {
                continue;
            }
            points.push_back(vertical ? VIPoint{p->y, -p->x} : VIPoint{p->x, p->y});
        }
    }
}

// Strip count along a length: 20 when a twentieth is at least 10 mm, else as many 10 mm as
// fit (at least 1).
int32_t stripCount(int32_t length, int32_t tenMm) {
    if (tenMm > 0 && length / 20 >= tenMm) return 20;
    if (length < tenMm || tenMm <= 0) return 1;
    return std::max(1, length / tenMm);
}

}  // namespace

/*
 * traceStripContours
 *   in:  image, 1 bit; strip, clipped to the image
 *   out: list, the strip's long contours (image coordinates)
 *   Return: 1; -111
 * Notes:
 *   1. A trace starts at a black pixel not yet visited with a white 4-neighbour and a black
 *      8-neighbour, first trying south-east, south-west, north-west or north-east by which of
 *      its neighbours below, left and above is white; each step tries the codes from
 *      (previous code + 5) mod 8 on.
 *   2. Contours of at most the short-contour size are dropped; so are those whose box is under
 *      the small-contour box both ways, and nothing inside their box is traced any more.
 */
int traceStripContours(const CPict *image, const VIRect &strip, CONTOUR **list) {
    StripBits s{};
    if (!copyStrip(image, strip, s)) return VI_ERR_MEMORY;
    const SkewSizes &sz = skewSizes();
    const int32_t w = strip.right - strip.left + 1;
    const int32_t h = strip.bottom - strip.top + 1;
    const int32_t limit = 4 * (w + 2) * (h + 2);
    int status = VI_OK;
    for (int32_t by = 1; by <= h && status == VI_OK; ++by) {
        for (int32_t bx = 8; bx < 8 + w; ++bx) {
            if (!s.black(bx, by) || s.seen(bx, by)) continue;
            const bool below = !s.black(bx, by + 1);
            const bool left = !s.black(bx - 1, by);
            const bool above = !s.black(bx, by - 1);
            const bool right = !s.black(bx + 1, by);
            if (!(below || left || above || right)) continue;
            bool neighbour = false;
            for (int d = 0; d < 8 && !neighbour; ++d) neighbour = s.black(bx + kDx[d], by + kDy[d]);
            if (!neighbour) continue;
            const int first = below ? 7 : (left ? 5 : (above ? 3 : 1));
            status = traceOne(s, bx, by, first, list, limit);
            if (status != VI_OK) break;
            const CONTOUR *c = (*list)->prev;
            if (c->count <= sz.shortContour) {
                dropLast(*list);
            } else if (c->box[2] - c->box[0] + 1 < sz.smallContourBox &&
                       c->box[3] - c->box[1] + 1 < sz.smallContourBox) {
                const int32_t r[4] = {c->box[0] - strip.left + 8, c->box[1] - strip.top + 1,
                                      c->box[2] - strip.left + 8, c->box[3] - strip.top + 1};
                fillBinRect(&s.visited, r);
                dropLast(*list);
            }
        }
    }
    releaseStrip(s);
    return status;
}

/*
 * estimateSkewByContours
 *   in:  image, the 1-bit working copy
 *   out: angle
 *   Return: kSkewFound; kSkewNone; kSkewNoMemory
 * Notes:
 *   1. Horizontal strips (20 of at least 10 mm, else as many 10 mm strips as fit) between 3 mm
 *      from the left and right edges, and vertical strips likewise, are visited in turn, the
 *      first of each kind never. Strips the region classifier calls pictures (101) are passed
 *      over.
 *   2. Points are gathered until more than 800 are held; fewer than 100 find nothing.
 */
int estimateSkewByContours(CPict *image, double *angle) {
    const SkewSizes &sz = skewSizes();
    const int32_t w = image->cje * 8;
    const int32_t h = image->height;
    const int32_t tenMm = mmToPixels(10, sz.dpi);
    const int32_t threeMm = mmToPixels(3, sz.dpi);
    const int32_t p = stripCount(h, tenMm);
    const int32_t q = stripCount(w, tenMm);
    const int32_t rowStep = h / p;
    const int32_t columnStep = w / q;
    const int32_t hLast = std::max(1, p - 1);
    const int32_t vLast = std::max(1, q - 1);
    std::vector<VIPoint> points;
    int32_t hs = 1, vs = 1;
    bool horizontalTurn = true;
    try {
        while ((hs <= hLast || vs <= vLast) && points.size() <= 800) {
            bool vertical;
            VIRect strip;
            if ((horizontalTurn && hs <= hLast) || vs > vLast) {
                vertical = false;
                strip = {threeMm, hs * rowStep, w - threeMm, (hs + 1) * rowStep};
                ++hs;
            } else {
                vertical = true;
                strip = {vs * columnStep, threeMm, (vs + 1) * columnStep, h - threeMm};
                ++vs;
            }
            horizontalTurn = !horizontalTurn;
            strip.left = std::max(strip.left, 0);
            strip.top = std::max(strip.top, 0);
            strip.right = std::min(strip.right, w - 1);
            strip.bottom = std::min(strip.bottom, h - 1);
            if (strip.right < strip.left || strip.bottom < strip.top) continue;
            uint16_t cls = 0;
            double s1, s2;
            const int32_t r[4] = {strip.left, strip.top, strip.right, strip.bottom};
            if (classifyRegionType(&cls, image, r, &s1, &s2) == VI_ERR_MEMORY) {
                return kSkewNoMemory;
            }
            if (cls == REGION_PICTURE) continue;
            CONTOUR *list = nullptr;
            const int status = traceStripContours(image, strip, &list);
            if (status == VI_OK) {
                sampleContours(list, strip, vertical, tenthsToPixels(30, sz.dpi), points);
            }
            freeContourList(&list);
            if (status != VI_OK) return kSkewNoMemory;
        }
    } catch (const std::bad_alloc &) {
        return kSkewNoMemory;
    }
    if (points.size() < 100) return kSkewNone;
    return searchProjectionAngle(points, angle);
}

}  // namespace vi
