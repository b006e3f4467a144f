/*
 * recg_step_next.cpp: stepToNextChar, the base's forward character step.
 *
 * A source of its own in the walkers' archive: a build that varies the step defines
 * stepToNextChar in its own objects, which the linker takes before this member.
 */
#include "correction/correction_stage.h"

int stepToNextChar(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line, RECG **recgHead,
                   RECG **recg) {
    return eng::stepToNextCharPlain(list, fld, lineHead, line, recgHead, recg);
}
