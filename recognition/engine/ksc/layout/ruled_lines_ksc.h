/*
 * ruled_lines_ksc.h: the Korean ruled-line extraction, its region tests and the component-box
 * operations on the Korean record (ruled_lines_ksc.cpp).
 *
 *   Pipeline        findRuledLines_KSC, kscRuledLineStages
 *   Candidates      scanHRuledLineCandidates_KSC, scanVRuledLineCandidates_KSC
 *   Joins           joinCollinearHRuledLines_KSC, joinCollinearVRuledLines_KSC,
 *                   joinHRuledLinesAcrossGaps_KSC, joinVRuledLinesAcrossGaps_KSC
 *   Judging         judgeRuledLinesByLayout_KSC, removeWeakShortVRuledLines_KSC,
 *                   classifyLargeBoxesForRuledLines_KSC
 *   Region tests    confirmTextBlockByProjection_KSC, confirmTextBlockByEdgeProjection_KSC
 *   Boxes           collectLargeBoxes_KSC (removeDotClusterBoxes_KSC: ksc_stage.h)
 *
 * The build's own ruled-line parameters are the lines stage compiled for it (RuledLineParams of
 * this library, scaled for each page by the extraction).
 */
#ifndef ENOMEN_KSC_RULED_LINES_H
#define ENOMEN_KSC_RULED_LINES_H

#include <cstdint>

#include "enomen.h"
#include "ksc_layout.h"
#include "ruledlines/ruledlines_stage.h"

namespace eng {

/* The engine's extraction order over the Korean stages (the build's runRuledLinePipeline).
 * 1; 0 the judging layout stopped at its component limit; -111. */
int findRuledLines_KSC(RuledLinePair *pair, ImageInfo *info, int16_t mode);
/* The stage table findRuledLines_KSC runs. */
const RuledLineStages &kscRuledLineStages();

/* Horizontal candidates in whole bytes (a byte of at least 4 black pixels is dark), touching
 * candidates merged into their bounding rectangle, sorted. 1; -111 (what was appended stays). */
int scanHRuledLineCandidates_KSC(RULED_LINE **hList, const ImageInfo *info);
/* Vertical candidates per byte column, ends from the leftmost-pixel positions stored for the
 * rows 0.08 x dpi inside the run; scan order. 1; -111. */
int scanVRuledLineCandidates_KSC(RULED_LINE **vList, const ImageInfo *info);
/* Collinear pieces of one direction joined (the lines of the other direction not consulted);
 * the list sorted. Return: 1. */
int joinCollinearHRuledLines_KSC(RULED_LINE *hList);
int joinCollinearVRuledLines_KSC(RULED_LINE *vList);

/* The engine's operations of the pipeline on this build's record. */
int judgeRuledLinesByLayout_KSC(RuledLinePair *pair, ImageInfo *info, COMP_BOX **boxes,
                                int16_t mode);
int removeWeakShortVRuledLines_KSC(RULED_LINE *vList, const RULED_LINE *hList,
                                   const COMP_BOX *boxes, const CPict *page);
int joinHRuledLinesAcrossGaps_KSC(RULED_LINE *hList, const RULED_LINE *vList, const COMP_BOX *boxes,
                                  const CPict *page);
int joinVRuledLinesAcrossGaps_KSC(RULED_LINE *vList, const RULED_LINE *hList, const COMP_BOX *boxes,
                                  const CPict *page);
int classifyLargeBoxesForRuledLines_KSC(LayoutContext_KSC *ctx);
/* The engine's projection tests of a large box: 1 when the box is a picture, 0 when not,
 * -111 without work arrays. */
int confirmTextBlockByProjection_KSC(const LayoutContext_KSC *ctx, const COMP_BOX *box, double s1,
                                     double s2);
int confirmTextBlockByEdgeProjection_KSC(const LayoutContext_KSC *ctx, const COMP_BOX *box,
                                         double s1, double s2);
int collectLargeBoxes_KSC(COMP_BOX *head, LayoutContext_KSC *ctx);

}  // namespace eng

#endif
