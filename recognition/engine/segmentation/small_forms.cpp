/*
 * small_forms.cpp: letters whose lower-case form looks like the capital, and kana with a small
 * form, decided by the box's size and height in the line.
 *
 *   Rules  fixLetterCase, fixSmallKana
 *   Tests  isSmallForm, isLowInLine
 *   In a build's codes   fixLetterCaseIn, fixSmallKanaIn, isSmallFormIn: the rules name their
 *                        characters by Shift_JIS code and read the build's code through the
 *                        LineCodeSet (line_code_set.h); the base names run in lineCodeSet()
 *
 * The tests read the line-recognition state of the line: the expected sizes (W, H), the
 * measured letter heights (alnumMaxH, xHeightMin), the kana height (kanaMaxH; S is it when
 * measured, else H) and the least-squares fit of the box centres, which is good with more than
 * 2 points and a mean residual below 1.
 */
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <iterator>

#include "enomen.h"
#include "line_rules.h"
#include "segmentation/line_code_set.h"
#include "segmentation/segmentation_stage.h"

namespace eng {

namespace {

struct Twin {
    uint16_t large, small;
};

/* Latin letters (and the digits 0 and 9) with a lower-case twin of the same shape; ｏ goes back
 * to Ｏ, not to ０. */
constexpr Twin kLetterTwins[] = {{0x826E, 0x828F}, {0x824F, 0x828F}, {0x8258, 0x8287},
                                 {0x8262, 0x8283}, {0x826F, 0x8290}, {0x8272, 0x8293},
                                 {0x8274, 0x8295}, {0x8275, 0x8296}, {0x8276, 0x8297},
                                 {0x8277, 0x8298}, {0x8279, 0x829A}};

/* Kana (and kanji of the same shape) with a small form. */
constexpr Twin kKanaTwins[] = {
    {0x82C2, 0x82C1}, {0x82E2, 0x82E1}, {0x82E4, 0x82E3}, {0x82E6, 0x82E5}, {0x8341, 0x8340},
    {0x8343, 0x8342}, {0x8345, 0x8344}, {0x8347, 0x8346}, {0x8349, 0x8348}, {0x8363, 0x8362},
    {0x8384, 0x8383}, {0x8386, 0x8385}, {0x8388, 0x8387}, {0x834A, 0x8395}, {0x97CD, 0x8395},
    {0x8350, 0x8396}, {0x8D48, 0x8346}, {0x8DCB, 0x8348}};

/* Small kana and their full-size forms, for the way back: a small form read on a box of full
 * size. */
constexpr Twin kSmallKanaTwins[] = {
    {0x82A0, 0x829F}, {0x82A2, 0x82A1}, {0x82A4, 0x82A3}, {0x82A6, 0x82A5}, {0x82A8, 0x82A7},
    {0x82C2, 0x82C1}, {0x82E2, 0x82E1}, {0x82E4, 0x82E3}, {0x82E6, 0x82E5}, {0x82ED, 0x82EC},
    {0x8341, 0x8340}, {0x8343, 0x8342}, {0x8345, 0x8344}, {0x8347, 0x8346}, {0x8349, 0x8348},
    {0x8363, 0x8362}, {0x8384, 0x8383}, {0x8386, 0x8385}, {0x8388, 0x8387}, {0x838F, 0x838E}};

bool isXHeightLetter(const LineCodeSet &k, uint16_t c) {
    return k.is(c, 0x8281) || k.is(c, 0x8283) || k.is(c, 0x8285) || k.is(c, 0x8287) ||
           k.inSpan(c, 0x828D, 0x829A);
}

bool isDescender(const LineCodeSet &k, uint16_t c) {
    return k.is(c, 0x8287) || k.is(c, 0x828A) || k.is(c, 0x8290) || k.is(c, 0x8291) ||
           k.is(c, 0x8299);
}

bool goodFit() {
    const LineRecgState &s = lineRecgState;
    return s.fitCount > 2 && s.fitResidual / s.fitCount < 1.0f;
}

float kanaScale() {
    const LineRecgState &s = lineRecgState;
    return s.kanaMaxH > 0 ? static_cast<float>(s.kanaMaxH) : s.lineCharH;
}

bool xHeightMeasured() {
    const int16_t x = lineRecgState.xHeightMin;
    return x > 0 && x != 0x7FFF;
}

/* The letter test of the no-fit case: against the measured heights. */
bool smallByMeasuredHeight(float h) {
    const LineRecgState &s = lineRecgState;
    if (s.alnumMaxH > 0) return h < 0.8f * s.alnumMaxH;
    if (xHeightMeasured()) return h < 1.2f * s.xHeightMin;
    if (s.kanaMaxH <= 0) return true;
    return h < 0.7f * s.kanaMaxH;
}

/* 9, P, g, p on a horizontal line: against the fit, else against a Latin neighbour's bottom. */
bool smallDescenderTwin(const LineCodeSet &k, const RECG *head, const RECG *r, float cx, float cy) {
    if (goodFit()) return exceedsFitTenth(cx, cy) != 0;
    const RECG *n = listPrev(head, r);
    if (n == nullptr || !k.isLatin(n->code[0])) n = listNext(head, r);
    if (n == nullptr || !k.isLatin(n->code[0])) return false;
    const float reach = 0.12f * static_cast<float>(boxHeight(r));
    const float apart = std::fabs(static_cast<float>(n->box[3] - r->box[3]));
    const uint16_t nc = n->code[0];
    if (k.is(nc, 0x8287) || k.is(nc, 0x8290)) return false;
    if (isDescender(k, nc)) return apart <= reach;
    return apart > reach;
}

bool smallLetterH(float h, float cx, float cy) {
    const LineRecgState &s = lineRecgState;
    if (!goodFit()) return smallByMeasuredHeight(h);
    if (xHeightMeasured()) {
        if (s.alnumMaxH > 0) return std::fabs(h - s.xHeightMin) < std::fabs(h - s.alnumMaxH);
        return h < 1.2f * s.xHeightMin;
    }
    if (s.alnumMaxH > 0) return h < 0.8f * s.alnumMaxH;
    return exceedsFitTenth(cx, cy) != 0;
}

/* A box of nearly full size. On a horizontal line: at least 0.9 of the expected character width
 * or height, the bound below which the small-form test itself looks for a small kana. On a
 * vertical line, where a small kana sits in a full-size cell and the expected sizes are the
 * cell's: at least 0.9 of the height of the line's full-size kana (of the expected height when
 * none was measured); a small kana is reduced in height as well as width. */
bool nearlyFullSizeBox(const RECG *r) {
    const LineRecgState &s = lineRecgState;
    const float w = static_cast<float>(boxWidth(r)), h = static_cast<float>(boxHeight(r));
    if (s.letterDir != 0) {
        const float S = kanaScale();
        return S > 0 && h >= 0.9f * S;
    }
    if (s.lineCharW <= 0 || s.lineCharH <= 0) return false;
    return !(w < 0.9f * s.lineCharW && h < 0.9f * s.lineCharH);
}

/* イ: small when short, or narrow under a taller previous box. */
bool smallI(const RECG *head, const RECG *r, float S) {
    const float h = static_cast<float>(boxHeight(r));
    if (h < 0.85f * S) return true;
    const RECG *p = listPrev(head, r);
    return p != nullptr && p->box[1] < r->box[1] &&
           static_cast<float>(boxWidth(r)) < 0.6f * static_cast<float>(boxHeight(p));
}

bool smallKanaH(const LineCodeSet &k, const RECG *head, const RECG *r, float cx, float cy) {
    const LineRecgState &s = lineRecgState;
    const float S = kanaScale();
    const float w = static_cast<float>(boxWidth(r)), h = static_cast<float>(boxHeight(r));
    const uint16_t c = r->code[0];
    if (goodFit()) {
        float ratio = 0;
        if (fitBandRatio(&ratio, cx, cy) != 0) return true;
        if (ratio <= 0.2f) return false;
        if (k.is(c, 0x8343)) return smallI(head, r, S);
        const RECG *p = listPrev(head, r), *n = listNext(head, r);
        if (p != nullptr && n != nullptr) {
            const float middle = (static_cast<float>(centreY(p)) + centreY(n)) / 2;
            return w < 0.7f * s.lineCharW && h < 0.7f * s.lineCharH && cy > middle;
        }
        if (!(w < 0.9f * s.lineCharW && h < 0.9f * s.lineCharH)) return false;
        return isLowInLine(head, r, 1, cx, cy) != 0;
    }
    if (k.is(c, 0x8343)) return smallI(head, r, S);
    const float limit = (k.is(c, 0x82C2) || k.is(c, 0x8363)) ? 0.75f : 0.85f;
    if (!(h < limit * S)) return false;
    return isLowInLine(head, r, 1, cx, cy) != 0;
}

bool smallV(const LineCodeSet &k, const LINE_FLD *line, const RECG *head, const RECG *r, float cx,
            float cy) {
    const LineRecgState &s = lineRecgState;
    const float S = kanaScale();
    const float w = static_cast<float>(boxWidth(r)), h = static_cast<float>(boxHeight(r));
    const uint16_t c = r->code[0];
    if (k.isLatin(c) || k.is(c, 0x824F)) {
        return w < 0.7f * line->lineWord[LINE_CHAR_W] && smallByMeasuredHeight(h);
    }
    if (goodFit()) {
        if (exceedsFitBand(cy, cx) != 0) return true;
        if (k.is(c, 0x82C2)) return h < 0.65f * s.kanaMaxH && isLowInLine(head, r, 1, cx, cy) != 0;
        const RECG *p = listPrev(head, r), *n = listNext(head, r);
        if (p != nullptr && n != nullptr) {
            const float middle = (static_cast<float>(centreX(p)) + centreX(n)) / 2;
            return w < 0.7f * s.lineCharW && cx > middle && h < 0.7f * s.lineCharH;
        }
    }
    if (k.is(c, 0x8343)) return h < 0.8f * S;
    bool shortEnough;
    if (k.is(c, 0x8363)) {
        shortEnough = w < 0.75f * s.lineCharW || h < 0.7f * S;
    } else if (k.is(c, 0x82C2)) {
        shortEnough = h < 0.65f * S;
    } else {
        shortEnough = h < 0.9f * S;
    }
    return shortEnough && isLowInLine(head, r, 1, cx, cy) != 0;
}

/* The twin of c in the build's codes; 0 none (also where the build has no code for it). */
uint16_t twinOf(const LineCodeSet &k, const Twin *twins, size_t n, uint16_t c, bool toSmall) {
    for (size_t i = 0; i < n; ++i) {
        const uint16_t large = k.of(twins[i].large), small = k.of(twins[i].small);
        if (large == kNoLineCode || small == kNoLineCode) continue;
        if (toSmall && large == c) return small;
        if (!toSmall && small == c) return large;
    }
    return 0;
}

/* The case a Latin neighbour's top says, on horizontal lines with few letters: 1 upper, 0
 * lower, -1 no verdict. */
int caseByNeighbour(const LineCodeSet &k, const RECG *head, const RECG *r) {
    const RECG *n = listNext(head, r);
    if (n == nullptr || !k.isLatin(n->code[0])) n = listPrev(head, r);
    if (n == nullptr || !k.isLatin(n->code[0])) return -1;
    const float h = static_cast<float>(boxHeight(r));
    const float below = static_cast<float>(r->box[1] - n->box[1]); /* > 0: our top is lower */
    const uint16_t nc = n->code[0];
    if (k.is(nc, 0x8289) || k.is(nc, 0x828A) || k.is(nc, 0x8294)) return below <= 1 ? 1 : 0;
    if (isXHeightLetter(k, nc)) return -below > 0.1f * h ? 1 : 0;
    if (std::fabs(below) <= 0.2f * h) return 1;
    if (below > 0.2f * h) return 0;
    return -1;
}

}  // namespace

int isLowInLine(const RECG *head, const RECG *r, int smallForm, float cx, float cy) {
    const LineRecgState &s = lineRecgState;
    const float S = kanaScale();
    if (s.letterDir == 0) {
        const float k = S / 18;
        auto tall = [&](const RECG *q) { return boxHeight(q) >= 0.8f * S; };
        const RECG *p = listPrev(head, r);
        while (p != nullptr && !tall(p)) p = listPrev(head, p);
        const RECG *n = listNext(head, r);
        while (n != nullptr && !tall(n)) n = listNext(head, n);
        float ref;
        if (p != nullptr && n != nullptr) {
            const float px = centreX(p), py = centreY(p), nx = centreX(n), ny = centreY(n);
            ref = nx == px ? (py + ny) / 2 : py + (ny - py) * (cx - px) / (nx - px);
        } else if (const RECG *ip = listPrev(head, r); ip != nullptr && tall(ip)) {
            ref = static_cast<float>(centreY(ip));
        } else if (const RECG *in = listNext(head, r); in != nullptr && tall(in)) {
            ref = static_cast<float>(centreY(in));
        } else if (s.fitCount >= 7) {
            ref = s.fitSlope * cx + s.fitIntercept;
        } else {
            return boxWidth(r) < 0.85f * s.kanaMaxH ? 1 : 0;
        }
        return cy - ref > k ? 1 : 0;
    }
    const float M = s.kanaMaxW > 0 ? static_cast<float>(s.kanaMaxW) : s.lineCharW;
    const float k = M / 15 * (smallForm != 0 ? 2 : 1);
    auto wide = [&](const RECG *q) { return boxWidth(q) >= 0.6f * M; };
    const RECG *p = listPrev(head, r);
    while (p != nullptr && !wide(p)) p = listPrev(head, p);
    const RECG *n = listNext(head, r);
    while (n != nullptr && !wide(n)) n = listNext(head, n);
    if (p == nullptr && n == nullptr) return boxWidth(r) < 0.75f * M ? 1 : 0;
    float left = 0, right = 0;
    for (const RECG *q : {p, n}) {
        if (q == nullptr) continue;
        left += static_cast<float>(r->box[0] - q->box[0]);
        right += static_cast<float>(q->box[2] - r->box[2]);
    }
    return left > 0 && left - right > k / 2 && left > k ? 1 : 0;
}

int isSmallFormIn(const LineCodeSet &k, const LINE_FLD *line, const RECG *head, const RECG *r) {
    if (line == nullptr || r == nullptr) return 0;
    const float cx = static_cast<float>(centreX(r)), cy = static_cast<float>(centreY(r));
    const uint16_t c = r->code[0];
    if (lineRecgState.letterDir != 0) return smallV(k, line, head, r, cx, cy) ? 1 : 0;
    if (k.is(c, 0x8258) || k.is(c, 0x826F) || k.is(c, 0x8287) || k.is(c, 0x8290)) {
        return smallDescenderTwin(k, head, r, cx, cy) ? 1 : 0;
    }
    if (k.isLatin(c) || k.is(c, 0x824F)) {
        return smallLetterH(static_cast<float>(boxHeight(r)), cx, cy) ? 1 : 0;
    }
    return smallKanaH(k, head, r, cx, cy) ? 1 : 0;
}

int isSmallForm(const LINE_FLD *line, const RECG *head, const RECG *r) {
    return isSmallFormIn(lineCodeSet(), line, head, r);
}

int fixLetterCaseIn(const LineCodeSet &k, const LINE_FLD *line, const RECG *head, RECG *r) {
    if (r == nullptr) return 0;
    const uint16_t c = r->code[0];
    if (!((k.isLatin(c) && !k.is(c, 0x8292)) || k.is(c, 0x824F) || k.is(c, 0x8258))) return 0;
    const uint16_t toSmall = twinOf(k, kLetterTwins, std::size(kLetterTwins), c, true);
    const uint16_t toLarge = twinOf(k, kLetterTwins, std::size(kLetterTwins), c, false);
    if (toSmall == 0 && toLarge == 0) return 1;
    bool small = isSmallFormIn(k, line, head, r) != 0;
    if (lineRecgState.letterDir == 0 && lineRecgState.alnumCount <= 10) {
        const int verdict = caseByNeighbour(k, head, r);
        if (verdict >= 0) small = verdict == 0;
    }
    if (small && toSmall != 0) promote(r, toSmall);
    if (!small && toLarge != 0) promote(r, toLarge);
    return 1;
}

int fixLetterCase(const LINE_FLD *line, const RECG *head, RECG *r) {
    return fixLetterCaseIn(lineCodeSet(), line, head, r);
}

int fixSmallKanaIn(const LineCodeSet &k, const LINE_FLD *line, const RECG *head, RECG *r) {
    if (r == nullptr) return 0;
    const uint16_t to = twinOf(k, kKanaTwins, std::size(kKanaTwins), r->code[0], true);
    if (to != 0) {
        if (isSmallFormIn(k, line, head, r) == 0) return 0;
        return promote(r, to) ? 1 : 0;
    }
    /* The classifier cannot tell a small kana from its full-size form either way: a small form
     * read on a box of nearly full size takes its full-size form. A box
     * smaller than that keeps it, also where the small-form test finds no proof (a small kana
     * set level with its neighbours). */
    const uint16_t large =
        twinOf(k, kSmallKanaTwins, std::size(kSmallKanaTwins), r->code[0], false);
    if (large == 0 || !nearlyFullSizeBox(r)) return 0;
    return promote(r, large) ? 1 : 0;
}

int fixSmallKana(const LINE_FLD *line, const RECG *head, RECG *r) {
    return fixSmallKanaIn(lineCodeSet(), line, head, r);
}

}  // namespace eng
