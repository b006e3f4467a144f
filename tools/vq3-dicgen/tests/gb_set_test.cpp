// The GB classifier set's classes and renders, and its fit from a few classes' samples: the
// same bytes on any number of threads, the distance scale it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "chn_folder.h"
#include "font_groups.h"
#include "gb_set.h"
#include "korean_folder.h"
#include "platform/fonts.h"

namespace {

using dicgen::GbClass;

// Drives the classifier set's steps in the order they depend on each other: choose fonts, open a
// renderer for each in the same order, list the classes, make sample jobs, compute features, then
// fit. A job or sample names its class by position in the class list, not by GB code, and its face
// by position in the font list, so neither list may be reordered once jobs exist. The fits are
// compared as file bytes or as ranges of values per class. Tests that need installed faces skip
// themselves when too few are found. The lookup below matches code and attribute together, since
// one code can have several classes, and returns a pointer into the caller's vector, or null.
const GbClass *find(const std::vector<GbClass> &classes, uint16_t code, int16_t attribute) {
    for (const GbClass &c : classes) {
        if (c.code == code && c.attribute == attribute) return &c;
    }
    return nullptr;
}

TEST(GbSet, ClassesCoverGb2312TheTestedAdditionsTraditionalAndVerticalForms) {
    const auto classes = dicgen::gbClasses();
    EXPECT_LE(classes.size(), datafiles::kGbSetClasses);
    // The lower bound catches a list that lost a whole range of characters, which the upper bound
    // and the handful of cases below could miss.
    EXPECT_GT(classes.size(), 9000u);
    // Order is by code alone, so the classes of one code that differ in attribute may stand in
    // either order: the comparison is strict and equal neighbours pass.
    EXPECT_TRUE(std::is_sorted(classes.begin(), classes.end(),
                               [](const GbClass &a, const GbClass &b) { return a.code < b.code; }));
    const struct {
        const char *what;
        char32_t character;
        int16_t attribute;
        bool traditionalOnly;
        bool traditionalToo;
    } cases[] = {
        {"level-1 hanzi, simplified only", U'国', 0, false, false},
        {"level-1 hanzi of both scripts", U'北', 0, false, true},
        {"level-2 hanzi (Big5 level 2)", U'亍', 0, false, false},
        {"GBK addition the stages test", U'㈱', 0, false, false},
        {"full-width digit", U'１', 0, false, false},
        {"traditional of the word lists", U'臺', 0, true, false},
        {"Big5 level 1", U'這', 0, true, false},
        {"long vowel mark, upright twin", U'ー', 1, false, false},
        {"long vowel mark, vertical form", U'ー', 2, false, false},
        {"bracket, vertical form", U'（', 2, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const uint16_t code = dicgen::gbCodeOf(c.character);
        // Stops this test before the lookup, since a character that got code 0 could only be
        // searched for under a code that is not its own.
        ASSERT_NE(code, 0);
        const GbClass *found = find(classes, code, c.attribute);
        // Has to be an assertion that ends the test, as the pointer is dereferenced in the next
        // three checks.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->traditionalOnly, c.traditionalOnly);
        EXPECT_EQ(found->traditionalToo, c.traditionalToo);
        EXPECT_EQ(found->character, c.character);
    }
    // A character vertical text does not turn has no attribute-1 twin.
    EXPECT_EQ(find(classes, dicgen::gbCodeOf(U'啊'), 1), nullptr);
}

TEST(GbSet, RendersComeFromTheFacesOfTheirScript) {
    const auto fonts = dicgen::chineseClassifierFonts();
    std::vector<dicgen::GlyphRenderer> renderers;
    // Pushed in font order, so one index serves both lists; a job's font number is used below to
    // look up the face's name.
    for (const auto &f : fonts) renderers.push_back(*dicgen::GlyphRenderer::open(f));
    // Four is Sans and Serif for each of the two scripts. With fewer, the exact name lists below
    // could not match.
    if (fonts.size() < 4) GTEST_SKIP() << "the Noto CJK SC and TC faces are not installed";
    // The two flags at the end are traditionalOnly and traditionalToo: 臺 sets the first, 北 the
    // second, and the others leave both false. The attribute 2 on ー asks for its vertical form.
    const std::vector<GbClass> classes = {
        {dicgen::gbCodeOf(U'国'), 0, U'国', false, false},
        {dicgen::gbCodeOf(U'臺'), 0, U'臺', true, false},
        {dicgen::gbCodeOf(U'Ａ'), 0, U'Ａ', false, false},
        {dicgen::gbCodeOf(U'ー'), 2, U'ー', false, false},
        {dicgen::gbCodeOf(U'北'), 0, U'北', false, true},
    };
    const auto jobs = dicgen::gbSampleJobs(fonts, renderers, classes);
    // Returns the face names in job order and keeps repeats, so the comparisons below also require
    // that a face draws a character once per class and that the simplified faces come before the
    // traditional ones.
    auto faces = [&](uint16_t number, char32_t drawn) {
        std::vector<std::string> out;
        for (const auto &j : jobs) {
            if (j.code == number && j.character == drawn) out.push_back(fonts[j.font].name);
        }
        return out;
    };
    const std::vector<std::string> simplified = {"Noto Sans CJK SC", "Noto Serif CJK SC"};
    const std::vector<std::string> traditional = {"Noto Sans CJK TC", "Noto Serif CJK TC"};
    EXPECT_EQ(faces(0, U'国'), simplified);
    EXPECT_EQ(faces(1, U'臺'), traditional);
    EXPECT_EQ(faces(2, U'Ａ'), simplified);
    // Class 2 collects samples of two characters, Ａ and A, under one number, so the classifier
    // answers with the full-width code whichever of the two glyphs it sees.
    EXPECT_EQ(faces(2, U'A'), simplified) << "the ASCII glyph cards print";
    EXPECT_EQ(faces(3, U'ー'), simplified);
    EXPECT_EQ(faces(4, U'北'), std::vector<std::string>({"Noto Sans CJK SC", "Noto Serif CJK SC",
                                                         "Noto Sans CJK TC", "Noto Serif CJK TC"}));
    // Class 3 is the one entry with attribute 2, so its jobs alone are turned; a turned job
    // elsewhere would teach an upright class a rotated shape.
    for (const auto &j : jobs) EXPECT_EQ(j.turned, j.code == 3 ? 1 : 0);
}

TEST(GbSet, MainClassifierFacesTeachTheLatinFormsOnly) {
    // Runs before the skip below, so whichever of these faces are present get checked even where
    // the CJK faces are absent. An empty string from refusedFont means the face may be used.
    for (const auto &f : dicgen::gbLatinFaces({})) {
        EXPECT_TRUE(f.latinOnly) << f.name;
        EXPECT_EQ(dicgen::refusedFont(f), "") << "a held-out or reserved face: " << f.path;
    }
    auto fonts = dicgen::chineseClassifierFonts();
    const auto latin = dicgen::gbLatinFaces({});
    if (fonts.size() < 4 || latin.size() < 2) {
        GTEST_SKIP() << "the training faces are not installed";
    }
    // Appended after the CJK faces so that their indexes stay as they were, and before the
    // renderers are opened so that these cover both kinds.
    fonts.insert(fonts.end(), latin.begin(), latin.end());
    std::vector<dicgen::GlyphRenderer> renderers;
    for (const auto &f : fonts) renderers.push_back(*dicgen::GlyphRenderer::open(f));
    // Positions 1 to 3 hold a letter, a digit and ＠, the forms the added faces may teach. Around
    // them stand hanzi, a kana and two full-width marks; ： and － are in the same Unicode block as
    // Ａ, so a test by block alone would wrongly let them in.
    const std::vector<GbClass> classes = {
        {dicgen::gbCodeOf(U'国'), 0, U'国', false, false},
        {dicgen::gbCodeOf(U'Ａ'), 0, U'Ａ', false, false},
        {dicgen::gbCodeOf(U'７'), 0, U'７', false, false},
        {dicgen::gbCodeOf(U'＠'), 0, U'＠', false, false},
        {dicgen::gbCodeOf(U'の'), 0, U'の', false, false},
        {dicgen::gbCodeOf(U'北'), 0, U'北', false, true},
        {dicgen::gbCodeOf(U'：'), 0, U'：', false, false},
        {dicgen::gbCodeOf(U'－'), 0, U'－', false, false},
    };
    const auto jobs = dicgen::gbSampleJobs(fonts, renderers, classes);
    for (uint16_t number = 0; number < classes.size(); ++number) {
        const bool latinForm = number >= 1 && number <= 3;
        size_t fromLatinFaces = 0, asciiFromLatinFaces = 0;
        for (const auto &j : jobs) {
            if (j.code != number || !fonts[j.font].latinOnly) continue;
            ++fromLatinFaces;
            // Full-width forms lie 0xFEE0 above their ASCII characters: Ａ is U+FF21, and U+FF21 -
            // 0xFEE0 = U+0041, which is A. For 国 or の the unsigned subtraction wraps to a value
            // that is no character, but the ASCII count is not looked at for those classes.
            if (j.character == classes[number].character - 0xFEE0) ++asciiFromLatinFaces;
        }
        if (latinForm) {
            // Every added face draws the ASCII glyph; the Japanese ones the full-width one too.
            EXPECT_EQ(asciiFromLatinFaces, latin.size()) << number;
            // Strictly greater, because at least one added face must also have drawn the
            // full-width glyph.
            EXPECT_GT(fromLatinFaces, asciiFromLatinFaces) << number;
        } else {
            EXPECT_EQ(fromLatinFaces, 0u) << "hanzi, kana and marks stay the CJK faces' alone: "
                                          << number;
        }
    }
}

// The faces added for the Latin forms: their samples leave the CJK faces' class for classes
// of their own, at most kMaxFontGroups per class, each face's samples in one of them; a
// class those faces do not draw keeps every sample.
TEST(GbSet, AddedFacesLearnInClassesOfTheirOwnAndLeaveTheCjkPrototypeAlone) {
    auto fonts = dicgen::chineseClassifierFonts();
    const auto latin = dicgen::gbLatinFaces({});
    if (fonts.size() < 4 || latin.size() < 2) GTEST_SKIP() << "the training faces are not installed";
    const size_t cjkFaces = fonts.size();
    fonts.insert(fonts.end(), latin.begin(), latin.end());
    std::vector<dicgen::GlyphRenderer> renderers;
    for (const auto &f : fonts) renderers.push_back(*dicgen::GlyphRenderer::open(f));
    std::vector<GbClass> classes;
    // Four Latin forms, which must gain face groups, and two controls, 国 and ：, which must gain
    // none.
    for (char32_t c : {U'０', U'３', U'Ｏ', U'ａ', U'国', U'：'}) {
        classes.push_back({dicgen::gbCodeOf(c), 0, c, false, false});
    }
    // Puts the hand-made list into the code order that gbClasses keeps. This has to happen before
    // the jobs are made, as they refer to classes by position.
    std::sort(classes.begin(), classes.end(),
              [](const GbClass &a, const GbClass &b) { return a.code < b.code; });
    const auto jobs = dicgen::gbSampleJobs(fonts, renderers, classes);
    std::vector<dicgen::SampleFeature> samples;
    ASSERT_TRUE(dicgen::computeFeatures(fonts, jobs,
                                        dicgen::gbTrainingSettings(dicgen::Profile::Ci), 2,
                                        &samples, dicgen::FeatureKind::Cjk));
    // The split renumbers the samples in place, so this copy is the one record of the class each
    // sample started in. It is also the source of the CJK-only samples for the comparison fit.
    const auto before = samples;
    // The result is the original list followed by the new classes. Each new class repeats the code
    // and attribute of the one it came from, so a match with it still yields the right character.
    const auto grouped = dicgen::splitAddedFaceGroups(fonts, classes, &samples);
    // Equal sizes let sample i be compared with its earlier self by index below.
    ASSERT_EQ(samples.size(), before.size());
    ASSERT_GT(grouped.size(), classes.size());
    ASSERT_TRUE(std::equal(classes.begin(), classes.end(), grouped.begin(),
                           [](const GbClass &a, const GbClass &b) { return a.code == b.code; }));

    // For each original class and each font, the class that font's samples ended up in; -1 until a
    // sample of the pair has been seen.
    std::vector<std::vector<int32_t>> classOfFont(classes.size(),
                                                  std::vector<int32_t>(fonts.size(), -1));
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto &s = samples[i];
        const size_t was = before[i].code;
        const bool added = fonts[s.font].latinOnly;
        ASSERT_LT(s.code, grouped.size());
        EXPECT_EQ(grouped[s.code].code, classes[was].code);
        EXPECT_EQ(grouped[s.code].attribute, classes[was].attribute);
        // The CJK faces' samples keep their class; the added faces' never share it.
        EXPECT_EQ(s.code >= classes.size(), added) << fonts[s.font].name;
        if (added) {
            EXPECT_TRUE(dicgen::gbLatinForm(classes[was].character));
        }
        // A reference, so the first sample records its class and later ones of the same face and
        // class must agree with it. A face split over two groups would fail here.
        auto &seen = classOfFont[was][s.font];
        EXPECT_TRUE(seen < 0 || seen == s.code) << "a face's samples stay together";
        seen = s.code;
    }
    for (size_t c = 0; c < classes.size(); ++c) {
        // Counting starts past the original classes, which carry the same codes, so the result is
        // the number of face groups alone and not one more.
        const auto groups = std::count_if(grouped.begin() + static_cast<std::ptrdiff_t>(classes.size()),
                                          grouped.end(), [&](const GbClass &g) {
                                              return g.code == classes[c].code;
                                          });
        if (dicgen::gbLatinForm(classes[c].character)) {
            EXPECT_GE(groups, 1) << std::hex << classes[c].code;
            EXPECT_LE(groups, dicgen::kMaxFontGroups) << std::hex << classes[c].code;
        } else {
            EXPECT_EQ(groups, 0) << std::hex << classes[c].code;
        }
        for (size_t f = 0; f < cjkFaces; ++f) {
            // A face that gave no sample of this class still holds -1 and is passed over.
            if (classOfFont[c][f] >= 0) {
                EXPECT_EQ(classOfFont[c][f], static_cast<int32_t>(c));
            }
        }
    }

    // The fit with the face groups' classes gives the CJK faces' classes the very files the
    // CJK faces alone give them: the same axes, weights, scale and ratios, the same prototypes.
    std::vector<dicgen::SampleFeature> cjkOnly;
    std::copy_if(before.begin(), before.end(), std::back_inserter(cjkOnly),
                 [&](const dicgen::SampleFeature &s) { return !fonts[s.font].latinOnly; });
    std::string error;
    // The reference fit: the original classes with the CJK faces' samples and nothing else.
    const auto alone = dicgen::gbClassifierSetFromSamples(classes, cjkOnly, 1, &error);
    ASSERT_TRUE(alone) << error;
    // The last argument is the number of original classes at the front of the list. It separates
    // them from the face groups behind, whose samples must not shift the axes, weights, scale or
    // ratios that the whole set shares.
    const auto fit = dicgen::gbClassifierSetFromSamples(grouped, samples, 1, &error,
                                                        dicgen::kGbSetConfig,
                                                        static_cast<int32_t>(classes.size()));
    ASSERT_TRUE(fit) << error;
    const auto &a = alone->folder.set, &b = fit->folder.set;
    // The projection and the ratios do not grow with the face groups, so their whole files can be
    // compared. The prototype arrays do grow and are compared by their leading part below.
    EXPECT_EQ(datafiles::gbProjectionFileBytes(a), datafiles::gbProjectionFileBytes(b));
    EXPECT_EQ(datafiles::gbRatioFileBytes(alone->folder.ratios),
              datafiles::gbRatioFileBytes(fit->folder.ratios));
    EXPECT_EQ(a.fineNormaliser, b.fineNormaliser);
    EXPECT_EQ(a.auxiliaryNormaliser, b.auxiliaryNormaliser);
    EXPECT_EQ(alone->scale, fit->scale);
    // The product checks that both arrays hold the same number of values per class without having
    // to know it: with n values each, 6 classes against 10 give 6n x 10 = 10n x 6. It comes before
    // std::equal because it also guarantees that the longer array has enough values to read.
    const auto prefix = [&](const auto &whole, const auto &part) {
        return part.size() * grouped.size() == whole.size() * classes.size() &&
               std::equal(part.begin(), part.end(), whole.begin());
    };
    EXPECT_TRUE(prefix(b.fine, a.fine));
    EXPECT_TRUE(prefix(b.projectedValues, a.projectedValues));
    EXPECT_TRUE(prefix(b.projectedWeights, a.projectedWeights));
    EXPECT_TRUE(prefix(b.auxiliary, a.auxiliary));
    ASSERT_EQ(b.codes.size(), grouped.size());
    // The face groups' prototypes are their own: none repeats its code's CJK prototype.
    const size_t values = a.projectedValues.size() / classes.size();
    for (size_t c = classes.size(); c < grouped.size(); ++c) {
        // Position of the original class with the same code, whose prototype came from the CJK
        // faces.
        const size_t first = static_cast<size_t>(
            std::find_if(classes.begin(), classes.end(),
                         [&](const GbClass &g) { return g.code == grouped[c].code; }) -
            classes.begin());
        EXPECT_FALSE(std::equal(b.projectedValues.begin() + static_cast<std::ptrdiff_t>(c * values),
                                b.projectedValues.begin() + static_cast<std::ptrdiff_t>((c + 1) * values),
                                b.projectedValues.begin() + static_cast<std::ptrdiff_t>(first * values)))
            << std::hex << grouped[c].code;
    }
}

TEST(GbSet, FitIsTheSameOnAnyThreadsAndPutsTheClearDistanceBetweenRightAndWrong) {
    const auto fonts = dicgen::chineseClassifierFonts();
    if (fonts.empty()) GTEST_SKIP() << "the Noto CJK faces are not installed";
    std::vector<dicgen::GlyphRenderer> renderers;
    for (const auto &f : fonts) renderers.push_back(*dicgen::GlyphRenderer::open(f));
    const auto classes = dicgen::gbClasses(400);
    const auto jobs = dicgen::gbSampleJobs(fonts, renderers, classes);
    std::vector<dicgen::SampleFeature> samples;
    ASSERT_TRUE(dicgen::computeFeatures(fonts, jobs,
                                        dicgen::gbTrainingSettings(dicgen::Profile::Ci), 2,
                                        &samples, dicgen::FeatureKind::Cjk));
    std::string error;
    const auto one = dicgen::gbClassifierSetFromSamples(classes, samples, 1, &error);
    ASSERT_TRUE(one) << error;
    // The same classes and samples as the fit before, with three threads in place of one.
    const auto three = dicgen::gbClassifierSetFromSamples(classes, samples, 3, &error);
    ASSERT_TRUE(three) << error;
    const auto &a = one->folder.set, &b = three->folder.set;
    // Floating-point sums depend on the order of adding, so equal bytes require that the threads'
    // partial results are combined in an order that does not vary with their number.
    EXPECT_EQ(datafiles::gbFineFileBytes(a), datafiles::gbFineFileBytes(b));
    EXPECT_EQ(datafiles::gbProjectedFileBytes(a), datafiles::gbProjectedFileBytes(b));
    EXPECT_EQ(datafiles::gbAuxiliaryFileBytes(a), datafiles::gbAuxiliaryFileBytes(b));
    EXPECT_EQ(datafiles::gbProjectionFileBytes(a), datafiles::gbProjectionFileBytes(b));
    EXPECT_EQ(datafiles::gbRatioFileBytes(one->folder.ratios),
              datafiles::gbRatioFileBytes(three->folder.ratios));

    EXPECT_EQ(one->realClasses, static_cast<int32_t>(classes.size()));
    // Says that each class received samples; a class no face could draw would lower the covered
    // count.
    EXPECT_EQ(one->coveredClasses, one->realClasses);
    EXPECT_LT(one->rightMedian, 800);
    EXPECT_GT(one->wrongMedian, 900);
    // The scale places the clear distance at the geometric mean of the two medians: medians of 640
    // and 1000, for example, would give sqrt(640000) = 800. Scaling all distances by one factor
    // moves this mean by the same factor, so a single scale can meet the condition.
    EXPECT_NEAR(std::sqrt(one->rightMedian * one->wrongMedian), dicgen::kGbClearDistance, 1e-6);
    // Every projected value of a prototype lies inside the library's range (4 x 0 .. 1023).
    for (int16_t v : a.projectedValues) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 4092);
    }
    // Every code drawn upright has its ratios, none 0.
    EXPECT_FALSE(one->folder.ratios.empty());
    for (const auto &r : one->folder.ratios) {
        EXPECT_GT(r.widthPercent, 0) << std::hex << r.code;
        EXPECT_GT(r.heightPercent, 0) << std::hex << r.code;
    }
}

// Every class's settings and the further ones of the classes other than hanzi: none at a
// held-out size, none degraded, and the further ones at sizes or thresholds the first lack.
TEST(GbSet, TrainingSettingsLeaveTheHeldOutSizesOut) {
    using dicgen::Profile;
    // A class other than hanzi uses both lists, which makes 4 + 12 = 16 settings in the ci profile
    // and 30 + 6 = 36 in the full one.
    const struct {
        Profile profile;
        bool further;
        size_t count;
    } cases[] = {
        {Profile::Ci, false, 4},
        {Profile::Full, false, 30},
        {Profile::Ci, true, 12},
        {Profile::Full, true, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.profile == Profile::Ci ? "ci" : "full") +
                     (c.further ? " further" : ""));
        const auto settings = c.further ? dicgen::gbNonHanziSettings(c.profile)
                                        : dicgen::gbTrainingSettings(c.profile);
        EXPECT_EQ(settings.size(), c.count);
        // The list for every class is fetched in each case, as the further settings are checked
        // against it.
        const auto every = dicgen::gbTrainingSettings(c.profile);
        for (const auto &s : settings) {
            for (int32_t held : dicgen::kHeldOutSizes) EXPECT_NE(s.pixelSize, held);
            EXPECT_EQ(s.gaussTenths, 0) << "no degraded setting";
            EXPECT_EQ(s.jpegQuality, 0);
            // The list for every class would match itself in the check below, so it stops here.
            if (!c.further) continue;
            // Size and threshold must both agree to count as a repeat, so a further setting may
            // reuse a size at another threshold. A true repeat would add the same render twice and
            // give it double weight.
            EXPECT_FALSE(std::any_of(every.begin(), every.end(),
                                     [&](const auto &e) {
                                         return e.pixelSize == s.pixelSize &&
                                                e.threshold == s.threshold;
                                     }))
                << s.pixelSize << " px at " << int{s.threshold};
        }
    }
}

TEST(GbSet, TooFewSamplesAreRefused) {
    std::string error;
    // An empty sample list has to give an empty result with a message, not a set without
    // prototypes. No face is needed, so this case runs on any machine.
    EXPECT_FALSE(dicgen::gbClassifierSetFromSamples(dicgen::gbClasses(400), {}, 1, &error));
    EXPECT_EQ(error, "too few samples of the GB classes");
}

}  // namespace

// The card prior: the Greek, Cyrillic and box-drawing classes (drawn alike with ０, ３, Ｏ and
// －) carry the projected constant that ranks them behind; every other class none, and the
// check distances (fine and auxiliary constants) stay those of the prototypes.
TEST(GbSet, RareRowsRankBehindTheCommonClassesTheyDrawAlike) {
    const auto fonts = dicgen::chineseClassifierFonts();
    if (fonts.empty()) GTEST_SKIP() << "the Noto CJK faces are not installed";
    std::vector<dicgen::GlyphRenderer> renderers;
    for (const auto &f : fonts) renderers.push_back(*dicgen::GlyphRenderer::open(f));
    // The second row repeats shapes of the first under other codes: Greek Ο and Cyrillic О look
    // like Ｏ, З and з like ３, and ─ like －.
    const struct {
        char32_t character;
        bool rare;
    } cases[] = {{U'０', false}, {U'Ｏ', false}, {U'３', false}, {U'－', false}, {U'国', false},
                 {U'Ο', true},   {U'О', true},   {U'З', true},   {U'з', true},   {U'─', true}};
    std::vector<GbClass> classes;
    for (const auto &c : cases) {
        const uint16_t code = dicgen::gbCodeOf(c.character);
        ASSERT_NE(code, 0);
        EXPECT_EQ(dicgen::gbRareOnCards(code), c.rare) << std::hex << code;
        classes.push_back({code, 0, c.character, false, false});
    }
    // Sorting breaks the link with the table above, so the loop below asks gbRareOnCards again;
    // its answers have just been checked against the table.
    std::sort(classes.begin(), classes.end(),
              [](const GbClass &a, const GbClass &b) { return a.code < b.code; });
    const auto jobs = dicgen::gbSampleJobs(fonts, renderers, classes);
    std::vector<dicgen::SampleFeature> samples;
    ASSERT_TRUE(dicgen::computeFeatures(fonts, jobs,
                                        dicgen::gbTrainingSettings(dicgen::Profile::Ci), 2,
                                        &samples, dicgen::FeatureKind::Cjk));
    std::string error;
    const auto fit = dicgen::gbClassifierSetFromSamples(classes, samples, 1, &error);
    ASSERT_TRUE(fit) << error;
    const auto &set = fit->folder.set;
    ASSERT_EQ(set.projectedConstants.size(), classes.size());
    for (size_t c = 0; c < classes.size(); ++c) {
        SCOPED_TRACE(testing::Message() << std::hex << classes[c].code);
        // The constant is an integer in ten-thousandths, with any rest cut off: a penalty of 0.25
        // would be stored as 2500.
        EXPECT_EQ(set.projectedConstants[c],
                  dicgen::gbRareOnCards(classes[c].code)
                      ? static_cast<int32_t>(dicgen::kGbRarePenalty * 10000.0)
                      : 0);
        EXPECT_EQ(set.fineConstants[c], 0);
        EXPECT_EQ(set.auxiliaryConstants[c], 0);
    }
    // Without the prior (the Korean set: its codes are no GB rows) no class gets a constant.
    const auto korean = dicgen::gbClassifierSetFromSamples(classes, samples, 1, &error,
                                                           dicgen::CjkSetConfig{
                                                               "GB", datafiles::kGbSetClasses,
                                                               eng::kGbProjectionShape,
                                                               dicgen::FeatureKind::Cjk, "chn",
                                                               false});
    ASSERT_TRUE(korean) << error;
    for (int32_t v : korean->folder.set.projectedConstants) EXPECT_EQ(v, 0);
}

// The Korean set's faces: Noto's first, then the faces it learns the Latin forms from; none
// of them held out or reserved, and the full profile takes every face the ci profile takes.
TEST(KoreanSet, FacesAreNotoThenTheLatinOnlyTextFaces) {
    const auto ci = dicgen::koreanClassifierFonts("", dicgen::Profile::Ci);
    const auto full = dicgen::koreanClassifierFonts("", dicgen::Profile::Full);
    bool added = false;
    for (const auto &f : full) {
        EXPECT_EQ(dicgen::refusedFont(f), "") << "a held-out or reserved face: " << f.name;
        // A search at position 0 returns 0 just when the name starts with the prefix, so the flag
        // must be set for the faces outside Noto and clear for Noto's own.
        EXPECT_EQ(f.latinOnly, f.name.rfind("Noto ", 0) != 0) << f.name;
        EXPECT_FALSE(added && !f.latinOnly) << "Noto's faces come first: " << f.name;
        // Stays true once a Latin-only face has been seen, so a list such as Noto, LexiGulim, Noto
        // fails at its third entry.
        added = added || f.latinOnly;
    }
    for (const auto &f : ci) {
        // Path and index are compared together, since one collection file can hold several faces
        // under a single path.
        EXPECT_TRUE(std::any_of(full.begin(), full.end(), [&](const dicgen::FontSource &g) {
            return g.path == f.path && g.index == f.index;
        })) << f.name;
    }
    const struct {
        const char *family;
        bool latinOnly;
    } expected[] = {{"Noto Sans CJK KR", false},
                    {"Noto Serif CJK KR", false},
                    {"LexiGulim", true},
                    {"LexiSaebomR", true}};
    for (const auto &e : expected) {
        const auto it = std::find_if(
            ci.begin(), ci.end(), [&](const dicgen::FontSource &f) { return f.name == e.family; });
        if (it == ci.end()) continue;  // not installed here
        EXPECT_EQ(it->latinOnly, e.latinOnly) << e.family;
        // Opens the file and reads its own family name; a wrong index into a collection would load
        // a neighbouring face under the expected name.
        const auto face = platform::fonts::Face::fromFile(it->path, it->index);
        ASSERT_TRUE(face) << it->path;
        EXPECT_EQ(face->family(), e.family);
    }
}

// The face groups' classes the Korean set keeps room for: 63 Latin forms per group, a group
// per added face up to kMaxFontGroups; the Noto faces take none.
TEST(KoreanSet, FaceGroupClassesAreTheLatinFormsPerGroup) {
    const dicgen::FontSource noto{"Noto Sans CJK KR", "a.ttc", dicgen::Style::Gothic, false, 2};
    dicgen::FontSource added{"LexiGulim", "b.ttf", dicgen::Style::Gothic, false};
    added.latinOnly = true;
    const struct {
        // 63 is 10 digits, 26 capitals, 26 small letters and ＠. The last row shows the cap: seven
        // added faces still make three groups, so 3 x 63 = 189 and not 441.
        size_t cjk, added, classes;
    } cases[] = {{1, 0, 0}, {2, 1, 63}, {2, 2, 126}, {4, 3, 189}, {2, 7, 189}};
    for (const auto &c : cases) {
        std::vector<dicgen::FontSource> fonts(c.cjk, noto);
        fonts.insert(fonts.end(), c.added, added);
        EXPECT_EQ(dicgen::koreanFaceGroupClasses(fonts), c.classes) << c.cjk << " " << c.added;
    }
    const auto gb = dicgen::gbClasses();
    // Ties the constant to the real class list, so a change in what gbLatinForm accepts cannot
    // leave the reserved room too small unnoticed.
    EXPECT_EQ(dicgen::kGbLatinForms,
              static_cast<size_t>(std::count_if(gb.begin(), gb.end(), [](const GbClass &g) {
                  return dicgen::gbLatinForm(g.character);
              })));
}

// The added Korean faces draw the digits, letters and ＠ alone: Hangul, hanja and the marks
// (－ read as ˙ when they learned it too) stay Noto's.
TEST(KoreanSet, AddedFacesDrawTheLatinFormsAlone) {
    const auto fonts = dicgen::koreanClassifierFonts("", dicgen::Profile::Ci);
    const auto latin = std::count_if(fonts.begin(), fonts.end(),
                                     [](const dicgen::FontSource &f) { return f.latinOnly; });
    // Both kinds of face are needed: with no added faces, or with nothing else, half of the checks
    // below would have nothing to look at.
    if (latin == 0 || fonts.size() == static_cast<size_t>(latin)) {
        GTEST_SKIP() << "the Korean faces are not installed";
    }
    std::vector<dicgen::GlyphRenderer> renderers;
    for (const auto &f : fonts) renderers.push_back(*dicgen::GlyphRenderer::open(f));
    std::vector<GbClass> classes;
    for (char32_t c : {U'한', U'Ａ', U'７', U'＠', U'－', U'國'}) {
        // These are KS C codes, yet the job maker is the one the GB set uses: it takes the classes
        // as given, and whether a form is Latin is judged by the character.
        classes.push_back({dicgen::kscCodeOf(c), 0, c, false, false});
    }
    const auto jobs = dicgen::gbSampleJobs(fonts, renderers, classes);
    for (uint16_t number = 0; number < classes.size(); ++number) {
        const bool latinForm = dicgen::gbLatinForm(classes[number].character);
        // One flag per face, so a face that draws both the full-width and the ASCII glyph of a
        // class counts once.
        std::vector<bool> drawn(fonts.size(), false);
        for (const auto &j : jobs) {
            if (j.code == number) drawn[j.font] = true;
        }
        for (size_t f = 0; f < fonts.size(); ++f) {
            if (fonts[f].latinOnly) {
                // Works in both directions: an added face has to draw Ａ, ７ and ＠, and must not
                // draw the Hangul, the hanja or －.
                EXPECT_EQ(drawn[f], latinForm) << fonts[f].name << " " << number;
            } else {
                EXPECT_TRUE(drawn[f]) << fonts[f].name << " " << number;
            }
        }
    }
}
