// The main classifier made from sample features: a template per code, family and form with the
// vertical-form bits, the tree's sizes and links, and a seeded clustering that repeats itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <random>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "build.h"
#include "code_set.h"
#include "look_alike.h"
#include "sample_features.h"
#include "samples.h"

namespace {

dicgen::SampleFeature sample(uint16_t code, uint8_t style, uint8_t turned, uint32_t seed) {
    dicgen::SampleFeature s;
    s.code = code;
    s.style = style;
    s.turned = turned;
    s.sizeClass = turned ? 0x05 : 0x09;
    s.inkWidth = static_cast<uint16_t>(20 + code % 7);
    s.inkHeight = 30;
    s.emSize = 40;
    std::mt19937 random(code * 31 + style * 7 + turned);
    std::mt19937 jitter(seed);
    for (auto &v : s.coarse) v = static_cast<uint8_t>(random() % 200 + jitter() % 9);
    for (auto &v : s.directional) v = static_cast<uint8_t>(random() % 60 + jitter() % 5);
    return s;
}

TEST(DicgenClassifier, TemplatesPerCodeFamilyAndForm) {
    std::vector<dicgen::SampleFeature> samples;
    for (uint32_t k = 0; k < 3; ++k) {
        samples.push_back(sample(0x889F, 0, 0, k)); /* a kanji in Gothic */
        samples.push_back(sample(0x889F, 1, 0, k)); /* and in Mincho */
        samples.push_back(sample(0x815B, 0, 0, k)); /* ー upright */
        samples.push_back(sample(0x815B, 0, 1, k)); /* and turned */
        samples.push_back(sample(0x8260, 2, 0, k)); /* Ａ from an ASCII glyph */
    }
    const auto folder = dicgen::makeClassifier(samples);
    ASSERT_EQ(folder.blue.size(), 5u);
    ASSERT_EQ(folder.fine.templates.size(), 5u);
    std::map<uint16_t, std::vector<uint8_t>> classes;
    for (size_t i = 0; i < folder.blue.size(); ++i) {
        classes[folder.blue[i].code].push_back(folder.blue[i].sizeClass);
        EXPECT_EQ(folder.fine.templates[i].code, folder.blue[i].code);
        EXPECT_EQ(folder.fine.templates[i].sizeClass, folder.blue[i].sizeClass);
        // The norms the engine's start would compute, written so it only reads them.
        double coarse = 0, fine = 0;
        for (uint8_t v : folder.blue[i].vec) coarse += v * v;
        for (float v : folder.fine.templates[i].vec) fine += v * v;
        EXPECT_FLOAT_EQ(folder.blue[i].norm, static_cast<float>(std::sqrt(coarse)));
        EXPECT_NEAR(folder.fine.templates[i].norm, std::sqrt(fine), 1e-3 * std::sqrt(fine));
        if (i > 0) {
            EXPECT_LE(folder.blue[i - 1].code, folder.blue[i].code);
        }
    }
    EXPECT_EQ(classes[0x889F], (std::vector<uint8_t>{0x09, 0x09}));
    EXPECT_EQ(classes[0x815B], (std::vector<uint8_t>{0x09 | 0x80, 0x05 | 0x40}));
    EXPECT_EQ(dicgen::templateCodes(folder), (std::vector<uint16_t>{0x815B, 0x8260, 0x889F}));

    // Five templates: every level has five prototypes, each linked to its nearest parents;
    // each template lies in three groups.
    EXPECT_EQ(folder.red.size(), 5u);
    EXPECT_EQ(folder.green.size(), 5u);
    EXPECT_EQ(folder.redLinks.size(), 5u * dicgen::kParentLinks);
    EXPECT_EQ(folder.yellowLinks.size(), 5u * dicgen::kParentLinks);
    EXPECT_EQ(folder.greenLeaves.size(), 15u);
    for (size_t g = 0; g < folder.green.size(); ++g) EXPECT_EQ(folder.green[g].group, g);
    std::map<uint32_t, std::set<uint32_t>> groupsOf;
    for (const auto &leaf : folder.greenLeaves) groupsOf[leaf.templ].insert(leaf.group);
    for (const auto &[templ, groups] : groupsOf) EXPECT_EQ(groups.size(), 3u) << templ;

    // The fine dictionary: identity projection, the calibration fitted with a positive slope.
    EXPECT_EQ(folder.fine.D, 456);
    EXPECT_EQ(folder.fine.F, 456);
    EXPECT_EQ(folder.fine.S, 0);
    EXPECT_EQ(folder.fine.projection[7][7], 1.0f);
    EXPECT_EQ(folder.fine.projection[7][8], 0.0f);
    EXPECT_GT(folder.fine.G2, 0.0f);
    for (float v : folder.fine.ambiguity) EXPECT_EQ(v, 0.0f);
    ASSERT_EQ(folder.fine.sizes.size(), 3u);
    EXPECT_EQ(folder.fine.sizes[2].code, 0x889F);
    EXPECT_EQ(folder.fine.sizes[2].height, 100); /* the kanji is its own median */
}

// A face whose glyph lies far from the others' keeps a template of its own, so the mean of the
// others does not move towards it; faces that draw a code alike share one. Each template is
// the mean of its own fonts' samples, and a code's templates stay one run.
TEST(DicgenClassifier, FacesOfAnotherShapeKeepATemplateOfTheirOwn) {
    std::vector<dicgen::SampleFeature> samples;
    auto add = [&](uint16_t code, uint8_t font, uint8_t level) {
        for (uint32_t k = 0; k < 3; ++k) {
            dicgen::SampleFeature s = sample(code, 2, 0, k);
            s.font = font;
            s.coarse.fill(static_cast<uint8_t>(level + k));
            s.directional.fill(static_cast<uint8_t>(level + k));
            samples.push_back(s);
        }
    };
    add(0x817C, 0, 20); /* － in three faces, the third of another shape */
    add(0x817C, 1, 20);
    add(0x817C, 2, 120);
    add(0x8260, 0, 60); /* Ａ in two alike faces */
    add(0x8260, 1, 60);
    const auto folder = dicgen::makeClassifier(samples, 1, dicgen::kMaxFontGroups);
    ASSERT_EQ(folder.blue.size(), 3u);
    EXPECT_EQ(folder.blue[0].code, 0x817C);
    EXPECT_EQ(folder.blue[1].code, 0x817C);
    EXPECT_EQ(folder.blue[2].code, 0x8260);
    /* The means of fonts 0 and 1, of font 2 alone, of both faces of Ａ. */
    EXPECT_EQ(folder.blue[0].vec[0], 21);
    EXPECT_EQ(folder.blue[1].vec[0], 121);
    EXPECT_EQ(folder.blue[2].vec[0], 61);
    ASSERT_EQ(folder.fine.templates.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(folder.fine.templates[i].code, folder.blue[i].code);
    EXPECT_EQ(dicgen::templateCodes(folder), (std::vector<uint16_t>{0x817C, 0x8260}));
}

// A blurred card glyph's samples (a setting kept apart) make templates of their own: the
// clean templates, the tree's prototypes, the calibration and the typical sizes stay what the
// clean samples alone give, and every template, apart ones too, is leafed under the greens.
TEST(DicgenClassifier, BlurredCardSamplesMakeTemplatesApartFromTheClean) {
    std::vector<dicgen::SampleFeature> clean, all;
    for (uint16_t code : {0x82A0, 0x889F, 0x88A0, 0x8260}) {
        for (uint8_t style : {0, 1}) {
            for (uint32_t k = 0; k < 4; ++k) {
                dicgen::SampleFeature s = sample(code, style, 0, k);
                s.setting = 0;
                clean.push_back(s);
                all.push_back(s);
                if (code == 0x8260) continue; /* a letter has no blurred samples */
                dicgen::SampleFeature blurred = s;
                blurred.setting = 1;
                for (auto &v : blurred.coarse) v = static_cast<uint8_t>(std::min(255, v + 40));
                for (auto &v : blurred.directional) v = static_cast<uint8_t>(v / 2);
                blurred.inkWidth = static_cast<uint16_t>(s.inkWidth + 6);
                all.push_back(blurred);
            }
        }
    }
    const std::vector<uint8_t> apart = {0, 1};
    const auto base = dicgen::makeClassifier(clean, 1, 1, apart);
    const auto folder = dicgen::makeClassifier(all, 1, 1, apart);
    ASSERT_EQ(base.blue.size(), 8u);
    ASSERT_EQ(folder.blue.size(), 14u); /* three codes in two families, twice */
    // Each clean template is found unchanged among the folder's; the rest are the blurred ones.
    size_t same = 0;
    for (const auto &t : folder.blue) {
        same += std::any_of(base.blue.begin(), base.blue.end(),
                            [&](const auto &b) { return b.code == t.code && b.vec == t.vec; });
    }
    EXPECT_EQ(same, 8u);
    // The prototypes cluster the clean templates alone.
    ASSERT_EQ(folder.green.size(), base.green.size());
    for (size_t g = 0; g < base.green.size(); ++g)
        EXPECT_EQ(folder.green[g].vec, base.green[g].vec);
    for (size_t r = 0; r < base.red.size(); ++r) EXPECT_EQ(folder.red[r].vec, base.red[r].vec);
    EXPECT_EQ(folder.fine.G1, base.fine.G1);
    EXPECT_EQ(folder.fine.G2, base.fine.G2);
    ASSERT_EQ(folder.fine.sizes.size(), base.fine.sizes.size());
    for (size_t i = 0; i < base.fine.sizes.size(); ++i) {
        EXPECT_EQ(folder.fine.sizes[i].width, base.fine.sizes[i].width);
    }
    std::set<uint32_t> leafed, greensWithLeaves;
    for (const auto &leaf : folder.greenLeaves) {
        leafed.insert(leaf.templ);
        greensWithLeaves.insert(leaf.group);
    }
    EXPECT_EQ(leafed.size(), folder.blue.size());
    EXPECT_EQ(greensWithLeaves.size(), folder.green.size());
    // Without the setting marked, the blurred samples fall into the clean means.
    EXPECT_EQ(dicgen::makeClassifier(all).blue.size(), 8u);
}

// An added face's samples make templates of their own, grouped by shape among the added faces
// alone (at most kMaxFontGroups a code): the base faces' templates, the tree's prototypes, the
// calibration and the typical sizes stay what the base faces alone give.
TEST(DicgenClassifier, AddedFacesMakeTemplatesApartFromTheBaseFaces) {
    std::vector<dicgen::SampleFeature> base, all;
    for (uint16_t code : {0x82A0, 0x889F, 0x8260, 0x8261}) {
        for (uint32_t k = 0; k < 4; ++k) {
            dicgen::SampleFeature s = sample(code, 2, 0, k);
            s.font = 0;
            base.push_back(s);
            all.push_back(s);
            if (!dicgen::isLatinCode(code)) continue; /* the added faces draw the letters */
            for (uint8_t font : {1, 2, 3, 4}) {
                dicgen::SampleFeature added = s;
                added.font = font;
                /* Faces 1 and 2 alike, 3 and 4 each of a shape of its own. */
                const int shift = font <= 2 ? 30 : font == 3 ? 90 : 150;
                for (auto &v : added.coarse) v = static_cast<uint8_t>((v + shift) % 256);
                for (auto &v : added.directional) v = static_cast<uint8_t>(v / 2 + font);
                added.inkWidth = static_cast<uint16_t>(s.inkWidth + 9);
                all.push_back(added);
            }
        }
    }
    const std::vector<bool> addedFonts = {false, true, true, true, true};
    const auto before = dicgen::makeClassifier(base, 1, 1, {}, addedFonts);
    const auto folder = dicgen::makeClassifier(all, 1, 1, {}, addedFonts);
    ASSERT_EQ(before.blue.size(), 4u);
    ASSERT_EQ(folder.blue.size(), 10u); /* two letters with three added templates each */
    size_t same = 0;
    for (const auto &t : folder.blue) {
        same += std::any_of(before.blue.begin(), before.blue.end(),
                            [&](const auto &b) { return b.code == t.code && b.vec == t.vec; });
    }
    EXPECT_EQ(same, 4u);
    ASSERT_EQ(folder.green.size(), before.green.size());
    for (size_t g = 0; g < before.green.size(); ++g)
        EXPECT_EQ(folder.green[g].vec, before.green[g].vec);
    EXPECT_EQ(folder.fine.G1, before.fine.G1);
    EXPECT_EQ(folder.fine.G2, before.fine.G2);
    ASSERT_EQ(folder.fine.sizes.size(), before.fine.sizes.size());
    for (size_t i = 0; i < before.fine.sizes.size(); ++i)
        EXPECT_EQ(folder.fine.sizes[i].width, before.fine.sizes[i].width);
    std::set<uint32_t> leafed;
    for (const auto &leaf : folder.greenLeaves) leafed.insert(leaf.templ);
    EXPECT_EQ(leafed.size(), folder.blue.size());
    // Not marked added, the same faces fall into the base faces' one mean per letter.
    EXPECT_EQ(dicgen::makeClassifier(all).blue.size(), 4u);
}

// Every prototype leads somewhere: a parent that no child counts among its nearest (a k-means
// centre left far from its members) is linked to its nearest child, and a green prototype no
// template counts among its nearest holds its nearest template, as the engine's loader asks.
TEST(DicgenClassifier, EveryPrototypeIsLinkedAndEveryGreenHoldsATemplate) {
    std::vector<dicgen::SampleFeature> samples;
    for (uint16_t code = 0x889F; code < 0x889F + 60; ++code) {
        dicgen::SampleFeature s = sample(code, 0, 0, 0);
        /* Four groups of 15 codes whose templates are alike: centres drawn from one group are
         * equal, and a template's nearest few take the lowest of them only. */
        s.coarse.fill(static_cast<uint8_t>(40 * (code % 4)));
        samples.push_back(s);
    }
    const auto folder = dicgen::makeClassifier(samples);
    auto linkedParents = [](const std::vector<datafiles::Link> &links) {
        std::set<uint32_t> parents;
        for (const auto &l : links) parents.insert(l.parent);
        return parents.size();
    };
    EXPECT_EQ(linkedParents(folder.redLinks), folder.red.size());
    EXPECT_EQ(linkedParents(folder.yellowLinks), folder.yellow.size());
    std::set<uint32_t> greens;
    for (const auto &leaf : folder.greenLeaves) greens.insert(leaf.group);
    EXPECT_EQ(greens.size(), folder.green.size());
}

TEST(DicgenClassifier, KMeansIsSeededAndKeepsAtMostOneCentrePerVector) {
    std::vector<std::vector<uint8_t>> data;
    std::mt19937 random(5);
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> v(16);
        const int cluster = i % 3;
        for (auto &x : v) x = static_cast<uint8_t>(cluster * 80 + random() % 10);
        data.push_back(v);
    }
    std::vector<const uint8_t *> vectors;
    for (const auto &v : data) vectors.push_back(v.data());
    const auto a = dicgen::kMeans(vectors, 16, 3, 42, 10);
    EXPECT_EQ(a, dicgen::kMeans(vectors, 16, 3, 42, 10));
    ASSERT_EQ(a.size(), 3u);
    std::set<int> levels;
    for (const auto &c : a) levels.insert(c[0] / 80);
    EXPECT_EQ(levels.size(), 3u); /* one centre in each cluster */
    EXPECT_EQ(dicgen::kMeans({vectors[0], vectors[1]}, 16, 32, 1, 5).size(), 2u);
}

int32_t plainDistance(const uint8_t *a, const uint8_t *b, int32_t dims) {
    int32_t sum = 0;
    for (int32_t i = 0; i < dims; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

// The clustering and the check compare the distance with their bound only: within it, the
// whole sum; past it, some value above it.
TEST(DicgenClassifier, DistanceWithinGivesTheSumOrAValuePastTheBound) {
    // Vectors at an offset of one byte (no alignment), extreme values (squares of 255) and
    // lengths that end inside a group of eight.
    std::mt19937 random(11);
    std::vector<uint8_t> a(200), b(200);
    for (int round = 0; round < 40; ++round) {
        for (auto &x : a)
            x = static_cast<uint8_t>(round % 4 == 0 ? (random() % 2) * 255 : random());
        for (auto &x : b)
            x = static_cast<uint8_t>(round % 4 == 0 ? (random() % 2) * 255 : random());
        for (int32_t dims : {0, 5, 8, 27, 28, 29, 56, 100, 196}) {
            const int32_t whole = plainDistance(a.data() + 1, b.data() + 1, dims);
            for (int32_t bound : {INT32_MAX, whole, whole - 1, whole / 2, 0}) {
                const int32_t d = dicgen::distanceWithin(a.data() + 1, b.data() + 1, dims, bound);
                if (whole <= bound)
                    EXPECT_EQ(d, whole) << "dims " << dims << " bound " << bound;
                else
                    EXPECT_GT(d, bound) << "dims " << dims << " bound " << bound;
            }
        }
    }
}

}  // namespace

namespace {

// The fonts the generator trains on and their renderers; empty when they are not installed.
struct TrainingFonts {
    std::vector<dicgen::FontSource> fonts = dicgen::findFonts();
    std::vector<dicgen::GlyphRenderer> renderers;
    TrainingFonts() {
        for (const auto &f : fonts) {
            auto r = dicgen::GlyphRenderer::open(f);
            if (!r) {
                renderers.clear();
                return;
            }
            renderers.push_back(std::move(*r));
        }
    }
    int index(const std::string &name) const {
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i].name == name) return static_cast<int>(i);
        return -1;
    }
};

}  // namespace

// The fixed-width Gothic and Mincho faces draw these Greek and Cyrillic letters with the
// glyphs of Latin letters: neither they nor their proportional twins give the letters samples,
// so a card's letter of that shape reads as the Latin one. Letters of their own shape keep
// their samples, and the full-width Latin letters get the fixed-width faces' half-width ASCII
// glyphs besides their own (IPAGothic's l has a foot that no full-width ｌ has).
TEST(DicgenSampleJobs, LookAlikesOfLatinLettersGiveNoSamples) {
    const TrainingFonts t;
    const int gothic = t.index("IPAGothic"), pGothic = t.index("IPAPGothic");
    const int mincho = t.index("IPAMincho");
    if (t.renderers.empty() || gothic < 0 || pGothic < 0 || mincho < 0) {
        GTEST_SKIP() << "the IPA fonts are not installed";
    }
    std::map<char32_t, uint16_t> sjisOf;
    for (const auto &c : dicgen::codeSet()) sjisOf[c.character] = c.sjis;
    const std::u32string drawnAsLatin = U"ΑΒΕΖΗΙΚΜΝΟΡΤΥΧАВЕМНОРСТХаеорсух";
    const std::u32string ownShape = U"λπωДЖЯдждКБ"; /* IPAGothic's К is not its Ｋ */
    const std::u32string latin = U"ａｅｏｐｃｘｙｌＡＢＥＨＫＭＮＯＰＴＸＹＺ";
    std::vector<dicgen::CodeEntry> codes;
    for (const std::u32string *set : {&drawnAsLatin, &ownShape, &latin}) {
        for (char32_t c : *set) {
            ASSERT_EQ(sjisOf.count(c), 1u) << static_cast<uint32_t>(c);
            codes.push_back({sjisOf[c], c});
        }
    }
    const auto jobs = dicgen::sampleJobs(t.fonts, t.renderers, codes);
    // The characters drawn for a code by a font, with the family kept.
    auto drawn = [&](char32_t code, int font) {
        std::set<std::pair<char32_t, uint8_t>> out;
        for (const auto &j : jobs) {
            if (j.code == sjisOf[code] && j.font == font) out.insert({j.character, j.style});
        }
        return out;
    };
    using Drawn = std::set<std::pair<char32_t, uint8_t>>;
    const auto g = static_cast<uint8_t>(dicgen::Style::Gothic);
    const auto m = static_cast<uint8_t>(dicgen::Style::Mincho);
    for (char32_t c : drawnAsLatin) {
        EXPECT_TRUE(drawn(c, gothic).empty()) << static_cast<uint32_t>(c);
        EXPECT_TRUE(drawn(c, pGothic).empty()) << static_cast<uint32_t>(c);
    }
    for (char32_t c : ownShape) {
        EXPECT_EQ(drawn(c, gothic), (Drawn{{c, g}})) << static_cast<uint32_t>(c);
        EXPECT_EQ(drawn(c, pGothic), (Drawn{{c, g}})) << static_cast<uint32_t>(c);
        EXPECT_EQ(drawn(c, mincho), (Drawn{{c, m}})) << static_cast<uint32_t>(c);
    }
    // IPAGothic's М is its Ｍ, IPAMincho's not: the family decides.
    EXPECT_EQ(drawn(U'М', mincho), (Drawn{{U'М', m}}));
    for (char32_t c : latin) {
        const char32_t ascii = c - 0xFEE0;
        EXPECT_EQ(drawn(c, gothic),
                  (Drawn{{c, g}, {ascii, static_cast<uint8_t>(dicgen::Style::HalfGothic)}}))
            << static_cast<uint32_t>(c);
        EXPECT_EQ(drawn(c, mincho),
                  (Drawn{{c, m}, {ascii, static_cast<uint8_t>(dicgen::Style::HalfMincho)}}))
            << static_cast<uint32_t>(c);
        EXPECT_EQ(drawn(c, pGothic),
                  (Drawn{{c, g}, {ascii, static_cast<uint8_t>(dicgen::Style::Ascii)}}))
            << static_cast<uint32_t>(c);
    }
}

// A setting for the ASCII glyphs gives samples of the jobs of the ASCII and half-width
// families only: IPAGothic's full-width ｊ has its clean sample and no other, its half-width
// j and DejaVu Sans's j both.
TEST(DicgenSampleJobs, ASettingForTheAsciiGlyphsSkipsTheOtherFamilies) {
    const TrainingFonts t;
    const int gothic = t.index("IPAGothic"), sans = t.index("DejaVu Sans");
    if (t.renderers.empty() || gothic < 0 || sans < 0) {
        GTEST_SKIP() << "the training fonts are not installed";
    }
    using dicgen::Style;
    const uint16_t j = 0x828A; /* ｊ */
    const std::vector<dicgen::SampleJob> jobs = {
        {j, U'ｊ', static_cast<uint8_t>(gothic), static_cast<uint8_t>(Style::Gothic), 0},
        {j, U'j', static_cast<uint8_t>(gothic), static_cast<uint8_t>(Style::HalfGothic), 0},
        {j, U'j', static_cast<uint8_t>(sans), static_cast<uint8_t>(Style::Ascii), 0}};
    dicgen::RenderSetting clean, cut;
    clean.pixelSize = cut.pixelSize = 40;
    cut.threshold = 64;
    cut.gaussTenths = 10;
    cut.asciiOnly = true;
    std::vector<dicgen::SampleFeature> samples;
    ASSERT_TRUE(dicgen::computeFeatures(t.fonts, jobs, {clean, cut}, 1, &samples));
    std::multiset<std::pair<uint8_t, uint8_t>> got; /* family, setting */
    for (const auto &f : samples) got.insert({f.style, f.setting});
    const auto g = static_cast<uint8_t>(Style::Gothic);
    const auto h = static_cast<uint8_t>(Style::HalfGothic);
    const auto a = static_cast<uint8_t>(Style::Ascii);
    EXPECT_EQ(got,
              (std::multiset<std::pair<uint8_t, uint8_t>>{{g, 0}, {h, 0}, {h, 1}, {a, 0}, {a, 1}}));
}

// Two inks are the same letter when their boxes are within a pixel and at most one pixel in 16
// differs at the best shift: a glyph and itself, and itself moved by a pixel, are; a glyph
// and another letter's, or its own with a stroke added, are not.
TEST(DicgenSampleJobs, InkDifferenceAllowsAShiftOfAPixel) {
    auto ink = [](const std::vector<std::string> &rows) {
        dicgen::GlyphInk g;
        g.height = static_cast<int32_t>(rows.size());
        g.width = static_cast<int32_t>(rows[0].size());
        for (const auto &r : rows) {
            for (char c : r) {
                g.bits.push_back(c == '#');
                g.count += c == '#';
            }
        }
        return g;
    };
    const auto o = ink({".##.", "#..#", "#..#", "#..#", ".##."});
    const auto oWide = ink({"..##.", ".#..#", ".#..#", ".#..#", "..##."}); /* a blank column */
    const auto c = ink({".##.", "#...", "#...", "#...", ".##."});
    const auto big = ink({".####.", "#....#", "#....#", "#....#", "#....#", ".####."});
    EXPECT_EQ(dicgen::inkDifference(o, o), 0);
    EXPECT_EQ(dicgen::inkDifference(o, oWide), 0);
    EXPECT_EQ(dicgen::inkDifference(o, c), 3);
    EXPECT_EQ(dicgen::inkDifference(o, big), INT32_MAX);
    EXPECT_EQ(dicgen::inkDifference(o, dicgen::GlyphInk{}), INT32_MAX);
}

// The scanned glyphs' settings (groups 2 and up): a digit's or Latin letter's samples keep a
// template per setting, a kana's or kanji's share one, beside the card glyph's (group 1).
TEST(DicgenClassifier, ScannedLatinGlyphsKeepATemplatePerSetting) {
    std::vector<dicgen::SampleFeature> samples;
    for (uint16_t code : {0x8260 /* Ａ */, 0x8252 /* ３ */, 0x889F /* 亜 */}) {
        for (uint8_t setting = 0; setting < 4; ++setting) {
            for (uint32_t k = 0; k < 2; ++k) {
                dicgen::SampleFeature s = sample(code, 0, 0, k);
                s.setting = setting;
                for (auto &v : s.coarse) v = static_cast<uint8_t>(v / (setting + 1));
                samples.push_back(s);
            }
        }
    }
    const std::vector<uint8_t> groups = {0, 1, 2, 3};
    const auto folder = dicgen::makeClassifier(samples, 1, 1, groups);
    std::map<uint16_t, int> perCode;
    for (const auto &t : folder.blue) ++perCode[t.code];
    EXPECT_EQ(perCode[0x8260], 4);
    EXPECT_EQ(perCode[0x8252], 4);
    EXPECT_EQ(perCode[0x889F], 3); /* clean, card glyph, the scanned settings together */
}

// Degraded templates that add nothing are merged: one whose samples lie as near their code's
// clean template goes, widening the clean one's size classes; two degraded templates near each
// other but far from the clean one become one mean; one as far from its clean template as from
// other codes, and every Latin letter's, stay.
TEST(DicgenClassifier, DegradedTemplatesNearTheirTwinsAreMerged) {
    std::vector<dicgen::SampleFeature> samples;
    auto add = [&](uint16_t code, uint8_t setting, int kind) {
        for (uint32_t k = 0; k < 3; ++k) {
            dicgen::SampleFeature s = sample(code, 0, 0, k);
            s.setting = setting;
            if (kind == 1) s.sizeClass = 0x02; /* near the clean glyph, another box class */
            if (kind >= 2) { /* the clean glyph inverted: far from it and from other codes */
                for (auto &v : s.directional) v = static_cast<uint8_t>(70 - v + (kind - 2));
            }
            samples.push_back(s);
        }
    };
    for (uint16_t code : {0x889F, 0x88A0, 0x88A1, 0x8260, 0x8261, 0x8262}) add(code, 0, 0);
    add(0x889F, 1, 1); /* 亜: the card glyph as the clean one: goes */
    add(0x88A0, 1, 2); /* 唖: far: stays */
    add(0x88A1, 1, 2); /* 娃: both degraded glyphs alike and far: one template */
    add(0x88A1, 2, 3);
    add(0x8260, 1, 1); /* Ａ: a letter's degraded templates all stay */
    const std::vector<uint8_t> groups = {0, 1, 2};
    const auto before = dicgen::makeClassifier(samples, 1, 1, groups);
    const auto folder = dicgen::makeClassifier(samples, 1, 1, groups, {}, 0.5f);
    auto perCode = [](const datafiles::ClassifierFolder &f) {
        std::map<uint16_t, int> n;
        for (const auto &t : f.blue) ++n[t.code];
        return n;
    };
    EXPECT_EQ(perCode(before),
              (std::map<uint16_t, int>{
                  {0x889F, 2}, {0x88A0, 2}, {0x88A1, 3}, {0x8260, 2}, {0x8261, 1}, {0x8262, 1}}));
    EXPECT_EQ(perCode(folder),
              (std::map<uint16_t, int>{
                  {0x889F, 1}, {0x88A0, 2}, {0x88A1, 2}, {0x8260, 2}, {0x8261, 1}, {0x8262, 1}}));
    ASSERT_EQ(folder.fine.templates.size(), folder.blue.size());
    // The clean templates keep their vectors; 亜's takes the card glyph's box class.
    for (const auto &t : before.blue) {
        if (t.sizeClass != 0x09 || t.code == 0x88A1) continue;
        const bool found = std::any_of(folder.blue.begin(), folder.blue.end(), [&](const auto &b) {
            return b.code == t.code && b.vec == t.vec;
        });
        EXPECT_TRUE(found) << std::hex << t.code;
    }
    for (const auto &t : folder.blue) {
        if (t.code == 0x889F) {
            EXPECT_EQ(t.sizeClass, 0x09 | 0x02);
        }
    }
    // 娃's degraded template is the mean over both degraded settings' samples.
    std::vector<float> mean(dicgen::kDirectionalBytes, 0);
    float power[dicgen::kDirectionalBytes];
    int merged = 0;
    for (const auto &s : samples) {
        if (s.code != 0x88A1 || s.setting == 0) continue;
        dicgen::powerFeature(s.directional.data(), power);
        for (int d = 0; d < dicgen::kDirectionalBytes; ++d) mean[d] += power[d] / 6;
        ++merged;
    }
    ASSERT_EQ(merged, 6);
    const bool hasMean =
        std::any_of(folder.fine.templates.begin(), folder.fine.templates.end(), [&](const auto &t) {
            if (t.code != 0x88A1) return false;
            for (int d = 0; d < dicgen::kDirectionalBytes; ++d) {
                if (std::fabs(t.vec[d] - mean[d]) > 1e-3f) return false;
            }
            return true;
        });
    EXPECT_TRUE(hasMean);
    // Every template is leafed, the merged folder's tree as the unmerged one's.
    std::set<uint32_t> leafed;
    for (const auto &leaf : folder.greenLeaves) leafed.insert(leaf.templ);
    EXPECT_EQ(leafed.size(), folder.blue.size());
    EXPECT_EQ(folder.fine.G1, before.fine.G1);
    EXPECT_EQ(folder.fine.G2, before.fine.G2);
}

// A lone character's look-alikes: the same shape at another size, and a face's glyphs alike
// once scaled to one box (DejaVu Sans draws l and I as bars), never two digits of their own
// shapes nor a digit and a letter of another width.
TEST(DicgenLookAlike, SizeTwinsAndGlyphsAlikeOnceScaled) {
    for (const auto &[a, b, twin] : {std::tuple{U'ぁ', U'あ', true},
                                     {U'ッ', U'ツ', true},
                                     {U'ヵ', U'カ', true},
                                     {U'ｃ', U'Ｃ', true},
                                     {U'Ｏ', U'ｏ', true},
                                     {U'ａ', U'Ａ', false},
                                     {U'あ', U'あ', false},
                                     {U'カ', U'力', false}}) {
        EXPECT_EQ(dicgen::sameShapeOtherSize(a, b), twin) << static_cast<uint32_t>(a);
    }
    std::optional<dicgen::GlyphRenderer> sans;
    for (const auto &f : dicgen::findFonts()) {
        if (f.name == "DejaVu Sans") sans = dicgen::GlyphRenderer::open(f);
    }
    if (!sans) GTEST_SKIP() << "DejaVu Sans is not installed";
    EXPECT_TRUE(dicgen::alikeOnceScaled(*sans, U'l', U'I'));
    EXPECT_FALSE(dicgen::alikeOnceScaled(*sans, U'3', U'5'));
    EXPECT_FALSE(dicgen::alikeOnceScaled(*sans, U'0', U'O'));
    EXPECT_FALSE(dicgen::alikeOnceScaled(*sans, U'l', U'l'));
}
