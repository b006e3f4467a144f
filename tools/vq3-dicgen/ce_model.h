/*
 * ce_model.h: the company-name ("ce") classifier's model made from rendered samples.
 *
 *   Classes   ceClassCodes
 *   Samples   ceSampleSettings, ceGlyphFeatures
 *   Model     CeFit, fitCeModel, writeCeModel
 *   Check     CeCheck, checkCeModel
 *
 * Every sample is placed on the 96 x 96 glyph image by the engine's placement and described by
 * the engine's own ce feature pass; the bytes are projected with the gold classifier's
 * projection (both classifiers share the 574-byte layout and the 150 axes). A class's fine
 * means are its mean bytes x 4, the fine weights the inverse within-class variance of each axis;
 * the discriminant takes the 100 main axes of the pooled within-class covariance (the same for
 * every class, quantised to int8) and the class means, and one divisor and addend for all
 * classes put the right class of a clean read below 150 and the nearest wrong one above 350.
 */
#ifndef VQ3_DICGEN_CE_MODEL_H
#define VQ3_DICGEN_CE_MODEL_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "code_set.h"
#include "datafiles/gold_ce_writers.h"
#include "samples.h"

namespace dicgen {

/* The 6,777 classes in class order: the kana and the kanji of JIS X 0208, then the full-width
 * digits and letters, then the symbols of rows 1 and 2, the Greek and the Cyrillic letters, as
 * far as they go. */
std::vector<CodeEntry> ceClassCodes();

/* The fonts and settings each class is trained on: ci IPAGothic at 2 sizes and IPAMincho at
 * one, clean, and IPAGothic once degraded (blur, JPEG, a thinner cut, a turn); full IPA's four
 * faces at 6 sizes and 3 thresholds, and the fixed-width Japanese faces (IPA, Motoya L Cedar,
 * Kiloji and its bold, Konatu Tohaba) clean and degraded three ways at 300 and 600 dpi. */
struct CeSamplePlan {
    std::string font;
    RenderSetting setting;
};
std::vector<CeSamplePlan> ceSampleSettings(Profile profile);

/* The ce features of a rendered character: placed on the glyph image from its ink box, then
 * the feature pass with one smoothing pass. False when the pass fails. */
bool ceGlyphFeatures(const GlyphImage &image, uint8_t *features);

struct CeFit {
    datafiles::CeTemplates templates;
    datafiles::CeDiscriminant discriminant;
    std::vector<datafiles::CeCharRecord> chars;
    int32_t samples = 0;
    int32_t coveredClasses = 0;
    double divisor = 1, addend = 0;
    double rightP90 = 0, wrongP10 = 0; /* the fitted distances of the probes */
};

/*
 * fitCeModel: renders the classes (every classStride-th only when above 1; the others get no
 * samples and never answer), computes their features and fits the model, with the gold
 * model's projection.
 *   Return: the model, or nothing (with *error set) when no class could be rendered
 */
std::optional<CeFit> fitCeModel(const std::vector<FontSource> &fonts,
                                const datafiles::GoldModel &gold, Profile profile,
                                int32_t classStride, int32_t threads, std::string *error);

/* Writes "quorv10gold_ce.lin", "ceNSB.dic" and "ceCharTbl.dat" into folder: "" or the name
 * of the file that failed. */
std::string writeCeModel(const std::string &folder, const CeFit &fit);

struct CeCheck {
    int initStatus = 0;
    int32_t heldOut = 0; /* in-sample IPAGothic renders at untrained sizes read */
    int32_t top1 = 0;    /* of them, the right code first in the final list */
};

/* Starts the engine on the folder and reads held-out renders of every classStride-th class
 * with the ce classifier. */
CeCheck checkCeModel(const std::string &folder, const std::vector<FontSource> &fonts,
                     int32_t classStride);

}  // namespace dicgen

#endif
