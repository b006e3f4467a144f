/*
 * gold_model.h: the second-opinion ("gold") classifier's model made from the samples, and the
 * second-opinion table that tells which best codes ask it.
 *
 *   Classes   kGoldSecondLevelKanji, goldClassCodes
 *   Model     GoldFit, fitGoldModel
 *   Table     GoldCheck, checkGoldAndFlagCodes (the flags: second_opinion_flags.h)
 *
 * The model: the samples' 574 feature bytes (the engine's own feature pass) are reduced by a
 * principal-component projection and then by a linear discriminant to 150 axes (Eigen); each
 * axis is offset so that the samples' mean projects to 0 and scaled so that three standard
 * deviations span the bytes 0 .. 126 around 63. A class's fine means are its samples' mean
 * bytes x 4, the fine weights the inverse of each axis's within-class variance times one output
 * scale, fitted so that the distance / 256 of the right class falls at or below 1999 and that
 * of the nearest wrong class above it; the coarse words carry the first 30 axes' means and
 * weights of 1 .. 15 (inverse within-class variance).
 */
#ifndef VQ3_DICGEN_GOLD_MODEL_H
#define VQ3_DICGEN_GOLD_MODEL_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "code_set.h"
#include "datafiles/gold_ce_writers.h"
#include "sample_features.h"
#include "second_opinion_flags.h"

namespace dicgen {

/* The level-2 kanji of the default kind set the classes take (its first ones). */
constexpr int32_t kGoldSecondLevelKanji = 318;

/* The classes' codes, ascending: the 524 non-kanji of JIS X 0208, the 2,965 level-1 kanji and
 * the first kGoldSecondLevelKanji level-2 kanji of kind set 0 (3,807). */
std::vector<uint16_t> goldClassCodes();

struct GoldFit {
    datafiles::GoldModel model;
    int32_t samples = 0;        /* samples the model learned from */
    int32_t coveredClasses = 0; /* classes with at least one sample */
    int32_t pcaAxes = 0;
    double outputScale = 0; /* fine weight = scale / (16 x the axis's within-class variance) */
    double rightMedian = 0, secondMedian = 0; /* of distance / 256 on every 7th sample */
};

/*
 * fitGoldModel: the model from the samples' gold features (samples without them, of codes
 * outside the classes, turned forms, those of a setting leftOut marks, indexed by
 * SampleFeature::setting, and those of a font leftOutFonts marks, indexed by
 * SampleFeature::font, are left out).
 *   Return: the model, or nothing (with *error set) when there are too few samples
 */
std::optional<GoldFit> fitGoldModel(const std::vector<SampleFeature> &samples, int32_t threads,
                                    std::string *error, const std::vector<bool> &leftOut = {},
                                    const std::vector<bool> &leftOutFonts = {});

/* What the check of a written folder found. */
struct GoldCheck {
    int initStatus = 0;
    int32_t heldOut = 0;        /* held-out renders of the classes read back */
    int32_t goldTop1 = 0;       /* of them, right first in the gold classifier's answer */
    int32_t mainTop1 = 0;       /* right first at level 2 */
    int32_t nearTies = 0;       /* of them, another code within kNearTieGap */
    int32_t flagged = 0;        /* codes flagged in the table */
    std::vector<uint8_t> table; /* the 65535 bytes of "KwCharTbl.dat" */
};

/*
 * checkGoldAndFlagCodes: starts the engine on the folder (its gold model written), reads the
 * held-out renders of the classes among codes in IPAGothic with the main classifier at level 2
 * and with the gold classifier, and flags in the table every gold class and what flagReadBack
 * tells of each level-2 read (a code read as another or only just ahead of another, and that
 * other code).
 *   Return: the counts and the table (initStatus is InitRecgLibrary's; the rest is empty when it
 *           is not 1 or no IPAGothic is found)
 */
GoldCheck checkGoldAndFlagCodes(const std::string &folder, const std::vector<FontSource> &fonts,
                                const std::vector<CodeEntry> &codes);

}  // namespace dicgen

#endif
