/*
 * cut_rules_internal.h: what the cut rules of horizontal lines share among themselves (the
 * joins of small pieces and marks, the wide-box splits, the digit and dash re-cuts).
 *
 *   Codes      eng::leadCode
 *   Records    eng::newBoxRecg, eng::replaceRunByRecgs, eng::dropRecgWhole
 *   Candidates eng::keepCandsWhere
 *   Pieces     eng::ClipBox, eng::clipRecgBox, eng::columnProfile, eng::ThreeWayCut,
 *              eng::scanThreeWayCut, eng::threeWayPieces, eng::piecesReadAsDigits, eng::trimPiece, eng::readPieceDirect,
 *              eng::replaceByPieces
 *
 * New records are taken from the pool first and linked in only when all of them exist, so a
 * refused allocation leaves the list as it was. A replaced record goes back to the pool
 * together with its alternatives (its ring or its Dp chain).
 */
#ifndef ENOMEN_CUT_RULES_INTERNAL_H
#define ENOMEN_CUT_RULES_INTERNAL_H

#include <vector>

#include "enomen.h"
#include "seg_internal.h"

namespace eng {

/* The first candidate code of a record, 0 when it has none. */
inline uint16_t leadCode(const RECG *r) {
    return r->candCount > 0 ? r->code[0] : 0;
}

/* A record from the pool with the box (left, top, right, bottom) and PASS -1; null when the
 * pool has none. */
RECG *newBoxRecg(const int32_t *box);

/* Puts the count records recs (out of any list) in the place of the run first .. last of the
 * list whose head is head, in their order, and frees the run's records with their
 * alternatives. */
void replaceRunByRecgs(RECG *first, RECG *last, RECG *const *recs, int count, RECG *head);

/* A record that is in no list freed with its alternatives. */
void dropRecgWhole(RECG *r, RECG *head);

/* Removes every candidate for which keep(code) is false: the later codes and distances move up
 * a place and the count drops; the flag bytes stay where they were. */
template <class Keep>
void keepCandsWhere(RECG *r, Keep keep) {
    int out = 0;
    const int count = r->candCount < 0 ? 0 : (r->candCount > 10 ? 10 : r->candCount);
    for (int i = 0; i < count; ++i) {
        if (!keep(r->code[i])) continue;
        r->code[out] = r->code[i];
        r->dist[out] = r->dist[i];
        ++out;
    }
    r->candCount = static_cast<int16_t>(out);
}

/* A record's box clipped to the page: columns x0 .. x1, rows top .. bottom. */
struct ClipBox {
    int32_t x0, top, x1, bottom;
};
/* False when nothing of the box lies on the page. */
bool clipRecgBox(const RECG *r, const CPict *page, ClipBox &clip);
/* The ink count of each column of the clipped box; empty when the page has no pixels. */
std::vector<int32_t> columnProfile(const CPict *page, const ClipBox &clip);

/* The three pieces of a box cut at its ink gaps: left [x0, e - 1], middle [a, b], right
 * [min(f + 1, x1), x1]; forced when either cut fell at a fixed third for want of a gap. */
struct ThreeWayCut {
    int32_t e, f, a, b;
    bool forced;
};
/* The column scan: true with the cut, false when the box has no middle piece or a forced cut
 * leaves less than a quarter of the width between the cuts. */
bool scanThreeWayCut(const std::vector<int32_t> &profile, const ClipBox &clip, ThreeWayCut &cut);

/* The three pieces of the cut over the clipped rows. */
void threeWayPieces(const ClipBox &clip, const ThreeWayCut &cut, RECG *pieces);
/* The distance rule of the cuts into digits: false when every piece reads worse than 1100,
 * any worse than 1800, or, when a cut was forced, more than one worse than 1100. */
bool piecesReadAsDigits(const RECG *pieces, int count, bool forced);

/* A local piece over the columns left .. right and rows top .. bottom, its result cleared. */
RECG pieceOf(int32_t left, int32_t top, int32_t right, int32_t bottom);
/* Rows, then columns trimmed to ink: 1; -150 no row holds ink (the box kept); -111. */
int trimPiece(RECG *piece, const CPict *page);
/* Recognised directly by the classifier (no line, direction 1, no cache): 1 or its status. */
int readPieceDirect(RECG *piece, CPict *page);

/* The record *pos replaced by count new records (PASS 10) with the pieces' boxes and
 * candidates, in order; when kind is non-zero each gets it as its kind byte. The old record
 * is freed with its alternatives and *pos set to the last new one (the first when firstPos).
 * Return: 1; -111 the pool had not enough records (nothing changed). */
int replaceByPieces(RECG **pos, const RECG *pieces, int count, uint8_t kind, bool firstPos = false);
/* The same for the run *pos .. last. */
int replaceRunByPieces(RECG **pos, RECG *last, const RECG *pieces, int count, uint8_t kind,
                       bool firstPos);

}  // namespace eng

#endif
