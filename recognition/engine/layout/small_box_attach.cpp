/*
 * small_box_attach.cpp: the small boxes set aside before line building (dots, accents,
 * punctuation, broken strokes) go to the lines they belong to.
 *
 *   attachSmallBoxesToLinesH, attachSmallBoxesToLinesV
 *
 * A first sweep deletes the small boxes near no block. Each remaining box large enough to
 * matter collects the lines near it (of the one block it overlaps, or of every block when it
 * overlaps none) into a candidate array of 30 slots; the line chosen among them takes the box
 * unless the box is tiny against the line.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "block_steps.h"
#include "box_ring.h"
#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "mode_codes.h"
#include "rects.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

using eng::BoxRing;

namespace {

using eng::kTableStyle;
constexpr int32_t kCandidateSlots = 30;

using eng::overlaps;

// The candidate lines of one box: the count rises to 29, then each further candidate takes
// the last slot, so at most 30 are compared and the last slot holds the latest.
struct Candidates {
    COMP_BOX *slot[kCandidateSlots];
    int32_t seen = 0;
    void add(COMP_BOX *line) {
        slot[std::min(seen, kCandidateSlots - 1)] = line;
        ++seen;
    }
    int32_t count() const { return std::min(seen, kCandidateSlots); }
};

// The vertical-writing choice among several candidate columns: the least weighted squared
// distance from the box's centre to a corner of a member inside the window; the earlier
// candidate on a tie, the first when no corner lies in the window.
COMP_BOX *chooseColumnForBox(const LayoutContext *ctx, const COMP_BOX *s, COMP_BOX *const *cands,
                             int32_t n) {
    const int64_t xc = (int64_t{s->box[0]} + s->box[2]) / 2;
    const int64_t yc = (int64_t{s->box[1]} + s->box[3]) / 2;
    const int64_t across = ctx->columnSpace;
    const int64_t along = int64_t{ctx->charH} + ctx->gapY;
    COMP_BOX *best = nullptr;
    int64_t bestScore = 0;
    for (int32_t i = 0; i < n; ++i) {
        COMP_BOX *l = cands[i];
        if (l->memberList == nullptr) continue;
        const int64_t weight = std::llabs(xc - l->box[0]) + std::llabs(xc - l->box[2]) <
                                       int64_t{ctx->columnW} * 60 / 100
                                   ? 10
                                   : 25;
        bool found = false;
        int64_t score = 0;
        for (const COMP_BOX *m = l->memberList->next; m != l->memberList; m = m->next) {
            for (int cx : {0, 2}) {
                for (int cy : {1, 3}) {
                    const int64_t X = m->box[cx], Y = m->box[cy];
                    if (!(xc - across < X && X < xc + across && yc - along < Y && Y < yc + along)) {
                        continue;
                    }
                    const int64_t d = weight * ((X - xc) * (X - xc) + (Y - yc) * (Y - yc));
                    if (!found || d < score) score = d;
                    found = true;
                }
            }
        }
        if (found && (best == nullptr || score < bestScore)) {
            best = l;
            bestScore = score;
        }
    }
    return best != nullptr ? best : cands[0];
}

template <bool Vertical>
class SmallBoxAttacher {
public:
    SmallBoxAttacher(LayoutContext *ctx, int32_t minOverlap, int32_t maxSize)
        : ctx_(ctx), minOverlap_(minOverlap), maxSize_(maxSize) {}

    int run() {
        if (countBoxList(ctx_->compList) == 0 || countBoxList(ctx_->smallList) == 0) return ENG_OK;
        COMP_BOX *small = ctx_->smallList;
        if (Vertical) {
            if (quickSortBoxListByRightDesc(small) != ENG_OK) return ENG_ERR_MEMORY;
        } else {
            sortBoxListByTop(small);
        }
        markNearBlocks();
        for (COMP_BOX *s = small->next; s != small; s = s->next) {
            if (s->kind == 0) s = deleteBoxNode(s);
        }
        for (COMP_BOX *s = small->next; s != small; s = s->next) {
            const int64_t least =
                Vertical ? VLayoutParams[VLP_vMinAttachSpan] : LayoutParams[LP_minAttachSpan];
            if (int64_t{s->box[2]} - s->box[0] + 1 + s->box[3] - s->box[1] + 1 < least) continue;
            COMP_BOX *line = chooseLine(s);
            if (line == nullptr) continue;
            const int64_t lineSize = Vertical ? int64_t{line->box[2]} - line->box[0] + 1
                                              : int64_t{line->box[3]} - line->box[1] + 1;
            const int64_t tiny = lineSize / 20;
            if (int64_t{s->box[3]} - s->box[1] + 1 < tiny &&
                int64_t{s->box[2]} - s->box[0] + 1 < tiny) {
                continue;
            }
            if (initBoxList(&line->memberList) != ENG_OK) return ENG_ERR_MEMORY;
            line->box[0] = std::min(line->box[0], s->box[0]);
            line->box[1] = std::min(line->box[1], s->box[1]);
            line->box[2] = std::max(line->box[2], s->box[2]);
            line->box[3] = std::max(line->box[3], s->box[3]);
            COMP_BOX *before = BoxRing::unlink(s);
            BoxRing::linkTail(line->memberList, s);
            s = before;
        }
        refreshGroupBoxes(ctx_->compList);
        return Vertical ? mergeLineMembers() : ENG_OK;
    }

private:
    // The first sweep: kind 1 for every small box near some block, 0 for the others.
    void markNearBlocks() {
        COMP_BOX *small = ctx_->smallList;
        setBoxListKind(small, 0);
        const int64_t alongTol = Vertical || ctx_->fmode.formStyle != kTableStyle
                                     ? (int64_t{Vertical ? ctx_->charH : ctx_->charW} +
                                        (Vertical ? ctx_->gapY : ctx_->gapX)) *
                                           60 / 100
                                     : int64_t{ctx_->charW} + ctx_->gapX;
        const int64_t acrossTol = (Vertical ? ctx_->columnSpace : ctx_->lineSpace) / 5;
        const int64_t spacing = Vertical ? ctx_->columnSpace : ctx_->lineSpace;
        COMP_BOX *blocks = ctx_->compList;
        for (const COMP_BOX *b = blocks->next; b != blocks; b = b->next) {
            int64_t r[4];
            if (Vertical) {
                r[0] = b->box[0] - acrossTol;
                r[1] = b->box[1] - alongTol;
                r[2] = b->box[2] + acrossTol;
                r[3] = b->box[3] + alongTol;
            } else {
                r[0] = b->box[0] - alongTol;
                r[1] = b->box[1] - acrossTol;
                r[2] = b->box[2] + alongTol;
                r[3] = b->box[3] + acrossTol;
            }
            for (COMP_BOX *s = small->next; s != small; s = s->next) {
                if (s->kind != 0) continue;
                const int64_t beyond = Vertical ? (b->box[0] - acrossTol) - s->box[2]
                                                : s->box[1] - (b->box[3] + acrossTol);
                if (beyond >= spacing) break;
                if (s->box[0] <= r[2] && r[0] <= s->box[2] && s->box[1] <= r[3] &&
                    r[1] <= s->box[3]) {
                    s->kind = 1;
                }
            }
        }
    }

    bool candidate(const COMP_BOX *s, const COMP_BOX *l) const {
        const int32_t *S = s->box, *L = l->box;
        if (Vertical) {
            const int64_t p = int64_t{ctx_->charH} + ctx_->gapY;
            const int64_t cs = ctx_->columnSpace;
            if (!(S[3] >= L[1] - p && S[1] <= L[3] + p && S[2] >= L[0] - cs / 10 &&
                  S[0] <= L[2] + cs / 5)) {
                return false;
            }
        } else {
            const int64_t f =
                isLatinLayout(ctx_->fmode) ? ctx_->lineSpace / 2 : ctx_->lineSpace / 5;
            const int64_t p = int64_t{ctx_->charW} + ctx_->gapX;
            if (!(S[1] <= L[3] + f && S[3] >= L[1] - f && S[2] >= L[0] - p / 2 &&
                  S[0] <= L[2] + p)) {
                return false;
            }
        }
        const int32_t u[4] = {std::min(S[0], L[0]), std::min(S[1], L[1]), std::max(S[2], L[2]),
                              std::max(S[3], L[3])};
        if (Vertical) {
            return boxListCrossesHLine(ctx_->hFrameList, u) != 1 &&
                   boxListCrossesVLine(ctx_->vFrameList, u) != 1;
        }
        return boxListCrossesVLine(ctx_->vFrameList, u) != 1 &&
               boxListCrossesHLine(ctx_->hFrameList, u) != 1;
    }

    // Whether the walk over the lines of the one overlapped block ends after this line.
    bool lastLine(const COMP_BOX *s, const COMP_BOX *l) const {
        if (Vertical) {
            const int64_t cs = ctx_->columnSpace;
            return (s->box[0] - cs / 5) - l->box[2] >= cs;
        }
        const int64_t f = isLatinLayout(ctx_->fmode) ? ctx_->lineSpace / 2 : ctx_->lineSpace / 5;
        return (l->box[1] - f) - s->box[3] >= ctx_->lineSpace;
    }

    COMP_BOX *chooseLine(const COMP_BOX *s) const {
        COMP_BOX *blocks = ctx_->compList;
        int32_t n = 0;
        for (const COMP_BOX *b = blocks->next; b != blocks; b = b->next) {
            if (overlaps(b->box, s->box)) ++n;
        }
        Candidates cands;
        for (const COMP_BOX *b = blocks->next; b != blocks; b = b->next) {
            if (n > 0 && !overlaps(b->box, s->box)) continue;
            if (b->memberList == nullptr) continue;
            for (COMP_BOX *l = b->memberList->next; l != b->memberList; l = l->next) {
                if (candidate(s, l)) cands.add(l);
                if (n == 1 && lastLine(s, l)) break;
            }
            if (n == 1) break;
        }
        if (cands.count() == 0) return nullptr;
        if (cands.count() == 1) return cands.slot[0];
        return Vertical ? chooseColumnForBox(ctx_, s, cands.slot, cands.count())
                        : chooseLineForBox(ctx_, s, cands.slot, cands.count());
    }

    // The members of every column merged where they overlap. 1; -111.
    int mergeLineMembers() const {
        COMP_BOX *blocks = ctx_->compList;
        for (COMP_BOX *b = blocks->next; b != blocks; b = b->next) {
            if (b->memberList == nullptr) continue;
            for (COMP_BOX *l = b->memberList->next; l != b->memberList; l = l->next) {
                if (mergeOverlappingBoxesV(l->memberList, ctx_->gapX, minOverlap_, maxSize_) ==
                    ENG_ERR_MEMORY) {
                    return ENG_ERR_MEMORY;
                }
            }
        }
        return ENG_OK;
    }

    LayoutContext *ctx_;
    int32_t minOverlap_, maxSize_;
};

}  // namespace

/*
 * attachSmallBoxesToLinesH
 *   in/out: ctx, smallList sorted by top, its boxes near no block deleted, those a line takes
 *           moved to the end of that line's members (the line grows to hold them); the rest
 *           stay for the caller to release; the group boxes refreshed
 *   in:     unusedA, unusedB, not read (the callers pass them)
 *   Return: 1; -111 when a member list head cannot be had
 * Notes:
 *   1. A box whose width plus height is under minAttachSpan stays; one lower and narrower than
 *      a twentieth of its chosen line's height stays too.
 *   2. Candidates: the lines within lineSpace / 5 (Latin mode lineSpace / 2) across and from
 *      half a pitch before to a pitch after along, their union with the box crossed by no frame
 *      line; several go to chooseLineForBox.
 */
int attachSmallBoxesToLinesH(LayoutContext *ctx, int32_t unusedA, int32_t unusedB) {
    (void)unusedA;
    (void)unusedB;
    if (ctx == nullptr) return ENG_OK;
    return SmallBoxAttacher<false>(ctx, 0, 0).run();
}

/* attachSmallBoxesToLinesV: the same for columns (smallList by descending right); afterwards
 * the members of every column are merged with mergeOverlappingBoxesV (gapX, minOverlap,
 * maxSize). 1; -111. */
int attachSmallBoxesToLinesV(LayoutContext *ctx, int32_t minOverlap, int32_t maxSize) {
    if (ctx == nullptr) return ENG_OK;
    return SmallBoxAttacher<true>(ctx, minOverlap, maxSize).run();
}
