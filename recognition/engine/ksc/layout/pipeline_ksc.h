/*
 * pipeline_ksc.h: the Korean build's user-field layout and its line and block chains.
 *
 *   Entry           CLGetLayoutfldFromUserfld_KSC (enomen_ksc.h)
 *   Chains          layOutUserFieldH_KSC, layOutUserFieldV_KSC
 *   Line ends       dropLogoBoxesAtLineEndsH_KSC, dropSplitLogosAtLineEndsH_KSC
 *   Ruled grids     layOutRuledGridField_KSC
 *   Box sets        mergeOverlappingBoxesOfSet_KSC, squareBoxesOfSet_KSC
 *   Drivers         layoutEachUserField_KSC, layoutFieldsForRecognition_KSC,
 *                   relabelFromAlternateImage_KSC (cardLayoutRegion_KSC: ksc_layout.h)
 *   Call log        KscLayoutStepLog (tests read which steps a chain ran, in order)
 */
#ifndef ENOMEN_KSC_PIPELINE_KSC_H
#define ENOMEN_KSC_PIPELINE_KSC_H

#include <string>
#include <vector>

#include "ksc_layout.h"
#include "layout/card_regions.h"

namespace eng {

/* The horizontal chain (letterDir 0 or 2) of one user field into local's layoutFld. 1; -111. */
int layOutUserFieldH_KSC(LayoutContext_KSC *ctx, CellStruct *local, const FLD *exclude);
/* The vertical chain of one user field into local's layoutFld. 1; -111. */
int layOutUserFieldV_KSC(LayoutContext_KSC *ctx, CellStruct *local, const FLD *exclude);

/* A logo standing at an end of a text line: the member at the line's left or right end, at
 * least 1.3 times as high as every member between the two ends, about square (width 0.75 to
 * 1.33 times its height) and apart from them by a quarter of its height, is no character: it
 * is taken out of the line and deleted, and the line shrinks to its other members. Lines of
 * fewer than three members are left alone. The count of boxes taken out. */
int dropLogoBoxesAtLineEndsH_KSC(COMP_BOX *lines);

/* A logo left in pieces (a solid shape that a local-mean binarisation hollows to its outline,
 * corners or arcs): the first one to eight members from one end of a line together with the
 * short lines (at most four members) lying within their reach along it, all before the line's
 * other members (at least three) and together an outline, no piece reaching into the middle
 * third of their union either way. When the union passes dropLogoBoxesAtLineEndsH_KSC's tests
 * against those other members (about square, at least 1.3 times as high as the tallest of
 * them, apart by a quarter of its height) the pieces and the short lines are deleted and the
 * line shrinks to its other members. The upper pieces alone (the whole-card layout cut the
 * lower ones off into a region of their own) go when there are two or more, each at most half
 * as high as the tallest other member and wholly above the others' middle row, their union at
 * least 1.3 times that height wide with nothing in the middle third of its width, and a quarter
 * of that width before the others. The count of boxes taken out. */
int dropSplitLogosAtLineEndsH_KSC(COMP_BOX *lines);

/* A picture user field that the page's ruled lines cross as a grid (at least two horizontal
 * and two vertical rules running over 80 % of its sides, three in one direction) laid out as
 * a table with its rules as drawn into cells' result lists: a table field whose cells lie on
 * their grid positions. 1 when laid out; 0 (no grid, or no cell holding a text line) when the
 * field is to stay a picture; -111. */
int layOutRuledGridField_KSC(const FLD *field, CellStruct *cells, ImageInfo *info,
                             CPict *textPict, RuledLinePair *ruledLines);

/* The engine's per-region and per-field drivers as this build compiles them: on the Korean
 * context (cleared before, lists released after every region) and the Korean region layout;
 * a field's labelling window widened by 0.04 x dpi only in table mode (formStyle 255),
 * deletion fields (253) skipped. Arguments and statuses those of the engine's operations. */
int layoutEachUserField_KSC(CellStruct *cells, ImageInfo *info, CPict *textPict,
                            RuledLinePair *ruledLines, int16_t runMode, CPict *altPict);
int layoutFieldsForRecognition_KSC(CellStruct *cells, CPict *pict, CPict *orgPict,
                                   int16_t runMode);
int relabelFromAlternateImage_KSC(LayoutContext_KSC *ctx, const int32_t *rects);

/* Overlapping boxes of a top-sorted box set joined into their union, as the engine's
 * mergeOverlappingBoxesOfSet, with the growing box's four edges taken one pixel further right
 * and down (x0 + 1, y0 + 1, x1 + 1, y1 + 1) in the touch tests (edges meeting count) and in the
 * union; no union 200 pixels or more wide or high; after every merge the grown box is tested
 * once more against the box before it in the list. The count left. */
int32_t mergeOverlappingBoxesOfSet_KSC(BoxSet *set);
/* The squaring of the layout regions: the engine's joinCharacterPiecesOfSet. */
int32_t squareBoxesOfSet_KSC(BoxSet *set, int16_t direction);

/* While set, the two chains append the name of every step they run to it. */
extern std::vector<std::string> *kscLayoutStepLog;

}  // namespace eng

#endif
