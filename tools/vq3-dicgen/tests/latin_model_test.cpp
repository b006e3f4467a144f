// The Latin classifier learned from the installed fonts: its layout choices, its held-out
// reads, the fitted scale and that two runs give the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "font_groups.h"
#include "latin_model.h"

namespace {

TEST(DicgenLatinClassifier, ClassesScaleAndHeldOutReads) {
    const auto fonts = dicgen::findFonts();
    ASSERT_FALSE(fonts.empty());
    // Ａ ａ ｘ ３ ７ Ｗ － ． ＠ ？: no two alike (０ and Ｏ, say, are told apart by context).
    const std::vector<uint16_t> codes = {0x8260, 0x8281, 0x8298, 0x8252, 0x8256,
                                         0x8276, 0x817C, 0x8144, 0x8197, 0x8148};
    std::string error;
    const auto fit = dicgen::fitLatinClassifier(fonts, dicgen::Profile::Ci, codes, &error,
                                                dicgen::kMaxFontGroups);
    ASSERT_TRUE(fit) << error;
    const auto &dic = fit->dic;
    EXPECT_EQ(dic.D, 457);
    EXPECT_EQ(dic.L, 457);
    EXPECT_EQ(dic.S, 0);
    ASSERT_EQ(dic.projection.size(), 457u);
    EXPECT_EQ(dic.projection[200][200], 1.0f);
    EXPECT_EQ(std::count(dic.projection[200].begin(), dic.projection[200].end(), 0.0f), 456);
    // The aspect value, last, weighted by the chosen weight: more than 1 for a set with a dot
    // and a dash, which differ from a letter's block mostly in their aspect.
    EXPECT_GT(fit->aspectWeight, 1.0f);
    EXPECT_EQ(dic.projection[456][456], fit->aspectWeight);
    EXPECT_EQ(std::count(dic.projection[456].begin(), dic.projection[456].end(), 0.0f), 456);

    // Classes per code and family: Gothic and Mincho from the IPA fonts, ASCII from every
    // font's ASCII glyphs, each a class per group of fonts that draw the code alike (one to
    // kMaxFontGroups), the added faces' ASCII glyphs in groups of their own; a letter up to as
    // many again for each scanned-glyph setting it learns.
    std::map<uint16_t, size_t> perCode;
    for (const auto &c : dic.classes) ++perCode[c.code];
    for (const auto &[code, n] : perCode) {
        size_t settings = 1;
        for (const auto &s : dicgen::trainingSettings(dicgen::Profile::Ci)) {
            settings += dicgen::learnsScannedGlyph(s, code);
        }
        EXPECT_GE(n, 3u) << code;
        EXPECT_LE(n, settings * 4u * dicgen::kMaxFontGroups) << code;
    }
    std::set<uint16_t> seen;
    for (const auto &c : dic.classes) {
        EXPECT_EQ(c.kind, 1);
        EXPECT_EQ(c.vec.size(), 457u);
        EXPECT_TRUE(std::find(codes.begin(), codes.end(), c.code) != codes.end()) << c.code;
        EXPECT_LE(*std::max_element(c.vec.begin(), c.vec.end() - 1), 1.0f);
        EXPECT_LE(c.vec.back(), fit->aspectWeight);
        seen.insert(c.code);
    }
    EXPECT_EQ(seen.size(), codes.size());

    // The scale puts the fitted limit at 900; most correct reads are sure, few wrong ones.
    EXPECT_EQ(dic.A, 0.0f);
    EXPECT_EQ(dic.B, 1.0f);
    EXPECT_EQ(dic.E, 0.0f);
    EXPECT_NEAR((fit->limit - dic.A) / dic.B * 0.35f * dic.C * 0.8f + dic.E, 900.0f, 0.01f);
    ASSERT_GT(fit->heldOut, 0u);
    EXPECT_GE(fit->top1 * 100, fit->heldOut * 90) << fit->top1 << " of " << fit->heldOut;
    EXPECT_GE(fit->correctSure * 100, fit->heldOut * 95) << fit->correctSure;
    EXPECT_LE(fit->wrongSure * 100, fit->heldOut * 25) << fit->wrongSure;

    // Seeded and ordered: a second run gives the same file.
    const auto again = dicgen::fitLatinClassifier(fonts, dicgen::Profile::Ci, codes, &error,
                                                  dicgen::kMaxFontGroups);
    ASSERT_TRUE(again);
    EXPECT_EQ(datafiles::latinDictionaryBytes(again->dic), datafiles::latinDictionaryBytes(dic));

    EXPECT_FALSE(dicgen::fitLatinClassifier({}, dicgen::Profile::Ci, codes, &error));
    EXPECT_FALSE(error.empty());
}

// The added faces only add classes: the base faces' classes, in their order, and the aspect
// weight are what the base faces alone give.
TEST(DicgenLatinClassifier, AddedFacesLeaveTheBaseFacesClassesAsTheyWere) {
    const auto fonts = dicgen::findFonts();
    std::vector<dicgen::FontSource> base;
    for (const auto &f : fonts) {
        if (!f.added) base.push_back(f);
    }
    if (base.size() == fonts.size()) GTEST_SKIP() << "no added face installed";
    const std::vector<uint16_t> codes = {0x8260, 0x8281, 0x8298, 0x8252, 0x817C, 0x8144, 0x828C};
    std::string error;
    const auto without = dicgen::fitLatinClassifier(base, dicgen::Profile::Ci, codes, &error);
    const auto with = dicgen::fitLatinClassifier(fonts, dicgen::Profile::Ci, codes, &error);
    ASSERT_TRUE(without && with) << error;
    EXPECT_EQ(with->aspectWeight, without->aspectWeight);
    ASSERT_GT(with->dic.classes.size(), without->dic.classes.size());
    size_t next = 0;
    for (const auto &c : with->dic.classes) {
        if (next < without->dic.classes.size() && c.code == without->dic.classes[next].code &&
            c.vec == without->dic.classes[next].vec) {
            ++next;
        }
    }
    EXPECT_EQ(next, without->dic.classes.size());
}

// The scanned glyph only adds classes, and only to the letters: the clean classes, in their
// order, and the aspect weight are what the clean samples alone give, the digits and marks keep
// their classes, a letter gains some; the settings learned are the letters' scanned ones.
TEST(DicgenLatinClassifier, ScannedGlyphsAddClassesOfLettersOnly) {
    const auto fonts = dicgen::findFonts();
    ASSERT_FALSE(fonts.empty());
    // Ｗ ｅ ｃ ｔ ｌ ８ １ ｇ, and － ． ＠, which learn no scanned glyph.
    const std::vector<uint16_t> codes = {0x8276, 0x8285, 0x8283, 0x8294, 0x828C, 0x8257,
                                         0x8250, 0x8287, 0x817C, 0x8144, 0x8197};
    std::string error;
    const auto clean =
        dicgen::fitLatinClassifier(fonts, dicgen::Profile::Ci, codes, &error, 1, false);
    const auto with = dicgen::fitLatinClassifier(fonts, dicgen::Profile::Ci, codes, &error);
    ASSERT_TRUE(clean && with) << error;
    EXPECT_EQ(with->aspectWeight, clean->aspectWeight);
    size_t next = 0;
    for (const auto &c : with->dic.classes) {
        if (next < clean->dic.classes.size() && c.code == clean->dic.classes[next].code &&
            c.vec == clean->dic.classes[next].vec) {
            ++next;
        }
    }
    EXPECT_EQ(next, clean->dic.classes.size());
    std::map<uint16_t, size_t> before, after;
    for (const auto &c : clean->dic.classes) ++before[c.code];
    for (const auto &c : with->dic.classes) ++after[c.code];
    for (uint16_t code : codes) {
        const bool letter = code >= 0x8260 && code <= 0x829A;
        if (letter) {
            EXPECT_GT(after[code], before[code]) << std::hex << code;
        } else {
            EXPECT_EQ(after[code], before[code]) << std::hex << code;
        }
    }
    // The letters learn the scanned settings cut at the middle threshold or above, never a
    // clean setting, the thickened cut or a digit's.
    size_t learned = 0;
    for (const auto &s : dicgen::trainingSettings(dicgen::Profile::Ci)) {
        const bool learns = dicgen::learnsScannedGlyph(s, 0x8294);
        learned += learns;
        if (learns) EXPECT_TRUE(s.apart && s.alsoLatin && s.threshold >= 128);
        EXPECT_FALSE(dicgen::learnsScannedGlyph(s, 0x8257));
        EXPECT_FALSE(dicgen::learnsScannedGlyph(s, 0x817C));
    }
    EXPECT_GT(learned, 0u);
    EXPECT_GE(with->top1 * 100, with->heldOut * 90) << with->top1 << " of " << with->heldOut;
}

}  // namespace
