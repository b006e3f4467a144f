/*
 * feature_work.cpp: the feature work area, allocated apart from any dictionary so that the
 * programs making dictionaries compute features the engine's way.
 *
 *   allocFeatureWork, freeFeatureWork
 */
#include <cstring>

#include "char_features.h"
#include "vktalloc9.h"
#include "base/char_records_stage.h"

namespace eng {

namespace {

/* Fills the mesh table: the blocks of each cell, by its column (block column) and its row
 * (block row). */
void fillMeshCells(MeshCell *cells) {
    for (int32_t r = 0; r < kPatternSide; ++r) {
        // Two places are enough: the ranges 8k - 5 to 8k + 6 are 12 positions long and start 8
        // apart, so a position lies in at most two. Position 3 gives blocks 0 and 1, position 7
        // only block 1.
        int32_t rowBlocks[2];
        const int32_t nr = blocksOfPosition(r, rowBlocks);
        for (int32_t c = 0; c < kPatternSide; ++c) {
            int32_t colBlocks[2];
            const int32_t nc = blocksOfPosition(c, colBlocks);
            MeshCell &cell = cells[r * kPatternSide + c];
            cell.blockCount = 0;
            for (int32_t i = 0; i < nc; ++i) {
                for (int32_t j = 0; j < nr; ++j) {
                    // The column's block is the major index, so row 3, column 7 gives kBlockSide +
                    // 0 and kBlockSide + 1. At most 2 x 2 entries arise.
                    cell.blocks[cell.blockCount++] = kBlockSide * colBlocks[i] + rowBlocks[j];
                }
            }
        }
    }
}

template <class T>
T *zeroed(int32_t count) {
    // A count of 0 still asks for one element, so that null can be read as a refusal even when
    // dims is 0.
    return static_cast<T *>(CALLOC(count > 0 ? count : 1, sizeof(T)));
}

}  // namespace

// Whatever work holds on entry is overwritten without being released, so a filled work area must
// go through freeFeatureWork first. On false it is left all zero.
bool allocFeatureWork(FeatureWork *work, int32_t dims) {
    std::memset(work, 0, sizeof *work);
    if (dims < 0 || dims > DICT_SPACE_MAX) return false;
    work->meshCells = zeroed<MeshCell>(kPatternSide * kPatternSide);
    // The refusal test comes only after all the requests, hence the guard here.
    if (work->meshCells != nullptr) fillMeshCells(work->meshCells);
    work->grid = zeroed<int32_t>(kGridRoom);
    work->accumulator = zeroed<int32_t>(COARSE_FEATURE_SIZE);
    work->dirFeature = zeroed<uint8_t>(DIR_FEATURE_SIZE);
    work->coarseFeature = zeroed<uint8_t>(COARSE_FEATURE_SIZE);
    work->dictVector = zeroed<float>(dims);
    work->powerInput = zeroed<float>(kPowerBufferSize);
    work->powerSpare = zeroed<float>(kPowerBufferSize);
    work->dims = dims;
    if (work->meshCells == nullptr || work->grid == nullptr || work->accumulator == nullptr ||
        work->dirFeature == nullptr || work->coarseFeature == nullptr ||
        work->dictVector == nullptr || work->powerInput == nullptr || work->powerSpare == nullptr) {
        freeFeatureWork(work);
        return false;
    }
    return true;
}

void freeFeatureWork(FeatureWork *work) {
    FREE(work->meshCells, 0);
    FREE(work->grid, 0);
    FREE(work->accumulator, 0);
    FREE(work->dirFeature, 0);
    FREE(work->coarseFeature, 0);
    FREE(work->dictVector, 0);
    FREE(work->powerInput, 0);
    FREE(work->powerSpare, 0);
    std::memset(work, 0, sizeof *work);
}

}  // namespace eng
