/*
 * recognizer_core.cpp: the Chinese build's small routines of the recogniser core.
 *
 *   Start state     chnState, initRecognizerTables_CHN, freeRecognizerTables_CHN
 *   Tables          buildCodePropertyTable_CHN
 *   Mode words      requestedCharKindSet, selectCharKindSet_CHN, setCharZoomMode_CHN
 *   Sequences       splitBoxByCodeTable
 *   Size tests      isCharSizeConsistent, isCharWidthConsistent, isCharHeightConsistent
 *   Codes           rowCellToShiftJis
 */
#include "chn_stage.h"
#include "engine_state.h"
#include "classifiers/classifiers_stage.h"
#include "classifiers/code_vocabulary.h"
#include "base/char_records_stage.h"

namespace eng {

ChnState &chnState() {
    static ChnState state;
    return state;
}

/* The build's code tables (the Korean build's start reaches the same body). */
int initRecognizerTables_CHN(const char *sequenceFile) {
    const int16_t state = isCodeTableLoaded();
    if (state == 1) return ENG_OK;
    if (state == 2) freeCodeTables();
    const int status = buildCodePropertyTable_CHN(sequenceFile);
    if (status != ENG_OK) freeRecognizerTables_CHN();
    return status;
}

int freeRecognizerTables_CHN() {
    freeMatchContext();
    if (isCodeTableLoaded() != 0) freeCodeTables();
    return ENG_OK;
}

/* The base operations compiled with this build's profile are the Chinese forms: the property
 * table with the GB kana of property value 1, the selection reading set files with the second
 * byte high (it records the number asked for, also one out of range), the zoom mode stored as
 * given. Every base caller in the build reaches the same bodies. */
int buildCodePropertyTable_CHN(const char *sequenceFile) {
    return buildCodePropertyTable(sequenceFile, nullptr, 0, nullptr, 0, 1);
}

int32_t requestedCharKindSet() {
    return charKinds.requested;
}

int selectCharKindSet_CHN(int32_t set) {
    return selectCharKindSet(set);
}

int setCharZoomMode_CHN(int16_t mode) {
    return setCharZoomMode(mode);
}

/*
 * splitBoxByCodeTable
 *   in/out: recg, whose first code may stand for a code sequence
 *   in:     direction, 0 divides the width, any other value the height
 *   Return: 1 (also when the code is no sequence: nothing changes); -111 no memory
 * Notes:
 *   1. With k codes over an extent L, step = L / k: piece i ends at trunc(start + step x i),
 *      the last where the RECG ended; piece i + 1 starts one pixel after piece i.
 *   2. The first piece is the RECG holding only the first code (flag 2, its distance kept);
 *      every other piece is a copy of the RECG as it was, headed by its code, linked after the
 *      piece before it (no alternatives).
 *   3. Out of memory: the pieces made stay linked and the last of them ends where the RECG
 *      ended, so the box stays covered.
 */
int splitBoxByCodeTable(RECG *recg, int32_t direction) {
    if (recg == nullptr) return ENG_OK;
    const SeqRecord *seq = findSequence(recg->code[0]);
    if (seq == nullptr || seq->length <= 0) return ENG_OK;
    const RECG before = *recg;
    const int32_t count = seq->length;
    const int nearSide = direction == 0 ? 0 : 1, farSide = nearSide + 2;
    const int32_t start = before.box[nearSide], end = before.box[farSide];
    const float step = static_cast<float>(end - start + 1) / static_cast<float>(count);

    recg->box[farSide] = static_cast<int32_t>(static_cast<float>(start) + step);
    keepSequenceHead(recg, seq->codes[0]);
    RECG *previous = recg;
    for (int32_t i = 2; i <= count; ++i) {
        RECG *piece = allocRecg();
        if (piece == nullptr) {
            previous->box[farSide] = end;
            return ENG_ERR_MEMORY;
        }
        *piece = before;
        piece->Dp = nullptr;
        piece->code[0] = seq->codes[i - 1];
        piece->box[nearSide] = previous->box[farSide] + 1;
        piece->box[farSide] =
            i == count
                ? end
                : static_cast<int32_t>(static_cast<float>(start) + step * static_cast<float>(i));
        linkRecgAfter(previous, piece);
        previous = piece;
    }
    return ENG_OK;
}

/* The base size tests with the GB set's width and height ratios. */
int isCharSizeConsistent(const RECG *recg, const LINE_FLD *line, int32_t tolerance) {
    return recgFitsLineSize(recg, line, tolerance, SizeAxis::Both, normalizeWidthByCode,
                            normalizeHeightByCode);
}

int isCharWidthConsistent(const RECG *recg, const LINE_FLD *line, int32_t tolerance) {
    return recgFitsLineSize(recg, line, tolerance, SizeAxis::Width, normalizeWidthByCode,
                            normalizeHeightByCode);
}

int isCharHeightConsistent(const RECG *recg, const LINE_FLD *line, int32_t tolerance) {
    return recgFitsLineSize(recg, line, tolerance, SizeAxis::Height, normalizeWidthByCode,
                            normalizeHeightByCode);
}

/*
 * rowCellToShiftJis
 *   in:  in, a row-cell (GB2312 / EUC) code, first byte first, both bytes 0xA1 .. 0xFE
 *   out: out, the Shift_JIS code of the same row and cell, lead byte first
 */
void rowCellToShiftJis(uint8_t *out, const uint8_t *in) {
    const uint32_t a = in[0], c = in[1];
    if (a % 2 == 1) {
        out[0] = static_cast<uint8_t>(a / 2 + (a > 221 ? 113 : 49));
        out[1] = static_cast<uint8_t>(c < 224 ? c - 97 : c - 96);
    } else {
        out[0] = static_cast<uint8_t>(a / 2 + (a > 221 ? 112 : 48));
        out[1] = static_cast<uint8_t>(c - 2);
    }
}

}  // namespace eng
