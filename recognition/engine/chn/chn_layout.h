/*
 * chn/chn_layout.h: the Chinese build's box reading for the card layout's steps and its
 * quarter-turn orientation (layout_chn.cpp).
 *
 *   prepareLayoutBoxReading_CHN, readLayoutBox_CHN, detectCardOrientation_CHN,
 *   kChnOrientationReading (CLAutoRotate90_CHN: enomen_chn.h)
 */
#ifndef ENOMEN_CHN_LAYOUT_H
#define ENOMEN_CHN_LAYOUT_H

#include <stdint.h>

#include "enomen_records.h"
#include "layout/card_turns.h"

/* A layout step's reading set-up: with a classifier mode the whole classifier (subset 0) and
 * 1; without, the step's kind set and zoom mode 2: the first result below 1, else 1. */
int prepareLayoutBoxReading_CHN(int32_t kindSet);
/* The RECG's box read by the CJK classifier (a classifier mode set) or the dictionary path:
 * the reader's status. Replaces the base's recogCharBox at any level. */
int readLayoutBox_CHN(CPict *page, RECG *recg);
/* The orientation estimate with the Chinese reading (detectCardOrientation's results). */
int detectCardOrientation_CHN(CPict *page, int16_t *angle, OrientationTally *tally);
extern const eng::OrientationReading kChnOrientationReading;

#endif
