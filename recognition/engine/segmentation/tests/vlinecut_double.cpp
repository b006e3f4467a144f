// What the vertical cutting calls of the classifier's code properties besides the horizontal
// cutting's double (linecut_double.cpp): no code table, so heights are taken as they are; the
// size fits answer as the double's sizeFit says, the height fit also by box; '１' promoted to
// the front as the active character-kind set would allow it.
#include <algorithm>

#include "linecut_double.h"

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

int promoteCandCode(RECG *recg, uint16_t code) {
    const int count = std::min<int>(recg->candCount, 10);
    int at = 0;
    while (at < count && recg->code[at] != code) ++at;
    if (at == count) return 0;
    const uint16_t c = recg->code[at];
    const int16_t d = recg->dist[at];
    for (int i = at; i > 0; --i) {
        recg->code[i] = recg->code[i - 1];
        recg->dist[i] = recg->dist[i - 1];
    }
    recg->code[0] = c;
    recg->dist[0] = d;
    return 1;
}
