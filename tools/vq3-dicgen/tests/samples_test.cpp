// Samples: characters rendered alone at a size and threshold, turned for vertical text, and
// the fonts found at their Debian paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "samples.h"

namespace {

std::optional<dicgen::GlyphRenderer> ipaGothic() {
    for (const auto &f : dicgen::findFonts()) {
        if (f.name == "IPAGothic") return dicgen::GlyphRenderer::open(f);
    }
    return std::nullopt;
}

int32_t inkCount(const dicgen::GlyphImage &g) {
    int32_t n = 0;
    for (int32_t y = 0; y < g.height; ++y) {
        for (int32_t x = 0; x < g.width; ++x) n += g.at(x, y);
    }
    return n;
}

TEST(DicgenSamples, FontsAreFoundInTheirFixedOrderWithTheirStyles) {
    const auto fonts = dicgen::findFonts();
    for (size_t i = 1; i < fonts.size(); ++i) EXPECT_NE(fonts[i].name, fonts[i - 1].name);
    for (const auto &f : fonts) {
        if (f.name == "IPAGothic") {
            EXPECT_FALSE(f.proportional);
        }
        if (f.name.rfind("DejaVu", 0) == 0) {
            EXPECT_EQ(f.style, dicgen::Style::Ascii);
        }
        if (f.name == "IPAMincho") {
            EXPECT_EQ(f.style, dicgen::Style::Mincho);
        }
    }
    EXPECT_TRUE(dicgen::findFonts("/nonexistent-folder").empty());
}

TEST(DicgenSamples, TheFullProfileTrainsOnTheWholeFontTableTheCiProfileOnASubset) {
    const auto ci = dicgen::findFonts({}, dicgen::Profile::Ci);
    const auto full = dicgen::findFonts({}, dicgen::Profile::Full);
    EXPECT_LE(ci.size(), full.size());
    for (const auto &f : ci) {
        EXPECT_TRUE(std::any_of(full.begin(), full.end(), [&](const auto &g) {
            return g.path == f.path;
        })) << f.name;
    }
    // The ci profile: IPA's four faces, DejaVu Sans and DejaVu Serif, the faces its folder's
    // classifiers are read back on, and four added Latin faces; only Latin faces are added.
    EXPECT_LE(ci.size(), 10u);
    EXPECT_LE(std::count_if(ci.begin(), ci.end(), [](const auto &f) { return !f.added; }), 6);
    for (const auto &f : full) {
        if (f.added) {
            EXPECT_EQ(f.style, dicgen::Style::Ascii) << f.name;
        }
    }
    // Where the packages are installed: the faces and their families.
    const struct {
        const char *name;
        dicgen::Style style;
        bool proportional, inCi, added;
    } expected[] = {{"IPAexGothic", dicgen::Style::Gothic, true, false, false},
                    {"MotoyaLCedar", dicgen::Style::Gothic, false, false, false},
                    {"kiloji - B", dicgen::Style::Gothic, false, false, false},
                    {"Konatu Tohaba", dicgen::Style::Gothic, false, false, false},
                    {"IPAPMincho", dicgen::Style::Mincho, true, true, false},
                    {"DejaVu Serif", dicgen::Style::Ascii, true, true, false},
                    {"DejaVu Sans Bold", dicgen::Style::Ascii, true, false, true},
                    {"Roboto Bold", dicgen::Style::Ascii, true, false, true},
                    {"Open Sans", dicgen::Style::Ascii, true, true, true},
                    {"Linux Libertine", dicgen::Style::Ascii, true, true, true},
                    {"Linux Biolinum Bold", dicgen::Style::Ascii, true, false, true}};
    for (const auto &e : expected) {
        const auto it =
            std::find_if(full.begin(), full.end(), [&](const auto &f) { return f.name == e.name; });
        if (it == full.end()) continue; /* not installed (scripts/install-deps) */
        EXPECT_EQ(it->style, e.style) << e.name;
        EXPECT_EQ(it->proportional, e.proportional) << e.name;
        EXPECT_EQ(it->added, e.added) << e.name;
        EXPECT_EQ(
            std::any_of(ci.begin(), ci.end(), [&](const auto &f) { return f.name == e.name; }),
            e.inCi)
            << e.name;
        // No face of the table is held out or reserved.
        EXPECT_EQ(dicgen::refusedFont(*it), "") << it->path;
    }
}

TEST(DicgenSamples, TheAddedFacesDrawTheDigitsLettersAndAtSignButNoMark) {
    // A plain bar, a low bar or a dash of an added face lies nearer a base face's l or hyphen
    // than the base classes of l and - do: with the marks drawn by the added faces the Latin
    // classifier read DejaVu Sans's l as a vertical bar and IPAGothic's hyphen as a low line.
    const struct {
        uint16_t code;
        bool drawn;
    } table[] = {{0x824F, true},  {0x8258, true},  {0x8260, true},  {0x8279, true},
                 {0x8281, true},  {0x828C, true},  {0x829A, true},  {0x8197, true},
                 {0x8162, false}, {0x8151, false}, {0x817C, false}, {0x815B, false},
                 {0x8144, false}, {0x8146, false}, {0x815E, false}, {0x8180, false},
                 {0x8259, false}, {0x8280, false}, {0x829F, false}, {0x889F, false}};
    for (const auto &e : table) {
        EXPECT_EQ(dicgen::drawnByAddedFaces(e.code), e.drawn) << std::hex << e.code;
    }
}

TEST(DicgenSamples, AGlyphHasItsInkBoxAndTheSameSettingGivesTheSameImage) {
    const auto r = ipaGothic();
    if (!r) GTEST_SKIP() << "IPAGothic is not installed";
    dicgen::RenderSetting setting;
    setting.pixelSize = 40;
    const auto a = r->render(U'山', setting), b = r->render(U'山', setting);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->rows, b->rows);
    EXPECT_EQ(a->emSize, 40);
    ASSERT_FALSE(a->empty());
    EXPECT_GT(a->right - a->left, 25);
    EXPECT_LE(a->right - a->left, 40);
    // Every ink pixel lies in the box, and the box's edges are inked.
    bool leftInked = false, topInked = false;
    for (int32_t y = 0; y < a->height; ++y) {
        for (int32_t x = 0; x < a->width; ++x) {
            if (!a->at(x, y)) continue;
            EXPECT_TRUE(x >= a->left && x <= a->right && y >= a->top && y <= a->bottom);
            leftInked |= x == a->left;
            topInked |= y == a->top;
        }
    }
    EXPECT_TRUE(leftInked && topInked);
}

// The front end's cut of a grey card (the coverage blurred, then cut low) leaves a narrow
// letter bolder than the clean render at the middle threshold, as the road's binarised page
// shows it: DejaVu Sans's j a pixel wider at 28 pixels, two at 64.
TEST(DicgenSamples, TheFrontEndCutIsBolderThanTheCleanRender) {
    for (const auto &f : dicgen::findFonts()) {
        if (f.name != "DejaVu Sans") continue;
        const auto r = dicgen::GlyphRenderer::open(f);
        ASSERT_TRUE(r);
        for (const auto &s : dicgen::trainingSettings(dicgen::Profile::Ci)) {
            if (!s.asciiOnly) continue;
            SCOPED_TRACE(s.pixelSize);
            dicgen::RenderSetting clean;
            clean.pixelSize = s.pixelSize;
            const auto a = r->render(U'j', clean), b = r->render(U'j', s);
            ASSERT_TRUE(a && b);
            EXPECT_GE(b->right - b->left, a->right - a->left + s.pixelSize / 32);
            EXPECT_GT(inkCount(*b), inkCount(*a));
        }
    }
}

TEST(DicgenSamples, ThresholdBlurNoiseAndTurnsChangeTheInk) {
    const auto r = ipaGothic();
    if (!r) GTEST_SKIP() << "IPAGothic is not installed";
    dicgen::RenderSetting thin, bold;
    thin.pixelSize = bold.pixelSize = 30;
    thin.threshold = 200;
    bold.threshold = 40;
    EXPECT_LT(inkCount(*r->render(U'東', thin)), inkCount(*r->render(U'東', bold)));

    dicgen::RenderSetting plain;
    plain.pixelSize = 30;
    for (auto change : {+[](dicgen::RenderSetting &s) { s.blur = 1; },
                        +[](dicgen::RenderSetting &s) { s.noise = 50; },
                        +[](dicgen::RenderSetting &s) { s.turnTenths = 10; },
                        +[](dicgen::RenderSetting &s) { s.gaussTenths = 10; },
                        +[](dicgen::RenderSetting &s) { s.jpegQuality = 40; },
                        +[](dicgen::RenderSetting &s) { s.salt = 20; },
                        +[](dicgen::RenderSetting &s) { s.widthPercent = 92; },
                        +[](dicgen::RenderSetting &s) {
                            s.gaussTenths = 10;
                            s.greyNoise = 20;
                        }}) {
        dicgen::RenderSetting s = plain;
        change(s);
        const auto changed = r->render(U'東', s);
        ASSERT_TRUE(changed);
        EXPECT_NE(changed->rows, r->render(U'東', plain)->rows);
    }
}

// The front end sharpens a blurred page before it cuts it: a blurred glyph sharpened the same
// way keeps more of its clean shape than the blurred one cut as it is (counters and gaps
// filled, thin strokes lost), and the sensor noise repeats with the seed.
TEST(DicgenSamples, ABlurredCardGlyphIsSharpenedAsTheFrontEndSharpensAPage) {
    const auto r = ipaGothic();
    if (!r) GTEST_SKIP() << "IPAGothic is not installed";
    /* Pixels of the blurred glyph that differ from the clean one; the blurred canvas has a
     * margin wider by shift pixels. */
    auto differing = [](const dicgen::GlyphImage &blurred, const dicgen::GlyphImage &clean,
                        int32_t shift) {
        int32_t n = 0;
        for (int32_t y = 0; y < blurred.height; ++y) {
            for (int32_t x = 0; x < blurred.width; ++x) {
                const int32_t cx = x - shift, cy = y - shift;
                const bool inClean =
                    cx >= 0 && cy >= 0 && cx < clean.width && cy < clean.height && clean.at(cx, cy);
                n += blurred.at(x, y) != inClean;
            }
        }
        return n;
    };
    for (const auto &[character, gaussTenths] :
         {std::pair{U'東', 12}, std::pair{U'議', 14}, std::pair{U'ね', 12}}) {
        SCOPED_TRACE(static_cast<uint32_t>(character));
        dicgen::RenderSetting clean, blurred;
        clean.pixelSize = blurred.pixelSize = 28;
        blurred.gaussTenths = gaussTenths;
        const int32_t shift = gaussTenths / 5; /* the blur's wider margin (samples.cpp) */
        dicgen::RenderSetting sharpened = blurred;
        sharpened.sharpened = true;
        const auto c = r->render(character, clean), b = r->render(character, blurred),
                   s = r->render(character, sharpened);
        ASSERT_TRUE(c && b && s);
        EXPECT_LT(differing(*s, *c, shift), differing(*b, *c, shift));
    }
    dicgen::RenderSetting noisy;
    noisy.pixelSize = 28;
    noisy.gaussTenths = 12;
    noisy.greyNoise = 30;
    noisy.seed = 7;
    const auto once = r->render(U'東', noisy), again = r->render(U'東', noisy);
    ASSERT_TRUE(once && again);
    EXPECT_EQ(once->rows, again->rows);
    noisy.seed = 8;
    EXPECT_NE(r->render(U'東', noisy)->rows, once->rows);
}

TEST(DicgenSamples, TheLongVowelMarkTurnsUprightForVerticalText) {
    const auto r = ipaGothic();
    if (!r) GTEST_SKIP() << "IPAGothic is not installed";
    EXPECT_TRUE(dicgen::turnsInVerticalText(U'ー'));
    EXPECT_TRUE(dicgen::turnsInVerticalText(U'「'));
    EXPECT_FALSE(dicgen::turnsInVerticalText(U'山'));
    dicgen::RenderSetting setting;
    setting.pixelSize = 40;
    const auto flat = r->render(U'ー', setting);
    setting.quarterTurn = true;
    const auto upright = r->render(U'ー', setting);
    ASSERT_TRUE(flat && upright);
    EXPECT_GT(flat->right - flat->left, 3 * (flat->bottom - flat->top));
    EXPECT_GT(upright->bottom - upright->top, 3 * (upright->right - upright->left));
}

TEST(DicgenSamples, AFontWithoutTheGlyphGivesNothing) {
    for (const auto &f : dicgen::findFonts()) {
        if (f.name != "DejaVu Sans") continue;
        const auto r = dicgen::GlyphRenderer::open(f);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->has(U'山'));
        EXPECT_FALSE(r->render(U'山', dicgen::RenderSetting{}));
        EXPECT_TRUE(r->render(U'A', dicgen::RenderSetting{}));
    }
}

TEST(DicgenSamples, PlansKeepTheHeldOutSizesApartAndDegradeAsScansDo) {
    for (const auto &s : dicgen::trainingSettings(dicgen::Profile::Ci)) {
        for (int32_t held : dicgen::kHeldOutSizes) EXPECT_NE(s.pixelSize, held);
    }
    for (auto profile : {dicgen::Profile::Full}) {
        int32_t blurred = 0, jpeg = 0, specked = 0, turned = 0, scaled = 0, thick = 0, thin = 0;
        for (const auto &s : dicgen::trainingSettings(profile)) {
            for (int32_t held : dicgen::kHeldOutSizes) EXPECT_NE(s.pixelSize, held);
            blurred += s.gaussTenths > 0;
            if (s.jpegQuality != 0) {
                ++jpeg;
                EXPECT_TRUE(s.jpegQuality >= 40 && s.jpegQuality <= 70) << s.jpegQuality;
            }
            specked += s.salt > 0;
            EXPECT_LE(std::abs(s.turnTenths), 30);
            turned += s.turnTenths != 0;
            scaled += s.widthPercent != 100;
            thick += s.gaussTenths > 0 && s.threshold < 128;
            thin += s.gaussTenths > 0 && s.threshold > 128;
        }
        EXPECT_GT(blurred, 0);
        EXPECT_GT(jpeg, 0);
        EXPECT_GT(specked, 0);
        EXPECT_GT(turned, 0);
        EXPECT_GT(scaled, 0);
        EXPECT_GT(thick, 0);
        EXPECT_GT(thin, 0);
    }
    EXPECT_EQ(dicgen::trainingSettings(dicgen::Profile::Ci).size(), 16u);
    EXPECT_EQ(dicgen::trainingSettings(dicgen::Profile::Full).size(), 64u);
    // Both profiles learn the glyphs as the front end's binarisation of a grey card cuts
    // them (blurred and cut low: bolder, rounded), at a 300-dpi and a 600-dpi card's small
    // lines, a blurred card's glyphs as the front end sharpens and cuts them, and scanned
    // glyphs blurred and cut at shifted thresholds unsharpened, both kept apart; the ci
    // profile nothing degraded besides.
    for (auto profile : {dicgen::Profile::Ci, dicgen::Profile::Full}) {
        std::vector<int32_t> cutSizes;
        int32_t cardBlur = 0, scanBlur = 0, thin = 0, thick = 0;
        const auto settings = dicgen::trainingSettings(profile);
        const auto groups = dicgen::apartTemplateGroups(settings);
        ASSERT_EQ(groups.size(), settings.size());
        for (size_t i = 0; i < settings.size(); ++i) {
            const auto &s = settings[i];
            if (s.apart && s.alsoLatin) {
                EXPECT_EQ(groups[i], 2 + scanBlur); /* a template group of its own */
                ++scanBlur;
                EXPECT_FALSE(s.sharpened);
                EXPECT_GT(s.gaussTenths, 0);
                EXPECT_TRUE(s.jpegQuality >= 40 && s.jpegQuality <= 70) << s.jpegQuality;
                thin += s.threshold > 128;
                thick += s.threshold < 128;
                continue;
            }
            EXPECT_EQ(groups[i], s.apart ? 1 : 0);
            if (s.apart) {
                ++cardBlur;
                EXPECT_TRUE(s.sharpened);
                EXPECT_EQ(s.threshold, 128);
                EXPECT_TRUE(s.gaussTenths >= 10 && s.gaussTenths <= 14) << s.gaussTenths;
                EXPECT_TRUE(s.jpegQuality >= 40 && s.jpegQuality <= 70) << s.jpegQuality;
                EXPECT_GT(s.greyNoise, 0);
                EXPECT_LT(s.pixelSize, 48); /* a 300-dpi card's lines */
                continue;
            }
            EXPECT_FALSE(s.sharpened);
            EXPECT_EQ(s.greyNoise, 0);
            if (s.gaussTenths > 0 && s.threshold < 96 && s.jpegQuality == 0 && s.salt == 0 &&
                s.turnTenths == 0 && s.widthPercent == 100) {
                cutSizes.push_back(s.pixelSize);
                // The ci profile draws the cut for the ASCII glyphs only, the full one for all.
                EXPECT_EQ(s.asciiOnly, profile == dicgen::Profile::Ci);
            } else {
                EXPECT_FALSE(s.asciiOnly);
            }
            if (profile == dicgen::Profile::Ci) { /* the card blur aside (above) */
                EXPECT_EQ(s.jpegQuality, 0);
                EXPECT_EQ(s.salt + s.noise + s.turnTenths, 0);
                EXPECT_EQ(s.widthPercent, 100);
            }
        }
        EXPECT_EQ(cutSizes, (std::vector<int32_t>{28, 64}));
        EXPECT_EQ(cardBlur, 4);
        EXPECT_EQ(scanBlur, 4);
        EXPECT_GT(thin, 0);
        EXPECT_GT(thick, 0);
    }
    EXPECT_EQ(dicgen::heldOutSettings().size(), 2u);
    // The degraded read-back draws its own blur widths, qualities and seeds.
    for (const auto &h : dicgen::heldOutDegradedSettings()) {
        EXPECT_TRUE(h.pixelSize == dicgen::kHeldOutSizes[0] ||
                    h.pixelSize == dicgen::kHeldOutSizes[1]);
        EXPECT_GT(h.gaussTenths, 0);
        for (auto profile : {dicgen::Profile::Ci, dicgen::Profile::Full}) {
            for (const auto &s : dicgen::trainingSettings(profile)) EXPECT_NE(h.seed, s.seed);
        }
    }
    // A setting for the ASCII glyphs draws the ASCII and half-width families only.
    using dicgen::Style;
    dicgen::RenderSetting ascii;
    ascii.asciiOnly = true;
    for (const auto &[style, drawn] :
         {std::pair{Style::Gothic, false}, std::pair{Style::Mincho, false},
          std::pair{Style::Ascii, true}, std::pair{Style::HalfGothic, true},
          std::pair{Style::HalfMincho, true}}) {
        EXPECT_EQ(dicgen::drawnInSetting(ascii, style), drawn) << static_cast<int>(style);
        EXPECT_TRUE(dicgen::drawnInSetting(dicgen::RenderSetting{}, style));
    }
    // A blurred card's glyphs are drawn for kana and kanji only: blurred digits, letters and
    // marks kept as templates took sharp glyphs of other codes.
    dicgen::RenderSetting card;
    card.apart = true;
    for (const auto &[code, drawn] : {std::pair<uint16_t, bool>{0x82A0, true} /* あ */,
                                      {0x8341, true} /* ア */,
                                      {0x8396, true} /* ヶ */,
                                      {0x889F, true} /* 亜 */,
                                      {0xEA9E, true},
                                      {0x824F, false} /* ０ */,
                                      {0x8260, false} /* Ａ */,
                                      {0x817C, false} /* － */,
                                      {0x815B, false} /* ー */,
                                      {0x839F, false} /* Α */,
                                      {0x8740, false} /* ① */}) {
        EXPECT_EQ(dicgen::drawnInSetting(card, Style::Gothic, code), drawn) << std::hex << code;
        EXPECT_TRUE(dicgen::drawnInSetting(dicgen::RenderSetting{}, Style::Gothic, code));
    }
    // A scanned glyph's setting is drawn for the digits and Latin letters too, not for marks.
    dicgen::RenderSetting scan = card;
    scan.alsoLatin = true;
    for (const auto &[code, drawn] : {std::pair<uint16_t, bool>{0x82A0, true} /* あ */,
                                      {0x889F, true} /* 亜 */,
                                      {0x824F, true} /* ０ */,
                                      {0x8258, true} /* ９ */,
                                      {0x8260, true} /* Ａ */,
                                      {0x829A, true} /* ｚ */,
                                      {0x817C, false} /* － */,
                                      {0x8259, false},
                                      {0x839F, false} /* Α */,
                                      {0x8740, false} /* ① */}) {
        EXPECT_EQ(dicgen::drawnInSetting(scan, Style::Ascii, code), drawn) << std::hex << code;
    }
    EXPECT_EQ(dicgen::asciiTwin(U'Ａ'), U'A');
    EXPECT_EQ(dicgen::asciiTwin(U'０'), U'0');
    EXPECT_EQ(dicgen::asciiTwin(U'山'), 0u);
}

}  // namespace
