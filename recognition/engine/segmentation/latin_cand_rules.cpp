/*
 * latin_cand_rules.cpp: Latin look-alikes decided by the line's typography, after the best
 * path of a line has been chosen and the line measured again.
 *
 *   Rules       rulePunctuationByPosition, ruleDashAndStrokeGlyph, ruleCaseByTopLine,
 *               ruleCandByCode, ruleMergeMarks
 *   Case        ruleCandByBaselinePos, isRecgCapitalByTop
 *   Profiles    findZeroRunCentres
 *
 * The classifier judges each box alone, so comma and period, colon and equals sign, 1 l I i,
 * 0 O o, the case of round letters, quotes and dots, minus and low line are often confused.
 * Each rule looks at a record's box against the cap, x-height, base and descender lines of
 * latinLineGeometry, its ink, its neighbours and its later candidates, and puts another code
 * first (promoteCandCode, which the active character-kind set may refuse). A record whose best
 * candidate came from a learned template and reads below 900 is left alone by every rule but
 * ruleCandByBaselinePos.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "enomen.h"
#include "lattice_internal.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"
#include "segmentation/build_forms.h"

namespace {

using namespace eng;

// Settles confusable Latin readings by moving another code to the front of a record's candidates.
// Every rule takes a circular record list whose head is a sentinel, judges each box by its size,
// its zone or its neighbours, and ends in promote, which may leave the old code in place. The
// lines and gap classes come from the shared latinLineGeometry, so the line must be measured
// before the rules run and no other line measured in between. A promoted code is what later
// records and later rules then read, so the order of the rules and the left-to-right walk both
// affect the result.
constexpr int32_t kFar = 0x7FFFFFFF;
constexpr int32_t kLearnedTrusted = 900;

// Both conditions are needed: bit 0 of recgWordB set and a first distance strictly under the
// limit. A record at exactly 900 is therefore still open to the rules.
bool learnedAndReliable(const RECG *r) {
    return (r->recgWordB & 1u) != 0 && r->dist[0] < kLearnedTrusted;
}

// An empty list, where head points to itself, does not count as single.
bool singleRecord(const RECG *head) {
    return head->Np != head && head->Np->Np == head;
}

int32_t charW(const LINE_FLD *line) {
    return line->lineWord[LINE_CHAR_W];
}
int32_t charH(const LINE_FLD *line) {
    return line->lineWord[LINE_CHAR_H];
}

/* Puts code first; true when it is first afterwards. */
bool promote(RECG *r, uint16_t code) {
    promoteCandCode(r, code);
    return r->code[0] == code;
}

/* The first candidate after the first (positions 1 .. count - 1) that pred accepts; 0 none. */
template <class Pred>
uint16_t laterCandidate(const RECG *r, Pred pred) {
    // At most ten entries are read whatever candCount says. The search starts at 1 because
    // position 0 already holds the code in question.
    const int32_t count = std::min<int32_t>(r->candCount, 10);
    for (int32_t i = 1; i < count; ++i) {
        if (pred(r->code[i])) return r->code[i];
    }
    return 0;
}

/* Period or comma by the box's proportions and, with inkTest, its ink. */
uint16_t periodOrComma(bool inkTest, CPict *page, const RECG *r) {
    const int32_t w = recgWidth(r);
    const int32_t h = recgHeight(r);
    // The second test matters for tiny marks, where 15 percent rounds away to nothing: at w = 4
    // the first limit is 4 but w + 1 allows 5. At w = 20 the first limit, 23, is the wider one.
    if (h <= 115 * w / 100 || h <= w + 1) return kPeriod;
    // A densely filled box may be a little taller and still be a period: at w = 10 and 90 percent
    // ink, h = 14 gives a period and h = 16 a comma. Boxes of four rows or fewer skip this test.
    if (inkTest && h > 4 && page != nullptr && getBoxInkPercent(page, SizedBox(r).v) > 85.0f) {
        return h <= 15 * w / 10 ? kPeriod : kComma;
    }
    return kComma;
}

/* The case test's s: positive when the top lies below the middle of the cap and x-height
 * lines, negative above it, 0 with both lines unknown. */
float topAgainstMiddle(const LINE_FLD *line, const RECG *r) {
    const LatinLineGeometry &g = latinLineGeometry;
    const int32_t x = (r->box[0] + r->box[2]) / 2;
    const float top = static_cast<float>(r->box[1]);
    const float sixth = static_cast<float>(charH(line) / 6);
    // The sum of the two distances is twice the distance from the middle of the lines. With y
    // growing downwards, cap 100, x-height 120 and top 115 give 15 - 5 = 10, nearer the x-height
    // line. If only one line is known, a sixth of the character height stands in for the other:
    // with the cap line alone, s is positive once the top lies more than that sixth below it.
    const float f = lineKnown(g.capLine) ? top - lineAtX(g.capLine, x) : sixth;
    const float gg = lineKnown(g.xHeightLine) ? top - lineAtX(g.xHeightLine, x) : -sixth;
    return f + gg;
}

// Swaps the case of a letter whose two forms differ mainly in size, and turns a low-topped 0, 5, 8
// or 9 into the small letter it resembles. Both branches need a strict sign, so s = 0, as when
// neither line is known, changes nothing.
void caseTest(const LatticeClasses &k, const LINE_FLD *line, RECG *r) {
    const uint16_t code = r->code[0];
    // Codes up to 0x813F lie below the two-byte marks and letters and can stand for a sequence of
    // characters, so they have no single case to test.
    if (code <= 0x813F) return;
    const uint16_t shape = latinShape(code);
    const float s = topAgainstMiddle(line, r);
    const bool roundCap = (shape & LATIN_SHAPE_ROUND_CAP) != 0;
    const bool roundDigit = code == kZero || code == kFive || code == kEight || code == kNine;
    if ((roundCap || roundDigit) && s > 0) {
        uint16_t to = 0;
        if (code == kZero) {
            to = kSmallO;
        } else if (code == kFive || code == kEight) {
            to = kSmallS;
        } else if (code == kNine) {
            to = kSmallG;
        } else if (k.isCapital(code)) {
            // In Shift_JIS the full-width small letters follow the capitals at a fixed distance of
            // 0x21: S at 0x8272 becomes s at 0x8293. The step back for small letters below
            // subtracts the same amount.
            to = static_cast<uint16_t>(code + 0x21);
        }
        if (to != 0) promote(r, to);
        // The return keeps a letter that has just been lowered from reaching the raising test.
        return;
    }
    if ((shape & LATIN_SHAPE_ROUND_SMALL) != 0 && s < 0 && k.isSmallLetter(code)) {
        promote(r, static_cast<uint16_t>(code - 0x21));
    }
}

}  // namespace

// Writes the middle index of each run of zeros, in order, and the number of runs. The caller
// supplies centres with room for every run, at most (n + 1) / 2 of them.
void findZeroRunCentres(const int32_t *values, int32_t n, int32_t *centres, int32_t *count) {
    *count = 0;
    if (values == nullptr || n <= 0) return;
    int32_t start = -1;
    // The loop goes one step past the end so that a run reaching the last value is closed too; the
    // i < n test keeps that step from reading the array.
    for (int32_t i = 0; i <= n; ++i) {
        const bool zero = i < n && values[i] == 0;
        if (zero && start < 0) start = i;
        if (!zero && start >= 0) {
            const int32_t len = i - start;
            // This is the sum of the indices in the run, so dividing by its length gives the mean,
            // rounded down: zeros at 3 to 6 give 18 / 4 = 4. The 64-bit type keeps the product
            // from overflowing.
            const int64_t sum = static_cast<int64_t>(start + i - 1) * len / 2;
            centres[(*count)++] = static_cast<int32_t>(sum / len);
            start = -1;
        }
    }
}

int ruleCandByBaselinePos(LINE_FLD *line, RECG *recg) {
    return eng::ruleCandByBaselinePosIn(eng::kShiftJisLatticeClasses, line, recg);
}

int eng::ruleCandByBaselinePosIn(const LatticeClasses &k, LINE_FLD *line, RECG *recg) {
    if (line != nullptr && recg != nullptr) caseTest(k, line, recg);
    return ENG_OK;
}

int isRecgCapitalByTop(const LINE_FLD *line, const RECG *recg) {
    if (line == nullptr || recg == nullptr) return 0;
    const uint16_t code = recg->code[0];
    const uint16_t shape = latinShape(code);
    const float s = topAgainstMiddle(line, recg);
    // A tie leaves the code's own case standing: at s = 0 a round capital still counts as a
    // capital and a round small letter does not. Capitals without the round flag are accepted
    // whatever their height.
    if (isCapital(code)) return (shape & LATIN_SHAPE_ROUND_CAP) == 0 || s <= 0 ? 1 : 0;
    if ((shape & LATIN_SHAPE_ROUND_SMALL) != 0 && isSmallLetter(code)) return s < 0 ? 1 : 0;
    return 0;
}

int ruleCaseByTopLine(CPict *, LINE_FLD *line, RECG *head, RECG *first) {
    return eng::ruleCaseByTopLineIn(eng::kShiftJisLatticeClasses, line, head, first);
}

int eng::ruleCaseByTopLineIn(const LatticeClasses &k, LINE_FLD *line, RECG *head, RECG *first) {
    // A lone record is passed over because measureLatinLine fits no lines for it and leaves the
    // lines in latinLineGeometry as they were before.
    if (line == nullptr || head == nullptr || singleRecord(head)) return ENG_OK;
    for (RECG *r = first; r != nullptr && r != head; r = r->Np) {
        if (!learnedAndReliable(r)) caseTest(k, line, r);
    }
    return ENG_OK;
}

/*
 * rulePunctuationByPosition: low marks, dots and quotes by the zone the box sits in.
 */
int rulePunctuationByPosition(CPict *page, LINE_FLD *line, RECG *head, RECG *first) {
    return eng::rulePunctuationByPositionIn(true, page, line, head, first);
}

// Takes marks the classifier named first, each with its own table of zones, and then looks for
// marks hidden under other codes. Each of the named cases ends in continue, so a record is changed
// by one of them at most.
int eng::rulePunctuationByPositionIn(bool inkTest, CPict *page, LINE_FLD *line, RECG *head,
                                     RECG *first) {
    if (line == nullptr || head == nullptr || singleRecord(head)) return ENG_OK;
    const int32_t cw = charW(line);
    const int32_t ch = charH(line);
    for (RECG *r = first; r != nullptr && r != head; r = r->Np) {
        if (learnedAndReliable(r)) continue;
        const uint16_t code = r->code[0];
        const int32_t w = recgWidth(r);
        const int32_t h = recgHeight(r);
        int16_t small = 0;
        int32_t upperY = 0, lowerY = 0;
        // Zone 0 is a box high in the line, 2 a box low in it, 1 a small box in between and 3
        // anything else. upperY and lowerY are the rows of the bounding lines at this box.
        const int zone = boxVerticalZone(r, line, &small, &upperY, &lowerY);
        // A low mark taller than three quarters of the character height cannot be one: with ch =
        // 40 a box of 31 rows is rejected (120 < 124) and one of 30 is kept. The first candidate
        // that is not a low mark then takes its place; if there is none, the reading stands.
        if ((latinShape(code) & LATIN_SHAPE_LOW_MARK) != 0 && 3 * ch < 4 * h) {
            const int32_t count = std::min<int32_t>(r->candCount, 10);
            for (int32_t i = 0; i < count; ++i) {
                const uint16_t c = r->code[i];
                if (c > 0x813F && (latinShape(c) & LATIN_SHAPE_LOW_MARK) == 0) {
                    promote(r, c);
                    break;
                }
            }
            continue;
        }
        if (code == kMiddleDot) {
            if (zone == 2) promote(r, kPeriod);
            continue;
        }
        if (code == kRightSingle) {
            if (zone == 1) {
                promote(r, kMiddleDot);
            } else if (zone == 2 || zone == 3) {
                // The same proportions as periodOrComma, but without its ink test.
                promote(r, h <= 115 * w / 100 || h <= w + 1 ? kPeriod : kComma);
            }
            continue;
        }
        if (code == kComma || code == kPeriod) {
            if (zone == 1) promote(r, kMiddleDot);
            if (zone == 0) promote(r, kRightSingle);
            continue;
        }
        // Dash-like boxes, which ruleDashAndStrokeGlyph handles, and boxes of more than three
        // quarters of the character height are not candidates for a small mark.
        if (w > 2 * h || h > 3 * ch / 4) continue;
        if (zone == 2) {
            // The top must start no more than a third of the character height above the lower
            // line, or the box must be under two thirds of the space between the lines. With ch =
            // 48 and the line at 100, a top at 86 passes, since 14 <= 16.
            if (lowerY - r->box[1] <= ch / 3 || h < 2 * (lowerY - upperY) / 3) {
                promote(r, periodOrComma(inkTest, page, r));
            } else if (small != 0) {
                // A small box that missed the height test needs more evidence: either a poor first
                // distance, or a box that is well filled, narrower than a quarter of the character
                // size and under 12 pixels wide.
                if (r->dist[0] > 900) {
                    promote(r, periodOrComma(inkTest, page, r));
                } else if (page != nullptr && getBoxInkPercent(page, SizedBox(r).v) > 77.0f &&
                           w < std::max(cw, ch) / 4 && w < 12) {
                    promote(r, periodOrComma(inkTest, page, r));
                }
            }
        } else if (zone == 0) {
            const bool quote = code >= kLeftSingle && code <= kRightDouble;
            // Position alone does not make a quote here. The box must end no more than a third of
            // the character height below the upper line, and the classifier must have offered a
            // quote among its later candidates.
            if (r->box[3] - upperY <= ch / 3 && !quote) {
                const uint16_t c = laterCandidate(
                    r, [](uint16_t x) { return x >= kLeftSingle && x <= kRightDouble; });
                if (c != 0) promote(r, c);
            }
        }
    }
    return ENG_OK;
}

/*
 * ruleDashAndStrokeGlyph: wide boxes as dashes, very narrow ones as strokes.
 */
int ruleDashAndStrokeGlyph(CPict *, LINE_FLD *line, RECG *head, RECG *first) {
    if (line == nullptr || head == nullptr) return ENG_OK;
    const LatinLineGeometry &g = latinLineGeometry;
    for (RECG *r = first; r != nullptr && r != head; r = r->Np) {
        if (learnedAndReliable(r)) continue;
        const int32_t w = recgWidth(r);
        const int32_t h = recgHeight(r);
        int16_t small = 0;
        int32_t upperY = 0, lowerY = 0;
        const int zone = boxVerticalZone(r, line, &small, &upperY, &lowerY);
        // Wide means at least one and a half times the height, so 15 by 10 qualifies. A box at mid
        // height becomes a minus whatever it was read as, while the low line is reached only from
        // a minus.
        if (2 * w >= 3 * h) {
            if (zone == 1) {
                promote(r, kMinus);
            } else if (r->code[0] == kMinus && zone == 2) {
                promote(r, kLowLine);
            }
            continue;
        }
        // Only boxes more than five times as tall as wide come here, for example 4 by 21, and only
        // if the first code is not already a stroke.
        if (5 * w < h && r->code[0] > 0x813F && !isStrokeGlyph(r->code[0])) {
            // Without both lines there is no height to judge by, and the box is treated as
            // reaching the cap line.
            bool nearCap = true;
            if (lineKnown(g.capLine) && lineKnown(g.xHeightLine)) {
                const float top = static_cast<float>(r->box[1]);
                nearCap = top - lineAtX(g.capLine, r->box[0]) <=
                          lineAtX(g.xHeightLine, r->box[0]) - top;
            }
            // A narrow box whose top is nearer the x-height line is left as read, and the bracket
            // and minus tests below are skipped as well.
            if (!nearCap) continue;
            if (r->candCount > 1) {
                const uint16_t c = laterCandidate(
                    r, [](uint16_t x) { return x > 0x813F && isStrokeGlyph(x); });
                if (c != 0) promote(r, c);
            }
        }
        // The code is read again because the promotion above may have changed it.
        const uint16_t code = r->code[0];
        if ((code == kLeftSquare || code == kRightSquare) && r->candCount > 1) {
            const int32_t count = std::min<int32_t>(r->candCount, 10);
            for (int32_t i = 1; i < count; ++i) {
                if (!isStrokeGlyph(r->code[i])) continue;
                // Only the first stroke candidate is considered, and it wins if its distance is
                // less than about 5 percent above the bracket's: against 600, a stroke at 629 is
                // taken and one at 630 is not.
                if (r->dist[0] * 105 / 100 > r->dist[i]) promote(r, r->code[i]);
                break;
            }
        } else if (code == kMinus && 2 * w < h && r->candCount > 1) {
            const uint16_t c = laterCandidate(r, [](uint16_t x) { return isStrokeGlyph(x); });
            if (c != 0) promote(r, c);
        }
    }
    return ENG_OK;
}

namespace {

/* What ruleCandByCode reads around one record. */
struct CodeContext {
    uint16_t P = 0, PP = 0, N = 0, NN = 0;
    // With no neighbour the gap stays at kFar, which is never below mid, so nearP or nearN being
    // true also proves that the record on that side is real.
    int32_t gp = kFar, gn = kFar, mid = 0;
    bool nearP = false, nearN = false;
    bool T = false, S = false, Q = false;
    int32_t w = 0, h = 0;
};

/* P becomes the last code of its sequence and PP the one before it; N the first and NN the
 * second. */
void expandBack(uint16_t *P, uint16_t *PP) {
    // Zero means no neighbour, and codes above 0x813F already stand for one character.
    if (*P == 0 || *P > 0x813F) return;
    uint16_t buf[12] = {};
    if (lookupTransCode(*P, buf, nullptr, 0) != 1 || buf[0] == 0) return;
    int len = 0;
    while (len < 11 && buf[len] != 0) ++len;
    *P = buf[len - 1];
    // A sequence of one code leaves PP as it came from the record two places back.
    if (len >= 2) *PP = buf[len - 2];
}
void expandFore(uint16_t *N, uint16_t *NN) {
    // The sequence is entered from its front here, since its first character is the one that faces
    // the record.
    if (*N == 0 || *N > 0x813F) return;
    uint16_t buf[12] = {};
    if (lookupTransCode(*N, buf, nullptr, 0) != 1 || buf[0] == 0) return;
    *N = buf[0];
    if (buf[1] != 0) *NN = buf[1];
}

CodeContext takeContext(LINE_FLD *line, RECG *head, RECG *r) {
    const LatinLineGeometry &g = latinLineGeometry;
    CodeContext k;
    k.w = recgWidth(r);
    k.h = recgHeight(r);
    // Halfway between the letter gap and the word gap: with 4 and 12, a gap of 7 is near. A gap of
    // exactly 8 is neither near nor greater than mid, so it satisfies no test of either kind.
    k.mid = (g.smallGap + g.largeGap) / 2;
    k.P = getPrevCharCode(line, r);
    k.PP = r->Bp != head ? getPrevCharCode(line, r->Bp) : 0;
    k.N = getNextCharCode(line, r);
    k.NN = r->Np != head ? getNextCharCode(line, r->Np) : 0;
    expandBack(&k.P, &k.PP);
    expandFore(&k.N, &k.NN);
    if (k.P != 0 && r->Bp != head) k.gp = r->box[0] - r->Bp->box[2];
    if (k.N != 0 && r->Np != head) k.gn = r->Np->box[0] - r->box[2];
    k.nearP = k.gp < k.mid;
    k.nearN = k.gn < k.mid;
    if (lineKnown(g.capLine) && lineKnown(g.xHeightLine) && lineKnown(g.baseLine)) {
        const float body = g.baseLine - g.xHeightLine;
        const float full = g.baseLine - g.capLine;
        const float h = static_cast<float>(k.h);
        // T marks a box of x-height size, its height at least twice as near the body as the full
        // height. With body 20 and full 30, h = 22 passes (4 < 8) and h = 24 fails (8 < 6). If the
        // body is 80 percent of the full height or more, the two sizes are too close to tell
        // apart.
        k.T = body < 0.8f * full && 2 * (h - body) < full - h;
    }
    k.S = k.h < charH(line) * 80 / 100;
    if (k.nearP && k.nearN && k.P == kRightSingle && isOneLike(k.N) && isLatinCode(k.PP)) {
        const RECG *b = r->Bp;
        k.Q = (b->candFlag[0] & 1) != 0 ||
              (b->Bp != head && b->box[0] - b->Bp->box[2] < k.mid);
    }
    return k;
}

/* The stroke choice for l and i. */
uint16_t strokeChoice(const CodeContext &k) {
    if (k.nearP && isDigitCode(k.P)) return kOne;
    if (k.nearP && isSmallLetter(k.P)) return kSmallL;
    if ((k.nearN && isCapital(k.N)) || (k.gp > k.mid && k.P == kPeriod) ||
        (k.nearP && isCapital(k.P) && isCapital(k.PP))) {
        return kCapI;
    }
    return kSmallL;
}

/* The box touches the record before or after it. */
bool touchesNeighbour(const CodeContext &k, const RECG *r) {
    return (k.P != 0 && r->Bp->box[2] + 1 == r->box[0]) ||
           (k.N != 0 && r->box[2] + 1 == r->Np->box[0]);
}

uint16_t ruleForCapO(const CodeContext &k, const RECG *r, const RECG *head) {
    if (k.nearP && isDigitCode(k.P)) return kZero;
    // 0 and 1 are left out of the range because they are themselves easily confused with letters,
    // and so prove nothing about a number.
    if (k.nearN && k.N >= kTwo && k.N <= kNine) return kZero;
    // This sees past the separator, so the O in 3,O becomes a zero. Both records before it must
    // exist, hence the two head tests.
    if ((k.P == kComma || k.P == kPeriod) && r->Bp != head && r->Bp->Bp != head &&
        isDigitCode(r->Bp->Bp->code[0])) {
        return kZero;
    }
    const int32_t wR = getCodeWidthRatio(kCapO);
    const int32_t hR = getCodeHeightRatio(kCapO);
    // The cross-multiplied ratios ask whether the box is wider for its height than a capital O
    // usually is. With ratios of 80 and 100, a box 25 wide and 30 high gives 2400 < 2500 and stays
    // O; at 23 wide it goes on to the neighbour tests.
    if (wR * k.h < k.w * hR || (k.nearP && isLatinCode(k.P)) || (k.nearN && isLatinCode(k.N)) ||
        (k.nearN && k.N == kPeriod && !isDigitCode(k.NN))) {
        return kCapO;
    }
    return kZero;
}

// Shape is tested before context, so a flat or short box never reaches the neighbour rules.
// Without a near neighbour on either side the digit stays.
uint16_t ruleForOne(const CodeContext &k) {
    if (k.h < k.w) return kMinus;
    if (k.T || k.S) return kSmallI;
    if (k.Q) return kSmallL;
    const bool pSmall = isSmallLetter(k.P);
    const bool pCaps = isCapital(k.P) && isCapital(k.PP);
    if (k.nearP) {
        if (isDigitCode(k.P)) return kOne;
        // A capital O after the stroke is not taken as proof of a letter, since it may be a
        // misread zero; it is looked at again further down, once the record before is known to be
        // a letter.
        if (k.nearN && isLatinCode(k.N) && k.N != kCapO) {
            if (pSmall) return kSmallL;
            if (isCapital(k.N)) return kCapI;
            return pCaps ? kCapI : kSmallL;
        }
        if (k.nearN && k.N >= kTwo && k.N <= kNine) return kOne;
        if (!isLatinCode(k.P)) return kOne;
        if (pSmall) return kSmallL;
        if (k.nearN && k.N == kCapO) return kCapI;
        return pCaps ? kCapI : kSmallL;
    }
    if (k.nearN) {
        if (isLatinCode(k.N) && k.N != kCapO) {
            if (isCapital(k.N)) return kCapI;
            // At the start of a sentence, before a small letter, the stroke is the word's capital
            // I, as in It.
            if (k.P == kPeriod && k.gp > k.mid) return kCapI;
            return kSmallL;
        }
        return kOne;
    }
    return kOne;
}

/* The dot test of l: blank rows in the upper half under an ink row, high in the line. */
bool hasDotOnTop(const std::vector<int32_t> &rows, const RECG *r, const LINE_FLD *line) {
    const int32_t half = static_cast<int32_t>(rows.size()) / 2;
    int32_t z0 = -1, z = 0;
    for (int32_t i = 0; i < half; ++i) {
        if (rows[static_cast<size_t>(i)] != 0) continue;
        if (z0 < 0) z0 = i;
        ++z;
    }
    const int32_t lineTop = line->box[1];
    const int32_t lineBottom = line->box[3];
    // z0 > 0 means ink lies above the first blank row, and the blanks must number at least half
    // the rows of that ink. Five inked rows and then three blank ones pass, as 6 >= 5. z counts
    // all blank rows of the upper half, not just the first run.
    return z0 > 0 && 2 * z >= z0 && r->box[1] < lineTop + (lineBottom - lineTop + 1) / 4;
}

/* The row profile of the box; false when it could not be had. */
bool rowProfile(CPict *page, const RECG *r, std::vector<int32_t> *rows) {
    const int32_t h = recgHeight(r);
    if (page == nullptr || page->data == nullptr || h <= 0) return false;
    // The counts start at zero, and the buffer is released as soon as rows holds its copy. When
    // false is returned, rows has not been touched.
    auto *ink = static_cast<int32_t *>(CALLOC(h, sizeof(int32_t)));
    if (ink == nullptr) return false;
    addBoxRowInk(SizedBox(r).v, ink, page);
    rows->assign(ink, ink + h);
    FREE(ink, 0);
    return true;
}

bool anyBlank(const std::vector<int32_t> &rows) {
    return std::find(rows.begin(), rows.end(), 0) != rows.end();
}

/* One pass of the code rules over r. Return: true when '!' turned into a stroke and the rules
 * are to run again on r. */
bool codeRulesOnce(CPict *page, LINE_FLD *line, RECG *head, RECG *r) {
    const uint16_t code = r->code[0];
    const CodeContext k = takeContext(line, head, r);
    const int32_t w = k.w;
    const int32_t h = k.h;
    std::vector<int32_t> rows;
    switch (code) {
    case kComma:
        // This and the period case below leave a band between them where the reading stands, so
        // the two cannot undo each other. At w = 10 a comma turns into a period below 11 rows, and
        // a period into a comma only from 16.
        if (h < 11 * w / 10) promote(r, kPeriod);
        return false;
    case kPeriod:
        if (13 * w / 10 < h && h - w > 1 && (h < 5 || 15 * w / 10 < h)) promote(r, kComma);
        return false;
    case kColon:
        if (!rowProfile(page, r, &rows)) return false;
        // A colon must have a blank row between its dots. A box without one is a single stroke,
        // and its height decides between i and I.
        if (!anyBlank(rows)) {
            promote(r, k.T || k.S ? kSmallI : kCapI);
        } else if (h < w) {
            promote(r, kEquals);
        }
        return false;
    case kEquals:
        if (h <= w || !rowProfile(page, r, &rows)) return false;
        if (anyBlank(rows)) {
            promote(r, kColon);
        } else {
            promote(r, k.T || k.S ? kSmallI : kCapI);
        }
        return false;
    case kExclaim: {
        if (4 * w >= h || !rowProfile(page, r, &rows)) return false;
        std::vector<int32_t> centres(rows.size() + 1);
        int32_t runs = 0;
        findZeroRunCentres(rows.data(), h, centres.data(), &runs);
        // A true exclamation mark has one blank run with its centre in the lowest third. In a box
        // of 30 rows a centre at 24 keeps the mark, while one at 8 fits the gap under the dot of
        // an i.
        if ((runs != 1 || centres[0] < 2 * h / 3) && r->candCount > 1) {
            const uint16_t c = laterCandidate(r, isOneLike);
            if (c != 0 && promote(r, c)) return true;
        }
        return false;
    }
    case kTimes:
        if ((k.nearP && isLatinCode(k.P)) || (k.nearN && isLatinCode(k.N))) {
            // Only x is put forward first; the case test then decides from the top of the box
            // whether it should be the capital.
            if (promote(r, kSmallX)) ruleCandByBaselinePos(line, r);
        }
        return false;
    case kZero:
        if (k.nearP && isLatinCode(k.P)) promote(r, kCapO);
        return false;
    case kCapO: {
        const uint16_t to = ruleForCapO(k, r, head);
        if (to != kCapO) promote(r, to);
        return false;
    }
    case kOne: {
        const uint16_t to = ruleForOne(k);
        if (to != kOne) promote(r, to);
        return false;
    }
    case kCapI:
        if (2 * w > 3 * h) {
            promote(r, kMinus);
        } else if (k.T || k.S) {
            promote(r, kSmallI);
        } else if (k.nearP && (isSmallLetter(k.P) || k.Q)) {
            promote(r, kSmallL);
        }
        return false;
    case kSmallL: {
        if (2 * w > 3 * h) {
            promote(r, kMinus);
            return false;
        }
        if (k.T || k.S) {
            promote(r, kSmallI);
            return false;
        }
        const uint16_t to = strokeChoice(k);
        if (to != kSmallL) promote(r, to);
        // The dot test comes after the stroke choice and overrides it, so a visible dot outweighs
        // the neighbours. Boxes that abut a neighbour keep the stroke choice.
        if (!touchesNeighbour(k, r) && rowProfile(page, r, &rows) && hasDotOnTop(rows, r, line)) {
            promote(r, kSmallI);
        }
        return false;
    }
    case kSmallI: {
        if (touchesNeighbour(k, r) || k.T || k.S) return false;
        if (!rowProfile(page, r, &rows)) return false;
        const int32_t half = h / 2;
        bool solid = true;
        for (int32_t i = 0; i < half && solid; ++i) {
            const int32_t ink = rows[static_cast<size_t>(i)];
            // One blank row, or one with less ink than a third of the width, counts as the gap or
            // narrowing under a dot and keeps the i. At w = 9 every row of the upper half needs
            // three pixels for the box to be called solid.
            solid = ink != 0 && ink >= w / 3;
        }
        if (solid && promote(r, kSmallL)) {
            const uint16_t to = strokeChoice(k);
            if (to != kSmallL) promote(r, to);
        }
        return false;
    }
    default:
        return false;
    }
}

}  // namespace

/*
 * ruleCandByCode
 *   Notes:
 *   1. '!' whose blank run is not a dot's gap low in the box takes its stroke candidate, and
 *      the rules run again on the record only when the code actually changed: a stroke the
 *      active set refuses leaves '!' and the walk goes on.
 */
int ruleCandByCode(CPict *page, LINE_FLD *line, RECG *head, RECG *first) {
    if (line == nullptr || head == nullptr) return ENG_OK;
    // Going left to right, the code before a record has normally been settled by this same walk,
    // while the code after it is still the earlier reading.
    for (RECG *r = first; r != nullptr && r != head; r = r->Np) {
        if (learnedAndReliable(r)) continue;
        while (codeRulesOnce(page, line, head, r)) {
        }
    }
    return ENG_OK;
}

/*
 * ruleMergeMarks: two like single quotes close together become one double quote; a colon or
 * semicolon whose runs touch a neighbour's at the facing column is a piece of it and goes.
 */
int ruleMergeMarks(CPict *page, LINE_FLD *, RECG *head) {
    if (head == nullptr) return ENG_OK;
    RECG *r = head->Np;
    while (r != head) {
        const uint16_t code = r->code[0];
        // The successor is fetched first because r may be deleted below.
        RECG *next = r->Np;
        if (learnedAndReliable(r)) {
            r = next;
            continue;
        }
        // The space between the quotes must be under one and a half times the width of the first:
        // at width 6, a gap of 8 merges and one of 9 does not.
        if ((code == kLeftSingle || code == kRightSingle) && next != head &&
            next->code[0] == code && 2 * (next->box[0] - r->box[2]) < 3 * recgWidth(r)) {
            promote(r, code == kLeftSingle ? kLeftDouble : kRightDouble);
            r->box[0] = std::min(r->box[0], next->box[0]);
            r->box[1] = std::min(r->box[1], next->box[1]);
            r->box[2] = std::max(r->box[2], next->box[2]);
            r->box[3] = std::max(r->box[3], next->box[3]);
            RECG *after = next->Np;
            deleteRecg(next);
            // The walk resumes behind the deleted quote, so the merged mark is not paired with a
            // third one.
            r = after;
            continue;
        }
        if ((code == kColon || code == kSemicolon) && page != nullptr) {
            bool drop = false;
            // The side before is tried first, and the side after only if the mark is still
            // standing. Exactly two touching runs are required; one alone does not remove it.
            if (r->Bp != head) drop = countTouchingRunsAtCut(page, r->Bp, r, '2') == 2;
            if (!drop && next != head) drop = countTouchingRunsAtCut(page, r, next, '1') == 2;
            if (drop) {
                deleteRecg(r);
                r = next;
                continue;
            }
        }
        r = next;
    }
    return ENG_OK;
}
