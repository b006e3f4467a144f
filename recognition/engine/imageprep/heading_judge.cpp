/*
 * heading_judge.cpp: whether the black components of a heading cut-out are bold heading
 * characters.
 *
 *   Components         eng::buildHeadLineRunComps
 *   Stroke thickness   eng::compToByteMatrix, eng::chamferDistance4, eng::measureCompThickness,
 *                      eng::compThicknessStats
 *   Judgement          eng::headLineCompRejected, eng::headLineFinalValue, eng::judgeHeadLineSums,
 * eng::judgeHeadLineComps
 *
 * The thickness of a component is the largest city-block distance from one of its pixels to
 * the nearest pixel outside it, so a stroke w pixels wide measures (w + 1) / 2. Heading
 * characters are bold: a component thinner than 4, smaller than half a millimetre or too large
 * for the rectangle is dropped, and the rest must look like a block of characters of about one
 * size, a few to a line.
 */
#include <algorithm>
#include <cmath>

#include "heading_chars.h"
#include "base/run_analysis_stage.h"

namespace {

/* Inches in a millimetre. */
constexpr double kMmPerInch = 0.0393701;
/* Half a millimetre in pixels per dot per inch. */
constexpr double kHalfMm = 0.01968505;

double mmOf(double pixels, int16_t resolution) {
    return pixels / kMmPerInch / resolution;
}

}  // namespace

namespace eng {

/*
 * buildHeadLineRunComps
 * Notes:
 *   1. The runs are extracted, the components flood-filled from the touching pairs and then
 *      made of the single runs left, and the pairs released.
 *   2. Any failure releases whatever the analysis holds, so the caller has nothing to free.
 */
int buildHeadLineRunComps(const CPict *image, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                          RunCompStruct *analysis) {
    int status = initRunCompStruct(image, static_cast<int16_t>(x0), static_cast<int16_t>(y0),
                                   static_cast<int16_t>(x1), static_cast<int16_t>(y1), analysis);
    if (status != ENG_OK) return status;
    status = extractBlackRuns(image, analysis);
    if (status == ENG_OK) status = buildRunCompsFromPairs(analysis);
    if (status == ENG_OK) status = buildRunCompsFromFreeRuns(analysis);
    if (status != ENG_OK) {
        freeRunCompStruct(analysis);
        return status;
    }
    freeRunPairPool(analysis);
    return ENG_OK;
}

ByteMatrix *compToByteMatrix(const RUN_COMP *comp) {
    if (comp == nullptr) return nullptr;
    const int32_t w = comp->x1 - comp->x0 + 1, h = comp->y1 - comp->y0 + 1;
    ByteMatrix *m = allocByteMatrix(h + 2, w + 2);
    if (m == nullptr) return nullptr;
    for (const RUN_LINK *l = comp->runs; l != nullptr; l = l->next) {
        const RUN_NODE *r = l->run;
        for (int32_t y = r->y0; y <= r->y1; ++y) {
            uint8_t *row = m->rowTable[y - comp->y0 + 1];
            std::fill(row + (r->x0 - comp->x0 + 1), row + (r->x1 - comp->x0 + 2), uint8_t{1});
        }
    }
    return m;
}

/*
 * chamferDistance4
 * Notes:
 *   1. The forward pass walks columns 1 .. cols - 2 and in each the rows 1 .. rows - 2, taking
 *      min(left, above) + 1; the backward pass walks columns cols - 2 .. 2 and rows
 *      rows - 2 .. 2, taking min(right, below) + 1. Row 1 and column 1 need no backward step:
 *      the zero border above or left of them has made them 1 already.
 */
void chamferDistance4(ByteMatrix *matrix) {
    if (matrix == nullptr) return;
    const int32_t rows = matrix->rows, cols = matrix->cols;
    uint8_t **cell = matrix->rowTable;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < cols; ++c) {
            if (cell[r][c] != 0) cell[r][c] = 255;
        }
    }
    for (int32_t c = 1; c <= cols - 2; ++c) {
        for (int32_t r = 1; r <= rows - 2; ++r) {
            if (cell[r][c] == 0) continue;
            const int v = std::min(cell[r][c - 1], cell[r - 1][c]) + 1;
            if (v <= cell[r][c]) cell[r][c] = static_cast<uint8_t>(v);
        }
    }
    for (int32_t c = cols - 2; c >= 2; --c) {
        for (int32_t r = rows - 2; r >= 2; --r) {
            if (cell[r][c] == 0) continue;
            const int v = std::min(cell[r][c + 1], cell[r + 1][c]) + 1;
            if (v <= cell[r][c]) cell[r][c] = static_cast<uint8_t>(v);
        }
    }
    if (rows == 0 || cols == 0) return;
    std::fill(cell[0], cell[0] + cols, uint8_t{0});
    std::fill(cell[rows - 1], cell[rows - 1] + cols, uint8_t{0});
    for (int32_t r = 0; r < rows; ++r) {
        cell[r][0] = 0;
        cell[r][cols - 1] = 0;
    }
}

int measureCompThickness(RUN_COMP *comp) {
    ByteMatrix *m = compToByteMatrix(comp);
    if (m == nullptr) return ENG_ERR_MEMORY;
    chamferDistance4(m);
    uint8_t largest = 0;
    for (int32_t r = 0; r < m->rows; ++r) {
        const uint8_t *row = m->rowTable[r];
        largest = std::max(largest, *std::max_element(row, row + m->cols));
    }
    comp->strokeValue = largest;
    freeByteMatrix(m);
    return ENG_OK;
}

int compThicknessStats(const RUN_COMP *list, uint8_t kind, double *mean, double *deviation) {
    double sum = 0;
    int32_t count = 0;
    for (const RUN_COMP *c = list; c != nullptr; c = c->next) {
        if (c->kind != kind) continue;
        sum += c->strokeValue;
        ++count;
    }
    *mean = 0;
    *deviation = 0;
    if (count == 0) return ENG_NOTHING;
    *mean = sum / count;
    double spread = 0;
    for (const RUN_COMP *c = list; c != nullptr; c = c->next) {
        if (c->kind == kind) spread += std::fabs(c->strokeValue - *mean);
    }
    *deviation = spread / count;
    return ENG_OK;
}

bool headLineCompRejected(int32_t w, int32_t h, double thickness, int32_t W, int32_t H,
                          int16_t resolution) {
    return w + h <= resolution * kHalfMm || w + h >= (W + H) / 2 ||
           static_cast<double>(w) * h >= static_cast<double>(W) * H / 5 || thickness < 4;
}

double headLineFinalValue(const HeadLineSums &sums) {
    const int16_t r = sums.resolution;
    const double stroke = 2 * (sums.thicknessSum / sums.count) / kMmPerInch / r;
    return mmOf(sums.maxWidth, r) * mmOf(sums.maxHeight, r) / stroke;
}

/*
 * judgeHeadLineSums
 * Notes:
 *   1. A block wider than high is a horizontal line of characters: lines = UH / maxH and
 *      perLine = UW / maxW (truncated, 16-bit), its long side UW; else a vertical one the
 *      other way round.
 *   2. Accepted when all hold: (long side in mm / n) x lines > 1.1; 0.88 < UW x UH / A < 2.2;
 *      maxW < 1.5 x UH and maxH < 1.5 x UW; lines x perLine >= 4; the final value < 140.
 */
int judgeHeadLineSums(const HeadLineSums &s) {
    if (s.count <= 0 || s.resolution == 0 || s.maxWidth <= 0 || s.maxHeight <= 0) return 2;
    const int16_t r = s.resolution;
    int16_t lines, perLine;
    int32_t longSide;
    if (s.unionWidth > s.unionHeight) {
        lines = static_cast<int16_t>(s.unionHeight / s.maxHeight);
        perLine = static_cast<int16_t>(s.unionWidth / s.maxWidth);
        longSide = s.unionWidth;
    } else {
        lines = static_cast<int16_t>(s.unionWidth / s.maxWidth);
        perLine = static_cast<int16_t>(s.unionHeight / s.maxHeight);
        longSide = s.unionHeight;
    }
    const double fill = static_cast<double>(s.unionWidth) * s.unionHeight / s.areaSum;
    const bool accepted = mmOf(longSide, r) / s.count * lines > 1.1 && 0.88 < fill && fill < 2.2 &&
                          mmOf(s.maxWidth, r) < 1.5 * mmOf(s.unionHeight, r) &&
                          mmOf(s.maxHeight, r) < 1.5 * mmOf(s.unionWidth, r) &&
                          lines * perLine >= 4 && headLineFinalValue(s) < 140;
    return accepted ? 1 : 2;
}

/*
 * judgeHeadLineComps
 * Notes:
 *   1. Every component is measured and marked rejected by headLineCompRejected against the
 *      analysed rectangle; the rejected ones and those of w + h not above half a millimetre
 *      are deleted (removeSmallRunComps), and the rest judged as a block.
 */
int judgeHeadLineComps(RunCompStruct *analysis) {
    const int32_t W = analysis->x1 - analysis->x0 + 1, H = analysis->y1 - analysis->y0 + 1;
    for (RUN_COMP *c = analysis->comps; c != nullptr; c = c->next) {
        if (measureCompThickness(c) != ENG_OK) return ENG_ERR_MEMORY;
        if (headLineCompRejected(c->x1 - c->x0 + 1, c->y1 - c->y0 + 1, c->strokeValue, W, H,
                                 analysis->resolution)) {
            c->kind = HEADLINE_REJECTED;
        }
    }
    removeSmallRunComps(analysis, 5);

    HeadLineSums sums{};
    sums.resolution = analysis->resolution;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    for (const RUN_COMP *c = analysis->comps; c != nullptr; c = c->next) {
        const int32_t w = c->x1 - c->x0 + 1, h = c->y1 - c->y0 + 1;
        if (sums.count == 0) {
            left = c->x0, top = c->y0, right = c->x1, bottom = c->y1;
        } else {
            left = std::min(left, c->x0), top = std::min(top, c->y0);
            right = std::max(right, c->x1), bottom = std::max(bottom, c->y1);
        }
        ++sums.count;
        sums.maxWidth = std::max(sums.maxWidth, w);
        sums.maxHeight = std::max(sums.maxHeight, h);
        sums.areaSum += static_cast<double>(w) * h;
        sums.thicknessSum += c->strokeValue;
    }
    sums.unionWidth = right - left + 1;
    sums.unionHeight = bottom - top + 1;
    return judgeHeadLineSums(sums);
}

}  // namespace eng
