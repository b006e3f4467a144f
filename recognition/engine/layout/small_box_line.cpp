/*
 * small_box_line.cpp: the line a small box (a dot, an accent, a piece of punctuation) belongs to
 * when it lies near several.
 *
 *   Choice              chooseLineForBox
 *
 * The general rule weighs the squared distance from the box's centre to the nearest corner of
 * each line's characters within a window: a box inside a short line counts least, a box
 * outside a tall line most. In Latin mode a dot just above a narrow tall letter goes to that
 * letter's line first, and between exactly two lines the one whose nearest character reaches
 * less far over the box wins.
 */
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"

namespace {

// The Latin rule of a dot over a narrow letter: the first candidate whose centre row lies
// below the box and that has a narrow, tall letter just under the box's centre.
COMP_BOX *lineOfDottedLetter(const COMP_BOX *box, COMP_BOX *const *candidates, int32_t n,
                             int32_t fx, double x) {
    const int32_t narrow = static_cast<int32_t>(x * 13.0 / 10.0);
    const int32_t reach = static_cast<int32_t>(x * 6.0 / 10.0);
    for (int32_t i = 0; i < n; ++i) {
        COMP_BOX *l = candidates[i];
        if (l->memberList == nullptr || box->box[3] >= (l->box[1] + l->box[3]) / 2) continue;
        for (const COMP_BOX *m = l->memberList->next; m != l->memberList; m = m->next) {
            const int32_t w = m->box[2] - m->box[0] + 1;
            const int32_t gap = m->box[1] - box->box[3];
            if (m->box[0] < fx && fx < m->box[2] && w < narrow && 0 < gap && gap < reach &&
                m->box[3] - m->box[1] >= w * 150 / 100) {
                return l;
            }
        }
    }
    return nullptr;
}

// The first member of a line within o of the box's centre column, or null.
const COMP_BOX *memberUnder(const COMP_BOX *line, int32_t fx, int32_t o) {
    if (line->memberList == nullptr) return nullptr;
    for (const COMP_BOX *m = line->memberList->next; m != line->memberList; m = m->next) {
        if (m->box[0] - o <= fx && fx <= m->box[2] + o) return m;
    }
    return nullptr;
}

// The Latin rule for two lines: the one whose nearest member reaches over the box the less.
COMP_BOX *lineOfTwoBySpan(const COMP_BOX *box, COMP_BOX *const *candidates, int32_t fx, int32_t fy,
                          double x) {
    const int32_t o = static_cast<int32_t>(3.5 * x / 10);
    const int32_t t = static_cast<int32_t>(x * 12.5 / 10);
    int32_t spans[2] = {0, 0};
    const COMP_BOX *members[2];
    for (int i = 0; i < 2; ++i) {
        const COMP_BOX *m = members[i] = memberUnder(candidates[i], fx, o);
        if (m == nullptr) continue;
        spans[i] = m->box[3] < fy ? box->box[3] - m->box[1] + 1 : m->box[3] - box->box[1] + 1;
    }
    if (members[0] != nullptr && members[0]->box[3] - members[0]->box[1] + 1 < t) spans[0] = 0;
    if (members[1] == nullptr || members[1]->box[3] - members[1]->box[1] + 1 < t || spans[0] == 0 ||
        spans[1] == 0) {
        return nullptr;
    }
    return spans[0] < spans[1] ? candidates[0] : candidates[1];
}

}  // namespace

/*
 * chooseLineForBox
 *   in:  ctx (gapX, charW, lineH, lineSpace, the Latin-mode bytes, the page's dpi); box;
 *        candidates, n line groups (n >= 2)
 *   Return: one of the candidates (the first when none has a corner in the window); null
 *           only for no candidate
 * Notes:
 *   1. Window: fx - v < X < fx + v, fy - lineSpace < Y < fy + lineSpace, v = gapX + charW,
 *      (fx, fy) the box's centre. A line scores u x the squared distance to its nearest
 *      member corner inside the window, u = 10 for a low line (|fy - top| + |fy - bottom|
 *      under 60 % of lineH), else 25, times 3 when the centre lies outside the line. The least
 *      score wins, the earlier of equal ones.
 */
COMP_BOX *chooseLineForBox(const LayoutContext *ctx, const COMP_BOX *box,
                           COMP_BOX *const *candidates, int32_t n) {
    if (ctx == nullptr || box == nullptr || candidates == nullptr || n <= 0) return nullptr;
    const int32_t fx = (box->box[0] + box->box[2]) / 2;
    const int32_t fy = (box->box[1] + box->box[3]) / 2;
    if (isLatinLayout(ctx->fmode) && ctx->pict != nullptr) {
        const double x = ctx->pict->res * 4.0 / 100;
        COMP_BOX *dotted = lineOfDottedLetter(box, candidates, n, fx, x);
        if (dotted != nullptr) return dotted;
        if (n == 2) {
            COMP_BOX *byspan = lineOfTwoBySpan(box, candidates, fx, fy, x);
            if (byspan != nullptr) return byspan;
        }
    }
    const int32_t v = ctx->gapX + ctx->charW;
    const int32_t low = ctx->lineH * 60 / 100;
    COMP_BOX *best = candidates[0];
    int32_t bestScore = INT32_MAX;
    for (int32_t i = 0; i < n; ++i) {
        COMP_BOX *l = candidates[i];
        if (countBoxList(l->memberList) == 0) continue;
        const bool within = l->box[0] < fx && fx < l->box[2] && l->box[1] < fy && fy < l->box[3];
        const int32_t t = within ? 1 : 3;
        const int32_t u =
            std::abs(fy - l->box[1]) + std::abs(fy - l->box[3]) < low ? 10 * t : 25 * t;
        int32_t score = INT32_MAX;
        for (const COMP_BOX *m = l->memberList->next; m != l->memberList; m = m->next) {
            for (const int32_t cx : {m->box[0], m->box[2]}) {
                if (!(fx - v < cx && cx < fx + v)) continue;
                for (const int32_t cy : {m->box[1], m->box[3]}) {
                    if (!(fy - ctx->lineSpace < cy && cy < fy + ctx->lineSpace)) continue;
                    const int32_t d = u * ((fx - cx) * (fx - cx) + (fy - cy) * (fy - cy));
                    if (d < score) score = d;
                }
            }
        }
        if (score < bestScore) {
            bestScore = score;
            best = l;
        }
    }
    return best;
}
