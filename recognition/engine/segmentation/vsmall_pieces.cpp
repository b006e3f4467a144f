/*
 * vsmall_pieces.cpp: putting broken characters of a vertical line back together.
 *
 *   mergeSmallKanaV    small pieces on the right of the line joined above or below
 *   mergePiecePairsV   consecutive undecided pieces joined pairwise
 *
 * A join replaces its boxes by one PASS 60 record that owns them as its ring, so that the line
 * recognition can still take them apart. Unions are read through the recognition cache with
 * direction 2 and the line.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "enomen.h"
#include "seg_internal.h"
#include "segmentation/build_forms.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

constexpr int32_t kNoGap = 0x7FFF;
constexpr int16_t kNoReading = 0x7FFF;

/* The union of first .. last (consecutive in the list) read into out. */
int readUnion(RECG *out, const RECG *first, const RECG *last, CPict *page, LINE_FLD *line) {
    std::memset(out, 0, sizeof *out);
    std::memcpy(out->box, first->box, sizeof out->box);
    for (const RECG *r = first; r != last;) {
        r = r->Np;
        out->box[0] = std::min(out->box[0], r->box[0]);
        out->box[1] = std::min(out->box[1], r->box[1]);
        out->box[2] = std::max(out->box[2], r->box[2]);
        out->box[3] = std::max(out->box[3], r->box[3]);
    }
    return recogniseRecgCached(page, out, &segKeptRecgList, line, eng::kVerticalTextDirection);
}

bool isKana(uint16_t code) {
    return eng::segForm().isKana(code);
}

/* A join of mergeSmallKanaV: its reading and the run it replaces; pair is the two boxes of a
 * three-box join without q. */
struct Join {
    bool made = false;
    RECG reading{};
    RECG *first = nullptr, *last = nullptr;
    RECG pair{};
    bool acceptable = false, better = false;
};

/* The acceptance of a two-box join of a and b. */
void judgeTwo(Join &x, const RECG *a, const RECG *b, int16_t t, const LINE_FLD *line) {
    const int32_t d = eng::firstDist(&x.reading);
    const double mean = (eng::firstDist(a) + eng::firstDist(b)) / 2.0;
    x.acceptable = d < t && eng::segForm().heightFits(&x.reading, line, 20) != 0 && d < mean;
    x.better = d < eng::firstDist(a) && d < eng::firstDist(b);
}

/* The acceptance of a three-box join of a, b and c, whose pair reading is x.pair. */
void judgeThree(Join &x, const RECG *a, const RECG *b, const RECG *c, int16_t t,
                const LINE_FLD *line) {
    const int32_t d = eng::firstDist(&x.reading);
    const double mean = (eng::firstDist(a) + eng::firstDist(b) + eng::firstDist(c)) / 3.0;
    x.better = d < eng::firstDist(a) && d < eng::firstDist(b) && d < eng::firstDist(c) &&
               d < eng::firstDist(&x.pair);
    x.acceptable = eng::segForm().heightFits(&x.reading, line, 20) != 0 && d < mean &&
                   (d < t || (x.better && d < 1.3 * t));
}

/* Of two joins, the acceptable one; of two acceptable ones, the first when it reads better
 * (smaller distance), else the second. Null when neither is acceptable. */
Join *choose(Join &first, Join &second) {
    const bool a = first.made && first.acceptable, b = second.made && second.acceptable;
    if (a && b) {
        return eng::firstDist(&first.reading) < eng::firstDist(&second.reading) ? &first : &second;
    }
    return a ? &first : (b ? &second : nullptr);
}

/* ---- Piece pairs ---- */

/* A reading of a union that may be at hand: valid, and the piece it starts at. */
struct Reading {
    bool valid = false;
    RECG recg{};
};

/* The first alternative of r's Dp chain (an undecided record's) as a reading. */
void takeFirstAlternative(Reading &out, const RECG *r) {
    std::memset(&out.recg, 0, sizeof out.recg);
    std::memcpy(out.recg.box, r->Dp->box, sizeof out.recg.box);
    copyRecgCand(r->Dp, &out.recg);
    out.valid = true;
}

/* The look-alike unions kept apart, in a build that has the exceptions (segForm). */
bool isTwoStrokeCode(uint16_t code) {
    return eng::segForm().unionLookalikes && (code == 0x93F1 || code == 0x836A); /* '二', 'ニ' */
}

bool isTeeCode(uint16_t code) {
    return eng::segForm().unionLookalikes && (code == 0x8273 || code == 0x929A); /* 'Ｔ', '丁' */
}

/* One run of undecided pieces of mergePiecePairsV. */
int mergeRun(const std::vector<RECG *> &run, LINE_FLD *line, CPict *page) {
    RECG *head = line->Rp;
    const int32_t W = line->lineWord[LINE_CHAR_W];
    const int32_t H = line->lineWord[LINE_CHAR_H];
    const int16_t T = line->lineWord[LINE_RELIABLE_DIST];
    const int32_t d = H * eng::segParam(SEG_V_PAIR_HEIGHT_PCT) / 100;
    const size_t n = run.size();
    if (n == 1) {
        RECG *u = run[0];
        if (eng::firstDist(u) < T && eng::recgHeight(u) < H * 150 / 100)
            u->PASS = SEG_PASS_RELIABLE;
        return ENG_OK;
    }
    size_t c = 0;
    bool fresh = true;
    Reading next;  // the union of the previous pair's second piece and its successor
    size_t nextAt = n;
    while (c + 1 < n) {
        RECG *pc = run[c];
        RECG *ps = run[c + 1];
        // The pieces from c whose joined height stays below d, and the largest gap among them.
        size_t fit = 1;
        int32_t largest = INT32_MIN;
        size_t afterLargest = c + 1;
        while (c + fit < n && run[c + fit]->box[3] - pc->box[1] + 1 < d) {
            const int32_t gap = run[c + fit]->box[1] - run[c + fit - 1]->box[3];
            if (gap > largest) {
                largest = gap;
                afterLargest = c + fit;
            }
            ++fit;
        }
        const size_t stop = c + fit;
        if (fit < 2) {
            c += 1;
            fresh = false;
            continue;
        }
        if (fit >= 3) {
            const RECG *beforeStop = run[stop - 1];
            const bool wideGapBeforeStop = stop < n && run[stop]->box[1] - beforeStop->box[3] >
                                                           beforeStop->box[3] - beforeStop->box[1];
            if (!eng::segForm().resumeAfterWidestGap || afterLargest == c + 1 || largest <= 0 ||
                largest <= eng::recgHeight(pc) || wideGapBeforeStop) {
                c = stop;
            } else {
                c = afterLargest;
            }
            fresh = false;
            continue;
        }
        // Exactly c and s fit: the pair's union U.
        Reading U;
        if (next.valid && nextAt == c) {
            U = next;
        } else if (pc->Dp != nullptr) {
            takeFirstAlternative(U, pc);
        } else {
            const int status = readUnion(&U.recg, pc, ps, page, line);
            if (status <= 0) return status;
            U.valid = true;
        }
        next.valid = false;
        RECG *l = ps->Np;
        const int32_t uHeight = eng::recgHeight(&U.recg);
        const uint16_t uCode = U.recg.code[0];
        if (l != head) {
            bool keepApart = false;
            if (uHeight > W * 0.8 &&
                (isTwoStrokeCode(uCode) || ps->box[1] - pc->box[1] > 0.7 * uHeight)) {
                const bool flatNext = l->box[3] - pc->box[1] + 1 < 1.5 * d &&
                                      l->box[2] - l->box[0] >= 3 * (l->box[3] - l->box[1]) + 3;
                keepApart = flatNext || ps->box[1] - U.recg.box[3] < (ps->box[1] - pc->box[1]) / 2;
            }
            if (isTeeCode(uCode) && pc->box[3] + 1 < ps->box[1]) keepApart = true;
            if (keepApart) {
                c += 1;
                fresh = false;
                continue;
            }
        }
        // N, the next pair's reading.
        int32_t nDist = kNoReading;
        if (c + 1 != n - 1 && l->box[3] - ps->box[1] + 1 < d) {
            if (ps->Dp != nullptr) {
                takeFirstAlternative(next, ps);
            } else {
                const int status = readUnion(&next.recg, ps, l, page, line);
                if (status <= 0) return status;
                next.valid = true;
            }
            nextAt = c + 1;
            nDist = eng::firstDist(&next.recg);
        }
        const int32_t uDist = eng::firstDist(&U.recg);
        const double mean = (eng::firstDist(pc) + eng::firstDist(ps)) / 2.0;
        if (1.2 * T > uDist && uDist < nDist && uDist < mean) {
            RECG *merged = nullptr;
            const int status = replaceRunWithMergedRecg(&merged, &U.recg, pc, ps);
            if (status != ENG_OK) return status;
            next.valid = false;
            c += 2;
            fresh = true;
            continue;
        }
        if (fresh && pc->PASS == SEG_PASS_UNDECIDED && ps->PASS == SEG_PASS_UNDECIDED &&
            uDist > T * 120 / 100 && eng::firstDist(pc) < uDist * 70 / 100 &&
            eng::firstDist(ps) < uDist * 80 / 100 && pc->box[3] - pc->box[1] >= H * 40 / 100) {
            pc->PASS = SEG_PASS_RELIABLE_LEFT;
            c += 1;
            continue;
        }
        c += 1;
        fresh = false;
    }
    return ENG_OK;
}

}  // namespace

/*
 * mergeSmallKanaV
 *   c = w x sidePiecePct / 100 and xr = R - w x sidePieceXPct / 100 for a line of width w and
 *   right edge R. Pieces narrower and shorter than c, not flat nor thin, centred right of xr
 *   get PASS 5; each is joined with the box above (A) or below (B) when the gap there is below
 *   c, or with the two above (C) or below (D) when they span less than an expected height.
 *   The acceptable two-box join is chosen before a three-box one, and made only when it reads
 *   better than its parts; a piece left alone keeps 5, or -1 when it was refused or the gap
 *   above is the larger and kana follow.
 */
int mergeSmallKanaV(LINE_FLD *line, CPict *page) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    RECG *head = line->Rp;
    const int32_t w = line->box[2] - line->box[0] + 1;
    const int32_t H = line->lineWord[LINE_CHAR_H];
    const int16_t T = line->lineWord[LINE_RELIABLE_DIST];
    const int32_t c = w * eng::segParam(SEG_SIDE_PIECE_PCT) / 100;
    const int32_t xr = line->box[2] - w * eng::segParam(SEG_SIDE_PIECE_X_PCT) / 100;
    for (RECG *r = head->Np; r != head; r = r->Np) {
        r->PASS = SEG_PASS_UNDECIDED;
        const int32_t v = eng::recgWidth(r), h = eng::recgHeight(r);
        if (v <= 2 * h && h <= 4 * v && (r->box[0] + r->box[2]) / 2 > xr && v < c && h < c) {
            r->PASS = SEG_PASS_SMALL_LOW;
        }
    }
    for (RECG *q = head->Np; q != head; q = q->Np) {
        if (q->PASS != SEG_PASS_SMALL_LOW) continue;
        RECG *p1 = q->Bp != head ? q->Bp : nullptr;
        RECG *p2 = p1 != nullptr && p1->Bp != head ? p1->Bp : nullptr;
        RECG *s1 = q->Np != head ? q->Np : nullptr;
        RECG *s2 = s1 != nullptr && s1->Np != head ? s1->Np : nullptr;
        const int32_t f = p1 != nullptr ? q->box[1] - p1->box[3] + 1 : kNoGap;
        const int32_t g = s1 != nullptr ? s1->box[1] - q->box[3] + 1 : kNoGap;
        const uint16_t nc = s1 != nullptr ? s1->code[0] : 0;
        Join A, B, C, D;
        int status = ENG_OK;
        if (f < c && p1 != nullptr) {
            if ((status = readUnion(&A.reading, p1, q, page, line)) <= 0) return status;
            A.made = true;
            A.first = p1;
            A.last = q;
            judgeTwo(A, p1, q, T, line);
            if (p2 != nullptr && q->box[1] - p2->box[3] + 1 < H) {
                if ((status = readUnion(&C.reading, p2, q, page, line)) <= 0) return status;
                if ((status = readUnion(&C.pair, p2, p1, page, line)) <= 0) return status;
                C.made = true;
                C.first = p2;
                C.last = q;
                judgeThree(C, p2, p1, q, T, line);
            }
        }
        if (g < c && s1 != nullptr) {
            if ((status = readUnion(&B.reading, q, s1, page, line)) <= 0) return status;
            B.made = true;
            B.first = q;
            B.last = s1;
            judgeTwo(B, q, s1, T, line);
            if (s2 != nullptr && s2->box[1] - q->box[3] + 1 < H) {
                if ((status = readUnion(&D.reading, q, s2, page, line)) <= 0) return status;
                if ((status = readUnion(&D.pair, s1, s2, page, line)) <= 0) return status;
                D.made = true;
                D.first = q;
                D.last = s2;
                judgeThree(D, q, s1, s2, T, line);
            }
        }
        Join *chosen = choose(A, B);
        if (chosen == nullptr) chosen = choose(C, D);
        if (chosen == nullptr) {
            if (f > g && isKana(nc)) q->PASS = SEG_PASS_UNDECIDED;
            continue;
        }
        if (!chosen->better) {
            q->PASS = SEG_PASS_UNDECIDED;
            continue;
        }
        RECG *merged = nullptr;
        if ((status = replaceRunWithMergedRecg(&merged, &chosen->reading, chosen->first,
                                               chosen->last)) != ENG_OK) {
            return status;
        }
        q = merged;
    }
    return ENG_OK;
}

/*
 * mergePiecePairsV
 *   d = H x vPairHeightPct / 100. Each run of undecided pieces between decided records: a
 *   lone piece reading below T and shorter than 1.5 H gets PASS 80; in a longer run, a piece
 *   and its successor whose joined height stays below d join when their union reads below
 *   1.2 T, better than the union of the successor with the piece after it and better than the
 *   mean of the two; a flat next piece or a wide gap keeps two strokes ('二', 'ニ', 'Ｔ', '丁')
 *   apart; a reliable upper piece of a badly reading pair gets PASS 120.
 */
int mergePiecePairsV(LINE_FLD *line, CPict *page) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    RECG *head = line->Rp;
    eng::resetTransientPass(head);
    std::vector<RECG *> run;
    for (RECG *r = head->Np;;) {
        RECG *next = r->Np;
        if (r != head && r->PASS == SEG_PASS_UNDECIDED) {
            run.push_back(r);
            r = next;
            continue;
        }
        if (!run.empty()) {
            const int status = mergeRun(run, line, page);
            if (status <= 0) return status;
            run.clear();
        }
        if (r == head) break;
        r = next;
    }
    return ENG_OK;
}
