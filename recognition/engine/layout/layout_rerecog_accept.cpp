/*
 * layout_rerecog_accept.cpp: which re-recognised characters take the place of the card's.
 *
 *   Searches        findRecgInFldsByBox
 *   Run matching    matchRecgSpanByCorner, matchRecgSpanInFlds
 *   Acceptance      spliceRerecognizedRecgs, acceptBetterRecgs, acceptBetterRecgsY
 *
 * A local re-recognition gives a small FLD list of its own (the new result) for a place of
 * the card's result (the base list). A run of new characters is paired with the run of base
 * characters that starts at the same left edge and ends at the same right edge (within 2
 * pixels), so one character may replace two or two one. Accepted runs are exchanged between
 * the lists: the base list takes the new characters, the new result (freed by the caller) the
 * old ones. The rules weigh the distances and protect what post-correction already settled.
 */
#include <cstdlib>
#include <cstring>

#include "enomen.h"
#include "layout/rerecog_form.h"
#include "layout/rerecog_stage.h"
#include "layout_rerecog.h"
#include "rects.h"

namespace {

constexpr uint16_t kOverline = 0x8150;    // ￣
constexpr uint16_t kUnderscore = 0x8151;  // ＿
using eng::kPeriod;
constexpr uint16_t kColon = 0x8146;  // ：
constexpr uint16_t kExclamation = 0x8149;
constexpr uint16_t kAt = 0x8197;    // ＠
constexpr uint16_t kMark = 0x81A6;  // ※
constexpr int32_t kSlack = 2;
constexpr int32_t kPoorDistance = 300;

const eng::MergeRules &rules() {
    return *eng::rerecogForm().merge;
}

bool isBlank(const RECG *r) {
    return rules().isBlank(r->code[0]);
}
bool takesPart(const FLD *f) {
    return f->mode.letterDir == 0 && f->mode.areaType != 101;
}

using eng::hasChars;
using eng::overlaps;

// inner lies wholly inside outer (sides may coincide).
bool liesInside(const int32_t *inner, const int32_t *outer) {
    return inner[0] >= outer[0] && inner[1] >= outer[1] && inner[2] <= outer[2] &&
           inner[3] <= outer[3];
}
// outer widened by the slack on every side contains inner.
bool holdsWidened(const int32_t *outer, const int32_t *inner) {
    return inner[0] >= outer[0] - kSlack && inner[1] >= outer[1] - kSlack &&
           inner[2] <= outer[2] + kSlack && inner[3] <= outer[3] + kSlack;
}
// The base's rules (Shift_JIS).
bool sjIsBlank(uint16_t c) {
    return c < 0x8141;
}
bool sjIsDash(uint16_t c) {
    return c == 0x88EA || c == kUnderscore || c == 0x815B || c == 0x817C;
}
bool sjReplacesDash(uint16_t c) {
    return c == kOverline || c == kUnderscore;
}
bool sjIsCapital(uint16_t c) {
    return c >= 0x8260 && c <= 0x8279;
}
bool sjIsExclamation(uint16_t c) {
    return c == kExclamation;
}
bool sjIsDigit(uint16_t c) {
    return c >= 0x824F && c <= 0x8258;
}
bool sjIsNumberMark(uint16_t c) {
    return c == 0x8169 || c == 0x816A || c == 0x817C;
}
bool sjKeepsAlnumPair(const RECG *d, const RECG *a) {
    const uint16_t i = d->code[0], c = a->code[0];
    const uint8_t k = kindByte(d);
    if ((k == 'Z' || k == '5') && i == kColon && (c == 0x8165 || c == 0x8166)) return true;
    if (i == 0x828F && c == 0x8285 && a->dist[0] >= d->dist[0] - 99) return true;
    return i == 0x828C && c == 0x8294;
}
bool sjIsKanaOrKanji(uint16_t c) {
    return c >= 0x829F;
}
bool isKanaOrKanji(uint16_t c) {
    return rules().isKanaOrKanji(c);
}
bool isOGroup(uint8_t k) {
    return k != 0 && std::strchr("OUVWouv", k) != nullptr;
}
bool isKindXZ(uint8_t k) {
    return k == 'X' || k == 'Z';
}

// The integer mean of the first distances of the run from .. to (32-bit sum).
int32_t runMean(const RECG *from, const RECG *to) {
    int32_t sum = 0, count = 0;
    for (const RECG *r = from;; r = r->Np) {
        sum += r->dist[0];
        ++count;
        if (r == to) break;
    }
    return sum / count;
}
bool runHolds(const RECG *from, const RECG *to, bool (*test)(uint16_t)) {
    for (const RECG *r = from;; r = r->Np) {
        if (test(r->code[0])) return true;
        if (r == to) return false;
    }
}

// The base run bs .. be and the new run ns .. ne (in another list) change places.
void exchangeRuns(RECG *bs, RECG *be, RECG *ns, RECG *ne) {
    RECG *bp = bs->Bp, *bn = be->Np, *np = ns->Bp, *nn = ne->Np;
    bp->Np = ns;
    ns->Bp = bp;
    ne->Np = bn;
    bn->Bp = ne;
    np->Np = bs;
    bs->Bp = np;
    be->Np = nn;
    nn->Bp = be;
}

// Grows the runs from g (in the base line lineHead) and n until their right edges meet within
// the slack: the base run steps while it ends left of or above the new one, else the new run.
// False when a run would take a blank character (or, with stopAtMark, a new ※).
bool extendRuns(const RECG *lineHead, RECG *&g, RECG *&n, bool stopAtMark) {
    const RECG *beforeFirst = n->Bp;
    while (std::abs(g->box[2] - n->box[2]) > kSlack && g->Np != lineHead && n != beforeFirst) {
        if (g->box[2] < n->box[2] || g->box[3] < n->box[3]) {
            g = g->Np;
            if (isBlank(g)) return false;
        } else {
            n = n->Np;
            if (isBlank(n) || (stopAtMark && n->code[0] == rules().mark)) return false;
        }
    }
    return true;
}

int matched(RECG *g0, RECG *g, RECG *n, RECG **newEnd, RECG **baseStart, RECG **baseEnd) {
    *newEnd = n;
    *baseStart = g0;
    *baseEnd = g;
    return 1;
}

// In the acceptance: the base run stays and the walk goes on after the new run.
bool baseRunStays(RECG *d, RECG *baseEnd, RECG *a, RECG *newEnd, bool kindY) {
    const eng::MergeRules &m = rules();
    const uint16_t i = d->code[0], c = a->code[0];
    if (m.isDash(i)) {
        if (!m.replacesDash(c)) return true;
        if (m.dashRunOfEqualEnds && !kindY && newEnd != a && newEnd->code[0] == c && baseEnd == d) {
            return true;
        }
    }
    if (m.isCapital(c) && i == c + m.smallOffset) return true;
    auto isAt = [](uint16_t code) { return code == rules().at; };
    if (runHolds(d, baseEnd, isAt) || runHolds(a, newEnd, isAt)) return true;
    return m.isExclamation(c);
}

// The base character is protected; the walk goes on with the next new character.
bool baseIsProtected(const RECG *d, const RECG *a, bool kindY) {
    const eng::MergeRules &m = rules();
    const uint16_t i = d->code[0];
    if (isOGroup(kindByte(d)) && (m.isDigit(i) || (kindY && m.isNumberMark(i)))) return true;
    if (kindY) return false;
    return m.keepsAlnumPair(d, a);
}

// In acceptBetterRecgs: whether runs of different extent change places.
bool exchangesRuns(RECG *d, RECG *baseEnd, RECG *a, RECG *newEnd, int32_t g, int32_t h,
                   bool kindY) {
    const uint8_t k = kindByte(d);
    if (kindY) {
        if ((isKindXZ(k) || k == 'Y') && runHolds(d, baseEnd, isKanaOrKanji)) g = 2 * h;
        return g > kPoorDistance && h < g;
    }
    const eng::MergeRules &m = rules();
    const bool kana = runHolds(
        d, baseEnd, [](uint16_t code) { return isKanaOrKanji(code) || code == rules().mark; });
    if (d == baseEnd && a->Np == newEnd) {
        const uint16_t i = d->code[0], c = a->code[0], second = newEnd->code[0];
        if (i == m.capitalL && c == m.smallL && second == m.period) {
            g = static_cast<int32_t>(g * 1.5);
        }
        if ((c == m.period && d->Bp->code[0] != m.underscore) ||
            (second == m.period && d->Np->code[0] != m.underscore)) {
            g = static_cast<int32_t>(g * 1.5);
        }
    }
    return (g > kPoorDistance && h < g) || (kana && isKindXZ(k));
}

// In acceptBetterRecgs: in every line, for each character the first other character
// lying inside it is deleted unless its PASS is 5.
void deleteNestedRecgs(FLD *base) {
    for (FLD *f = base->Np; f != base; f = f->Np) {
        if (!takesPart(f) || f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            RECG *head = l->Rrp;
            if (!hasChars(head)) continue;
            for (RECG *p = head->Np; p != head; p = p->Np) {
                for (RECG *q = head->Np; q != head; q = q->Np) {
                    if (q == p || q->PASS == 5 || !liesInside(q->box, p->box)) continue;
                    deleteRecg(q);
                    break;
                }
            }
        }
    }
}

// acceptBetterRecgs (kindY false) and acceptBetterRecgsY (kindY true) over the new result.
void acceptRuns(FLD *base, FLD *fresh, bool kindY) {
    for (FLD *f = fresh->Np; f != fresh; f = f->Np) {
        if (!takesPart(f) || f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            RECG *head = l->Rrp;
            if (head == nullptr) continue;
            for (RECG *a = head->Np; a != head; a = a->Np) {
                if (isBlank(a) || (kindY && a->code[0] == rules().mark)) continue;
                if (findRecgInFldsByBox(base, a->box) == nullptr) break;
                RECG *newEnd = nullptr, *d = nullptr, *baseEnd = nullptr;
                if (!matchRecgSpanInFlds(base, a, &newEnd, &d, &baseEnd)) continue;
                if (baseRunStays(d, baseEnd, a, newEnd, kindY)) {
                    a = newEnd;
                    continue;
                }
                if (baseIsProtected(d, a, kindY)) continue;
                if (a == newEnd && d == baseEnd && a->box[0] == d->box[0] &&
                    std::abs(a->box[2] - d->box[2]) <= kSlack) {
                    const bool kanaXZ = isKanaOrKanji(d->code[0]) && isKindXZ(kindByte(d));
                    const bool better = a->dist[0] < d->dist[0];
                    const bool poor = d->dist[0] > kPoorDistance;
                    if (kindY ? poor && (better || kanaXZ) : (poor && better) || kanaXZ) {
                        SetCand(d, a->code[0]);
                        d->dist[0] = a->dist[0];
                        d->box[2] = a->box[2];
                    }
                    continue;
                }
                const int32_t g = runMean(d, baseEnd), h = runMean(a, newEnd);
                for (RECG *r = a;; r = r->Np) {
                    setKindByte(r, kindByte(d));
                    r->outCode = r->code[0];
                    setStepByte(r, stepByte(d));
                    r->score = static_cast<int16_t>(h);
                    if (r == newEnd) break;
                }
                if (exchangesRuns(d, baseEnd, a, newEnd, g, h, kindY)) {
                    exchangeRuns(d, baseEnd, a, newEnd);
                    a = baseEnd;
                }
            }
        }
    }
    if (!kindY) deleteNestedRecgs(base);
}

}  // namespace

const eng::MergeRules eng::kBaseMergeRules = {
    sjIsBlank,
    kMark,
    sjIsDash,
    sjReplacesDash,
    true,
    sjIsCapital,
    33,
    kAt,
    sjIsExclamation,
    sjIsDigit,
    sjIsNumberMark,
    sjKeepsAlnumPair,
    sjIsKanaOrKanji,
    0x826A,
    0x828C,
    kPeriod,
    kUnderscore,
};

/* findRecgInFldsByBox: the first character of the horizontal non-picture fields whose box
 * overlaps or touches rect, or null. */
RECG *findRecgInFldsByBox(FLD *list, const int32_t *rect) {
    if (list == nullptr || rect == nullptr) return nullptr;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (!takesPart(f) || f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (l->Rrp == nullptr) continue;
            for (RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                if (overlaps(r->box, rect)) return r;
            }
        }
    }
    return nullptr;
}

/*
 * matchRecgSpanByCorner
 *   in:  base, the card's list; n, the first character of a new run
 *   out: newEnd, the new run's last character; baseStart, baseEnd, the base run
 *   Return: 1 matched; 0 none
 * Notes:
 *   1. The base run starts at the first base character whose left and top edges lie within 2
 *      pixels of n's; a blank one (code below 0x8141) matches nothing.
 *   2. The runs grow until their right edges meet within 2 pixels (extendRuns) or the base
 *      line ends; a blank character on the way fails the match.
 */
int matchRecgSpanByCorner(FLD *base, RECG *n, RECG **newEnd, RECG **baseStart, RECG **baseEnd) {
    if (base == nullptr || n == nullptr || newEnd == nullptr || baseStart == nullptr ||
        baseEnd == nullptr) {
        return 0;
    }
    for (FLD *f = base->Np; f != base; f = f->Np) {
        if (!takesPart(f) || f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (!hasChars(l->Rrp)) continue;
            for (RECG *g = l->Rrp->Np; g != l->Rrp; g = g->Np) {
                if (std::abs(g->box[0] - n->box[0]) > kSlack ||
                    std::abs(g->box[1] - n->box[1]) > kSlack) {
                    continue;
                }
                if (isBlank(g)) return 0;
                RECG *g0 = g;
                if (g->box[2] == n->box[2] && g->box[3] == n->box[3]) {
                    return matched(g0, g, n, newEnd, baseStart, baseEnd);
                }
                if (!extendRuns(l->Rrp, g, n, false)) return 0;
                return matched(g0, g, n, newEnd, baseStart, baseEnd);
            }
        }
    }
    return 0;
}

/*
 * matchRecgSpanInFlds
 *   in:  base, the card's list; n, the first character of a new run
 *   out: newEnd, baseStart, baseEnd, as matchRecgSpanByCorner
 *   Return: 1 matched; 0 none
 * Notes:
 *   1. Only base fields and lines whose boxes, widened by 2, contain n's box are searched; the
 *      run starts at a character whose left edge lies within 2 pixels of n's. One of the same
 *      right and bottom edges matches only with its top within 2 pixels (else the search goes
 *      on along the line).
 *   2. The new run may not take a ※; runs that stay one character each need their tops
 *      within 2 pixels.
 */
int matchRecgSpanInFlds(FLD *base, RECG *n, RECG **newEnd, RECG **baseStart, RECG **baseEnd) {
    if (base == nullptr || n == nullptr || newEnd == nullptr || baseStart == nullptr ||
        baseEnd == nullptr) {
        return 0;
    }
    for (FLD *f = base->Np; f != base; f = f->Np) {
        if (!takesPart(f) || f->Lp == nullptr || !holdsWidened(f->Fbox, n->box)) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (!hasChars(l->Rrp) || !holdsWidened(l->box, n->box)) continue;
            for (RECG *g = l->Rrp->Np; g != l->Rrp; g = g->Np) {
                if (std::abs(g->box[0] - n->box[0]) > kSlack) continue;
                if (isBlank(g)) return 0;
                const bool sameTop = std::abs(g->box[1] - n->box[1]) <= kSlack;
                if (g->box[2] == n->box[2] && g->box[3] == n->box[3]) {
                    if (sameTop) return matched(g, g, n, newEnd, baseStart, baseEnd);
                    continue;
                }
                RECG *ge = g, *ne = n;
                if (!extendRuns(l->Rrp, ge, ne, true)) return 0;
                if (ge == g && ne == n && !sameTop) return 0;
                return matched(g, ge, ne, newEnd, baseStart, baseEnd);
            }
        }
    }
    return 0;
}

/*
 * spliceRerecognizedRecgs
 *   in/out: base, the card's list; fresh, the new result
 *   Return: 0
 * Notes:
 *   1. In the new result, full-width spaces narrower than a tenth of their line's height are
 *      deleted, and every run beginning with ※ that matches a base run by its corner
 *      (matchRecgSpanByCorner) is exchanged with it. A ※ over no base character ends its
 *      line's walk.
 */
int spliceRerecognizedRecgs(FLD *base, FLD *fresh) {
    if (base == nullptr || fresh == nullptr) return 0;
    for (FLD *f = fresh->Np; f != fresh; f = f->Np) {
        if (!takesPart(f) || f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            RECG *head = l->Rrp;
            if (head == nullptr) continue;
            const int32_t tenth = (l->box[3] - l->box[1] + 1) / 10;
            for (RECG *a = head->Np; a != head; a = a->Np) {
                if (eng::isRereadSpace(a->code[0]) && a->box[2] - a->box[0] + 1 < tenth) {
                    a = deleteRecg(a);
                    continue;
                }
                if (a->code[0] != rules().mark) continue;
                if (findRecgInFldsByBox(base, a->box) == nullptr) break;
                RECG *newEnd = nullptr, *baseStart = nullptr, *baseEnd = nullptr;
                if (matchRecgSpanByCorner(base, a, &newEnd, &baseStart, &baseEnd)) {
                    exchangeRuns(baseStart, baseEnd, a, newEnd);
                    a = baseEnd;
                }
            }
        }
    }
    return 0;
}

/*
 * acceptBetterRecgs
 *   in/out: base, the card's list; fresh, the new result (kind passes 'X' and 'Z', and the
 *           line read again for more candidates)
 *   Return: 1
 * Notes:
 *   1. Each new run matched in the base lines (matchRecgSpanInFlds) is judged: a dash-like,
 *      small-letter, ＠ or ！ case keeps the base run; a digit of an O-group kind and a few
 *      look-alike pairs keep the base character; runs of one character of the same extent
 *      give the base character the new code first (a base distance above 300 and a better
 *      new one, or kana and kanji of kind 'X' or 'Z'); other runs change places when the base
 *      mean is above 300 and the new mean better, or the base holds kana of kind 'X' or 'Z'.
 *   2. Judged new runs carry the base kind and step and their own mean as replacement
 *      distance, exchanged or not. The distance sums are 32-bit.
 *   3. Afterwards a character lying inside another of its line is deleted (PASS 5 kept).
 */
int acceptBetterRecgs(FLD *base, FLD *fresh) {
    if (base == nullptr || fresh == nullptr) return 1;
    acceptRuns(base, fresh, false);
    return 1;
}

/* acceptBetterRecgsY: the kind pass 'Y' variant of acceptBetterRecgs (※ runs skipped, （ ）
 * － of O-group kinds protected too, kana of kinds X, Y, Z weighed by twice the new mean, no
 * closing deletion). Return: 0. */
int acceptBetterRecgsY(FLD *base, FLD *fresh) {
    if (base == nullptr || fresh == nullptr) return 0;
    acceptRuns(base, fresh, true);
    return 0;
}
