/*
 * recg_utils.cpp: small operations on character records and record files.
 *
 *   Candidates   setRecgBlankCand
 *   Lines        clearLineAltLinks, getPrevCharCode, getNextCharCode
 *   Files        getFileRecordCount
 *
 * A line's result characters (Rrp) form a ring through a head record; the lines of a field a
 * ring through a head line, whose Rrp is null.
 */
#include <sys/stat.h>

#include "template_dics.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

void setRecgBlankCand(RECG *recg) {
    if (recg == nullptr) return;
    for (int32_t i = 0; i < CAND_MAX; ++i) {
        recg->code[i] = CAND_BLANK_CODE;
        recg->dist[i] = static_cast<int16_t>(CAND_BLANK_DIST + 100 * i);
    }
    recg->candCount = 1;
    recg->recgWordB = static_cast<uint16_t>(recg->recgWordB & ~1u); /* topMark */
}

void clearLineAltLinks(LINE_FLD *line) {
    if (line == nullptr || line->Rrp == nullptr) return;
    for (RECG *r = line->Rrp->Np; r != nullptr && r != line->Rrp; r = r->Np) r->Dp = nullptr;
}

uint16_t getPrevCharCode(LINE_FLD *line, RECG *recg) {
    if (line == nullptr || recg == nullptr) return 0;
    if (recg->Bp != nullptr && recg->Bp != line->Rrp) return recg->Bp->code[0];
    const LINE_FLD *prev = line->Bp;
    if (prev == nullptr || prev->Rrp == nullptr || prev->Rrp->Bp == prev->Rrp) return 0;
    return prev->Rrp->Bp->code[0];
}

uint16_t getNextCharCode(LINE_FLD *line, RECG *recg) {
    if (line == nullptr || recg == nullptr) return 0;
    if (recg->Np != nullptr && recg->Np != line->Rrp) return recg->Np->code[0];
    const LINE_FLD *next = line->Np;
    if (next == nullptr || next->Rrp == nullptr || next->Rrp->Np == next->Rrp) return 0;
    return next->Rrp->Np->code[0];
}

int getFileRecordCount(const char *path, int32_t size, int32_t *fileSize, int32_t *count) {
    if (fileSize != nullptr) *fileSize = 0;
    if (count != nullptr) *count = 0;
    struct stat st;
    if (path == nullptr || size <= 0 || stat(path, &st) != 0 || st.st_size > INT32_MAX) {
        return ENG_ERR_OPEN;
    }
    if (st.st_size % size != 0) return ENG_ERR_DIC_CONTENT;
    if (fileSize != nullptr) *fileSize = static_cast<int32_t>(st.st_size);
    if (count != nullptr) *count = static_cast<int32_t>(st.st_size / size);
    return ENG_OK;
}
