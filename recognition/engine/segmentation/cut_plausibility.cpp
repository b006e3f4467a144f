/*
 * cut_plausibility.cpp: the rules keyed by Shift_JIS codes that replace the general value of
 * the cut-cost factor: which merges of pieces into one character are plausible, and which
 * readings of a single box are suspicious beside its neighbours.
 *
 *   Merged, horizontal   mergedHorizontal, genericMerged
 *   Merged, vertical     mergedVertical, threeBarsRule, twoBarsRule, numeralBracketRule
 *   Single boxes         singleHorizontal, singleVertical
 *   Ink                  eng::inkGapTerm
 *   Entry points         eng::mergedRuleFactor, eng::singleRuleFactor
 *
 * A merged alternative's pieces are the working-list boxes it covers: r (its reference), the
 * box after r and, for three, the one after that. Pieces touch when the second's left edge is
 * r's right edge + 1; the gap between two pieces is the white columns between them. A flat bar
 * is a piece reading a member of B {0x815B, 0x817C, 0x88EA} whose width exceeds 3 x its height
 * + 3. A box reads reliably when its first distance is below 1.2 x the line's reliableDist.
 */
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <vector>

#include "enomen.h"
#include "line_recg_internal.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace eng {

namespace {

constexpr float kForbid = 100.0f;

bool oneOf(uint16_t c, std::initializer_list<uint16_t> codes) {
    return std::find(codes.begin(), codes.end(), c) != codes.end();
}
/* The dot-dash set S, the stroke set V, the kanji numerals N, the bar set B. */
bool inS(uint16_t c) {
    return oneOf(c, {0x8145, 0x815B, 0x815D, 0x817C});
}
bool inV(uint16_t c) {
    return oneOf(c, {0x8250, 0x8268, 0x828C});
}
bool inN(uint16_t c) {
    return oneOf(c, {0x88EA, 0x93F1, 0x8E4F, 0x8E6C, 0x8CDC, 0x985A, 0x8EB5, 0x94AA, 0x8BE3, 0x8F5C,
                     0x815A});
}
bool inB(uint16_t c) {
    return oneOf(c, {0x815B, 0x817C, 0x88EA});
}
bool isKanaOrAlnum(uint16_t c) {
    return isAlnumCode(c) || isKana(c);
}

uint16_t codeOf(const RECG *r) {
    return r != nullptr ? r->code[0] : 0;
}
int32_t widthOf(const RECG *r) {
    return r != nullptr ? boxWidth(r) : 0;
}
bool isFlatBar(const RECG *r) {
    return r != nullptr && inB(r->code[0]) && boxWidth(r) > 3 * boxHeight(r) + 3;
}

/* Whether r's chain of merged alternatives holds one reading code first. */
bool hasAltReading(const RECG *r, const RECG *head, uint16_t code) {
    if (r == nullptr || r->PASS == SEG_PASS_MERGED) return false;
    for (const RECG *a = r->Dp; a != nullptr && a != head; a = a->Dp) {
        if (a->code[0] == code) return true;
    }
    return false;
}

/* The pieces of a merged alternative and what the rules read of them. */
struct Pieces {
    const RECG *first;  /* r */
    const RECG *second; /* the box after r (null when none) */
    const RECG *third;  /* the third piece the alternative covers (null when none) */
    uint16_t o, t;      /* first codes of the first and second pieces */
    bool two;           /* the alternative covers exactly two pieces */
    bool touching;
    int32_t gap; /* white columns between the first two pieces */
};

Pieces piecesOf(const CutContext &c) {
    Pieces p{};
    p.first = c.ref;
    p.second = c.nextOf(c.ref);
    if (p.second != nullptr && p.second->Np != c.cand->Np) p.third = c.nextOf(p.second);
    p.o = codeOf(p.first);
    p.t = codeOf(p.second);
    p.two = p.second != nullptr && c.cand->Np == p.second->Np;
    if (p.second != nullptr) {
        p.touching = p.second->box[0] == p.first->box[2] + 1;
        p.gap = p.second->box[0] - p.first->box[2] - 1;
    }
    return p;
}

float reliableLimit(const CutContext &c) {
    return 1.2f * c.line->lineWord[LINE_RELIABLE_DIST];
}
bool readsReliably(const CutContext &c, const RECG *r) {
    return r != nullptr && r->dist[0] < reliableLimit(c);
}

/* Whether the two pieces of a merged alternative are rather one lowercase letter whose thin
 * join the binarisation lost (n read as I1, u as ll, h as l1, m as n1): exactly two pieces, the
 * alternative read reliably and no wider than widthShare of the line's characters, both pieces
 * lower than kLowercaseShare of the line's height (the lowercase body; with ascender the first
 * piece may rise above it, as the stem of h does). Digits, capitals, the ascender of l and the
 * dotted i reach nearly the line's full height, so 11, ll, Il, li and in stay apart. */
constexpr float kLowercaseShare = 0.72f;
bool brokenLowercase(const CutContext &c, const Pieces &p, bool ascender, float widthShare) {
    if (!p.two || !readsReliably(c, c.cand)) return false;
    const float body = kLowercaseShare * static_cast<float>(c.line->box[3] - c.line->box[1] + 1);
    return static_cast<float>(boxHeight(p.second)) < body &&
           (ascender || static_cast<float>(boxHeight(p.first)) < body) &&
           static_cast<float>(boxWidth(c.cand)) <= widthShare * lineRecgState.lineCharW;
}
/* Two pieces read as digits: a number's 11 stays apart even in the body of a line whose kanji
 * stand taller than its digits. */
bool digitPair(const Pieces &p) {
    return isDigitCode(p.o) && isDigitCode(p.t);
}
/* A piece read as a stroke: 1, I, l or i. */
bool isStrokePiece(uint16_t c) {
    return inV(c) || c == 0x8289;
}

/* The generic rules of merged alternatives on a horizontal line; from rule 3 on when
 * fromThird. */
float genericMerged(const CutContext &c, const Pieces &p, float u, bool fromThird = false) {
    const uint16_t code = c.cand->code[0];
    if (!fromThird) {
        if (isAlnumCode(p.o) && isAlnumCode(p.t) && readsReliably(c, p.first) &&
            readsReliably(c, p.second)) {
            u *= 2;
        }
        if (isLatinCode(code)) u = inkGapTerm(c.cand, u, 1);
    }
    if (p.two && ((isDigitCode(p.o) && inS(p.t)) || (inS(p.o) && isDigitCode(p.t)))) {
        const bool dot = p.o == 0x8145 || p.t == 0x8145;
        if (isDigitCode(code)) {
            if (!p.touching || !dot) return kForbid;
        } else if (!p.touching) {
            u *= dot ? 3.0f : 2.0f;
        }
    }
    if (p.o == 0x8343 && p.second != nullptr) {
        const float w = static_cast<float>(boxWidth(c.cand));
        const float h = static_cast<float>(boxHeight(c.cand));
        const RECG *next = c.nextOf(c.cand);
        const float toNext = next != nullptr ? static_cast<float>(next->box[0] - c.cand->box[2] - 1)
                                             : std::numeric_limits<float>::max();
        const float d = static_cast<float>(p.gap);
        if (d < h / 5 && 2 * d < toNext && 1.2f * h > w &&
            w < 1.2f * c.line->lineWord[LINE_CHAR_W]) {
            u *= 0.8f;
        }
    }
    return u;
}

/* A merged alternative as its rules read it: pieces, first code, width and height, and the
 * line's expected width and height. */
struct Merged {
    Pieces p;
    uint16_t code;
    float w, h, W, H;
};

Merged mergedOf(const CutContext &c) {
    return {piecesOf(c),
            c.cand->code[0],
            static_cast<float>(boxWidth(c.cand)),
            static_cast<float>(boxHeight(c.cand)),
            lineRecgState.lineCharW,
            lineRecgState.lineCharH};
}

float mergedHorizontal(const CutContext &c, float u) {
    const auto [p, code, w, h, W, H] = mergedOf(c);
    const float charW = c.line->lineWord[LINE_CHAR_W], charH = c.line->lineWord[LINE_CHAR_H];
    const bool reliable = readsReliably(c, c.cand);
    const RECG *before = c.prevOf(p.first);
    const RECG *after = c.nextOf(c.cand);

    switch (code) {
        case 0x8156:
            return p.two && p.o == 0x815E && p.t == 0x815E &&
                           c.cand->box[3] - c.cand->box[1] >= charH
                       ? 2 * u
                       : u;
        case 0x815B:
        case 0x88EA:
            return p.two && p.o == 0x8145 && p.t == 0x8145 &&
                           (codeOf(after) == 0x8145 || codeOf(before) == 0x8145)
                       ? kForbid
                       : u;
        case 0x8187:
        case 0x876F:
        case 0x8770:
        case 0x8771:
        case 0x8772:
        case 0x8773:
        case 0x8774:
        case 0x8775:
            return kForbid;
        case 0x8163:
            return h < 0.25f * H && w > 0.8f * W && w < 1.2f * W ? u : kForbid;
        case 0x8167:
            return p.o == 0x8165 && p.t == 0x8165 && w < charW ? 0.5f : u;
        case 0x8197:
            return inkGapTerm(c.cand, u, 10);
        case 0x81A8:
            return oneOf(p.o, {0x815B, 0x815D, 0x817C}) && isKanaOrAlnum(p.t) ? kForbid : u;
        case 0x81A9:
            return isKanaOrAlnum(p.o) && oneOf(p.t, {0x815B, 0x815D, 0x817C}) ? kForbid : u;
        case 0x824F:
        case 0x826E:
        case 0x828F:
            return (oneOf(p.o, {0x8169, 0x816B, 0x816F}) && p.t == 0x816A) ||
                           (p.o == 0x8169 && oneOf(p.t, {0x816C, 0x8170}))
                       ? 0.5f
                       : kForbid;
        case 0x8262:
        case 0x8283:
            if (p.touching && oneOf(p.o, {0x8169, 0x8283, 0x8262}) &&
                oneOf(p.t, {0x8146, 0x93F1, 0x8181})) {
                return 0.5f;
            }
            return genericMerged(c, p, u);
        case 0x8267:
        case 0x828E:
            if (inV(p.o) && (isDigitCode(p.t) || oneOf(p.t, {0x8268, 0x8289, 0x828C})) &&
                (digitPair(p) || !brokenLowercase(c, p, false, 1.2f))) {
                return kForbid;
            }
            if ((inV(p.o) || p.o == 0x828C) && oneOf(p.t, {0x817C, 0x815B}) &&
                oneOf(codeOf(p.third), {0x817C, 0x815B})) {
                return kForbid;
            }
            return u;
        case 0x8269:
        case 0x828A:
            return inkGapTerm(c.cand, u, 1);
        case 0x826B:
            return inkGapTerm(c.cand, u, 2);
        case 0x8284:
            return isLatinCode(p.o) && isAlnumCode(p.t) && p.gap > 1 ? kForbid : u;
        case 0x828D:
            if (p.touching && p.o == 0x8292 && p.t == 0x828E) return 0.5f;
            if (((isStrokePiece(p.o) && p.t == 0x828E) || (p.o == 0x828E && isStrokePiece(p.t))) &&
                brokenLowercase(c, p, false, 1.8f)) {
                return u;
            }
            if (isAlnumCode(p.o)) return genericMerged(c, p, u);
            return genericMerged(c, p, inkGapTerm(c.cand, u, 1), true);
        case 0x8288:
            /* The gap is the lost join: neither the doubling nor the gap's share. */
            if (isStrokePiece(p.o) && isStrokePiece(p.t) && brokenLowercase(c, p, true, 1.2f)) {
                return u;
            }
            return genericMerged(c, p, u);
        case 0x8295:
            return oneOf(p.o, {0x8250, 0x828C}) && (isDigitCode(p.t) || p.t == 0x828C) &&
                           (digitPair(p) || !brokenLowercase(c, p, false, 1.2f))
                       ? kForbid
                       : u;
        case 0x82A2:
            return w > 0.7f * W && w < 1.2f * W && reliable && p.o == 0x82B5 ? 0.5f : u;
        case 0x82BE:
            return w < 1.5f * W && reliable && p.t == 0x82B2 ? 0.5f : u;
        case 0x82C9:
            return w > 0.65f * W && w < 1.2f * W && reliable &&
                           oneOf(p.t, {0x8146, 0x8181, 0x93F1, 0x82B1, 0x836A})
                       ? 0.5f
                       : u;
        case 0x8367:
        case 0x966D:
            return (inV(p.o) || oneOf(p.o, {0x8169, 0x816A})) && oneOf(p.t, {0x815B, 0x817C})
                       ? kForbid
                       : u;
        case 0x838B: {
            const bool sized = w > 0.8f * W && w < 1.4f * W && reliable;
            if (sized && ((p.o == 0x836D && p.t == 0x838C) || w < 1.2f * lineRecgState.kanaMaxW))
                return 0.5f;
            if (codeOf(before) == 0x8372 && p.t == 0x838C && 2 * w < 3 * h) return 0.5f;
            return u;
        }
        case 0x8C8C:
        case 0x8E4D:
            return c.cand->dist[0] > c.line->lineWord[LINE_RELIABLE_DIST] ? kForbid : u;
        case 0x90EC: {
            const bool strokes =
                p.third != nullptr && inV(p.o) && inV(p.t) && inV(p.third->code[0]);
            const bool ends = p.third != nullptr && p.third->box[2] == c.cand->box[2];
            const bool kanjiAround = (before == nullptr || isKanjiRange(before->code[0])) &&
                                     (after == nullptr || isKanjiRange(after->code[0]));
            return strokes && ends && kanjiAround ? 0.5f : u;
        }
        case 0x9363:
            return (p.o == 0x93FA || p.t == 0x93FA) && p.touching ? 0.5f * u : u;
        default:
            return genericMerged(c, p, u);
    }
}

/* 0x8E4F (three bars) on a vertical line. */
float threeBarsRule(const CutContext &c, const Pieces &p, float u, float nh) {
    const float H = lineRecgState.lineCharH;
    const RECG *before = c.prevOf(p.first);
    const float w = static_cast<float>(boxWidth(c.cand));
    const float h = static_cast<float>(boxHeight(c.cand));
    if (nh < 1.1f * H) {
        if (isFlatBar(p.first) && isFlatBar(p.second) && isFlatBar(p.third) &&
            widthOf(p.second) < widthOf(p.first) && widthOf(p.first) < widthOf(p.third)) {
            if (isFlatBar(before) && widthOf(before) < widthOf(p.first)) return u;
            return static_cast<float>(widthOf(p.second)) < nh ? 1.0f / 16 : 1.0f / 8;
        }
        if (isFlatBar(before) && c.cand->box[2] - c.cand->box[0] >= widthOf(before)) {
            return 0.5f * u;
        }
        return 1.0f / 6;
    }
    if (h > 1.1f * w && (p.two || c.cand->Np == c.head)) {
        if (oneOf(p.o, {0x93F1, 0x836A}) && isFlatBar(p.second)) return u;
        if (isFlatBar(p.first) && oneOf(p.t, {0x93F1, 0x836A})) return u;
        return kForbid;
    }
    return u;
}

/* 0x93F1 (two bars) on a vertical line. */
float twoBarsRule(const CutContext &c, const Pieces &p, float u, float nh) {
    const float H = lineRecgState.lineCharH;
    const RECG *before = c.prevOf(p.first);
    const RECG *after = c.nextOf(c.cand);
    const float w = static_cast<float>(boxWidth(c.cand));
    const float h = static_cast<float>(boxHeight(c.cand));
    const bool bothFlat = isFlatBar(p.first) && isFlatBar(p.second);
    const bool widening = 0.8f * widthOf(p.second) > widthOf(p.first);
    if (bothFlat && h > 0.95f * w) return kForbid;
    if (isFlatBar(after) &&
        (!bothFlat || widthOf(after) >= widthOf(p.second) || isFlatBar(before))) {
        return u;
    }
    if (nh < 1.1f * H) {
        if (isFlatBar(before) &&
            c.cand->box[3] - before->box[1] < c.cand->box[2] - c.cand->box[0]) {
            const RECG *earlier = c.prevOf(before);
            const bool stackedBelow = isFlatBar(earlier) && widthOf(earlier) < widthOf(before) &&
                                      boxHeight(earlier) < c.cand->box[3] - before->box[1] + 1;
            if (!stackedBelow) return u;
        }
        if ((isFlatBar(p.first) || isFlatBar(p.second)) && widening) {
            return static_cast<float>(widthOf(p.first)) < nh ? 1.0f / 16 : 1.0f / 6;
        }
        return 0.5f;
    }
    if (h > 1.1f * w) return 2 * u;
    if (bothFlat && widening) return 0.9f * u;
    return u;
}

/* Kanji numerals beside strokes, and brackets, on a vertical line. */
float numeralBracketRule(const CutContext &c, const Pieces &p, float u) {
    const auto tall = [](const RECG *r) { return r != nullptr && boxHeight(r) >= 2 * boxWidth(r); };
    const auto stroke = [](uint16_t code) {
        return oneOf(code, {0x815B, 0x815D, 0x817C}) || inV(code);
    };
    if (p.two) {
        if (inN(p.o) && tall(p.second) && stroke(p.t)) return kForbid;
        if (stroke(p.o) && tall(p.first) && inN(p.t)) return kForbid;
    }
    const auto readsWell = [](const RECG *r) { return r != nullptr && r->dist[0] <= 959; };
    if (p.o == 0x8169 && readsWell(p.first)) return kForbid;
    if (p.t == 0x816A && readsWell(p.second)) return kForbid;
    if (boxHeight(c.cand) > c.line->lineWord[LINE_CHAR_H]) {
        if (p.o == 0x8175 && readsWell(p.first)) return kForbid;
        if (p.t == 0x8176 && readsWell(p.second)) return kForbid;
    }
    return u;
}

float mergedVertical(const CutContext &c, float u) {
    const auto [p, code, w, h, W, H] = mergedOf(c);
    const float nh = static_cast<float>(scaleByCodeHeight(code, boxHeight(c.cand)));
    const float dist = c.cand->dist[0];
    const float reliableDist = c.line->lineWord[LINE_RELIABLE_DIST];
    switch (code) {
        case 0x8163:
            return w < 0.25f * W && h > 0.5f * H && h < 1.1f * H ? 0.5f : u;
        case 0x81A7:
            return c.prevOf(p.first) == nullptr && oneOf(p.o, {0x817C, 0x88EA, 0x815B, 0x815D}) &&
                           oneOf(p.t, {0x929A, 0x8273}) && h < 1.2f * w
                       ? 0.5f
                       : u;
        case 0x82CF:
            return 1.1f * H > nh && dist < 1.3f * reliableDist && p.t == 0x82CD ? 0.5f : u;
        case 0x82D8:
        case 0x8379:
            return 1.1f * H > nh && dist < reliableDist && oneOf(p.t, {0x82D6, 0x8377}) ? 0.5f : u;
        case 0x8370:
            return 1.1f * H > nh && dist < 1.3f * reliableDist && oneOf(p.t, {0x836E, 0x94AA})
                       ? 0.5f
                       : u;
        case 0x8389:
            return h > 0.7f * H && h < 1.2f * H && readsReliably(c, c.cand) &&
                           oneOf(p.o, {0x817C, 0x815B, 0x88EA}) && p.t == 0x8374
                       ? 0.5f
                       : u;
        case 0x8E4F:
            return threeBarsRule(c, p, u, nh);
        case 0x93F1:
            return twoBarsRule(c, p, u, nh);
        default:
            return numeralBracketRule(c, p, u);
    }
}

float singleHorizontal(const CutContext &c, float g) {
    const LineRecgState &s = lineRecgState;
    const RECG *r = c.cand;
    const RECG *prev = c.prevOf(r);
    const RECG *next = c.nextOf(r);
    const uint16_t code = r->code[0], pc = codeOf(prev), nc = codeOf(next);
    const float W = s.lineCharW, H = s.lineCharH;
    // The extent from the previous box's left edge to this box's right edge.
    const float span = prev != nullptr ? static_cast<float>(r->box[2] - prev->box[0] + 1) : 0;
    const auto ruleOf836D = [&] { return nc == 0x838C && widthOf(next) < 2 * W ? 1.3f * g : g; };
    switch (code) {
        case 0x8141:
            return pc == 0x82B5 ? 1.3f * g : g;
        case 0x8165:
        case 0x8166:
        case 0x8167:
        case 0x8168: {
            const bool voicedBefore =
                prev != nullptr && (hasAltReading(prev, c.head, static_cast<uint16_t>(pc + 1)) ||
                                    (pc == 0x975B && hasAltReading(prev, c.head, 0x835F)) ||
                                    (pc == 0x966D && hasAltReading(prev, c.head, 0x8368)));
            const bool suspect = voicedBefore || code == 0x8165 || (code == 0x8166 && pc == 0x8374);
            return suspect && prev != nullptr && boxWidth(r) >= 2 * (r->box[0] - prev->box[2])
                       ? kForbid
                       : g;
        }
        case 0x8169:
            if (hasAltReading(r, c.head, 0x82C9) && r->dist[0] < 960) return 0.5f;
            if ((hasAltReading(r, c.head, 0x8281) || hasAltReading(r, c.head, 0x8291)) &&
                next != nullptr && next->box[0] == r->box[2] + 1) {
                return kForbid;
            }
            return g;
        case 0x816A:
            if (pc == 0x8169 && span < 1.5f * W) return 1.3f * g;
            return ruleOf836D();
        case 0x836D:
            return ruleOf836D();
        case 0x82B5:
            return nc == 0x8141 ? 1.3f * g : g;
        case 0x838C:
            return pc == 0x836D && span < 1.5f * H ? 1.3f * g : g;
        case 0x90E3:
            return pc == 0x8CBE && span < 1.5f * H ? 1.3f * g : g;
        case 0x8197:
            return inkGapTerm(r, g, 10);
        case 0x8269:
        case 0x828A:
            return inkGapTerm(r, g, 1);
        default:
            return g;
    }
}

float singleVertical(const CutContext &c, float g) {
    const RECG *r = c.cand;
    if (!inB(r->code[0])) return g;
    const RECG *prev = c.prevOf(r);
    const RECG *next = c.nextOf(r);
    constexpr float kNone = std::numeric_limits<float>::max();
    const float before = prev != nullptr ? static_cast<float>(r->box[1] - prev->box[3]) : kNone;
    const float after = next != nullptr ? static_cast<float>(next->box[1] - r->box[3]) : kNone;
    const int32_t gapW = c.line->lineWord[LINE_GAP_W];
    float t;
    if (gapW <= 5) {
        t = static_cast<float>(gapW - 1);
    } else if (gapW < 10) {
        t = static_cast<float>(gapW - 2);
    } else {
        t = static_cast<float>(gapW) / 2;
    }
    if (before < t || after < t) return kForbid;
    if (before > 4 * t && after > 4 * t) return 0.5f;
    if (boxHeight(r) > 3 * boxWidth(r)) {
        for (const RECG *n : {prev, next}) {
            if (n == nullptr || !inN(n->code[0])) continue;
            const int32_t extent =
                std::max(r->box[3], n->box[3]) - std::min(r->box[1], n->box[1]) + 1;
            if (extent >= c.line->lineWord[LINE_CHAR_H]) return 0.5f;
        }
    }
    return g;
}

}  // namespace

float inkGapTerm(const RECG *cand, float u, float k) {
    const CharPage &page = classifier.page;
    const int32_t width = boxWidth(cand);
    if (page.data == nullptr || width <= 0) return u;
    const CPict view = pageRecordView(&page);
    const int32_t box[4] = {cand->box[0], cand->box[1], width, boxHeight(cand)};
    std::vector<int32_t> columns(static_cast<size_t>(width));
    if (getBoxColumnInk(box, columns.data(), &view) != ENG_OK) return u;
    const auto empty = std::count(columns.begin(), columns.end(), 0);
    return u + k * u * (static_cast<float>(empty) / static_cast<float>(width));
}

float mergedRuleFactor(const CutContext &c, float u) {
    return c.horizontal ? mergedHorizontal(c, u) : mergedVertical(c, u);
}

float singleRuleFactor(const CutContext &c, float g) {
    return c.horizontal ? singleHorizontal(c, g) : singleVertical(c, g);
}

}  // namespace eng
