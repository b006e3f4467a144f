/*
 * box_marks.cpp: the two marking rules that run between the merges and the cuts of a
 * horizontal line.
 *
 *   markIsolatedBoxes   small boxes that read reliably and stand apart: PASS 30
 *   markNarrowBoxes     narrow boxes that read reliably and cannot join a neighbour: PASS 70
 *   markIsolatedBoxesV, markShortBoxesV   their twins in vertical lines
 *
 * All walk the line once from its first record; a record marked in the walk counts as decided
 * for the records after it. Widths are normalised by the first code's typical width; the
 * vertical rules measure raw heights and test no code.
 */
#include "enomen.h"
#include "seg_internal.h"
#include "segmentation/build_forms.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

int32_t normalisedWidth(const RECG *r) {
    return scaleByCodeWidth(r->code[0], eng::recgWidth(r));
}

/* The neighbours of q in its line: null for the head side. */
struct Place {
    RECG *prev, *next;
};

Place placeOf(RECG *q, RECG *head) {
    return {q->Bp != head ? q->Bp : nullptr, q->Np != head ? q->Np : nullptr};
}

bool decided(const RECG *r) {
    return !eng::isUndecided(r);
}

/*
 * The table both rules share, by q's place: free(left, right) is the test against an
 * undecided neighbour (apart, or cannot join), small(n) the neighbour's size test, extra(q)
 * the test of a record with two neighbours (the size fit of the isolated rule), firstOk(q)
 * the code test of a first or only record and laterOk(q) that of a later one, which a middle
 * record with a decided left neighbour skips when noCodeTestAfterDecided is set.
 */
template <class Free, class Small, class Extra, class FirstCode, class LastCode>
bool placeHolds(RECG *q, const Place &at, Free free, Small small, Extra extra, FirstCode firstOk,
                LastCode laterOk, bool noCodeTestAfterDecided) {
    RECG *p = at.prev, *n = at.next;
    if (p == nullptr && n == nullptr) return firstOk(q);
    if (p == nullptr) return firstOk(q) && (decided(n) || (free(q, n) && small(n)));
    if (n == nullptr) return laterOk(q) && (decided(p) || (free(p, q) && small(p)));
    const bool pd = decided(p), nd = decided(n);
    if (!pd && !nd)
        return free(p, q) && free(q, n) && small(p) && small(n) && extra(q) && laterOk(q);
    if (!pd) return free(p, q) && small(p) && small(n) && extra(q) && laterOk(q);
    if (!nd) {
        return free(q, n) && small(p) && small(n) && extra(q) &&
               (noCodeTestAfterDecided || laterOk(q));
    }
    return small(p) && small(n) && extra(q) && (noCodeTestAfterDecided || laterOk(q));
}

}  // namespace

/*
 * markIsolatedBoxes
 *   S = W x smallPiecePct / 100, Og = G x isolatedGapPct / 100, Op = P x isolatedPitchPct /
 *   100. An undecided record narrower than S that reads below the reliable distance gets
 *   PASS 30 when its place allows: apart from each undecided neighbour (gap at least Og and
 *   centres more than Op apart), the neighbours small, its size fit for its code in the middle
 *   of the line; a first record never reads カ, a later one never レ or ロ (except a middle
 *   record whose right neighbour is undecided or both are decided). Codes, width scaling and
 *   size fit are the build's (segForm).
 */
int markIsolatedBoxes(LINE_FLD *line) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    RECG *head = line->Rp;
    eng::resetTransientPass(head);
    const int32_t s = line->lineWord[LINE_CHAR_W] * eng::segParam(SEG_SMALL_PIECE_PCT) / 100;
    const int32_t og = line->lineWord[LINE_GAP_W] * eng::segParam(SEG_ISOLATED_GAP_PCT) / 100;
    const int32_t op = line->lineWord[LINE_PITCH] * eng::segParam(SEG_ISOLATED_PITCH_PCT) / 100;
    const int16_t reliable = line->lineWord[LINE_RELIABLE_DIST];
    auto apart = [og, op](const RECG *left, const RECG *right) {
        const int32_t gap = right->box[0] - left->box[2];
        const int32_t centres =
            ((right->box[0] + right->box[2]) - (left->box[0] + left->box[2])) / 2;
        return gap >= og && centres > op;
    };
    const eng::SegForm &f = eng::segForm();
    auto width = [&f](const RECG *r) { return f.scaleWidth(r->code[0], eng::recgWidth(r)); };
    auto small = [s, &width](const RECG *n) { return width(n) < s; };
    auto fits = [line, &f](const RECG *q) { return f.sizeFits(q, line, 30) != 0; };
    auto firstOk = [&f](const RECG *q) { return q->code[0] != f.firstNot; };
    auto laterOk = [&f](const RECG *q) {
        return q->code[0] != f.laterNot[0] && q->code[0] != f.laterNot[1];
    };
    for (RECG *q = head->Np; q != head; q = q->Np) {
        if (q->PASS != SEG_PASS_UNDECIDED || width(q) >= s) continue;
        if (eng::firstDist(q) >= reliable) continue;
        if (placeHolds(q, placeOf(q, head), apart, small, fits, firstOk, laterOk, true)) {
            q->PASS = SEG_PASS_ISOLATED;
        }
    }
    return ENG_OK;
}

/*
 * markNarrowBoxes
 *   C = b x narrowPiecePct / 100 with b the line's size base. An undecided record narrower
 *   than C that reads below the reliable distance gets PASS 70 when it cannot join an
 *   undecided neighbour (their span at least C) and the neighbours are small (right - left at
 *   most C), as its place asks.
 */
int markNarrowBoxes(LINE_FLD *line) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    RECG *head = line->Rp;
    eng::resetTransientPass(head);
    const int32_t c = getLineSizeBase(line) * eng::segParam(SEG_NARROW_PIECE_PCT) / 100;
    const int16_t reliable = line->lineWord[LINE_RELIABLE_DIST];
    auto cannotJoin = [c](const RECG *left, const RECG *right) {
        return right->box[2] - left->box[0] >= c;
    };
    auto small = [c](const RECG *n) { return n->box[2] - n->box[0] <= c; };
    auto any = [](const RECG *) { return true; };
    for (RECG *q = head->Np; q != head; q = q->Np) {
        if (q->PASS != SEG_PASS_UNDECIDED || normalisedWidth(q) >= c) continue;
        if (eng::firstDist(q) >= reliable) continue;
        if (placeHolds(q, placeOf(q, head), cannotJoin, small, any, any, any, false)) {
            q->PASS = SEG_PASS_NARROW;
        }
    }
    return ENG_OK;
}

namespace {

bool anyRecg(const RECG *) {
    return true;
}

int32_t rawHeight(const RECG *r) {
    return r->box[3] - r->box[1];
}

}  // namespace

/*
 * markIsolatedBoxesV
 *   l = H x vIsolatedSizePct / 100, m = P x vIsolatedPitchPct / 100, t = G x vIsolatedGapPct
 *   / 100. An undecided record shorter than l that reads below the reliable distance gets
 *   PASS 30 when its place allows: apart from each undecided neighbour (gap at least t and
 *   centres more than m apart), the neighbours small (bottom - top at most l).
 */
int markIsolatedBoxesV(LINE_FLD *line) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    RECG *head = line->Rp;
    eng::resetTransientPass(head);
    const int32_t l = line->lineWord[LINE_CHAR_H] * eng::segParam(SEG_V_ISOLATED_SIZE_PCT) / 100;
    const int32_t m = line->lineWord[LINE_PITCH] * eng::segParam(SEG_V_ISOLATED_PITCH_PCT) / 100;
    const int32_t t = line->lineWord[LINE_GAP_W] * eng::segParam(SEG_V_ISOLATED_GAP_PCT) / 100;
    const int16_t reliable = line->lineWord[LINE_RELIABLE_DIST];
    auto apart = [t, m](const RECG *upper, const RECG *lower) {
        const int32_t gap = lower->box[1] - upper->box[3];
        const int32_t centres =
            ((lower->box[1] + lower->box[3]) - (upper->box[1] + upper->box[3])) / 2;
        return gap >= t && centres > m;
    };
    auto small = [l](const RECG *n) { return rawHeight(n) <= l; };
    for (RECG *q = head->Np; q != head; q = q->Np) {
        if (q->PASS != SEG_PASS_UNDECIDED || eng::recgHeight(q) >= l) continue;
        if (eng::firstDist(q) >= reliable) continue;
        if (placeHolds(q, placeOf(q, head), apart, small, anyRecg, anyRecg, anyRecg, true)) {
            q->PASS = SEG_PASS_ISOLATED;
        }
    }
    return ENG_OK;
}

/*
 * markShortBoxesV
 *   C = H x vShortPiecePct / 100. An undecided record shorter than C that reads below the
 *   reliable distance gets PASS 70 when it cannot join an undecided neighbour (the span from
 *   the upper top to the lower bottom at least C) and the neighbours are small (bottom - top
 *   at most C), as its place asks.
 */
int markShortBoxesV(LINE_FLD *line) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    RECG *head = line->Rp;
    eng::resetTransientPass(head);
    const int32_t c = line->lineWord[LINE_CHAR_H] * eng::segParam(SEG_V_SHORT_PIECE_PCT) / 100;
    const int16_t reliable = line->lineWord[LINE_RELIABLE_DIST];
    auto cannotJoin = [c](const RECG *upper, const RECG *lower) {
        return lower->box[3] - upper->box[1] >= c;
    };
    auto small = [c](const RECG *n) { return rawHeight(n) <= c; };
    for (RECG *q = head->Np; q != head; q = q->Np) {
        if (q->PASS != SEG_PASS_UNDECIDED || eng::recgHeight(q) >= c) continue;
        if (eng::firstDist(q) >= reliable) continue;
        if (placeHolds(q, placeOf(q, head), cannotJoin, small, anyRecg, anyRecg, anyRecg, false)) {
            q->PASS = SEG_PASS_NARROW;
        }
    }
    return ENG_OK;
}
