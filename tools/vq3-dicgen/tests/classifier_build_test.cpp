// The main classifier made from sample features: a template per code, family and form with the
// vertical-form bits, the tree's sizes and links, and a seeded clustering that repeats itself.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "build.h"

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
        EXPECT_EQ(folder.blue[i].norm, 0.0f);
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

}  // namespace
