/*
 * color_kmeans.cpp: representative colours of a palette image rectangle by k-means over its
 * YIQ histogram from random starts.
 */
#include <cmath>
#include <cstring>
#include <random>

#include "color_cluster.h"
#include "base/bits_stage.h"

namespace eng {

namespace {

// The pass loop includes this value; reaching its end without settling gives -201.
constexpr int kMaxPasses = 4097;
// The count must exceed this, so the fifth return to an earlier state ends the run.
constexpr int kOscillationsAllowed = 4;
// Measured in cells of the colour cube, the unit of the centre coordinates, and strict: a move of
// exactly this much still counts as moving.
constexpr double kSettled = 0.001;
// Marks that no run has settled yet. It is the largest int32_t, so a first run with any lower cost
// replaces it.
constexpr int32_t kNoCost = 2147483647;

// Centre coordinates kept between passes.
struct Position {
    double y, i, q;
};

// Whether every coordinate of every centre lies within kSettled of the kept positions.
bool sameCentres(const Position *kept, const ColorCenter *centres, int k) {
    // Centres are compared by position in the array, so two centres that trade places count as
    // moved.
    for (int c = 0; c < k; ++c) {
        if (std::fabs(kept[c].y - centres[c].y) >= kSettled ||
            std::fabs(kept[c].i - centres[c].i) >= kSettled ||
            std::fabs(kept[c].q - centres[c].q) >= kSettled)
            return false;
    }
    return true;
}

void keep(Position *kept, const ColorCenter *centres, int k) {
    for (int c = 0; c < k; ++c) kept[c] = {centres[c].y, centres[c].i, centres[c].q};
}

// One centre's accumulators during a pass.
struct Sum {
    // Coordinates are summed weighted by pixel count, so dividing by population gives the mean
    // over pixels, not over cells.
    int64_t population;
    double y, i, q;
};

// One pass's assignment: each occupied cell to the first centre of the least truncated
// distance; returns the summed distances.
int32_t assignCells(int16_t k, BinMatrix *const *planes, const ColorCenter *centres, Sum *sums) {
    // Each occupied cell adds its distance once, whatever its pixel count, while the sums are
    // weighted by that count. The cost thus measures the spread of colours, and the centres follow
    // the pixels.
    int32_t cost = 0;
    for (int c = 0; c < k; ++c) sums[c] = Sum{0, 0, 0, 0};
    for (int y = 0; y < kColorCubeAxis; ++y) {
        for (int i = 0; i < kColorCubeAxis; ++i) {
            const int32_t *row = planes[y]->rowPointers[i];
            for (int q = 0; q < kColorCubeAxis; ++q) {
                const int32_t count = row[q];
                // An empty cell adds neither cost nor weight, and skipping it saves the distance
                // loop over all centres.
                if (count == 0) continue;
                int best = 0;
                int bestDistance = 0;
                for (int c = 0; c < k; ++c) {
                    const double dy = y - centres[c].y, di = i - centres[c].i,
                                 dq = q - centres[c].q;
                    // Truncation makes near distances equal: 2.1 and 2.9 both become 2.
                    const int d = static_cast<int>(std::sqrt(dy * dy + di * di + dq * dq));
                    // The strict comparison gives ties to the lower index, so the order of the
                    // centres affects the result.
                    if (c == 0 || d < bestDistance) {
                        best = c;
                        bestDistance = d;
                    }
                }
                cost += bestDistance;
                sums[best].population += count;
                sums[best].y += static_cast<double>(y) * count;
                sums[best].i += static_cast<double>(i) * count;
                sums[best].q += static_cast<double>(q) * count;
            }
        }
    }
    return cost;
}

}  // namespace

// Alternates assignment and averaging, moving centres in place from the caller's starts. Returns
// ENG_OK once a pass moves no centre noticeably, -901 when a centre gets no cells, -301 when the
// centres keep swinging, -201 when the passes run out. The cost is summed over all passes, so it
// also grows with the length of the run. After a failure the centres hold partly updated values.
int kmeansColorCube(int16_t k, BinMatrix *const *planes, ColorCenter *centres, int32_t *cost) {
    *cost = 0;
    // The positions at the start of this pass and of the pass before, and the accumulators.
    auto *previous = static_cast<Position *>(MALLOC(2 * k * sizeof(Position)));
    auto *sums = static_cast<Sum *>(MALLOC(k * sizeof(Sum)));
    if (previous == nullptr || sums == nullptr) {
        FREE(previous, 0);
        FREE(sums, 0);
        return ENG_ERR_MEMORY;
    }
    // Both sets share one block: the first k positions belong to this pass, the next k to the pass
    // before.
    Position *earlier = previous + k;
    keep(earlier, centres, k);
    int oscillations = 0;
    // Stands unless one of the exits below replaces it.
    int status = -201;
    for (int pass = 1; pass <= kMaxPasses; ++pass) {
        keep(previous, centres, k);
        *cost += assignCells(k, planes, centres, sums);
        bool lost = false;
        for (int c = 0; c < k && !lost; ++c) {
            // A centre without cells has no mean; going on would divide by zero.
            if (sums[c].population == 0) {
                lost = true;
                break;
            }
            const auto p = static_cast<double>(sums[c].population);
            centres[c].population = static_cast<int32_t>(sums[c].population);
            centres[c].y = sums[c].y / p;
            centres[c].i = sums[c].i / p;
            centres[c].q = sums[c].q / p;
        }
        if (lost) {
            status = -901;
            break;
        }
        // Tested before the swing test: a settled run would also match its earlier positions and
        // be taken for a swing.
        if (sameCentres(previous, centres, k)) {
            status = ENG_OK;
            break;
        }
        // Back where they were two passes ago: the centres swing between two states.
        if (pass >= 3 && sameCentres(earlier, centres, k) &&
            ++oscillations > kOscillationsAllowed) {
            // The count is not reset between returns, so they need not follow one another.
            status = -301;
            break;
        }
        // Must come after the swing test, which needs the start of the pass before. At pass 3
        // earlier holds the start of pass 2, and the new centres are compared with that.
        std::memcpy(earlier, previous, k * sizeof(Position));
    }
    FREE(previous, 0);
    FREE(sums, 0);
    return status;
}

// Repeats k-means from random starts taken among the n distinct colours and keeps the cheapest
// settled run. Only settled runs count as trials; repeated starts and failed runs count as
// fruitless, and too many of those end the search. centres is written on success alone.
int clusterColorCubeRandomStarts(int16_t k, int16_t n, ColorCenter *centres, int32_t *cost,
                                 const ColorClusterContext &context) {
    // The engine's own generator, reseeded on every call: the same input gives the same colours
    // and the caller's rand() sequence is left alone.
    std::minstd_rand random(1);
    if (k < 2 || n < 1) return -901;  // no colours to draw starts from
    auto *trial = static_cast<ColorCenter *>(CALLOC(2 * k, sizeof(ColorCenter)));
    if (trial == nullptr) return ENG_ERR_MEMORY;
    // The upper half of the block keeps the best run, while the lower half is redrawn for each
    // trial.
    ColorCenter *best = trial + k;
    int32_t bestCost = kNoCost;
    int trials = 0;
    int limit = 10;
    int32_t fruitless = 0;
    int status = ENG_OK;
    while (trials < limit && fruitless < kMaxFruitlessDraws) {
        for (int c = 0; c < k; ++c) {
            const auto r = static_cast<double>(random());  // 1 .. 2147483646
            // Scales the draw to 0..n-1: with n = 200, r = 1073741823 gives 99 and the largest
            // draw gives 199. The next line guards the upper end.
            int index = static_cast<int>(n * (r / 2147483647.0));
            if (index >= n) index = n - 1;
            // The draw picks a place in distinctColors, and the value found there is the palette
            // entry whose cube cell becomes the start.
            const int entry = distinctColors[index];
            const YiqTriple &bins = context.paletteBins[entry];
            trial[c] = {entry, static_cast<double>(bins.y), static_cast<double>(bins.i),
                        static_cast<double>(bins.q), 0};
        }
        // Different entries can share a cell. Of two equal centres the later would lose every tie,
        // receive no cells and fail the run, so such a draw is dropped before any pass.
        bool repeated = false;
        for (int a = 0; a < k && !repeated; ++a)
            for (int b = a + 1; b < k && !repeated; ++b)
                repeated = trial[a].y == trial[b].y && trial[a].i == trial[b].i &&
                           trial[a].q == trial[b].q;
        if (repeated) {
            ++fruitless;
            continue;
        }
        int32_t runCost = 0;
        status = kmeansColorCube(k, context.cube, trial, &runCost);
        // Short memory ends the whole search; any other failure costs one fruitless draw and new
        // starts are tried.
        if (status == ENG_ERR_MEMORY) break;
        if (status != ENG_OK) {
            ++fruitless;
            continue;
        }
        // Of runs with equal cost the earlier one stays.
        if (runCost < bestCost) {
            std::memcpy(best, trial, k * sizeof(ColorCenter));
            bestCost = runCost;
        }
        // The quality test runs when the limit is reached. A search that ends earlier through
        // fruitless draws leaves the caller's cost as it was.
        if (++trials == limit) {
            // Integer division by the number of distinct colours: a cost of 900 over 200 colours
            // gives 4.
            const int32_t average = bestCost / n;
            *cost = average;
            const int spread = static_cast<int>(std::fabs(best[0].y - best[1].y) +
                                                std::fabs(best[0].i - best[1].i) +
                                                std::fabs(best[0].q - best[1].q));
            // Ten trials are enough when the average is at most 5 and the first two centres lie
            // more than 8 apart, summed over the axes: (2, 5, 5) and (12, 6, 5) give 11. Otherwise
            // the search goes on to 50, where this test can no longer extend it.
            if (limit == 10 && !(average <= 5 && spread > 8)) limit = 50;
        }
    }
    if (status != ENG_ERR_MEMORY) {
        // status may still hold the failure of the last run; what counts is whether any run
        // settled.
        status = bestCost == kNoCost ? -901 : ENG_OK;
        if (status == ENG_OK) std::memcpy(centres, best, k * sizeof(ColorCenter));
    }
    FREE(trial, 0);
    return status;
}

// Turns the centres into the list, most populous first. The sorting is done in the caller's array,
// so its order changes.
int makeRepreListFromCenters(int16_t k, const ColorClusterContext &context, ColorCenter *centres,
                             repre_info **list) {
    if (list == nullptr) return ENG_ERR_PARAM;
    // Bubble passes from the end; only a strictly larger later population moves forward.
    for (int pass = 0; pass < k - 1; ++pass)
        for (int j = k - 1; j > pass; --j)
            if (centres[j].population > centres[j - 1].population)
                std::swap(centres[j], centres[j - 1]);
    // Built apart and handed over when complete, so a failure leaves the caller's list pointer
    // unchanged.
    repre_info *made = nullptr;
    for (int c = 0; c < k; ++c) {
        repre_color *node = create_repre_list(&made);
        if (node == nullptr) {
            free_repre_list(&made);
            return ENG_ERR_MEMORY;
        }
        // After the sort the first centre is the most populous; it gets kind 0 and the rest kind
        // 1.
        node->kind = static_cast<int16_t>(c == 0 ? 0 : 1);
        // Turns a cube coordinate back into a YIQ level, dropping the fraction first: a centre of
        // 7.8 with width 4 and minimum 10 gives 7 * 4 + 10 = 38.
        node->y = static_cast<int16_t>(static_cast<int16_t>(centres[c].y) * context.binWidth.y +
                                       context.yiqMin.y);
        node->i = static_cast<int16_t>(static_cast<int16_t>(centres[c].i) * context.binWidth.i +
                                       context.yiqMin.i);
        node->q = static_cast<int16_t>(static_cast<int16_t>(centres[c].q) * context.binWidth.q +
                                       context.yiqMin.q);
        node->paletteIndex = nearestPaletteIndexYiq(node->y, node->i, node->q, context);
        const PaletteEntry &e = context.palette[node->paletteIndex];
        node->r = e.red;
        node->g = e.green;
        node->b = e.blue;
        node->weight = centres[c].population;
        node->radius = 0;
    }
    *list = made;
    return ENG_OK;
}

}  // namespace eng

// Builds the YIQ histogram of the rectangle, clusters it and turns the centres into the list. The
// steps pass their results through the shared context, so their order matters: its setup and the
// palette bins come before the histogram, and the histogram before the clustering.
int RepresentativeColorExtranction(CPict *image, int32_t *rect, int16_t k, repre_info **list) {
    // k may not exceed the palette's size, which also refuses an image with no palette entries.
    if (image == nullptr || rect == nullptr || list == nullptr || k < 2 || k > image->palnum)
        return ENG_ERR_PARAM;
    if (eng::rectMissesImage(image, rect)) return ENG_ERR_PARAM;
    normalizeRectToImage(image, rect);
    eng::ColorClusterContext &context = eng::colorContext;
    if (eng::setupColorClusterContext(image, rect, context) != ENG_OK) return ENG_ERR_PARAM;
    eng::computePaletteYiqBins(image, context);
    eng::BinMatrix *planes[eng::kColorCubeAxis] = {};
    auto freePlanes = [&planes] {
        for (auto *&p : planes) {
            eng::freeBinMatrix(p, eng::kColorCubeAxis, eng::kColorCubeAxis);
            p = nullptr;
        }
    };
    for (auto *&p : planes) {
        p = eng::allocBinMatrix(eng::kColorCubeAxis, eng::kColorCubeAxis);
        if (p == nullptr) {
            freePlanes();
            return ENG_ERR_MEMORY;
        }
    }
    const int32_t ordered[4] = {context.xmin, context.ymin, context.xmax, context.ymax};
    int status =
        eng::buildColorCubeHistogram(image, ordered, planes, context.channelHistograms, 0, context);
    // Fewer distinct colours than k cannot give k different starts. This case returns 0, apart
    // from ENG_OK and the error codes, and no list is made.
    if (status != ENG_OK || context.distinctCount < k) {
        freePlanes();
        // The planes belong to this call while the context outlives it, so the context must not
        // keep a pointer to them.
        context.cube = nullptr;
        return status != ENG_OK ? status : 0;
    }
    auto *centres = static_cast<eng::ColorCenter *>(CALLOC(k, sizeof(eng::ColorCenter)));
    if (centres == nullptr) {
        freePlanes();
        context.cube = nullptr;
        return ENG_ERR_MEMORY;
    }
    int32_t cost = 0;
    status = eng::clusterColorCubeRandomStarts(k, context.distinctCount, centres, &cost, context);
    // The list needs the centres and the palette data but not the histogram, so the planes can go
    // first.
    freePlanes();
    context.cube = nullptr;
    if (status == ENG_OK) status = eng::makeRepreListFromCenters(k, context, centres, list);
    FREE(centres, 0);
    return status;
}
