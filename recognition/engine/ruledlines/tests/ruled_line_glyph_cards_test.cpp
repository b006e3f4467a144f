// Large set glyphs beside rules, at the resolutions a card is scanned at: ExtractLines finds
// the drawn rules and no glyph stroke, and the line deletion with the lines found keeps the
// glyphs in every mode.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bit_images.h"
#include "engine_state.h"
#include "ruled_line_cards.h"
#include "ruled_line_fixture.h"

namespace {

using enginetest::LineRow;
using linetest::GlyphCard;
using linetest::LineScope;
using linetest::PageInfo;
using linetest::rows;

struct GlyphCase {
    int16_t dpi;
    double inches;  // the longer side of each glyph's ink
};

std::ostream &operator<<(std::ostream &out, const GlyphCase &c) {
    return out << c.dpi << " dpi, glyphs " << c.inches << " in";
}

struct GlyphCardLinesScope {
    GlyphCardLinesScope() { pageRuledLines = {nullptr, nullptr}; }
    ~GlyphCardLinesScope() { enginetest::freeLinePair(pageRuledLines); }
};

// The share of the glyphs' pixels that the page after deletion still has.
double keptShare(const CPict &after, const CPict &glyphsOnly,
                 const std::vector<vqtest::PageBox> &boxes) {
    long ink = 0, kept = 0;
    for (const vqtest::PageBox &b : boxes) {
        for (int32_t y = b.top; y <= b.bottom; ++y) {
            for (int32_t x = b.left; x <= b.right; ++x) {
                if (!vqtest::bitAt(glyphsOnly, x, y)) continue;
                ++ink;
                if (vqtest::bitAt(after, x, y)) ++kept;
            }
        }
    }
    return ink == 0 ? 0.0 : static_cast<double>(kept) / static_cast<double>(ink);
}

class GlyphCards : public testing::TestWithParam<GlyphCase> {};

TEST_P(GlyphCards, OnlyTheRulesAreFoundAndTheGlyphsSurviveTheDeletion) {
    const GlyphCase param = GetParam();
    LineScope scope(param.dpi);
    GlyphCardLinesScope lines;
    GlyphCard card(param.dpi, param.inches);
    ASSERT_TRUE(card.fontsFound) << "IPAGothic and DejaVu Sans must be installed";
    ASSERT_EQ(card.glyphs.size(), 8u);
    for (const vqtest::PageBox &g : card.glyphs) {
        const int32_t side = std::max(g.right - g.left + 1, g.bottom - g.top + 1);
        // As large as asked for, never larger (a glyph over 0.4 inch is no character).
        const int32_t want = static_cast<int32_t>(param.inches * param.dpi + 1e-6);
        EXPECT_LE(side, want) << "glyph at " << g.left << "," << g.top;
        EXPECT_GE(side, want - 3) << "glyph at " << g.left << "," << g.top;
    }
    vqtest::Pict pageImage = card.composer.render();
    PageInfo page(card.composer.render());
    ASSERT_EQ(make_shrink_image_all(&page.info), 1);
    RuledLinePair *out = nullptr;
    ASSERT_EQ(ExtractLines(&page.info, &out), ENG_OK);

    std::ostringstream found;
    for (const LineRow &r : rows(out->horizontal)) found << "h " << r << "\n";
    for (const LineRow &r : rows(out->vertical)) found << "v " << r << "\n";
    SCOPED_TRACE(found.str());

    // Each rule drawn is found once, and nothing else.
    for (const std::string &m : linetest::unmatchedRules(*out, card.rules, true))
        ADD_FAILURE() << m;

    // The deletion with the lines found, in each mode, keeps the glyphs.
    vqtest::Pict glyphsOnly = card.composer.render(vqtest::kTextLayer);
    for (const int16_t mode : {0, 1, 2}) {
        const LineDeleteParams params{40, 40, mode};
        vqtest::Pict after;
        int32_t rect[4] = {0, 0, 0, 0};
        ASSERT_EQ(
            DeleteLineRestoreTouchedCharacter(pageImage.get(), out, rect, after.get(), &params),
            ENG_OK)
            << "mode " << mode;
        EXPECT_GE(keptShare(*after, *glyphsOnly, card.glyphs), 0.9) << "mode " << mode;
    }
}

std::vector<GlyphCase> glyphCases() {
    std::vector<GlyphCase> cases;
    for (const int16_t dpi : {250, 300, 400, 600})
        for (const double inches : {0.25, 0.32, 0.4}) cases.push_back({dpi, inches});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ResolutionsAndSizes, GlyphCards, testing::ValuesIn(glyphCases()),
                         [](const testing::TestParamInfo<GlyphCase> &info) {
                             return std::to_string(info.param.dpi) + "dpi_" +
                                    std::to_string(
                                        static_cast<int>(info.param.inches * 100 + 0.5)) +
                                    "hundredths";
                         });

}  // namespace
