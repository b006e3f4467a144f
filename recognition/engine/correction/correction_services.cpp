/*
 * correction_services.cpp: the record through which post-correction calls the other stages.
 *
 *   eng::correctionServices, eng::resetCorrectionServices
 */
#include "correction_services.h"

#include "enomen_classify.h"
#include "segmentation/field_recog_stage.h"
#include "segmentation/lattice_stage.h"
#include "enomen_layout.h"
#include "enomen_segmentation.h"
#include "engine_state.h"
#include "classifiers/classifiers_stage.h"
#include "segmentation/segmentation_stage.h"
#include "layout/rerecog_stage.h"
#include "base/char_records_stage.h"

namespace eng {

namespace {

// Takes no page argument: the cuts are judged on the page the global classifier currently holds,
// so that must already be the page the chain was read from. The rules start at head->Np, the
// record after the list head, so head must not be null.
int refineChainCuts(LINE_FLD *line, RECG *head) {
    return ::refineRecgCuts(&classifier.page, line, head, head->Np);
}

/* The classifier's page record over a page. */
CharPage charPageOf(const CPict *page) {
    // The braces fill CharPage by position, so data, cje and height must stay in its field order.
    // A null page gives a value-initialised record instead of a dereference.
    return page != nullptr ? CharPage{page->data, page->cje, page->height} : CharPage{};
}

// Unlike refineChainCuts, this works on the caller's page and starts at recg. The CharPage is a
// local, so its address is good only for the duration of the call.
int refineRecgCutsOnPage(CPict *page, LINE_FLD *line, RECG *head, RECG *recg) {
    const CharPage p = charPageOf(page);
    return ::refineRecgCuts(&p, line, head, recg);
}

int rerecogLineFromRecgOnPage(CPict *page, FLD *fld, LINE_FLD *line, RECG *head, RECG *recg) {
    const CharPage p = charPageOf(page);
    return ::rerecogLineFromRecg(&p, fld, line, head, recg);
}

int fixNarrowSymbolsOnPage(CPict *page, FLD *fld, LINE_FLD *line, RECG *head, RECG *recg) {
    const CharPage p = charPageOf(page);
    return ::fixNarrowSymbolsFromRecg(&p, fld, line, head, recg);
}

// Designated initialisers must follow the member order of CorrectionServices, and a member left
// out would silently become a null pointer. The last four entries are the local adapters, since
// the global functions behind them take a CharPage where the record passes a CPict or no page.
constexpr CorrectionServices kEngineServices = {
    .copyRecgCand = ::copyRecgCand,
    .clearRecgResult = ::clearRecgResult,
    .recogCharBox = ::recogCharBox,
    .recogCharBoxEng = ::recogCharBoxEng,
    .selectCharKindSet = ::selectCharKindSet,
    .getCharKindTable = ::getCharKindTable,
    .splitRecgBySequence = ::splitRecgBySequence,
    .rerecognizeWithCharKinds = ::rerecognizeWithCharKinds,
    .rerecogFieldsWithCe = ::rerecogFieldsWithCe,
    .shrinkRectTopBottomToInk = ::shrinkRectTopBottomToInk,
    .shrinkRectLeftRightToInk = ::shrinkRectLeftRightToInk,
    .rerecognizeAroundRecg = ::rerecognizeAroundRecg,
    .rerecognizeLineRegion = ::rerecognizeLineRegion,
    .rerecognizeLineAddCands = ::rerecognizeLineAddCands,
    .rerecognizeLineWithCodes = ::rerecognizeLineWithCodes,
    .insertWordSpaces = ::insertWordSpaces,
    .trySplitDashFromRecg = ::trySplitDashFromRecg,
    .trySplitRecgHalvesForDash = ::trySplitRecgHalvesForDash,
    .trySplitLeadingDash = ::trySplitLeadingDash,
    .trySplitOffDashBetween = ::trySplitOffDashBetween,
    .tryMergeRecgPairForDash = ::tryMergeRecgPairForDash,
    .trySplitRecgByGaps = ::trySplitRecgByGaps,
    .fixDigitRunDashes = ::fixDigitRunDashes,
    .rerecognizeFieldLines = ::rerecognizeFieldLines,
    .CLGetLayoutfldFromUserfld = ::CLGetLayoutfldFromUserfld,
    .recogFldList = ::recogFldList,
    .recogFldListDefault = ::recogFldListDefault,
    .classifyLinePitch = ::classifyLinePitch,
    .sjisToEucChar = ::sjisToEucChar,
    .recogRectToRecgList = ::recogRectToRecgList,
    .recogFldListByLattice = ::recogFldListByLattice,
    .refineChainCuts = refineChainCuts,
    .refineRecgCuts = refineRecgCutsOnPage,
    .rerecogLineFromRecg = rerecogLineFromRecgOnPage,
    .fixNarrowSymbolsFromRecg = fixNarrowSymbolsOnPage,
};
// A writable copy, so replacing an entry leaves kEngineServices intact for the reset. It is one
// unlocked object for the whole process.
CorrectionServices services = kEngineServices;

}  // namespace

// Hands out the record itself: an entry assigned through the reference is what later calls through
// the record use.
CorrectionServices &correctionServices() {
    return services;
}

// Overwrites every entry in place, so references obtained earlier stay valid and see the engine's
// functions again.
void resetCorrectionServices() {
    services = kEngineServices;
}

}  // namespace eng
