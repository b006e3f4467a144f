/*
 * cut_marks.cpp: small marks and candidate fixes of a horizontal line's cutting.
 *
 *   Joins          joinUpperMarksH, joinOverlappingBitsH
 *   Re-cut         recutParenXAsZerosH
 *   Candidates     keepPunctuationCandsH
 *
 * The two joins run right after the line's boxes are first recognised: a small mark high in
 * the line (a voicing mark) goes to the neighbour it is closer to, a tiny piece overlapping a
 * neighbour goes to it when the union reads clearly better. After the wide boxes are cut,
 * "(X)" read from two touching zeros is cut again and small marks keep only their punctuation
 * readings. Joins and pieces are recognised through the line cutting's cache (direction 1,
 * with the line); the new record is taken from the pool before anything is linked.
 */
#include <algorithm>

#include "cut_rules_internal.h"
#include "segmentation/build_forms.h"
#include "segmentation/segmentation_stage.h"

namespace {

using eng::firstDist;
using eng::leadCode;
using eng::recgHeight;
using eng::recgWidth;

int32_t lineHeight(const LINE_FLD *line) {
    return line->box[3] - line->box[1] + 1;
}

/* A new PASS -1 record recognised as the union of a and b: 1 with *out set; -111; or the
 * recognition's status (nothing kept). */
int readUnion(RECG *a, RECG *b, RECG **out, LINE_FLD *line, CPict *page) {
    const int32_t box[4] = {0, 0, 0, 0};
    RECG *joined = eng::newBoxRecg(box);
    if (joined == nullptr) return ENG_ERR_MEMORY;
    const int status = recogniseUnionBox(a, b, joined, page, line, 1);
    if (status <= 0) {
        freeRecg(joined);
        return status;
    }
    joined->PASS = SEG_PASS_UNDECIDED;
    *out = joined;
    return ENG_OK;
}

bool isPunctuationCode(uint16_t code) {
    return (code >= 0x8141 && code <= 0x8145) || (code >= 0x814A && code <= 0x814E) ||
           (code >= 0x8165 && code <= 0x8168) || (code >= 0x818B && code <= 0x818D);
}

bool isSquarish(int32_t w, int32_t h) {
    if (w == 1 || h == 1) return w < 3 * h && h < 3 * w;
    return w < 2 * h && h < 2 * w;
}

}  // namespace

/*
 * joinUpperMarksH
 *   A record (PASS -1, with both neighbours) whose bottom lies in the top third of the line
 *   and whose width and height are at most a fifth of the line height joins the neighbour with
 *   the smaller gap, unless it is narrower than that gap.
 *   Return: 1; -111; a recognition's status of 0 or below
 */
int joinUpperMarksH(LINE_FLD *line, CPict *page) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    RECG *head = line->Rp;
    const int32_t top = line->box[1];
    const int32_t b = lineHeight(line);
    for (RECG *q = head->Np; q != head && q->Np != head;) {
        RECG *s = q->Bp;
        RECG *r = q->Np;
        const int32_t w = recgWidth(q);
        const bool mark = q->PASS == SEG_PASS_UNDECIDED && s != head && q->box[3] <= top + b / 3 &&
                          static_cast<double>(w) / b <= 0.2 &&
                          static_cast<double>(recgHeight(q)) / b <= 0.2;
        if (!mark) {
            q = r;
            continue;
        }
        const int32_t gl = q->box[0] - s->box[2];
        const int32_t gr = r->box[0] - q->box[2];
        RECG *first = gl < gr ? s : q;
        RECG *last = gl < gr ? q : r;
        if (w < (gl < gr ? gl : gr)) {
            q = r;
            continue;
        }
        RECG *joined = nullptr;
        const int status = readUnion(first, last, &joined, line, page);
        if (status <= 0) return status;
        eng::replaceRunByRecgs(first, last, &joined, 1, head);
        q = joined->Np;
    }
    return ENG_OK;
}

/*
 * joinOverlappingBitsH
 *   A tiny undecided piece (height - 1 below a quarter of the line height, width at most a
 *   quarter) overlapping its predecessor, or else its successor, by at least a third of its
 *   width joins it when the union reads at most 80 per cent of the pair's mean distance.
 *   Return: 1; -111; a recognition's status below 1
 */
int joinOverlappingBitsH(LINE_FLD *line, CPict *page) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    RECG *head = line->Rp;
    const int32_t quarter = lineHeight(line) / 4;
    for (RECG *q = head->Np; q != head;) {
        const int32_t w = recgWidth(q);
        if (q->PASS != SEG_PASS_UNDECIDED || recgHeight(q) - 1 >= quarter || w > quarter) {
            q = q->Np;
            continue;
        }
        const int32_t gl = q->Bp != head ? q->box[0] - q->Bp->box[2] : w + 1;
        const int32_t gr = q->Np != head ? q->Np->box[0] - q->box[2] : w + 1;
        RECG *first = nullptr;
        if (gl < 0) {
            if (-gl >= w / 3) first = q->Bp;
        } else if (gr < 0 && -gr >= w / 3) {
            first = q;
        }
        if (first == nullptr) {
            q = q->Np;
            continue;
        }
        RECG *last = first->Np;
        RECG *joined = nullptr;
        const int status = readUnion(first, last, &joined, line, page);
        if (status <= 0) return status;
        if (firstDist(joined) > 2 * (firstDist(first) + firstDist(last)) / 5) {
            freeRecg(joined);
            q = q->Np;
            continue;
        }
        eng::replaceRunByRecgs(first, last, &joined, 1, head);
        q = joined->Np;
    }
    return ENG_OK;
}

/*
 * recutParenXAsZerosH
 *   Three records read '(' 'X' ')' (full width, X either case; the build's codes) are cut
 *   again into two halves at the middle of the group; when either half reads '0' the halves
 *   replace the three.
 *   Return: 1; -111; a recognition's status below 1
 */
int recutParenXAsZerosH(LINE_FLD *line, CPict *page) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    RECG *head = line->Rp;
    const eng::RecutForm &f = eng::recutForm();
    for (RECG *open = head->Np; open != head;) {
        RECG *x = open->Np;
        RECG *close = x != head ? x->Np : head;
        if (close == head) break;
        const uint16_t xc = leadCode(x);
        if (leadCode(open) != f.openParen || (xc != f.capitalX && xc != f.smallX) ||
            leadCode(close) != f.closeParen) {
            open = x;
            continue;
        }
        const int32_t mid = (open->box[0] + close->box[2]) / 2;
        const int32_t boxes[2][4] = {
            {open->box[0], std::min(open->box[1], x->box[1]), mid,
             std::max(open->box[3], x->box[3])},
            {mid, std::min(x->box[1], close->box[1]), close->box[2],
             std::max(x->box[3], close->box[3])}};
        RECG *pieces[2] = {eng::newBoxRecg(boxes[0]), eng::newBoxRecg(boxes[1])};
        auto release = [&] {
            freeRecg(pieces[0]);
            freeRecg(pieces[1]);
        };
        if (pieces[0] == nullptr || pieces[1] == nullptr) {
            release();
            return ENG_ERR_MEMORY;
        }
        for (RECG *piece : pieces) {
            int status = shrinkRectTopBottomToInk(piece->box, page);
            if (status == ENG_ERR_MEMORY) {
                release();
                return status;
            }
            status = recogniseRecgCached(page, piece, &segKeptRecgList, line, 1);
            if (status < 1) {
                release();
                return status;
            }
            piece->PASS = SEG_PASS_UNDECIDED;
        }
        if (leadCode(pieces[0]) != f.zero && leadCode(pieces[1]) != f.zero) {
            release();
            open = close->Np;
            continue;
        }
        eng::replaceRunByRecgs(open, close, pieces, 2, head);
        open = pieces[1]->Np;
    }
    return ENG_OK;
}

/*
 * keepPunctuationCandsH
 *   A small squarish undecided or lone record (width and height at most 0.3 of the line
 *   height) with a punctuation candidate keeps only its punctuation candidates.
 */
void keepPunctuationCandsH(LINE_FLD *line) {
    if (line == nullptr || line->Rp == nullptr) return;
    RECG *head = line->Rp;
    const double small = 0.3 * lineHeight(line);
    for (RECG *r = head->Np; r != head; r = r->Np) {
        if (r->PASS != SEG_PASS_UNDECIDED && r->PASS != SEG_PASS_LONE) continue;
        const int32_t w = recgWidth(r);
        const int32_t h = recgHeight(r);
        if (w > small || h > small || !isSquarish(w, h)) continue;
        const int count = std::min<int>(r->candCount, 10);
        if (!std::any_of(r->code, r->code + std::max(count, 0), isPunctuationCode)) continue;
        eng::keepCandsWhere(r, isPunctuationCode);
    }
}
