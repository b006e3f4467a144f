/*
 * slant_scores.h: how the straightening of slanted lines judges a new reading against the old
 * one (slant_straightening.cpp).
 *
 *   eng::slantOldScore, eng::slantNewScore, eng::takesStraightenedReading
 */
#ifndef ENOMEN_SLANT_SCORES_H
#define ENOMEN_SLANT_SCORES_H

#include "enomen_records.h"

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

}  // namespace eng

#endif
