// Test dictionaries of the main classifier built in memory from character images: coarse
// templates, a small prototype tree (or a one-path tree), fine templates in the directional
// feature's own space (identity projection), calibration and ambiguity values.
#ifndef ENOMEN_DIC_BUILDER_H
#define ENOMEN_DIC_BUILDER_H

#include <cstdint>
#include <string>
#include <vector>

#include "enomen.h"
#include "synthetic_images.h"

namespace dicbuild {

// One character image: its code, a page holding it and its ink box (inclusive).
struct Sample {
    uint16_t code;
    vqtest::Pict page;
    int32_t box[4];
};

struct Options {
    int16_t level = 2;
    bool onePathTree = false;     // one red, one yellow, one green whose leaves are all templates
    int32_t leavesPerGreen = 8;   // nearest templates in each green's leaf group
    bool alwaysAmbiguous = true;  // the ambiguity threshold below every distance
    uint8_t sizeClass = 0x0F;     // of every template
};

// Fills the classifier's dictionaries from the samples (in code order for the fine index):
// true, or false when a feature cannot be computed. Leaves the zoom mode at 2.
bool build(const std::vector<Sample> &samples, const Options &options = {});

// The engine's Shift_JIS code of a one-character UTF-8 string (code page 932).
uint16_t sjisCode(const std::string &glyph);

// Renders each glyph alone at the pixel size in IPAGothic: one sample per glyph. Empty when
// the face is not installed.
std::vector<Sample> renderGlyphs(const std::vector<std::string> &glyphs, int32_t pixelSize);

// The UTF-8 characters of a string, one string each.
std::vector<std::string> splitGlyphs(const std::string &text);

}  // namespace dicbuild

#endif
