/*
 * skew_blocks.cpp: the block method of the skew detection and the writing-direction vote.
 *
 *   Block method    vi::estimateSkewByBlocks, collectBlockComponents
 *   Direction       vi::detectWritingDirection, measureBlockGaps
 *   Gap measures    vi::rowGapMeasure, vi::columnGapMeasure
 *
 * The page is divided into blocks; in each block that is not a picture, the small connected
 * components are labelled, merged with their neighbours into word-sized boxes and kept away
 * from the block's edges. The centres of the boxes go to the angle search.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "common_boxes.h"
#include "noise_labelling.h"
#include "skew_internal.h"

namespace vi {

namespace {

struct Grid {
    int32_t columns, rows, blockWidth, blockHeight;
};

// Count of blocks along a length: the maximum when each is still at least the minimum, else
// as many of the minimum as fit (at least 1).
int32_t blockCount(int32_t length, int32_t maximum, int32_t minimum) {
    if (minimum <= 0) return maximum;
    if (length / maximum >= minimum) return maximum;
    if (length < minimum) return 1;
    return std::max(1, length / minimum);
}

Grid makeGrid(const CPict *image, int32_t maxColumns, int32_t minWidth, int32_t maxRows,
              int32_t minHeight) {
    const int32_t w = image->cje * 8;
    const int32_t h = image->height;
    Grid g;
    g.columns = blockCount(w, maxColumns, minWidth);
    g.rows = blockCount(h, maxRows, minHeight);
    g.blockWidth = w / g.columns;
    g.blockHeight = h / g.rows;
    return g;
}

VIRect blockRect(const Grid &g, int32_t column, int32_t row, int32_t shrink) {
    return {column * g.blockWidth + shrink, row * g.blockHeight + shrink,
            (column + 1) * g.blockWidth - 1 - shrink, (row + 1) * g.blockHeight - 1 - shrink};
}

// Removes the boxes for which drop(box) holds.
template <class Drop>
void dropBoxes(COMP_BOX *list, Drop drop) {
    if (list == nullptr) return;
    for (COMP_BOX *b = list->next; b != list; b = b->next) {
        if (drop(b)) b = deleteBoxNode(b);
    }
}

// 1 a picture (101 or 104), 0 not, -111.
int isPicture(CPict *image, const VIRect &rect) {
    uint16_t cls = 0;
    double s1, s2;
    const int32_t r[4] = {rect.left, rect.top, rect.right, rect.bottom};
    const int status = classifyRegionType(&cls, image, r, &s1, &s2);
    if (status == VI_ERR_MEMORY) return VI_ERR_MEMORY;
    return status == VI_OK && (cls == REGION_PICTURE || cls == REGION_PICTURE_B) ? 1 : 0;
}

// Labels the block's components; kSkewFound with the list (possibly null), kSkewNoMemory.
int labelBlock(CPict *image, const VIRect &rect, int32_t minSize, int32_t maxCount,
               COMP_BOX **list) {
    *list = nullptr;
    const int status = labelRunComponents(list, image, &rect, minSize, maxCount, 1);
    if (status == VI_ERR_MEMORY) return kSkewNoMemory;
    return kSkewFound;  // a list cut off at the maximum count comes back empty
}

// The word boxes of one block away from its edges, moved to the end of *collection.
// kSkewFound, or kSkewNoMemory.
int collectBlockComponents(CPict *image, const VIRect &rect, COMP_BOX **collection) {
    const int picture = isPicture(image, rect);
    if (picture < 0) return kSkewNoMemory;
    if (picture == 1) return kSkewFound;
    const SkewSizes &sz = skewSizes();
    COMP_BOX *list = nullptr;
    if (labelBlock(image, rect, sz.smallComponent, 100000, &list) != kSkewFound) {
        return kSkewNoMemory;
    }
    if (list == nullptr) return kSkewFound;
    const int32_t large = sz.largeComponent;
    auto isLarge = [large](const COMP_BOX *b) {
        return b->box[2] - b->box[0] >= large && b->box[3] - b->box[1] >= large;
    };
    dropBoxes(list, isLarge);
    mergeNeighbourBoxes(list, tenthsToPixels(20, sz.dpi), -tenthsToPixels(3, sz.dpi));
    dropBoxes(list, isLarge);
    dropBoxes(list, [&rect](const COMP_BOX *b) {
        return b->box[0] <= rect.left + 16 || b->box[2] >= rect.right - 16 ||
               b->box[1] <= rect.top + 16 || b->box[3] >= rect.bottom - 16;
    });
    const int moved = moveBoxList(&list, collection);
    freeBoxList(&list);
    return moved == VI_OK ? kSkewFound : kSkewNoMemory;
}

// The measure of one run of gap lengths over a profile of counts (see rowGapMeasure).
double gapMeasure(const std::vector<int32_t> &profile, int32_t dpi) {
    const int32_t n = static_cast<int32_t>(profile.size());
    int32_t first = -1, last = -1;
    for (int32_t i = 0; i < n; ++i) {
        if (profile[i] >= 3) {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) return 0;
    const int32_t minGap = tenthsToPixels(3, dpi);
    const int32_t maxGap = tenthsToPixels(70, dpi);
    int32_t counted = 0;
    double total = 0;
    int32_t distances = 0;
    double mean = 0, squares = 0;
    bool chained = false;
    int32_t previousCentre = 0;
    for (int32_t i = first; i <= last;) {
        if (profile[i] >= 3) {
            ++i;
            continue;
        }
        int32_t j = i;
        while (j <= last && profile[j] < 3) ++j;
        const int32_t length = j - i;
        if (length >= minGap && length <= maxGap) {
            ++counted;
            total += length;
            if (chained) {
                const double d = (i + j - 1) / 2.0 - previousCentre + 1;
                ++distances;
                const double delta = d - mean;
                mean += delta / distances;
                squares += delta * (d - mean);
            }
            previousCentre = (i + j - 1) / 2;
            chained = true;
        } else {
            chained = false;
        }
        i = j;
    }
    if (counted == 0) return 0;
    const double spread = distances >= 2 ? std::sqrt(squares / (distances - 1)) : 0.1 * total;
    const double measure = total / counted - std::max(spread, 0.1);
    return measure < 0 ? 0 : measure;
}

// Profile of the box widths (or heights) along the rows (or columns) of the block.
double profileMeasure(const COMP_BOX *boxes, const VIRect &block, bool rows) {
    const int32_t from = rows ? block.top : block.left;
    const int32_t to = rows ? block.bottom : block.right;
    if (to < from) return 0;
    std::vector<int32_t> profile(static_cast<size_t>(to - from + 1), 0);
    for (const COMP_BOX *b = boxes->next; b != boxes; b = b->next) {
        if (!(b->box[0] < block.right && b->box[2] > block.left && b->box[1] < block.bottom &&
              b->box[3] > block.top)) {
            continue;
        }
        const int32_t lo = rows ? b->box[1] : b->box[0];
        const int32_t hi = rows ? b->box[3] : b->box[2];
        const int32_t add = rows ? b->box[2] - b->box[0] + 1 : b->box[3] - b->box[1] + 1;
        for (int32_t i = std::max(lo + 1, from); i <= std::min(hi - 1, to); ++i) {
            profile[static_cast<size_t>(i - from)] += add;
        }
    }
    return gapMeasure(profile, skewSizes().dpi);
}

// Row and column measures of one block; kSkewFound with both, kSkewNone when the block has
// too few boxes, kSkewNoMemory.
int measureBlockGaps(CPict *image, const VIRect &rect, double *rowMeasure, double *colMeasure) {
    const int32_t dpi = skewSizes().dpi;
    COMP_BOX *list = nullptr;
    if (labelBlock(image, rect, std::max(tenthsToPixels(12, dpi), 20), 1000000, &list) !=
        kSkewFound) {
        return kSkewNoMemory;
    }
    if (list == nullptr) return kSkewNone;
    const int32_t big = tenthsToPixels(100, dpi);
    auto isBig = [big](const COMP_BOX *b) {
        return b->box[2] - b->box[0] >= big || b->box[3] - b->box[1] >= big;
    };
    dropBoxes(list, isBig);
    mergeNeighbourBoxes(list, tenthsToPixels(20, dpi), -tenthsToPixels(2, dpi));
    dropBoxes(list, isBig);
    int result = kSkewNone;
    if (countBoxList(list) > 11) {
        *rowMeasure = rowGapMeasure(list, rect);
        *colMeasure = columnGapMeasure(list, rect);
        result = kSkewFound;
    }
    freeBoxList(&list);
    return result;
}

}  // namespace

double rowGapMeasure(const COMP_BOX *boxes, const VIRect &block) {
    return profileMeasure(boxes, block, true);
}

double columnGapMeasure(const COMP_BOX *boxes, const VIRect &block) {
    return profileMeasure(boxes, block, false);
}

/*
 * detectWritingDirection
 *   Return: kWritingHorizontal or kWritingVertical; kSkewNoMemory
 * Notes:
 *   1. Blocks of at least 30 x 15 mm (at most 5 columns and 10 rows), shrunk by 1 mm, vote
 *      for horizontal writing when their row measure exceeds the column measure by more than 2
 *      and for vertical writing the other way round. After more than 15 votes a clear majority
 *      (over 70 %) or more than 30 votes decide.
 */
int detectWritingDirection(CPict *image) {
    const int32_t dpi = skewSizes().dpi;
    const Grid g = makeGrid(image, 5, mmToPixels(30, dpi), 10, mmToPixels(15, dpi));
    const int32_t shrink = tenthsToPixels(10, dpi);
    int32_t horizontal = 0, vertical = 0;
    for (int32_t r = 0; r < g.rows; ++r) {
        for (int32_t c = 0; c < g.columns; ++c) {
            const VIRect rect = blockRect(g, c, r, shrink);
            if (rect.right <= rect.left || rect.bottom <= rect.top) continue;
            const int picture = isPicture(image, rect);
            if (picture < 0) return kSkewNoMemory;
            if (picture == 1) continue;
            double rows = 0, columns = 0;
            const int measured = measureBlockGaps(image, rect, &rows, &columns);
            if (measured == kSkewNoMemory) return kSkewNoMemory;
            if (measured != kSkewFound) continue;
            if (rows > columns + 2) {
                ++horizontal;
            } else if (columns > rows + 2) {
                ++vertical;
            } else {
                continue;
            }
            const int32_t votes = horizontal + vertical;
            if (votes > 15 && (std::abs(horizontal - vertical) / static_cast<double>(votes) > 0.7 ||
                               votes > 30)) {
                return vertical > horizontal ? kWritingVertical : kWritingHorizontal;
            }
        }
    }
    return vertical > horizontal ? kWritingVertical : kWritingHorizontal;
}

/*
 * estimateSkewByBlocks
 *   in:  image, the 1-bit working copy; direction 1 or 3 vertical, 4 detect, others horizontal
 *   out: angle
 *   Return: kSkewFound; kSkewNone; kSkewNoMemory
 * Notes:
 *   1. Horizontal writing: at most 10 rows of at least 20 mm and 5 columns of at least 40 mm,
 *      visited row by row; vertical writing the other way round, column by column. Blocks are
 *      shrunk by 0.6 mm; collecting stops once more than 400 boxes are held.
 *   2. More than 9 boxes are needed; for vertical writing the centres are turned a quarter.
 */
int estimateSkewByBlocks(CPict *image, int16_t direction, double *angle) {
    const int32_t dpi = skewSizes().dpi;
    bool vertical = direction == 1 || direction == 3;
    if (direction == kWritingDetect) {
        const int detected = detectWritingDirection(image);
        if (detected == kSkewNoMemory) return kSkewNoMemory;
        vertical = detected == kWritingVertical;
    }
    const Grid g = vertical ? makeGrid(image, 10, mmToPixels(20, dpi), 5, mmToPixels(40, dpi))
                            : makeGrid(image, 5, mmToPixels(40, dpi), 10, mmToPixels(20, dpi));
    const int32_t shrink = tenthsToPixels(6, dpi);
    COMP_BOX *collection = nullptr;
    int status = kSkewFound;
    const int32_t outer = vertical ? g.columns : g.rows;
    const int32_t inner = vertical ? g.rows : g.columns;
    for (int32_t i = 0; i < outer && status == kSkewFound; ++i) {
        for (int32_t j = 0; j < inner; ++j) {
            const VIRect rect = vertical ? blockRect(g, i, j, shrink) : blockRect(g, j, i, shrink);
            if (rect.right <= rect.left || rect.bottom <= rect.top) continue;
            status = collectBlockComponents(image, rect, &collection);
            if (status != kSkewFound || countBoxList(collection) > 400) break;
        }
        if (countBoxList(collection) > 400) break;
    }
    if (status != kSkewFound) {
        freeBoxList(&collection);
        return status;
    }
    int found = kSkewNone;
    if (countBoxList(collection) > 9) {
        std::vector<VIPoint> points;
        try {
            for (const COMP_BOX *b = collection->next; b != collection; b = b->next) {
                const int32_t cx = (b->box[0] + b->box[2]) / 2;
                const int32_t cy = (b->box[1] + b->box[3]) / 2;
                points.push_back(vertical ? VIPoint{cy, -cx} : VIPoint{cx, cy});
            }
            found = searchProjectionAngle(points, angle);
        } catch (const std::bad_alloc &) {
            found = kSkewNoMemory;
        }
    }
    freeBoxList(&collection);
    return found;
}

}  // namespace vi
