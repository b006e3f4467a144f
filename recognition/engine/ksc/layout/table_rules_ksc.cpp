/*
 * table_rules_ksc.cpp: the Korean table-rule test.
 *
 *   detectTableRuleKinds_KSC
 *
 * A nested layout of the table's rectangle, as a table with its rules set by hand as absent,
 * in a context of its own; the separators it leaves are compared with the rows and columns
 * filled with text. The nested context lives on the heap (the record is 120 KB and nested
 * runs stack up) and is released on every way out.
 */
#include <algorithm>

#include "enomen.h"
#include "ksc_layout.h"

namespace {

constexpr uint8_t kTableStyle = 255;

// Separators along ruled lines (kind 30) and of white space (kinds 10 and 20) in one array.
struct SeparatorKinds {
    int32_t ruled = 0;
    int32_t white = 0;
};
SeparatorKinds kindsOf(const SEPARATOR_ITEM *seps, int32_t count) {
    SeparatorKinds k;
    for (int32_t i = 0; i < count; ++i) {
        if (seps[i].kind == 30) ++k.ruled;
        if (seps[i].kind == 10 || seps[i].kind == 20) ++k.white;
    }
    return k;
}

// Full lines within 70 % .. 130 % of the ruled separators (bounds exclusive).
bool fullLinesFollowRules(int32_t ruled, int32_t full) {
    return ruled * 70 / 100 < full && full < ruled * 130 / 100;
}

}  // namespace

/*
 * detectTableRuleKinds_KSC
 *   out: hRule, vRule, 1 when the table's horizontal (vertical) rules are missing
 *   in:  rect, the table, left, top, right, bottom inclusive
 *   in:  ctx, whose page, text image, ruled lines, alternate page and workMode the nested run
 *        takes
 *   out: formStyle, the nested run's direction byte (letterDir)
 *   Return: 1; -111 out of memory (nothing of the nested run left); -132 bad argument
 * Notes:
 *   1. The nested run's region is rect widened by 0.04 x dpi on every side, its processing
 *      rectangle rect itself; both clipped to the page (8 x bytes per line wide).
 *   2. Horizontal: with no horizontal separator 1 unless the direction is 0 or 2; else, for a
 *      direction other than 0 and 2, 1 when no separator runs along a ruled line; for 0 or 2,
 *      0 when the full rows follow the ruled separators, else 1 when those are fewer than the
 *      white-space ones. Vertical: 0 when the full columns follow the ruled separators or
 *      those are at least as many as the white-space ones, else 1.
 */
int eng::detectTableRuleKinds_KSC(uint8_t *hRule, uint8_t *vRule, const int32_t *rect,
                                  LayoutContext_KSC *ctx, uint8_t *formStyle) {
    if (hRule == nullptr || vRule == nullptr || rect == nullptr || ctx == nullptr ||
        ctx->pict == nullptr || formStyle == nullptr) {
        return ENG_ERR_PARAM;
    }
    const CPict *page = ctx->pict;
    const int32_t grow = static_cast<int32_t>(page->res * 4.0 / 100.0);
    const int32_t right = page->cje * 8 - 1, bottom = page->height - 1;
    const int32_t rects[8] = {std::max(rect[0] - grow, 0),
                              std::max(rect[1] - grow, 0),
                              std::min(rect[2] + grow, right),
                              std::min(rect[3] + grow, bottom),
                              std::max(rect[0], 0),
                              std::max(rect[1], 0),
                              std::min(rect[2], right),
                              std::min(rect[3], bottom)};

    fmode trial = ctx->fmode;
    if (trial.letterDir > 1) trial.letterDir = 4;
    trial.formStyle = kTableStyle;
    trial.modeSpareB[0] = 0; /* the flag after lineRecgMode */
    trial.modeSpareB[1] = 0; /* noiseFldDrop */
    trial.judgeKeisen = 1;
    trial.hline = 1;
    trial.vline = 1;
    trial.keisenDelete = 0;
    trial.modeSpareF = 0; /* underlineSeparate */

    const NestedContext nested = newNestedContext();
    if (!nested) return ENG_ERR_MEMORY;
    CellStruct cells;
    InitCellStruct(&cells);
    const int status =
        cardLayoutRegion_KSC(rects, &cells, ctx->pict, ctx->orgPict, ctx->ruledLines, &trial,
                             nullptr, nullptr, 100, nested.get(), ctx->altPict);
    ClearCellStruct(&cells);
    if (status == ENG_ERR_MEMORY) return status;

    const uint8_t direction = nested->fmode.letterDir;
    *formStyle = direction;
    const bool textOrMixed = direction == 0 || direction == 2;

    GridFillCounts counts;
    countGridCellsByRows_KSC(&counts, nested.get(), 1, 1);
    const SeparatorKinds rows = kindsOf(nested->rowSeps, nested->rowSepCount);
    if (nested->rowSepCount <= 0) {
        *hRule = textOrMixed ? 0 : 1;
    } else if (!textOrMixed) {
        *hRule = rows.ruled == 0 ? 1 : 0;
    } else if (fullLinesFollowRules(rows.ruled, counts.fullLines)) {
        *hRule = 0;
    } else {
        *hRule = rows.ruled < rows.white ? 1 : 0;
    }

    countGridCellsByColumns_KSC(&counts, nested.get(), 1, 1);
    const SeparatorKinds cols = kindsOf(nested->colSeps, nested->colSepCount);
    *vRule = fullLinesFollowRules(cols.ruled, counts.fullLines) || cols.ruled >= cols.white ? 0 : 1;
    return ENG_OK;
}
