// The cyclic product sum, the block gain correction, the planar fit of block colours and the
// background interpolation by planes.
#include "block_grid_operations.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "filter_operations.h"
#include "photofix.h"
#include "stage_images.h"

namespace cap {

namespace {

// Solves the 4 x 4 system m x = v by elimination with partial pivoting; false when a pivot is
// negligible against the matrix's scale.
bool solve4(double m[4][4], double v[4], double x[4]) {
    // The elimination overwrites m and v, so a caller that needs either again must pass a copy.
    // The largest magnitude in m becomes the yardstick for the pivot test below, which makes the
    // verdict independent of how large the system's numbers are; an all-zero matrix is refused at
    // once.
    double scale = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) scale = std::max(scale, std::fabs(m[i][j]));
    if (scale == 0) return false;
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
        // Tested before the pivot is divided by. A negligible pivot means dependent columns, as
        // when all measured blocks lie in one grid row, and the quotients would be little more
        // than rounding noise.
        if (std::fabs(m[pivot][col]) <= 1e-12 * scale) return false;
        if (pivot != col) {
            std::swap(m[pivot], m[col]);
            std::swap(v[pivot], v[col]);
        }
        for (int r = col + 1; r < 4; ++r) {
            const double f = m[r][col] / m[col][col];
            for (int j = col; j < 4; ++j) m[r][j] -= f * m[col][j];
            v[r] -= f * v[col];
        }
    }
    // Back substitution from the last unknown upwards: row r now holds only x[r] and the later
    // unknowns, which are already solved.
    for (int r = 3; r >= 0; --r) {
        double sum = v[r];
        for (int j = r + 1; j < 4; ++j) sum -= m[r][j] * x[j];
        x[r] = sum / m[r][r];
    }
    return true;
}

}  // namespace

double cyclicProductSum(const double *matrix, int32_t n) {
    double sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        double down = 1, up = 1;
        for (int32_t j = 0; j < n; ++j) {
            down *= matrix[j * n + (i + j) % n];
            // The extra + n is needed because % keeps the sign of its left operand: for n = 3, i =
            // 0, j = 2, -2 % 3 is -2, and adding 3 gives column 1.
            up *= matrix[j * n + ((i - j) % n + n) % n];
        }
        sum += down - up;
    }
    return sum;
}

void correctBlockGain(CPict *image, const ShadingBlock &block, const uint8_t *toneTable) {
    if (block.state != kBlockMeasured) return;
    const uint8_t colour[3] = {block.red, block.green, block.blue};
    int gain[3];
    // A block colour of 200 gives the gain 261120 / 200 = 1305, so a pixel value of 200 becomes
    // 261000 >> 10 = 254 and 100 becomes 127. The largest product, 255 x 261120, still fits an
    // int. Results reach 255, so toneTable needs 256 entries.
    for (int c = 0; c < 3; ++c) gain[c] = (255 << 10) / std::max<int>(colour[c], 1);
    // The block's bottom and right are inclusive, and the block must lie inside the image, as
    // nothing here clips it.
    for (int32_t y = block.top; y <= block.bottom; ++y) {
        unsigned char *p = image->data + static_cast<long>(y) * image->cje + 3 * block.left;
        for (int32_t x = block.left; x <= block.right; ++x, p += 3) {
            for (int c = 0; c < 3; ++c) p[c] = toneTable[std::min((p[c] * gain[c]) >> 10, 255)];
        }
    }
}

int fitBlockColourPlanes(ShadingBlock *const *grid, int32_t rows, int32_t columns,
                         BlockPlane planes[3]) {
    // The normal matrix depends only on the grid positions, so the three channels share it and
    // differ only in their right-hand sides.
    double normal[4][4] = {};
    double right[3][4] = {};
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const ShadingBlock &block = grid[r][c];
            if (block.state != kBlockMeasured) continue;
            const double basis[4] = {1.0, static_cast<double>(c), static_cast<double>(r),
                                     static_cast<double>(c) * r};
            const double values[3] = {static_cast<double>(block.red),
                                      static_cast<double>(block.green),
                                      static_cast<double>(block.blue)};
            for (int i = 0; i < 4; ++i) {
                for (int j = 0; j < 4; ++j) normal[i][j] += basis[i] * basis[j];
                for (int k = 0; k < 3; ++k) right[k][i] += basis[i] * values[k];
            }
        }
    }
    int fitted = 0;
    for (int k = 0; k < 3; ++k) {
        double m[4][4];
        // Each channel solves on a fresh copy because solve4 destroys the matrix it is given.
        std::copy(&normal[0][0], &normal[0][0] + 16, &m[0][0]);
        double x[4];
        // With one shared matrix the channels pass or fail together; on failure planes[k] keeps
        // what the caller had in it.
        if (!solve4(m, right[k], x)) continue;
        planes[k] = {x[0], x[1], x[2], x[3]};
        ++fitted;
    }
    return fitted;
}

int16_t interpolateGreyBackground(CPict *background, const CPict *blockImage, int32_t blockWidth,
                                  int32_t blockHeight, int variant) {
    if (!background || !blockImage || background->depth != 8 || blockImage->depth != 8)
        return PF_BAD_PARAMETER;
    return interpolateBackground(background, blockImage, blockWidth, blockHeight, variant);
}

int16_t interpolateBackgroundByPlanes(CPict *background, int32_t width, int32_t height,
                                      const CPict *blockImage, int32_t blockWidth,
                                      int32_t blockHeight, int variant) {
    if (!background || !blockImage || blockImage->depth != 24) return PF_BAD_PARAMETER;
    CPict split[3];
    int16_t status = splitPlanes(blockImage, split);
    if (status != PF_OK) return status;
    WorkImage blocks[3], planes[3];
    for (int c = 0; c < 3; ++c) blocks[c].pict = split[c];
    CPict grey[3];
    for (int c = 0; c < 3; ++c) {
        // Each plane gets the full output size before its channel is spread over it; background is
        // written only by the merge, after all three channels have succeeded.
        if ((status = planes[c].allocate(width, height, 8)) != PF_OK) return status;
        status = interpolateGreyBackground(&planes[c].pict, &blocks[c].pict, blockWidth,
                                           blockHeight, variant);
        if (status != PF_OK) return status;
        grey[c] = planes[c].pict;
    }
    return mergePlanes(grey, background);
}

}  // namespace cap
