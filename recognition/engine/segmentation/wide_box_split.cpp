/*
 * wide_box_split.cpp: cutting touching characters, which arrive as one wide box, into a chain
 * of recognised pieces.
 *
 *   Line steps      splitWideBoxes, refineLineCutsByPitch, splitLatinBoxes
 *   Piece builders  splitBoxAtPitch, splitBoxWithLeftMerge, splitBoxWithRightMerge,
 *                   splitBoxFromLeft, splitBoxFromRight (this file's own)
 *
 * A builder walks the cut candidates of the box (findCutCandidatesInRect) in windows of a
 * pitch and keeps, step by step, the piece that reads best; the chain of pieces replaces the
 * box when it reads better than the box (spliceRecgChainForRecg keeps the left-edge order).
 * Pieces are kept as local records while a builder works and go to the pool only when a
 * chain replaces its box, so a refused allocation leaves the line as it was.
 */
#include <algorithm>
#include <vector>

#include "cut_rules_internal.h"
#include "segmentation/build_forms.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

using eng::firstDist;
using eng::leadCode;
using eng::recgWidth;

using Chain = std::vector<RECG>;

constexpr int32_t kNoScore = 0x7FFF;

/* The build's small punctuation, thin characters, digits and Latin letters. */
bool isExcluded(uint16_t code) {
    return eng::segForm().isSmallPunct(code);
}
bool isStrokeLike(uint16_t code) {
    return eng::segForm().isThinChar(code);
}
bool isDigitOrLatin(uint16_t code) {
    return eng::segForm().isDigitOrLatin(code);
}
bool isLatinLetter(uint16_t code) {
    return eng::segForm().isLatinLetter(code);
}

/* The context every builder reads. */
struct Cutter {
    LINE_FLD *line;
    CPict *page;
    int32_t reliable;
};

bool fits(const Cutter &k, const RECG *r, int16_t percent) {
    return r == nullptr || eng::segForm().sizeFits(r, k.line, percent) == 1;
}

int32_t scaledWidth(const RECG *r) {
    return eng::segForm().scaleWidth(leadCode(r), recgWidth(r));
}

/* The piece over columns x0 .. x1 and the rows of box, trimmed in its rows and read through
 * the cache (or directly by the classifier). */
int readPiece(const Cutter &k, const int32_t *box, int32_t x0, int32_t x1, RECG &piece,
              bool direct = false) {
    piece = eng::pieceOf(x0, box[1], x1, box[3]);
    const int status = shrinkRectTopBottomToInk(piece.box, k.page);
    if (status == ENG_ERR_MEMORY) return status;
    if (direct) return recogCharBox(k.page, &piece, k.line, 1);
    return recogniseRecgCached(k.page, &piece, &segKeptRecgList, k.line, 1);
}

int readBox(const Cutter &k, RECG &piece) {
    return recogniseRecgCached(k.page, &piece, &segKeptRecgList, k.line, 1);
}

/* The cut candidates of the box at the pitch: 1 with cuts (none is fine); -111. */
int cutsOf(const Cutter &k, const RECG *r, int32_t pitch, std::vector<int32_t> &out) {
    int32_t *cuts = nullptr;
    int32_t count = 0;
    const int status = findCutCandidatesInRect(&cuts, &count, k.page, r->box, pitch);
    if (status != ENG_OK) return status;
    out.assign(cuts, cuts + count);
    FREE(cuts, 0);
    return ENG_OK;
}

/* Trial choice: the lowest distance, the first on a tie; with the stroke rule a later stroke
 * replaces a stroke chosen before whatever the distances. */
struct Choice {
    bool any = false;
    RECG piece{};    // the piece kept for the chain
    int32_t d = 0;   // the distance it competed with
    uint16_t code = 0;
    void offer(const RECG &p, int32_t dist, uint16_t c, bool strokeRule) {
        const bool take = !any || (strokeRule && isStrokeLike(c) && isStrokeLike(code)) ||
                          dist < d;
        if (!take) return;
        any = true;
        piece = p;
        d = dist;
        code = c;
    }
};

/* splitBoxAtPitch: pieces a pitch apart read directly; the rest must read within 1.5 limits,
 * alone or joined with the right neighbour t. */
int splitBoxAtPitch(const Cutter &k, Chain &chain, const RECG *r, const RECG *t, int32_t limit,
                    int32_t pitch, int32_t step, int32_t tol) {
    chain.clear();
    std::vector<int32_t> cuts;
    int status = cutsOf(k, r, pitch, cuts);
    if (status != ENG_OK || cuts.empty()) return status;
    int32_t s = r->box[0];
    for (;;) {
        const int32_t g = s + step;
        if (g >= r->box[2]) break;
        Choice best;
        for (const int32_t x : cuts) {
            if (x < g - tol || x > std::min(r->box[2], g + tol)) continue;
            RECG piece;
            if ((status = readPiece(k, r->box, s, x, piece, true)) <= 0) return status;
            if (firstDist(&piece) < limit && !isExcluded(leadCode(&piece))) {
                best.offer(piece, firstDist(&piece), leadCode(&piece), true);
            }
        }
        if (!best.any) break;
        chain.push_back(best.piece);
        s = best.piece.box[2] + 1;
    }
    if (chain.empty() || s >= r->box[2]) return ENG_OK;
    RECG rest;
    if ((status = readPiece(k, r->box, s, r->box[2], rest)) <= 0) return status;
    if (isExcluded(leadCode(&rest))) {
        chain.clear();
        return ENG_OK;
    }
    if (firstDist(&rest) * 2 > limit * 3) {
        bool joined = false;
        if (t != nullptr && t->box[2] - rest.box[0] < pitch * eng::segParam(SEG_SPLIT_SPAN_PCT) / 100 &&
            rest.box[0] < t->box[2]) {
            RECG u = eng::pieceOf(rest.box[0], t->box[1], t->box[2], t->box[3]);
            if ((status = readBox(k, u)) <= 0) return status;
            joined = firstDist(&u) * 2 <= limit * 3;
        }
        if (!joined) {
            chain.clear();
            return ENG_OK;
        }
    }
    chain.push_back(rest);
    return ENG_OK;
}

/*
 * splitBoxWithLeftMerge and, with fromRight, splitBoxWithRightMerge: the first piece may
 * count the better reading of its union with the neighbour on that side. The chain comes back
 * left to right; mean is 0x7FFF without a chain.
 */
int splitBoxWithMerge(const Cutter &k, Chain &chain, int32_t &mean, const RECG *r,
                      const RECG *side, bool fromRight, int32_t limit, int32_t step,
                      int32_t tol, int32_t pitch) {
    chain.clear();
    mean = kNoScore;
    std::vector<int32_t> cuts;
    int status = cutsOf(k, r, pitch, cuts);
    if (status != ENG_OK || cuts.empty()) return status;
    const int32_t left = r->box[0];
    const int32_t right = r->box[2];
    int32_t edge = fromRight ? right : left;  // s from the left, e from the right
    int32_t sum = 0;
    for (bool first = true;; first = false) {
        int32_t lo = 0;
        int32_t hi = 0;
        if (!fromRight) {
            lo = first ? edge + (step - tol) / 3 : edge + step - tol;
            hi = std::min(first ? edge + (step + tol) / 2 : edge + step + tol, right);
            if (lo >= right - tol) break;
        } else {
            lo = std::max(first ? edge - (step + tol) / 2 : edge - step - tol, left);
            hi = first ? edge - (step - tol) / 2 : edge - step + tol;
            if (hi <= left + tol) break;
        }
        Choice best;
        for (const int32_t x : cuts) {
            if (x < lo || x > hi) continue;
            RECG piece;
            status = fromRight ? readPiece(k, r->box, x, edge, piece)
                               : readPiece(k, r->box, edge, x, piece);
            if (status <= 0) return status;
            const int32_t dp = firstDist(&piece);
            if (!first) {
                if (dp < limit && fits(k, &piece, 30) && !isExcluded(leadCode(&piece))) {
                    best.offer(piece, dp, leadCode(&piece), true);
                }
                continue;
            }
            RECG merged = eng::pieceOf(
                fromRight ? std::min(x, side->box[2]) : std::min(side->box[0], x),
                std::min(r->box[1], side->box[1]),
                fromRight ? std::max(x, side->box[2]) : std::max(side->box[0], x),
                std::max(r->box[3], side->box[3]));
            if ((status = readBox(k, merged)) <= 0) return status;
            const RECG *competitor = nullptr;
            if (2 * firstDist(&merged) < firstDist(side) + dp && fits(k, &merged, 30)) {
                competitor = &merged;
            } else if (dp < limit && fits(k, &piece, 20)) {
                competitor = &piece;
            }
            if (competitor != nullptr && firstDist(competitor) < limit && fits(k, competitor, 30) &&
                !isExcluded(leadCode(competitor))) {
                best.offer(piece, firstDist(competitor), leadCode(competitor), true);
            }
        }
        if (!best.any) break;
        chain.push_back(best.piece);
        sum += best.d;
        edge = fromRight ? best.piece.box[0] - 1 : best.piece.box[2] + 1;
    }
    if (chain.empty()) return ENG_OK;
    const auto steps = static_cast<int32_t>(chain.size());
    if (fromRight ? edge > left : edge < right) {
        RECG rest;
        status = fromRight ? readPiece(k, r->box, left, edge, rest)
                           : readPiece(k, r->box, edge, right, rest);
        if (status <= 0) return status;
        if (isExcluded(leadCode(&rest))) {
            chain.clear();
            return ENG_OK;
        }
        chain.push_back(rest);
        mean = (firstDist(&rest) + sum) / (steps + 1);
    } else {
        mean = sum / steps;
    }
    if (fromRight) std::reverse(chain.begin(), chain.end());
    return ENG_OK;
}

/* A neighbour's first code that allows a cut leaving a 'ノ'-like part: below the kana rows. */
bool allowsStrokePart(const RECG *n, const RECG *head) {
    return n == head || leadCode(n) < eng::recutForm().kanaStart;
}

/*
 * splitBoxFromLeft and, with fromRight, splitBoxFromRight: pieces a step apart that read
 * within the limit; with retry the window moves on by half when it has no trial (the next
 * piece, or the rest, still starts where the last piece ended, so no ink is left out), and the
 * rest must then read better than the box. The chain comes back left to right.
 */
int splitBoxFrom(const Cutter &k, Chain &chain, const RECG *r, const RECG *head, bool fromRight,
                 int32_t limit, int32_t pitch, int32_t step, int32_t tol, bool retry) {
    chain.clear();
    std::vector<int32_t> cuts;
    int status = cutsOf(k, r, pitch, cuts);
    if (status != ENG_OK || cuts.empty()) return status;
    const int32_t left = r->box[0];
    const int32_t right = r->box[2];
    const bool neighbourAllows = allowsStrokePart(r->Np, head) || allowsStrokePart(r->Bp, head);
    const eng::RecutForm &f = eng::recutForm();
    auto strokePart = [fromRight, &f](uint16_t code) {
        return code == f.colon ||
               (!fromRight && (code == f.twoStrokeKana || code == f.twoStrokeKanji));
    };
    int32_t edge = fromRight ? right : left;
    // Where the next piece starts: the window may move on past edge, the piece never does, so
    // the columns a window passed over belong to the next piece (or the rest).
    int32_t start = edge;
    for (;;) {
        const int32_t lo = fromRight ? std::max(edge - step - tol, left) : edge + step - tol;
        const int32_t hi = fromRight ? edge - step + tol : std::min(edge + step + tol, right);
        if (fromRight ? hi <= left + tol : lo >= right - tol) break;
        Choice best;
        for (const int32_t x : cuts) {
            if (x < lo || x > hi) continue;
            RECG piece;
            RECG other;
            status = fromRight ? readPiece(k, r->box, x, start, piece)
                               : readPiece(k, r->box, start, x, piece);
            if (status <= 0) return status;
            status = fromRight ? readPiece(k, r->box, left, x, other)
                               : readPiece(k, r->box, x, right, other);
            if (status <= 0) return status;
            if ((strokePart(leadCode(&piece)) || strokePart(leadCode(&other))) && !neighbourAllows) {
                continue;
            }
            if (firstDist(&piece) < limit && eng::segForm().cutPieceFits(&piece, k.line, 30) == 1 &&
                !isExcluded(leadCode(&piece))) {
                best.offer(piece, firstDist(&piece), leadCode(&piece), false);
            }
        }
        if (best.any) {
            chain.push_back(best.piece);
            edge = fromRight ? best.piece.box[0] - 1 : best.piece.box[2] + 1;
            start = edge;
            continue;
        }
        if (!retry) break;
        const int32_t middle = (lo + hi) / 2;
        if (fromRight ? middle >= edge : middle <= edge) break;
        edge = middle;
    }
    if (chain.empty()) return ENG_OK;
    if (fromRight ? start > left : start < right) {
        RECG rest;
        status = fromRight ? readPiece(k, r->box, left, start, rest)
                           : readPiece(k, r->box, start, right, rest);
        if (status <= 0) return status;
        if ((retry && firstDist(&rest) >= firstDist(r)) || isExcluded(leadCode(&rest))) {
            chain.clear();
            return ENG_OK;
        }
        chain.push_back(rest);
    }
    if (fromRight) std::reverse(chain.begin(), chain.end());
    return ENG_OK;
}

/* The chain's pieces (PASS -1) in the place of r: 1 with *next the record after them; -111
 * (nothing changed). */
int putChain(const Chain &chain, RECG *r, RECG *head, RECG **next) {
    RECG *list = nullptr;
    for (const RECG &piece : chain) {
        RECG *made = appendRecg(&list);
        if (made == nullptr) {
            freeRecgList(&list);
            return ENG_ERR_MEMORY;
        }
        std::copy(piece.box, piece.box + 4, made->box);
        copyRecgCand(&piece, made);
        made->PASS = SEG_PASS_UNDECIDED;
    }
    RECG *before = spliceRecgChainForRecg(r, &list, head);
    *next = before->Np;
    return ENG_OK;
}

/* What splitWideBoxes does with one record: no cut, or a cut with the neighbours to try. */
struct CutPlan {
    bool cut = false;
    bool withLeft = false;   // H
    bool withRight = false;  // G
};

CutPlan planCut(const Cutter &k, const RECG *r, const RECG *m, const RECG *t, int32_t b, int mode) {
    CutPlan plan;
    const int32_t w = recgWidth(r);
    const int32_t d = firstDist(r);
    const int32_t R = k.reliable;
    auto neighbourRule = [&] {
        plan.withLeft = m != nullptr;
        plan.withRight = t != nullptr;
        plan.cut = true;
        if (m != nullptr && t != nullptr && isLatinLetter(leadCode(m)) && isLatinLetter(leadCode(t))) {
            const double narrow = 0.6 * b;
            const int32_t o = scaledWidth(m);
            const int32_t u = scaledWidth(t);
            plan.cut = o > narrow && u > narrow;
        }
        return plan;
    };
    if (d < R) return w >= 16 * b / 10 ? neighbourRule() : plan;
    if (w >= 7 * b / 10) {
        if (w >= 16 * b / 10) return neighbourRule();
        if (m != nullptr && t != nullptr && firstDist(m) < R && firstDist(t) < R && fits(k, m, 20) &&
            fits(k, t, 20)) {
            if (isDigitOrLatin(leadCode(m))) return neighbourRule();
            if (!isDigitOrLatin(leadCode(t))) return plan;
            plan.cut = plan.withLeft = plan.withRight = true;
            return plan;
        }
        return neighbourRule();
    }
    if (mode == 0) {
        if (m == nullptr || isCodeFragmentShape(leadCode(m), 'L') == 0) return plan;
    } else if (t == nullptr || isCodeFragmentShape(leadCode(t), 'R') == 0) {
        return plan;
    }
    return neighbourRule();
}

}  // namespace

/*
 * splitWideBoxes
 *   Each undecided box that is wide for the line or reads badly is cut at the size base's
 *   pitch (mode 0 from the left, mode 1 from the right), plainly and, where a neighbour may
 *   hold part of the first or last character, with the neighbour's union counted; the chain
 *   that reads better than the box replaces it.
 *   Return: 1; -111; a recognition's failure status
 */
int splitWideBoxes(LINE_FLD *line, int16_t mode, int16_t limit, CPict *page) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    const int32_t b = getLineSizeBase(line);
    if (b <= 9) return ENG_OK;
    const int32_t tol = line->lineWord[LINE_SIZE_FLAG] == 1 ? b * 70 / 200 : b / 2;
    RECG *head = line->Rp;
    const Cutter k{line, page, line->lineWord[LINE_RELIABLE_DIST]};
    eng::resetTransientPass(head);
    for (RECG *r = head->Np; r != head;) {
        RECG *m = r->Bp != head ? r->Bp : nullptr;
        RECG *t = r->Np != head ? r->Np : nullptr;
        const CutPlan plan = r->PASS == SEG_PASS_UNDECIDED ? planCut(k, r, m, t, b, mode) : CutPlan{};
        if (!plan.cut) {
            r = r->Np;
            continue;
        }
        Chain a;
        Chain alt;
        int32_t altScore = kNoScore;
        bool haveAlt = false;
        int status = ENG_OK;
        if (mode == 0) {
            if ((status = splitBoxAtPitch(k, a, r, t, limit, b, b, tol)) <= 0) return status;
            if (plan.withLeft && !(fits(k, m, 30) && !a.empty())) {
                status = splitBoxWithMerge(k, alt, altScore, r, m, false, limit, b, tol, b);
                if (status <= 0) return status;
                haveAlt = true;
            }
        } else {
            status = splitBoxFrom(k, a, r, head, true, limit, b, b, tol, false);
            if (status <= 0) return status;
            if (plan.withRight && !(fits(k, t, 30) && !a.empty())) {
                status = splitBoxWithMerge(k, alt, altScore, r, t, true, limit, b, tol, b);
                if (status <= 0) return status;
                haveAlt = true;
            }
        }
        int32_t score = kNoScore;
        if (!a.empty()) {
            // One end piece may count its better reading joined with the neighbour beyond it.
            const RECG *n = mode == 0 ? t : m;
            RECG &end = mode == 0 ? a.back() : a.front();
            int32_t sum = 0;
            for (const RECG &p : a) sum += firstDist(&p);
            if (!fits(k, n, 30)) {
                RECG u{};
                if ((status = recogniseUnionBox(n, &end, &u, page, line, 1)) <= 0) return status;
                if (firstDist(&u) < firstDist(&end)) sum += firstDist(&u) - firstDist(&end);
            }
            score = sum / static_cast<int32_t>(a.size());
        }
        const Chain *take = nullptr;
        if (!haveAlt || alt.empty()) {
            if (!a.empty() && score < firstDist(r)) take = &a;
        } else if (!(score >= firstDist(r) && altScore >= firstDist(r))) {
            take = altScore <= score ? &alt : (!a.empty() ? &a : nullptr);
        }
        if (take == nullptr) {
            r = r->Np;
            continue;
        }
        if ((status = putChain(*take, r, head, &r)) <= 0) return status;
    }
    return ENG_OK;
}

/*
 * refineLineCutsByPitch
 *   A finer cut, at half the expected width, of the tall and wide undecided boxes that still
 *   read at or worse than the reliable distance; side 0 from the left, 1 from the right.
 *   Return: 1; -111; a recognition's failure status
 */
int refineLineCutsByPitch(LINE_FLD *line, int16_t side, int16_t limit, CPict *page) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    const int32_t c = line->lineWord[LINE_CHAR_W];
    if (c <= 9) return ENG_OK;
    const int32_t least = c * eng::segParam(SEG_SPLIT_SPAN_PCT) / 200;
    const int32_t step = c / 2;
    const int32_t tol = c * eng::segParam(SEG_SPLIT_TOL_PCT) / 200;
    RECG *head = line->Rp;
    const Cutter k{line, page, line->lineWord[LINE_RELIABLE_DIST]};
    eng::resetTransientPass(head);
    for (RECG *r = head->Np; r != head;) {
        if (r->PASS != SEG_PASS_UNDECIDED || eng::recgHeight(r) < least || recgWidth(r) <= least ||
            firstDist(r) < k.reliable) {
            r = r->Np;
            continue;
        }
        Chain chain;
        int status = splitBoxFrom(k, chain, r, head, side == 1, limit, c, step, tol, true);
        if (status <= 0) return status;
        if (chain.empty()) {
            r = r->Np;
            continue;
        }
        if ((status = putChain(chain, r, head, &r)) <= 0) return status;
    }
    return ENG_OK;
}

/*
 * splitLatinBoxes
 *   Latin boxes at least 0.6 expected widths wide that read badly are cut at half-width steps
 *   while the pieces read within the reliable distance; the rest of the box closes the chain.
 *   Return: 1; -111; a recognition's failure status
 */
int splitLatinBoxes(LINE_FLD *line, CPict *page) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    const int32_t c = line->lineWord[LINE_CHAR_W];
    const int32_t half = c / 2;
    const int32_t t5 = c / 5;
    RECG *head = line->Rp;
    const Cutter k{line, page, line->lineWord[LINE_RELIABLE_DIST]};
    eng::resetTransientPass(head);
    for (RECG *q = head->Np; q != head;) {
        if (q->box[2] - q->box[0] < static_cast<int32_t>(c * 0.6) || firstDist(q) < k.reliable) {
            q = q->Np;
            continue;
        }
        std::vector<int32_t> cuts;
        int status = cutsOf(k, q, half, cuts);
        if (status != ENG_OK) return status;
        Chain chain;
        int32_t s = q->box[0];
        for (int32_t step = 1; !cuts.empty();) {
            const int32_t g = s + step * half;
            if (g > q->box[2]) break;
            Choice best;
            bool failed = false;
            for (const int32_t x : cuts) {
                if (x <= g - t5 || x >= g + t5) continue;
                RECG piece;
                if ((status = readPiece(k, q->box, s, x, piece)) <= 0) return status;
                if (firstDist(&piece) >= k.reliable) {
                    failed = true;
                    break;
                }
                best.offer(piece, firstDist(&piece), leadCode(&piece), false);
            }
            if (best.any) {
                chain.push_back(best.piece);
                if (failed) break;
                s = best.piece.box[2] + 1;
                step = 1;
                if (q->box[2] < s + half + t5) break;
                continue;
            }
            if (failed || step != 1 || q->box[2] < g + 2 * t5) break;
            step = 2;
        }
        if (chain.empty()) {
            q = q->Np;
            continue;
        }
        const int32_t restLeft = chain.back().box[2] + 1;
        if (restLeft <= q->box[2]) {
            RECG rest;
            if ((status = readPiece(k, q->box, restLeft, q->box[2], rest)) <= 0) return status;
            chain.push_back(rest);
        }
        if ((status = putChain(chain, q, head, &q)) <= 0) return status;
    }
    return ENG_OK;
}
