/*
 * cut_rules_common.cpp: the record edits the cut rules of horizontal lines share.
 *
 *   Records    eng::newBoxRecg, eng::replaceRunByRecgs, eng::dropRecgWhole
 */
#include <cstring>

#include "enomen_kinds.h"

#include "cut_rules_internal.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace eng {

// The caller holds the record until it links it into a list, and must give it back if a later step
// fails, as replaceRunByPieces does.
RECG *newBoxRecg(const int32_t *box) {
    RECG *r = allocRecg();
    if (r == nullptr) return nullptr;
    std::memcpy(r->box, box, sizeof r->box);
    r->PASS = SEG_PASS_UNDECIDED;
    return r;
}

// The alternatives are found through r, so they must be freed while r still exists.
void dropRecgWhole(RECG *r, RECG *head) {
    freeRecgAlternatives(r, head);
    freeRecg(r);
}

// Both ends need a neighbour, since pred and succ are written without a null test. With count 0
// the run is simply removed and its neighbours joined.
void replaceRunByRecgs(RECG *first, RECG *last, RECG *const *recs, int count, RECG *head) {
    RECG *pred = first->Bp;
    RECG *succ = last->Np;
    for (RECG *r = first;;) {
        // The successor and the end test are taken before r is unlinked and freed; neither can be
        // read from r afterwards.
        RECG *next = r->Np;
        const bool end = r == last;
        r->Bp = r->Np = nullptr;
        dropRecgWhole(r, head);
        if (end) break;
        r = next;
    }
    RECG *at = pred;
    for (int i = 0; i < count; ++i) {
        recs[i]->Bp = at;
        at->Np = recs[i];
        at = recs[i];
    }
    at->Np = succ;
    succ->Bp = at;
}

}  // namespace eng

namespace eng {

bool clipRecgBox(const RECG *r, const CPict *page, ClipBox &clip) {
    if (page == nullptr || page->cje <= 0 || page->height <= 0) return false;
    clip.x0 = r->box[0] < 0 ? 0 : r->box[0];
    clip.top = r->box[1] < 0 ? 0 : r->box[1];
    // A row byte holds 8 pixels and bounds are inclusive, so cje 10 makes 79 the last column.
    clip.x1 = r->box[2] > page->cje * 8 - 1 ? page->cje * 8 - 1 : r->box[2];
    clip.bottom = r->box[3] > page->height - 1 ? page->height - 1 : r->box[3];
    return clip.x0 <= clip.x1 && clip.top <= clip.bottom;
}

std::vector<int32_t> columnProfile(const CPict *page, const ClipBox &clip) {
    std::vector<int32_t> profile(static_cast<size_t>(clip.x1 - clip.x0 + 1), 0);
    const int32_t rect[4] = {clip.x0, clip.top, clip.x1, clip.bottom};
    // A failed projection becomes an empty profile, which scanThreeWayCut refuses as narrower than
    // 3 columns.
    if (getColumnProjectionInRect(profile.data(), page, rect) != ENG_OK) profile.clear();
    return profile;
}

bool scanThreeWayCut(const std::vector<int32_t> &p, const ClipBox &clip, ThreeWayCut &cut) {
    const auto n = static_cast<int32_t>(p.size());
    if (n < 3) return false;
    const int32_t x0 = clip.x0;
    const int32_t x1 = clip.x1;
    cut.forced = false;
    // Starting at 1 leaves the left piece at least one column.
    int32_t i = 1;
    while (i < n && p[static_cast<size_t>(i)] != 0) ++i;
    if (i < n && i <= n / 2) {
        cut.e = x0 + i;
    } else {
        // No gap in the left half, so the cut falls near a third: with x0 100 and n 30, e is 111.
        cut.e = x0 + n / 3 + 1;
        cut.forced = true;
    }
    int32_t j = n - 2;
    while (j >= 0 && p[static_cast<size_t>(j)] != 0) --j;
    cut.f = x0 + (j < 0 ? 0 : j);
    // A gap counts only in the right half. With x1 129 and n 30, j below 15 moves f to 120; f - e
    // is then 9, above the minimum of 7.
    if (j < n - n / 2) {
        cut.f = x1 - n / 3 + 1;
        cut.forced = true;
    }
    if (cut.forced && cut.f - cut.e < n / 4) return false;
    if (cut.f < cut.e) return false;
    auto ink = [&](int32_t x) { return x >= x0 && x <= x1 && p[static_cast<size_t>(x - x0)] > 0; };
    cut.a = cut.e + 1;
    while (cut.a <= cut.f && !ink(cut.a)) ++cut.a;
    cut.b = cut.f - 1;
    while (cut.b >= cut.e && !ink(cut.b)) --cut.b;
    if (cut.a > cut.f || cut.b < cut.e) return false;
    // Since a <= b, either inequality failing means the middle is a single ink column right beside
    // a cut.
    return cut.b >= cut.a && cut.b != cut.e + 1 && cut.a != cut.f - 1;
}

void threeWayPieces(const ClipBox &clip, const ThreeWayCut &cut, RECG *pieces) {
    pieces[0] = pieceOf(clip.x0, clip.top, cut.e - 1, clip.bottom);
    pieces[1] = pieceOf(cut.a, clip.top, cut.b, clip.bottom);
    // A forced f can equal x1 in a box 3 to 5 columns wide; the clamp keeps the right piece one
    // column wide.
    pieces[2] = pieceOf(cut.f + 1 < clip.x1 ? cut.f + 1 : clip.x1, clip.top, clip.x1, clip.bottom);
}

bool piecesReadAsDigits(const RECG *pieces, int count, bool forced) {
    int worse = 0;
    for (int i = 0; i < count; ++i) {
        if (firstDist(&pieces[i]) > 1800) return false;
        if (firstDist(&pieces[i]) > 1100) ++worse;
    }
    // Distances 1200, 1300 and 900 pass with natural gaps but fail when a cut was forced.
    return worse != count && !(forced && worse > 1);
}

RECG pieceOf(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    RECG piece{};
    piece.box[0] = left;
    piece.box[1] = top;
    piece.box[2] = right;
    piece.box[3] = bottom;
    return piece;
}

int trimPiece(RECG *piece, const CPict *page) {
    const int status = shrinkRectTopBottomToInk(piece->box, page);
    if (status != ENG_OK) return status;
    return shrinkRectLeftRightToInk(piece->box, page);
}

int readPieceDirect(RECG *piece, CPict *page) {
    return recogCharBox(page, piece, nullptr, 1);
}

int replaceRunByPieces(RECG **pos, RECG *last, const RECG *pieces, int count, uint8_t kind,
                       bool firstPos) {
    // The array limits count to 4.
    RECG *made[4] = {};
    for (int i = 0; i < count; ++i) {
        made[i] = newBoxRecg(pieces[i].box);
        if (made[i] == nullptr) {
            for (int k = 0; k < i; ++k) freeRecg(made[k]);
            return ENG_ERR_MEMORY;
        }
        copyRecgCand(&pieces[i], made[i]);
        made[i]->PASS = SEG_PASS_RECUT_PIECE;
        made[i]->attr = pieces[i].attr;
        made[i]->score = pieces[i].score;
        made[i]->outCode = pieces[i].outCode;
        if (kind != 0) setKindByte(made[i], kind);
    }
    // The head is looked up while *pos is still linked, because the replacement frees that record.
    RECG *head = listHeadOf(*pos);
    replaceRunByRecgs(*pos, last, made, count, head);
    *pos = firstPos ? made[0] : made[count - 1];
    return ENG_OK;
}

int replaceByPieces(RECG **pos, const RECG *pieces, int count, uint8_t kind, bool firstPos) {
    return replaceRunByPieces(pos, *pos, pieces, count, kind, firstPos);
}

}  // namespace eng
