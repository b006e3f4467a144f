/*
 * skeleton.cpp: the skeleton of a byte matrix by Hilditch thinning, and point residuals against
 * a straight line.
 *
 *   Thinning    connectivityNumber, thinByteMatrix
 *   Residuals   lineResidualsAtPoints, lineResidualsAtPointsByRows
 *
 * Neighbours are taken counter-clockwise from the right: right, upper right, up, upper left,
 * left, lower left, down, lower right.
 */
#include <cstring>
#include <initializer_list>

#include "enomen.h"
#include "base/run_analysis_stage.h"

namespace {

constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDy[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// Working cells: 0 background, 1 foreground, and from 2 on the pass (counted from 0) that
// deleted the cell, so passes are not limited to the 255 values of a byte.
constexpr int32_t kForeground = 1;

}  // namespace

/* connectivityNumber: of the positions 0, 2, 4 and 6, those whose neighbour is 0 while the next
 * or the one after it (the first counted again after the last) is 255. */
int connectivityNumber(const uint8_t *neighbours) {
    if (neighbours == nullptr) return 0;
    int n = 0;
    for (int k = 0; k < 8; k += 2) {
        if (neighbours[k] == 0 && (neighbours[k + 1] == 255 || neighbours[(k + 2) & 7] == 255)) ++n;
    }
    return n;
}

/*
 * thinByteMatrix
 *   in:  matrix, whose cells of value 2 are the foreground
 *   Return: a new matrix of the same size, 255 on the skeleton and 0 elsewhere; null on memory
 *           failure (nothing stays allocated)
 * Notes:
 *   1. Everything outside the matrix is background. Each pass visits the foreground cells row by
 *      row, left to right, counting a neighbour deleted in the same pass as foreground. A cell
 *      whose four direct neighbours are all foreground stays; another is deleted when it has more
 *      than one foreground neighbour, at least one of them not deleted in this pass, its
 *      connectivity number is 1, and the number stays 1 with an upper (left) neighbour deleted
 *      in this pass counted as background.
 *   2. A pass that deletes nothing ends the thinning.
 */
ByteMatrix *thinByteMatrix(const ByteMatrix *matrix) {
    if (matrix == nullptr) return nullptr;
    const int32_t rows = matrix->rows, cols = matrix->cols;
    const int32_t stride = cols + 2;
    auto *work = static_cast<int32_t *>(
        CALLOC(static_cast<unsigned long>(rows + 2) * static_cast<unsigned long>(stride),
               sizeof(int32_t)));
    ByteMatrix *out = work == nullptr ? nullptr : allocByteMatrix(rows, cols);
    if (out == nullptr) {
        FREE(work, 0);
        return nullptr;
    }
    auto at = [&](int32_t r, int32_t c) -> int32_t & { return work[(r + 1) * stride + c + 1]; };
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < cols; ++c) at(r, c) = matrix->rowTable[r][c] == 2 ? kForeground : 0;
    }
    for (int32_t pass = 2;; ++pass) {
        bool deleted = false;
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < cols; ++c) {
                if (at(r, c) != kForeground) continue;
                uint8_t nb[8];
                int foreground = 0, kept = 0;
                bool fresh[8];
                for (int k = 0; k < 8; ++k) {
                    const int32_t v = at(r + kDy[k], c + kDx[k]);
                    fresh[k] = v == pass;
                    nb[k] = v == kForeground || fresh[k] ? 255 : 0;
                    foreground += nb[k] != 0;
                    kept += v == kForeground;
                }
                if (nb[0] && nb[2] && nb[4] && nb[6]) continue;
                if (foreground <= 1 || kept == 0 || connectivityNumber(nb) != 1) continue;
                bool keep = false;
                for (int k : {2, 4}) {
                    if (!fresh[k]) continue;
                    uint8_t without[8];
                    std::memcpy(without, nb, sizeof without);
                    without[k] = 0;
                    keep = keep || connectivityNumber(without) != 1;
                }
                if (keep) continue;
                at(r, c) = pass;
                deleted = true;
            }
        }
        if (!deleted) break;
    }
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < cols; ++c) out->rowTable[r][c] = at(r, c) == kForeground ? 255 : 0;
    }
    FREE(work, 0);
    return out;
}

/* lineResidualsAtPoints: r = y - (slope x + intercept) with slope (yb - ya) / (xb - xa) and
 * intercept (ya xb - xa yb) / (xb - xa), in double precision (infinite when xa = xb). */
void lineResidualsAtPoints(double *r1, double *r2, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
    if (r1 == nullptr || r2 == nullptr) return;
    const double d = static_cast<double>(xb) - xa;
    const double slope = (static_cast<double>(yb) - ya) / d;
    const double intercept = (static_cast<double>(ya) * xb - static_cast<double>(xa) * yb) / d;
    *r1 = y1 - (slope * x1 + intercept);
    *r2 = y2 - (slope * x2 + intercept);
}

/* lineResidualsAtPointsByRows: r = x - (u y + v) with u = (xb - xa) / (yb - ya) and
 * v = (yb xa - ya xb) / (yb - ya). */
void lineResidualsAtPointsByRows(double *r1, double *r2, int16_t x1, int16_t y1, int16_t x2,
                                 int16_t y2, int16_t xa, int16_t ya, int16_t xb, int16_t yb) {
    if (r1 == nullptr || r2 == nullptr) return;
    const double d = static_cast<double>(yb) - ya;
    const double u = (static_cast<double>(xb) - xa) / d;
    const double v = (static_cast<double>(yb) * xa - static_cast<double>(ya) * xb) / d;
    *r1 = x1 - (u * y1 + v);
    *r2 = x2 - (u * y2 + v);
}
