// The Korean classifier tests' set: glyphs of Noto Sans CJK KR through the library's own
// extraction and projection arithmetic, seeded random prototypes for the rest of the classes.
#include "ksc_test_set.h"

#include <algorithm>
#include <cstdlib>
#include <random>

#include "cjk_classifier.h"
#include "classifiers/gold/gold_classifier.h"
#include "platform/fonts.h"

namespace ksctest {

namespace {

// A prototype has 125 values, one for each axis. The projected arrays take all of them, the fine
// template just the first 100.
constexpr int32_t kAxes = 125;
constexpr int32_t kTemplateValues = 100;
constexpr size_t kClasses = datafiles::kKoreanSetClasses;
constexpr float kBias = -64.0f;
// projectedValues passes the deviation 4, the square root of this variance. The two must be
// changed together, or the prototypes no longer match the set's own projection.
constexpr float kVariance = 16.0f;
constexpr uint32_t kSeed = 300;

// The matrix has a row for each feature and a column for each axis, stored row by row. Column j
// holds a single 1, in row transformFeature(j), so each axis picks out one feature instead of
// mixing several.
std::vector<float> transformMatrix() {
    std::vector<float> m(datafiles::kKoreanFeatures * kAxes, 0.0f);
    for (int32_t j = 0; j < kAxes; ++j) m[static_cast<size_t>(transformFeature(j)) * kAxes + j] = 1;
    return m;
}

// The face is looked up once and kept for the process. If the font is not installed the program
// aborts, because glyphs from another font would give other prototypes.
const platform::fonts::Face &koreanFace() {
    static const std::optional<platform::fonts::Face> face =
        platform::fonts::Face::fromFamily("Noto Sans CJK KR");
    if (!face) std::abort();
    return *face;
}

/* Puts class c's prototype into the set's arrays (weights: template 8, fine 1, global 2). */
void placeClass(datafiles::GbClassifierSet &set, size_t c, const std::array<int32_t, 125> &p,
                const std::array<int32_t, 6> &global) {
    // Values are halved and capped at 511: 1000 becomes 500, while 1024 would give 512 and is
    // stored as 511. Only the upper end is limited, so p must not be negative.
    for (int32_t j = 0; j < kTemplateValues; ++j) {
        set.fine[c * kTemplateValues + j] =
            datafiles::gbFineElement(static_cast<uint16_t>(std::min(p[j] / 2, 511)), 8);
    }
    for (int32_t j = 0; j < kAxes; ++j) {
        // Four times the value has to fit into 16 bits, which holds up to p = 8191 (32764). The
        // random prototypes reach 1000, thus 4000.
        set.projectedValues[c * kAxes + j] = static_cast<int16_t>(4 * p[j]);
        set.projectedWeights[c * kAxes + j] = 1;
    }
    for (int32_t j = 0; j < 6; ++j) {
        set.auxiliary[c * 6 + j] =
            datafiles::gbFineElement(static_cast<uint16_t>(std::clamp(global[j], 0, 511)), 2);
    }
}

// The arrays get their full size first, because placeClass writes by index. Trained glyphs are
// placed next, and the remaining classes are then filled and given the codes the glyphs leave
// free. The special classes are searched last, since they depend on the attributes handed out
// while filling.
SeededSet makeSeededSet() {
    SeededSet s;
    datafiles::GbClassifierSet &set = s.folder.set;
    set.codes.assign(kClasses, 0);
    set.attributes.assign(kClasses, 0);
    set.fine.assign(kClasses * kTemplateValues, 0);
    set.fineConstants.assign(kClasses, 0);
    set.fineNormaliser = 1;
    set.projectedValues.assign(kClasses * kAxes, 0);
    set.projectedWeights.assign(kClasses * kAxes, 0);
    set.projectedConstants.assign(kClasses, 0);
    set.auxiliary.assign(kClasses * 6, 0);
    set.auxiliaryConstants.assign(kClasses, 0);
    set.auxiliaryNormaliser = 1;
    set.projection = transformMatrix();
    set.means.assign(kAxes, kBias);
    set.variances.assign(kAxes, kVariance);
    s.prototypes.assign(kClasses, {});

    std::vector<bool> trained(kClasses, false);
    for (const TrainedGlyph &g : kTrainedGlyphs) {
        // The values are summed over the trained sizes and divided afterwards, so a prototype is
        // the mean of its glyph's renderings, with the fraction dropped.
        std::array<int64_t, 125> sum{};
        std::array<int64_t, 6> globalSum{};
        for (int32_t size : kTrainedSizes) {
            const GlyphImage image = renderGlyph(g.utf8, size);
            const auto v = projectedValues(image);
            for (int32_t j = 0; j < kAxes; ++j) sum[j] += v[j];
            // The features are extracted a second time because projectedValues keeps its own to
            // itself. The result code needs no check here: the same extraction on the same image
            // has just succeeded, or projectedValues would have aborted.
            uint8_t features[eng::kGoldFeatureBytes];
            eng::goldFeaturesOfRect(image.rows.data(), image.box[0], image.box[1], image.box[2],
                                    image.box[3], image.bytesPerRow, features,
                                    eng::kKoreanCjkFeatureParams);
            for (int32_t j = 0; j < 6; ++j) globalSum[j] += features[eng::kCjkAuxFirstByte + j];
        }
        const auto c = static_cast<size_t>(g.classIndex);
        const int64_t n = std::size(kTrainedSizes);
        std::array<int32_t, 6> global{};
        for (int32_t j = 0; j < kAxes; ++j) s.prototypes[c][j] = static_cast<int32_t>(sum[j] / n);
        for (int32_t j = 0; j < 6; ++j) global[j] = static_cast<int32_t>(globalSum[j] / n);
        // Trained classes keep the attribute 0 and the zero constants from the assignments above;
        // the filler classes below get varied ones.
        set.codes[c] = g.code;
        placeClass(set, c, s.prototypes[c], global);
        trained[c] = true;
    }

    // The fixed seed makes each run draw the same numbers. How a distribution maps them is left to
    // the standard library, so another library may give other prototypes.
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int32_t> value(200, 1000), globalValue(0, 127);
    uint16_t nextCode = 0xA1A1; // the blank itself is no class code
    // Codes are handed out in rising order with low bytes from 0xA1 to 0xFE. After 0xA1FE the step
    // to 0xA1FF is turned into 0xA100 + 0x1A1 = 0xA2A1, the start of the next row. Codes of
    // trained glyphs are skipped, so no two classes share one.
    const auto freeCode = [&]() {
        for (;;) {
            ++nextCode;
            if ((nextCode & 0xFF) > 0xFE) nextCode = static_cast<uint16_t>((nextCode & 0xFF00) + 0x1A1);
            if ((nextCode & 0xFF) < 0xA1) continue;
            const bool taken = std::any_of(kTrainedGlyphs.begin(), kTrainedGlyphs.end(),
                                           [&](const TrainedGlyph &g) { return g.code == nextCode; });
            if (!taken) return nextCode;
        }
    };
    int32_t filler = 0;
    for (size_t c = 0; c < kClasses; ++c) {
        if (trained[c]) continue;
        ++filler;
        for (int32_t j = 0; j < kAxes; ++j) s.prototypes[c][j] = value(random);
        std::array<int32_t, 6> global{};
        for (int32_t j = 0; j < 6; ++j) global[j] = globalValue(random);
        set.codes[c] = freeCode();
        // The first matching divisor wins, so a multiple of both 83 and 89 gets 100. Filler 83
        // gets attribute 100 and the constants 583, 6000 and 33.
        set.attributes[c] = filler % 83 == 0 ? 100 : filler % 89 == 0 ? 2 : filler % 97 == 0 ? 1 : 0;
        set.fineConstants[c] = 500 + filler % 300;
        set.projectedConstants[c] = 1000 * (filler % 7);
        set.auxiliaryConstants[c] = filler % 50;
        placeClass(set, c, s.prototypes[c], global);
    }
    // The search skips trained classes and aborts when a kind does not occur, so a change to the
    // divisors cannot silently leave a test without its class.
    const auto firstOfKind = [&](int16_t kind, size_t from) {
        for (size_t c = from; c < kClasses; ++c) {
            if (!trained[c] && set.attributes[c] == kind) return static_cast<int32_t>(c);
        }
        std::abort();
    };
    // Starting at 1000 gives class 1000 itself, the 998th filler, which none of the three divisors
    // divides. The searches from 0 end at class 97 for kind 1, 89 for kind 2 and 83 for kind 100.
    s.unlistedClass = firstOfKind(0, 1000);
    s.kindOneClass = firstOfKind(1, 0);
    s.kindTwoClass = firstOfKind(2, 0);
    s.leftOutClass = firstOfKind(100, 0);

    std::vector<uint16_t> listed;
    for (const TrainedGlyph &g : kTrainedGlyphs) listed.push_back(g.code);
    // Both neighbours of the unlisted class are listed, so a lookup that is off by one class would
    // show. With the 20 glyphs this makes 22 codes.
    listed.push_back(set.codes[s.unlistedClass - 1]);
    listed.push_back(set.codes[s.unlistedClass + 1]);
    s.folder.subsets[0] = listed;
    s.folder.subsets[1] = listed;
    // These subsets rely on the order of kTrainedGlyphs: its first eight entries are the Hangul
    // syllables, and entry 8 is 金.
    s.folder.subsets[2] = std::vector<uint16_t>(listed.begin(), listed.begin() + 8);
    s.folder.subsets[3] = std::vector<uint16_t>{kTrainedGlyphs[8].code};
    s.folder.subsets[4] = std::vector<uint16_t>{};
    return s;
}

}  // namespace

// Class indices must be distinct and below kClasses, since each one selects a place in the set's
// arrays. The vector is filled during static initialisation, so seededSet must not be called from
// another source file's static initialiser, where it could still be empty.
const std::vector<TrainedGlyph> kTrainedGlyphs = {
    {"가", 0xB0A1, 1},     {"김", 0xB1E8, 401},   {"이", 0xC0CC, 802},  {"박", 0xB9DA, 1203},
    {"서", 0xBCAD, 1604},  {"울", 0xBFEF, 2005},  {"대", 0xB4EB, 2406}, {"한", 0xC7D1, 2807},
    {"金", 0xD1D1, 3208},  {"李", 0xD7DD, 3609},  {"大", 0xD3DE, 4010}, {"韓", 0xF9DB, 4411},
    {"山", 0xDFA3, 4812},  {"水", 0xE2A9, 5213},  {"２", 0xA3B2, 5614}, {"５", 0xA3B5, 6015},
    {"７", 0xA3B7, 6416},  {"Ａ", 0xA3C1, 6817},  {"Ｋ", 0xA3CB, 7218}, {"Ｈ", 0xA3C8, 7474},
};

GlyphImage renderGlyph(const char *utf8, int32_t pixelSize) {
    const auto bitmap = koreanFace().render(utf8, pixelSize, platform::fonts::Direction::Horizontal,
                                            pixelSize / 2);
    // A glyph without ink has no box to extract from, so it ends the program too.
    if (!bitmap || bitmap->glyphs.empty() || bitmap->glyphs[0].empty()) std::abort();
    GlyphImage image;
    image.width = bitmap->width;
    image.height = bitmap->height;
    // Rows padded to four bytes, as the engine's pages are.
    image.bytesPerRow = (bitmap->bytesPerRow + 3) / 4 * 4;
    image.rows.assign(static_cast<size_t>(image.bytesPerRow) * image.height, 0);
    // Rows are copied one at a time because the two row lengths can differ: a bitmap row of 5
    // bytes goes into one of 8, and the 3 spare bytes keep the zeros assigned above.
    for (int32_t y = 0; y < image.height; ++y) {
        std::copy_n(bitmap->rows.begin() + static_cast<ptrdiff_t>(y) * bitmap->bytesPerRow,
                    bitmap->bytesPerRow,
                    image.rows.begin() + static_cast<ptrdiff_t>(y) * image.bytesPerRow);
    }
    const auto &ink = bitmap->glyphs[0];
    image.box = {ink.left, ink.top, ink.right, ink.bottom};
    return image;
}

std::array<int32_t, 125> projectedValues(const GlyphImage &image) {
    // This is the same matrix that makeSeededSet stores as the set's projection, so values
    // computed here can be compared directly with the stored prototypes.
    static const std::vector<float> matrix = transformMatrix();
    uint8_t features[eng::kGoldFeatureBytes];
    if (eng::goldFeaturesOfRect(image.rows.data(), image.box[0], image.box[1], image.box[2],
                                image.box[3], image.bytesPerRow, features,
                                eng::kKoreanCjkFeatureParams) != 0) {
        std::abort();
    }
    float means[kAxes], deviations[kAxes];
    std::fill(std::begin(means), std::end(means), kBias);
    std::fill(std::begin(deviations), std::end(deviations), 4.0f);
    std::array<int32_t, 125> values{};
    eng::projectCjkValues(features, matrix.data(), means, deviations, values.data(),
                          eng::kKoreanProjectionShape);
    return values;
}

// The set is built on the first call, which renders each trained glyph at each size. Later calls
// return the same constant object.
const SeededSet &seededSet() {
    static const SeededSet s = makeSeededSet();
    return s;
}

}  // namespace ksctest
