/*
 * line_cleanup.cpp: what is not text leaves the blocks, and the text area is fixed.
 *
 *   Line filters   deleteNoisyLinesH, deleteNoisyLinesV, deleteThinPictureLinesH,
 *                  deleteThinPictureLinesV, deleteSpeckLinesH, deleteSpeckLinesV
 *   Text area      computeTextAreaH, computeTextAreaV
 *   Large boxes    deletePictureBoxesInLargeBoxesH, deletePictureBoxesInLargeBoxesV,
 *                  clearPictureRegions, deleteSmallBoxesInLargeBoxesH,
 *                  deleteSmallBoxesInLargeBoxesV
 *
 * The region classifier decides what is a picture (its classes 101 and 104). Lengths that
 * follow the resolution are computed in doubles from dpi x 4.0 / 100.0 and truncated.
 */
#include <algorithm>
#include <climits>
#include <cstdint>

#include "block_steps.h"
#include "common_boxes.h"
#include "enomen.h"
#include "large_box_codes.h"
#include "layout_steps.h"
#include "mode_codes.h"
#include "rects.h"
#include "base/boxes_stage.h"

namespace {

using eng::kPictureRegion;
using eng::kTableStyle;

int64_t w(const int32_t *r) {
    return int64_t{r[2]} - r[0] + 1;
}
int64_t h(const int32_t *r) {
    return int64_t{r[3]} - r[1] + 1;
}

// Whether the region classifier calls the rectangle a picture. 1; -111.
int classify(const LayoutContext *ctx, const int32_t *rect, bool &picture,
             uint16_t *cls = nullptr) {
    uint16_t regionClass = 0;
    double s1 = 0, s2 = 0;
    const int status = classifyRegionType(&regionClass, ctx->pict, rect, &s1, &s2);
    if (status == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    if (status != ENG_OK) regionClass = REGION_TEXT;
    picture = regionClass == REGION_PICTURE || regionClass == REGION_PICTURE_B;
    if (cls != nullptr) *cls = regionClass;
    return ENG_OK;
}

double unit(const LayoutContext *ctx) {
    return ctx->pict->res * 4.0 / 100.0;
}

bool within(const int32_t *s, const int32_t *g, int64_t margin) {
    return s[1] >= g[1] - margin && s[3] <= g[3] + margin && s[0] >= g[0] - margin &&
           s[2] <= g[2] + margin;
}

using eng::overlaps;

// Runs test(block, line) over every line of every block (blockTest first deciding whether a
// block's lines are looked at); a line for which test answers 1 is deleted; then the group
// boxes are refreshed. 1; -111.
template <typename BlockTest, typename LineTest>
int filterLines(LayoutContext *ctx, BlockTest blockTest, LineTest test) {
    COMP_BOX *blocks = ctx->compList;
    if (countBoxList(blocks) == 0) return ENG_OK;
    for (COMP_BOX *b = blocks->next; b != blocks; b = b->next) {
        COMP_BOX *lines = b->memberList;
        if (lines == nullptr || !blockTest(b)) continue;
        for (COMP_BOX *l = lines->next; l != lines; l = l->next) {
            bool drop = false;
            const int status = test(l, drop);
            if (status != ENG_OK) return status;
            if (drop) l = deleteBoxNode(l);
        }
    }
    refreshGroupBoxes(blocks);
    return ENG_OK;
}

template <bool Vertical>
int deleteNoisyLines(LayoutContext *ctx) {
    const int64_t pitch =
        Vertical ? int64_t{ctx->gapY} + ctx->charH : int64_t{ctx->gapX} + ctx->charW;
    const int64_t small =
        Vertical ? VLayoutParams[VLP_vSmallBoxSize] : LayoutParams[LP_smallBoxSize];
    const int64_t least = Vertical ? VLayoutParams[VLP_vMinTextSize] : LayoutParams[LP_minTextSize];
    return filterLines(
        ctx, [](const COMP_BOX *) { return true; },
        [&](const COMP_BOX *l, bool &drop) -> int {
            const int32_t *L = l->box;
            const int64_t across = Vertical ? int64_t{L[2]} - L[0] : int64_t{L[3]} - L[1];
            if (across >= 2 * int64_t{Vertical ? ctx->charW : ctx->charH}) return ENG_OK;
            const int64_t length = Vertical ? h(L) : w(L);
            // A pitch of 0 (no measure) allows as many tiny members as one pitch.
            const int64_t n = pitch > 0 ? length / pitch : 0;
            const int64_t allowance = n > 0 ? 6 * n : 6;
            int64_t tiny = 0;
            if (const COMP_BOX *m = l->memberList) {
                for (const COMP_BOX *c = m->next; c != m; c = c->next) {
                    if (c->box[3] - c->box[1] < small && c->box[2] - c->box[0] < small) {
                        ++tiny;
                    }
                }
            }
            drop = tiny > allowance || (across < least && length < 2 * least);
            return ENG_OK;
        });
}

template <bool Vertical>
int deleteThinPictureLines(LayoutContext *ctx) {
    if (countBoxList(ctx->compList) == 0) return ENG_OK;
    const int64_t t = static_cast<int64_t>(unit(ctx) * 3.0 / 10.0);
    return filterLines(
        ctx,
        [&](const COMP_BOX *b) {
            return !Vertical || h(b->box) >= int64_t{ctx->charH} * 130 / 100;
        },
        [&](const COMP_BOX *l, bool &drop) -> int {
            if (w(l->box) >= t && h(l->box) >= t) return ENG_OK;
            return classify(ctx, l->box, drop);
        });
}

template <bool Vertical>
int deleteSpeckLines(LayoutContext *ctx) {
    if (countBoxList(ctx->compList) == 0) return ENG_OK;
    const int64_t s = static_cast<int64_t>(unit(ctx) * 7.0 / 10.0);
    return filterLines(
        ctx,
        [&](const COMP_BOX *b) {
            return !Vertical || h(b->box) >= int64_t{ctx->charH} * 130 / 100;
        },
        [&](const COMP_BOX *l, bool &drop) -> int {
            const COMP_BOX *m = l->memberList;
            if (m == nullptr) return ENG_OK;
            drop = true;
            for (const COMP_BOX *c = m->next; c != m; c = c->next) {
                const int64_t size =
                    Vertical ? int64_t{c->box[2]} - c->box[0] : int64_t{c->box[3]} - c->box[1];
                if (size >= s) drop = false;
            }
            return ENG_OK;
        });
}

template <bool Vertical>
int computeTextArea(LayoutContext *ctx) {
    const bool table = ctx->fmode.formStyle == kTableStyle;
    int64_t bound[4] = {INT_MAX, INT_MAX, -INT_MAX, -INT_MAX};
    auto widen = [&](int64_t l, int64_t t, int64_t r, int64_t b) {
        bound[0] = std::min(bound[0], std::min(l, r));
        bound[1] = std::min(bound[1], std::min(t, b));
        bound[2] = std::max(bound[2], std::max(l, r));
        bound[3] = std::max(bound[3], std::max(t, b));
    };
    COMP_BOX *blocks = ctx->compList;
    if (blocks != nullptr) {
        for (const COMP_BOX *b = blocks->next; b != blocks; b = b->next) {
            const int64_t bw = w(b->box), bh = h(b->box);
            bool take = table;
            if (!take && Vertical) {
                take = (bw > bh && bh > ctx->columnW / 2) || (bw <= bh && bw > ctx->charW / 2);
            } else if (!take) {
                take = (bw < bh && bw > ctx->charW / 2) || (bw >= bh && bh > ctx->lineH / 2);
            }
            if (take) widen(b->box[0], b->box[1], b->box[2], b->box[3]);
        }
    }
    if (table) {
        for (const COMP_BOX *list : {ctx->hRuleList, ctx->vRuleList}) {
            if (list == nullptr) continue;
            for (const COMP_BOX *l = list->next; l != list; l = l->next) {
                widen(l->box[0], l->box[1], l->box[2], l->box[3]);
            }
        }
    }
    const bool unset =
        bound[0] == INT_MAX || bound[1] == INT_MAX || bound[2] == -INT_MAX || bound[3] == -INT_MAX;
    if (ctx->fmode.modeSpareE == 1 || unset) {
        std::copy(ctx->regionRect, ctx->regionRect + 4, ctx->textArea);
    } else {
        for (int i = 0; i < 4; ++i) ctx->textArea[i] = static_cast<int32_t>(bound[i]);
    }
    if (table || (!Vertical && isLatinLayout(ctx->fmode)) || ctx->fmode.transaction == 2 ||
        countBoxList(blocks) == 0) {
        return ENG_OK;
    }
    for (COMP_BOX *s = blocks->next; s != blocks; s = s->next) {
        const int64_t sw = w(s->box), sh = h(s->box);
        bool suspect = !overlaps(s->box, ctx->textArea);
        if (Vertical) {
            suspect = suspect || (sw > sh && sh < ctx->columnW / 3) ||
                      (sw <= sh && sw < ctx->charW / 3) || sw <= VLayoutParams[VLP_vMinTextSize];
        } else {
            suspect = suspect || (sw < sh && sw < ctx->charW / 4) ||
                      (sw >= sh && sh < ctx->lineH / 3) || sh <= LayoutParams[LP_minTextSize];
        }
        if (!suspect) continue;
        bool picture = false;
        if (classify(ctx, s->box, picture) != ENG_OK) return ENG_ERR_MEMORY;
        if (picture) s = deleteBoxNode(s);
    }
    return ENG_OK;
}

bool haveBlocksAndLargeBoxes(const LayoutContext *ctx) {
    return countBoxList(ctx->compList) > 0 && countBoxList(ctx->largeList) > 0;
}

template <bool Vertical>
int deletePictureBoxesInLargeBoxes(LayoutContext *ctx) {
    if (!haveBlocksAndLargeBoxes(ctx)) return ENG_OK;
    const int64_t a = (Vertical ? ctx->columnW : ctx->lineH) / 2;
    COMP_BOX *blocks = ctx->compList;
    setBoxListKind(blocks, 0);
    for (const COMP_BOX *g = ctx->largeList->next; g != ctx->largeList; g = g->next) {
        for (COMP_BOX *s = blocks->next; s != blocks; s = s->next) {
            if (within(s->box, g->box, a)) s->kind = 1;
        }
    }
    for (COMP_BOX *s = blocks->next; s != blocks; s = s->next) {
        if (s->kind != 1) continue;
        bool drop = int64_t{s->box[2]} - s->box[0] < a || int64_t{s->box[3]} - s->box[1] < a;
        if (!drop && classify(ctx, s->box, drop) != ENG_OK) return ENG_ERR_MEMORY;
        if (drop) s = deleteBoxNode(s);
    }
    return ENG_OK;
}

template <bool Vertical>
int deleteSmallBoxesInLargeBoxes(LayoutContext *ctx) {
    if (!haveBlocksAndLargeBoxes(ctx)) return ENG_OK;
    const int64_t least = Vertical ? ctx->columnW : ctx->lineH;
    COMP_BOX *blocks = ctx->compList;
    for (const COMP_BOX *g = ctx->largeList->next; g != ctx->largeList; g = g->next) {
        if (g->group == kPictureRegion) continue;
        const int32_t *G = g->box;
        for (COMP_BOX *s = blocks->next; s != blocks; s = s->next) {
            const int32_t *S = s->box;
            const bool strictlyInside = G[1] < S[1] && S[3] < G[3] && G[0] < S[0] && S[2] < G[2];
            if (strictlyInside && (w(S) < least || h(S) < least)) s = deleteBoxNode(s);
        }
    }
    return ENG_OK;
}

}  // namespace

/*
 * deleteNoisyLinesH: a line lower than twice charH is deleted when it holds more than six
 * tiny members (both extents under smallBoxSize) per pitch gapX + charW of its width (six for a
 * line narrower than a pitch), or when it is lower than minTextSize and narrower than twice
 * that; then the group boxes are refreshed. Return: 1.
 */
int deleteNoisyLinesH(LayoutContext *ctx) {
    return ctx == nullptr ? ENG_OK : deleteNoisyLines<false>(ctx);
}
/* deleteNoisyLinesV: the same across columns (pitch gapY + charH, vSmallBoxSize,
 * vMinTextSize). Return: 1. */
int deleteNoisyLinesV(LayoutContext *ctx) {
    return ctx == nullptr ? ENG_OK : deleteNoisyLines<true>(ctx);
}

/* deleteThinPictureLinesH: lines narrower or lower than 0.012 x dpi that classify as picture
 * deleted. 1; -111. */
int deleteThinPictureLinesH(LayoutContext *ctx) {
    return ctx == nullptr ? ENG_OK : deleteThinPictureLines<false>(ctx);
}
/* deleteThinPictureLinesV: the same inside blocks at least 1.3 x charH high. 1; -111. */
int deleteThinPictureLinesV(LayoutContext *ctx) {
    return ctx == nullptr ? ENG_OK : deleteThinPictureLines<true>(ctx);
}

/* deleteSpeckLinesH: a line with a member list but no member at least 0.028 x dpi high is
 * deleted (a line without a list is kept). Return: 1. */
int deleteSpeckLinesH(LayoutContext *ctx) {
    return ctx == nullptr ? ENG_OK : deleteSpeckLines<false>(ctx);
}
/* deleteSpeckLinesV: members measured across (width), inside blocks at least 1.3 x charH
 * high. Return: 1. */
int deleteSpeckLinesV(LayoutContext *ctx) {
    return ctx == nullptr ? ENG_OK : deleteSpeckLines<true>(ctx);
}

/*
 * computeTextAreaH
 *   in/out: ctx, textArea the bound of the text-like blocks (table mode: of every block and
 *           ruled line); regionRect when the region is a frame or nothing was taken
 *   Return: 1; -111 from the region classifier
 * Notes:
 *   1. Outside table and Latin modes and transaction 2, a block outside the text area, very
 *      thin or very low is deleted when it classifies as a picture.
 */
int computeTextAreaH(LayoutContext *ctx) {
    return ctx == nullptr ? ENG_OK : computeTextArea<false>(ctx);
}
/* computeTextAreaV: the same for columns; Latin mode deletes too. 1; -111. */
int computeTextAreaV(LayoutContext *ctx) {
    return ctx == nullptr ? ENG_OK : computeTextArea<true>(ctx);
}

/* deletePictureBoxesInLargeBoxesH: blocks inside a large box widened by lineH / 2 are deleted
 * when thinner than that or classified as pictures (block kinds serve as marks and end 0 or
 * 1). 1; -111. */
int deletePictureBoxesInLargeBoxesH(LayoutContext *ctx) {
    return ctx == nullptr ? ENG_OK : deletePictureBoxesInLargeBoxes<false>(ctx);
}
/* deletePictureBoxesInLargeBoxesV: the same with columnW / 2. 1; -111. */
int deletePictureBoxesInLargeBoxesV(LayoutContext *ctx) {
    return ctx == nullptr ? ENG_OK : deletePictureBoxesInLargeBoxes<true>(ctx);
}

/*
 * clearPictureRegions
 *   in/out: ctx, for every large box not yet a picture region (group 552) that classifies as
 *           picture: the blocks inside it that classify as pictures deleted, and in a box
 *           under 2.4 x dpi both ways whose blocks cover less than a tenth of it every block
 *           inside; the ruled lines touching it deleted
 *   Return: 1; -111 from the region classifier
 */
int clearPictureRegions(LayoutContext *ctx) {
    if (ctx == nullptr || !haveBlocksAndLargeBoxes(ctx)) return ENG_OK;
    const int64_t lim = static_cast<int64_t>(unit(ctx) * 60.0);
    COMP_BOX *blocks = ctx->compList;
    for (const COMP_BOX *g = ctx->largeList->next; g != ctx->largeList; g = g->next) {
        if (g->group == kPictureRegion) continue;
        bool picture = false;
        uint16_t cls = 0;
        if (classify(ctx, g->box, picture, &cls) != ENG_OK) return ENG_ERR_MEMORY;
        if (cls == REGION_TEXT || cls == REGION_TEXT_B) continue;
        const int64_t gw = w(g->box), gh = h(g->box);
        const int64_t tenth = gw * gh / 10;
        for (COMP_BOX *s = blocks->next; s != blocks; s = s->next) {
            if (!within(s->box, g->box, 0)) continue;
            bool drop = false;
            if (classify(ctx, s->box, drop) != ENG_OK) return ENG_ERR_MEMORY;
            if (!drop && gw < lim && gh < lim) {
                int64_t covered = 0;
                for (const COMP_BOX *o = blocks->next; o != blocks; o = o->next) {
                    if (within(o->box, g->box, 0)) covered += w(o->box) * h(o->box);
                }
                drop = covered < tenth;
            }
            if (drop) s = deleteBoxNode(s);
        }
        removeBoxesInRect(g->box, ctx->hRuleList);
        removeBoxesInRect(g->box, ctx->vRuleList);
    }
    return ENG_OK;
}

/* deleteSmallBoxesInLargeBoxesH: blocks strictly inside a frame (not a picture region) and
 * narrower or lower than lineH deleted. Return: 1. */
int deleteSmallBoxesInLargeBoxesH(LayoutContext *ctx) {
    return ctx == nullptr ? ENG_OK : deleteSmallBoxesInLargeBoxes<false>(ctx);
}
/* deleteSmallBoxesInLargeBoxesV: the same against columnW. Return: 1. */
int deleteSmallBoxesInLargeBoxesV(LayoutContext *ctx) {
    return ctx == nullptr ? ENG_OK : deleteSmallBoxesInLargeBoxes<true>(ctx);
}
