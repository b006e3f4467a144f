/*
 * text_lines_ksc.cpp: the Korean horizontal text lines.
 *
 *   Korean decisions   classifyBoxes_KSC, deleteNonTextLines_KSC, groupLinesIntoBlocksH_KSC,
 *                      splitBlockAtMisfitLines_KSC, splitBlocksH_KSC
 *   Engine steps       dropCrossingSeparatorsH_KSC, removeEmptyColumnSeparatorsH_KSC
 *
 * The engine's steps run on this build's record. The layout form of the build
 * (layout_context_ksc.cpp) carries the two decisions, so the engine's callers compiled here
 * take them too: a flat line piece is longer than LP_thinLongPct of charW alone (the engine
 * measures it against the larger character size), and every group thinner than 0.016 x dpi
 * in either direction is no text line (the engine spares one whose other side lies in a
 * text-like band), and a line joins a block while the gap between them stays under the block
 * distance (the engine takes only a line inside the block's vertical span); the lines of a
 * block are all weighed against each other, however different their heights (the engine stops
 * at a line of strongly different height, so the size it measures that by is not asked). The
 * crossing weighing of the column separators takes the crossed groups against rowSepCount - 1 and
 * weighs nothing with one row separator or none.
 */
#include "ksc_layout.h"
#include "layout/layout_stage.h"
#include "layout/block_steps.h"
#include "layout/layout_steps.h"
#include "layout/separator_steps.h"

int eng::classifyBoxes_KSC(LayoutContext_KSC *ctx) {
    return classifyBoxes(ctx);
}

int eng::deleteNonTextLines_KSC(LayoutContext_KSC *ctx) {
    return deleteNonTextLines(ctx);
}

int eng::groupLinesIntoBlocksH_KSC(LayoutContext_KSC *ctx) {
    return groupLinesIntoBlocksH(ctx);
}

int eng::splitBlockAtMisfitLines_KSC(COMP_BOX *block, LayoutContext_KSC *ctx, COMP_BOX *l1,
                                     COMP_BOX *l2, COMP_BOX *l3) {
    // The size only weighs the stop, which this build's form turns off.
    return joinLinesInBlockH(block, ctx, l1, l2, l3, 0);
}

int eng::splitBlocksH_KSC(LayoutContext_KSC *ctx, COMP_BOX *l1, COMP_BOX *l2, COMP_BOX *l3) {
    return consolidateBlocksH(ctx, l1, l2, l3);
}

int eng::dropCrossingSeparatorsH_KSC(LayoutContext_KSC *ctx) {
    return dropCrossingSeparatorsH(ctx);
}

int eng::removeEmptyColumnSeparatorsH_KSC(LayoutContext_KSC *ctx) {
    return removeEmptyColumnSeparatorsH(ctx);
}
