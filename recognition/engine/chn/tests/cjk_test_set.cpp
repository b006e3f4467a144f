// The CJK classifier tests' set: drawn glyphs, their features through the library's own
// extraction and projection, prototypes from them, fillers for the rest of the 15,828 classes.
#include "cjk_test_set.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "cjk_classifier.h"
#include "classifiers/gold/gold_classifier.h"

namespace cjktest {

namespace {

// Each glyph gets a 64-pixel cell with a 48-pixel drawing square placed 8 pixels in, which leaves
// 8 white pixels on every side. A cell width divisible by 8 makes the page rows whole bytes.
constexpr int32_t kCell = 64;
constexpr int32_t kOrigin = 8;
constexpr int32_t kSide = 48;
constexpr float kMean = -64.0f;
// train() uses the square root of this, 4.0, as its deviation. The two must change together, or
// the prototypes no longer match what the library computes from the file.
constexpr float kVariance = 16.0f;
// These two constants make up the distance of a perfect match, 600 + 5 x 20 = 700, so the distance
// the tests expect depends on them.
constexpr int32_t kFineConstant = 600;
constexpr int32_t kAuxConstant = 20;
constexpr int32_t kEchoShift = 24;
// The echoes begin beyond class 200, the highest one a drawn glyph uses, so they overwrite none.
constexpr int32_t kFirstEchoIndex = 300;

using Strokes = std::vector<std::array<int32_t, 4>>; /* x0, y0, x1, y1 inclusive */

Strokes strokesOf(Shape shape) {
    switch (shape) {
        case Shape::Bar:
            return {{0, 21, 47, 26}};
        case Shape::Bars:
            return {{6, 8, 41, 13}, {0, 34, 47, 39}};
        case Shape::Cross:
            return {{0, 21, 47, 26}, {21, 0, 26, 47}};
        case Shape::Ring:
            return {{4, 4, 43, 9}, {4, 38, 43, 43}, {4, 4, 9, 43}, {38, 4, 43, 43}};
        case Shape::RingBar:
            return {
                {8, 0, 39, 5}, {8, 42, 39, 47}, {8, 0, 13, 47}, {34, 0, 39, 47}, {8, 21, 39, 26}};
        case Shape::Verticals:
            return {{4, 2, 9, 40}, {21, 0, 26, 47}, {38, 0, 43, 47}};
        case Shape::Dot: {
            Strokes s;
            // The slanted stroke is 21 overlapping squares of 6 x 6 pixels, each one row lower and
            // 0.7 pixels further right in whole numbers: t = 0 starts at 16, 10 and t = 20 at 30,
            // 30.
            for (int32_t t = 0; t <= 20; ++t) {
                const int32_t x = 16 + t * 7 / 10, y = 10 + t;
                s.push_back({x, y, x + 5, y + 5});
            }
            return s;
        }
        case Shape::Beam:
            return {{4, 0, 43, 5}, {21, 0, 26, 47}, {0, 42, 47, 47}};
        case Shape::Grid4:
            return {{0, 0, 47, 4},   {0, 43, 47, 47}, {0, 0, 4, 47},
                    {43, 0, 47, 47}, {0, 21, 47, 25}, {21, 0, 25, 47}};
        case Shape::Upright:
            return {{21, 0, 26, 47}};
    }
    return {};
}

/* The projected values, the feature bytes' auxiliary part of glyph k. */
struct Trained {
    int32_t values[eng::kCjkAxes];
    int32_t aux[eng::kCjkAuxValues];
};

// Ones on the diagonal make axis j take feature j alone, so projected values can be followed by
// hand. Features from kCjkAxes on have no part in the projection.
std::vector<float> projectionMatrix() {
    std::vector<float> m(static_cast<size_t>(eng::kGoldFeatureBytes) * eng::kCjkAxes, 0.0f);
    for (int32_t j = 0; j < eng::kCjkAxes; ++j) m[static_cast<size_t>(j) * eng::kCjkAxes + j] = 1;
    return m;
}

// Prototypes come from the same extraction, box and parameters that the classifier later uses,
// which is why a glyph matches its own class. The matrix is only borrowed for the call, and the
// cast is needed because the work state holds a plain float pointer. The auxiliary values are
// copied from the feature bytes without projection.
Trained train(const GlyphPage &page, size_t k, const std::vector<float> &matrix) {
    const auto &box = page.boxes[k];
    uint8_t features[eng::kGoldFeatureBytes];
    if (eng::goldFeaturesOfRect(page.bytes.data(), box[0], box[1], box[2], box[3], page.page.cje,
                                features, eng::kCjkFeatureParams) != 0) {
        std::abort();
    }
    eng::CjkFeatureState work{};
    std::fill(std::begin(work.means), std::end(work.means), kMean);
    std::fill(std::begin(work.deviations), std::end(work.deviations), 4.0f);
    work.projection = const_cast<float *>(matrix.data());
    Trained t{};
    eng::projectCjkFeatures(features, work, t.values);
    for (int32_t j = 0; j < eng::kCjkAuxValues; ++j) t.aux[j] = features[eng::kCjkAuxFirstByte + j];
    return t;
}

// One value is stored at two scales: halved and capped at 511 in the fine part, and times 4 in the
// projected part. A value of 100 gives 50 and 400; with the echo shift of 24 it gives 62 and 496.
// The cap works at the top only, so values must not be negative, and the product must fit an
// int16_t.
void placeClass(datafiles::GbClassifierSet &set, int32_t c, const Trained &t, int32_t shift) {
    for (int32_t j = 0; j < eng::kCjkFineValues; ++j) {
        set.fine[static_cast<size_t>(c) * eng::kCjkFineValues + j] = datafiles::gbFineElement(
            static_cast<uint16_t>(std::min((t.values[j] + shift) / 2, 511)), 8);
    }
    for (int32_t j = 0; j < eng::kCjkAxes; ++j) {
        set.projectedValues[static_cast<size_t>(c) * eng::kCjkAxes + j] =
            static_cast<int16_t>(4 * (t.values[j] + shift));
        set.projectedWeights[static_cast<size_t>(c) * eng::kCjkAxes + j] = 1;
    }
    // The shift is not applied here, so an echo has the same auxiliary part as its glyph and
    // differs in the other two.
    for (int32_t j = 0; j < eng::kCjkAuxValues; ++j) {
        set.auxiliary[static_cast<size_t>(c) * eng::kCjkAuxValues + j] =
            datafiles::gbFineElement(static_cast<uint16_t>(t.aux[j]), 2);
    }
    set.fineConstants[c] = kFineConstant;
    set.auxiliaryConstants[c] = kAuxConstant;
}

}  // namespace

// The last number is the class index, the one before it the attribute. The table is filled at
// program start, so a GlyphPage must not be built by another file's static initialiser, which
// could find it empty.
const std::vector<Glyph> kGlyphs = {
    {0xD2BB, Shape::Bar, 1, 0},     {0xB6FE, Shape::Bars, 0, 1},
    {0xCAAE, Shape::Cross, 0, 2},   {0xBFDA, Shape::Ring, 0, 3},
    {0xC8D5, Shape::RingBar, 0, 4}, {0xB4A8, Shape::Verticals, 0, 5},
    {0xD8BC, Shape::Dot, 0, 6},     {0xB9A4, Shape::Beam, 0, 7},
    {0xD8AD, Shape::Upright, 2, 8}, {0xCCEF, Shape::Grid4, 0, 200},
};

GlyphPage::GlyphPage() {
    const int32_t width = kCell * static_cast<int32_t>(kGlyphs.size());
    page.width = width;
    page.cje = width / 8;
    page.height = kCell;
    page.depth = 1;
    bytes.assign(static_cast<size_t>(page.cje) * page.height, 0);
    for (size_t k = 0; k < kGlyphs.size(); ++k) {
        const int32_t ox = kCell * static_cast<int32_t>(k) + kOrigin, oy = kOrigin;
        // The box starts inside out, so the first ink pixel sets all four sides. It ends tight
        // around the ink: for 一, 8, 29, 55, 34.
        std::array<int32_t, 4> box = {width, kCell, -1, -1};
        for (const auto &s : strokesOf(kGlyphs[k].shape)) {
            for (int32_t y = s[1]; y <= std::min(s[3], kSide - 1); ++y) {
                for (int32_t x = s[0]; x <= std::min(s[2], kSide - 1); ++x) {
                    const int32_t px = ox + x, py = oy + y;
                    // The leftmost pixel of a byte is its top bit: px 29 is in byte 3 with mask
                    // 0x80 >> 5 = 0x04. The OR keeps ink where strokes overlap.
                    bytes[static_cast<size_t>(py) * page.cje + px / 8] |=
                        static_cast<uint8_t>(0x80 >> (px % 8));
                    box = {std::min(box[0], px), std::min(box[1], py), std::max(box[2], px),
                           std::max(box[3], py)};
                }
            }
        }
        boxes.push_back(box);
    }
    // The pointer refers to this object's own bytes, set once they have their final size. A
    // memberwise copy would still point at the first object's bytes.
    page.data = bytes.data();
}

// An unknown code aborts, so callers can use the result as an index without checking it.
int32_t GlyphPage::indexOf(uint16_t code) const {
    for (size_t k = 0; k < kGlyphs.size(); ++k) {
        if (kGlyphs[k].code == code) return static_cast<int32_t>(k);
    }
    std::abort();
}

// All classes are filled as blank and inert first, then the glyphs and the echoes overwrite
// theirs. Anything not overwritten stays a filler, so the arrays have full size with few real
// classes.
datafiles::GbClassifierFolder trainedFolder(const GlyphPage &page) {
    datafiles::GbClassifierFolder folder;
    datafiles::GbClassifierSet &set = folder.set;
    const size_t n = datafiles::kGbSetClasses;
    set.codes.assign(n, datafiles::kGbBlankCode);
    set.attributes.assign(n, datafiles::kGbInertAttribute);
    /* Fillers: a middle value of small weight, never a candidate. */
    set.fine.assign(n * eng::kCjkFineValues, datafiles::gbFineElement(300, 8));
    set.fineConstants.assign(n, 0);
    // Fillers follow the scales of placeClass(): 2400 / 4 and 300 x 2 both stand for a value of
    // 600.
    set.projectedValues.assign(n * eng::kCjkAxes, 2400);
    set.projectedWeights.assign(n * eng::kCjkAxes, 1);
    set.projectedConstants.assign(n, 0);
    set.auxiliary.assign(n * eng::kCjkAuxValues, datafiles::gbFineElement(64, 2));
    set.auxiliaryConstants.assign(n, 0);
    set.projection = projectionMatrix();
    set.means.assign(eng::kCjkAxes, kMean);
    set.variances.assign(eng::kCjkAxes, kVariance);

    std::vector<Trained> trained;
    for (size_t k = 0; k < kGlyphs.size(); ++k) {
        trained.push_back(train(page, k, set.projection));
        const Glyph &g = kGlyphs[k];
        set.codes[g.classIndex] = g.code;
        set.attributes[g.classIndex] = g.attribute;
        placeClass(set, g.classIndex, trained.back(), 0);
    }
    // Echoes take the glyphs in turn, so echo 0 and echo 10 both copy 一, under their own codes.
    // Attribute 0 keeps them in where their glyph is excluded, and the shift ranks them behind it.
    for (int32_t e = 0; e < kEchoClasses; ++e) {
        const int32_t c = kFirstEchoIndex + e;
        set.codes[c] = static_cast<uint16_t>(kFirstEchoCode + e);
        set.attributes[c] = 0;
        placeClass(set, c, trained[static_cast<size_t>(e) % trained.size()], kEchoShift);
    }
    // Each record is code, width and height in percent. The zeros for 二 test the case that can't
    // be divided.
    folder.ratios = {{0xD2BB, 100, 20}, {0xB4A8, 80, 100}, {0xB6FE, 0, 0}};
    std::vector<uint16_t> real;
    for (const Glyph &g : kGlyphs) real.push_back(g.code);
    // Index i holds subset i + 1. Index 3 is left unset, so subset 4 has no file, while index 4 is
    // set but empty and gives subset 5 an empty file.
    folder.subsets[0] = real;
    folder.subsets[1] = real;
    folder.subsets[2] = std::vector<uint16_t>{0xD2BB, 0xB6FE, 0xB4A8};
    folder.subsets[4] = std::vector<uint16_t>{};
    return folder;
}

}  // namespace cjktest
