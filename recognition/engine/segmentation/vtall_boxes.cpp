/*
 * vtall_boxes.cpp: cutting boxes of a vertical line that are taller than their code allows
 * (touching characters) into a chain of recognised pieces.
 *
 *   cutTallBoxesV                  the pass over the line
 *   cutTallBoxDownV, cutTallBoxUpV the cut of one box, searching from the top or the bottom
 *
 * The cut rows come from findCutCandidatesInRectV; a piece is kept when it reads below the
 * limit, fits its code's height and is no small mark. Mode 0 stops at the first window
 * without a piece, mode 1 moves the window on and keeps a cut only when what remains reads
 * below the limit too.
 */
#include <algorithm>
#include <cstring>

#include "enomen.h"
#include "seg_internal.h"
#include "segmentation/build_forms.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

/* Small marks a cut piece may not read as (the build's small punctuation: '，' '．' '・' '：'
 * '；' '‘' '’' in the base). */
bool isSmallMark(uint16_t code) {
    return eng::segForm().isSmallPunct(code);
}

/* Codes a longer piece may take over from a shorter one of the same reading: the build's thin
 * characters ('．' '・' 'ー' '－' '→' '←' '↑' '↓', 0x81AF, '一' '１' 'Ｉ' 'ｌ' in the base). */
bool onlyLengthens(uint16_t code) {
    return eng::segForm().isThinChar(code);
}

/* The cut rows of a box, released on scope exit. */
struct Rows {
    int32_t *rows = nullptr;
    int32_t count = 0;
    ~Rows() { FREE(rows, 0); }
};

/* The piece over q's columns and the rows top .. bottom, trimmed to its ink across and read.
 * Return: 1, or the recognition's result of 0 or below, or -111. */
int readPiece(RECG *piece, const RECG *q, int32_t top, int32_t bottom, CPict *page,
              LINE_FLD *line) {
    std::memset(piece, 0, sizeof *piece);
    piece->box[0] = q->box[0];
    piece->box[1] = top;
    piece->box[2] = q->box[2];
    piece->box[3] = bottom;
    const int status = shrinkRectLeftRightToInk(piece->box, page);
    if (status != ENG_OK) return status;
    return recogniseRecgCached(page, piece, &segKeptRecgList, line, eng::kVerticalTextDirection);
}

/* Appends a copy of the piece to the chain with PASS -1: false when no record. */
bool appendPiece(RECG **chain, const RECG *piece) {
    RECG *r = appendRecg(chain);
    if (r == nullptr) return false;
    std::memcpy(r->box, piece->box, sizeof r->box);
    copyRecgCand(piece, r);
    r->PASS = SEG_PASS_UNDECIDED;
    return true;
}

int fail(RECG **chain, int status) {
    freeRecgList(chain);
    return status;
}

/* The piece of a window: the first kept, replaced by a later kept one reading better or
 * reading the same code that cuts may only lengthen. Return: 1 with *found set when a piece
 * was kept; a failure. */
template <class PieceAt>
int choosePiece(const Rows &rows, int32_t lo, int32_t hi, int16_t limit, LINE_FLD *line,
                PieceAt pieceAt, RECG *choice, bool *found) {
    *found = false;
    RECG piece;
    for (int32_t i = 0; i < rows.count; ++i) {
        const int32_t e = rows.rows[i];
        if (e < lo || e > hi) continue;
        const int status = pieceAt(&piece, e);
        if (status <= 0) return status;
        if (eng::firstDist(&piece) >= limit || eng::segForm().heightFits(&piece, line, 30) == 0 ||
            isSmallMark(piece.code[0])) {
            continue;
        }
        if (!*found || eng::firstDist(&piece) < eng::firstDist(choice) ||
            (piece.code[0] == choice->code[0] && onlyLengthens(piece.code[0]))) {
            *choice = piece;
            *found = true;
        }
    }
    return ENG_OK;
}

/* The remainder after the cut pieces, rows top .. bottom: appended when it holds rows, or in
 * mode 1 the chain freed when it reads at the limit or worse. */
int finishChain(RECG **chain, const RECG *q, int32_t top, int32_t bottom, int16_t limit,
                int16_t mode, CPict *page, LINE_FLD *line) {
    if (top > bottom) return ENG_OK;
    RECG rest;
    const int status = readPiece(&rest, q, top, bottom, page, line);
    if (status <= 0) return fail(chain, status);
    if (mode == 1 && eng::firstDist(&rest) >= limit) return fail(chain, ENG_OK);
    if (!appendPiece(chain, &rest)) return fail(chain, ENG_ERR_MEMORY);
    return ENG_OK;
}

}  // namespace

/*
 * cutTallBoxDownV
 *   From the top of the box, windows of the pitch P +- D below the search origin; the piece
 *   chosen in a window ends there and the next starts below it. The remainder below the last
 *   piece is the last piece of the chain.
 */
int cutTallBoxDownV(RECG **chain, const RECG *q, int16_t limit, int32_t size, int32_t pitch,
                    int32_t window, int16_t mode, CPict *page, LINE_FLD *line) {
    if (chain == nullptr || q == nullptr) return ENG_OK;
    *chain = nullptr;
    Rows rows;
    int status = findCutCandidatesInRectV(&rows.rows, &rows.count, page, q->box, size);
    if (status <= 0) return status;
    if (rows.count == 0) return ENG_OK;
    int32_t s = q->box[1], u = q->box[1];
    int32_t lastBottom = -1;
    auto pieceAt = [&](RECG *piece, int32_t e) { return readPiece(piece, q, u, e, page, line); };
    for (;;) {
        const int32_t lo = s + pitch - window;
        if (lo >= q->box[3] - window) break;
        const int32_t hi = std::min(s + pitch + window, q->box[3]);
        RECG choice;
        bool found = false;
        if ((status = choosePiece(rows, lo, hi, limit, line, pieceAt, &choice, &found)) <= 0) {
            return fail(chain, status);
        }
        if (found) {
            if (!appendPiece(chain, &choice)) return fail(chain, ENG_ERR_MEMORY);
            lastBottom = choice.box[3];
            s = u = lastBottom + 1;
        } else if (mode == 0) {
            break;
        } else {
            const int32_t moved = (lo + hi) / 2;
            if (moved <= s) break;
            s = moved;
        }
    }
    if (*chain == nullptr) return ENG_OK;
    return finishChain(chain, q, lastBottom + 1, q->box[3], limit, mode, page, line);
}

/*
 * cutTallBoxUpV
 *   The mirror from the bottom of the box: the chain runs bottom to top and the remainder
 *   above the topmost piece ends it. Candidate rows are still taken in ascending order.
 */
int cutTallBoxUpV(RECG **chain, const RECG *q, int16_t limit, int32_t size, int32_t pitch,
                  int32_t window, int16_t mode, CPict *page, LINE_FLD *line) {
    if (chain == nullptr || q == nullptr) return ENG_OK;
    *chain = nullptr;
    Rows rows;
    int status = findCutCandidatesInRectV(&rows.rows, &rows.count, page, q->box, size);
    if (status <= 0) return status;
    if (rows.count == 0) return ENG_OK;
    int32_t s = q->box[3], u = q->box[3];
    int32_t lastTop = -1;
    auto pieceAt = [&](RECG *piece, int32_t e) { return readPiece(piece, q, e, u, page, line); };
    for (;;) {
        const int32_t lo = std::max(q->box[1], s - pitch - window);
        const int32_t hi = s - pitch + window;
        if (q->box[1] + window >= hi) break;
        RECG choice;
        bool found = false;
        if ((status = choosePiece(rows, lo, hi, limit, line, pieceAt, &choice, &found)) <= 0) {
            return fail(chain, status);
        }
        if (found) {
            if (!appendPiece(chain, &choice)) return fail(chain, ENG_ERR_MEMORY);
            lastTop = choice.box[1];
            s = u = lastTop - 1;
        } else if (mode == 0) {
            break;
        } else {
            const int32_t moved = (lo + hi) / 2;
            if (moved >= s) break;
            s = moved;
        }
    }
    if (*chain == nullptr) return ENG_OK;
    return finishChain(chain, q, q->box[1], lastTop - 1, limit, mode, page, line);
}

/*
 * cutTallBoxesV
 *   c = H. thr = c x vSplitSpanPct / 100 (mode 0) or / 200 (mode 1); P = c, D = 0.35 c in
 *   mode 0, P = c / 2, D = c x vSplitTolPct / 200 in mode 1. An undecided box is cut when its
 *   height normalised by its code exceeds thr and it reads at T or worse, or, in mode 0, when
 *   that height exceeds 1.6 c. Its pieces take its place, top to bottom.
 * Notes:
 *   1. A line whose expected height is 9 or less is not cut.
 *   2. The replaced box goes back to the pool with its alternatives.
 */
int cutTallBoxesV(LINE_FLD *line, int16_t mode, int16_t direction, int16_t limit, CPict *page) {
    return eng::cutTallBoxesVScaled(line, mode, direction, limit, page, 1.0);
}

/* cutTallBoxesV with its threshold thr multiplied by factor (truncated). */
int eng::cutTallBoxesVScaled(LINE_FLD *line, int16_t mode, int16_t direction, int16_t limit,
                             CPict *page, double factor) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    RECG *head = line->Rp;
    const int32_t c = line->lineWord[LINE_CHAR_H];
    if (c <= 9 || head->Np == head) return ENG_OK;
    const int16_t T = line->lineWord[LINE_RELIABLE_DIST];
    const int32_t span = eng::segParam(SEG_V_SPLIT_SPAN_PCT);
    int32_t thr = mode == 0 ? c * span / 100 : c * span / 200;
    if (factor != 1.0) thr = static_cast<int32_t>(thr * factor);
    const int32_t pitch = mode == 0 ? c : c / 2;
    const int32_t window = mode == 0 ? c * 70 / 200 : c * eng::segParam(SEG_V_SPLIT_TOL_PCT) / 200;
    eng::resetTransientPass(head);
    for (RECG *q = head->Np; q != head; q = q->Np) {
        if (q->PASS != SEG_PASS_UNDECIDED) continue;
        const int32_t d = scaleByCodeHeight(q->code[0], eng::recgHeight(q));
        const bool cut = (d > thr && eng::firstDist(q) >= T) || (mode == 0 && d > c * 160 / 100);
        if (!cut) continue;
        RECG *chain = nullptr;
        const int status =
            direction == 0 ? cutTallBoxDownV(&chain, q, limit, c, pitch, window, mode, page, line)
                           : cutTallBoxUpV(&chain, q, limit, c, pitch, window, mode, page, line);
        if (status <= 0) return status;
        if (chain == nullptr) continue;
        if (direction == 1) reverseRecgChain(chain);
        eng::freeRecgAlternatives(q, head);
        q = spliceRecgChain(q, &chain, head);
    }
    return ENG_OK;
}
