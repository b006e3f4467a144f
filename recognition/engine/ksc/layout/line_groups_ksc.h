/*
 * line_groups_ksc.h: the Korean character re-cuts and region merging (line_groups_ksc.cpp).
 *
 *   Re-cuts          splitRecgInThree_KSC, splitRecgInFour_KSC, resegmentPairWithMinus_KSC,
 *                    kscRecutReading
 *   Region merging   robustMeanRegionBoxArea_KSC, mergeRegionsPass_KSC
 *   Line groups      splitLineHeadGroupH_KSC, splitLineTailGroupH_KSC, splitLineHeadGroupV_KSC,
 *                    splitLineTailGroupV_KSC, isSplitRecognitionBetter_KSC
 *
 * The cuts are the engine's (their positions, trimming, size and distance tests), with the
 * pieces trimmed and read by the Korean readers, the digits of KS X 1001 row 3, the engine's
 * aspect rule and the dash codes the engine's rules write (Shift_JIS). The engine's cuts
 * compiled in this build read the same way (eng::recutReading).
 */
#ifndef ENOMEN_KSC_LINE_GROUPS_H
#define ENOMEN_KSC_LINE_GROUPS_H

#include <cstdint>

#include "enomen.h"
#include "layout/card_regions.h"
#include "segmentation/build_forms.h"

namespace eng {

/* The full-width minus, and the narrow box's one, that a cut piece left without candidates
 * by the aspect rule receives. */
inline constexpr uint16_t kKscRecutMinus = 0x817C;
inline constexpr uint16_t kKscRecutOne = 0x8250;

/* The Korean reading of re-cut pieces. */
RecutReading kscRecutReading();

/* One RECG cut in three (four) digits by the white columns of its ink. 1 replaced (*pos the
 * last new RECG; three-way: also when the heights disagree, unchanged); 0 not; a trimming or
 * reading status of 0 or less; -111. */
int splitRecgInThree_KSC(RECG **pos, CPict *page);
int splitRecgInFour_KSC(RECG **pos, CPict *page);
/* A RECG and its successor cut again at two thirds of their union: a digit and a minus
 * (0x817C first). 1 cut, or a part reads at 1800 or worse (unchanged); 0 not this pattern; a
 * reading's status of 0 or less; -111. */
int resegmentPairWithMinus_KSC(RECG **pos, CPict *page);

/* The regions' typical box area, robust to outliers (a single region: its own). */
int64_t robustMeanRegionBoxArea_KSC(const LayoutRegion *head);
/* The engine's merging pass with the Korean look-ahead (one-box candidates, middle band).
 * Return: the regions left. */
int32_t mergeRegionsPass_KSC(LayoutRegion *head, const CPict *page);

/* ---- Line-group splits (line_group_splits_ksc.cpp) ---- */

/* The engine's four small-character splits with the Korean grouping, valleys, row cuts and
 * recognition test, the work context on the heap. 1; -111. */
int splitLineHeadGroupH_KSC(LayoutContext *ctx);
int splitLineTailGroupH_KSC(LayoutContext *ctx);
int splitLineHeadGroupV_KSC(LayoutContext *ctx);
int splitLineTailGroupV_KSC(LayoutContext *ctx);
/* The split test read by the Korean readers: 1 the new lines' members read better one by one
 * than their union as one box; 0 not; a failing set-up's or reading's status. */
int isSplitRecognitionBetter_KSC(const COMP_BOX *lines, CPict *page);
/* The steps the layout form gives the engine's splits in this build. */
struct SmallCharSplitSteps;
extern const SmallCharSplitSteps kKscSmallCharSplits;

}  // namespace eng

#endif
