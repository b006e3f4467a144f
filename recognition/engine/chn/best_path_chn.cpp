/*
 * best_path_chn.cpp: the Chinese build's step of the best path through a line's cut graph and
 * its shape factor on GB codes.
 *
 *   scoreBestPathStep_CHN, charShapeFactor_CHN; relaxCutNode (the base name, bound here)
 *
 * The step is the base's body (eng::relaxCutNodeBy); only the factor differs. The factor's
 * rules keep digits apart that a merge would swallow, forbid readings that the pieces' shapes
 * contradict (Ｕ over Ｌｔ, a unit sign over pieces) and make low symbols that touch a
 * neighbour, radicals read from one piece and narrow readings dear.
 */
#include "chn_line_passes.h"

#include "chn_stage.h"
#include "line_recg_internal.h"
#include "engine_state.h"
#include "profile/gb_code_classes.h"

namespace eng {

namespace {

using gb::GbClass;
using gb::isGbClass;

constexpr uint16_t kGbCapitalU = 0xA3D5;
constexpr uint16_t kGbCapitalL = 0xA3CC;
constexpr uint16_t kGbSmallT = 0xA3F4;
constexpr uint16_t kGbMiddleDot = 0xA1A4;

bool isShapeSymbol(uint16_t c) {
    return isGbClass(GbClass::ShapeSymbol, c);
}
bool isDigit(uint16_t c) {
    return gb::isGbDigit(c);
}
bool isLetter(uint16_t c) {
    return gb::isGbLatin(c);
}
bool isMark(uint16_t c) {
    return isGbClass(GbClass::ShapeMark, c);
}
bool isDigitLike(uint16_t c) {
    return isGbClass(GbClass::DigitLike, c);
}
/* ． ・ ﹒ ー －: the marks beside which a letter reading is favoured. */
bool isDotOrDash(uint16_t c) {
    return c == 0xA1A4 || c == 0xA971 || c == 0xA960 || c == 0xA3AD || c == 0xA3AE;
}

/* a's right edge and b's left edge are adjacent columns. */
bool touches(const RECG *a, const RECG *b) {
    return a->box[2] + 1 == b->box[0];
}

/* What the rules read around the scored node. */
struct ShapeNode {
    const LINE_FLD *line;
    const RECG *p; /* the scored node */
    const RECG *q; /* its first piece */
    const RECG *r; /* the node after p */
    const RECG *n; /* the piece after q */
    int32_t span;  /* pieces from q up to r */

    bool isEnd(const RECG *x) const { return x == nullptr || x == line->Rp; }
};

/* One of cq, cn a digit and the other a mark; a middle dot must stand apart from the digit. */
bool digitBesideMark(const ShapeNode &s) {
    const uint16_t cq = s.q->code[0], cn = s.n->code[0];
    const bool pair = (isDigit(cq) && isMark(cn)) || (isMark(cq) && isDigit(cn));
    if (!pair) return false;
    if (cq == kGbMiddleDot || cn == kGbMiddleDot) return s.q->box[2] + 1 < s.n->box[0];
    return true;
}

/* Steps of the rules of merged alternatives (PASS -2). */
enum class Step { DigitPair, WideDigitLike, Done };

/* The factor of a merged alternative: the rules from the second on, entered at the first
 * step that applies to its code. */
float mergedFactor(const ShapeNode &s, float w, float W) {
    const uint16_t c = s.p->code[0], cq = s.q->code[0], cn = s.n != nullptr ? s.n->code[0] : 0;
    const float h = static_cast<float>(boxHeight(s.p));
    float f = 1.0f;
    const bool nEnd = s.isEnd(s.n);
    const bool apart = !nEnd && s.q->box[2] + 1 < s.n->box[0];
    Step next = Step::Done;
    if (isDigit(c)) {
        // A digit over pieces.
        if (nEnd) return f;
        if (s.span == 2) {
            if (digitBesideMark(s)) f = 100.0f;
            return f;
        }
        next = Step::DigitPair;
    } else {
        if (!isLetter(c) && !isShapeSymbol(c)) {
            f = w < 0.7f * h ? 10.0f : 1.0f;
            if (isShapeSymbol(cq) && !nEnd && isShapeSymbol(cn) && s.q->Dp == s.p && s.span == 2) {
                f *= 2;
            }
        }
        if (c == kGbCapitalU) {
            if (cq == kGbCapitalL && cn == kGbSmallT) f *= 100;
            return f;
        }
        if (gb::isGbUnitSign(c)) return f * 100;
        if (nEnd) return f;
        if (s.span == 2) {
            if (digitBesideMark(s)) return f * 100;
            if (w <= 2 * W) return f;
            next = Step::WideDigitLike;
        } else {
            next = Step::DigitPair;
        }
    }
    if (next == Step::DigitPair) {
        if (isDigit(cq) && isDigit(cn) && !nEnd && apart) return 100.0f;
        if (w <= 2 * W || isDigit(c) || nEnd) return f;
    }
    // Two digit-like pieces standing apart are not one character.
    if (apart && isDigitLike(cq) && isDigitLike(cn)) f = 100.0f;
    return f;
}

/* A letter reading whose first alternative ends with the node beside it, that node a dot or a
 * dash standing apart. */
bool letterBesideLooseMark(const ShapeNode &s) {
    const RECG *p = s.p;
    const RECG *a = p->Dp;
    if (!s.isEnd(s.r) && a != nullptr && a->box[2] == s.r->box[2] && isLetter(a->code[0]) &&
        isDotOrDash(s.r->code[0]) && s.r->box[0] > p->box[2] + 1) {
        return true;
    }
    const RECG *P = s.q->Bp;
    if (s.isEnd(P)) return false;
    const RECG *b = P->Dp;
    return b != nullptr && b->box[2] == p->box[2] && isLetter(b->code[0]) &&
           isDotOrDash(P->code[0]) && p->box[0] - 1 > P->box[2];
}

/* The factor of a box or of an alternative that another rule set does not take. */
float singleFactor(const ShapeNode &s) {
    const RECG *p = s.p;
    const uint16_t c = p->code[0];
    const int32_t w = boxWidth(p), h = boxHeight(p);
    const float lineH = static_cast<float>(s.line->box[3] - s.line->box[1] + 1);
    float f = 1.0f;
    const bool rowSymbol =
        ((c & 0xFDFF) >= 0xA1A0 && (c & 0xFDFF) <= 0xA1FF) || (c >= 0xA6D9 && c <= 0xA6FF);
    if (!isLetter(c) && !rowSymbol) {
        if (!((c >= 0xA9A0 && c <= 0xA9FF) || h <= w)) {
            const RECG *a = p->Dp;
            if (a != nullptr && isDigit(a->code[0]) && a->Dp != nullptr &&
                isDigit(a->Dp->code[0])) {
                f = 10.0f;
            }
        }
    }
    const bool alnum = isDigit(c) || isLetter(c);
    const float touching = static_cast<float>(h) < lineH / 5 ? 10.0f : 1.2f;
    if (!s.isEnd(s.r) && touches(p, s.r) && !alnum) f *= touching;
    const RECG *P = s.q->Bp;
    if (!s.isEnd(P) && touches(P, p) && !alnum) return f * touching;
    if (isLetter(c) && letterBesideLooseMark(s)) f /= 2;
    return f;
}

/* The factors of the step: the shape factor while the GB set is loaded, else 1. */
float shapeFactorOfGbSet(const fmode *, const LINE_FLD *line, const RECG *cand, const RECG *ref) {
    return charShapeFactor_CHN(line, cand, ref);
}
float unitFactor(const fmode *, const LINE_FLD *, const RECG *, const RECG *) {
    return 1.0f;
}

}  // namespace

}  // namespace eng

float charShapeFactor_CHN(const LINE_FLD *line, const RECG *p, const RECG *q) {
    using namespace eng;
    if (line == nullptr || p == nullptr) return 1.0f;
    if (q == nullptr) q = p;
    ShapeNode s{line, p, q, p->Np, q->Np, 0};
    for (const RECG *b = q; b != nullptr && b != s.r && !s.isEnd(b); b = b->Np) ++s.span;
    const float radical = s.span == 1 && isGbClass(GbClass::Radical, p->code[0]) ? 2.0f : 1.0f;
    if (lineRecgState.letterDir == 1) return radical;
    float f;
    if (p->PASS == SEG_PASS_ALTERNATIVE) {
        f = mergedFactor(s, static_cast<float>(boxWidth(p)),
                         static_cast<float>(line->lineWord[LINE_CHAR_W]));
    } else {
        f = singleFactor(s);
    }
    return f * radical;
}

int scoreBestPathStep_CHN(const fmode *mode, LINE_FLD *line, RECG *head, RECG *p, RECG *after,
                          CutPathNode *nodes, int32_t i) {
    const eng::CutFactorFn factor = eng::getLoadedClassifierSet() == eng::kGbClassifierSet
                                        ? eng::shapeFactorOfGbSet
                                        : eng::unitFactor;
    return eng::relaxCutNodeBy(factor, mode, line, head, p, after, nodes, i);
}

/* The base name: every caller of the step in this build reaches the Chinese form. */
int relaxCutNode(const fmode *mode, LINE_FLD *line, RECG *head, RECG *p, RECG *after,
                 CutPathNode *nodes, int32_t i) {
    return scoreBestPathStep_CHN(mode, line, head, p, after, nodes, i);
}
