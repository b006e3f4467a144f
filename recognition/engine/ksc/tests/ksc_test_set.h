/*
 * ksc_test_set.h: full-size Korean classifier sets (7,475 classes) for the Korean build's tests,
 * written with the data-file writers.
 *
 *   ksctest::kTrainedGlyphs, transformFeature, GlyphImage, renderGlyph, projectedValues,
 *   SeededSet, seededSet (the folder: ksc_folder.h)
 *
 * The transform keeps 125 of the 262 feature bytes (byte 2j for value j) and scales them into
 * 0 .. 1023: v = trunc((byte - 64) x 16 / 4 + 600). Twenty classes are trained from glyphs of
 * Noto Sans CJK KR rendered by platform/fonts at 32, 48 and 64 pixels (Hangul, hanja,
 * full-width digits and letters): each class's prototype is the mean of its glyph's projected
 * values. Every other class is a seeded random prototype p (125 values in 200 .. 1000): its
 * template words hold p / 2 (the first 100 values), its fine means 4p, so that the values p
 * themselves are nearest to it. Kinds: the trained classes 0; among the fillers every 97th of
 * kind 1, every 89th of kind 2, every 83rd of kind 100 (the rest 0).
 */
#ifndef KSCTEST_KSC_TEST_SET_H
#define KSCTEST_KSC_TEST_SET_H

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/ksc_writers.h"
#include "ksc_folder.h"

namespace ksctest {

struct TrainedGlyph {
    const char *utf8;
    uint16_t code; /* KS X 1001 */
    int32_t classIndex;
};
extern const std::vector<TrainedGlyph> kTrainedGlyphs;
constexpr int32_t kTrainedSizes[] = {32, 48, 64};
/* The feature byte of projected value j. */
constexpr int32_t transformFeature(int32_t j) {
    return 2 * j;
}

/* One glyph rendered on a white page with its ink box. */
struct GlyphImage {
    int32_t width = 0, height = 0, bytesPerRow = 0;
    std::vector<uint8_t> rows;
    std::array<int32_t, 4> box{}; /* left, top, right, bottom */
};
/* The glyph in Noto Sans CJK KR at pixelSize (aborts when the face is not installed). */
GlyphImage renderGlyph(const char *utf8, int32_t pixelSize);
/* The 125 projected values of the glyph's box through the test transform (the library's
 * extraction and projection arithmetic). */
std::array<int32_t, 125> projectedValues(const GlyphImage &image);

/* The set with what the tests compare against. */
struct SeededSet {
    datafiles::KoreanClassifierFolder folder;
    /* Every class's prototype (125 values); the trained ones are their glyphs' means. */
    std::vector<std::array<int32_t, 125>> prototypes;
    /* A code of no subset file, and classes of kind 1, 2 and 100. */
    int32_t unlistedClass = 0, kindOneClass = 0, kindTwoClass = 0, leftOutClass = 0;
};
/* The set of the program (made once): subsets 1 and 2 the trained codes and the unlisted
 * class's neighbours, 3 the trained Hangul, 4 one code, 5 empty. */
const SeededSet &seededSet();

}  // namespace ksctest

#endif
