/*
 * card_turns.h: the steps of the card's skew angle and quarter-turn orientation, called only
 * inside the layout folder and by its tests (CLAutoRotate and CLAutoRotate90 are in
 * enomen_layout.h).
 *
 *   Skew            BoxAngleScan, scanBoxAngle, voteCardDirection
 *   Orientation     OrientationTally, decideOrientation, detectCardOrientation
 *
 * Statuses: 1 success, 0 nothing found, -111 out of memory.
 */
#ifndef ENOMEN_CARD_TURNS_H
#define ENOMEN_CARD_TURNS_H

#include <stdint.h>

#include "enomen.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Skew (card_skew.cpp) ---- */

/* What the scan of 601 angles, 60.0 to 120.0 degrees in tenths, found over a point set. */
typedef struct BoxAngleScan {
    int32_t points;  /* n */
    int32_t peak;    /* the largest peak height over all angles */
    double last;     /* the last angle whose peak reached the largest so far */
    double best;     /* the angle of the largest peak (ties: the one nearer 90) */
    double refined;  /* the peak-weighted mean around best (best when not computed) */
    double smallest; /* the extreme angles whose peak is at least peak - 1 */
    double largest;
    int32_t spreadTenths; /* largest - smallest, in tenths of a degree */
    double angle;         /* the box angle in degrees; 0 when the scan does not decide */
} BoxAngleScan;

/*
 * scanBoxAngle
 *   in:  xy, n points as x, y pairs (box centres; (cy, -cx) for vertical writing)
 *   out: scan
 *   Return: 1; -111 out of memory
 * Notes:
 *   1. At each angle u every point projects to trunc(y sin u + x cos u); the peak of u is the
 *      fullest bin of those integer projections. A row of points along a line running down to
 *      the right by t degrees peaks at u = 90 + t.
 */
int scanBoxAngle(const int32_t *xy, int32_t n, BoxAngleScan *scan);

/*
 * voteCardDirection: the card's main writing direction from its layout regions.
 *   in:  page, the black-and-white page (its resolution in res)
 *   out: direction, 0 horizontal, 1 vertical
 *   Return: 1; -111 out of memory
 * Notes:
 *   1. The page shape gives two votes (horizontal when wider than tall); every region with
 *      more than two boxes and at least 1 / (2f + 2) of the regions' summed area (f the last
 *      region's id) adds one for its direction. Vertical wins ties.
 *   2. The whole-card layout's page box set and regions are rebuilt and freed again.
 */
int voteCardDirection(CPict *page, uint8_t *direction);

/* ---- Orientation (card_orientation.cpp) ---- */

/* The sums of the samples per orientation k (0 as found, 1, 2, 3 quarter turns clockwise). */
typedef struct OrientationTally {
    int32_t accSum[4];   /* accepted best distances */
    int32_t accCount[4]; /* accepted recognitions */
    int32_t rejSum[4];   /* rejected best distances */
    int32_t votes[4];    /* samples whose smallest accepted distance came in that turn */
    int32_t samples;
} OrientationTally;

/* The orientation k the tally decides (ties to the lower k), or -1 for no decision. */
int32_t decideOrientation(const OrientationTally *tally);

/*
 * detectCardOrientation
 *   in:  page, the black-and-white page (read only)
 *   out: angle, 0, 90, 180 or 270: the turn that brings the page upright (270 clockwise)
 *   out: tally, the samples' sums (null: not wanted)
 *   Return: 1 angle written; 0 no decision; -111 out of memory; a negative status of the
 *           classifier or of its set-up
 */
int detectCardOrientation(CPict *page, int16_t *angle, OrientationTally *tally);

#ifdef __cplusplus
}

namespace eng {

/* The distances that judge a sample's reading: good (accepted) under `good`, symmetric when
 * two orientations read under `veryGood`. */
struct OrientationLimits {
    int16_t good;
    int16_t veryGood;
};
/* How a build reads the orientation samples. */
struct OrientationReading {
    /* The reading's set-up before the samples, and its limits: 1, or a status <= 0 that ends
     * the estimate. */
    int (*prepare)(OrientationLimits *limits);
    /* One sample (the RECG's box over the whole image): 1 with the candidates, or <= 0. */
    int (*read)(CPict *image, RECG *recg);
    /* When T (least poor sum) equals G (most good sum) and H (most wins) differs: true takes
     * T when a third orientation has as many good readings as H. */
    bool thirdOrientationLookup;
    /* The recogniser's level set to 2 for the samples and restored. */
    bool samplesAtLevel2;
};
extern const OrientationReading kBaseOrientationReading;
int32_t decideOrientationAs(const OrientationTally *tally, bool thirdLookup);
int detectCardOrientationAs(const OrientationReading &form, CPict *page, int16_t *angle,
                            OrientationTally *tally);
/* Copies the box's pixels of page into image, whose width, height, cje and buffer are set:
 * rows from bit 0 (the box's left edge), the bits beyond the width and the padding cleared. */
void cutTightBoxImage(const CPict *page, const COMP_BOX *box, CPict *image);
/* CLAutoRotate90's body with the build's reading. */
int autoRotate90As(const OrientationReading &form, CPict *page, int16_t *angle);

}  // namespace eng
#endif

#endif
