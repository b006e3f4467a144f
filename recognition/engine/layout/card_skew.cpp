/*
 * card_skew.cpp: the skew angle of a card, measured before the layout and straightened.
 *
 *   Entry           CLAutoRotate
 *   Direction       voteCardDirection
 *   Box angle       scanBoxAngle, the sample boxes and their points
 *
 * Two angles are measured: the image preparation's projection estimate and the alignment of
 * well-shaped character boxes, scanned over 60 to 120 degrees in tenths. The smaller of the
 * two in size is trusted unless both are clearly off level, when the larger one wins.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "box_ring.h"
#include "card_regions.h"
#include "card_turns.h"
#include "common_boxes.h"
#include "enomen.h"
#include "imageprep/imageprep_stage.h"

namespace {

constexpr int32_t kAngles = 601;  // 60.0, 60.1, ... 120.0 degrees
constexpr double kFirstAngle = 60.0;
constexpr int32_t kRightIndex = 300;  // 90 degrees
constexpr int32_t kRefineHalf = 5;    // half a degree either side
constexpr int32_t kLeastSamples = 10;
constexpr double kPi = 3.14159265358979323846;

double angleAt(int32_t i) {
    return kFirstAngle + 0.1 * i;
}

// A block from the allocation wrappers, freed on every path.
template <typename T>
struct Table {
    explicit Table(size_t n) : size(n * sizeof(T)), p(static_cast<T *>(MALLOC(size))) {}
    ~Table() { FREE(p, size); }
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;
    size_t size;
    T *p;
};

void releaseCardLayout() {
    freeBoxSet(&cardLayout.pageSet);
    freeRegionList(&cardLayout.regions);
}

// Fresh whole-card layout state for a page of resolution dpi.
void resetForPage(int16_t dpi) {
    releaseCardLayout();
    cardLayout.pageSet = BoxSet{};
    cardLayout.dpiHundreds = static_cast<int16_t>(dpi / 100);
    cardLayout.refused = 0;
}

using eng::boxHeight;
using eng::boxWidth;

/*
 * The sample boxes of the page: components inside the margin, long lines, nested and
 * overlapping pieces cleaned as for the page box set, then only boxes of at most 3:2, under
 * 5 mm and not both sides under 1.6 mm (lengths at 250 dpi scaled by the resolution). 1 with
 * the set filled; -111.
 */
int collectSampleBoxes(CPict *page, BoxSet *set) {
    const int16_t d = page->res;
    int32_t m = d / 50;
    if (m == 0) m = 8;
    const int32_t rect[4] = {m, m, page->width - m, page->height - m};
    const int status = labelPageComponents(&set->boxes, page, rect);
    if (status < 0) return ENG_ERR_MEMORY;
    if (set->boxes == nullptr || set->boxes->next == set->boxes) return 1;
    sortBoxListByTop(set->boxes);
    deleteLongLineBoxesOfSet(set);
    deleteContainedBoxesOfSet(set);
    mergeOverlappingBoxesOfSet(set);

    const auto tooLong = static_cast<int32_t>(std::trunc(d * 50 * 4.0 / 100.0 / 10.0));
    const auto tooSmall = static_cast<int32_t>(std::trunc(d * 16 * 4.0 / 100.0 / 10.0));
    COMP_BOX *head = set->boxes;
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        const int32_t w = boxWidth(b), h = boxHeight(b);
        const bool lopsided = h * 150 / 100 < w || w * 150 / 100 < h;
        const bool large = b->box[2] - b->box[0] >= tooLong || b->box[3] - b->box[1] >= tooLong;
        const bool small = w < tooSmall && h < tooSmall;
        if (lopsided || large || small) b = deleteBoxNode(b);
    }
    set->count = countBoxList(head);
    return 1;
}

// The refined angle: the peak-weighted mean over half a degree either side of best, the
// window cut to the table and kept symmetric; best when the weights sum to 1 or less.
double refinedAngle(const int32_t *peaks, int32_t best) {
    const int32_t half = std::min({kRefineHalf, best, kAngles - 1 - best});
    double sum = 0;
    int64_t weights = 0;
    for (int32_t i = best - half; i <= best + half; ++i) {
        sum += peaks[i] * angleAt(i);
        weights += peaks[i];
    }
    return weights > 1 ? sum / static_cast<double>(weights) : angleAt(best);
}

}  // namespace

int scanBoxAngle(const int32_t *xy, int32_t n, BoxAngleScan *scan) {
    *scan = BoxAngleScan{};
    scan->points = n;
    if (n <= 0) return 1;
    // Every projection lies within the largest |x| + |y| of the points either way.
    int64_t reach = 0;
    for (int32_t i = 0; i < n; ++i)
        reach = std::max<int64_t>(reach, std::llabs(xy[2 * i]) + std::llabs(xy[2 * i + 1]));
    Table<int32_t> peaks(kAngles);
    Table<int32_t> bins(static_cast<size_t>(2 * reach + 1));
    Table<int32_t> projections(static_cast<size_t>(n));
    if (peaks.p == nullptr || bins.p == nullptr || projections.p == nullptr) return ENG_ERR_MEMORY;

    int32_t max = 0, lastIndex = 0, bestIndex = 0;
    for (int32_t a = 0; a < kAngles; ++a) {
        const double u = angleAt(a) * kPi / 180.0;
        const double c = std::cos(u), s = std::sin(u);
        int32_t lo = std::numeric_limits<int32_t>::max(), hi = std::numeric_limits<int32_t>::min();
        for (int32_t i = 0; i < n; ++i) {
            const auto p = static_cast<int32_t>(xy[2 * i + 1] * s + xy[2 * i] * c);
            projections.p[i] = p;
            lo = std::min(lo, p);
            hi = std::max(hi, p);
        }
        int32_t *bin = bins.p + (lo + reach);
        std::fill(bin, bin + (hi - lo + 1), 0);
        int32_t peak = 0;
        for (int32_t i = 0; i < n; ++i) peak = std::max(peak, ++bin[projections.p[i] - lo]);
        peaks.p[a] = peak;
        if (peak >= max) {
            // An equal peak moves the best angle only when it lies nearer 90 degrees.
            if (peak > max || std::abs(a - kRightIndex) < std::abs(bestIndex - kRightIndex))
                bestIndex = a;
            max = peak;
            lastIndex = a;
        }
    }

    int32_t first = -1, final = -1;
    for (int32_t a = 0; a < kAngles; ++a) {
        if (peaks.p[a] < max - 1) continue;
        if (first < 0) first = a;
        final = a;
    }
    scan->peak = max;
    scan->last = angleAt(lastIndex);
    scan->best = angleAt(bestIndex);
    scan->refined = refinedAngle(peaks.p, bestIndex);
    scan->smallest = angleAt(first);
    scan->largest = angleAt(final);
    scan->spreadTenths = final - first;

    if (max >= n / 10 && max >= 3) {
        if (scan->spreadTenths <= 18)
            scan->angle = scan->last - 90.0;
        else if ((scan->best - 90.0) * (scan->refined - 90.0) > 0)
            scan->angle = scan->refined - 90.0;
    } else if (scan->spreadTenths <= 6 && max > 5) {
        scan->angle = (scan->smallest + scan->largest) / 2.0 - 90.0;
    }
    return 1;
}

int voteCardDirection(CPict *page, uint8_t *direction) {
    int32_t votes[2] = {0, 0};
    votes[page->height < page->width ? 0 : 1] = 2;

    resetForPage(page->res);
    int status = buildPageBoxSet(page, nullptr, nullptr);
    if (status == 1) {
        status = groupPageBoxesIntoHRuns(page);
        if (status == 1) status = groupPageBoxesIntoVRuns(page);
        if (status == 1) {
            buildLayoutRegions(&cardLayout.pageSet, &cardLayout.regions, page);
            if (cardLayout.refused) status = -111;
        }
    }
    freeBoxSet(&cardLayout.pageSet);
    if (status == -111) {
        releaseCardLayout();
        return ENG_ERR_MEMORY;
    }

    LayoutRegion *head = cardLayout.regions;
    if (head != nullptr && head->next != head && head->prev->id < 3) {
        if (splitPass(&cardLayout.regions, page->res, 1) < 0 || cardLayout.refused) {
            releaseCardLayout();
            return ENG_ERR_MEMORY;
        }
        head = cardLayout.regions;
    }
    if (head != nullptr && head->next != head) {
        int64_t total = 0;
        for (const LayoutRegion *r = head->next; r != head; r = r->next)
            total += int64_t{rectWidth(r->rect)} * rectHeight(r->rect);
        const int64_t f = head->prev->id;
        for (const LayoutRegion *r = head->next; r != head; r = r->next) {
            const int64_t area = int64_t{rectWidth(r->rect)} * rectHeight(r->rect);
            if (countBoxList(r->boxes.boxes) <= 2 || area < total / (2 * f + 2)) continue;
            if (r->direction == REGION_HORIZONTAL || r->direction == REGION_VERTICAL)
                ++votes[r->direction];
        }
    }
    releaseCardLayout();
    *direction = votes[1] >= votes[0] ? 1 : 0;
    return 1;
}

/*
 * CLAutoRotate
 * Notes:
 *   1. When the estimator finds no angle (a status other than 1 and -1) in the direction the
 *      regions voted for, it measures again in the other direction, and the box angle is
 *      scanned in the direction it found lines in; *direction stays the vote. A card turned by
 *      a quarter, or one mixing vertical and horizontal writing, votes for the direction its
 *      lines do not run in. A status other than 1 and -1 from both gives angle 0 and result 0
 *      (no usable angle): nothing measured is trusted then.
 *   2. The page is turned by rotateBinImage in mode 1; a refused turn gives -1 with the page
 *      unchanged.
 */
int CLAutoRotate(double *angle, CPict *page, uint8_t *direction) {
    if (page == nullptr || page->data == nullptr) return 3;
    if (angle == nullptr || direction == nullptr) return 0;
    uint8_t dir = 0;
    if (voteCardDirection(page, &dir) != 1) return -1;
    *direction = dir;

    double e = 0;
    int estimate = estimateSkewAngle(page, 1, &e, 2, dir);
    if (estimate == -1) return -1;
    if (estimate != 1) {  // no lines in the voted direction: those across it
        dir = static_cast<uint8_t>(dir ^ 1);
        e = 0;
        estimate = estimateSkewAngle(page, 1, &e, 2, dir);
        if (estimate == -1) return -1;
    }
    if (estimate != 1) {
        *angle = 0;
        return 0;
    }

    BoxSet set{};
    if (collectSampleBoxes(page, &set) != 1) {
        freeBoxSet(&set);
        return -1;
    }
    const int32_t n = set.count;
    if (n < kLeastSamples) {
        freeBoxSet(&set);
        *angle = 0;
        return 0;
    }
    BoxAngleScan scan{};
    {
        Table<int32_t> points(2 * static_cast<size_t>(n));
        if (points.p == nullptr) {
            freeBoxSet(&set);
            return -1;
        }
        int32_t i = 0;
        for (const COMP_BOX *b = set.boxes->next; b != set.boxes; b = b->next, ++i) {
            const int32_t cx = (b->box[0] + b->box[2]) / 2, cy = (b->box[1] + b->box[3]) / 2;
            points.p[2 * i] = dir == 0 ? cx : cy;
            points.p[2 * i + 1] = dir == 0 ? cy : -cx;
        }
        freeBoxSet(&set);
        if (scanBoxAngle(points.p, n, &scan) != 1) return -1;
    }

    const double a = scan.angle;
    const double chosen =
        std::fabs(a) < std::fabs(e) && std::fabs(e) > 0.2 && std::fabs(a) > 0.2 ? e : a;
    *angle = chosen;
    if (std::fabs(chosen) > 2.75) return 4;
    if (std::fabs(chosen) < 0.25) return 1;
    return rotateBinImage(page, 1, chosen) == 1 ? 2 : -1;
}
