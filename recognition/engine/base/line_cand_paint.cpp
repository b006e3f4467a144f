/*
 * line_cand_paint.cpp: the runs of line candidates painted into or erased from a 1-bit page,
 * and the separators of a cell frame.
 *
 *   Page context    drawLineCandRuns, eraseLineCandRuns
 *   Turned context  drawLineCandRunsRotated, eraseLineCandRunsRotated,
 *                   eraseLineCandRunsRotatedChecked
 *   Cells           paintCellSeparators
 *
 * A run of a turned context (span x0'..x1' on row y') covers the page columns y0'..y1' and the
 * page rows W - 1 - x1' .. W - 1 - x0', W being that context's imageWidth.
 */
#include <cmath>

#include "bin_image.h"
#include "enomen.h"
#include "run_helpers.h"
#include "base/run_analysis_stage.h"
#include "base/bits_stage.h"

namespace {

template <class Paint>
void forCandRuns(const RunCompStruct *ctx, Paint paint) {
    if (ctx == nullptr) return;
    for (const LINE_CAND *c = ctx->lineCands; c != nullptr; c = c->next) {
        for (const RUN_LINK *l = c->runs; l != nullptr; l = l->next) paint(l->run);
    }
}

/*
 * True when the page row continues in solid black from column x: from the byte holding x on,
 * n or more consecutive bytes of 254 or 255 before any other byte. A first byte beyond the
 * image's last byte, or n not above 0, gives false; running off the end while counting gives
 * true.
 */
bool solidFrom(const CPict *image, int32_t row, int32_t x, double n) {
    if (n <= 0) return false;
    const unsigned char *p = eng::rowOf(image, row) + (x >> 3);
    const unsigned char *end = image->data + static_cast<size_t>(image->cje) * image->height;
    if (p >= end) return false;
    int32_t count = 0;
    for (; p < end; ++p) {
        if (*p < 254) return false;
        if (++count >= n) return true;
    }
    return true;
}

// Paints (or erases) the runs of a turned context's candidates at their page places.
void paintTurned(CPict *image, const RunCompStruct *twin,
                 void (*span)(CPict *, int32_t, int32_t, int32_t, int32_t)) {
    if (twin == nullptr) return;
    const int32_t w = twin->imageWidth;
    forCandRuns(twin, [&](const RUN_NODE *r) {
        const eng::TurnedBox b(r, w);
        span(image, b.x0, b.x1, b.y0, b.y1);
    });
}

}  // namespace

void drawLineCandRuns(CPict *image, const RunCompStruct *ctx) {
    forCandRuns(ctx,
                [image](const RUN_NODE *r) { fillBinSpan(image, r->x0, r->x1, r->y0, r->y1); });
}

void eraseLineCandRuns(CPict *image, const RunCompStruct *ctx) {
    forCandRuns(ctx,
                [image](const RUN_NODE *r) { eraseBinSpan(image, r->x0, r->x1, r->y0, r->y1); });
}

void drawLineCandRunsRotated(CPict *image, const RunCompStruct *twin) {
    paintTurned(image, twin, fillBinSpan);
}

void eraseLineCandRunsRotated(CPict *image, const RunCompStruct *twin) {
    paintTurned(image, twin, eraseBinSpan);
}

/*
 * eraseLineCandRunsRotatedChecked: like eraseLineCandRunsRotated, row by row, leaving a page row
 * where the image continues in solid black (ctx.refLength / 16 bytes of 254 or 255) from the
 * run's first column: a solid stroke crossing the line is kept.
 */
void eraseLineCandRunsRotatedChecked(CPict *image, const RunCompStruct *ctx,
                                     const RunCompStruct *twin) {
    if (image == nullptr || image->data == nullptr || ctx == nullptr || twin == nullptr) return;
    const int32_t w = twin->imageWidth;
    const double n = ctx->refLength / 16;
    forCandRuns(twin, [&](const RUN_NODE *r) {
        const eng::TurnedBox b(r, w);
        for (int32_t row = b.y0; row <= b.y1; ++row) {
            if (row < 0 || row >= image->height || b.x0 < 0) continue;
            if (!solidFrom(image, row, b.x0, n)) eraseBinSpan(image, b.x0, b.x1, row, row);
        }
    });
}

/*
 * paintCellSeparators: for a cell frame (frameKind 0) with bit 4 of frameFlags and m = cellCount
 * of 2 or more, a bar 0.2 mm to each side of column frameX0 + i (frameX1 - frameX0) / m (ends
 * truncated) over the frame's rows, for i = 1..m - 1.
 *   Return: 1 painted; 0 otherwise
 */
int paintCellSeparators(CPict *image, const RunCompStruct *ctx) {
    if (image == nullptr || ctx == nullptr || ctx->frameKind != FRAME_CELLS ||
        (ctx->frameFlags & 0x10) == 0 || ctx->cellCount < 2) {
        return ENG_NOTHING;
    }
    const int32_t m = ctx->cellCount;
    const double half = eng::mmPixels(0.2, ctx->resolution);
    for (int32_t i = 1; i < m; ++i) {
        const double centre =
            ctx->frameX0 + static_cast<double>(i) * (ctx->frameX1 - ctx->frameX0) / m;
        fillBinSpan(image, static_cast<int32_t>(centre - half), static_cast<int32_t>(centre + half),
                    ctx->frameY0, ctx->frameY1);
    }
    return ENG_OK;
}
