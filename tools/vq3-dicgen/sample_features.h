/*
 * sample_features.h: the main classifier's features of a sample, computed by the engine's own
 * feature code in the order a recognition runs it.
 *
 *   Engine      startFeatureEngine, stopFeatureEngine
 *   Features    SampleFeature, computeSampleFeature, computeCjkSampleFeature, boxSizeClass,
 *               powerFeature
 *   Plans       SampleJob, sampleJobs, renderJob
 *   Runs        computeFeatures
 */
#ifndef VQ3_DICGEN_SAMPLE_FEATURES_H
#define VQ3_DICGEN_SAMPLE_FEATURES_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "code_set.h"
#include "samples.h"

namespace dicgen {

constexpr int32_t kCoarseBytes = 196;
constexpr int32_t kDirectionalBytes = 456;
constexpr int32_t kGoldBytes = 574;

/* Allocates the engine's feature work area (the classifier's dictionary space of 456 values)
 * and sets the character zoom of single-character recognition: false when out of memory. */
bool startFeatureEngine();
/* Releases what startFeatureEngine and the recognitions after it allocated. */
void stopFeatureEngine();

/* One sample's features and what the templates keep of it. */
struct SampleFeature {
    uint16_t code = 0;
    uint8_t style = 0;     /* Style */
    uint8_t turned = 0;    /* 1: the quarter-turned vertical form */
    uint8_t sizeClass = 0; /* the box's classes without a line and on a line of its em size */
    uint8_t setting = 0;   /* the number of its RenderSetting in the plan */
    uint16_t inkWidth = 0, inkHeight = 0, emSize = 0;
    std::array<uint8_t, kCoarseBytes> coarse{};
    std::array<uint8_t, kDirectionalBytes> directional{};
    uint8_t goldOk = 0; /* 1: gold holds the gold classifier's features of the box */
    std::array<uint8_t, kGoldBytes> gold{};
    uint8_t font = 0; /* the index of its font in the build's font list */
};

/* The coarse and directional features of the sample's ink box, as recogCharBox computes them
 * (the coarse step first; the directional step on its enlarged image when it made one), and the
 * gold classifier's features of the box as its search computes them: false when the engine
 * finds no character in the box. */
bool computeSampleFeature(const GlyphImage &image, SampleFeature *out);

/* The CJK classifier's features of the sample's ink box, as the Chinese build computes them
 * (goldFeaturesOfRect with kCjkFeatureParams), into gold, with the ink box's size: false when
 * the extraction fails. The main classifier's features are left zero. */
bool computeCjkSampleFeature(const GlyphImage &image, SampleFeature *out);
/* The Korean classifier's features (the same extraction with the Korean parameters, as the
 * Korean library reads a box), its 262 bytes in gold, the rest zero. */
bool computeKoreanSampleFeature(const GlyphImage &image, SampleFeature *out);

/* The size classes classifyBoxSizeForMatch gives a box of w x h pixels without a line and on
 * a line whose characters are em x em, ORed. */
uint8_t boxSizeClass(int32_t w, int32_t h, int32_t em);

/* The power-transformed directional feature (h0 = 127^0.9, h1 = 255^0.7), the input of the
 * fine dictionary's identity projection. */
void powerFeature(const uint8_t *directional, float *out);
/* The power tables' divisors. */
float powerH0();
float powerH1();

/* One character of one font to render under a code. */
struct SampleJob {
    uint16_t code;
    char32_t character; /* the code's own character, or the ASCII glyph printed for it */
    uint8_t font;       /* index in the font list */
    uint8_t style;
    uint8_t turned;
};

/* A character's ink at 48 pixels, cut to its box: width x height booleans, count of them set. */
struct GlyphInk {
    int32_t width = 0, height = 0, count = 0;
    std::vector<bool> bits;
};
GlyphInk glyphInk(const GlyphRenderer &renderer, char32_t character);
/* The pixels in which two inks differ, at the best of the shifts of up to one pixel each way;
 * INT32_MAX when either is empty or their boxes differ by more than a pixel. */
int32_t inkDifference(const GlyphInk &a, const GlyphInk &b);
/* The inks of the font's full-width Latin letters and of their ASCII twins. */
std::vector<GlyphInk> latinGlyphInks(const GlyphRenderer &renderer);
/* Whether the character is a Greek or Cyrillic letter that the font draws as one of the Latin
 * letters of latinInks (latinGlyphInks of the same font): boxes within a pixel, and at most one
 * pixel in 16 of the ink differing. A font's look-alikes share the Latin letter's outline, or
 * its outline shifted by a fraction of a pixel, which changes a few edge pixels only. */
bool drawnAsLatin(const GlyphRenderer &renderer, char32_t character,
                  const std::vector<GlyphInk> &latinInks);

/* The characters each font contributes: the fonts of Japanese text every code they have (and
 * the turned form of those vertical text turns), the proportional ones but their kanji, which
 * they draw as their fixed-width twins, and none of them a Greek or Cyrillic letter that the
 * family's fixed-width face draws as one of its Latin letters (drawnAsLatin); every font also
 * the ASCII glyph of each full-width letter, digit and mark, the proportional ones' kept under
 * the ASCII family, the fixed-width ones' under HalfGothic or HalfMincho. */
std::vector<SampleJob> sampleJobs(const std::vector<FontSource> &fonts,
                                  const std::vector<GlyphRenderer> &renderers,
                                  const std::vector<CodeEntry> &codes);

/* The features a run computes: the main and gold classifiers' (computeSampleFeature), the
 * CJK classifier's only (computeCjkSampleFeature) or the Korean set's
 * (computeKoreanSampleFeature). */
enum class FeatureKind : uint8_t { Main, Cjk, Korean };

/*
 * computeFeatures: the features of every job under every setting, in job then setting order,
 * computed by jobs worker processes (each a fixed share of the jobs, so the result does not
 * depend on the count). Samples without ink, or whose features fail, are left out.
 *   Return: true, or false (after printing why) when a worker failed
 */
bool computeFeatures(const std::vector<FontSource> &fonts, const std::vector<SampleJob> &jobs,
                     const std::vector<RenderSetting> &settings, int32_t workers,
                     std::vector<SampleFeature> *out, FeatureKind kind = FeatureKind::Main);

}  // namespace dicgen

#endif
