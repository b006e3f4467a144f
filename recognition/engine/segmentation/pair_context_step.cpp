/*
 * pair_context_step.cpp: the base build's pair-context step of line recognition, on Shift_JIS
 * codes. A source of its own so that another build can leave it out and bind applyPairContext
 * to its own form (the body, eng::applyPairContextIn, is shared: pair_context.cpp).
 */
#include "enomen.h"
#include "line_rules.h"

int applyPairContext(CPict *, FLD *fld, LINE_FLD *line, RECG *head, RECG *first) {
    return eng::applyPairContextIn(eng::kShiftJisPairContext, fld, line, head, first);
}
