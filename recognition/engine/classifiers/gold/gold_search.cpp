/*
 * gold_search.cpp: the gold classifier's answer for one rectangle of a page.
 *
 *   Features     goldPlaceFactor, goldFeaturesOfRect
 *   Projection   projectGoldFeatures
 *   Shortlist    the coarse stage (its answers kept by the rectangle's pixels)
 *   Fine sums    goldFineSum, goldFineSums
 *   Entry        recogGoldCandidates
 *
 * The 574 feature bytes are projected to 150 bytes. The coarse stage compares the first 30 of
 * them, quantised to 5 bits and packed two to a word, with every class's coarse template (one
 * subtraction per word gives both table indices: the low half never borrows, its weight part
 * keeps it at 65 or more) and keeps about 200 classes; the fine stage ranks those by a weighted
 * squared distance over all 150.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "box_feature_cache.h"
#include "gold_classifier.h"
#include "vktalloc9.h"

namespace eng {

namespace {

constexpr int32_t kBins = 2000;
constexpr int32_t kFar = 0x7FFFFFFF;

// The fine sums are compiled for the base instruction set, AVX2 and x86-64-v4 with GCC, the
// loader picking the copy the processor runs; every copy adds in the same order.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define GOLD_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define GOLD_VECTOR_CLONES
#endif

using Floats8 = float __attribute__((vector_size(32)));
using Ints8 = int32_t __attribute__((vector_size(32)));
using Longs8 = uint32_t __attribute__((vector_size(32)));

}  // namespace

float goldFineSum(const GoldModel *model, const uint8_t *projected, int32_t c) {
    const int16_t *means = model->fineMeans + c * kGoldAxes;
    const int16_t *weights = model->fineWeights + c * kGoldAxes;
    float sum = 0;
    for (int32_t j = 0; j < kGoldAxes; ++j) {
        const auto diff = static_cast<uint32_t>(means[j] - 4 * projected[j]);
        const auto product = static_cast<int32_t>(diff * diff * static_cast<uint32_t>(weights[j]));
        sum += static_cast<float>(product);
    }
    return sum;
}

namespace {

/* goldFineSums' loop: lane l adds the terms of its class in axis order, so each sum is the
 * one-class sum bit for bit, while the eight independent additions no longer wait on each
 * other. The copies are chosen by a resolver local to the library (a cloned function with
 * external linkage would be an IFUNC symbol a static link could take in place of this one). */
GOLD_VECTOR_CLONES void fineSumsInLanes(const GoldModel *model, const uint8_t *projected,
                                        const int32_t *selected, int32_t count, float *sums) {
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const int16_t *means[8], *weights[8];
        for (int32_t l = 0; l < 8; ++l) {
            means[l] = model->fineMeans + selected[i + l] * kGoldAxes;
            weights[l] = model->fineWeights + selected[i + l] * kGoldAxes;
        }
        Floats8 sum = {};
        for (int32_t j = 0; j < kGoldAxes; ++j) {
            const int32_t x = 4 * projected[j];
            const Ints8 m = {means[0][j], means[1][j], means[2][j], means[3][j],
                             means[4][j], means[5][j], means[6][j], means[7][j]};
            const Longs8 w = {
                static_cast<uint32_t>(weights[0][j]), static_cast<uint32_t>(weights[1][j]),
                static_cast<uint32_t>(weights[2][j]), static_cast<uint32_t>(weights[3][j]),
                static_cast<uint32_t>(weights[4][j]), static_cast<uint32_t>(weights[5][j]),
                static_cast<uint32_t>(weights[6][j]), static_cast<uint32_t>(weights[7][j])};
            // A vector cast keeps the bits: the differences and products wrap as uint32_t.
            const Longs8 diff = (Longs8)m - static_cast<uint32_t>(x);
            const Longs8 product = diff * diff * w;
            sum += __builtin_convertvector((Ints8)product, Floats8);
        }
        std::memcpy(sums + i, &sum, sizeof sum);
    }
    for (; i < count; ++i) sums[i] = goldFineSum(model, projected, selected[i]);
}

}  // namespace

void goldFineSums(const GoldModel *model, const uint8_t *projected, const int32_t *selected,
                  int32_t count, float *sums) {
    fineSumsInLanes(model, projected, selected, count, sums);
}

namespace {

/* The 5-bit coarse value of a projected byte. */
uint32_t quantised(uint8_t v) {
    return std::min<uint32_t>((v + 2u) >> 2, 31u);
}

/* A float sum as an int32: above the range the largest value, below it the smallest. */
int32_t toDistance(float v) {
    if (v >= 2147483648.0f) return kFar;
    if (v < -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

void projectGoldFeatures(const uint8_t *features, const float *projection, const float *offsets,
                         const float *scales, uint8_t *projected) {
    float p[kGoldAxes];
    std::memcpy(p, offsets, sizeof p);
    for (int32_t i = 0; i < kGoldFeatureBytes; ++i) {
        if (features[i] == 0) continue;
        const float f = features[i];
        const float *row = projection + i * kGoldAxes;
        for (int32_t j = 0; j < kGoldAxes; ++j) p[j] += row[j] * f;
    }
    for (int32_t j = 0; j < kGoldAxes; ++j) {
        const float v = p[j] * 4.0f / scales[j] + 63.0f;
        projected[j] = !(v > 0.0f) ? 0 : (v >= 127.0f ? 127 : static_cast<uint8_t>(v));
    }
}

float goldPlaceFactor(int32_t rows, int32_t copiedBytes) {
    return std::min(static_cast<float>(kGoldPlaceSide) / static_cast<float>(rows),
                    static_cast<float>(kGoldPlaceSide) / static_cast<float>(8 * copiedBytes));
}

int goldFeaturesOfRect(const uint8_t *firstRow, int32_t left, int32_t top, int32_t right,
                       int32_t bottom, int32_t bytesPerRow, uint8_t *features,
                       const GoldFeatureParams &params) {
    if (firstRow == nullptr || right < left || bottom < top || left < 0 || top < 0 ||
        bytesPerRow <= 0 || right / 8 >= bytesPerRow) {
        return GOLD_ERR_RECT;
    }
    /* The rectangle's rows, the bits outside it cleared. */
    const int32_t first = left / 8, copied = right / 8 - first + 1, rows = bottom - top + 1;
    const auto size = static_cast<unsigned long>(copied) * static_cast<unsigned long>(rows);
    auto *buffer = static_cast<uint8_t *>(MALLOC(size));
    if (buffer == nullptr) return GOLD_ERR_MEMORY;
    for (int32_t y = 0; y < rows; ++y) {
        uint8_t *out = buffer + static_cast<size_t>(y) * copied;
        std::memcpy(out, firstRow + static_cast<size_t>(top + y) * bytesPerRow + first,
                    static_cast<size_t>(copied));
        out[0] &= static_cast<uint8_t>(0xFF >> (left % 8));
        out[copied - 1] &= static_cast<uint8_t>(0xFF << (7 - right % 8));
    }
    const float factor = goldPlaceFactor(rows, copied);
    uint8_t grid[kGoldGridBytes];
    int status = unpackBitsToGrid(buffer, grid, copied, rows, factor);
    FREE(buffer, size);
    if (status == 0) status = extractGridFeatures(grid, features, params);
    return status;
}

}  // namespace eng

namespace eng {

namespace {

/*
 * The projected features of the rectangle and its shortlist: the classes (of the direction)
 * whose coarse distance lies within the bin that completes the 200 nearest, in class order.
 * 0 or the features' status.
 */
int goldShortlist(const GoldModel *model, const uint8_t *firstRow, int32_t left, int32_t top,
                  int32_t right, int32_t bottom, int32_t bytesPerRow, int16_t direction,
                  uint8_t *projected, std::vector<int32_t> *shortlist) {
    uint8_t features[kGoldFeatureBytes];
    const int status =
        goldFeaturesOfRect(firstRow, left, top, right, bottom, bytesPerRow, features);
    if (status != 0) return status;

    projectGoldFeatures(features, model->projection, model->offsets, model->scales, projected);
    uint32_t coarseFeature[kGoldCoarseWords];
    for (int32_t k = 0; k < kGoldCoarseWords; ++k) {
        coarseFeature[k] = (quantised(projected[2 * k]) << 16) + quantised(projected[2 * k + 1]);
    }

    /* Coarse distances and their bins. */
    const uint32_t wanted = ((direction & 1) << 1) | ((direction & 2) >> 1);
    int32_t coarse[kGoldClasses];
    int32_t binCounts[kBins] = {};
    const uint16_t *table = model->coarseTable;
    for (int32_t c = 0; c < kGoldClasses; ++c) {
        if ((model->directionMasks[c] & wanted) == wanted) {
            coarse[c] = kFar;
            ++binCounts[kBins - 1];
            continue;
        }
        const uint32_t *words = model->coarseWords + c * kGoldCoarseWords;
        int32_t d = 0;
        for (int32_t k = 0; k < kGoldCoarseWords; ++k) {
            const uint32_t diff = words[k] - coarseFeature[k];
            d += table[diff & 0x3FF] + table[(diff >> 16) & 0x3FF];
        }
        coarse[c] = d;
        ++binCounts[std::min(d >> 4, kBins - 1)];
    }
    int32_t bin = kBins, running = 0;
    for (int32_t b = 0; b < kBins; ++b) {
        running += binCounts[b];
        if (running >= kGoldSelected) {
            bin = b;
            break;
        }
    }
    const int32_t threshold = bin << 4;
    shortlist->clear();
    for (int32_t c = 0; c < kGoldClasses; ++c) {
        if (coarse[c] <= threshold) shortlist->push_back(c);
    }
    return 0;
}

/* Whether the rectangle is one goldFeaturesOfRect reads (else it refuses it). */
bool readableRect(const uint8_t *firstRow, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  int32_t bytesPerRow) {
    return firstRow != nullptr && right >= left && bottom >= top && left >= 0 && top >= 0 &&
           bytesPerRow > 0 && right / 8 < bytesPerRow;
}

}  // namespace

}  // namespace eng

int recogGoldCandidates(const uint8_t *firstRow, int32_t left, int32_t top, int32_t right,
                        int32_t bottom, int32_t bytesPerRow, uint16_t *codes, int32_t *dists,
                        const uint8_t *filter, int16_t direction) {
    using namespace eng;
    if (codes == nullptr || dists == nullptr) return GOLD_ERR_RECT;
    const GoldModel *model = goldModel();
    if (model == nullptr) return GOLD_ERR_FILE;

    // The features depend on the rectangle's pixels and on where it starts in its first byte
    // (the rows are placed on the grid in whole bytes); the shortlist also on the direction.
    uint8_t projected[kGoldAxes];
    BoxFeatureCache::Entry *kept = nullptr;
    BoxFeatureCache &cache = goldBoxFeatures();
    if (readableRect(firstRow, left, top, right, bottom, bytesPerRow)) {
        const int32_t tag = (left % 8) | (direction & 3) << 3;
        kept =
            cache.find(firstRow, bytesPerRow, left, top, right - left + 1, bottom - top + 1, tag);
    }
    if (kept == nullptr) {
        std::vector<int32_t> shortlist;
        const int status = goldShortlist(model, firstRow, left, top, right, bottom, bytesPerRow,
                                         direction, projected, &shortlist);
        if (status != 0) return status;
        kept = cache.insert();
        kept->bytes.assign(projected, projected + kGoldAxes);
        kept->numbers = std::move(shortlist);
    } else {
        std::memcpy(projected, kept->bytes.data(), kGoldAxes);
    }

    /* The shortlisted classes the filter allows, in class order. */
    int32_t selected[kGoldSelected];
    int32_t count = 0, passed = 0;
    for (const int32_t c : kept->numbers) {
        if (filter != nullptr) {
            if (filter[model->codes[c]] == 1) selected[count++] = c;
            if (++passed == kGoldSelected) break;
        } else {
            selected[count++] = c;
            if (count == kGoldSelected) break;
        }
    }

    /* Fine distances: the products wrap in 32 bits; the sum is a float. */
    int32_t fine[kGoldSelected];
    float sums[kGoldSelected];
    goldFineSums(model, projected, selected, count, sums);
    for (int32_t i = 0; i < count; ++i) {
        fine[i] = toDistance(sums[i] + static_cast<float>(model->constants[selected[i]]));
    }

    /* The nearest classes first, of equal distances the first selected; a distance that
     * reaches kFar is none. */
    int32_t order[kGoldSelected];
    int32_t ranked = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (fine[i] != kFar) order[ranked++] = i;
    }
    const int32_t written = std::min(ranked, kGoldCandidates);
    std::partial_sort(order, order + written, order + ranked, [&](int32_t a, int32_t b) {
        return fine[a] != fine[b] ? fine[a] < fine[b] : a < b;
    });
    for (int32_t k = 0; k < written; ++k) {
        codes[k] = model->codes[selected[order[k]]];
        dists[k] = fine[order[k]] / 256;
    }
    for (int32_t i = written; i < kGoldCandidates; ++i) dists[i] = -1;
    return written;
}
