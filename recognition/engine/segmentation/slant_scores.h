/*
 * slant_scores.h: how the straightening of slanted lines judges a new reading against the old
 * one (slant_straightening.cpp).
 *
 *   eng::slantOldScore, eng::slantNewScore, eng::takesStraightenedReading, eng::SlantProfile,
 *   eng::measureSlant
 */
#ifndef ENOMEN_SLANT_SCORES_H
#define ENOMEN_SLANT_SCORES_H

#include "enomen_records.h"
#include "vktimgio.h"

namespace eng {

/* The old line's score: the mean first distance, symbols (0x8140 to 0x81FF) weighing 1.2
 * times, spaces of distance 0 left out; SLANT_NO_READING for a line without a counted
 * character. */
int slantOldScore(const LINE_FLD *line);
/* The new reading's score over the field's only line, with n its characters and marks its
 * symbols and full-width digits; SLANT_NO_READING (n 0) for a field of other than one line or
 * an empty reading. */
int slantNewScore(const FLD *fld, int *n, int *marks);
/* The new reading is taken when it scores lower, or equal with more than four characters of
 * which fewer than a fifth are marks. */
bool takesStraightenedReading(int oldScore, int newScore, int n, int marks);

/* The slant of the ink in a box: the chosen angle of the sheared column projections, with
 * that projection's empty bins (all, those outside the ink, and the runs of them inside it) and
 * the clipped box's width and height. A box outside the image gives all 0. */
struct SlantProfile {
    int angle = 0;
    int32_t zeros = 0;
    int32_t outerZeros = 0;
    int32_t innerGaps = 0;
    int32_t width = 0;
    int32_t height = 0;
};
/* 1, or -111 when the work arrays cannot be allocated (angle 0). */
int measureSlant(const int32_t *box, CPict *image, SlantProfile *out);

}  // namespace eng

#endif
