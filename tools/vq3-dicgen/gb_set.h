/*
 * gb_set.h: the Chinese build's GB classifier set ("GBKDic/" of the Chinese folder), learned
 * from the Noto CJK SC and TC faces through the library's own CJK feature extraction.
 *
 *   Classes   GbClass, gbClasses
 *   Jobs      gbLatinForm, gbSampleJobs, splitAddedFaceGroups, gbTrainingSettings,
 *             gbNonHanziSettings
 *   Fit       GbSetOptions, GbSetFit, gbSetFaces, fitGbClassifierSet, gbLatinFaces,
 *             gbSetFromFaceSamples, gbClassifierSetFromSamples
 *
 * A class is a GB code and a form: the upright form (attribute 0, or 1 when the code also has a
 * vertical-writing class) or the quarter-turned form of a character vertical text turns
 * (attribute 2). Every class after the real ones, up to 15,828, is a filler (attribute 100).
 *
 * The samples' 574 feature bytes (goldFeaturesOfRect with the CJK parameters) go through
 * principal components and a linear discriminant to 125 axes (fitGoldDiscriminant); the means
 * and variances of the set's projection put three standard deviations of each axis 400 values
 * from 600, so the projected values spread inside 0 .. 1023. Each distance of the set is a
 * weighted sum of squares whose weights are the inverse pooled within-class variances, scaled
 * by one factor: the projected (fine) distance, the check distance of the fine prototypes (the
 * first 100 values halved) and the auxiliary prototypes (feature bytes 192-197). The factor puts
 * the geometric mean of the median right and the median nearest wrong class's check distance
 * of the training samples (each left out of its own class's mean) at kGbClearDistance, between
 * the confident 800 and the unusable beyond.
 *
 * The digits, Latin letters and ＠ also learn from the main classifier's faces (gbLatinFaces),
 * as classes of their own per group of those faces (splitAddedFaceGroups) after the real ones:
 * the axes, weights, scale and ratios stay those the CJK faces give, and so do their classes.
 */
#ifndef VQ3_DICGEN_GB_SET_H
#define VQ3_DICGEN_GB_SET_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/chn_writers.h"
#include "datafiles/ksc_writers.h"
#include "gold/gold_classifier.h"
#include "sample_features.h"
#include "samples.h"

namespace dicgen {

struct GbClass {
    uint16_t code;
    int16_t attribute; /* 0, 1 the upright twin of a vertical class, 2 the vertical class */
    char32_t character;
    bool traditionalOnly; /* a hanzi outside the GB2312 area: drawn by the TC faces only */
    bool traditionalToo;  /* a hanzi of the GB2312 area that Big5 level 1 also holds: drawn by
                             both */
};

/* The real classes, ascending by code, a vertical class right after its upright twin; every
 * codeStride-th code only when codeStride > 1 (a quick set for the tests). */
std::vector<GbClass> gbClasses(int32_t codeStride = 1);

/* The full-width digits, Latin letters and ＠: the classes the faces added for their Latin
 * forms teach. The marks stay the CJK faces' alone: a colon, a dash or a dot of a Latin face
 * sits and spreads unlike the set's own (：, ∶ and ︰ differ by that alone), and learning them
 * from both blurs the classes they are told from. */
bool gbLatinForm(char32_t character);

/* The renders of each class: its character in the SC faces, and in the TC faces when it is a
 * hanzi traditional text also prints (a traditional-only hanzi in the TC faces alone), turned
 * for a vertical class; a full-width letter, digit or mark also as the ASCII
 * glyph of the same faces. A face marked latinOnly draws the gbLatinForm classes alone (in
 * both forms). SampleJob::code is the class's number. fonts:
 * chineseClassifierFonts, then gbLatinFaces. */
std::vector<SampleJob> gbSampleJobs(const std::vector<FontSource> &fonts,
                                    const std::vector<GlyphRenderer> &renderers,
                                    const std::vector<GbClass> &classes);

/*
 * splitAddedFaceGroups: the classes with their samples' classes renumbered so that the faces
 * added for their Latin forms (latinOnly) never move the CJK faces' prototype. The samples of
 * those faces leave their class; per class, the faces are grouped by the shape they give it
 * (groupFonts over the feature bytes, at most kMaxFontGroups), and each group gets a class of
 * its own, the same code and form, appended after the given classes in class order. A digit
 * drawn as Noto draws it keeps its prototype where it was, beside ones for the narrow, the
 * round and the serifed digits of the other faces, instead of one mean that lies between
 * them all and nearer Ｏ than any face draws them.
 *   fonts    the faces of the samples (SampleFeature::font)
 *   Return   classes, then the face groups' classes
 */
std::vector<GbClass> splitAddedFaceGroups(const std::vector<FontSource> &fonts,
                                          const std::vector<GbClass> &classes,
                                          std::vector<SampleFeature> *samples);

/* The settings the GB set learns from: ci 2 sizes (24 and 48 pixels) x 2 thresholds (96, 160),
 * clean (the hanzi read at the untrained sizes 30 and 56 as well as with the third size, and the
 * sanitized ci build stays within a minute); full the 6 sizes x 3 thresholds with the blurred,
 * speckled and +-1 degree turned variants (the first 30 of trainingSettings). */
std::vector<RenderSetting> gbTrainingSettings(Profile profile);

/* The settings the classes other than hanzi (kana, symbols, Latin forms) learn from besides:
 * ci 20, 28, 34, 40, 44 and 64 pixels x thresholds 96 and 160, full 28 and 44 pixels (sizes it
 * lacks) x 64, 128 and 192; clean, never the held-out sizes. */
std::vector<RenderSetting> gbNonHanziSettings(Profile profile);

/* What differs between the sets one trainer fits: the GB set (574 feature bytes, up to
 * 15,828 classes) and the Korean set (262 bytes with the Korean parameters, doubled scaling,
 * 7,475 classes). */
struct CjkSetConfig {
    const char *name;       /* "GB", "Korean": in messages */
    size_t maxClasses;
    eng::CjkProjectionShape shape;
    FeatureKind features;
    const char *cacheSub;   /* the feature cache's folders: cacheSub and cacheSub + "-small" */
    bool cardPrior;         /* the GB rows cards hardly print rank behind the others (below) */
};
inline constexpr CjkSetConfig kGbSetConfig{"GB", datafiles::kGbSetClasses, eng::kGbProjectionShape,
                                           FeatureKind::Cjk, "chn", true};
inline constexpr CjkSetConfig kKoreanSetConfig{"Korean", datafiles::kKoreanSetClasses,
                                               eng::kKoreanProjectionShape, FeatureKind::Korean,
                                               "krn", false};

/* The distance the fit puts between the right and the nearest wrong class (see above). */
constexpr double kGbClearDistance = 850.0;

/*
 * The GB set's card prior: Greek (0xA6A1-0xA6D8), Cyrillic (0xA7A1-0xA7F1) and box-drawing
 * (0xA9A4-0xA9EF) classes. Their glyphs repeat, often stroke for stroke, the digits, Latin
 * letters and dashes every card prints (Ο О Ｏ ０, З ３, ─ －), and a card prints them next to
 * never. Their projected class constant ranks them kGbRarePenalty further than their shape
 * alone, so a common class drawn alike wins; a letter of these rows whose shape is its own
 * still comes first. Only the ranking moves: the check distance a first candidate reports is
 * that of its prototypes.
 */
bool gbRareOnCards(uint16_t code);
constexpr double kGbRarePenalty = kGbClearDistance / 2;

struct GbSetOptions {
    Profile profile = Profile::Ci;
    std::string fontsDir;
    int32_t workers = 2;
    int32_t codeStride = 1;
    std::string cacheDir; /* the features kept between builds (its "chn" folder); empty: none */
    std::vector<std::string> cacheKeyFiles;
};

struct GbSetFit {
    datafiles::GbClassifierFolder folder; /* the set and the ratios; no subsets */
    int32_t realClasses = 0, coveredClasses = 0, samples = 0, pcaAxes = 0;
    bool cached = false;
    double scale = 0;         /* check-distance units per unit of the variance-weighted sum */
    double rightMedian = 0;   /* check distances of the training samples, their own class */
    double wrongMedian = 0;   /* and the nearest other class */
    double rightBelow800 = 0; /* shares of the training samples, per cent */
    std::vector<std::string> faces;
};

/* The GB set's faces in the order its samples number them: chineseClassifierFonts, then
 * gbLatinFaces; none when Noto Sans CJK SC is missing. */
std::vector<FontSource> gbSetFaces(const std::string &dir);

/*
 * fitGbClassifierSet: renders the classes in the Chinese classifier's faces (the Latin forms
 * also in gbLatinFaces) under the profile's training settings, computes their features (from
 * the cache when its key matches) and fits the set.
 *   Return: the set, or nothing with *error set (no Noto CJK SC face, no samples)
 */
std::optional<GbSetFit> fitGbClassifierSet(const GbSetOptions &options, std::string *error);

/* Every training face of the main classifier installed (findFonts, the full profile's list,
 * in both profiles: 63 classes', some 36,000 renders in ci), marked latinOnly: the GB set
 * learns its digits and Latin letters (gbLatinForm) from them as well as from the Noto CJK
 * faces. The more faces, the more of the card faces it never saw come near one of its groups. */
std::vector<FontSource> gbLatinFaces(const std::string &dir);

/* The Korean set's faces: Noto Sans and Serif CJK KR by family name in the collections
 * (regular; the bold faces too for the full profile), then LexiGulim and LexiSaebomR marked
 * latinOnly (their digits, letters and ＠ in face-group classes), at the Debian path or below
 * dir; those not found are left out. */
std::vector<FontSource> koreanClassifierFonts(const std::string &dir, Profile profile);

/* The classes gbLatinForm holds: 10 digits, 52 letters and ＠. */
constexpr size_t kGbLatinForms = 63;

/* The most face-group classes splitAddedFaceGroups makes of the latinOnly faces among fonts:
 * kGbLatinForms per group, at most kMaxFontGroups groups and one per face. */
size_t koreanFaceGroupClasses(const std::vector<FontSource> &fonts);

/*
 * fitKoreanClassifierSet: the Korean set: kscClasses (the hanja ranked by the word list
 * hanjaWords) in the Korean faces, with the Korean features and projection.
 *   out: *classCount the classes; *ranked whether the word list was read
 *   Return: the fit (its set holds the Korean classes), or nothing with *error set
 */
std::optional<GbSetFit> fitKoreanClassifierSet(const GbSetOptions &options,
                                               const std::string &hanjaWords, bool *ranked,
                                               std::string *error);

/*
 * fitCjkClassifierSet: the same for any set: classes rendered in fonts (their faces opened
 * here) under the profile's settings, with config's features.
 *   Return: the set, or nothing with *error set
 */
std::optional<GbSetFit> fitCjkClassifierSet(const GbSetOptions &options,
                                            const std::vector<FontSource> &fonts,
                                            const std::vector<GbClass> &classes,
                                            const CjkSetConfig &config, std::string *error);

/* The fit from the samples of the faces (SampleFeature::font a number in fonts): the added
 * faces' samples in their groups' classes (splitAddedFaceGroups), the given classes' own
 * fitting the rest (gbClassifierSetFromSamples). fitCjkClassifierSet's last step. */
std::optional<GbSetFit> gbSetFromFaceSamples(const std::vector<FontSource> &fonts,
                                             const std::vector<GbClass> &classes,
                                             std::vector<SampleFeature> samples, int32_t threads,
                                             std::string *error,
                                             const CjkSetConfig &config = kGbSetConfig);

/* The fit from samples (SampleFeature::code the class number, gold the CJK features).
 * ownClasses: the classes (the first ones) whose samples fit the axes, the variances, the
 * distance scale and the size ratios; the classes after them (splitAddedFaceGroups's face
 * groups) take only their prototypes from theirs, so the first classes' files are what they
 * would be without them. -1: every class. */
std::optional<GbSetFit> gbClassifierSetFromSamples(const std::vector<GbClass> &classes,
                                                   const std::vector<SampleFeature> &samples,
                                                   int32_t threads, std::string *error,
                                                   const CjkSetConfig &config = kGbSetConfig,
                                                   int32_t ownClasses = -1);

}  // namespace dicgen

#endif
