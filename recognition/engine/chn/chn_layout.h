/*
 * chn/chn_layout.h: the Chinese build's box reading for the card layout's steps and its
 * quarter-turn orientation (layout_chn.cpp).
 *
 *   prepareLayoutBoxReading_CHN, readLayoutBox_CHN, detectCardOrientation_CHN,
 *   kChnOrientationReading (CLAutoRotate90_CHN: enomen_chn.h)
 *
 * and its layout decisions (layout_decisions_chn.cpp): kChnLayoutDecisions, isLatinTextRegion,
 * isSplitRecognitionBetter_CHN, confirmTextBlockBySampleRecognition, mergeStackedMembersV.
 */
#ifndef ENOMEN_CHN_LAYOUT_H
#define ENOMEN_CHN_LAYOUT_H

#include <stdint.h>

#include "enomen_records.h"
#include "layout/card_turns.h"
#include "layout/layout_decision_form.h"

/* A layout step's reading set-up: with a classifier mode the whole classifier (subset 0) and
 * 1; without, the step's kind set and zoom mode 2: the first result below 1, else 1. */
int prepareLayoutBoxReading_CHN(int32_t kindSet);
/* The RECG's box read by the CJK classifier (a classifier mode set) or the dictionary path:
 * the reader's status. Replaces the base's recogCharBox at any level. */
int readLayoutBox_CHN(CPict *page, RECG *recg);
/* The orientation estimate with the Chinese reading (detectCardOrientation's results). */
int detectCardOrientation_CHN(CPict *page, int16_t *angle, OrientationTally *tally);
extern const eng::OrientationReading kChnOrientationReading;

/* The Chinese layout decisions (the build's eng::layoutDecisionForm). */
extern const eng::LayoutDecisionForm kChnLayoutDecisions;
/* detectLatinScript with the Chinese reading and GB classes: 1 Latin, 0 not, -111. */
int isLatinTextRegion(LayoutContext *ctx);
/* charsRecogniseApart with the Chinese set-up (kind set 20; zoom mode 2 in every mode): 1, 0, or
 * the failing set-up's or reading's status. */
int isSplitRecognitionBetter_CHN(const COMP_BOX *lines, CPict *page);
/* classifyRegionBySampleRecognition with the Chinese set-up (subset 0 with a classifier mode):
 * 1 with *regionClass 100 or 101; -111. */
int confirmTextBlockBySampleRecognition(int16_t *regionClass, const LayoutContext *ctx, CPict *page,
                                        const int32_t *rect);
/* joinSameRowLinesV with the columns sorted by top before and by right edge after: 1; -111. */
int mergeStackedMembersV(COMP_BOX *block);

#endif
