/*
 * split_tree.cpp: a grey card binarised region by region: a tree splits the image into halves
 * until the halves look alike, and every leaf is binarised at the discriminant-analysis level
 * of its own pixels.
 *
 *   Nodes                eng::newSplitNode, eng::freeSplitTree, eng::countSplitNodes,
 *                        eng::findOpenSplitNode
 *   Building             eng::buildSplitTree, eng::splitRegionByHistograms,
 *                        eng::splitRegionAtRowBalance
 *   Binarisation         eng::binarizeSplitLeaves, eng::binarizeBySplitTree
 *   Debug prints         eng::printSplitLeaves, eng::printSplitTree
 *   Profiles             eng::measureRegionProfiles
 */
#include "other_binarize.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine_common.h"
#include "pict_helpers.h"
#include "segmentation/segmentation_stage.h"
#include "base/boxes_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

using eng::hasPalette;
using eng::SplitNode;

constexpr int kRowBalanceRounds = 100;

// The region lies inside the image (rows and columns at least 1 past the origin's far side).
bool insideImage(const CPict *grey, const int32_t *r) {
    const int32_t w = r[2] - r[0] + 1, h = r[3] - r[1] + 1;
    return r[0] >= 0 && r[1] >= 0 && r[2] > 0 && r[2] < grey->width && r[3] > 0 &&
           r[3] < grey->height && w <= grey->width && h <= grey->height && w > 0 && h > 0;
}

// The statistics of one half that the split compares.
struct HalfStats {
    int mean = 0;       // integer mean
    int16_t level = 0;  // Otsu level t
    double eta = 0, mu1 = 0, mu2 = 0, w1 = 0;
    double cumulative[256];  // C(i) over the sum of all C
};

HalfStats statsOf(const CPict *grey, const int32_t *r) {
    HalfStats s;
    uint64_t counts[256] = {};
    engine_common::countLevels(grey->data + static_cast<size_t>(r[1]) * grey->cje + r[0], grey->cje,
                               r[2] - r[0] + 1, r[3] - r[1] + 1, counts);
    uint64_t n = 0, sum = 0;
    for (int v = 0; v < 256; ++v) {
        n += counts[v];
        sum += static_cast<uint64_t>(v) * counts[v];
    }
    s.mean = static_cast<int>(sum / n);
    double shares[256];
    double cumTotal = 0, run = 0;
    for (int v = 0; v < 256; ++v) {
        shares[v] = static_cast<double>(counts[v]) / n;
        run += static_cast<double>(counts[v]);
        s.cumulative[v] = run;
        cumTotal += run;
    }
    for (double &c : s.cumulative) c /= cumTotal;
    double w2 = 0;
    s.level = calcOtsuThreshold(shares, 256, &s.eta, &s.mu1, &s.mu2, &s.w1, &w2);
    return s;
}

// The weighted difference of two halves, 0 for alike halves.
double differenceOf(const HalfStats &a, const HalfStats &b) {
    const double dw = std::fabs(a.w1 - b.w1);
    const double dm = std::abs(a.mean - b.mean) / 256.0;
    double dc = 0;
    for (int v = 0; v < 256; ++v) dc += std::fabs(a.cumulative[v] - b.cumulative[v]);
    const double dt = std::abs(a.level - b.level) / 256.0;
    const double ds = std::fabs(a.eta - b.eta);
    const double d1 = std::fabs(a.mu1 - b.mu1) / 256;
    const double d2 = std::fabs(a.mu2 - b.mu2) / 256;
    return (30 * dw + 50 * dm + 100 * dc + 50 * dt + 100 * ds + 70 * d1 + 70 * d2) / 470;
}

void setRect(int32_t *dst, int32_t l, int32_t t, int32_t r, int32_t b) {
    dst[0] = l;
    dst[1] = t;
    dst[2] = r;
    dst[3] = b;
}

void copyRect(int32_t *dst, const int32_t *src) {
    setRect(dst, src[0], src[1], src[2], src[3]);
}

// Breadth-first walk, level by level, through two queues as long as the tree's node count;
// visit(node, level) returns true to stop. -111 when the queues cannot be had, else 1.
template <class Visit>
int walkLevels(SplitNode *root, Visit visit, bool *stopped) {
    *stopped = false;
    if (root == nullptr) return ENG_OK;
    int n = 0;
    eng::countSplitNodes(root, &n);
    auto **now = static_cast<SplitNode **>(MALLOC(static_cast<unsigned long>(n) * sizeof(void *)));
    auto **next = static_cast<SplitNode **>(MALLOC(static_cast<unsigned long>(n) * sizeof(void *)));
    if (now == nullptr || next == nullptr) {
        FREE(now, 0);
        FREE(next, 0);
        return ENG_ERR_MEMORY;
    }
    int count = 1;
    now[0] = root;
    for (int level = 0; count > 0 && !*stopped; ++level) {
        int children = 0;
        for (int i = 0; i < count; ++i) {
            if (visit(now[i], level, i)) {
                *stopped = true;
                break;
            }
            if (now[i]->left != nullptr) next[children++] = now[i]->left;
            if (now[i]->right != nullptr) next[children++] = now[i]->right;
        }
        SplitNode **swap = now;
        now = next;
        next = swap;
        count = children;
    }
    FREE(now, 0);
    FREE(next, 0);
    return ENG_OK;
}

}  // namespace

namespace eng {

SplitNode *newSplitNode(SplitNode *parent) {
    auto *node = static_cast<SplitNode *>(CALLOC(1, sizeof(SplitNode)));
    if (node == nullptr) return nullptr;
    if (parent != nullptr) {
        if (parent->left == nullptr) {
            parent->left = node;
        } else if (parent->right == nullptr) {
            parent->right = node;
        }
        node->parent = parent;
    }
    return node;
}

/*
 * freeSplitTree
 * Notes:
 *   1. Walks down to a leaf, frees it and climbs back through the parent pointer, so a deep
 *      tree needs no stack. A root that hangs below another node is detached from it.
 */
void freeSplitTree(SplitNode **root) {
    if (root == nullptr || *root == nullptr) return;
    SplitNode *top = *root;
    SplitNode *above = top->parent;
    if (above != nullptr) {
        if (above->left == top) above->left = nullptr;
        if (above->right == top) above->right = nullptr;
    }
    SplitNode *node = top;
    while (node != nullptr) {
        if (node->left != nullptr) {
            node = node->left;
        } else if (node->right != nullptr) {
            node = node->right;
        } else {
            SplitNode *parent = node == top ? nullptr : node->parent;
            if (parent != nullptr) {
                if (parent->left == node) {
                    parent->left = nullptr;
                } else {
                    parent->right = nullptr;
                }
            }
            FREE(node, 0);
            node = parent;
        }
    }
    *root = nullptr;
}

void countSplitNodes(const SplitNode *node, int *count) {
    if (node == nullptr || count == nullptr) return;
    ++*count;
    countSplitNodes(node->left, count);
    countSplitNodes(node->right, count);
}

int findOpenSplitNode(SplitNode **found, SplitNode *root) {
    if (found == nullptr) return ENG_ERR_PARAM;
    *found = nullptr;
    bool stopped = false;
    const int status = walkLevels(
        root,
        [found](SplitNode *node, int, int) {
            if (node->open != 1) return false;
            *found = node;
            return true;
        },
        &stopped);
    if (status != ENG_OK) return status;
    return stopped ? ENG_OK : ENG_NOTHING;
}

/*
 * buildSplitTree
 * Notes:
 *   1. With a node already in *root the new root hangs below it and *root stays; otherwise
 *      *root becomes the new node. The open nodes are examined breadth first; a split node
 *      gets its two halves as open children, each with its Otsu level as threshold.
 */
int buildSplitTree(SplitNode **root, const CPict *grey, const int32_t *region) {
    if (root == nullptr || region == nullptr) return ENG_ERR_PARAM;
    SplitNode *start = newSplitNode(*root);
    if (start == nullptr) return ENG_ERR_MEMORY;
    copyRect(start->region, region);
    start->open = 1;
    if (*root == nullptr) *root = start;
    for (;;) {
        SplitNode *node = nullptr;
        const int status = findOpenSplitNode(&node, *root);
        if (status == ENG_ERR_MEMORY) return status;
        if (node == nullptr) return ENG_OK;
        int32_t first[4], second[4];
        int split = 0;
        int16_t t1 = 0, t2 = 0;
        double rows = 0, columns = 0;
        splitRegionByHistograms(first, second, &split, &t1, &t2, &rows, &columns, grey,
                                node->region);
        node->open = 0;
        if (split == 0) continue;
        SplitNode *a = newSplitNode(node);
        if (a == nullptr) return ENG_ERR_MEMORY;
        copyRect(a->region, first);
        a->threshold = t1;
        a->open = 1;
        SplitNode *b = newSplitNode(node);
        if (b == nullptr) return ENG_ERR_MEMORY;
        copyRect(b->region, second);
        b->threshold = t2;
        b->open = 1;
    }
}

/*
 * splitRegionByHistograms
 * Notes:
 *   1. Only a region inside the image and wider and taller than 100 pixels is split. The top
 *      and bottom halves, and the left and right halves, are compared by seven differences of
 *      their statistics (dark weight, integer mean, cumulative histogram, Otsu level,
 *      separability and the two class means), weighted 30, 50, 100, 50, 100, 70 and 70 over
 *      470.
 *   2. A score of 0.1 or more either way, or a side over 499 pixels, splits the region the way
 *      of the larger score (by rows on a tie).
 */
int splitRegionByHistograms(int32_t *first, int32_t *second, int *split, int16_t *firstThreshold,
                            int16_t *secondThreshold, double *scoreRows, double *scoreColumns,
                            const CPict *grey, const int32_t *region) {
    if (first == nullptr || second == nullptr || split == nullptr || region == nullptr) {
        return ENG_NOTHING;
    }
    *split = 0;
    copyRect(first, region);
    copyRect(second, region);
    if (grey == nullptr || grey->data == nullptr || grey->height <= 0 || hasPalette(grey)) {
        return ENG_NOTHING;
    }
    const int32_t l = region[0], t = region[1], r = region[2], b = region[3];
    const int32_t w = r - l + 1, h = b - t + 1;
    if (!insideImage(grey, region) || w <= 100 || h <= 100) return ENG_NOTHING;
    const int32_t m = (t + b) / 2, c = (l + r) / 2;
    int32_t top[4], bottom[4], left[4], right[4];
    setRect(top, l, t, r, m);
    setRect(bottom, l, m + 1, r, b);
    setRect(left, l, t, c, b);
    setRect(right, c + 1, t, r, b);
    const HalfStats sTop = statsOf(grey, top), sBottom = statsOf(grey, bottom);
    const HalfStats sLeft = statsOf(grey, left), sRight = statsOf(grey, right);
    const double rows = differenceOf(sTop, sBottom);
    const double columns = differenceOf(sLeft, sRight);
    if (rows >= 0.1 || columns >= 0.1 || w > 499 || h > 499) {
        *split = 1;
        const bool byRows = columns <= rows;
        copyRect(first, byRows ? top : left);
        copyRect(second, byRows ? bottom : right);
        if (firstThreshold != nullptr) *firstThreshold = byRows ? sTop.level : sLeft.level;
        if (secondThreshold != nullptr) *secondThreshold = byRows ? sBottom.level : sRight.level;
    }
    if (scoreRows != nullptr) *scoreRows = rows;
    if (scoreColumns != nullptr) *scoreColumns = columns;
    return ENG_OK;
}

/*
 * splitRegionAtRowBalance
 * Notes:
 *   1. Rows are numbered 1..h; from k = (h + 1) / 2 the split row k moves to the middle of the
 *      grey mass centres of rows 1..k and k + 1..h until it stays.
 *   2. The search stops after 100 rounds at the last row found (a profile can make it
 *      alternate between two rows), and at the current row when either part's sums are all 0.
 */
int splitRegionAtRowBalance(int32_t *first, int32_t *second, int *split, const CPict *grey,
                            const int32_t *region) {
    if (first == nullptr || second == nullptr || split == nullptr || region == nullptr) {
        return ENG_NOTHING;
    }
    *split = 0;
    copyRect(first, region);
    copyRect(second, region);
    if (grey == nullptr || grey->data == nullptr || grey->height <= 0 || hasPalette(grey) ||
        !insideImage(grey, region)) {
        return ENG_NOTHING;
    }
    const int32_t h = region[3] - region[1] + 1;
    auto *sums = static_cast<double *>(MALLOC(static_cast<unsigned long>(h + 1) * sizeof(double)));
    if (sums == nullptr) return ENG_ERR_MEMORY;
    sums[0] = 0;
    for (int32_t i = 1; i <= h; ++i) {
        const unsigned char *row = grey->data + static_cast<size_t>(region[1] + i - 1) * grey->cje;
        uint64_t s = 0;
        for (int32_t x = region[0]; x <= region[2]; ++x) s += row[x];
        sums[i] = static_cast<double>(s);
    }
    int32_t k = (h + 1) / 2;
    for (int round = 0; round < kRowBalanceRounds; ++round) {
        double upperMass = 0, upperMoment = 0, lowerMass = 0, lowerMoment = 0;
        for (int32_t i = 1; i <= h; ++i) {
            if (i <= k) {
                upperMass += sums[i];
                upperMoment += i * sums[i];
            } else {
                lowerMass += sums[i];
                lowerMoment += i * sums[i];
            }
        }
        if (upperMass == 0 || lowerMass == 0) break;
        const auto next =
            static_cast<int32_t>((upperMoment / upperMass + lowerMoment / lowerMass) * 0.5);
        if (next == k) break;
        k = next;
    }
    FREE(sums, 0);
    *split = 1;
    setRect(first, region[0], region[1], region[2], region[1] + k);
    setRect(second, region[0], region[1] + k + 1, region[2], region[3]);
    return ENG_OK;
}

int binarizeSplitLeaves(CPict *result, SplitNode *node, const CPict *grey) {
    if (node == nullptr) return ENG_OK;
    if (node->left == nullptr && node->right == nullptr) {
        const auto level = static_cast<uint8_t>(node->threshold);
        return cutBinarizePaste(grey, node->region, result, [level](CPict *cut, CPict *bin) {
            return makeBinImageByThreshold(cut, bin, level);
        });
    }
    const int status = binarizeSplitLeaves(result, node->left, grey);
    if (status != ENG_OK) return status;
    return binarizeSplitLeaves(result, node->right, grey);
}

int binarizeBySplitTree(CPict *result, SplitNode *root, const CPict *grey) {
    const int16_t checked = CheckCPictParameter(grey);
    if (checked != VI_OK) return checked;
    if (grey->depth != 8 || hasPalette(grey) || result == nullptr) return ENG_ERR_PARAM;
    const int16_t prepared = engine_common::prepareBinaryDestination(grey, result);
    if (prepared != VI_OK) return prepared;
    return binarizeSplitLeaves(result, root, grey);
}

void printSplitLeaves(const SplitNode *node) {
    if (node == nullptr) return;
    if (node->left == nullptr && node->right == nullptr) {
        std::printf("Leaf (%d)\n", node->region[0]);
        return;
    }
    printSplitLeaves(node->left);
    printSplitLeaves(node->right);
}

int printSplitTree(SplitNode *root) {
    int n = 0;
    countSplitNodes(root, &n);
    std::printf("num[%d]\n", n);
    bool stopped = false;
    const int status = walkLevels(
        root,
        [](SplitNode *node, int level, int index) {
            if (index == 0) {
                if (level > 0) std::printf("\n");
                std::printf("level[%d]:", level);
            }
            if (node->parent == nullptr) {
                std::printf("%d(PR) ", node->region[0]);
            } else {
                std::printf("%d(P%d) ", node->region[0], node->parent->region[0]);
            }
            return false;
        },
        &stopped);
    if (status != ENG_OK) return status;
    if (root != nullptr) std::printf("\n");
    return ENG_OK;
}

int measureRegionProfiles(int32_t *rect, const CPict *bin) {
    if (rect == nullptr || bin == nullptr || bin->data == nullptr) return ENG_ERR_PARAM;
    clipRectToImage(rect, bin);
    if (rect[2] < rect[0] || rect[3] < rect[1]) return ENG_OK;
    const int32_t w = rect[2] - rect[0] + 1, h = rect[3] - rect[1] + 1;
    auto *columns = static_cast<int32_t *>(CALLOC(static_cast<unsigned long>(w), sizeof(int32_t)));
    auto *rows = static_cast<int32_t *>(CALLOC(static_cast<unsigned long>(h), sizeof(int32_t)));
    if (columns == nullptr || rows == nullptr) {
        FREE(columns, 0);
        FREE(rows, 0);
        return ENG_ERR_MEMORY;
    }
    getColumnProjectionInRect(columns, bin, rect);
    getRowProjectionInRect(rows, bin, rect);
    FREE(columns, 0);
    FREE(rows, 0);
    return ENG_OK;
}

}  // namespace eng
