/*
 * latin_model.h: the Latin classifier's dictionary, "quorv10english.lin", learned from
 * rendered samples.
 *
 *   LatinFit, kLatinSureLimit, fitLatinClassifier
 *
 * The model is ours: the identity projection of the 457-value Latin feature (D = L = 457,
 * S = 0) after the power tables (h0 = 127^0.9, h1 = 255^0.7, so every value lies in 0 .. 1),
 * with the last value, the box's aspect, weighted by the weight that reads the most held-out
 * samples right (a dot, a dash and an underscore differ in little else), a class per code,
 * font family (Gothic, Mincho, ASCII) and group of fonts that draw the code alike holding the
 * mean of its training samples, kind 1 (a letter's scanned glyph in classes of its own, note 2
 * of fitLatinClassifier). The
 * distance scale maps the squared distance d to ((d - A) / B x 0.35 x C + E) x 0.8; with
 * A = 0, B = 1 and E = 0 it is 0.28 x C x d, and C is fitted so that the held-out samples'
 * correct reads fall at 900 (the sure limit) or below and their best wrong reads above it
 * where the two overlap least.
 */
#ifndef VQ3_DICGEN_LATIN_MODEL_H
#define VQ3_DICGEN_LATIN_MODEL_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/latin_writer.h"
#include "font_groups.h"
#include "samples.h"

namespace dicgen {

/* The scaled distance up to which a read is sure. */
constexpr float kLatinSureLimit = 900.0f;

struct LatinFit {
    datafiles::LatinDictionary dic;
    float aspectWeight = 1; /* the projection's weight of the aspect value */
    float limit = 0;        /* the squared distance scaled to kLatinSureLimit */
    size_t heldOut = 0;     /* held-out samples read back */
    size_t top1 = 0;        /* of them, nearest class of the right code */
    size_t correctSure = 0; /* the right code's class within the limit */
    size_t wrongSure = 0;   /* the best class of another code within the limit */
};

/* Whether the Latin classifier learns a code's samples at the setting as the scanned glyph:
 * the settings kept apart that the digits and letters learn too (RenderSetting::alsoLatin),
 * for the letters, but for a cut below the middle threshold. A thickened blurred l lay nearer
 * a clean t cut from its neighbour than the t's classes ("Department" read "Deparl ment"), and
 * a blurred 1 nearer a serif face's l (DejaVu Serif's touching ll read 11). */
bool learnsScannedGlyph(const RenderSetting &setting, uint16_t code);

/*
 * fitLatinClassifier: learns the classes of the codes from the fonts' samples of the profile
 * and fits the distance scale on the held-out samples.
 *   in:  codes, the full-width codes to learn (Shift_JIS, from the covered code set)
 *        fontGroups, the most classes a code keeps per family (groupFonts)
 *   Return: the fit; nothing, with *error set, when no sample could be rendered
 * Notes:
 *   1. A font draws a code under its own family when it has the character, and its ASCII twin
 *      under the ASCII family, as cards print them (a fixed-width face's half-width glyphs
 *      differ from its full-width ones: a tailed l, a shorter dash).
 *   2. With scannedClasses the Latin letters also learn the profile's scanned glyph
 *      (learnsScannedGlyph): a class per setting, family and group of fonts, after the clean
 *      classes of the code and family, but for those nearer a clean class of another code
 *      than the clean classes of their own. The aspect weight is fitted on the base faces'
 *      clean samples alone, so the clean classes are what they are without them; the limit
 *      counts the scanned classes among the wrong reads.
 */
std::optional<LatinFit> fitLatinClassifier(const std::vector<FontSource> &fonts, Profile profile,
                                           const std::vector<uint16_t> &codes, std::string *error,
                                           int32_t fontGroups = 1, bool scannedClasses = true);

}  // namespace dicgen

#endif
