/*
 * color_auto.cpp: representative colours of a rectangle from the peaks of its YIQ histogram,
 * without being told how many, and the background-and-two-inks variant.
 */
#include <cmath>
#include <cstring>

#include "color_cluster.h"
#include "base/bits_stage.h"

namespace eng {

namespace {

// Radius given to the first colour when it is alone. The loop in mergeRepreColors then finds no
// second colour to measure against, and half the largest 32-bit value stands for "no limit".
constexpr double kLoneRadius = 0.5 * 2147483647.0;

// i and q may run one step outside 0 .. kColorCubeAxis - 1, because isPeak reads the border cells
// of a plane. y has no such margin: it picks an entry of the plane array and must be in range.
int32_t countAt(BinMatrix *const *planes, int y, int i, int q) {
    return planes[y]->rowPointers[i][q];
}

// A peak is strictly larger than all its neighbours, up to 26 of them. Two touching cells of 40
// reject each other, so a flat top yields no peak and findColorCubePeaks may have to fall back on
// the largest cell.
bool isPeak(BinMatrix *const *planes, int y, int i, int q, int32_t count) {
    for (int dy = -1; dy <= 1; ++dy) {
        const int ny = y + dy;
        if (ny < 0 || ny >= kColorCubeAxis) continue;  // outside the cube counts as smaller
        for (int di = -1; di <= 1; ++di) {
            for (int dq = -1; dq <= 1; ++dq) {
                if (dy == 0 && di == 0 && dq == 0) continue;
                // The matrices' border cells read 0, below any count that can be a peak.
                if (countAt(planes, ny, i + di, q + dq) >= count) return false;
            }
        }
    }
    return true;
}

// Here y, i and q are bin numbers, not colour values; mergeRepreColors measures its distances on
// them and only then turns them into YIQ. Kind 1 is the default that the heaviest node later
// loses.
bool appendPeak(repre_info **list, int y, int i, int q, int32_t count) {
    repre_color *node = create_repre_list(list);
    if (node == nullptr) return false;
    node->kind = 1;
    node->weight = count;
    node->y = static_cast<int16_t>(y);
    node->i = static_cast<int16_t>(i);
    node->q = static_cast<int16_t>(q);
    return true;
}

// The node keeps its own links, so the caller must reinsert or free it.
void unlink(repre_color *node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
}

// place may be the sentinel, which makes node the new first entry. The old successor has to be
// linked back before place->next is overwritten.
void insertAfter(repre_color *place, repre_color *node) {
    node->prev = place;
    node->next = place->next;
    place->next->prev = node;
    place->next = node;
}

// In the automatic extraction: the peaks of the rectangle's histogram, merged
// into colours, in *list. The planes stay filled for the caller.
int peaksOfRectangle(CPict *image, int32_t *rect, const RepreAutoParams *params, Planes &planes,
                     repre_info **list) {
    if (image == nullptr || rect == nullptr || list == nullptr || rectMissesImage(image, rect))
        return ENG_ERR_PARAM;
    // The caller's rectangle is itself adjusted here, so it comes back changed.
    normalizeRectToImage(image, rect);
    // The context is shared state: the bin widths, minima and palette set up here are read again
    // by mergeRepreColors and by whatever the caller runs next. Another extraction in between
    // would replace them.
    ColorClusterContext &context = colorContext;
    const int status = setupColorClusterContext(image, rect, context);
    if (status != ENG_OK) return status;
    computePaletteYiqBins(image, context);
    if (!planes.allocate()) return ENG_ERR_MEMORY;
    const int32_t ordered[4] = {context.xmin, context.ymin, context.xmax, context.ymax};
    // The area as the rectangle's sides, without adding 1: one row or column gives threshold 0.
    const int32_t area = (ordered[2] - ordered[0]) * (ordered[3] - ordered[1]);
    const double factor = params != nullptr ? params->mergeFactor : kDefaultMergeFactor;
    // The threshold grows with the square root of the area, not with the area. Sides of 100 and 25
    // give 2500, whose root is 50, which the two peak factors then scale.
    const double threshold = params != nullptr
                                 ? std::sqrt(area) * params->peakFraction * params->peakScale
                                 : std::sqrt(area) * kDefaultPeakFraction * kDefaultPeakScale;
    buildColorCubeHistogram(image, ordered, planes.planes, context.channelHistograms, 0, context);
    if (findColorCubePeaks(planes.planes, list, threshold) != ENG_OK) return ENG_ERR_MEMORY;
    return mergeRepreColors(list, image->depth, factor);
}

int16_t countNodes(const repre_info *list) {
    int16_t count = 0;
    if (list != nullptr)
        for (const repre_color *n = list->next; n != list; n = n->next) ++count;
    return count;
}

}  // namespace

// Collects the peaks in y, i, q order and tracks the largest cell in the same pass as a fallback.
// On success the list therefore has at least one node, which extractBackgroundAndTwoInks relies on
// when it reads the first. *list is written only on success.
int findColorCubePeaks(BinMatrix *const *planes, repre_info **list, double threshold) {
    repre_info *made = nullptr;
    int32_t largest = 0;
    int largestAt[3] = {0, 0, 0};
    for (int y = 0; y < kColorCubeAxis; ++y) {
        for (int i = 0; i < kColorCubeAxis; ++i) {
            for (int q = 0; q < kColorCubeAxis; ++q) {
                const int32_t count = countAt(planes, y, i, q);
                if (count > largest) {
                    largest = count;
                    largestAt[0] = y;
                    largestAt[1] = i;
                    largestAt[2] = q;
                }
                // The count > 0 test spares empty cells the neighbour scan when the threshold is
                // 0. appendPeak runs only once the cell has proved to be a peak, so reaching the
                // body means an allocation failed.
                if (count > 0 && count >= threshold && isPeak(planes, y, i, q, count) &&
                    !appendPeak(&made, y, i, q, count)) {
                    free_repre_list(&made);
                    return ENG_ERR_MEMORY;
                }
            }
        }
    }
    // No peak stands out: the first largest cell (bins 0, 0, 0 of weight 0 when all are empty).
    if (made == nullptr && !appendPeak(&made, largestAt[0], largestAt[1], largestAt[2], largest))
        return ENG_ERR_MEMORY;
    *list = made;
    return ENG_OK;
}

// Insertion sort on the circular list, heaviest first. The sentinel is tested before its weight is
// read, as it holds no colour. Equal weights end up in reverse order of arrival: 5, 9a, 9b becomes
// 9b, 9a, 5.
void sortRepreListByWeight(repre_info *list) {
    if (list == nullptr) return;
    repre_color *node = list->next->next;
    while (node != list) {
        // The successor is saved first, since moving the node changes its links.
        repre_color *next = node->next;
        repre_color *place = node->prev;
        while (place != list && place->weight <= node->weight) place = place->prev;
        if (place != node->prev) {
            unlink(node);
            insertAfter(place, node);
        }
        node = next;
    }
}

// Works in four passes: sort and mark, delete the marked nodes, turn bins into colours, then set
// the first node's radius. The marking needs bin numbers and the radius needs YIQ values, so the
// order matters. The first node, the heaviest, always survives.
int mergeRepreColors(repre_info **list, int16_t depth, double factor) {
    if (list == nullptr || *list == nullptr || (*list)->next == *list) return ENG_OK;
    repre_info *sentinel = *list;
    sortRepreListByWeight(sentinel);
    sentinel->next->kind = 0;
    // The radius is counted in bins and compared with the sum of the three axis differences. With
    // a factor of 0.25 it is 4, so bins (10, 5, 5) and (12, 6, 4), at distance 2 + 1 + 1 = 4,
    // merge.
    const double radius = 16 * factor;
    // Heavier colours come first and absorb lighter ones nearby. A marked node absorbs nothing
    // itself, so merging does not chain through it. The weight of an absorbed node is not added to
    // the survivor.
    for (repre_color *a = sentinel->next; a != sentinel; a = a->next) {
        if (a->kind == -1) continue;
        for (repre_color *b = sentinel->next; b != sentinel; b = b->next) {
            if (b == a || b->kind == -1) continue;
            const int distance =
                std::abs(a->y - b->y) + std::abs(a->i - b->i) + std::abs(a->q - b->q);
            if (distance <= radius) b->kind = -1;
        }
    }
    // Nodes are freed only after all marking is done, because the nested loops above still walk
    // through the marked ones.
    for (repre_color *node = sentinel->next; node != sentinel;) {
        repre_color *next = node->next;
        if (node->kind == -1) {
            unlink(node);
            FREE(node, sizeof(repre_color));
        }
        node = next;
    }
    const ColorClusterContext &context = colorContext;
    for (repre_color *node = sentinel->next; node != sentinel; node = node->next) {
        // The lower edge of the bin: with a width of 8 and a minimum of 10, bin 3 starts at 34.
        // Colour images move on to the centre, 38; palette images stay at the edge.
        auto y = static_cast<int16_t>(node->y * context.binWidth.y + context.yiqMin.y);
        auto i = static_cast<int16_t>(node->i * context.binWidth.i + context.yiqMin.i);
        auto q = static_cast<int16_t>(node->q * context.binWidth.q + context.yiqMin.q);
        if (depth == 24) {
            // The centre of the bin, and its RGB with negative components raised to 0.
            y = static_cast<int16_t>(y + context.binWidth.y / 2);
            i = static_cast<int16_t>(i + context.binWidth.i / 2);
            q = static_cast<int16_t>(q + context.binWidth.q / 2);
            int16_t r = 0, g = 0, b = 0;
            yiqToRgb(y, i, q, &r, &g, &b);
            node->r = r < 0 ? int16_t{0} : r;
            node->g = g < 0 ? int16_t{0} : g;
            node->b = b < 0 ? int16_t{0} : b;
        } else {
            // The RGB comes from the palette entry, while y, i and q keep the value of the bin, so
            // the two need not describe exactly the same colour.
            node->paletteIndex = nearestPaletteIndexYiq(y, i, q, context);
            const PaletteEntry &e = context.palette[node->paletteIndex];
            node->r = e.red;
            node->g = e.green;
            node->b = e.blue;
        }
        node->y = y;
        node->i = i;
        node->q = q;
    }
    repre_color *first = sentinel->next;
    int64_t nearest = -1;
    for (repre_color *node = first->next; node != sentinel; node = node->next) {
        const int32_t dy = first->y - node->y, di = first->i - node->i, dq = first->q - node->q;
        const int32_t d = dy * dy + di * di + dq * dq;
        if (nearest < 0 || d < nearest) nearest = d;
    }
    // The radius is half the squared distance to the nearest other colour and is compared with
    // squared distances in repreClassOf. At a distance of 20 the square is 400 and the radius 200,
    // which reaches about 14 units, past the midpoint at 10, so close calls favour the first
    // colour.
    first->radius = nearest < 0 ? kLoneRadius : 0.5 * static_cast<double>(nearest);
    return ENG_OK;
}

// Empties each bin whose nearest palette colour is at least the given colour less the tolerance in
// all three channels. One darker channel is enough to keep a bin: against (200, 200, 200) with
// tolerance 30, (180, 175, 170) is cleared but (180, 165, 170) stays.
void clearBinsNotDarkerThan(BinMatrix *const *planes, int tolerance, repre_color colour,
                            const ColorClusterContext &context) {
    for (int y = 0; y < kColorCubeAxis; ++y) {
        for (int i = 0; i < kColorCubeAxis; ++i) {
            int32_t *row = planes[y]->rowPointers[i];
            for (int q = 0; q < kColorCubeAxis; ++q) {
                if (row[q] == 0) continue;
                const uint8_t k = nearestPaletteIndexYiq(
                    static_cast<int16_t>(y * context.binWidth.y + context.yiqMin.y),
                    static_cast<int16_t>(i * context.binWidth.i + context.yiqMin.i),
                    static_cast<int16_t>(q * context.binWidth.q + context.yiqMin.q), context);
                const PaletteEntry &e = context.palette[k];
                if (e.red >= colour.r - tolerance && e.green >= colour.g - tolerance &&
                    e.blue >= colour.b - tolerance)
                    row[q] = 0;
            }
        }
    }
}

int extractBackgroundAndTwoInks(CPict *image, int32_t *rect, int16_t *count,
                                const RepreAutoParams *params, repre_info **list) {
    if (count == nullptr || list == nullptr) return ENG_ERR_PARAM;
    Planes planes;
    repre_info *peaks = nullptr;
    int status = peaksOfRectangle(image, rect, params, planes, &peaks);
    if (status != ENG_OK) {
        free_repre_list(&peaks);
        return status;
    }
    // Copied by value because the list is freed next. The copy's links are stale from then on;
    // only its colour fields may be used.
    const repre_color dominant = *peaks->next;
    free_repre_list(&peaks);
    ColorClusterContext &context = colorContext;
    clearBinsNotDarkerThan(planes.planes, 30, dominant, context);

    auto *centres = static_cast<ColorCenter *>(CALLOC(2, sizeof(ColorCenter)));
    if (centres == nullptr) return ENG_ERR_MEMORY;
    int32_t cost = 0;
    status = clusterColorCubeRandomStarts(2, context.distinctCount, centres, &cost, context);
    repre_info *inks = nullptr;
    if (status == ENG_OK) status = makeRepreListFromCenters(2, context, centres, &inks);
    // Released before the status is tested, so that success and failure both free it.
    FREE(centres, 0);
    if (status != ENG_OK) return status;

    // The dominant colour, then the two inks as kinds 1 and 2.
    repre_info *made = nullptr;
    // Relies on inks holding two nodes after its sentinel, one for each centre asked for.
    const repre_color *sources[3] = {&dominant, inks->next, inks->next->next};
    for (int n = 0; n < 3; ++n) {
        repre_color *node = create_repre_list(&made);
        if (node == nullptr) {
            free_repre_list(&made);
            free_repre_list(&inks);
            return ENG_ERR_MEMORY;
        }
        const repre_color &from = *sources[n];
        // The dominant colour keeps the kind 0 that mergeRepreColors gave it, so the three kinds
        // are 0, 1 and 2.
        node->kind = n == 0 ? from.kind : static_cast<int16_t>(n);
        node->weight = from.weight;
        node->r = from.r;
        node->g = from.g;
        node->b = from.b;
        node->y = from.y;
        node->i = from.i;
        node->q = from.q;
        node->paletteIndex = from.paletteIndex;
    }
    free_repre_list(&inks);
    *list = made;
    *count = 3;
    return ENG_OK;
}

}  // namespace eng

// On failure the partial list is freed and neither *list nor *count is touched. On success the
// count is at least 1 and the caller owns the list.
int RepresentativeColorExtranctionAuto(CPict *image, int32_t *rect, int16_t *count,
                                       const RepreAutoParams *params, repre_info **list) {
    if (count == nullptr || list == nullptr) return ENG_ERR_PARAM;
    eng::Planes planes;
    repre_info *made = nullptr;
    const int status = eng::peaksOfRectangle(image, rect, params, planes, &made);
    if (status != ENG_OK) {
        free_repre_list(&made);
        return status;
    }
    *list = made;
    *count = eng::countNodes(made);
    return ENG_OK;
}
