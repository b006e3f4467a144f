/*
 * field_finishing_chn.cpp: the word spaces, paragraph ends and candidate promotions of the
 * Chinese build.
 *
 *   insertWordSpaces_CHN, markParagraphEnds_CHN, fixTableNumberSeparators_CHN,
 *   hasDigitCandidate_CHN, promoteDigitCandidate_CHN (the base rules in GB codes),
 *   promoteAlnumCandidate
 *
 * The base rules are written once against the base's characters; in this build their base
 * names read the GB set too (lineCodeSet), so the base callers reach these forms.
 */
#include "chn_line_recognition.h"

#include <algorithm>

#include "chn_line_passes.h"
#include "profile/gb_code_classes.h"
#include "segmentation/build_forms.h"
#include "segmentation/line_code_set.h"

int insertWordSpaces_CHN(LINE_FLD *line, CPict *page) {
    return eng::insertWordSpacesIn(eng::gbLineCodes(), line, page);
}

int markParagraphEnds_CHN(FLD *fld) {
    return eng::setLineEndFlagsIn(eng::gbLineCodes(), fld);
}

int fixTableNumberSeparators_CHN(FLD *fld) {
    // ％ ＋ － ＠, ＄ ￡, △ ▲, ↑ ↓: the base's symbols less the yen sign (0xA3A4) and the two
    // down-pointing triangles.
    static const uint16_t kSymbols[] = {0xA3A5, 0xA3AB, 0xA3AD, 0xA3C0, 0xA1E7,
                                        0xA1EA, 0xA1F7, 0xA1F8, 0xA1FC, 0xA1FD};
    return eng::fixTableNumberSeparatorsIn(kSymbols, fld);
}

int hasDigitCandidate_CHN(const RECG *recg) {
    return recg == nullptr ? 0 : eng::isDigitLikeRecgIn(eng::gbLineCodes(), recg);
}

int promoteDigitCandidate_CHN(RECG *recg) {
    return recg == nullptr ? 0 : eng::preferDigitCandIn(eng::gbLineCodes(), recg);
}

int promoteAlnumCandidate(RECG *recg) {
    if (recg == nullptr) return 0;
    if (eng::gb::isGbAlnum(recg->code[0])) return 1;
    const int32_t count = std::min<int32_t>(recg->candCount, CAND_MAX);
    if (count < 2) return 0;
    int32_t found = 1;
    while (found < count && !eng::gb::isGbAlnum(recg->code[found])) ++found;
    if (found == count) return 0;
    const uint16_t code = recg->code[found];
    const int16_t dist = recg->dist[found];
    for (int32_t i = found; i > 0; --i) {
        recg->code[i] = recg->code[i - 1];
        recg->dist[i] = recg->dist[i - 1];
    }
    recg->code[0] = code;
    recg->dist[0] = dist;
    return 1;
}
