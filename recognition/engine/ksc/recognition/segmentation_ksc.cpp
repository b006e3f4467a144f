/*
 * segmentation_ksc.cpp: the Korean build's forms of the line cutting's stages and re-cut
 * passes, and the stages that differ, by their Korean names.
 *
 *   Forms       eng::segForm, eng::recutForm, eng::lineCutForm (the base's seg_form_base.cpp,
 *               recut_form_base.cpp and line_cut_form_base.cpp are left out), eng::kscSegForm,
 *               eng::kscRecutForm, eng::kKscLineCutForm
 *   Fields      segmentFldChars_KSC, estimateFldCharSize_KSC, attachRubyLines_KSC
 *   Stages      mergePiecesByRecog_KSC, mergePiecesByRecogV_KSC, refineLineCutsByPitch_KSC,
 *               recogSegLatticeRuns_KSC, recogSegLatticeRunsV_KSC
 *   Reading     recognizeRecgChainByClassifier_KSC, eng::isKsSymbol
 *
 * The rules keep the engine's Shift_JIS values where this build compares them as they stand
 * (the NO + RE read as RU pieces, the company marks, the space, the cut searches' colon and
 * two-stroke pieces): the base forms' values. What differs: no at-sign rule in the piece-pair
 * merge, the small marks of the merge in KS X 1001 codes, the cut searches' pieces judged by
 * their width alone, runs of undecided records broken at the 21st, the vertical merge
 * resuming where the limit is reached, the blank 0xA1A1 in inserted spaces, the Latin word
 * spaces' threshold from estimateRunWordGap, and heights up to 1.5 times the width in the
 * second selection of a field's regular boxes, the ruby walk passing over a ruby line left
 * without characters once its inserted blanks are out. The engine's cutLineIntoChars runs the three Korean
 * stages through lineCutForm.
 */
#include "enomen.h"
#include "ksc_segmentation.h"
#include "ksc_stage.h"
#include "profile/ksc_code_classes.h"
#include "base/engine_state.h"
#include "classifiers/classifiers_stage.h"
#include "correction/correction_stage.h"
#include "segmentation/field_recog_stage.h"

namespace {

/* No code of the build: the at-sign rule never applies. */
constexpr uint16_t kNoCode = 0xFFFF;
constexpr int kKscRunBreak = 21;
/* The second selection of a field's regular boxes: heights up to 1.5 times the width. */
constexpr double kKscFallbackAspectHigh = 1.5;

/* The Latin word spaces' threshold: the word gap of the run (estimateRunWordGap). */
int latinWordGap(RECG *list, int32_t *threshold, int32_t charSize) {
    int t = 0;
    const int status = estimateRunWordGap(list, &t, static_cast<int>(charSize));
    *threshold = t;
    return status;
}

/* The small marks exempt from the PASS 120 marking: the small comma and full stop forms
 * (0xA96F, 0xA970), 、。· (0xA1A2-0xA1A4), the quotation marks (0xA1AE-0xA1B1), ＾ ，．. */
bool isSmallMark(uint16_t c) {
    return c == 0xA96F || c == 0xA970 || (c >= 0xA1A2 && c <= 0xA1A4) ||
           (c >= 0xA1AE && c <= 0xA1B1) || c == 0xA3DE || c == 0xA3AC || c == 0xA3AE;
}

}  // namespace

const eng::SegForm &eng::kscSegForm() {
    static const SegForm form = [] {
        SegForm f = kBaseSegForm;
        f.runBreak = kKscRunBreak;
        f.cutPieceFits = isRecgWidthFitForCode;
        f.resumeAfterWidestGap = false;
        f.blankCode = ks::kBlank;
        f.latinWordGap = latinWordGap;
        f.fallbackAspectHigh = kKscFallbackAspectHigh;
        f.rubyDropsBlanks = true;
        return f;
    }();
    return form;
}

const eng::RecutForm &eng::kscRecutForm() {
    static const RecutForm form = [] {
        RecutForm f = kBaseRecutForm;
        f.atSign = kNoCode;
        f.isSmallMark = isSmallMark;
        return f;
    }();
    return form;
}

const eng::LineCutForm eng::kKscLineCutForm = {
    .mergePiecePairs = mergePiecesByRecog_KSC,
    .refineByPitch = refineLineCutsByPitch_KSC,
    .buildAlternatives = recogSegLatticeRuns_KSC,
};

const eng::SegForm &eng::segForm() {
    return kscSegForm();
}

const eng::RecutForm &eng::recutForm() {
    return kscRecutForm();
}

const eng::LineCutForm &eng::lineCutForm() {
    return kKscLineCutForm;
}

bool eng::isKsSymbol(uint16_t code) {
    if (code >= 0xA1A0 && code <= 0xA1FF) return true;
    if (code >= 0xA3A0 && code <= 0xA3FF) {
        const uint16_t folded = code & 0xFFDF;
        return !(folded >= 0xA3C1 && folded <= 0xA3DA) && !ks::isDigit(code);
    }
    return (code >= 0xA6D9 && code <= 0xA6FF) || (code >= 0xA9A0 && code <= 0xA9FF);
}

int segmentFldChars_KSC(FLD *fld, CPict *page, CellStruct *cells) {
    return insertFldSpaces(fld, page, cells);
}

int estimateFldCharSize_KSC(FLD *fld) {
    return estimateFldCharSize(fld);
}

int attachRubyLines_KSC(FLD *fld) {
    return mergeRubyIntoLines(fld);
}

int mergePiecesByRecog_KSC(LINE_FLD *line, CPict *page) {
    return mergePiecePairs(line, page);
}

int mergePiecesByRecogV_KSC(LINE_FLD *line, CPict *page) {
    return mergePiecePairsV(line, page);
}

int refineLineCutsByPitch_KSC(LINE_FLD *line, int16_t side, int16_t limit, CPict *page) {
    return refineLineCutsByPitch(line, side, limit, page);
}

int recogSegLatticeRuns_KSC(LINE_FLD *line, CPict *page) {
    return buildMergeAlternatives(line, page);
}

int recogSegLatticeRunsV_KSC(LINE_FLD *line, CPict *page) {
    return buildMergeAlternativesV(line, page);
}

/*
 * recognizeRecgChainByClassifier_KSC
 *   Notes:
 *   1. Only the ring of alternatives is followed (the last alternative first), never the chain.
 *   2. The classifier's candidates are written as recognizeBoxByClassifier_KSC writes them: a
 *      classifier failure other than memory gives the blank list; no small-form step.
 */
int recognizeRecgChainByClassifier_KSC(RECG *stop, RECG *recg) {
    if (recg == nullptr) return ENG_ERR_DIC_MEMORY;
    if (recg->Dp != nullptr && recg->Dp != stop) {
        const int status = recognizeRecgChainByClassifier_KSC(stop, recg->Dp);
        if (status != ENG_OK) return status;
    }
    if (recg->code[0] != 0) return ENG_OK;
    CPict page = eng::pageRecordView(&eng::classifier.page);
    return recognizeBoxByClassifier_KSC(&page, recg);
}
