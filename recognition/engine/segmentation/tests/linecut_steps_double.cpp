// Doubles of the cut rules, for the tests of the cutting's step order: calls counted, statuses
// scripted.
#include <string>

#include "linecut_double.h"
#include "segmentation/segmentation_stage.h"

using linecut::state;

namespace {

// The name is both the log entry and the key of the scripted status, so a rule that puts its
// arguments in the name must be scripted with the full text. The entry is made before the lookup,
// so a failing rule still shows in the order.
int step(const char *name) {
    auto &d = state();
    d.steps.emplace_back(name);
    const auto found = d.stepStatus.find(name);
    return found != d.stepStatus.end() ? found->second : 1;
}

}  // namespace

int joinUpperMarksH(LINE_FLD *, CPict *) {
    return step("joinUpperMarksH");
}
int joinOverlappingBitsH(LINE_FLD *, CPict *) {
    return step("joinOverlappingBitsH");
}
int recutParenXAsZerosH(LINE_FLD *, CPict *) {
    return step("recutParenXAsZerosH");
}
// Has no status to return, so a scripted one has no effect; the call still takes its place in the
// order.
void keepPunctuationCandsH(LINE_FLD *) {
    step("keepPunctuationCandsH");
}
int splitLatinBoxes(LINE_FLD *, CPict *) {
    return step("splitLatinBoxes");
}
// Reads the line, so unlike the other rules here it needs a real one.
int splitWideBoxes(LINE_FLD *line, int16_t mode, int16_t limit, CPict *) {
    // The reliable distance the cut rules see, in the name.
    return step(("splitWideBoxes " + std::to_string(mode) + " " + std::to_string(limit) + " " +
                 std::to_string(line->lineWord[LINE_RELIABLE_DIST]))
                    .c_str());
}
// Side 1 and limit 20 are logged as "refineLineCutsByPitch 1 20", which lets a test tell repeated
// passes apart.
int refineLineCutsByPitch(LINE_FLD *, int16_t side, int16_t limit, CPict *) {
    return step(
        ("refineLineCutsByPitch " + std::to_string(side) + " " + std::to_string(limit)).c_str());
}
int mergeSmallKana(LINE_FLD *, CPict *) {
    return step("mergeSmallKana");
}
int mergePiecePairs(LINE_FLD *, CPict *) {
    return step("mergePiecePairs");
}
int resplitWideSymbolsInFour(LINE_FLD *, CPict *) {
    return step("resplitWideSymbolsInFour");
}
int resplitWideSymbolsInThree(LINE_FLD *, CPict *) {
    return step("resplitWideSymbolsInThree");
}
int resplitWideSymbolsInHalves(LINE_FLD *, CPict *) {
    return step("resplitWideSymbolsInHalves");
}
