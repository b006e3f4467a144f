/*
 * vline_cut.cpp: steps of cutting a vertical line into characters (the sequence itself,
 * cutVLineIntoChars, is in line_cut.cpp).
 *
 *   Its steps      estimateLineCharSizeV, splitDigitPairBoxesV,
 *                  splitDigitPairBox
 *
 * The twin of the horizontal cutting with the axes exchanged (top and bottom along the line,
 * the line's width across it, recognition direction 2) and a list of steps of its own. Every
 * box is recognised through the segmentation's recognition cache (segKeptRecgList). The digit
 * tests read the build's codes (lineCodeSet).
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "enomen.h"
#include "page_clip.h"
#include "seg_internal.h"
#include "segmentation/build_forms.h"
#include "segmentation/line_code_set.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

constexpr int16_t kBothDirections = 3;

/* The distance of a reading below which a box counts as reliably read, the first limit of the
 * size estimate and its step. */
constexpr int32_t kReliableStart = 1100;
constexpr int32_t kFirstLevel = 700;
constexpr int32_t kLevelStep = 100;

/* The record that measures best by size (taller or wider, the first at equal size) among the
 * readings at most at the first level from 700 that has any; null when none has. */
template <class Size>
RECG *largestReliable(RECG *head, Size size) {
    for (int32_t level = kFirstLevel; level < kReliableStart; level += kLevelStep) {
        RECG *best = nullptr;
        for (RECG *r = head->Np; r != head; r = r->Np) {
            if (eng::firstDist(r) > level || !eng::noSimpleShape(r)) continue;
            if (best == nullptr || size(r) > size(best)) best = r;
        }
        if (best != nullptr) return best;
    }
    return nullptr;
}

/* ---- Digits side by side ---- */

/* A digit, 'Ｉ' or 'ｌ' in the build's codes. */
bool isDigitLikeCode(uint16_t code) {
    const eng::LineCodeSet &k = eng::lineCodeSet();
    return k.isDigit(code) || k.is(code, 0x8268) || k.is(code, 0x828C);
}

/* One of the first min(count, 3) candidates is digit-like. */
bool isDigitLike(const RECG *r) {
    const int n = std::min<int>(r->candCount, 3);
    for (int i = 0; i < n; ++i) {
        if (isDigitLikeCode(r->code[i])) return true;
    }
    return false;
}

/* The first digit-like candidate of the first three made the first; 'Ｉ' or 'ｌ' first then
 * gives way to '１' (as the active character-kind set allows). */
void preferDigit(RECG *r) {
    const int n = std::min<int>(r->candCount, 3);
    if (n > 0 && !isDigitLikeCode(r->code[0])) {
        for (int i = 1; i < n; ++i) {
            if (!isDigitLikeCode(r->code[i])) continue;
            std::swap(r->code[0], r->code[i]);
            std::swap(r->dist[0], r->dist[i]);
            std::swap(r->candFlag[0], r->candFlag[i]);
            break;
        }
    }
    const eng::LineCodeSet &k = eng::lineCodeSet();
    if (k.is(r->code[0], 0x8268) || k.is(r->code[0], 0x828C)) promoteCandCode(r, k.of(0x8250));
}

/* A piece of a box over the columns left .. right and the rows top .. bottom, its rows
 * trimmed to ink and recognised through the cache in both directions. Return: 1; -150 no
 * ink; a recognition result of 0 or below or -111. */
int readPiece(RECG *piece, int32_t left, int32_t top, int32_t right, int32_t bottom, CPict *page,
              LINE_FLD *line) {
    std::memset(piece, 0, sizeof *piece);
    piece->box[0] = left;
    piece->box[1] = top;
    piece->box[2] = right;
    piece->box[3] = bottom;
    const int status = shrinkRectTopBottomToInk(piece->box, page);
    if (status != ENG_OK) return status;
    return recogniseRecgCached(page, piece, &segKeptRecgList, line, kBothDirections);
}

}  // namespace

/*
 * estimateLineCharSizeV
 *   With w the line's width: one box gives its own sizes; fewer than eight boxes, or a short
 *   line of a table, the width; more the tallest reliable reading (scaled up by its code's
 *   height where that is larger) with its gap to the nearer neighbour, and the widest, whose
 *   distance x 1.7 raises the reliable distance. Sizes below 60 per cent of w across or half
 *   w along fall back to w (gap w / 2).
 */
int estimateLineCharSizeV(LINE_FLD *line, const fmode *mode, const CPict *page) {
    if (line == nullptr) return ENG_OK;
    int16_t *word = line->lineWord;
    word[LINE_SIZE_FLAG] = 1;
    word[LINE_RELIABLE_DIST] = acceptDistanceLimit;
    RECG *head = line->Rp;
    const int count = countRecg(head);
    if (count == 0) return ENG_OK;
    const int32_t w = line->box[2] - line->box[0] + 1;
    if (count == 1) {
        const int32_t h = eng::recgHeight(head->Np);
        word[LINE_SIZE_FLAG] = 0;
        word[LINE_CHAR_H] = word[LINE_GAP_W] = static_cast<int16_t>(h);
        word[LINE_CHAR_W] = static_cast<int16_t>(eng::recgWidth(head->Np));
        word[LINE_PITCH] = static_cast<int16_t>(2 * h);
        return ENG_OK;
    }
    eng::resetTransientPass(head);
    auto useWidth = [word, w] {
        word[LINE_SIZE_FLAG] = 0;
        word[LINE_CHAR_W] = word[LINE_CHAR_H] = static_cast<int16_t>(w);
    };
    if (count < 8) {
        useWidth();
        if (word[LINE_PITCH] < w + word[LINE_GAP_W]) {
            word[LINE_PITCH] = static_cast<int16_t>(w + word[LINE_GAP_W]);
        }
        return ENG_OK;
    }
    const int32_t length = line->box[3] - line->box[1] + 1;
    const int32_t res = page != nullptr ? page->res : 0;
    if (mode != nullptr && mode->formStyle == 255 &&
        length < static_cast<int32_t>(res * 30 * 4 / 100)) {
        useWidth();
        return ENG_OK;
    }
    if (RECG *t = largestReliable(head, eng::recgHeight); t != nullptr) {
        const int32_t h = eng::recgHeight(t);
        word[LINE_CHAR_H] = static_cast<int16_t>(std::max(h, scaleByCodeHeight(t->code[0], h)));
        int32_t gap = INT32_MAX;
        if (t->Bp != head) gap = t->box[1] - t->Bp->box[3] + 1;
        if (t->Np != head) gap = std::min(gap, t->Np->box[1] - t->box[3] + 1);
        word[LINE_GAP_W] = static_cast<int16_t>(gap);
        word[LINE_PITCH] = static_cast<int16_t>(word[LINE_CHAR_H] + word[LINE_GAP_W]);
    }
    if (RECG *k = largestReliable(head, eng::recgWidth); k != nullptr) {
        word[LINE_CHAR_W] = static_cast<int16_t>(eng::recgWidth(k));
        word[LINE_RELIABLE_DIST] =
            static_cast<int16_t>(std::max<int32_t>(kReliableStart, eng::firstDist(k) * 170 / 100));
    }
    const int32_t a = word[LINE_CHAR_W], h = word[LINE_CHAR_H];
    if (a != 0 && a >= w * 60 / 100 && h != 0 && h >= w / 2) return ENG_OK;
    useWidth();
    word[LINE_GAP_W] = static_cast<int16_t>(w / 2);
    word[LINE_PITCH] = static_cast<int16_t>(w + w / 2);
    return ENG_OK;
}

/*
 * splitDigitPairBox
 *   The box's columns up to its first empty column and from after its last empty column are
 *   two pieces when every column between is empty; both reading digit-like, they take the
 *   box's place as two PASS 10 records with the digit first.
 */
int splitDigitPairBox(RECG **recg, CPict *page, LINE_FLD *line) {
    if (recg == nullptr || *recg == nullptr || page == nullptr || page->data == nullptr) {
        return ENG_OK;
    }
    RECG *q = *recg;
    const eng::PageClip c = eng::clipToPage(page, q->box);
    if (c.empty()) return ENG_OK;
    const int32_t n = c.right - c.left + 1;
    std::vector<int32_t> profile(static_cast<size_t>(n), 0);
    getColumnProjectionInRect(profile.data(), page, q->box);
    int32_t i = 1;
    while (i < n && profile[static_cast<size_t>(i)] != 0) ++i;
    if (i >= n) return ENG_OK;
    int32_t j = n - 2;
    while (j >= 0 && profile[static_cast<size_t>(j)] != 0) --j;
    if (j < i) return ENG_OK;
    for (int32_t k = i; k <= j; ++k) {
        if (profile[static_cast<size_t>(k)] != 0) return ENG_OK;
    }
    RECG pieces[2];
    const int32_t spans[2][2] = {{c.left, c.left + i - 1}, {c.left + j + 1, c.right}};
    for (int p = 0; p < 2; ++p) {
        const int status =
            readPiece(&pieces[p], spans[p][0], c.top, spans[p][1], c.bottom, page, line);
        if (status == ENG_ERR_NOTHING_TO_DO) return ENG_OK;
        if (status <= 0) return status;
    }
    if (!isDigitLike(&pieces[0]) || !isDigitLike(&pieces[1])) return ENG_OK;
    RECG *made[2] = {allocRecg(), allocRecg()};
    if (made[0] == nullptr || made[1] == nullptr) {
        if (made[0] != nullptr) freeRecg(made[0]);
        if (made[1] != nullptr) freeRecg(made[1]);
        return ENG_ERR_MEMORY;
    }
    for (int p = 0; p < 2; ++p) {
        preferDigit(&pieces[p]);
        std::memset(made[p], 0, sizeof *made[p]);
        std::memcpy(made[p]->box, pieces[p].box, sizeof made[p]->box);
        copyRecgCand(&pieces[p], made[p]);
        made[p]->PASS = SEG_PASS_RECUT_PIECE;
    }
    RECG *pred = q->Bp, *succ = q->Np;
    pred->Np = made[0];
    made[0]->Bp = pred;
    made[0]->Np = made[1];
    made[1]->Bp = made[0];
    made[1]->Np = succ;
    succ->Bp = made[1];
    if (q->Dp != nullptr) eng::freeRecgAlternatives(q, eng::listHeadOf(pred));
    freeRecg(q);
    *recg = made[1];
    return ENG_OK;
}

/*
 * splitDigitPairBoxesV
 *   Undecided boxes taller than half the expected height and shorter than 1.2 times it that
 *   read at or above the reliable distance, or too narrow or wide for their code, go through
 *   splitDigitPairBox.
 */
int splitDigitPairBoxesV(LINE_FLD *line, CPict *page) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    RECG *head = line->Rp;
    const int32_t h = line->lineWord[LINE_CHAR_H];
    const int16_t reliable = line->lineWord[LINE_RELIABLE_DIST];
    for (RECG *r = head->Np; r != head; r = r->Np) {
        const int32_t height = eng::recgHeight(r);
        if (r->PASS != SEG_PASS_UNDECIDED || height <= h / 2 || height >= h * 120 / 100) continue;
        if (eng::firstDist(r) < reliable && eng::segForm().widthFits(r, line, 30) != 0) continue;
        const int status = splitDigitPairBox(&r, page, line);
        if (status != ENG_OK) return status;
    }
    return ENG_OK;
}
