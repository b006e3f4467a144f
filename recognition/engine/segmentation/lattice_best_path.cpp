/*
 * lattice_best_path.cpp: the result chain of a Latin line read along the lattice path, and the
 * plausibility factor of its steps.
 *
 *   Build        buildBestPathChainEng
 *   Search       bestPathOverRunEng, relaxCutNodeEng
 *   Factor       cutCostFactorEng
 *
 * As the line recognition's best path, but a run is a stretch of undecided records and lattice
 * cut pieces (PASS -1 and 150), every alternative is priced however it reads, and the factor
 * reads the Latin line geometry, the neighbouring codes, touching strokes and the blank
 * columns of a box. The read-out and the copies are the line recognition's (appendBestPath,
 * copyRecgToChainEnd).
 */
#include <algorithm>
#include <climits>
#include <cstring>

#include "enomen.h"
#include "segmentation/build_forms.h"
#include "lattice_internal.h"
#include "segmentation/path_chain.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

using namespace eng;

constexpr int16_t kBlankRead = 1500;
// The distance is multiplied by this, so a blank at 1500 costs 1500 x 400 = 600000 and is chosen
// only when the run offers nothing cheaper.
constexpr float kBlankFactor = 400.0f;
// A large factor, not an absolute ban: a reading at distance 600 costs 60000 per box it spans. The
// path stays solvable even if every reading of a stretch gets it. Rules return it in place of b,
// so earlier surcharges are dropped.
constexpr float kForbidden = 100.0f;

// Passed to buildPathChain as the test for which records make up a run to be searched.
bool inRun(const RECG *r) {
    return r->PASS == SEG_PASS_UNDECIDED || r->PASS == SEG_PASS_LATTICE_PIECE;
}

/* The first (last) code a sequence code stands for; other codes as they are. */
uint16_t firstOfSequence(uint16_t code) {
    // Zero stands for "no neighbour" here and must come back as zero, because the rules test for
    // it.
    if (code == 0 || code > 0x813F) return code;
    uint16_t buf[12] = {};
    if (lookupTransCode(code, buf, nullptr, 0) != 1 || buf[0] == 0) return code;
    return buf[0];
}
uint16_t lastOfSequence(uint16_t code) {
    if (code == 0 || code > 0x813F) return code;
    uint16_t buf[12] = {};
    if (lookupTransCode(code, buf, nullptr, 0) != 1 || buf[0] == 0) return code;
    // The bound of 11 keeps the scan inside the 12 entries even if no zero follows, and buf[0] is
    // known to be non-zero, so len is at least 1 and buf[len - 1] is valid.
    int len = 0;
    while (len < 11 && buf[len] != 0) ++len;
    return buf[len - 1];
}

/* A record of the working list: not null and not the list head. */
const RECG *realRecord(const RECG *r, const LINE_FLD *line) {
    // The list is circular, so the first and last records have the head as a neighbour, and its
    // fields must not be read as a character. This relies on line->Rp being the head of the list
    // searched, which buildBestPathChainEngBy arranges.
    return r == nullptr || r == line->Rp ? nullptr : r;
}

uint16_t codeOf(const RECG *r) {
    return r != nullptr ? r->code[0] : 0;
}

bool isKanaOrAlnum(uint16_t c) {
    return isDigitCode(c) || isLatinCode(c) || isHiragana(c) || isKatakana(c);
}
bool isDash(uint16_t c) {
    return c == kLongVowel || c == kHyphen || c == kMinus;
}

/* b plus k x b x (blank columns) / width; b when the columns cannot be measured. */
float blankColumnPenalty(CPict *page, const RECG *cand, float b, float k) {
    const int32_t width = recgWidth(cand);
    if (page == nullptr || page->data == nullptr || width <= 0) return b;
    auto *cols = static_cast<int32_t *>(CALLOC(width, sizeof(int32_t)));
    if (cols == nullptr) return b;
    // Every failure gives b back unchanged, so an unmeasured box is neither favoured nor punished.
    // With b = 1, k = 10 and 5 blank columns of 20 the result is 1 + 10 x 5 / 20 = 3.5; with k = 1
    // it is 1.25.
    const int status = getBoxColumnInk(SizedBox(cand).v, cols, page);
    int32_t blank = 0;
    for (int32_t i = 0; i < width; ++i) blank += cols[i] == 0 ? 1 : 0;
    // Freed before the status is tested so that the failure return does not leak the buffer.
    FREE(cols, 0);
    if (status != ENG_OK) return b;
    return b + k * b * static_cast<float>(blank) / static_cast<float>(width);
}

/* Stroke glyph 1 I l whose top lies nearer the x-height line than the cap line. */
bool strokeTopNearXHeight(const RECG *cand) {
    const LatinLineGeometry &g = latinLineGeometry;
    // Shift of the slanted guide lines at the horizontal centre of the box: edges 100 and 120 with
    // slope 0.01 give 1.1 pixels.
    const float m = static_cast<float>(cand->box[0] + cand->box[2]) * g.slope * 0.5f;
    // An unknown cap line counts as the top of the page. An unknown x-height line counts as
    // INT_MAX, which makes the test below false for ordinary coordinates, so no surcharge follows
    // from a missing line.
    const int64_t capY = lineKnown(g.capLine) ? static_cast<int64_t>(g.capLine + m) : 0;
    const int64_t xhY = lineKnown(g.xHeightLine) ? static_cast<int64_t>(g.xHeightLine + m)
                                                 : static_cast<int64_t>(INT_MAX);
    const int64_t top = cand->box[1];
    // With the cap line at 10 and the x-height line at 20, a top at 16 gives 6 > 4 and is true; a
    // top at 15 is a tie and gives false.
    return top - capY > xhY - top;
}

// Prices a record read on its own. The neighbours come from the working list, not from the path
// chosen so far, so the result does not depend on the order in which nodes are solved.
float singleBoxRules(CPict *page, const LINE_FLD *line, const RECG *cand, float b) {
    const int32_t cw = line->lineWord[LINE_CHAR_W];
    const int32_t ch = line->lineWord[LINE_CHAR_H];
    const uint16_t code = cand->code[0];
    const RECG *prev = realRecord(cand->Bp, line);
    const RECG *next = realRecord(cand->Np, line);
    const uint16_t PV = lastOfSequence(codeOf(prev));
    const uint16_t NX = firstOfSequence(codeOf(next));
    if ((getCodeProperty(code) & CODE_PROP_SMALL_MARK) != 0 && recgHeight(cand) < ch) b *= 1.2f;
    switch (code) {
    case kPeriod:
    case kMinus:
        // The previous box touches this one, overlaps it in height and has a first alternative
        // that reads as a minus or period. Pricing this box out steers the path to an alternative
        // that spans it. Merged records are excluded because relaxCutNodeEngBy never tries their
        // alternatives.
        if ((PV == kPeriod || PV == kMinus) && prev != nullptr &&
            prev->box[2] + 1 == cand->box[0] && prev->box[1] <= cand->box[3] &&
            cand->box[1] <= prev->box[3] && prev->Dp != nullptr && prev->PASS != SEG_PASS_MERGED &&
            (prev->Dp->code[0] == kMinus || prev->Dp->code[0] == kPeriod)) {
            return kForbidden;
        }
        return b;
    case kRightParen:
        // A tight pair of parentheses may be a round letter cut in two: at a character width of
        // 20, a joint width below 30 costs 30 per cent more. mergeRules has the counterpart, where
        // the pair merged into 0, O or o gets 0.5.
        if (PV == kLeftParen && prev != nullptr &&
            1.5f * static_cast<float>(cw) > static_cast<float>(cand->box[2] - prev->box[0] + 1)) {
            return b * 1.3f;
        }
        return b;
    case kRightSquare:
        // Applies when the next box starts in the very next column and this box's own first
        // alternative is a one-like glyph.
        if (NX != 0 && next != nullptr && next->box[0] - cand->box[2] == 1 &&
            cand->Dp != nullptr && cand->PASS != SEG_PASS_MERGED && isOneLike(cand->Dp->code[0])) {
            return kForbidden;
        }
        return b;
    case kOne:
    case kCapI:
    case kSmallL:
        // Comes on top of the 1.2 that cutCostFactorIn may already have put into b, giving 1.32.
        return strokeTopNearXHeight(cand) ? b * 1.1f : b;
    case kAt:
        return blankColumnPenalty(page, cand, b, 10.0f);
    case kCapL:
        return blankColumnPenalty(page, cand, b, 1.0f);
    default:
        return b;
    }
}

/* The general rule of a merged alternative q over first and second. */
float generalMergeRule(CPict *page, const LINE_FLD *line, const RECG *q, const RECG *first,
                       const RECG *second, uint16_t G, uint16_t S, float b) {
    const int32_t ch = line->lineWord[LINE_CHAR_H];
    const LatinLineGeometry &g = latinLineGeometry;
    const uint16_t code = q->code[0];
    // Only the first matching branch of this chain applies, so the order of the tests matters; the
    // blank column charge at the end is added whichever branch ran.
    if (G == kColon || G == kSemicolon) {
        if (second != nullptr && countTouchingRunsAtCut(page, first, second, '1') == 2) b *= 0.8f;
    } else if (S == kColon || S == kSemicolon) {
        if (second != nullptr && countTouchingRunsAtCut(page, first, second, '2') == 2) b *= 0.8f;
    } else if ((q->candFlag[0] & 1) != 0) {
        // Bit 0 is set on the merged reading. It changes the price only if both pieces exist and
        // neither carries the bit: pieces side by side cost more, while overlapping ones cost less
        // if a one-like piece is under 8/10 of the other's height, such as 19 against 25.
        if (second == nullptr || (first->candFlag[0] & 1) != 0 || (second->candFlag[0] & 1) != 0) {
            /* no change */
        } else if (first->box[2] <= second->box[0]) {
            b *= 1.3f;
        } else if ((isOneLike(first->code[0]) &&
                    recgHeight(first) < 8 * recgHeight(second) / 10) ||
                   (isOneLike(second->code[0]) &&
                    recgHeight(second) < 8 * recgHeight(first) / 10)) {
            b *= 0.8f;
        }
    } else if ((getCodeProperty(code) & CODE_PROP_SMALL_MARK) != 0 &&
               3 * recgHeight(q) > 2 * ch) {
        // The reverse of the small mark rule in singleBoxRules: a merged mark is suspect when too
        // tall, so at a character height of 30 a height of 21 is charged and 20 is not.
        b *= 1.3f;
    } else if (second != nullptr && q->box[2] == second->box[2] &&
               second->box[0] - first->box[2] > g.smallGap) {
        // The merge bridges a real gap although both pieces already read well by themselves, which
        // speaks against joining them.
        if (first->dist[0] <= 999 && second->dist[0] <= 999) {
            b *= 1.15f;
        } else {
            int32_t N = -1;
            if (lineKnown(g.baseLine) && lineKnown(g.xHeightLine)) {
                const double v = 1.2 * static_cast<double>(g.baseLine - g.xHeightLine);
                if (v > INT_MIN && v < 10001) N = static_cast<int32_t>(v);
            }
            const uint16_t shape = latinShape(code);
            if (code > 0x813F && (shape & LATIN_SHAPE_SMALL_BODY) != 0 &&
                (shape & LATIN_SHAPE_ROUND_SMALL) == 0 && recgHeight(q) > N) {
                b *= 1.15f;
            }
        }
    }
    // A box one column wide is left out, as it has no inner columns to compare.
    if (q->box[0] < q->box[2]) b = blankColumnPenalty(page, q, b, 1.0f);
    return b;
}

// Prices alternative q hanging from ref. Only ref and its successor are looked at as pieces, even
// when q spans three or more boxes; a missing successor gives S = 0. Most cases scale b, but the
// 0.5 and kForbidden results replace it.
float mergeRules(CPict *page, const LINE_FLD *line, const RECG *q, const RECG *ref, float b) {
    const int32_t cw = line->lineWord[LINE_CHAR_W];
    const int32_t ch = line->lineWord[LINE_CHAR_H];
    const RECG *first = ref;
    const RECG *second = realRecord(ref->Np, line);
    const uint16_t G = lastOfSequence(first->code[0]);
    const uint16_t S = firstOfSequence(codeOf(second));
    const uint16_t code = q->code[0];
    const float width = static_cast<float>(recgWidth(q));
    const float height = static_cast<float>(recgHeight(q));
    switch (code) {
    case kLongVowel:
    case kKanjiOne:
        if (G == kMiddleDot && S == kMiddleDot) {
            // q->Np is the record after the whole span, so this looks for a third dot on either
            // side: two dots out of a longer dotted run must not become a bar.
            const RECG *after = realRecord(q->Np, line);
            const RECG *before = realRecord(first->Bp, line);
            if (codeOf(after) == kMiddleDot || codeOf(before) == kMiddleDot) return kForbidden;
        }
        return b;
    case kEllipsis:
        // With a character 40 wide and 40 high, the box must be under 10 high and between 32 and
        // 48 wide, both ends excluded.
        if (height < 0.25f * static_cast<float>(ch) && 0.8f * static_cast<float>(cw) < width &&
            width < 1.2f * static_cast<float>(cw)) {
            return b;
        }
        return kForbidden;
    case kLeftDouble:
        return G == kLeftSingle && S == kLeftSingle && width < static_cast<float>(cw) ? 0.5f : b;
    case kInfinity:
        return kForbidden;
    case kRightArrow:
        // A dash next to a kana, letter or digit can look like an arrow once joined; the left
        // arrow below is the mirror case.
        return isDash(G) && isKanaOrAlnum(S) ? kForbidden : b;
    case kLeftArrow:
        return isKanaOrAlnum(G) && isDash(S) ? kForbidden : b;
    case kZero:
    case kCapO:
    case kSmallO:
        if (((G == kLeftParen || G == kLeftShell || G == kLeftCurly) && S == kRightParen) ||
            (G == kLeftParen && (S == kRightShell || S == kRightCurly))) {
            return 0.5f;
        }
        return b;
    case kSmallD:
        // A difference of 3 means at least two blank columns between the pieces. A first piece as
        // wide as a lowercase letter is probably a letter of its own.
        if (isLatinCode(G) && (isLatinCode(S) || isDigitCode(S)) && second != nullptr &&
            second->box[0] - first->box[2] >= 3 &&
            recgWidth(first) >= latinLineGeometry.lowercaseWidth) {
            return b * 1.1f;
        }
        return b;
    case kSmallI:
        // y grows downwards, so this holds when the second piece lies wholly above the first, as a
        // dot over its stem.
        return second != nullptr && second->box[3] < first->box[1] ? 0.5f : b;
    case kAt:
        return blankColumnPenalty(page, q, b, 10.0f);
    case kCapL:
        return blankColumnPenalty(page, q, b, 1.0f);
    case kSmallM:
        if (second != nullptr && first->box[2] + 1 == second->box[0] &&
            first->code[0] == kSmallR && second->code[0] == kSmallN) {
            return 0.5f;
        }
        return generalMergeRule(page, line, q, first, second, G, S, b);
    default:
        if (code >= 0x876F && code <= 0x8775) return kForbidden;
        return generalMergeRule(page, line, q, first, second, G, S, b);
    }
}

}  // namespace

/*
 * cutCostFactorEng
 *   Notes:
 *   1. A box read as blank at exactly 1500 gets 400; letters, digits and strokes whose top sits
 *      on the wrong side of the middle between cap and x-height lines, and readings above
 *      1800, cost 20 per cent more before the rules by code.
 */
float cutCostFactorEng(CPict *page, const LINE_FLD *line, const RECG *cand, const RECG *ref) {
    return eng::cutCostFactorIn(eng::kShiftJisLatticeClasses, true, page, line, cand, ref);
}

// Builds b from the position and distance surcharges, then hands it to the single or merged rules.
// The surcharges multiply: a misplaced letter at distance 1900 enters them with 1.2 x 1.2 = 1.44.
float eng::cutCostFactorIn(const LatticeClasses &k, bool blankRule, CPict *page,
                           const LINE_FLD *line, const RECG *cand, const RECG *ref) {
    const uint16_t code = cand->code[0];
    if (blankRule && code == kBlank && cand->dist[0] == kBlankRead) return kBlankFactor;
    float b = 1.0f;
    if (code > 0x813F && (k.isDigit(code) || k.isLetter(code) || isStrokeGlyph(code))) {
        const uint16_t shape = latinShape(code);
        if (isRecgTopInUpperHalf(line, cand) == 1) {
            if (k.isSmallLetter(code) &&
                (shape & (LATIN_SHAPE_TALL | LATIN_SHAPE_ROUND_SMALL)) == 0) {
                b = 1.2f;
            }
        } else {
            // The test on code - 2 leaves out the first two digits of a consecutive range, so 0
            // and 1 do not count here but 2 to 9 do.
            const bool bodyDigit = k.isDigit(code) && k.isDigit(static_cast<uint16_t>(code - 2));
            const bool squareCap = k.isCapital(code) && (shape & LATIN_SHAPE_ROUND_CAP) == 0;
            if (bodyDigit || squareCap || isStrokeGlyph(code)) b = 1.2f;
        }
    }
    if (cand->dist[0] > 1800) b *= 1.2f;
    if (cand->PASS != SEG_PASS_ALTERNATIVE) return singleBoxRules(page, line, cand, b);
    return mergeRules(page, line, cand, ref != nullptr ? ref : cand, b);
}

int relaxCutNodeEng(CPict *page, LINE_FLD *line, RECG *p, RECG *after, CutPathNode *nodes,
                    int32_t i) {
    return eng::relaxCutNodeEngBy(cutCostFactorEng, page, line, p, after, nodes, i);
}

// Finds the cheapest way from box p to the end of the run. The nodes to the right of i must
// already be solved, since their costs are added here.
int eng::relaxCutNodeEngBy(PathNodeWeight weigh, CPict *page, LINE_FLD *line, RECG *p,
                           RECG *after, CutPathNode *nodes, int32_t i) {
    const RECG *head = line->Rp;
    CutPathNode &node = nodes[i];
    // Reading p alone is the starting choice, so a node always has one even without usable
    // alternatives.
    node.cost = static_cast<float>(p->dist[0]) * weigh(page, line, p, p) +
                (p->Np == after ? 0.0f : nodes[i + 1].cost);
    node.choice = p;
    // A merged record is taken as it stands and its alternatives are not tried.
    if (p->PASS == SEG_PASS_MERGED) return ENG_OK;
    for (RECG *q = p->Dp; q != nullptr && q != head; q = q->Dp) {
        int32_t h = 0;
        const RECG *b = p;
        while (b != q->Np && b != after && b != head) {
            ++h;
            b = b->Np;
        }
        /* An alternative reaching past the run has no node to go on from. */
        if (h == 0 || b != q->Np) continue;
        // Multiplying by the h boxes spanned makes one distance comparable with a sum of h
        // distances. At factor 1, boxes of 700 and 800 cost 1500 together; an alternative over
        // both wins at 600 (1200) and loses at 800 (1600).
        const float cost = static_cast<float>(q->dist[0]) * weigh(page, line, q, p) *
                               static_cast<float>(h) +
                           (q->Np == after ? 0.0f : nodes[i + h].cost);
        // On a tie the earlier choice stays, first of all the single box.
        if (cost < node.cost) {
            node.cost = cost;
            node.choice = q;
        }
    }
    return ENG_OK;
}

int bestPathOverRunEng(CPict *page, LINE_FLD *line, RECG *head, RECG *first, RECG *after) {
    return eng::bestPathOverRunEngBy(cutCostFactorEng, page, line, head, first, after);
}

int eng::bestPathOverRunEngBy(PathNodeWeight weigh, CPict *page, LINE_FLD *line, RECG *head,
                              RECG *first, RECG *after) {
    CutPathNode *nodes = lineRecgState.pathNodes;
    if (nodes == nullptr) return LINE_RECG_BAD_INPUT;
    int32_t b = 0;
    for (RECG *r = first; r != after && r != head; r = r->Np) nodes[b++].box = r;
    // Solved from right to left because each node needs the costs of those after it; nodes[0] ends
    // up with the cost of the whole run. An empty run skips the loop and succeeds.
    for (int32_t i = b - 1; i >= 0; --i) {
        const int status = relaxCutNodeEngBy(weigh, page, line, nodes[i].box, after, nodes, i);
        if (status != ENG_OK) return status;
    }
    return ENG_OK;
}

/*
 * buildBestPathChainEng
 *   Notes:
 *   1. A copy refused while the path is read out fails the build like any other copy (-110,
 *      nothing left), rather than losing a character silently.
 */
int buildBestPathChainEng(CPict *page, LINE_FLD *line, RECG *head, RECG **result) {
    return eng::buildBestPathChainEngBy(cutCostFactorEng, page, line, head, result);
}

int eng::buildBestPathChainEngBy(PathNodeWeight weigh, CPict *page, LINE_FLD *line, RECG *head,
                                 RECG **result) {
    if (result == nullptr) return LINE_RECG_BAD_INPUT;
    *result = nullptr;
    if (line == nullptr || head == nullptr) return LINE_RECG_BAD_INPUT;
    // The factor rules and the search recognise the list end by line->Rp. A copy with Rp set to
    // the given head lets them work on this list while the caller's line keeps its own.
    LINE_FLD view = *line;
    view.Rp = head;
    return buildPathChain(head, result, lineRecgState.pathNodes, inRun,
                          [&](RECG *first, RECG *after) {
                              return bestPathOverRunEngBy(weigh, page, &view, head, first,
                                                          after);
                          });
}
