/*
 * piece_merge.cpp: joining small pieces and narrow pairs of a horizontal line by their
 * recognition distances.
 *
 *   Small low pieces   mergeSmallKana
 *   Narrow pairs       mergePiecePairs
 *
 * A join replaces its pieces by one PASS 60 record that keeps them as its ring
 * (replaceRunWithMergedRecg), so later steps still see the pieces. Every union is read through
 * the line cutting's cache (direction 1, with the line). Distances are compared in integer
 * arithmetic throughout.
 */
#include <cstdint>

#include "cut_rules_internal.h"
#include "segmentation/build_forms.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

using eng::firstDist;
using eng::leadCode;
using eng::recgHeight;
using eng::recgWidth;

constexpr int32_t kUnbounded = INT32_MAX;

/* The gap between a left box a and a right box b. */
int32_t gapOf(const RECG *a, const RECG *b) {
    return b->box[0] - a->box[2] + 1;
}

struct Union {
    RECG rec{};
    int32_t d() const { return firstDist(&rec); }
};

int readUnion(const RECG *a, const RECG *b, Union &u, LINE_FLD *line, CPict *page) {
    u.rec = RECG{};
    return recogniseUnionBox(a, b, &u.rec, page, line, 1);
}

bool fits(const RECG *r, const LINE_FLD *line) {
    return isRecgSizeFitForCode(r, line, 20) == 1;
}

/* Marks the small pieces low in the line PASS 5 (every other record PASS -1). */
void markSmallLowPieces(LINE_FLD *line) {
    RECG *head = line->Rp;
    const int32_t h = line->box[3] - line->box[1] + 1;
    const int32_t low = h * eng::segParam(SEG_LOW_PIECE_PCT) / 100;
    const int32_t y = line->box[3] - 36 * h / 100;
    for (RECG *r = head->Np; r != head; r = r->Np) r->PASS = SEG_PASS_UNDECIDED;
    for (RECG *r = head->Np; r != head; r = r->Np) {
        const int32_t rw = recgWidth(r);
        const int32_t rh = recgHeight(r);
        if (rh > 4 * rw || (r->box[1] + r->box[3]) / 2 <= y || rh >= low || rw >= low ||
            rw >= 2 * rh) {
            continue;
        }
        if (r->Bp == head || r->Np == head) {
            r->PASS = SEG_PASS_SMALL_LOW;
            continue;
        }
        const auto left = static_cast<int16_t>(gapOf(r->Bp, r));
        const auto right = static_cast<int16_t>(gapOf(r, r->Np));
        if (!(left > 3 * right)) r->PASS = SEG_PASS_SMALL_LOW;
    }
}

/* The tests of one side of a small piece: the pair join and the three-record join. */
struct SideTests {
    bool good = false;
    bool better = false;
    bool good3 = false;
    bool better3 = false;
    Union pair;
    Union three;
};

/*
 * The left tests of s (p and pp before it) or, mirrored, the right ones (n and nn after it).
 * near is the neighbour, far the one beyond it (null when absent). Return: 1 or a status.
 */
int testSide(RECG *s, RECG *near, RECG *far, bool left, LINE_FLD *line, CPict *page,
             SideTests &t) {
    const int32_t R = line->lineWord[LINE_RELIABLE_DIST];
    const int32_t W = line->lineWord[LINE_CHAR_W];
    int status = left ? readUnion(near, s, t.pair, line, page) : readUnion(s, near, t.pair, line, page);
    if (status <= 0) return status;
    const int32_t du = t.pair.d();
    t.better = du < firstDist(s) && du < firstDist(near);
    t.good = du < R && fits(&t.pair.rec, line) && du < (firstDist(near) + firstDist(s)) / 2;
    if (far == nullptr || firstDist(s) < R) return ENG_OK;
    if ((left ? gapOf(far, s) : gapOf(s, far)) >= W) return ENG_OK;
    Union two;
    status = left ? readUnion(&t.pair.rec, far, t.three, line, page)
                  : readUnion(far, &t.pair.rec, t.three, line, page);
    if (status <= 0) return status;
    status = left ? readUnion(near, far, two, line, page) : readUnion(near, far, two, line, page);
    if (status <= 0) return status;
    const int32_t d3 = t.three.d();
    const bool belowAll = d3 < firstDist(s) && d3 < firstDist(near) && d3 < firstDist(far);
    bool examined = d3 < R;
    if (belowAll) {
        t.better3 = d3 < two.d();
        examined = examined || (R * 1.3 > d3 && t.better3);
    }
    t.good3 = examined && fits(&t.three.rec, line) &&
              d3 < (firstDist(s) + firstDist(near) + firstDist(far)) / 3;
    return ENG_OK;
}

}  // namespace

/*
 * mergeSmallKana
 *   Small pieces low in the line (small kana, punctuation, the foot of a broken character)
 *   become PASS 5; each then joins its left or right neighbour, or the two records on one
 *   side, when the union reads reliably, fits the line and reads better than its parts; a
 *   piece with no acceptable join keeps PASS 5, one that fails the gap tests gets -1.
 *   Return: 1; -111; a recognition's status
 */
int mergeSmallKana(LINE_FLD *line, CPict *page) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    RECG *head = line->Rp;
    markSmallLowPieces(line);
    const int32_t h = line->box[3] - line->box[1] + 1;
    const int32_t low = h * eng::segParam(SEG_LOW_PIECE_PCT) / 100;
    const int32_t G = line->lineWord[LINE_GAP_W];
    for (RECG *s = head->Np; s != head;) {
        if (s->PASS != SEG_PASS_SMALL_LOW) {
            s = s->Np;
            continue;
        }
        RECG *p = s->Bp != head ? s->Bp : nullptr;
        RECG *pp = p != nullptr && p->Bp != head ? p->Bp : nullptr;
        RECG *n = s->Np != head ? s->Np : nullptr;
        RECG *nn = n != nullptr && n->Np != head ? n->Np : nullptr;
        const int32_t aq = p != nullptr ? gapOf(p, s) : kUnbounded;
        const int32_t ar = n != nullptr ? gapOf(s, n) : kUnbounded;
        if ((aq != kUnbounded && aq > ar) || ar < 2 * G) {
            s->PASS = SEG_PASS_UNDECIDED;
            s = s->Np;
            continue;
        }
        SideTests left;
        SideTests right;
        int status = ENG_OK;
        if (aq < low && (status = testSide(s, p, pp, true, line, page, left)) <= 0) return status;
        if (n != nullptr && ar < low &&
            (status = testSide(s, n, nn, false, line, page, right)) <= 0) {
            return status;
        }
        // The join chosen, pairs before threes: the side whose union reads better when both
        // are good; made only when its union also reads better than its parts.
        RECG *first = nullptr;
        RECG *last = nullptr;
        const RECG *source = nullptr;
        bool made = false;
        auto choose = [&](bool goodL, bool betterL, const Union &uL, RECG *farL, bool goodR,
                          bool betterR, const Union &uR, RECG *farR) {
            if (!goodL && !goodR) return false;
            const bool takeLeft = goodL && (!goodR || uL.d() < uR.d());
            made = takeLeft ? betterL : betterR;
            first = takeLeft ? farL : s;
            last = takeLeft ? s : farR;
            source = takeLeft ? &uL.rec : &uR.rec;
            return true;
        };
        const bool decided =
            choose(left.good, left.better, left.pair, p, right.good, right.better, right.pair, n) ||
            choose(left.good3, left.better3, left.three, pp, right.good3, right.better3,
                   right.three, nn);
        if (!decided) {
            s = s->Np;
            continue;
        }
        if (!made) {
            s->PASS = SEG_PASS_UNDECIDED;
            s = s->Np;
            continue;
        }
        RECG *merged = nullptr;
        if ((status = replaceRunWithMergedRecg(&merged, source, first, last)) <= 0) return status;
        s = merged->Np;
    }
    return ENG_OK;
}

namespace {

/* The state of one line's pair walk. */
struct PairWalk {
    LINE_FLD *line;
    CPict *page;
    RECG *head;
    int32_t limit;  // D, raised for the rest of the line
    int32_t minW;   // M
    int32_t R;
};

/* A union taken from a record's Dp chain, or read. */
int unionOf(PairWalk &w, RECG *a, RECG *b, Union &u) {
    if (a->Dp != nullptr && a->Dp != w.head) {
        u.rec = *a->Dp;
        return ENG_OK;
    }
    return readUnion(a, b, u, w.line, w.page);
}

/* Walks one run of two or more undecided records, first .. (stop excluded). */
int walkRun(PairWalk &w, RECG *first, RECG *stop) {
    const eng::RecutForm &f = eng::recutForm();
    RECG *head = w.head;
    bool open = true;
    Union ahead;                // the look-ahead union of the last pair, for the next one
    RECG *aheadFor = nullptr;   // the record the look-ahead starts at
    for (RECG *a = first; a != stop && a->Np != stop;) {
        RECG *b = a->Np;
        RECG *c = b->Np;
        const int32_t pairW = b->box[2] - a->box[0] + 1;
        if (c == head) {
            if (pairW - 1 < a->box[0] - a->Bp->box[2] && pairW >= w.limit) w.limit = pairW + 1;
        } else if (pairW - 1 < c->box[0] - b->box[2] && c->box[0] - a->box[0] >= w.limit) {
            w.limit = c->box[0] - a->box[0] + 1;
        }
        if (pairW < w.limit) {
            RECG *beyond = c;
            while (beyond != stop && beyond->box[2] - a->box[0] + 1 < w.limit) beyond = beyond->Np;
            if (beyond != c) {
                open = false;
                aheadFor = nullptr;
                a = beyond;
                continue;
            }
        }
        Union ua;
        int status = ENG_OK;
        if (aheadFor == a) {
            ua = ahead;
        } else if ((status = unionOf(w, a, b, ua)) <= 0) {
            return status;
        }
        aheadFor = nullptr;
        if (c == stop) {
            ahead.rec = RECG{};
            ahead.rec.dist[0] = 0x7FFF;
            aheadFor = b;
        } else {
            if ((status = unionOf(w, b, c, ahead)) <= 0) return status;
            if (leadCode(&ahead.rec) == f.atSign) ahead.rec.dist[0] = 0x7FFF;
            aheadFor = b;
        }
        const int32_t da = firstDist(a);
        const int32_t db = firstDist(b);
        const bool special = leadCode(a) == f.pieceNo && da < 1100 && leadCode(b) == f.pieceRe &&
                             db < 1100 && leadCode(&ua.rec) == f.pieceRu && ua.d() < 1100;
        const bool gapOk = c == head || c->box[0] - b->box[2] >= b->box[0] - a->box[2];
        if (pairW >= w.limit && ua.d() >= (da + db) / 4 && !special) {
            a = b;
            continue;
        }
        const bool join = !f.neverJoined(leadCode(&ua.rec)) &&
                          (special || (ua.d() < 9 * (da + db) / 20 && gapOk));
        if (join) {
            RECG *merged = nullptr;
            if ((status = replaceRunWithMergedRecg(&merged, &ua.rec, a, b)) <= 0) return status;
            open = true;
            aheadFor = nullptr;
            a = merged->Np;
            continue;
        }
        const bool reliableLeft =
            open && a->PASS == SEG_PASS_UNDECIDED && b->PASS == SEG_PASS_UNDECIDED && da < w.R &&
            ua.d() > w.R * 140 / 100 && da < ua.d() * 60 / 100 && db < ua.d() * 80 / 100 &&
            a->box[2] - a->box[0] >= w.minW && !f.isSmallMark(leadCode(a));
        if (reliableLeft) {
            a->PASS = SEG_PASS_RELIABLE_LEFT;
        } else {
            open = false;
        }
        a = b;
    }
    return ENG_OK;
}

}  // namespace

/*
 * mergePiecePairs
 *   Over the runs of undecided records: a lone one that reads reliably gets PASS 80; within a
 *   longer run adjacent pairs narrower than the width limit join (PASS 60) when their union
 *   reads well under their mean and the gap after the pair is no smaller than the one inside;
 *   a reliable left record of a pair whose union reads badly gets PASS 120. The width limit
 *   starts at the size base's smallPiecePct and rises with wide-spaced pairs, for the rest of
 *   the line.
 *   Return: 1; -111; a recognition's status
 */
int mergePiecePairs(LINE_FLD *line, CPict *page) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    RECG *head = line->Rp;
    const int32_t base = getLineSizeBase(line);
    PairWalk w{line, page, head, base * eng::segParam(SEG_SMALL_PIECE_PCT) / 100, base / 5,
               line->lineWord[LINE_RELIABLE_DIST]};
    eng::resetTransientPass(head);
    for (RECG *r = head->Np; r != head;) {
        if (r->PASS != SEG_PASS_UNDECIDED) {
            r = r->Np;
            continue;
        }
        RECG *stop = r->Np;
        while (stop != head && stop->PASS == SEG_PASS_UNDECIDED) stop = stop->Np;
        if (r->Np == stop) {
            if (firstDist(r) < w.R) r->PASS = SEG_PASS_RELIABLE;
        } else if (const int status = walkRun(w, r, stop); status <= 0) {
            return status;
        }
        r = stop;
    }
    return ENG_OK;
}
