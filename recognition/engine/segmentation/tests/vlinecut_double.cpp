// What the vertical cutting calls of the classifier's code properties besides the horizontal
// cutting's double (linecut_double.cpp): no code table, so heights are taken as they are; the
// size fits answer as the double's sizeFit says, the height fit also by box (the candidate
// promotion is the horizontal double's).
#include <algorithm>

#include "linecut_double.h"
#include "classifiers/classifiers_stage.h"

namespace vlinecut {

// Boxes whose height does not fit their code (the others fit as sizeFit says).
std::set<linecut::Box> &heightMisfits() {
    static std::set<linecut::Box> boxes;
    return boxes;
}

}  // namespace vlinecut

int32_t scaleByCodeHeight(uint16_t, int32_t value) {
    return value;
}

int isRecgWidthFitForCode(const RECG *, const LINE_FLD *, int16_t) {
    return linecut::state().sizeFit;
}

int isRecgHeightFitForCode(const RECG *recg, const LINE_FLD *, int16_t) {
    const linecut::Box box{recg->box[0], recg->box[1], recg->box[2], recg->box[3]};
    if (vlinecut::heightMisfits().count(box) != 0) return 0;
    return linecut::state().sizeFit;
}
