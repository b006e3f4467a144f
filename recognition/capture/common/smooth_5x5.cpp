/*
 * smooth_5x5.cpp: the 5 x 5 integer Gaussian smoothing.
 *
 *   Direct      smoothGaussian5x5
 *   Row sums    smoothGaussian5x5RowSums
 *
 * The kernel's rows are three weightings of a row, A = 2 4 5 4 2, B = 4 9 12 9 4 and
 * C = 5 12 15 12 5, stacked A B C B A. The row-sum form weighs every row once in the three ways
 * and adds, for each output row, A two rows up and down, B one row up and down and C of the row
 * itself. Every partial sum stays below 159 x 255 = 40545, so the sums are 16-bit and the loops
 * run over whole rows of them.
 */
#include "smooth_5x5.h"

#include <cstddef>
#include <cstring>

#include "vktalloc9.h"

namespace capture_common {

const int kGauss5x5Weights[5][5] = {
    {2, 4, 5, 4, 2}, {4, 9, 12, 9, 4}, {5, 12, 15, 12, 5}, {4, 9, 12, 9, 4}, {2, 4, 5, 4, 2}};

namespace {

constexpr int16_t kOk = VI_OK;
constexpr int16_t kBadParameter = VI_ERR_PARAM;
constexpr int16_t kNoMemory = VI_ERR_MEMORY;

int16_t checkSource(const CPict *src, const CPict *dst, bool colourAllowed) {
    const int16_t status = CheckCPictParameter(src);
    if (status != kOk) return status;
    if (!dst || dst == src) return kBadParameter;
    if (src->depth != 8 && !(colourAllowed && src->depth == 24)) return kBadParameter;
    return kOk;
}

// The row's three weightings over the bytes [from, to) of a row whose neighbours of one pixel
// lie step bytes apart.
void weighRow(const unsigned char *__restrict p, uint16_t *__restrict a, uint16_t *__restrict b,
              uint16_t *__restrict c, ptrdiff_t from, ptrdiff_t to, ptrdiff_t step) {
    for (ptrdiff_t x = from; x < to; ++x) {
        const uint16_t outer = static_cast<uint16_t>(p[x - 2 * step] + p[x + 2 * step]);
        const uint16_t inner = static_cast<uint16_t>(p[x - step] + p[x + step]);
        const uint16_t centre = p[x];
        a[x] = static_cast<uint16_t>(2 * outer + 4 * inner + 5 * centre);
        b[x] = static_cast<uint16_t>(4 * outer + 9 * inner + 12 * centre);
        c[x] = static_cast<uint16_t>(5 * outer + 12 * inner + 15 * centre);
    }
}

void combineRows(const uint16_t *__restrict a0, const uint16_t *__restrict b1,
                 const uint16_t *__restrict c2, const uint16_t *__restrict b3,
                 const uint16_t *__restrict a4, unsigned char *__restrict out, ptrdiff_t from,
                 ptrdiff_t to) {
    for (ptrdiff_t x = from; x < to; ++x) {
        const uint16_t sum = static_cast<uint16_t>(a0[x] + b1[x] + c2[x] + b3[x] + a4[x]);
        out[x] = static_cast<unsigned char>(sum / kGauss5x5Sum);
    }
}

// dst, emptied, gets src's header and palette and a pixel buffer of src's size whose bytes the
// caller writes every one of (the smoothed pixels and copiedBorder's bytes).
int16_t makeTarget(const CPict *src, CPict *dst) {
    ClearCPictInfo(dst);
    *dst = *src;
    dst->filename = nullptr;
    dst->palette = nullptr;
    dst->data = static_cast<unsigned char *>(
        IMALLOC(static_cast<unsigned long>(src->cje) * static_cast<unsigned long>(src->height)));
    if (!dst->data) return kNoMemory;
    if (src->depth == 8 && src->palette && src->palnum > 0) {
        const size_t bytes = static_cast<size_t>(src->palnum) * sizeof(PaletteEntry);
        dst->palette = static_cast<PaletteEntry *>(IMALLOC(bytes));
        if (!dst->palette) {
            IFREE(dst->data, 0);
            dst->data = nullptr;
            return kNoMemory;
        }
        std::memcpy(dst->palette, src->palette, bytes);
    }
    return kOk;
}

// Copies what the smoothing leaves of row y: the whole row in the two top and bottom rows,
// else the bytes before from and from to on (the padding included).
void copiedBorder(const CPict *src, CPict *dst, int32_t y, ptrdiff_t from, ptrdiff_t to) {
    const ptrdiff_t stride = src->cje;
    const unsigned char *in = src->data + y * stride;
    unsigned char *out = dst->data + y * stride;
    if (y < 2 || y >= src->height - 2 || to <= from) {
        std::memcpy(out, in, static_cast<size_t>(stride));
        return;
    }
    std::memcpy(out, in, static_cast<size_t>(from));
    std::memcpy(out + to, in + to, static_cast<size_t>(stride - to));
}

// A CALLOC block released at the end of the scope.
struct Scratch {
    explicit Scratch(size_t count)
        : bytes(count * sizeof(uint16_t)), data(static_cast<uint16_t *>(CALLOC(count, 2))) {}
    ~Scratch() { FREE(data, bytes); }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    size_t bytes;
    uint16_t *data;
};

}  // namespace

/*
 * smoothGaussian5x5
 *   in:  src, an 8-bit image
 *   out: dst, an empty record: the smoothed copy
 *   Return: 1, -132, -111
 */
int16_t smoothGaussian5x5(const CPict *src, CPict *dst) {
    int16_t status = checkSource(src, dst, false);
    if (status != kOk) return status;
    if ((status = makeTarget(src, dst)) != kOk) return status;
    const int32_t w = src->width;
    const int32_t h = src->height;
    const ptrdiff_t stride = src->cje;
    for (int32_t y = 0; y < h; ++y) copiedBorder(src, dst, y, 2, w - 2);
    for (int32_t y = 2; y < h - 2; ++y) {
        unsigned char *out = dst->data + y * stride;
        for (int32_t x = 2; x < w - 2; ++x) {
            int sum = 0;
            for (int dy = 0; dy < 5; ++dy) {
                const unsigned char *p = src->data + (y + dy - 2) * stride + (x - 2);
                for (int dx = 0; dx < 5; ++dx) sum += kGauss5x5Weights[dy][dx] * p[dx];
            }
            out[x] = static_cast<unsigned char>(sum / kGauss5x5Sum);
        }
    }
    return kOk;
}

/*
 * smoothGaussian5x5RowSums
 *   in:  src, an 8-bit or 24-bit image
 *   out: dst, an empty record: the smoothed copy
 *   Return: 1, -132, -111
 * Notes:
 *   1. The three weightings of the last five rows wait in a ring of fifteen 16-bit rows.
 */
int16_t smoothGaussian5x5RowSums(const CPict *src, CPict *dst) {
    int16_t status = checkSource(src, dst, true);
    if (status != kOk) return status;
    const int32_t w = src->width;
    const int32_t h = src->height;
    const ptrdiff_t step = src->depth / 8;
    const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(w) * step;
    const ptrdiff_t stride = src->cje;
    if (w < 5 || h < 5) return VICopyCPictToCPict(src, dst);

    Scratch ring(static_cast<size_t>(15 * rowBytes));
    if (!ring.data) return kNoMemory;
    if ((status = makeTarget(src, dst)) != kOk) return status;
    uint16_t *weights[5][3];
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 3; ++k) weights[r][k] = ring.data + (3 * r + k) * rowBytes;

    const ptrdiff_t from = 2 * step;
    const ptrdiff_t to = rowBytes - 2 * step;
    for (int32_t y = 0; y < 4; ++y) {
        uint16_t **row = weights[y];
        weighRow(src->data + y * stride, row[0], row[1], row[2], from, to, step);
    }
    for (int32_t y = 0; y < h; ++y) copiedBorder(src, dst, y, from, to);
    for (int32_t y = 2; y < h - 2; ++y) {
        uint16_t **entering = weights[(y + 2) % 5];
        weighRow(src->data + (y + 2) * stride, entering[0], entering[1], entering[2], from, to,
                 step);
        combineRows(weights[(y - 2) % 5][0], weights[(y - 1) % 5][1], weights[y % 5][2],
                    weights[(y + 1) % 5][1], weights[(y + 2) % 5][0], dst->data + y * stride, from,
                    to);
    }
    return kOk;
}

}  // namespace capture_common
