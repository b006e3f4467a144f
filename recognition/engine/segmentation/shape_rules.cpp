/*
 * shape_rules.cpp: boxes of a line's working list relabelled by their size against the line's
 * expected character size, their shape, ink and position across the line: punctuation and
 * raised marks, bars and strokes, brackets, letter case and small kana.
 *
 *   Walk          refineRecgCuts, eng::forEachInRefineOrder
 *   Rules         fixRaisedMarks, fixPunctuationBySize, fixStrokeShapes, fixBracketShapes
 *                 (then fixLetterCase and fixSmallKana, small_forms.cpp)
 *   Candidates    promoteListedPunct, dropCandsBeforeQuote
 *   Ink           boxInkPercent, boxHasClosedGap, boxInkHalves
 *
 * A rule changes only the order of a box's candidates, through promoteCandCode, which refuses
 * a code the active character-kind set excludes; a rule whose verdict rests on such a promotion
 * then answers as if it had not applied. W and H are the line's expected width and height of
 * the line-recognition state; the line's own charW and charH words are named so.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "enomen.h"
#include "build_forms.h"
#include "line_rules.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace eng {

namespace {

// These values are compared with the position that makeRuleBox takes from judgeBoxAgainstLineFit,
// so they have to keep matching what that function returns.
constexpr int kAbove = 0, kOnBand = 1, kBelow = 2;

// The codes fixStrokeShapes treats as possible readings of one plain stroke. Its final shape tests
// apply only to a box whose leading code is in this set.
bool isBar(uint16_t c) {
    return isCodeIn(c, {0x8151, 0x815B, 0x817C, 0x8250, 0x8268, 0x828C, 0x88EA});
}

bool isJapanese(uint16_t c) {
    return isKanjiRange(c) || isKana(c);
}

bool isUpperLatin(uint16_t c) {
    return c >= 0x8260 && c <= 0x8279;
}

/* The first code of a neighbour, 0 when there is none. */
uint16_t codeOf(const RECG *r) {
    return r != nullptr ? r->code[0] : 0;
}

float charW(const LINE_FLD *line) {
    return static_cast<float>(line->lineWord[LINE_CHAR_W]);
}

float charH(const LINE_FLD *line) {
    return static_cast<float>(line->lineWord[LINE_CHAR_H]);
}

/* The first of codes the set admits brought forward: true when one was. */
bool promoteFirstOf(RECG *r, std::initializer_list<uint16_t> codes) {
    // The order of the list is a preference: a later code is tried only after the set has refused
    // those before it.
    for (uint16_t c : codes) {
        if (promote(r, c)) return true;
    }
    return false;
}

/* The first of the box's candidates that is among codes, or 0. */
uint16_t firstCandAmong(const RECG *r, std::initializer_list<uint16_t> codes) {
    // The clamp keeps a negative or oversized candCount from taking the loop outside the candidate
    // arrays.
    const int32_t n = std::clamp<int32_t>(r->candCount, 0, CAND_MAX);
    for (int32_t i = 0; i < n; ++i) {
        if (isCodeIn(r->code[i], codes)) return r->code[i];
    }
    return 0;
}

// The stroke rules ask this before promoting 0x8175 or 0x8176, so that those codes lead only when
// they are already among the box's own candidates.
bool hasCand(const RECG *r, uint16_t code) {
    const int32_t n = std::clamp<int32_t>(r->candCount, 0, CAND_MAX);
    return findCodeInList(r->code, n, code) != nullptr;
}

/* 0x8143 or 0x8141 by the ink halves: less ink in the lower half gives 0x8143, else 0x8141;
 * the other is the fallback when the set refuses the first. */
bool promoteByInkHalves(const RuleBox &b) {
    int32_t upper = 0, lower = 0;
    boxInkHalves(b.page, b.r, &upper, &lower);
    // Equal halves fall through to 0x8141 first. That includes the 0 and 0 which boxInkHalves
    // reports when there is no page image.
    if (lower < upper) return promote(b.r, 0x8143) || promote(b.r, 0x8141);
    return promote(b.r, 0x8141) || promote(b.r, 0x8143);
}

/* ---- fixPunctuationBySize ---- */

void finalCheckSmallPiece(const RuleBox &b) {
    // The code is read once, so at most one of the two swaps happens. A 12 by 12 box led by 0x8143
    // becomes 0x8144, since 12 > 10.9; one 10 wide and 14 high led by 0x8144 becomes 0x8143, since
    // 14 > 13.
    const uint16_t c = b.r->code[0];
    if (c == 0x8143 && b.w > b.h / 1.1f) promote(b.r, 0x8144);
    if (c == 0x8144 && b.h > 1.3f * b.w) promote(b.r, 0x8143);
}

/* A small low piece of segmentation (PASS 5). */
int punctuationOfSmallPiece(const RuleBox &b) {
    const LineRecgState &s = lineRecgState;
    const float ch = charH(b.line);
    const uint16_t c = b.c;
    int result = 0;
    if (c == 0x8141 || c == 0x8143) {
        result = 0;
    } else if (isCodeIn(c, {0x8142, 0x819B, 0x81A0, 0x824F, 0x826E, 0x828F})) {
        // With a line height word of 40, a box 6 high is a dot outright (40 > 36), one 10 high is
        // a dot only if its ink encloses no gap (40 > 30), and one 14 high becomes 0x8142 whatever
        // its ink.
        const bool dot = ch > 6.0f * b.h || (ch > 3.0f * b.h && !boxHasClosedGap(b.page, b.r));
        result = promote(b.r, dot ? 0x8144 : 0x8142) ? 1 : 0;
    } else if (isCodeIn(c, {0x8144, 0x8145, 0x819C, 0x81A1})) {
        // For these filled or dot-like readings the enclosed gap decides at any height, except
        // that a box under a sixth of the line height is a dot without looking at the ink.
        const bool dot = ch > 6.0f * b.h || !boxHasClosedGap(b.page, b.r);
        result = promote(b.r, dot ? 0x8144 : 0x8142) ? 1 : 0;
    } else if (c == 0x8156 || c == 0x8168) {
        const bool comma = b.horizontal && b.position != kAbove;
        result = promote(b.r, comma ? 0x8143 : 0x8168) ? 1 : 0;
    } else if (1.3f * b.w <= s.meanW && 1.5f * b.h <= s.meanH) {
        // A mark among the box's own lower candidates is preferred; the neighbours and the shape
        // are consulted only when none could be promoted.
        if (promoteListedPunct(b.r) != 0) {
            result = 1;
        } else {
            const uint16_t prev = codeOf(listPrev(b.head, b.r));
            const RECG *next = listNext(b.head, b.r);
            // A missing next box counts as fitting, so a small piece after the last letter or
            // digit of a line also becomes 0x8144.
            if (isAlnumCode(prev) && (next == nullptr || isAlnumCode(next->code[0]))) {
                result = promote(b.r, 0x8144) ? 1 : 0;
            } else if (!isJapanese(c) && b.r->dist[0] >= 481) {
                // A reading that is not Japanese is overturned here only when its first distance
                // is at least 481. A Japanese one is judged by size instead, in the next branch.
                result = promoteByInkHalves(b) ? 1 : 0;
            } else if (isJapanese(c) && ch > 2.5f * b.h && charW(b.line) > 2.5f * b.w) {
                // Square means the longer side is at most 1.5 times the shorter: 6 by 9 passes, 6
                // by 10 does not. A square piece above the band matches neither position below and
                // keeps its reading.
                const bool square = std::max(b.w, b.h) <= 1.5f * std::min(b.w, b.h);
                if (!square) {
                    result = promoteByInkHalves(b) ? 1 : 0;
                } else if (b.position == kOnBand) {
                    result = promote(b.r, 0x8145) ? 1 : 0;
                } else if (b.position == kBelow) {
                    result = promote(b.r, 0x8144) ? 1 : 0;
                }
            }
        }
        // An outline mark whose box is more than 80 percent ink has no room for a hollow centre,
        // so the filled dot leads instead.
        if (b.r->code[0] == 0x8142 && boxInkPercent(b.page, b.r) > 80.0f) promote(b.r, 0x8144);
    }
    // This runs for each outcome above, including an untouched 0x8141 or 0x8143. A swap made here
    // does not alter result, so after a 0 the later rules of applyRules still see the box.
    finalCheckSmallPiece(b);
    return result;
}

// Branches on the code the box had when its RuleBox was made. A return of 1 stops applyRules for
// this box; several branches promote a code and still return 0, which lets the stroke, bracket,
// case and kana rules run afterwards.
int punctuationOfBox(const RuleBox &b, bool small) {
    const LineRecgState &s = lineRecgState;
    const float W = s.lineCharW, H = s.lineCharH;
    const float ch = charH(b.line), cw = charW(b.line);
    const uint16_t c = b.c;
    RECG *r = b.r;
    if (c == 0x8141) return small && b.position == kOnBand && promote(r, 0x8145) ? 1 : 0;
    if (c == 0x8142) {
        // Width plus height is held against the mean of W and H. With both at 40, a box of 24 by
        // 18 (42) is too large for the mark and is read as a round letter, digit or circle, or as
        // a bar when it is clearly flat.
        if (b.w + b.h > (W + H) / 2) {
            if (b.horizontal && b.w > 1.7f * b.h) return promote(r, 0x817C) ? 1 : 0;
            return promoteFirstOf(r, {0x826E, 0x828F, 0x824F, 0x819B}) ? 1 : 0;
        }
        if (!small) return 0;
        if (b.position == kOnBand) {
            if (b.horizontal && b.w > 1.7f * b.h) return promote(r, 0x817C) ? 1 : 0;
            if (b.w < 0.5f * W && b.h < 0.5f * H) return promote(r, 0x8145) ? 1 : 0;
            return 0;
        }
        if (b.position == kAbove) return promote(r, 0x814B) ? 1 : 0;
        // The promotion is deliberately not reported: the box counts as unsettled and goes on to
        // the later rules.
        if (4.0f * b.h < ch) promote(r, 0x8144);
        return 0;
    }
    if (c == 0x8143) {
        if (!small) return 0;
        if (b.position == kOnBand) return promote(r, 0x8145) ? 1 : 0;
        if (b.h - b.w <= 1) promote(r, 0x8144);
        return 0;
    }
    if (isCodeIn(c, {0x8144, 0x8145, 0x819C, 0x81A1})) {
        const bool elongated = std::max(b.w, b.h) > 2 * std::min(b.w, b.h);
        const bool big = b.w > 0.47f * W && b.h > 0.47f * H;
        // Only a box over 0.47 of both W and H qualifies, for example 20 by 20 when both are 40
        // (limit 18.8). The remaining shapes are handled as bars or as small dots below.
        if (big && !elongated && b.position == kOnBand && (c == 0x8144 || c == 0x8145)) {
            return promote(r, c == 0x8144 ? 0x81A1 : 0x819C) ? 1 : 0;
        }
        if (elongated || !small) {
            if (b.h > b.w) {
                // The box's own bar candidate is taken if it has one; the fixed code is only the
                // fallback. The same holds for the flat case below.
                const uint16_t k = firstCandAmong(r, {0x8268, 0x828C});
                return promote(r, k != 0 ? k : 0x828C) ? 1 : 0;
            }
            const uint16_t k = firstCandAmong(r, {0x8151, 0x815B, 0x817C, 0x88EA});
            return promote(r, k != 0 ? k : 0x815B) ? 1 : 0;
        }
        if (c == 0x819C && b.position == kAbove) return promote(r, 0x814B) ? 1 : 0;
        if (b.position == kOnBand) {
            // For a height of 6 the limit is (18 + 3) / 2 = 10.5, so a width of 10 gives 0x8145
            // and a width of 11 gives 0x815B.
            return promote(r, b.w < (3.0f * b.h + 3) / 2 ? 0x8145 : 0x815B) ? 1 : 0;
        }
        return promote(r, b.position == kBelow ? 0x8144 : 0x814B) ? 1 : 0;
    }
    if (c == 0x8156) {
        if (!small || b.position == kOnBand) return 0;
        return promote(r, b.position == kBelow ? 0x8167 : 0x8168) ? 1 : 0;
    }
    if (c == 0x8166) return small && b.position == kBelow && promote(r, 0x8143) ? 1 : 0;
    if (isCodeIn(c, {0x819B, 0x819D, 0x824F, 0x826E, 0x828F, 0x838D, 0x8CFB})) {
        if (b.w > 0.75f * W) return 0;
        if (!b.horizontal) {
            if (b.position == kOnBand) return promote(r, 0x8145) ? 1 : 0;
            return promote(r, 0x8142) || promote(r, 0x8144) ? 1 : 0;
        }
        const RECG *p = listPrev(b.head, r);
        // When the box is at least 0.8 times as wide and as high as the previous one, and that one
        // is not a mark from 0x8141 to 0x8145, its reading stands. Returning 1 without a promotion
        // also keeps the later rules away.
        if (p != nullptr && !(p->code[0] >= 0x8141 && p->code[0] <= 0x8145) &&
            b.w >= 0.8f * boxWidth(p) && b.h >= 0.8f * boxHeight(p)) {
            return 1;
        }
        if (b.position == kOnBand) return promote(r, 0x8145) ? 1 : 0;
        if (b.position == kAbove) return promote(r, 0x814B) ? 1 : 0;
        if (ch < 4.0f * b.h || boxHasClosedGap(b.page, r)) {
            return promote(r, 0x8142) || promote(r, 0x8144) ? 1 : 0;
        }
        return promote(r, 0x8144) ? 1 : 0;
    }
    if (isCodeIn(c, {0x8250, 0x8268, 0x828C, 0x88EA})) {
        if (!small) return 0;
        if (b.position == kOnBand) return promote(r, 0x8145) ? 1 : 0;
        // The side that selects 0x8141 depends on the writing direction: below the band in
        // horizontal lines, above it in vertical ones.
        const bool low = b.horizontal ? b.position == kBelow : b.position == kAbove;
        return promote(r, low ? 0x8141 : 0x8143) ? 1 : 0;
    }
    /* Any other code: a box much smaller than the line's characters. */
    if (!(b.w <= (W + s.meanW) / 2 && 1.3f * b.h <= (s.meanH + H) / 2 && b.w <= 25 && b.h <= 30 &&
          ch > 2.4f * b.h && cw > 2.4f * b.w)) {
        return 0;
    }
    // A neighbour that is no small mark and is less than 1.1 times this box in both directions
    // shows that small characters occur here. The reading is then kept, provided its own distance
    // is within the line's reliable limit.
    for (const RECG *n : {listPrev(b.head, r), listNext(b.head, r)}) {
        if (n == nullptr || (getCodeProperty(n->code[0]) & CODE_PROP_SMALL_MARK) != 0) continue;
        if (boxHeight(n) < 1.1f * b.h && boxWidth(n) < 1.1f * b.w &&
            r->dist[0] <= b.line->lineWord[LINE_RELIABLE_DIST]) {
            return 0;
        }
    }
    if (b.position == kOnBand) {
        const bool flat = b.horizontal ? b.w >= 2 * b.h : b.h >= 2 * b.w;
        if (!flat) return promote(r, 0x8145) ? 1 : 0;
        const bool shortBar = b.horizontal ? b.w < 0.7f * cw : b.h < 0.7f * ch;
        return promote(r, shortBar ? 0x817C : 0x815B) ? 1 : 0;
    }
    if (b.position == kBelow) {
        // The second test forgives one pixel on tiny boxes, where the ratio is too coarse: 5 wide
        // and 6 high fails 6 < 6 but is accepted because 6 <= 5 + 1. A box 10 wide and 12 high
        // fails both.
        const bool square = b.h < 1.2f * b.w || (b.h <= b.w + 1 && b.h >= 5);
        if (!square) return promoteByInkHalves(b) ? 1 : 0;
        if (promoteListedPunct(r) != 0) return 1;
        return promote(r, boxHasClosedGap(b.page, r) ? 0x8142 : 0x8144) ? 1 : 0;
    }
    // Reached above the band. The candidate list may change here, yet the answer stays 0 and the
    // later rules still run.
    dropCandsBeforeQuote(r);
    return 0;
}

/* The rules of one box, in their order, until one settles it. */
void applyRules(const CharPage *page, const LINE_FLD *line, const RECG *head, RECG *r) {
    // Boxes without extent are skipped before any rule divides by their width or height.
    if (!(r->box[2] > r->box[0] && r->box[3] > r->box[1])) return;
    // A box with bit 0 of recgWordB set keeps its reading as long as its first distance is 669 or
    // less; beyond that the rules may still change it.
    if ((r->recgWordB & 1) != 0 && r->dist[0] <= 669) return;
    // The RuleBox is built once, so b.c stays the original leading code even after a rule has
    // promoted another one and returned 0. Code that needs the current reading must use
    // r->code[0].
    const RuleBox b = makeRuleBox(page, line, head, r);
    // The order matters, because the first rule to answer nonzero ends the chain. Raised marks
    // come first, so that quotes are settled before the size rules can turn them into dots.
    if (fixRaisedMarks(b) != 0 || fixPunctuationBySize(b) != 0 || fixStrokeShapes(b) != 0 ||
        fixBracketShapes(b) != 0) {
        return;
    }
    if (fixLetterCase(line, head, r) != 0) return;
    fixSmallKana(line, head, r);
}

/* Whether r leads on to alternatives of its own. */
RECG *alternativeOf(const RECG *head, const RECG *r) {
    // A merged box ends the chain, as does a link back to the list head, so neither is followed as
    // an alternative.
    if (r->Dp == nullptr || r->Dp == head || r->PASS == SEG_PASS_MERGED) return nullptr;
    return r->Dp;
}

}  // namespace

/* ---- Ink of a box ---- */

float boxInkPercent(const CharPage *page, const RECG *r) {
    if (page == nullptr || page->data == nullptr) return 0.0f;
    const CPict view = pageRecordView(page);
    // This call takes left, top, width and height, whereas the gap and halves helpers work from
    // the corner coordinates.
    const int32_t box[4] = {r->box[0], r->box[1], boxWidth(r), boxHeight(r)};
    return getBoxInkPercent(&view, box);
}

bool boxHasClosedGap(const CharPage *page, const RECG *r) {
    if (page == nullptr || page->data == nullptr) return false;
    // The box is clipped to the image before the search, with both corners inclusive: a row of cje
    // bytes at eight pixels each ends at column cje * 8 - 1. A box wholly outside leaves the
    // corners crossed, and the answer is false.
    const int32_t first[2] = {std::max(r->box[0], 0), std::max(r->box[1], 0)};
    const int32_t second[2] = {std::min(r->box[2], page->cje * 8 - 1),
                               std::min(r->box[3], page->height - 1)};
    if (first[0] > second[0] || first[1] > second[1]) return false;
    return hasClosedGapInBox(page->data, page->cje, first, second) != 0;
}

void boxInkHalves(const CharPage *page, const RECG *r, int32_t *upper, int32_t *lower) {
    // Both outputs are written even without a page image, so callers may compare them
    // unconditionally.
    int32_t out[2] = {0, 0};
    if (page != nullptr && page->data != nullptr) {
        const CPict view = pageRecordView(page);
        countBlackInRectHalves(&view, r->box, out);
    }
    *upper = out[0];
    *lower = out[1];
}

RuleBox makeRuleBox(const CharPage *page, const LINE_FLD *line, const RECG *head, RECG *r) {
    // The initialiser is positional and must follow the member order of RuleBox. The shape ratio
    // and the position are placeholders here and are filled in below.
    RuleBox b{page,         line, head,       r, boxWidth(r),
              boxHeight(r), 0.0f, r->code[0], 0, lineRecgState.letterDir == 0};
    // Width over height, so a flat bar is above 1 and an upright stroke below it. The 0 for a box
    // without height is tested for by rules that divide by this ratio.
    b.a = b.h > 0 ? static_cast<float>(b.w) / static_cast<float>(b.h) : 0.0f;
    b.position = judgeBoxAgainstLineFit(line, r);
    return b;
}

/* ---- The rules ---- */

int fixRaisedMarks(const RuleBox &b) {
    const LineRecgState &s = lineRecgState;
    // Code 0x8156 skips the size test. Others must fit in 0.4 of W and H and be no more than three
    // times longer one way than the other: with W and H at 40, at most 16 by 16.
    if (b.c != 0x8156 && !(b.w <= 0.4f * s.lineCharW && b.h <= 0.4f * s.lineCharH &&
                           b.w <= 3 * b.h && b.h <= 3 * b.w)) {
        return 0;
    }
    if (b.position != kAbove) return 0;
    if (isCodeIn(b.c, {0x8141, 0x8143, 0x8144, 0x8145, 0x81A1, 0x8289, 0x828C})) {
        // In a vertical line, or when the set refuses 0x8166, this answers 0 and the punctuation
        // rules get their turn.
        return b.horizontal && promote(b.r, 0x8166) ? 1 : 0;
    }
    if (isCodeIn(b.c, {0x8165, 0x8167, 0x8168})) return 1;
    // Returns 0 even after promoting, so fixPunctuationBySize still treats the box by its original
    // 0x8156.
    if (b.c == 0x8156) promote(b.r, 0x8168);
    return 0;
}

int fixPunctuationBySize(const RuleBox &b) {
    const LineRecgState &s = lineRecgState;
    const float W = s.lineCharW, H = s.lineCharH;
    // A box over half of W or H in either direction is left alone unless its code is itself a
    // small mark, in which case an oversized mark can still be corrected.
    if ((2.0f * b.w > W || 2.0f * b.h > H) && (getCodeProperty(b.c) & CODE_PROP_SMALL_MARK) == 0) {
        return 0;
    }
    if (b.r->PASS == SEG_PASS_SMALL_LOW) return punctuationOfSmallPiece(b);
    // Small needs both sides within 0.47 of the expected size and neither side more than twice the
    // other, so a short thin dash does not count as small.
    const bool small = b.w <= 0.47f * W && b.h <= 0.47f * H && b.w <= 2 * b.h && b.h <= 2 * b.w;
    return punctuationOfBox(b, small);
}

int fixStrokeShapes(const RuleBox &b) {
    const LineRecgState &s = lineRecgState;
    const float W = s.lineCharW, H = s.lineCharH;
    // Ink is measured only for boxes more than three times as wide as high. For all others p stays
    // 0, which satisfies the p <= 80 tests below.
    const float p = b.a > 3 ? boxInkPercent(b.page, b.r) : 0.0f;
    RECG *r = b.r;
    const RECG *prev = listPrev(b.head, r), *next = listNext(b.head, r);
    if (!b.horizontal) {
        // Grows as the box gets narrow and tall: with W 40, a box 5 wide and 30 high gives 8 + 6 =
        // 14, well over the limit of 7, while one 30 by 30 gives about 2.3.
        const float t = b.a == 0 ? 0.0f : W / b.w + 1 / b.a;
        if (r->PASS == SEG_PASS_RECUT_PIECE) return 1;
        // A box standing between two recut pieces is read as a bar from its neighbours alone,
        // before any measurement of its shape.
        if (r->PASS != SEG_PASS_ALTERNATIVE && prev != nullptr && next != nullptr &&
            prev->PASS == SEG_PASS_RECUT_PIECE && next->PASS == SEG_PASS_RECUT_PIECE) {
            return promote(r, 0x817C) ? 1 : 0;
        }
        const float lineWidth = static_cast<float>(b.line->box[2] - b.line->box[0] + 1);
        if (b.w >= 0.2f * lineWidth && p <= 80 && t <= 7) {
            if (b.h < 0.25f * H) return 0;
            if (isBar(b.c) && b.a > 0.8f && b.a < 1.2f) {
                // For a roughly square box led by a bar code, a second candidate that is also a
                // bar code takes the lead.
                if (r->candCount > 1 && isBar(r->code[1])) return promote(r, r->code[1]) ? 1 : 0;
                return p > 80 && promote(r, 0x81A1) ? 1 : 0;
            }
            if (isBar(b.c) && b.a > 1.2f) return hasCand(r, 0x8175) && promote(r, 0x8175) ? 1 : 0;
            if (b.c == 0x826B && b.a > 2) return hasCand(r, 0x8176) && promote(r, 0x8176) ? 1 : 0;
            // The promotion is left unreported, so the bracket, case and kana rules still follow.
            if (b.a < 0.3f) promote(r, 0x817C);
            return 0;
        }
        if ((b.w < 0.2f * lineWidth || t > 7) && b.h >= 0.5f * H && p <= 80) {
            // These codes are accepted as they stand for a tall narrow box; any other reading
            // becomes the long bar 0x815B.
            if (isCodeIn(b.c, {0x8146, 0x8147, 0x8149, 0x8160, 0x8163, 0x828C, 0x8294, 0x8292,
                               0x8250, 0x8268, 0x8286, 0x8289})) {
                return 1;
            }
            return promote(r, 0x815B) ? 1 : 0;
        }
        if (b.position == kOnBand && b.w > 0 && static_cast<float>(b.h) / b.w > 1.2f) {
            promote(r, 0x817C);
        }
        return 0;
    }
    const float lineHeight = static_cast<float>(b.line->box[3] - b.line->box[1] + 1);
    const float v = lineHeight / b.h + b.a;
    if (b.c == 0x8181 && b.h > b.w) {
        promote(r, 0x8146);
        return 0;
    }
    if (v > 7 || p > 80) {
        // From here on the box is settled whichever code leads, even if the set refuses the
        // promotion.
        if (b.w < 0.5f * W) {
            if (b.position != kAbove && b.a > 2) promote(r, 0x817C);
            return 1;
        }
        if (b.c == 0x8160 || b.position == kAbove) return 1;
        promote(r, b.position == kBelow ? 0x8151 : 0x817C);
        return 1;
    }
    // The product equals (h / w) squared times W / H. With W and H equal, the box must be over
    // about 3.5 times as high as wide: 8 by 30 gives 14.1 and passes, 9 by 30 gives 11.1 and does
    // not.
    if (b.a > 0 && (W / b.w) / b.a * (b.h / H) > 12.5f) {
        if (isCodeIn(b.c, {0x8250, 0x8268, 0x828C, 0x8146})) return 0;
        if (b.c == 0x8163 && b.h > 2.0f / 3.0f * H) return promote(r, 0x8289) ? 1 : 0;
        // These four codes cannot suit an upright stroke, so they are replaced even when their
        // distance is reliable. Other codes survive if they are narrow by property or reliably
        // read.
        const bool always = isCodeIn(b.c, {0x815B, 0x817C, 0x81A1, 0x88EA});
        if (!always && ((getCodeProperty(b.c) & CODE_PROP_NARROW) != 0 ||
                        r->dist[0] <= b.line->lineWord[LINE_RELIABLE_DIST])) {
            return 0;
        }
        const bool digits = prev != nullptr && next != nullptr && isDigitCode(prev->code[0]) &&
                            isDigitCode(next->code[0]);
        // Both neighbours must be digits for 0x8250 to be tried first; otherwise 0x828C is. Code
        // 0x8268 is the last resort when the set refuses both.
        if (digits ? promoteFirstOf(r, {0x8250, 0x828C}) : promoteFirstOf(r, {0x828C, 0x8250})) {
            return 1;
        }
        promote(r, 0x8268);
        return 1;
    }
    if (!isBar(b.c)) return 0;
    if (b.a > 0.8f && b.a < 1.2f) return p > 80 && promote(r, 0x81A1) ? 1 : 0;
    if (b.a < 0.4f && isCodeIn(b.c, {0x815B, 0x817C, 0x88EA})) {
        // A flat reading on an upright shape is resolved by its neighbours, and an upper-case
        // letter on either side outranks the rest.
        const uint16_t pc = codeOf(prev), nc = codeOf(next);
        if (isUpperLatin(pc) || isUpperLatin(nc)) return promote(r, 0x8268) ? 1 : 0;
        if (isLowerLatinCode(pc)) return promote(r, 0x828C) ? 1 : 0;
        // A missing neighbour is tolerated but not two: a stroke alone in its line gets 0x828C,
        // one beside a single digit at the line's end gets 0x8250.
        const bool digits = (prev != nullptr || next != nullptr) &&
                            (prev == nullptr || isDigitCode(pc)) &&
                            (next == nullptr || isDigitCode(nc));
        return promote(r, digits ? 0x8250 : 0x828C) ? 1 : 0;
    }
    return 0;
}

int fixBracketShapes(const RuleBox &b) {
    // Applies only in horizontal lines and to boxes lower than 0.9 of H; a full-height box keeps
    // its bracket.
    if (!b.horizontal || !(b.h < 0.9f * lineRecgState.lineCharH)) return 0;
    RECG *r = b.r;
    const bool low = b.position != kAbove;
    if (b.c == 0x8175 && low) {
        const uint16_t pc = codeOf(listPrev(b.head, r)), nc = codeOf(listNext(b.head, r));
        const bool latin = (isUpperLatin(pc) || isLowerLatinCode(pc)) ||
                           (isUpperLatin(nc) || isLowerLatinCode(nc));
        // A low 0x8175 needs a Latin neighbour to become 0x8292, whereas a low 0x8177 below is
        // changed without one.
        return latin && promote(r, 0x8292) ? 1 : 0;
    }
    if (b.c == 0x8177 && low) return promote(r, 0x8292) ? 1 : 0;
    // The double-outline codes need an enclosed gap in the ink; without one the box takes the
    // corresponding single form.
    if ((b.c == 0x8177 || b.c == 0x8178) && !boxHasClosedGap(b.page, r)) {
        return promote(r, b.c == 0x8177 ? 0x8175 : 0x8176) ? 1 : 0;
    }
    if (b.c == 0x8292 && b.position == kAbove) return promote(r, 0x8175) ? 1 : 0;
    return 0;
}

}  // namespace eng

int promoteListedPunct(RECG *recg) {
    if (recg == nullptr) return 0;
    const int32_t n = std::clamp<int32_t>(recg->candCount, 0, CAND_MAX);
    // The search starts at 1 because the leading code is what the caller wants to replace. The
    // first listed mark decides alone: with 0x81A0 second and 0x8143 third, 0x8142 is promoted,
    // and a refusal returns 0 without trying the third.
    for (int32_t i = 1; i < n; ++i) {
        uint16_t leader = 0;
        switch (recg->code[i]) {
            case 0x8141:
                leader = 0x8141;
                break;
            case 0x8142:
            case 0x819B:
            case 0x81A0:
                leader = 0x8142;
                break;
            case 0x8143:
                leader = 0x8143;
                break;
            case 0x8144:
            case 0x8145:
            case 0x819C:
            case 0x81A1:
                leader = 0x8144;
                break;
            default:
                continue;
        }
        return eng::promote(recg, leader) ? 1 : 0;
    }
    return 0;
}

int dropCandsBeforeQuote(RECG *recg) {
    if (recg == nullptr) return 0;
    const int32_t n = std::clamp<int32_t>(recg->candCount, 0, CAND_MAX);
    for (int32_t i = 0; i < n; ++i) {
        uint16_t &c = recg->code[i];
        // The rewritten code falls in the range tested next, so 0x8143 acts as a quote itself. If
        // it is the leading candidate, this rewrite is the whole change.
        if (c == 0x8143) c = 0x8166;
        if (!(c == 0x8156 || (c >= 0x8165 && c <= 0x8168))) continue;
        if (i == 0) return 1;
        /* The candidates before the quote go; the flags move with their codes. */
        for (int32_t k = 0; k < CAND_MAX; ++k) {
            const bool kept = k + i < CAND_MAX;
            recg->code[k] = kept ? recg->code[k + i] : CAND_BLANK_CODE;
            recg->dist[k] = kept ? recg->dist[k + i] : CAND_UNUSED_DIST;
            recg->candFlag[k] = kept ? recg->candFlag[k + i] : 0;
        }
        recg->candCount = static_cast<int16_t>(n - i);
        return 1;
    }
    return 0;
}

void eng::forEachInRefineOrder(RECG *head, RECG *recg, const std::function<void(RECG *)> &visit) {
    /* A chain of alternatives is short; the limit only guards against a broken link. */
    constexpr size_t kChainLimit = 4096;
    if (recg == nullptr || recg == head) return;
    /* The records of the list from recg on (only recg when it is an alternative). */
    std::vector<RECG *> boxes;
    // The list is collected before the first visit, so the order of the boxes is fixed however the
    // visitor changes the records.
    for (RECG *r = recg; r != nullptr && r != head; r = r->Np) {
        boxes.push_back(r);
        if (r->PASS == SEG_PASS_ALTERNATIVE) break;
    }
    /* Each box's alternatives first, the farthest of a chain first, walking the boxes in list
     * order; then the boxes themselves from the end of the list back. */
    std::vector<RECG *> chain;
    for (RECG *r : boxes) {
        chain.clear();
        for (RECG *d = eng::alternativeOf(head, r); d != nullptr && chain.size() < kChainLimit;
             d = eng::alternativeOf(head, d)) {
            chain.push_back(d);
        }
        // For a list A, B in which A leads to A1 and then A2, the visits are A2, A1, B, A.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) visit(*it);
    }
    // Going backwards means that a rule looking at its neighbours finds the next box already
    // relabelled and the previous one still as it was. Reversing the order would change the
    // verdicts.
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) visit(*it);
}

int refineRecgCuts(const CharPage *page, LINE_FLD *line, RECG *head, RECG *recg) {
    // A missing line means there is nothing to measure against, so the records stay untouched and
    // the call still reports ENG_OK.
    if (line == nullptr) return ENG_OK;
    eng::forEachInRefineOrder(head, recg, [&](RECG *r) { eng::applyRules(page, line, head, r); });
    return ENG_OK;
}
