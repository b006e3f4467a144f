/*
 * orientation_ksc.h: the Korean build's quarter-turn orientation decision (CLAutoRotate90_KSC
 * is exported, enomen_ksc.h), its pieces for the tests.
 *
 *   Tally           OrientationCounts_KSC, decideOrientation_KSC
 *   Samples         collectOrientationSamples_KSC
 */
#ifndef ENOMEN_KSC_ORIENTATION_KSC_H
#define ENOMEN_KSC_ORIENTATION_KSC_H

#include <stdint.h>

#include "enomen.h"
#include "layout/card_regions.h"

namespace eng {

/* Per orientation k (0 as found, then 1, 2, 3 quarter turns clockwise): the readings at a
 * distance of 800 or more (poor) with the sum of their distances, and the others (good). */
struct OrientationCounts_KSC {
    int32_t poor[4];
    int32_t good[4];
    int32_t poorSum[4];
};

/* The distance from which a sample's reading counts as poor. */
inline constexpr int16_t kPoorOrientationDistance_KSC = 800;

/* The orientation k of the least poor sum among those with more than 5 readings (0 always a
 * candidate; ties to the earlier of 0, 1, 2, 3). */
int32_t decideOrientation_KSC(const OrientationCounts_KSC &counts);

/*
 * collectOrientationSamples_KSC: the sample boxes of the page's middle.
 *   out: set, the boxes (top-sorted; freed by the caller with freeBoxSet)
 *   Return: 1 with at least one box; 0 none; -111 out of memory
 * Notes:
 *   1. The area spans the middle half of the page's shorter direction and the middle two
 *      thirds of its longer one; boxes nested in others are deleted, overlapping ones merged,
 *      and those with a side of 50 x r / 250 or more, both sides under 11 x r / 250, or an
 *      aspect beyond 1.6 deleted (r the resolution, integer limits).
 */
int collectOrientationSamples_KSC(CPict *page, BoxSet *set);

}  // namespace eng

#endif
