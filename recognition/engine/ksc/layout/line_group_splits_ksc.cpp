/*
 * line_group_splits_ksc.cpp: the small groups split off line heads and tails in the Korean
 * build.
 *
 *   Splits     splitLineHeadGroupH_KSC, splitLineTailGroupH_KSC, splitLineHeadGroupV_KSC,
 *              splitLineTailGroupV_KSC
 *   Steps      kKscSmallCharSplits (the layout form's table), isSplitRecognitionBetter_KSC
 *
 * The selection of a group, its acceptance and the splice with the two-pixel separator box are
 * the engine's (layout/small_char_splits.cpp). Around them this build groups with its own line
 * grouping (both vertical splits alike), cuts rows at its own valleys, reads the recognition
 * test with the Korean readers, and keeps the work context on the heap. The engine's names in
 * this build run the same table through the layout form.
 */
#include "line_groups_ksc.h"

#include "blocks_fields_ksc.h"
#include "chn_stage.h"
#include "enomen.h"
#include "ksc_layout.h"
#include "ksc_stage.h"
#include "vertical_ksc.h"
#include "layout/layout_decision_form.h"
#include "layout/small_char_splits.h"
#include "segmentation/field_recog_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

// The whole classifier while a classifier mode is set, else the step's kind set on the
// dictionary path; zoom mode 2 in both.
int prepareKoreanSplitReading(int32_t kindSet, bool) {
    if (eng::getClassifierMode() != 0) {
        eng::selectClassifierSubset_KSC(0);
    } else {
        const int status = eng::selectCharKindSet_KSC(kindSet);
        if (status < 1) return status;
    }
    return eng::setCharZoomMode_CHN(2);
}

int readKoreanBox(CPict *page, RECG *recg) {
    return eng::getClassifierMode() != 0 ? recognizeBoxByClassifier_KSC(page, recg)
                                         : recognizeBoxByDictionary(page, recg, nullptr);
}

int valleysOf(int32_t **rows, int32_t *count, const int32_t *profile, int32_t n,
              const COMP_BOX *group, const LayoutContext *ctx) {
    return eng::findProjectionValleys_KSC(rows, count, profile, n, group, ctx);
}

}  // namespace

const eng::SmallCharSplitSteps eng::kKscSmallCharSplits = {
    eng::groupCharsIntoLinesH_KSC,
    eng::groupCharsIntoLinesV_KSC,
    eng::groupCharsIntoLinesV_KSC,
    valleysOf,
    eng::splitBoxesAtRows_KSC,
    eng::isSplitRecognitionBetter_KSC,
    true,
};

/*
 * isSplitRecognitionBetter_KSC
 *   in:     lines, the new lines of a group; page, the 1-bit page
 *   Return: 1 the members read one by one have a lower mean first distance than the lines'
 *           union read as one box; 0 not; a failing set-up's or reading's status
 * Notes:
 *   1. Read by the Korean classifier (whole set) or the dictionary path under kind set 20.
 */
int eng::isSplitRecognitionBetter_KSC(const COMP_BOX *lines, CPict *page) {
    return charsRecogniseApartWith(prepareKoreanSplitReading, readKoreanBox, lines, page);
}

/*
 * splitLineHeadGroupH_KSC, splitLineTailGroupH_KSC, splitLineHeadGroupV_KSC,
 * splitLineTailGroupV_KSC
 *   in/out: ctx, the field's context after its blocks are consolidated (as the engine's)
 *   Return: 1; -111 (the work context released)
 */
int eng::splitLineHeadGroupH_KSC(LayoutContext_KSC *ctx) {
    return splitSmallCharsWith(kKscSmallCharSplits, ctx, false, true);
}
int eng::splitLineTailGroupH_KSC(LayoutContext_KSC *ctx) {
    return splitSmallCharsWith(kKscSmallCharSplits, ctx, false, false);
}
int eng::splitLineHeadGroupV_KSC(LayoutContext_KSC *ctx) {
    return splitSmallCharsWith(kKscSmallCharSplits, ctx, true, true);
}
int eng::splitLineTailGroupV_KSC(LayoutContext_KSC *ctx) {
    return splitSmallCharsWith(kKscSmallCharSplits, ctx, true, false);
}
