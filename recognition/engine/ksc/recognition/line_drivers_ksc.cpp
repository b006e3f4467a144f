/*
 * line_drivers_ksc.cpp: the Chinese build's field and line drivers as this build runs them.
 *
 *   Line driver   recognizeFieldLines_CHN
 *   Finishing     markParagraphEnds_CHN
 *   (line_steps_ksc.cpp: the step tables of the per-field step and the vertical sequence)
 *
 * The engine's field loop recogFldList reaches the Chinese per-field step (recogOneFld_CHN,
 * through the base name recogOneFld; segmentation/field_recog_base.cpp is left out). In this
 * build a horizontal line is cut by the engine's cutLineIntoChars with the Korean stages
 * (lineCutForm), a vertical line by the Chinese build's recognizeVerticalLine_CHN with the
 * Korean piece merge and final cuts, and the lines of a field are read by
 * recognizeFieldLinesByClassifier_KSC while a classifier mode is set, by recognizeFieldLines_CHN
 * (the engine's driver with the Korean steps and the Korean rule passes after all lines)
 * otherwise.
 */
#include "chn_field_driver.h"
#include "chn_line_recognition.h"
#include "chn_segmentation.h"
#include "enomen.h"
#include "ksc_segmentation.h"
#include "ksc_stage.h"
#include "classifiers/classifiers_stage.h"
#include "segmentation/build_forms.h"
#include "segmentation/line_code_set.h"
#include "segmentation/lattice_stage.h"
#include "segmentation/segmentation_stage.h"

namespace {

/* No pair context in this build: the pair rules are written in Shift_JIS and GB codes. */
int noPairContext(CPict *, FLD *, LINE_FLD *, RECG *, RECG *) {
    return ENG_OK;
}

/* The engine's driver with this build's steps: the kind-check set up as the Chinese driver
 * sets it, every record read by this build's chain reader (the Korean classifier while a
 * classifier mode is set, the dictionary path otherwise), letter case settled by
 * correctLatinCaseInChain_KSC, the best path by distance alone, and after all lines the two
 * Korean rule passes. */
const eng::FieldLinesForm kKscFieldLines{
    true,
    recogRecgAlternatives,
    meanKanjiKanaDist,
    lineDistStats,
    rerecognizeLatinLine,
    false,
    splitWideSymbolBoxes,
    [](const CharPage *, LINE_FLD *line, RECG *head, RECG *first) {
        correctLatinCaseInChain_KSC(line, head, first);
    },
    noPairContext,
    applyRecognitionRules_KSC,
    applyLinePostRules_KSC};

}  // namespace

int recognizeFieldLines_CHN(CPict *page, FLD *fld, int16_t) {
    return eng::recognizeFieldLinesAs(kKscFieldLines, page, fld, 0);
}

namespace {

/* The paragraph marks of the Chinese step, 。 (0xA1A3) and 」 (0xA1B9), are the same codes in
 * KS X 1001; every other character as this build's line codes name it. */
uint16_t paragraphCodeOf(uint16_t base) {
    switch (base) {
        case 0x8142:
            return 0xA1A3;
        case 0x8176:
            return 0xA1B9;
        default:
            return eng::kscLineCodes().of(base);
    }
}

const eng::LineCodeSet &paragraphCodes() {
    static const eng::LineCodeSet set = [] {
        eng::LineCodeSet k = eng::kscLineCodes();
        k.of = paragraphCodeOf;
        return k;
    }();
    return set;
}

}  // namespace

/* The working lists freed and each line's paragraph-end byte set: a line ends a paragraph when
 * its last character is 。 or 」. */
int markParagraphEnds_CHN(FLD *fld) {
    return eng::setLineEndFlagsIn(paragraphCodes(), fld);
}
