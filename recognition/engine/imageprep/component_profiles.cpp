/*
 * component_profiles.cpp: the typical white gap between text rows and between text columns of
 * a rectangle, from the projection of its components.
 *
 *   measureComponentProfiles, measureRowGapProfile, measureColumnGapProfile
 */
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "base/owned.h"
#include "common_boxes.h"
#include "component_boxes.h"
#include "enomen.h"
#include "base/boxes_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

using eng::kPageMostComponents;
using eng::tenths;

constexpr int32_t kFewestBoxes = 12;

void dropLargeBoxes(COMP_BOX *head, int32_t d) {
    if (head == nullptr) return;
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        if (b->box[2] - b->box[0] >= d || b->box[3] - b->box[1] >= d) b = deleteBoxNode(b);
    }
}

// One axis of the measure: along is the axis of the profile (1 rows: box top and bottom; 0
// columns: box left and right), the boxes add their extent across it.
int measureGapProfile(double *value, const COMP_BOX *head, const int32_t *rect, const CPict *image,
                      int along) {
    *value = 0;
    const int across = 1 - along;
    const int32_t from = rect[along], to = rect[along + 2];
    const int32_t n = to - from + 1;
    if (n <= 0) return ENG_OK;
    std::vector<int32_t> profile;
    try {
        profile.assign(static_cast<size_t>(n), 0);
    } catch (const std::bad_alloc &) {
        return ENG_ERR_MEMORY;
    }
    if (head != nullptr) {
        for (const COMP_BOX *b = head->next; b != head; b = b->next) {
            if (!(b->box[3] > rect[1] && b->box[1] < rect[3] && b->box[2] > rect[0] &&
                  b->box[0] < rect[2])) {
                continue;
            }
            const int32_t extent = b->box[across + 2] - b->box[across] + 1;
            const int32_t lo = std::max(b->box[along], from) + 1;
            const int32_t hi = std::min(b->box[along + 2], to) - 1;
            for (int32_t i = lo; i <= hi; ++i) profile[static_cast<size_t>(i - from)] += extent;
        }
    }
    auto inked = [&](int32_t i) { return profile[static_cast<size_t>(i)] > 2; };
    int32_t first = 0;
    while (first < n && !inked(first)) ++first;
    if (first == n) return ENG_OK;
    int32_t last = n - 1;
    while (!inked(last)) --last;
    const int16_t res = image->res;
    const int32_t shortest = tenths(3, res), longest = tenths(70, res);
    double total = 0;
    int32_t gaps = 0;
    bool chained = false;
    int32_t centre = 0;
    int32_t pitches = 0;
    double mean = 0, squares = 0;
    for (int32_t i = first; i <= last;) {
        if (inked(i)) {
            ++i;
            continue;
        }
        const int32_t g = i;
        while (i <= last && !inked(i)) ++i;
        const int32_t u = i - 1;
        const int32_t length = u - g + 1;
        if (length < shortest || length > longest) {
            chained = false;
            continue;
        }
        total += length;
        ++gaps;
        if (chained) {
            const double w = (g + u) * 0.5 - centre + 1 - mean;
            mean += w / (pitches + 1);
            squares += pitches * w * w / (pitches + 1);
            ++pitches;
        }
        centre = (g + u) / 2;
        chained = true;
    }
    if (gaps == 0) return ENG_OK;
    double sd = pitches >= 2 ? std::sqrt(squares / (pitches - 1)) : 0.1 * total;
    if (sd < 0.1) sd = 0.1;
    const double v = total / gaps - sd;
    *value = v < 0 ? 0 : v;
    return ENG_OK;
}

}  // namespace

/*
 * measureRowGapProfile
 * Notes:
 *   1. Each box overlapping the rectangle adds its width to the rows strictly inside it; a
 *      row counts as inked above 2. Runs of blank rows between the first and the last inked
 *      row are gaps; those under 0.3 mm or over 7 mm are ignored and break the chain of gaps.
 *   2. The value is the mean accepted gap less the spread of the pitch between chained gaps
 *      (a tenth of the gaps' total with fewer than two pitches, at least 0.1); 0 when that is
 *      negative or no gap was accepted.
 */
int measureRowGapProfile(double *value, const COMP_BOX *head, const int32_t *rect,
                         const CPict *image) {
    if (value == nullptr || rect == nullptr || image == nullptr) return ENG_ERR_PARAM;
    return measureGapProfile(value, head, rect, image, 1);
}

int measureColumnGapProfile(double *value, const COMP_BOX *head, const int32_t *rect,
                            const CPict *image) {
    if (value == nullptr || rect == nullptr || image == nullptr) return ENG_ERR_PARAM;
    return measureGapProfile(value, head, rect, image, 0);
}

/*
 * measureComponentProfiles
 * Notes:
 *   1. Components of at least 1.2 mm (width plus height, at least 20 pixels) and under 10 mm
 *      both ways are kept; pieces overlapping by 0.2 mm both ways within 2 mm are merged.
 */
int measureComponentProfiles(double *rowGap, double *columnGap, const int32_t *rect, CPict *image) {
    if (rowGap == nullptr || columnGap == nullptr || rect == nullptr || image == nullptr) {
        return ENG_ERR_PARAM;
    }
    *rowGap = 0;
    *columnGap = 0;
    const int16_t res = image->res;
    eng::OwnedBoxList list;
    const int32_t least = std::max(20, tenths(12, res));
    int status = labelComponentBoxes(list.ref(), image, rect, 1, least, kPageMostComponents, 1);
    if (status != ENG_OK || countBoxList(list.get()) == 0) return status == ENG_OK ? 0 : status;
    const int32_t d = tenths(100, res);
    dropLargeBoxes(list.get(), d);
    mergeNeighbourBoxes(list.get(), tenths(20, res), -tenths(2, res));
    dropLargeBoxes(list.get(), d);
    if (countBoxList(list.get()) < kFewestBoxes) return 0;
    status = measureRowGapProfile(rowGap, list.get(), rect, image);
    if (status == ENG_OK) status = measureColumnGapProfile(columnGap, list.get(), rect, image);
    return status;
}
