/*
 * byte_matrix.cpp: byte matrices with a border of zeros, and 1-bit pixels unpacked into them.
 *
 *   Matrices    allocByteMatrix, freeByteMatrix
 *   Unpacking   unpackBitRect, unpackBitStrip
 *
 * Element [r][c] exists for r from -1 to rows and c from -1 to cols, so neighbourhood walks need
 * no bounds tests; the border stays 0 unless a caller writes it.
 */
#include "bin_image.h"
#include "enomen.h"
#include "base/run_analysis_stage.h"

/*
 * allocByteMatrix
 *   Return: a zeroed matrix of rows x cols (0 .. 65535 each), or null when either is out of range
 *           or memory ran out (nothing stays allocated)
 */
ByteMatrix *allocByteMatrix(int32_t rows, int32_t cols) {
    if (rows < 0 || cols < 0 || rows > UINT16_MAX || cols > UINT16_MAX) return nullptr;
    auto *m = static_cast<ByteMatrix *>(CALLOC(1, sizeof(ByteMatrix)));
    if (m == nullptr) return nullptr;
    const size_t stride = static_cast<size_t>(cols) + 2;
    m->cells = static_cast<uint8_t *>(CALLOC((static_cast<size_t>(rows) + 2) * stride, 1));
    auto **table =
        static_cast<uint8_t **>(CALLOC(static_cast<size_t>(rows) + 2, sizeof(uint8_t *)));
    if (m->cells == nullptr || table == nullptr) {
        FREE(m->cells, 0);
        FREE(table, 0);
        FREE(m, 0);
        return nullptr;
    }
    for (int32_t r = 0; r < rows + 2; ++r)
        table[r] = m->cells + static_cast<size_t>(r) * stride + 1;
    m->rows = static_cast<uint16_t>(rows);
    m->cols = static_cast<uint16_t>(cols);
    m->rowTable = table + 1;
    return m;
}

void freeByteMatrix(ByteMatrix *matrix) {
    if (matrix == nullptr) return;
    FREE(matrix->cells, 0);
    FREE(matrix->rowTable - 1, 0);
    FREE(matrix, 0);
}

/* unpackBitRect: no bounds tests; the rectangle must lie in the image and the matrix. */
void unpackBitRect(const CPict *image, ByteMatrix *matrix, int32_t x, int32_t y, int32_t width,
                   int32_t height) {
    for (int32_t r = 0; r < height; ++r) {
        const unsigned char *row = eng::rowOf(image, y + r);
        uint8_t *out = matrix->rowTable[r];
        for (int32_t c = 0; c < width; ++c) {
            const int32_t px = x + c;
            out[c] = (row[px >> 3] >> (7 - (px & 7))) & 1;
        }
    }
}

/* unpackBitStrip: no bounds tests; whole white bytes are passed over. */
void unpackBitStrip(const CPict *image, ByteMatrix *matrix, int32_t xFirst, int32_t yFirst,
                    int32_t xLast, int32_t yLast) {
    for (int32_t y = yFirst; y <= yLast; ++y) {
        const unsigned char *row = eng::rowOf(image, y);
        uint8_t *out = matrix->rowTable[y - yFirst];
        int32_t x = xFirst;
        while (x <= xLast) {
            const unsigned byte = row[x >> 3];
            if (byte == 0) {
                x = (x | 7) + 1;
                continue;
            }
            out[x - xFirst] = (byte >> (7 - (x & 7))) & 1;
            ++x;
        }
    }
}
