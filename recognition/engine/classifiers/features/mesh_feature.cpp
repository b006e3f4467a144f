/*
 * mesh_feature.cpp: the coarse feature of a character box.
 *
 *   sampleMeshFeature
 *
 * The box is sampled at 48 x 48 positions; each black sample marks, in each of its eight
 * neighbour cells of a 50 x 50 pattern grid, the side it lies on as seen from that cell. A
 * cell's pattern gives a plane and a weight (meshPatternTables), added to every block the
 * cell lies in; the 196 sums, capped at 255, are the feature. With MeshSampling::SampledCells
 * the ink test is made on the samples (a box whose ink falls between them has none) and the
 * mesh table's block lists are checked as they are read.
 */
#include <algorithm>
#include <cstring>

#include "char_features.h"
#include "base/char_records_stage.h"

namespace eng {

namespace {

/* True when some pixel of the box is black (the row bytes masked at both ends). */
bool boxHasInk(const uint8_t *data, int32_t cje, int32_t left, int32_t top, int32_t w, int32_t h) {
    const int32_t right = left + w - 1;
    for (int32_t y = top; y < top + h; ++y) {
        const uint8_t *row = data + static_cast<size_t>(y) * cje;
        for (int32_t i = left / 8; i <= right / 8; ++i) {
            uint8_t b = row[i];
            if (i == left / 8) b &= static_cast<uint8_t>(0xFFu >> (left % 8));
            if (i == right / 8) b &= static_cast<uint8_t>(0xFFu << (7 - right % 8));
            if (b != 0) return true;
        }
    }
    return false;
}

}  // namespace

int sampleMeshFeature(const uint8_t *data, int32_t cje, int32_t left, int32_t top, int32_t w,
                      int32_t h, FeatureWork *work, uint8_t *feature, MeshSampling sampling) {
    const bool onSamples = sampling == MeshSampling::SampledCells;
    if (w <= 0 || h <= 0) return ENG_NO_CHARACTER;
    if (!onSamples && !boxHasInk(data, cje, left, top, w, h)) return ENG_NO_CHARACTER;

    // The samples' ink with a border two cells wide: sample (j, i) at ink[j + 2][i + 2]. A
    // cell's pattern holds a bit for each of its eight neighbours that is an inked sample, as
    // if each sample had marked its neighbour cells, made here cell by cell without branches.
    constexpr int32_t kInkSide = kSampleSide + 4;
    uint8_t ink[kInkSide][kInkSide];
    std::memset(ink, 0, sizeof ink);
    int32_t xs[kSampleSide];
    for (int32_t i = 0; i < kSampleSide; ++i) xs[i] = left + i * (w - 1) / 47;
    uint8_t anyInk = 0;
    for (int32_t j = 0; j < kSampleSide; ++j) {
        const uint8_t *row = data + static_cast<size_t>(top + j * (h - 1) / 47) * cje;
        uint8_t *out = ink[j + 2] + 2;
        for (int32_t i = 0; i < kSampleSide; ++i) {
            out[i] = static_cast<uint8_t>((row[xs[i] / 8] >> (7 - xs[i] % 8)) & 1);
            anyInk |= out[i];
        }
    }
    const bool sampledInk = anyInk != 0;
    uint8_t pattern[kPatternSide][kPatternSide];
    for (int32_t r = 0; r < kPatternSide; ++r) {
        const uint8_t *up = ink[r], *mid = ink[r + 1], *down = ink[r + 2];
        for (int32_t c = 0; c < kPatternSide; ++c) {
            pattern[r][c] = static_cast<uint8_t>(
                up[c] << 7 | up[c + 1] << 6 | up[c + 2] << 5 | mid[c] << 0 | mid[c + 2] << 4 |
                down[c] << 1 | down[c + 1] << 2 | down[c + 2] << 3);
        }
    }

    if (onSamples && !sampledInk) return ENG_NO_CHARACTER;

    const MeshPatternTables &t = meshPatternTables();
    int32_t *acc = work->accumulator;
    std::memset(acc, 0, COARSE_FEATURE_SIZE * sizeof(int32_t));
    for (int32_t r = 0; r < kPatternSide; ++r) {
        for (int32_t c = 0; c < kPatternSide; ++c) {
            const uint8_t p = pattern[r][c];
            const int32_t weight = t.weight[p];
            if (weight == 0) continue;
            const MeshCell &cell = work->meshCells[r * kPatternSide + c];
            if (onSamples && cell.blockCount != 1 && cell.blockCount != 2 && cell.blockCount != 4) {
                return kFeatureBadCellList;
            }
            for (int32_t b = 0; b < cell.blockCount; ++b)
                acc[t.offset[p] + cell.blocks[b]] += weight;
        }
    }
    for (int32_t i = 0; i < COARSE_FEATURE_SIZE; ++i) {
        feature[i] = static_cast<uint8_t>(std::min(acc[i], 255));
    }
    return kFeatureOk;
}

}  // namespace eng
