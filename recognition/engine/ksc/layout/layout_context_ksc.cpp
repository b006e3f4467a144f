/*
 * layout_context_ksc.cpp: the Korean layout context's set-up and release, the layout form and
 * the parameter defaults of the Korean build.
 *
 *   Context      clearLayoutContext_KSC, freeLayoutContextLists_KSC
 *   Engine names initLayoutContext, layoutContextReady, resetLayoutContext,
 *                freeLayoutContextLists, freeLayoutContext
 *   Parameters   eng::layoutBuildForm, initLayoutParams_KSC
 *
 * The separator arrays are part of the record: preparing a context is clearing it, and a
 * context is always ready. The engine's names, which the engine's layout steps compiled for
 * this build call, reach the Korean operations (the base's base/layout_context.cpp is left
 * out of this build).
 */
#include <cstring>
#include <initializer_list>

#include "enomen.h"
#include "blocks_fields_ksc.h"
#include "ksc_layout.h"
#include "line_groups_ksc.h"
#include "pipeline_ksc.h"
#include "syllable_letters_ksc.h"
#include "vertical_ksc.h"

#include "chn_layout.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

// The Korean layout: the engine's minimum component size (35) and specks kept in the images
// it labels, but erased by the relabelling of a restored area; thin pieces counted as line
// pieces from three character sizes on (300 %); every component at a ruled-line crossing
// deleted; a short line crossing one character box a stroke; the trial layouts in a work
// context of their own; the Latin-script test read with the Korean readers; lines grouped by
// the plain passes; an ambiguous large region always read, by the Chinese check; the
// character-size probe's relabelling erasing what it drops; the table-rule test the build's.
constexpr eng::LayoutBuildForm kKscLayoutForm = {
    .minCompSpan = 35,
    .keepDropped = 1,
    .thinLongPct = 300,
    .restoreKeepDropped = 0,
    .crossingBoxInsideLines = false,
    .singleCrossingIsStroke = true,
    .trialLayouts = eng::decideDirectionByTrialLayout_KSC,
    .latinScript = eng::isRegionMostlyAlphanumeric_KSC,
    .flatPieceByCharW = true,
    .thinGroupBandSpared = false,
    .blocksJoinByGap = true,
    .misfitLineStops = false,
    // Vertical writing (vertical_ksc.cpp): columns join blocks by distance; the direction of a
    // block of mixed writing and the direction by line spread are the Korean operations.
    .columnBlocksJoinByDistance = true,
    .blockDirection = eng::relayoutBlockMixed_KSC,
    .lineSpreadDirection = eng::decideDirectionByLineSpread_KSC,
    // Region merging: the look-ahead for one-box candidates in the middle band only.
    .oneBoxRegionLookAhead = true,
    // Blocks and fields: the grid from corner crossings, the last of equal profile minima,
    // every table cell placed on the grid.
    .separatorGridH = eng::buildSeparatorGridH_KSC,
    .profileValleys = eng::findProjectionValleys_KSC,
    .emptyTableCellsPlaced = true,
    .splitLinesAtTallBoxesH = false,
    .blackPictureShortcut = false,
    .regionCheck = confirmTextBlockBySampleRecognition,
    .sizeProbeKeepDropped = 0,
    .tableRuleTest = eng::detectTableRuleKinds_KSC,
    // Line-group splits: the Korean grouping, valleys, row cuts and reading, a heap context.
    .smallCharSplits = &eng::kKscSmallCharSplits,
    // Region layout (pipeline_ksc.cpp): the Korean lone-character check and block direction
    // marks; the ruled-line deletion reads the page's horizontal resolution as it stands.
    .regionLoneChars = eng::verifyIsolatedCharsByRecognition_KSC,
    .regionBlockDirectionsH = eng::decideBlockDirectionsH_KSC,
    .regionBlockDirectionsV = eng::decideBlockDirectionsV_KSC,
    .lineDeletionAtNominalRes = false,
    // The page box set and orientation samples: the Korean merge of overlapping boxes.
    .pageBoxMerge = eng::mergeOverlappingBoxesOfSet_KSC,
    // A syllable's stacked letters gathered into one box before the lines and the
    // virtual-resolution probe (syllable_letters_ksc.h).
    .stackedPiecesH = eng::gatherStackedLettersH_KSC,
    // The virtual-resolution probe measures whole syllables.
    .wholeCharPiecesH = eng::gatherSyllableLettersH_KSC,
};

}  // namespace

const eng::LayoutBuildForm &eng::layoutBuildForm() {
    return kKscLayoutForm;
}

/*
 * clearLayoutContext_KSC
 *   out: ctx, every byte zero
 * Notes:
 *   1. Lists the context still holds are lost: a caller releases them first.
 */
void eng::clearLayoutContext_KSC(LayoutContext_KSC *ctx) {
    if (ctx == nullptr) return;
    std::memset(static_cast<void *>(ctx), 0, sizeof *ctx);
}

/* freeLayoutContextLists_KSC: the box lists, cellGrid, fldList and recgList; all left null. */
void eng::freeLayoutContextLists_KSC(LayoutContext_KSC *ctx) {
    if (ctx == nullptr) return;
    for (COMP_BOX **list :
         {&ctx->compList, &ctx->largeList, &ctx->tableList, &ctx->hRuleList, &ctx->vRuleList,
          &ctx->hSepList, &ctx->vSepList, &ctx->hFrameList, &ctx->vFrameList, &ctx->smallList,
          &ctx->shrinkList, &ctx->gapList, &ctx->spareList}) {
        freeBoxList(list);
    }
    const int64_t cells = ctx->rowSepCount > 1 && ctx->colSepCount > 1
                              ? int64_t{ctx->rowSepCount - 1} * (ctx->colSepCount - 1)
                              : 0;
    FREE(ctx->grid, static_cast<size_t>(cells) * sizeof(GRID_CELL));
    ctx->grid = nullptr;
    freeFldList(&ctx->delfld);
    freeRecgList(&ctx->delp);
}

/* initLayoutParams_KSC: the engine's defaults with this build's form (LP_thinLongPct 300). */
void eng::initLayoutParams_KSC() {
    initLayoutParams();
}

void initLayoutContext(LayoutContext *ctx) {
    eng::clearLayoutContext_KSC(ctx);
}

int layoutContextReady(const LayoutContext *ctx) {
    return ctx != nullptr ? 1 : 0;
}

void resetLayoutContext(LayoutContext *ctx) {
    eng::clearLayoutContext_KSC(ctx);
}

void freeLayoutContextLists(LayoutContext *ctx) {
    eng::freeLayoutContextLists_KSC(ctx);
}

void freeLayoutContext(LayoutContext *ctx) {
    eng::freeLayoutContextLists_KSC(ctx);
}
