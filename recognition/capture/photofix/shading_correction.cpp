// The shading correction: the paper colour measured in a grid of blocks, interpolated into a
// background image and divided out of every pixel, then the S-shaped tone curve.
#include <algorithm>

#include "photofix.h"
#include "photofix_stages.h"
#include "photofix_state.h"
#include "shading_blocks.h"
#include "stage_images.h"
#include "vktalloc9.h"

namespace cap {

namespace {

// Most grid rows or columns, whatever the photo's size.
constexpr int32_t kMaxGridCells = 200;

// The grid of blocks: an array of block rows, released when the scope ends.
struct BlockGrid {
    ~BlockGrid() {
        if (!rows) return;
        for (int32_t r = 0; r < rowCount; ++r)
            FREE(rows[r], static_cast<unsigned long>(columnCount) * sizeof(ShadingBlock));
        FREE(rows, static_cast<unsigned long>(rowCount) * sizeof(ShadingBlock *));
    }
    // rowCount x columnCount new blocks (coordinates 0, white, unusable). Return: 1, -111.
    int16_t allocate(int32_t rowTotal, int32_t columnTotal) {
        rows = static_cast<ShadingBlock **>(
            CALLOC(static_cast<unsigned long>(rowTotal), sizeof(ShadingBlock *)));
        if (!rows) return PF_NO_MEMORY;
        rowCount = rowTotal;
        columnCount = columnTotal;
        for (int32_t r = 0; r < rowCount; ++r) {
            rows[r] = static_cast<ShadingBlock *>(
                CALLOC(static_cast<unsigned long>(columnCount), sizeof(ShadingBlock)));
            if (!rows[r]) return PF_NO_MEMORY;
            std::fill(rows[r], rows[r] + columnCount, ShadingBlock{});
        }
        return PF_OK;
    }
    ShadingBlock **rows = nullptr;
    int32_t rowCount = 0;
    int32_t columnCount = 0;
};

unsigned char *rowOf(const CPict *image, int32_t y) {
    return image->data + static_cast<long>(y) * image->cje;
}

int16_t applyToneCurveOnly(CPict *dst) {
    uint8_t table[256];
    makeShadingToneTable(table, 4);
    const int32_t h = dst->height;
    const int32_t bytes = dst->width * 3;
    for (int32_t y = 0; y < h; ++y) {
        unsigned char *p = rowOf(dst, y);
        for (int32_t k = 0; k < bytes; ++k) p[k] = table[p[k]];
        if (progressCancels(kPhaseShading, 5 * h / 9 + y / 9, h, dst->width, p))
            return PF_CANCELLED;
    }
    return PF_OK;
}

// The divisors of one background colour: the colour lifted toward white by its own saturation
// (half of it with edge darkening) and, without edge darkening, further by a quarter less its
// luminance share.
struct Divisors {
    double c[3];
};

Divisors divisorsOf(const unsigned char *background, bool edgeDarkening) {
    const int mx = std::max({background[0], background[1], background[2]});
    const int mn = std::min({background[0], background[1], background[2]});
    Divisors d;
    if (edgeDarkening) {
        const double s = mx == 0 ? 0.5 : 0.5 * (mx - mn) / mx;
        for (int k = 0; k < 3; ++k) {
            d.c[k] = background[k] + (255 - background[k]) * s;
            if (d.c[k] == 0.0) d.c[k] = 1.0;
        }
        return d;
    }
    const double s = mx == 0 ? 1.0 : static_cast<double>(mx - mn) / mx;
    double lifted[3];
    for (int k = 0; k < 3; ++k) lifted[k] = background[k] + (255 - background[k]) * s;
    const int l = static_cast<int>((77 * lifted[0] + 150 * lifted[1] + 29 * lifted[2]) / 256);
    const double o = 0.25 - l / 1024.0;
    for (int k = 0; k < 3; ++k) d.c[k] = std::max(lifted[k] + (255 - lifted[k]) * o, 1.0);
    return d;
}

// Divides every pixel of dst by its background pixel and passes it through the tone table;
// with edges (variant 2) the quotient is also weighted down near strong edges.
int16_t divideBackground(CPict *dst, const CPict *background, const CPict *edges,
                         const uint8_t *tone, int variant) {
    double weight[256];
    for (int v = 0; v < 256; ++v) weight[v] = std::max(0.0, 1.0 - v / 128.0);
    const bool edgeDarkening = edges != nullptr;
    const int32_t h = dst->height;
    const int32_t w = dst->width;
    for (int32_t y = 0; y < h; ++y) {
        unsigned char *p = rowOf(dst, y);
        const unsigned char *b = rowOf(background, y);
        const unsigned char *m = edgeDarkening ? rowOf(edges, y) : nullptr;
        // Neighbouring pixels mostly share a background colour: its divisors are kept.
        Divisors d = divisorsOf(b, edgeDarkening);
        for (int32_t x = 0; x < w; ++x, p += 3, b += 3) {
            if (x > 0 && (b[0] != b[-3] || b[1] != b[-2] || b[2] != b[-1]))
                d = divisorsOf(b, edgeDarkening);
            const double scale = edgeDarkening ? weight[m[x]] : 1.0;
            for (int k = 0; k < 3; ++k) {
                const double v = p[k] * 255 / d.c[k] * scale;
                p[k] = tone[v > 255 ? 255 : static_cast<int>(v)];
            }
        }
        const int position = variant == 2 ? 9 * h / 15 + y / 15 : 5 * h / 9 + y / 9;
        if (progressCancels(kPhaseShading, position, h, w, rowOf(dst, y))) return PF_CANCELLED;
    }
    return PF_OK;
}

}  // namespace

ShadingGrid planShadingGrid(int32_t width, int32_t height) {
    ShadingGrid grid;
    grid.blockWidth = std::max(width / 40, 1);
    grid.blockHeight = grid.blockWidth;
    // How many cells of a size cover a side.
    auto side = [](int32_t length, int32_t *size, int32_t *cells) {
        if (static_cast<double>(length) / *size >= kMaxGridCells)
            *size = length / (kMaxGridCells - 1);
        *cells = std::min((length + *size - 1) / *size, kMaxGridCells);
    };
    side(height, &grid.blockHeight, &grid.rows);
    side(width, &grid.blockWidth, &grid.columns);
    return grid;
}

int16_t correctShading(const CPict *src, CPict *dst, int variant) {
    int16_t status = checkStageSource(src, dst);
    if (status != PF_OK) return status;
    // Every step reads three bytes a pixel.
    if (src->depth != 24) return PF_BAD_PARAMETER;
    const int32_t width = src->width;
    const int32_t height = src->height;
    status = copyStageImage(src, dst);
    if (status != PF_OK) return status;
    if (variant == 4) return applyToneCurveOnly(dst);

    const ShadingGrid plan = planShadingGrid(width, height);
    const int32_t blockWidth = plan.blockWidth;
    const int32_t blockHeight = plan.blockHeight;
    const int32_t rows = plan.rows;
    const int32_t columns = plan.columns;
    BlockGrid grid;
    if ((status = grid.allocate(rows, columns)) != PF_OK) return status;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            ShadingBlock &b = grid.rows[r][c];
            b.left = c * blockWidth;
            b.right = std::min(b.left + blockWidth - 1, width - 1);
            b.top = r * blockHeight;
            b.bottom = std::min(b.top + blockHeight - 1, height - 1);
            b.state = kBlockUnknown;
        }

    // The paper colour of every block large enough to tell.
    const int32_t leastArea = blockWidth * blockHeight / 2;
    long measured = 0;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            ShadingBlock &b = grid.rows[r][c];
            const int32_t area = (b.right - b.left + 1) * (b.bottom - b.top + 1);
            if (b.state < 0 || area < leastArea) continue;
            estimateBlockBackground(src, &b, area);
            if (b.state > 0) ++measured;
        }
        const int32_t y = r * blockHeight;
        const int position = variant == 2 ? height / 3 + y / 15 : height / 3 + y / 9;
        if (progressCancels(kPhaseShading, position, height, width, rowOf(dst, y)))
            return PF_CANCELLED;
    }
    // Too little paper to go by: the photo passes unchanged.
    if (measured < rows * columns * 0.1) return PF_OK;
    fillEmptyBlocks(grid.rows, rows, columns);

    uint8_t tone[256];
    makeShadingToneTable(tone, variant);

    WorkImage blockColours;
    if ((status = blockColours.allocate(columns, rows, 24)) != PF_OK) return status;
    for (int32_t r = 0; r < rows; ++r) {
        unsigned char *p = rowOf(&blockColours.pict, r);
        for (int32_t c = 0; c < columns; ++c, p += 3) {
            p[0] = grid.rows[r][c].red;
            p[1] = grid.rows[r][c].green;
            p[2] = grid.rows[r][c].blue;
        }
    }
    WorkImage background;
    if ((status = background.allocate(width, height, 24)) != PF_OK) return status;
    status = interpolateBackground(&background.pict, &blockColours.pict, blockWidth, blockHeight,
                                   variant);
    if (status != PF_OK) return status;

    WorkImage edgeMeans;
    if (variant == 2) {
        WorkImage strength;
        if ((status = makeEdgeStrengthImage(dst, &strength.pict)) != PF_OK) return status;
        if ((status = meanFilter3x3(&strength.pict, &edgeMeans.pict)) != PF_OK) return status;
    }
    return divideBackground(dst, &background.pict, variant == 2 ? &edgeMeans.pict : nullptr, tone,
                            variant);
}

}  // namespace cap
