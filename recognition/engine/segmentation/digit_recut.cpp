/*
 * digit_recut.cpp: re-cutting boxes of touching digits, read as one wide symbol ('∞' for two
 * digits, a parenthesised kanji such as '㈱' for three or four, or just a poor reading), into
 * pieces at their ink gaps.
 *
 *   Candidates   isDigitLikeRecg, preferDigitCand (in the build's codes: eng::isDigitLikeRecgIn,
 *                eng::preferDigitCandIn), dropCandsByAspect
 *   Rules        trySplitRecgInThree, trySplitRecgInFour, trySplitRecgByGaps
 *   Line passes  resplitWideSymbolsInFour, resplitWideSymbolsInThree,
 *                resplitWideSymbolsInHalves
 *
 * A cut is kept only when its pieces have the sizes, distances and shapes of digits. New
 * records are linked in only after all of them were taken from the pool, and the replaced
 * record goes back with its alternatives.
 */
#include <algorithm>
#include <array>

#include "cut_rules_internal.h"
#include "enomen_kinds.h"
#include "segmentation/build_forms.h"
#include "segmentation/line_code_set.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

using eng::ClipBox;
using eng::firstDist;
using eng::leadCode;
using eng::recgHeight;
using eng::recgWidth;

constexpr int32_t kReliable = 1100;

/* a and b within nine and eleven tenths of each other, both ways. */
bool heightsAgree(int32_t a, int32_t b) {
    return a >= b * 9 / 10 && a <= b * 11 / 10 && b >= a * 9 / 10 && b <= a * 11 / 10;
}

/* Trims and reads each piece directly, stopping at the first failure. */
int trimAndReadAll(const eng::RecutReading &rd, RECG *pieces, int count, CPict *page) {
    for (int i = 0; i < count; ++i) {
        int status = rd.trim(&pieces[i], page);
        if (status != ENG_OK) return status;
        if ((status = rd.read(&pieces[i], page)) <= 0) return status;
    }
    return ENG_OK;
}

/* A digit, 'Ｉ' or 'ｌ' in the build's codes. */
bool isDigitLikeIn(const eng::LineCodeSet &k, uint16_t code) {
    return k.isDigit(code) || k.is(code, 0x8268) || k.is(code, 0x828C);
}

void settleDigit(const eng::RecutReading &rd, RECG *piece) {
    rd.dropByAspect(piece);
    rd.preferDigit(piece);
}

bool refusedFourthOfForm(uint16_t code) {
    return eng::recutForm().refusedFourth(code);
}

int findMinusOfForm(RECG *piece, int16_t *dist) {
    return eng::recutForm().findMinus(piece, dist);
}

int trimPieceOfForms(RECG *piece, const CPict *page) {
    return eng::trimPiece(piece, page);
}

}  // namespace

eng::RecutReading eng::recutReadingOfForms() {
    return {trimPieceOfForms,  readPieceDirect,     isDigitLikeRecg,   preferDigitCand,
            dropCandsByAspect, refusedFourthOfForm, recutForm().minus, findMinusOfForm};
}

int isDigitLikeRecg(const RECG *recg) {
    return eng::isDigitLikeRecgIn(eng::lineCodeSet(), recg);
}

int eng::isDigitLikeRecgIn(const LineCodeSet &k, const RECG *recg) {
    const int n = std::min<int>(recg->candCount, 3);
    for (int i = 0; i < n; ++i) {
        if (isDigitLikeIn(k, recg->code[i])) return 1;
    }
    return 0;
}

/*
 * preferDigitCand
 *   A digit-like candidate among the first three goes first (code, distance and flag swapped
 *   with the first); 'I' or 'l' first then gives way to '1' as the active kind set allows.
 *   Return: 1; 0 no digit-like candidate among the first three (record unchanged)
 */
int preferDigitCand(RECG *recg) {
    return eng::preferDigitCandIn(eng::lineCodeSet(), recg);
}

int eng::preferDigitCandIn(const LineCodeSet &k, RECG *recg) {
    const int n = std::min<int>(recg->candCount, 3);
    int found = -1;
    for (int i = 0; i < n && found < 0; ++i) {
        if (isDigitLikeIn(k, recg->code[i])) found = i;
    }
    if (found < 0) return 0;
    if (found > 0) {
        std::swap(recg->code[0], recg->code[found]);
        std::swap(recg->dist[0], recg->dist[found]);
        std::swap(recg->candFlag[0], recg->candFlag[found]);
    }
    if (k.is(recg->code[0], 0x8268) || k.is(recg->code[0], 0x828C)) {
        promoteCandCode(recg, k.of(0x8250));
    }
    return 1;
}

/*
 * dropCandsByAspect
 *   A box more than 1.5 times as wide as tall loses its narrow shapes, one less than half as
 *   wide as tall its wide shapes (the build's lists); the flag bytes stay in place. A record
 *   left without candidates gets the build's fallback (a minus for a wide box, a one for a
 *   narrow box) first at the distance its first candidate had or, where the build has none
 *   (the base), stays empty.
 */
void dropCandsByAspect(RECG *recg) {
    const eng::RecutForm &f = eng::recutForm();
    const int32_t h = recg->box[3] - recg->box[1] + 1;
    if (h <= 0) return;
    const double ratio = static_cast<double>(recg->box[2] - recg->box[0] + 1) / h;
    auto settle = [recg](bool (*drop)(uint16_t), uint16_t fallback) {
        const bool hadCands = recg->candCount > 0;
        const int16_t oldFirst = recg->dist[0];
        eng::keepCandsWhere(recg, [drop](uint16_t code) { return !drop(code); });
        if (recg->candCount != 0 || fallback == 0 || !hadCands) return;
        // What SetCand makes of an absent code: first, at the old first candidate's distance
        // (SetCand itself leaves a record without candidates alone).
        recg->code[0] = fallback;
        recg->dist[0] = oldFirst;
        recg->candCount = 1;
        recg->outCode = fallback;
    };
    if (ratio > 1.5) settle(f.isNarrowShape, f.wideFallback);
    if (ratio < 0.5) settle(f.isWideShape, f.narrowFallback);
}

namespace {

/* The three-way cut on a scanned box; forced tells the cut's kind. */
int splitInThree(const eng::RecutReading &rd, RECG **pos, CPict *page, const ClipBox &clip,
                 const eng::ThreeWayCut &cut) {
    RECG pieces[3];
    eng::threeWayPieces(clip, cut, pieces);
    int status = trimAndReadAll(rd, pieces, 3, page);
    if (status <= 0) return status;
    const int32_t hl = recgHeight(&pieces[0]);
    const int32_t hm = recgHeight(&pieces[1]);
    const int32_t hr = recgHeight(&pieces[2]);
    if (!heightsAgree(hl, hm) || !heightsAgree(hm, hr) || !heightsAgree(hl, hr)) return ENG_OK;
    const int32_t gapA = pieces[1].box[0] - pieces[0].box[2];
    const int32_t gapB = pieces[2].box[0] - pieces[1].box[2];
    if ((recgWidth(&pieces[0]) + recgWidth(&pieces[1]) + recgWidth(&pieces[2])) / 3 <
        (gapA + gapB + 2) / 2) {
        return 0;
    }
    if (!eng::piecesReadAsDigits(pieces, 3, cut.forced)) return 0;
    int failing = 0;
    for (const RECG &p : pieces) failing += rd.isDigitLike(&p) ? 0 : 1;
    if (failing > 1) return 0;
    for (RECG &p : pieces) settleDigit(rd, &p);
    return eng::replaceByPieces(pos, pieces, 3, 0);
}

}  // namespace

/*
 * trySplitRecgInThree
 *   Cuts the record at its ink gaps into three digits.
 *   Return: 1 cut, and also when the three heights disagree (unchanged); 0 rejected; -111;
 *           -150 a piece without ink; a recognition's status of 0 or below
 */
int trySplitRecgInThree(RECG **pos, CPict *page) {
    return eng::trySplitRecgInThreeWith(eng::recutReading(), pos, page);
}

int eng::trySplitRecgInThreeWith(const RecutReading &reading, RECG **pos, CPict *page) {
    ClipBox clip{};
    if (pos == nullptr || *pos == nullptr || !eng::clipRecgBox(*pos, page, clip)) return 0;
    eng::ThreeWayCut cut{};
    if (!eng::scanThreeWayCut(eng::columnProfile(page, clip), clip, cut)) return 0;
    return splitInThree(reading, pos, page, clip, cut);
}

/*
 * trySplitRecgInFour
 *   Cuts the record at its ink gaps into four digits (the last may be a stroke); a box whose
 *   inner part is narrow and unbroken goes to the three-way cut instead.
 *   Return: 1 cut in four, or the three-way cut returned 1; 0 rejected; negative as above
 */
int trySplitRecgInFour(RECG **pos, CPict *page) {
    return eng::trySplitRecgInFourWith(eng::recutReading(), pos, page);
}

int eng::trySplitRecgInFourWith(const RecutReading &rd, RECG **pos, CPict *page) {
    ClipBox clip{};
    if (pos == nullptr || *pos == nullptr || !eng::clipRecgBox(*pos, page, clip)) return 0;
    const std::vector<int32_t> p = eng::columnProfile(page, clip);
    const auto n = static_cast<int32_t>(p.size());
    if (n < 4) return 0;
    const int32_t x0 = clip.x0;
    const int32_t x1 = clip.x1;
    auto empty = [&](int32_t x) {
        return x >= x0 && x <= x1 && p[static_cast<size_t>(x - x0)] == 0;
    };
    bool forced = false;
    int32_t i = 1;
    while (i < n && !empty(x0 + i)) ++i;
    int32_t e = x0 + i;
    if (!(i < n && i <= n * 3 / 8)) {
        e = x0 + n / 4 + 1;
        forced = true;
    }
    int32_t j = n - 2;
    while (j >= 0 && !empty(x0 + j)) --j;
    int32_t f = x0 + j;
    if (!(j >= 0 && j >= n - n * 3 / 8)) {
        f = x1 - n / 4 + 1;
        forced = true;
    }
    if (f < e) return 0;
    auto ink = [&](int32_t x) { return x >= x0 && x <= x1 && p[static_cast<size_t>(x - x0)] > 0; };
    int32_t v = e + 1;
    while (v <= f && !ink(v)) ++v;
    int32_t w = f - 1;
    while (w >= e && !ink(w)) --w;
    if (v > f || w < e || w < v) return 0;
    bool gapInside = false;
    for (int32_t x = v; x <= w && !gapInside; ++x) gapInside = empty(x);
    if (!gapInside && w - v + 1 < n / 2) {
        const int status = trySplitRecgInThreeWith(rd, pos, page);
        if (status != 0) return status;
    }
    if (v == f - 1) {
        v = e + 1;
        forced = true;
    }
    if (w == e + 1) {
        w = f - 1;
        forced = true;
    }
    int32_t c = (v + w) / 2;
    for (int32_t k = 1, reach = std::min(c - v, w - c); k <= reach; ++k) {
        if (empty(c + k)) {
            c += k;
            break;
        }
        if (empty(c - k)) {
            c -= k;
            break;
        }
    }
    RECG pieces[4] = {eng::pieceOf(x0, clip.top, e - 1, clip.bottom),
                      eng::pieceOf(v, clip.top, c - 1, clip.bottom),
                      eng::pieceOf(c, clip.top, w, clip.bottom),
                      eng::pieceOf(f + 1, clip.top, x1, clip.bottom)};
    for (const RECG &piece : pieces) {
        if (recgWidth(&piece) <= 1 || recgHeight(&piece) <= 1) return 0;
    }
    const int status = trimAndReadAll(rd, pieces, 4, page);
    if (status <= 0) return status;
    if (!heightsAgree(recgHeight(&pieces[1]), recgHeight(&pieces[2]))) return 0;
    if (!eng::piecesReadAsDigits(pieces, 4, forced)) return 0;
    int failing = 0;
    for (int k = 0; k < 3; ++k) failing += rd.isDigitLike(&pieces[k]) ? 0 : 1;
    if (!rd.isDigitLike(&pieces[3]) || rd.refusedFourth(leadCode(&pieces[3]))) ++failing;
    if (failing > 1) return 0;
    for (RECG &piece : pieces) settleDigit(rd, &piece);
    return eng::replaceByPieces(pos, pieces, 4, 0);
}

/*
 * trySplitRecgByGaps
 *   Halves at the middle column, read through the line cutting's cache; both reading as digits
 *   within the line's reliable distance become two number records.
 *   Return: 1 (cut or not); -111; a recognition's status of 0 or below
 */
int trySplitRecgByGaps(RECG **pos, CPict *page, LINE_FLD *line) {
    ClipBox clip{};
    if (pos == nullptr || *pos == nullptr || !eng::clipRecgBox(*pos, page, clip)) return ENG_OK;
    const int32_t m = (clip.x0 + clip.x1) / 2;
    RECG halves[2] = {eng::pieceOf(clip.x0, clip.top, m, clip.bottom),
                      eng::pieceOf(m + 1, clip.top, clip.x1, clip.bottom)};
    for (RECG &half : halves) {
        int status = eng::trimPiece(&half, page);
        if (status == ENG_ERR_MEMORY) return status;
        status = recogniseRecgCached(page, &half, &segKeptRecgList, line, 1);
        if (status <= 0) return status;
    }
    const int32_t reliable = line != nullptr ? line->lineWord[LINE_RELIABLE_DIST] : kReliable;
    for (const RECG &half : halves) {
        if (firstDist(&half) >= reliable || !isDigitLikeRecg(&half)) return ENG_OK;
    }
    for (RECG &half : halves) preferDigitCand(&half);
    const int status = eng::replaceByPieces(pos, halves, 2, '7');
    return status <= 0 ? status : ENG_OK;
}

namespace {

/* Runs rule on each record select picks, going on after what the rule leaves in place. A
 * -150 (a trimmed piece without ink) leaves the record as it is; other negative results end
 * the pass. */
template <class Select, class Rule>
int resplitPass(LINE_FLD *line, Select select, Rule rule) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    RECG *head = line->Rp;
    for (RECG *r = head->Np; r != head; r = r->Np) {
        if (!select(r, head)) continue;
        const int status = rule(&r);
        if (status < 0 && status != ENG_ERR_NOTHING_TO_DO) return status;
    }
    return ENG_OK;
}

bool wideMark(const RECG *r) {
    const eng::RecutForm &f = eng::recutForm();
    return f.isCompanyMark(leadCode(r)) && firstDist(r) > f.markDist;
}

}  // namespace

/* Boxes read as a company mark (worse than the form's limit: 1700 in the base) cut in four: 1
 * or a rule's failure. */
int resplitWideSymbolsInFour(LINE_FLD *line, CPict *page) {
    return resplitPass(
        line, [](const RECG *r, const RECG *) { return wideMark(r); },
        [page](RECG **r) { return trySplitRecgInFour(r, page); });
}

/* Company marks worse than the form's limit, and other readings worse than its doubtful limit
 * (1700 and 1900 in the base) between two records beyond the kana rows, cut in three: 1 or a
 * rule's failure. */
int resplitWideSymbolsInThree(LINE_FLD *line, CPict *page) {
    return resplitPass(
        line,
        [](const RECG *r, const RECG *head) {
            const eng::RecutForm &f = eng::recutForm();
            if (f.isCompanyMark(leadCode(r))) return firstDist(r) > f.markDist;
            return firstDist(r) > f.doubtfulDist && r->Bp != head && r->Np != head &&
                   leadCode(r->Bp) > f.kanaEnd && leadCode(r->Np) > f.kanaEnd;
        },
        [page](RECG **r) { return trySplitRecgInThree(r, page); });
}

/* '∞' and company marks worse than the form's limit cut in halves: 1 or a rule's failure. */
int resplitWideSymbolsInHalves(LINE_FLD *line, CPict *page) {
    return resplitPass(
        line,
        [](const RECG *r, const RECG *) {
            return leadCode(r) == eng::recutForm().infinity || wideMark(r);
        },
        [page, line](RECG **r) { return trySplitRecgByGaps(r, page, line); });
}
