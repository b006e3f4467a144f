/*
 * line_classes.cpp: line classes and the removal of lines and blocks that cannot be text.
 *
 *   Classes             markRubyBoxesH, markRubyBoxesV
 *   Dense noise         deleteDenseNoiseBoxesH, deleteDenseNoiseBoxesV
 *   Dense pictures      deleteCharsInDenseLargeBoxesH, deleteCharsInDenseLargeBoxesV
 *   Blocks              deleteNonTextLines, deleteThinBoxesWithCovered
 *
 * A line's kind becomes its class: 2 a ruby line (small reading characters beside a wider
 * line), 1 a text-size line, 0 a taller one; every line is 1 in TABLE_MODE. Lines covered by
 * too many small boxes (a halftone, a textured ground) go with those boxes; lines lying in a
 * large box go when they are tiny or sit in dense ink. After block building, blocks whose
 * shape cannot be text go with the small boxes they cover.
 */
#include <cstdint>

#include "box_ring.h"
#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "line_axis.h"
#include "base/boxes_stage.h"

using eng::LineAxis;

namespace {

// Deletes the small boxes overlapping rect: the list is walked in its order (H: by top, V: by
// descending right) until the first box beyond rect.
template <bool V>
void deleteCoveredSmall(COMP_BOX *small, const int32_t *rect) {
    if (small == nullptr) return;
    for (COMP_BOX *s = small->next; s != small; s = s->next) {
        if (V ? s->box[2] < rect[0] : s->box[1] > rect[3]) break;
        if (s->box[3] >= rect[1] && s->box[2] >= rect[0] && s->box[0] <= rect[2] &&
            s->box[1] <= rect[3]) {
            s = deleteBoxNode(s);
        }
    }
}

template <bool V>
int32_t countCoveredSmall(const COMP_BOX *small, const int32_t *rect) {
    if (small == nullptr) return 0;
    int32_t n = 0;
    for (const COMP_BOX *s = small->next; s != small; s = s->next) {
        if (V ? s->box[2] < rect[0] : s->box[1] > rect[3]) break;
        if (s->box[3] >= rect[1] && s->box[2] >= rect[0] && s->box[0] <= rect[2] &&
            s->box[1] <= rect[3]) {
            ++n;
        }
    }
    return n;
}

template <bool V>
int markRuby(LayoutContext *ctx) {
    using A = LineAxis<V>;
    if (ctx == nullptr || ctx->compList == nullptr) return ENG_OK;
    COMP_BOX *head = ctx->compList;
    if (tableMode(ctx)) {
        setBoxListKind(head, 1);
        return ENG_OK;
    }
    setBoxListKind(head, -1);
    const int32_t size = V ? ctx->columnW : ctx->lineH;
    const int32_t space = V ? ctx->columnSpace : ctx->lineSpace;
    if (V || !isLatinLayout(ctx->fmode)) {
        const int32_t rubyMax =
            size *
            (V ? VLayoutParams[VLP_vRubyMaxWidthPercent] : LayoutParams[LP_rubyMaxHeightPercent]) /
            100;
        for (COMP_BOX *r = head->next; r != head; r = r->next) {
            if (A::size(r->box) >= rubyMax) continue;
            r->kind = 2;
            int16_t verdict = -1;
            for (const COMP_BOX *s = head->next; s != head; s = s->next) {
                if (s->kind == 2) continue;
                const int32_t *sb = s->box, *rb = r->box;
                if (V ? rb[0] - sb[2] >= space : sb[1] - rb[3] >= space) break;
                const bool base = V ? sb[1] < rb[1] && sb[3] > rb[3] && sb[2] > rb[0] - size
                                    : sb[0] < rb[0] && sb[2] > rb[2] && sb[1] < rb[3] + size;
                if (base) {
                    verdict = 2;
                    break;
                }
            }
            r->kind = verdict;
        }
    }
    int32_t textMax = size *
                      (V ? VLayoutParams[VLP_vTextLineMaxWidthPercent]
                         : LayoutParams[LP_textLineMaxHeightPercent]) /
                      100;
    if (!V && isLatinLayout(ctx->fmode)) textMax = textMax * 150 / 100;
    for (COMP_BOX *l = head->next; l != head; l = l->next) {
        if (l->kind == 2) continue;
        l->kind = A::acrossHi(l->box) - A::acrossLo(l->box) < textMax ? 1 : 0;
    }
    return ENG_OK;
}

template <bool V>
int deleteDenseNoise(LayoutContext *ctx) {
    using A = LineAxis<V>;
    if (ctx == nullptr || ctx->compList == nullptr) return ENG_OK;
    // Pitches of a character across and along the line; without a pitch nothing is dense.
    const int32_t pitchAcross = A::gapAcross(ctx) + A::charSize(ctx);
    const int32_t pitchAlong = A::gapAlong(ctx) + A::charAlong(ctx);
    if (pitchAcross == 0 || pitchAlong == 0) return ENG_OK;
    COMP_BOX *head = ctx->compList;
    for (COMP_BOX *l = head->next; l != head; l = l->next) {
        double rows = static_cast<double>(A::size(l->box)) / pitchAcross + 0.5;
        if (rows < 1.0) rows = 1.0;
        const double perPitch = static_cast<double>(A::length(l->box)) / pitchAlong;
        const double limit = perPitch <= 1.0 ? 6.0 : 6.0 * perPitch;
        const int32_t count = countCoveredSmall<V>(ctx->smallList, l->box);
        if (count / rows <= limit) continue;
        int32_t rect[4] = {l->box[0], l->box[1], l->box[2], l->box[3]};
        l = deleteBoxNode(l);
        deleteCoveredSmall<V>(ctx->smallList, rect);
    }
    return ENG_OK;
}

template <bool V>
int deleteInDenseLarge(LayoutContext *ctx) {
    if (ctx == nullptr || ctx->compList == nullptr) return ENG_OK;
    COMP_BOX *head = ctx->compList;
    const int32_t a = (V ? ctx->columnW : ctx->lineH) / 2;
    const int32_t band = (V ? ctx->columnSpace : ctx->lineSpace) * 80 / 100;
    const double threshold = V ? 32.0 : 35.0;
    for (COMP_BOX *l = head->next; l != head; l = l->next) {
        l->kind = 0;
        if (ctx->largeList == nullptr) continue;
        for (const COMP_BOX *b = ctx->largeList->next; b != ctx->largeList; b = b->next) {
            if (l->box[1] >= b->box[1] - a && l->box[3] <= b->box[3] + a &&
                l->box[0] >= b->box[0] - a && l->box[2] <= b->box[2] + a) {
                l->kind = 1;
                break;
            }
        }
    }
    for (COMP_BOX *l = head->next; l != head; l = l->next) {
        if (l->kind != 1) continue;
        const int32_t *r = l->box;
        if (r[2] - r[0] < a || r[3] - r[1] < a) {
            l = deleteBoxNode(l);
            continue;
        }
        const int32_t wide[4] = {V ? r[0] - band : r[0], V ? r[1] : r[1] - band,
                                 V ? r[2] + band : r[2], V ? r[3] : r[3] + band};
        int32_t inLine = 0, inWide = 0;
        int status = countBlackPixelsInRect(&inLine, ctx->pict, r, 0, 1);
        if (status == ENG_OK) status = countBlackPixelsInRect(&inWide, ctx->pict, wide, 0, 1);
        if (status == ENG_ERR_MEMORY) return status;
        const int64_t lineArea = int64_t{r[2] - r[0] + 1} * (r[3] - r[1] + 1);
        const int64_t wideArea = int64_t{wide[2] - wide[0] + 1} * (wide[3] - wide[1] + 1);
        const int64_t bandArea = wideArea - lineArea;
        if (bandArea == 0) continue;
        if ((inWide - inLine) * 100.0 / static_cast<double>(bandArea) > threshold) {
            l = deleteBoxNode(l);
        }
    }
    return ENG_OK;
}

}  // namespace

/*
 * markRubyBoxesH: the class of every line of compList in its kind.
 *   Return: 1
 * Notes:
 *   1. Outside Latin mode a line lower than 60 % of lineH is a ruby line (2) when, walking the
 *      list, a line wider on both sides starting less than lineH below its bottom comes before
 *      one starting lineSpace or more below it.
 *   2. The others are 1 while bottom - top < 155 % of lineH (Latin mode: 150 % of that), else
 *      0; in TABLE_MODE every line is 1.
 */
int markRubyBoxesH(LayoutContext *ctx) {
    return markRuby<false>(ctx);
}

/* markRubyBoxesV: the same for columns (columnW, columnSpace; the ruby column stands right of
 * its base column), in Latin mode too. 1. */
int markRubyBoxesV(LayoutContext *ctx) {
    return markRuby<true>(ctx);
}

/*
 * deleteDenseNoiseBoxesH: lines covered by more than 6 small boxes per character pitch along
 * and per row across are deleted with those boxes (smallList sorted by top).
 *   Return: 1
 * Notes:
 *   1. With gapY + charH or gapX + charW 0 no line counts as dense.
 */
int deleteDenseNoiseBoxesH(LayoutContext *ctx) {
    return deleteDenseNoise<false>(ctx);
}
/* deleteDenseNoiseBoxesV: the axis swap (smallList by descending right). 1. */
int deleteDenseNoiseBoxesV(LayoutContext *ctx) {
    return deleteDenseNoise<true>(ctx);
}

/*
 * deleteCharsInDenseLargeBoxesH: lines inside a large box (widened by lineH / 2) are deleted
 * when under lineH / 2 in either span, or when the bands of 80 % of lineSpace above and below
 * them are more than 35 % black. A line whose band has no area is kept.
 *   Return: 1; -111 when a pixel count runs out of memory
 */
int deleteCharsInDenseLargeBoxesH(LayoutContext *ctx) {
    return deleteInDenseLarge<false>(ctx);
}
/* deleteCharsInDenseLargeBoxesV: the same with columnW, columnSpace, bands left and right,
 * and 32 %. 1; -111. */
int deleteCharsInDenseLargeBoxesV(LayoutContext *ctx) {
    return deleteInDenseLarge<true>(ctx);
}

/*
 * deleteNonTextLines: after block building, the blocks of compList whose shape cannot be text
 * are deleted with the small boxes they cover.
 *   Return: 1
 * Notes:
 *   1. With x = dpi x 4 / 100: a block thinner than 0.4 x in one direction needs its other
 *      side between 0.762 x and 7.62 x (a build whose form spares no band deletes it). A block passing that is kept when its widest line is at
 *      least 30 % of charW wide, or it has no line, or one line and a height up to 3 charH.
 */
int deleteNonTextLines(LayoutContext *ctx) {
    if (ctx == nullptr || ctx->compList == nullptr) return ENG_OK;
    const double x = ctx->pict->res * 4.0 / 100;
    const int32_t d = static_cast<int32_t>(4.0 * x / 10);
    const int32_t e = static_cast<int32_t>(x * 7.62);
    const int32_t f = static_cast<int32_t>(x * 0.762);
    COMP_BOX *head = ctx->compList;
    for (COMP_BOX *l = head->next; l != head; l = l->next) {
        l->group = 0;
        const int32_t w = eng::boxWidth(l), h = eng::boxHeight(l);
        const int32_t m = countBoxList(l->memberList);
        int32_t widest = 0;
        if (m > 0) {
            for (const COMP_BOX *line = l->memberList->next; line != l->memberList;
                 line = line->next) {
                if (eng::boxWidth(line) > widest) widest = eng::boxWidth(line);
            }
        }
        const bool band = eng::layoutBuildForm().thinGroupBandSpared;
        const bool shaped = (w >= d || (band && f <= h && h <= e)) &&
                            (h >= d || (band && f <= w && w <= e));
        if (shaped &&
            (widest >= ctx->charW * 30 / 100 || m == 0 || (m == 1 && h <= 3 * ctx->charH))) {
            continue;
        }
        const int32_t rect[4] = {l->box[0], l->box[1], l->box[2], l->box[3]};
        l = deleteBoxNode(l);
        deleteCoveredSmall<false>(ctx->smallList, rect);
    }
    return ENG_OK;
}

/*
 * deleteThinBoxesWithCovered: vertical writing, after block building: blocks narrower or lower
 * than (int)(dpi x 0.016) are deleted with the small boxes they cover (smallList by
 * descending right). Return: 1.
 */
int deleteThinBoxesWithCovered(LayoutContext *ctx) {
    if (ctx == nullptr || ctx->compList == nullptr) return ENG_OK;
    const int32_t a = static_cast<int32_t>(ctx->pict->res * 4.0 / 100 * 4.0 / 10);
    COMP_BOX *head = ctx->compList;
    for (COMP_BOX *l = head->next; l != head; l = l->next) {
        if (eng::boxWidth(l) >= a && eng::boxHeight(l) >= a) continue;
        const int32_t rect[4] = {l->box[0], l->box[1], l->box[2], l->box[3]};
        l = deleteBoxNode(l);
        deleteCoveredSmall<true>(ctx->smallList, rect);
    }
    return ENG_OK;
}
