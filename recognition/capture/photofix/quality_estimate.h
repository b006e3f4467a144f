/*
 * quality_estimate.h: the measures behind estimate_image_quality (libPhotofix, internal).
 *
 *   Measures          QualityMeasures, measureImageQuality
 *   Spectrum          measureSpectrumWindow, scanSpectrumQuadrants
 *   Rings, sectors    makeRingSectorTable, analyseRingsAndSectors
 *   Decision          qualityScore, decideQuality
 *
 * The photo's power spectrum (fine detail and periodic patterns), the turns of the outlines of
 * its dark shapes and the softness of its edges go into one linear score that picks the
 * enhancement level; the turns and the softness pick smoothing and restoration.
 */
#ifndef PHOTOFIX_QUALITY_ESTIMATE_H
#define PHOTOFIX_QUALITY_ESTIMATE_H

#include <cstdint>

#include "vktimgio.h"

namespace cap {

// measureSpectrumWindow's failures.
enum {
    kSpectrumTooSmall = -53,   // a side under 256 (and not both 512)
    kSpectrumNoWindow = -54,   // a large photo without a text window
    kSpectrumEmptyWindow = -55 // the window found ends at column or row 0
};

// Every measure is 0 until it is measured.
struct QualityMeasures {
    double peakLevel = 0;         // mean of the largest spectrum values of the two quadrants
    double meanLevel = 0;         // mean spectrum value over the two quadrants
    double brightShare = 0;       // scaled share of spectrum values above the threshold
    double peakRadius = 0;        // distance of the maxima from the centre / half-diagonal
    double brightRadius = 0;      // distance of the farthest bright values / half-diagonal
    double peakiness = 0;         // mean height of ring and sector peaks, or ring concavity
    double peakSum = 0;           // sum of the heights of those peaks
    double contourTurnIndex = 0;  // mean sharpness of the outline turns
    double edgeSoftness = 0;      // ratio of the dark shares at two thresholds
    int meanGrey = 0;             // integer mean of the grey image
    // Settings: the fractions of the box skipped next to the zero frequency, the threshold of
    // a bright spectrum value.
    double boxFractionX = 0.125;
    double boxFractionY = 0.125;
    int spectrumThreshold = 80;
};

// The proposal: enhancement level, smoothing and restoration flags, mean brightness.
struct QualityProposal {
    uint16_t level = 0;
    uint16_t smooth = 0;
    uint16_t restore = 0;
    int16_t brightness = 0;
};

// The weighted sum of the nine measures, added in a fixed order.
double qualityScore(const QualityMeasures &m);

// The proposal for the measures: level 4 below a score of 2.4, else 5 with restoration when
// the softness exceeds 1.3; smoothing when the turn index exceeds 1.6; level 3 when the
// softness and the peakiness are both 0.
QualityProposal decideQuality(const QualityMeasures &m);

// The window of the 8-bit grey photo whose spectrum is measured (a 512 or 256 text window of a
// photo with a side above 512, the whole of a 512 x 512 photo, else the centre 256 x 256) and
// its power spectrum image. Return: 1, -53, -54, -55, or the cut-out's or the spectrum's
// failure.
int measureSpectrumWindow(const CPict *grey, VIRect *window, CPict *spectrum);

// The two quadrant scans of an n x n spectrum image: peak and mean levels, bright share, peak
// and bright radii.
void scanSpectrumQuadrants(const CPict *spectrum, QualityMeasures *m);

// The look-up table over the upper half of a 512 x 512 spectrum: ring index (15 at the centre
// (255, 255) down to 0 from a distance of 240) in the high four bits, sector index (0 along the
// vertical axis to 15 along the horizontal one) in the low four.
const uint8_t (&ringSectorTable())[256][512];

// The ring and sector analysis of a 512 x 512 spectrum: peakiness and peak sum.
void analyseRingsAndSectors(const CPict *spectrum, QualityMeasures *m);

// Fills the measures of an 8-bit or 24-bit photo; window receives the spectrum window.
// Return: 1, -132 for another depth, -111.
int measureImageQuality(const CPict *image, VIRect *window, QualityMeasures *m);

}  // namespace cap

#endif
