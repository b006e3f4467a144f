/*
 * pair_context_chn.cpp: the character-pair context of the Chinese build: the base step on GB
 * codes, its katakana runs counted on GB katakana with ー and －, and the run length deciding
 * whatever the first reading's sequence flag.
 *
 *   applyPairContext_CHN, countKatakanaRun_CHN; applyPairContext (the base name, bound here)
 *
 * The Chinese start loads no pair table, so on the road the step finds no pair.
 */
#include "chn_line_passes.h"

#include "line_rules.h"
#include "profile/gb_code_classes.h"

namespace eng {

namespace {

bool isGbRunCode(uint16_t c) {
    return gb::isGbClass(gb::GbClass::PairRunKatakana, c);
}

const PairContextForm kGbPairContext{isGbRunCode, false};

}  // namespace

}  // namespace eng

int32_t countKatakanaRun_CHN(const RECG *head, const RECG *recg, const LINE_FLD *next,
                             const LINE_FLD *prev) {
    return eng::countKatakanaRunIn(eng::kGbPairContext, head, recg, next, prev);
}

int applyPairContext_CHN(CPict *, FLD *fld, LINE_FLD *line, RECG *head, RECG *first) {
    return eng::applyPairContextIn(eng::kGbPairContext, fld, line, head, first);
}

/* The base name: the line recogniser's step reaches the Chinese form in this build. */
int applyPairContext(CPict *page, FLD *fld, LINE_FLD *line, RECG *head, RECG *first) {
    return applyPairContext_CHN(page, fld, line, head, first);
}
