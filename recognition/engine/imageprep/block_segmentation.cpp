/*
 * block_segmentation.cpp: a grey image segmented into areas of like brightness over a grid of
 * blocks, each block linked to its eight neighbours by a distance of their statistics.
 *
 *   Links                eng::linkLabelBlocks, eng::linkLinkedGrayBlocks
 *   Labels               eng::growBlockLabels, eng::firstUnlabelledBlock, eng::mergeBlockLabels,
 *                        eng::mergeBlockLabelsByNeighbour, eng::renumberBlockLabels
 *   Segmentations        eng::segmentGrayBlocks, eng::segmentGrayBlocksOnce
 *   25-pixel grid        eng::segmentGrayImage25
 *   Type-2 grid          eng::groupLinkedGrayBlocks, eng::segmentGrayImageByBlocks
 *
 * Neighbour slots, in order: upper left, up, upper right, left, right, lower left, down, lower
 * right; -1 where the neighbour lies outside the grid. Both entry points work out the
 * segmentation and release it: they write no output pixel.
 */
#include "base/owned.h"
#include "common_boxes.h"
#include "other_binarize.h"
#include "base/boxes_stage.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using eng::LabelBlock;
using eng::LinkedGrayBlock;

constexpr double kGrowLimit = 10;
constexpr double kMergeLimit = 10;
constexpr double kNeighbourMergeLimit = 5;
constexpr int32_t kGridStep = 25;
constexpr int32_t kGridReach = 50;
constexpr double kFlatDeviation = 10;
constexpr int kMeanStep = 32;

// The eight neighbour indices of block (c, r) of a D x G grid, -1 off the grid.
void neighboursOf(int c, int r, int D, int G, int32_t out[8]) {
    static const int dc[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
    static const int dr[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
    for (int s = 0; s < 8; ++s) {
        const int nc = c + dc[s], nr = r + dr[s];
        out[s] = nc < 0 || nc >= D || nr < 0 || nr >= G ? -1 : nr * D + nc;
    }
}

bool badGrid(const void *blocks, int D, int G) {
    return blocks == nullptr || D <= 0 || G <= 0;
}

// Replaces label from by label to in every block.
void relabel(LabelBlock *blocks, int n, int32_t from, int32_t to) {
    for (int i = 0; i < n; ++i)
        if (blocks[i].label == from) blocks[i].label = to;
}

int highestLabel(const LabelBlock *blocks, int n) {
    int32_t h = 0;
    for (int i = 0; i < n; ++i)
        if (blocks[i].label > h) h = blocks[i].label;
    return h;
}

// The neighbour, among those that pass keep(index), at the smallest distance within 0..limit;
// -1 for none.
template <class Keep>
int nearestNeighbour(const LabelBlock &b, double limit, Keep keep) {
    int best = -1;
    double bestDistance = 0;
    for (int s = 0; s < 8; ++s) {
        const int nb = b.neighbour[s];
        const double d = b.distance[s];
        if (nb < 0 || d < 0 || d > limit || !keep(nb)) continue;
        if (best < 0 || d < bestDistance) {
            best = nb;
            bestDistance = d;
        }
    }
    return best;
}

// A block whose label no neighbour shares takes the label of its nearest neighbour.
void adoptLonelyBlocks(LabelBlock *blocks, int n) {
    for (int i = 0; i < n; ++i) {
        LabelBlock &b = blocks[i];
        bool shared = false, any = false;
        for (int s = 0; s < 8; ++s) {
            if (b.neighbour[s] < 0) continue;
            any = true;
            if (blocks[b.neighbour[s]].label == b.label) shared = true;
        }
        if (shared || !any) continue;
        const int nearest = nearestNeighbour(b, INFINITY, [](int) { return true; });
        if (nearest >= 0) b.label = blocks[nearest].label;
    }
}

// Merges, at every block's first neighbour of another label, the two labels when like(block,
// neighbour) holds; the neighbour's label gives way.
template <class Like>
int mergeAtFirstOtherNeighbour(LabelBlock *blocks, int n, Like like) {
    for (int i = 0; i < n; ++i) {
        const LabelBlock &b = blocks[i];
        for (int s = 0; s < 8; ++s) {
            const int nb = b.neighbour[s];
            if (nb < 0 || blocks[nb].label == b.label) continue;
            if (like(i, nb)) relabel(blocks, n, blocks[nb].label, b.label);
            break;
        }
    }
    return highestLabel(blocks, n);
}

}  // namespace

namespace eng {

void linkLabelBlocks(LabelBlock *blocks, int D, int G) {
    if (badGrid(blocks, D, G)) return;
    for (int r = 0; r < G; ++r) {
        for (int c = 0; c < D; ++c) {
            LabelBlock &b = blocks[r * D + c];
            neighboursOf(c, r, D, G, b.neighbour);
            for (int s = 0; s < 8; ++s) {
                const int nb = b.neighbour[s];
                b.distance[s] = nb < 0 ? -1.0
                                       : std::fabs(b.deviation - blocks[nb].deviation) +
                                             std::abs(b.mean - blocks[nb].mean);
            }
        }
    }
}

void linkLinkedGrayBlocks(LinkedGrayBlock *blocks, int D, int G) {
    if (badGrid(blocks, D, G)) return;
    for (int r = 0; r < G; ++r) {
        for (int c = 0; c < D; ++c) {
            LinkedGrayBlock &b = blocks[r * D + c];
            b.column = c;
            b.row = r;
            neighboursOf(c, r, D, G, b.neighbour);
            for (int s = 0; s < 8; ++s) {
                const int nb = b.neighbour[s];
                b.distance[s] = nb < 0 ? -1 : std::abs(b.block.mean - blocks[nb].block.mean);
            }
        }
    }
}

/*
 * growBlockLabels
 * Notes:
 *   1. Block 0 takes label 1 and the walk starts there. A labelled block hands its label on to
 *      its nearest unlabelled neighbour within distance 10 and the walk moves there. At a
 *      block without such a neighbour, the nearest neighbour of another label within the same
 *      distance joins the two labels (that label's blocks take the current one); then the walk
 *      goes on from the first unlabelled block in storage order.
 *   2. The walk arriving at an unlabelled block takes the label of its nearest labelled
 *      neighbour within the distance, or else starts a new label.
 */
int growBlockLabels(LabelBlock *blocks, int D, int G) {
    if (badGrid(blocks, D, G)) return 0;
    const int n = D * G;
    int32_t highest = 1;
    int cur = 0;
    blocks[0].label = 1;
    for (;;) {
        LabelBlock &b = blocks[cur];
        if (b.label == 0) {
            const int nb =
                nearestNeighbour(b, kGrowLimit, [blocks](int i) { return blocks[i].label != 0; });
            b.label = nb >= 0 ? blocks[nb].label : ++highest;
        }
        const int32_t label = b.label;
        const int next =
            nearestNeighbour(b, kGrowLimit, [blocks](int i) { return blocks[i].label == 0; });
        if (next >= 0) {
            blocks[next].label = label;
            cur = next;
            continue;
        }
        const int other = nearestNeighbour(b, kGrowLimit, [blocks, label](int i) {
            return blocks[i].label != 0 && blocks[i].label != label;
        });
        if (other >= 0) relabel(blocks, n, blocks[other].label, label);
        cur = firstUnlabelledBlock(blocks, D, G);
        if (cur < 0) return highest;
    }
}

int firstUnlabelledBlock(const LabelBlock *blocks, int D, int G) {
    if (badGrid(blocks, D, G)) return -1;
    for (int i = 0; i < D * G; ++i)
        if (blocks[i].label == 0) return i;
    return -1;
}

/*
 * mergeBlockLabels
 * Notes:
 *   1. Lonely blocks first take their nearest neighbour's label; then two labels merge when the
 *      means of mean + deviation over their blocks differ by at most 10.
 */
int mergeBlockLabels(LabelBlock *blocks, int D, int G) {
    if (badGrid(blocks, D, G)) return 0;
    const int n = D * G;
    adoptLonelyBlocks(blocks, n);
    // Per label: the sum of mean + deviation and the block count, kept up to date on merges.
    const int top = highestLabel(blocks, n);
    std::vector<double> sum(static_cast<size_t>(top) + 1, 0);
    std::vector<int> count(static_cast<size_t>(top) + 1, 0);
    for (int i = 0; i < n; ++i) {
        if (blocks[i].label < 0) continue;
        sum[blocks[i].label] += blocks[i].mean + blocks[i].deviation;
        ++count[blocks[i].label];
    }
    return mergeAtFirstOtherNeighbour(blocks, n, [&](int i, int nb) {
        const int32_t a = blocks[i].label, b = blocks[nb].label;
        if (a < 0 || b < 0 || count[a] == 0 || count[b] == 0) return false;
        if (std::fabs(sum[a] / count[a] - sum[b] / count[b]) > kMergeLimit) return false;
        sum[a] += sum[b];
        count[a] += count[b];
        sum[b] = 0;
        count[b] = 0;
        return true;
    });
}

int mergeBlockLabelsByNeighbour(LabelBlock *blocks, int D, int G) {
    if (badGrid(blocks, D, G)) return 0;
    const int n = D * G;
    adoptLonelyBlocks(blocks, n);
    return mergeAtFirstOtherNeighbour(blocks, n, [blocks](int i, int nb) {
        const double a = blocks[i].mean + blocks[i].deviation;
        const double b = blocks[nb].mean + blocks[nb].deviation;
        return std::fabs(a - b) <= kNeighbourMergeLimit;
    });
}

/*
 * renumberBlockLabels
 * Notes:
 *   1. Every label that no block carries is closed up by lowering the higher ones, so the
 *      labels keep their order and end up 1..n.
 */
int renumberBlockLabels(LabelBlock *blocks, int D, int G) {
    if (badGrid(blocks, D, G)) return 0;
    const int n = D * G;
    const int top = highestLabel(blocks, n);
    std::vector<int32_t> to(static_cast<size_t>(top) + 1, 0);
    for (int i = 0; i < n; ++i)
        if (blocks[i].label > 0) to[blocks[i].label] = 1;
    int32_t next = 0;
    for (int l = 1; l <= top; ++l)
        if (to[l] != 0) to[l] = ++next;
    for (int i = 0; i < n; ++i)
        if (blocks[i].label > 0) blocks[i].label = to[blocks[i].label];
    return next;
}

int segmentGrayBlocks(LabelBlock *blocks, int D, int G) {
    if (badGrid(blocks, D, G)) return 0;
    linkLabelBlocks(blocks, D, G);
    growBlockLabels(blocks, D, G);
    int merged = 0, previous = -1;
    for (;;) {
        merged = mergeBlockLabels(blocks, D, G);
        const int count = renumberBlockLabels(blocks, D, G);
        if (count == previous) return merged;
        previous = count;
    }
}

int segmentGrayBlocksOnce(LabelBlock *blocks, int D, int G) {
    if (badGrid(blocks, D, G)) return 0;
    linkLabelBlocks(blocks, D, G);
    growBlockLabels(blocks, D, G);
    const int merged = mergeBlockLabelsByNeighbour(blocks, D, G);
    renumberBlockLabels(blocks, D, G);
    return merged;
}

/*
 * segmentGrayImage25
 *   Return: 1; CheckCPictParameter's status; -132 another depth or a palette; -111 (out
 *           cleared when the blocks could not be had)
 * Notes:
 *   1. Blocks start every 25 pixels and reach 50 further (clipped to the image).
 */
int segmentGrayImage25(const CPict *grey, CPict *out) {
    const int16_t prepared = engine_common::prepareBinaryDestination(grey, out);
    if (prepared != VI_OK) return prepared;
    const int32_t w = grey->width, h = grey->height;
    if (w <= 0 || h <= 0) return ENG_OK;
    const int D = (w + kGridStep - 1) / kGridStep, G = (h + kGridStep - 1) / kGridStep;
    auto *blocks = static_cast<LabelBlock *>(
        CALLOC(static_cast<unsigned long>(D) * static_cast<unsigned long>(G), sizeof(LabelBlock)));
    if (blocks == nullptr) {
        ClearCPictInfo(out);
        return ENG_ERR_MEMORY;
    }
    for (int r = 0; r < G; ++r) {
        for (int c = 0; c < D; ++c) {
            LabelBlock &b = blocks[r * D + c];
            b.region[0] = c * kGridStep;
            b.region[1] = r * kGridStep;
            b.region[2] = b.region[0] + kGridReach < w - 1 ? b.region[0] + kGridReach : w - 1;
            b.region[3] = b.region[1] + kGridReach < h - 1 ? b.region[1] + kGridReach : h - 1;
            int32_t rect[4] = {b.region[0], b.region[1], b.region[2], b.region[3]};
            b.mean = static_cast<int16_t>(blockGrayStatsClipped(&b.deviation, grey, rect));
            b.label = 0;
            for (int s = 0; s < 8; ++s) {
                b.neighbour[s] = -1;
                b.distance[s] = -1.0;
            }
        }
    }
    segmentGrayBlocks(blocks, D, G);
    FREE(blocks, 0);
    return ENG_OK;
}

/*
 * groupLinkedGrayBlocks
 * Notes:
 *   1. Blocks of deviation below 10 are flat (label -1); twice over, a flat block with at most
 *      two flat neighbours stops being flat.
 *   2. Row by row, left to right, the textured blocks are numbered in runs: a row, a flat
 *      block and a step of 32 levels or more between neighbouring means each start a new run.
 *   3. Each run's boxes are gathered into a group of a box list; the lists are then released.
 */
int groupLinkedGrayBlocks(CPict *out, const CPict *grey, const void *unused,
                          LinkedGrayBlock *blocks, int D, int G) {
    (void)out;
    (void)grey;
    (void)unused;
    if (badGrid(blocks, D, G)) return ENG_OK;
    const int n = D * G;
    for (int i = 0; i < n; ++i)
        blocks[i].block.group = blocks[i].block.deviation < kFlatDeviation ? -1 : 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < n; ++i) {
            if (blocks[i].block.group != -1) continue;
            int flat = 0;
            for (int s = 0; s < 8; ++s) {
                const int nb = blocks[i].neighbour[s];
                if (nb >= 0 && blocks[nb].block.group == -1) ++flat;
            }
            if (flat <= 2) blocks[i].block.group = 0;
        }
    }
    OwnedBoxList boxes;
    OwnedBoxList groups;
    for (int i = 0; i < n; ++i) {
        COMP_BOX *box = appendBoxNode(boxes.ref());
        if (box == nullptr) return ENG_ERR_MEMORY;
        box->box[0] = blocks[i].block.xFrom;
        box->box[1] = blocks[i].block.yFrom;
        box->box[2] = blocks[i].block.xTo;
        box->box[3] = blocks[i].block.yTo;
    }
    int32_t label = 0;
    for (int r = 0; r < G; ++r) {
        bool inRun = false;
        for (int c = 0; c < D; ++c) {
            LinkedGrayBlock &b = blocks[r * D + c];
            if (b.block.group == -1) {
                inRun = false;
                continue;
            }
            if (!inRun || std::abs(b.block.mean - blocks[r * D + c - 1].block.mean) >= kMeanStep) {
                ++label;
            }
            inRun = true;
            b.block.group = label;
        }
    }
    // The boxes in storage order carry their blocks' labels; each label's boxes move into the
    // member list of one group box.
    int i = 0;
    for (COMP_BOX *box = boxes->next; box != boxes.get(); box = box->next) {
        box->group = static_cast<int16_t>(blocks[i].block.group);
        box->kind = static_cast<int16_t>(blocks[i].block.group < 0 ? -1 : 0);
        ++i;
    }
    for (int32_t l = 1; l <= label; ++l) {
        COMP_BOX *group = appendBoxNode(groups.ref());
        if (group == nullptr) return ENG_ERR_MEMORY;
        OwnedBoxList members;
        for (COMP_BOX *box = boxes->next; box != boxes.get(); box = box->next) {
            if (box->kind < 0 || box->group != static_cast<int16_t>(l)) continue;
            COMP_BOX *copy = appendBoxNode(members.ref());
            if (copy == nullptr) return ENG_ERR_MEMORY;
            for (int k = 0; k < 4; ++k) copy->box[k] = box->box[k];
            box = deleteBoxNode(box);
        }
        if (moveBoxList(members.ref(), &group->memberList) != ENG_OK) return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}

/*
 * segmentGrayImageByBlocks
 *   Return: as segmentGrayImage25
 * Notes:
 *   1. The blocks of the block Otsu method (res x 40 / 300 pixels, sharing their border row
 *      and column; a resolution below 10 counts as 400), their means also as level.
 */
int segmentGrayImageByBlocks(CPict *grey, CPict *out) {
    const int16_t prepared = engine_common::prepareBinaryDestination(grey, out);
    if (prepared != VI_OK) return prepared;
    const int32_t w = grey->width, h = grey->height;
    if (w <= 0 || h <= 0) return ENG_OK;
    const int32_t b = engine_common::grayBlockSize(grey->res < 10 ? 400 : grey->res, w, h);
    const int D = (w + b - 1) / b, G = (h + b - 1) / b;
    const unsigned long n = static_cast<unsigned long>(D) * static_cast<unsigned long>(G);
    auto *measured =
        static_cast<engine_common::GrayBlock *>(CALLOC(n, sizeof(engine_common::GrayBlock)));
    auto *blocks = measured == nullptr
                       ? nullptr
                       : static_cast<LinkedGrayBlock *>(CALLOC(n, sizeof(LinkedGrayBlock)));
    if (blocks == nullptr) {
        FREE(measured, 0);
        ClearCPictInfo(out);
        return ENG_ERR_MEMORY;
    }
    engine_common::measureGrayBlocks(grey, b, D, G, measured);
    for (unsigned long i = 0; i < n; ++i) {
        blocks[i].block = measured[i];
        blocks[i].block.groupValue = measured[i].mean;
        blocks[i].block.group = 0;
    }
    FREE(measured, 0);
    linkLinkedGrayBlocks(blocks, D, G);
    const int status = groupLinkedGrayBlocks(out, grey, nullptr, blocks, D, G);
    FREE(blocks, 0);
    if (status != ENG_OK) {
        ClearCPictInfo(out);
        return status;
    }
    return ENG_OK;
}

}  // namespace eng
