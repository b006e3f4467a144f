/*
 * dash_recut.cpp: re-cutting digits and hyphens that touch or were cut in the wrong place, as
 * in phone numbers, postcodes and dates; post-correction calls these where its number patterns
 * see such a place.
 *
 *   One record      trySplitDashFromRecg, trySplitRecgHalvesForDash, trySplitLeadingDash
 *   Two records     trySplitOffDashBetween, tryMergeRecgPairForDash
 *   By width        splitDigitThenDash, splitDashThenDigit
 *   Along a run     fixDigitRunDashes
 *
 * Pieces are trimmed to their ink and read directly by the classifier (direction 1, no line,
 * no cache). A cut is kept only when the pieces read as a digit and a full-width minus; the
 * new records (PASS 10) carry the code each stands for (a digit its own, the build's minus with
 * the distance post-correction's matching finds for it), and the list pointer is left on the
 * first of them.
 */
#include <algorithm>

#include "cut_rules_internal.h"
#include "enomen_correct.h"
#include "enomen_kinds.h"
#include "segmentation/build_forms.h"
#include "segmentation/segmentation_stage.h"
#include "correction/correction_stage.h"

namespace {

using eng::ClipBox;
using eng::firstDist;
using eng::leadCode;
using eng::recgHeight;
using eng::recgWidth;

constexpr int32_t kPieceLimit = 1800;
constexpr uint8_t kNumberKind = '7';

int32_t extentOf(const RECG &r) {
    return r.box[3] - r.box[1];
}

/* The build's minus among the piece's readings (findCandCode in the base). */
bool minusLike(RECG &piece) {
    int16_t dist = 0;
    return eng::recutForm().findMinus(&piece, &dist) == 1;
}

/* Trims a piece (only a lack of memory stops, unless strict, when an inkless piece does too)
 * and reads it. */
int trimAndRead(const eng::RecutReading &rd, RECG &piece, CPict *page, bool strict) {
    int status = rd.trim(&piece, page);
    if (status == ENG_ERR_MEMORY || (strict && status != ENG_OK)) return status;
    return rd.read(&piece, page);
}

int readAll(RECG *pieces, int count, CPict *page, bool strict,
            const eng::RecutReading &rd = eng::recutReading()) {
    for (int i = 0; i < count; ++i) {
        const int status = trimAndRead(rd, pieces[i], page, strict);
        if (status <= 0) return status;
    }
    return ENG_OK;
}

/* The code a piece stands for: a digit its own first reading, the build's minus at the distance
 * its minus test gives it. */
void standForDigit(RECG &piece) {
    piece.outCode = leadCode(&piece);
    piece.score = firstDist(&piece);
}
void standForMinus(RECG &piece, const eng::RecutReading &rd = eng::recutReading()) {
    int16_t dist = 0;
    rd.findMinus(&piece, &dist);
    piece.outCode = rd.minus;
    piece.score = dist;
}

bool eitherReadsBadly(const RECG *pieces) {
    return firstDist(&pieces[0]) >= kPieceLimit || firstDist(&pieces[1]) >= kPieceLimit;
}

/* Halves of the clipped box at its middle column. */
int readHalves(RECG **pos, CPict *page, RECG *halves) {
    ClipBox clip{};
    if (!eng::clipRecgBox(*pos, page, clip)) return 0;
    const int32_t m = (clip.x0 + clip.x1) / 2;
    halves[0] = eng::pieceOf(clip.x0, clip.top, m, clip.bottom);
    halves[1] = eng::pieceOf(m + 1, clip.top, clip.x1, clip.bottom);
    return readAll(halves, 2, page, false);
}

/* The union of a record and its successor (the higher top, the lower bottom), clipped, cut
 * after column cut(left, right); 0 when there is no successor or nothing on the page. */
template <class Cut>
int readPairCut(RECG **pos, CPict *page, RECG *pieces, Cut cut,
                const eng::RecutReading &rd = eng::recutReading()) {
    RECG *q = *pos;
    RECG *r = q->Np;
    if (r == nullptr || r == q || r->box[0] == -1) return 0;
    RECG united = eng::pieceOf(q->box[0], std::min(q->box[1], r->box[1]), r->box[2],
                               std::max(q->box[3], r->box[3]));
    ClipBox clip{};
    if (!eng::clipRecgBox(&united, page, clip)) return 0;
    const int32_t c = cut(clip.x0, clip.x1);
    pieces[0] = eng::pieceOf(clip.x0, clip.top, c, clip.bottom);
    pieces[1] = eng::pieceOf(c + 1, clip.top, clip.x1, clip.bottom);
    return readAll(pieces, 2, page, false, rd);
}

}  // namespace

/*
 * trySplitDashFromRecg
 *   Digit, minus, digit from one record cut at its ink gaps.
 *   Return: 1 cut, or the middle is more than half as tall as a side (unchanged); 0 not this
 *           pattern; -111; -150 a piece without ink; a recognition's status of 0 or below
 */
int trySplitDashFromRecg(RECG **pos, CPict *page) {
    ClipBox clip{};
    if (pos == nullptr || *pos == nullptr || !eng::clipRecgBox(*pos, page, clip)) return 0;
    eng::ThreeWayCut cut{};
    if (!eng::scanThreeWayCut(eng::columnProfile(page, clip), clip, cut)) return 0;
    RECG pieces[3];
    eng::threeWayPieces(clip, cut, pieces);
    const int status = readAll(pieces, 3, page, true);
    if (status <= 0) return status;
    const int32_t middle = recgHeight(&pieces[1]);
    if (middle > recgHeight(&pieces[0]) / 2 || middle > recgHeight(&pieces[2]) / 2) return ENG_OK;
    if (!eng::piecesReadAsDigits(pieces, 3, cut.forced)) return 0;
    const int failing = (isDigitLikeRecg(&pieces[0]) ? 0 : 1) + (minusLike(pieces[1]) ? 0 : 1) +
                        (isDigitLikeRecg(&pieces[2]) ? 0 : 1);
    if (failing > 1) return 0;
    for (RECG *digit : {&pieces[0], &pieces[2]}) {
        dropCandsByAspect(digit);
        preferDigitCand(digit);
        standForDigit(*digit);
    }
    standForMinus(pieces[1]);
    return eng::replaceByPieces(pos, pieces, 3, kNumberKind, true);
}

/*
 * trySplitRecgHalvesForDash (digit, minus) and trySplitLeadingDash (minus, digit): the
 * record's halves at its middle column.
 *   Return: 1 cut, or a half reads at 1800 or worse (unchanged); 0 not this pattern; -111; a
 *           recognition's status of 0 or below
 */
int trySplitRecgHalvesForDash(RECG **pos, CPict *page) {
    if (pos == nullptr || *pos == nullptr) return 0;
    RECG halves[2];
    const int status = readHalves(pos, page, halves);
    if (status <= 0) return status;
    if (eitherReadsBadly(halves)) return ENG_OK;
    if (!isDigitLikeRecg(&halves[0]) || !minusLike(halves[1]) ||
        extentOf(halves[1]) >= recgHeight(&halves[0]) / 2) {
        return 0;
    }
    preferDigitCand(&halves[0]);
    standForDigit(halves[0]);
    standForMinus(halves[1]);
    return eng::replaceByPieces(pos, halves, 2, kNumberKind, true);
}

int trySplitLeadingDash(RECG **pos, CPict *page) {
    if (pos == nullptr || *pos == nullptr) return 0;
    RECG halves[2];
    const int status = readHalves(pos, page, halves);
    if (status <= 0) return status;
    if (eitherReadsBadly(halves)) return ENG_OK;
    if (!isDigitLikeRecg(&halves[1]) || extentOf(halves[0]) >= recgHeight(&halves[1]) / 2) return 0;
    SetCand(&halves[0], eng::recutForm().minus);
    preferDigitCand(&halves[1]);
    standForMinus(halves[0]);
    standForDigit(halves[1]);
    return eng::replaceByPieces(pos, halves, 2, kNumberKind, true);
}

/*
 * trySplitOffDashBetween (digit, minus: the pair's union cut at two thirds) and
 * tryMergeRecgPairForDash (minus, digit: cut at a third): a record and its successor read
 * again as one box cut in two.
 *   Return: 1 cut, or a piece reads at 1800 or worse (unchanged); 0 not this pattern; -111; a
 *           recognition's status of 0 or below
 */
int trySplitOffDashBetween(RECG **pos, CPict *page) {
    return eng::trySplitOffDashBetweenWith(eng::recutReading(), pos, page);
}

int eng::trySplitOffDashBetweenWith(const RecutReading &rd, RECG **pos, CPict *page) {
    if (pos == nullptr || *pos == nullptr) return 0;
    RECG pieces[2];
    const int status = readPairCut(
        pos, page, pieces,
        [](int32_t left, int32_t right) { return left + (2 * (right - left) + 2) / 3; }, rd);
    if (status <= 0) return status;
    if (eitherReadsBadly(pieces)) return ENG_OK;
    if (!rd.isDigitLike(&pieces[0]) || extentOf(pieces[1]) >= recgHeight(&pieces[0]) / 2) return 0;
    rd.preferDigit(&pieces[0]);
    SetCand(&pieces[1], rd.minus);
    standForDigit(pieces[0]);
    standForMinus(pieces[1], rd);
    return eng::replaceRunByPieces(pos, (*pos)->Np, pieces, 2, kNumberKind, true);
}

int tryMergeRecgPairForDash(RECG **pos, CPict *page) {
    if (pos == nullptr || *pos == nullptr) return 0;
    RECG pieces[2];
    const int status = readPairCut(pos, page, pieces, [](int32_t left, int32_t right) {
        return left + (right - left + 1) / 3;
    });
    if (status <= 0) return status;
    if (eitherReadsBadly(pieces)) return ENG_OK;
    if (!isDigitLikeRecg(&pieces[1]) || extentOf(pieces[0]) >= recgHeight(&pieces[1]) / 2) return 0;
    SetCand(&pieces[0], eng::recutForm().minus);
    preferDigitCand(&pieces[1]);
    standForMinus(pieces[0]);
    standForDigit(pieces[1]);
    return eng::replaceRunByPieces(pos, (*pos)->Np, pieces, 2, kNumberKind, true);
}

namespace {

/* A piece that stands as the minus: read as one, or a dot wider than ratio heights. */
bool passesAsMinus(RECG &piece, double ratio) {
    if (minusLike(piece)) return true;
    return recgWidth(&piece) > ratio * recgHeight(&piece) &&
           eng::recutForm().isFlatDot(leadCode(&piece));
}

/* The width-driven cut: the digit digitFirst ? first : second, of the given width. */
int splitByWidth(RECG **pos, CPict *page, int32_t width, bool digitFirst) {
    if (pos == nullptr || *pos == nullptr || width <= 1) return 0;
    RECG *r = *pos;
    ClipBox clip{};
    if (!eng::clipRecgBox(r, page, clip)) return 0;
    if (digitFirst ? clip.x1 - clip.x0 < width : clip.x1 - clip.x0 + 1 <= width) return 0;
    const int32_t cut = digitFirst ? clip.x0 + width - 1 : clip.x1 - width;
    RECG pieces[2] = {eng::pieceOf(clip.x0, clip.top, cut, clip.bottom),
                      eng::pieceOf(cut + 1, clip.top, clip.x1, clip.bottom)};
    const int status = readAll(pieces, 2, page, false);
    if (status <= 0) return status;
    if (eitherReadsBadly(pieces)) return 0;
    RECG &digit = pieces[digitFirst ? 0 : 1];
    RECG &minus = pieces[digitFirst ? 1 : 0];
    if (firstDist(r) < firstDist(&digit) || !isDigitLikeRecg(&digit) ||
        !passesAsMinus(minus, digitFirst ? 1.5 : 2.0)) {
        return 0;
    }
    preferDigitCand(&digit);
    standForDigit(digit);
    standForMinus(minus);
    return eng::replaceByPieces(pos, pieces, 2, kindByte(r), true);
}

}  // namespace

/*
 * splitDigitThenDash, splitDashThenDigit
 *   The record cut into a digit of the given width and a minus after it (or before it); a dot
 *   wide enough (1.5 heights after the digit, 2 before it) passes as the minus. The new records
 *   keep the record's kind byte.
 *   Return: 1 cut; 0 not cut; -111; a recognition's status of 0 or below
 */
int splitDigitThenDash(RECG **pos, CPict *page, int32_t width) {
    return splitByWidth(pos, page, width, true);
}

int splitDashThenDigit(RECG **pos, CPict *page, int32_t width) {
    return splitByWidth(pos, page, width, false);
}

/*
 * fixDigitRunDashes
 *   Along at most count records from first (not reaching end): the digits that read badly or
 *   are as wide as a digit and a minus together are cut into digit and minus by the run's own
 *   digit width; skip's low byte set turns the run off.
 *   Return: the number of cuts made
 */
int fixDigitRunDashes(RECG *end, RECG *first, CPict *page, int32_t count, int32_t skip) {
    if ((skip & 0xFF) != 0 || count <= 0 || first == nullptr || first == end) return 0;
    const eng::RecutForm &f = eng::recutForm();
    int32_t digitSum = 0, digits = 0, minusSum = 0, minuses = 0;
    int32_t seen = 0;
    for (RECG *r = first; r != nullptr && r != end && seen < count; r = r->Np, ++seen) {
        const uint16_t code = leadCode(r);
        if (f.isRunDigit(code) && firstDist(r) < 1000) {
            digitSum += eng::recgWidth(r);
            ++digits;
        } else if (code == f.minus) {
            minusSum += eng::recgWidth(r);
            ++minuses;
        }
    }
    if (digits == 0 || minuses == 0) return 0;
    const int32_t wd = digitSum / digits;
    const int32_t wm = minusSum / minuses;
    const auto limit = static_cast<int32_t>((wd + wm) * 0.9);
    const auto digitWidth = static_cast<int32_t>(wd * 1.05);
    int cuts = 0;
    seen = 0;
    for (RECG *r = first; r != nullptr && r != end && seen < count; ++seen) {
        RECG *at = r;
        if (f.isRunDigit(leadCode(r)) && (firstDist(r) > 1500 || r->box[2] - r->box[0] >= limit)) {
            if (splitDigitThenDash(&at, page, digitWidth) == 1 ||
                splitDashThenDigit(&at, page, digitWidth) == 1) {
                ++cuts;
            }
        }
        r = at->Np;
    }
    return cuts;
}
