// The settlement of ruled-line candidates by a reduced layout of the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "page_composer.h"
#include "ruled_line_fixture.h"
#include "base/boxes_stage.h"
#include "ruledlines/ruledlines_stage.h"

namespace {

using enginetest::LineRow;
using linetest::BoxScope;
using linetest::LineScope;
using linetest::PageInfo;
using linetest::PairScope;
using linetest::rows;

TEST(RuledLineSettlement, ABlankPageLeavesTheCandidatesAndHandsOutNoBoxes) {
    for (const int16_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        LineScope scope(250);
        PageInfo page(vqtest::makeBits(400, 200, 250));
        PairScope lines;
        ASSERT_TRUE(enginetest::addLines(&lines.pair.horizontal, {{10, 10, 300, 10}}));
        ASSERT_TRUE(enginetest::addLines(&lines.pair.vertical, {{20, 5, 20, 150}}));
        lines.pair.horizontal->next->state = 7;
        BoxScope boxes;
        EXPECT_EQ(settleRuledLinesByLayout(&lines.pair, &page.info, &boxes.list, mode), ENG_OK);
        EXPECT_EQ(boxes.list, nullptr);
        EXPECT_EQ(rows(lines.pair.horizontal), (std::vector<LineRow>{{10, 10, 300, 10, 0, 7}}));
        EXPECT_EQ(rows(lines.pair.vertical), (std::vector<LineRow>{{20, 5, 20, 150}}));
    }
}

TEST(RuledLineSettlement, AStrokeOfAGlyphGoesAndARuleBesideItStays) {
    LineScope scope(250);
    vqtest::PageComposer c(700, 300, 250);
    c.row("HELLO", 20, 20, 25, 35, 32, 3);
    c.glyph('E', 60, 120, 60, 60, 5);
    c.hline(300, 150, 200, 2);
    PageInfo page(c.render());
    ASSERT_EQ(make_shrink_image_all(&page.info), ENG_OK);
    ASSERT_NE(page.info.pict[3].data, nullptr);
    PairScope lines;
    ASSERT_TRUE(
        enginetest::addLines(&lines.pair.horizontal, {{60, 120, 120, 120}, {300, 150, 500, 150}}));
    BoxScope boxes;
    EXPECT_EQ(settleRuledLinesByLayout(&lines.pair, &page.info, &boxes.list, 1), ENG_OK);
    EXPECT_EQ(rows(lines.pair.horizontal), (std::vector<LineRow>{{300, 150, 500, 150}}));
    // The components come back sorted by top; the settlement leaves no 1/8 image behind.
    ASSERT_NE(boxes.list, nullptr);
    int32_t top = -1;
    for (const COMP_BOX *b = boxes.list->next; b != boxes.list; b = b->next) {
        EXPECT_GE(b->box[1], top);
        top = b->box[1];
    }
    EXPECT_EQ(page.info.pict[3].data, nullptr);
}

// A page of 3 x 1.5 inches at each resolution, settled in each mode.
class SettlementOfGlyphStrokes : public testing::TestWithParam<std::tuple<int16_t, int16_t>> {
protected:
    int16_t dpi() const { return std::get<0>(GetParam()); }
    int16_t mode() const { return std::get<1>(GetParam()); }
    int32_t in(double inches) const { return static_cast<int32_t>(inches * dpi()); }
    LineScope scope{dpi()};
    vqtest::PageComposer c{3 * dpi(), 3 * dpi() / 2, dpi()};
};

// Glyphs whose strokes are components of their own, drawn with strokes of 0.02 inch (thinner
// than the boxes the settling takes for characters): a 0.25-inch glyph of three horizontal
// bars and one of three vertical bars, beside short rules that have no parallel bar: a rule
// alone, a rule under a word and two dashes on one row.
TEST_P(SettlementOfGlyphStrokes, StrokesBesideParallelStrokesGoAndShortRulesStay) {
    const int32_t t = std::max(2, in(0.02));
    c.row("HELLO", in(0.1), in(0.1), in(0.1), in(0.14), in(0.13), std::max(2, in(0.012)));
    // Three bars like the character for "three": the bottom one the longest.
    const int32_t g = in(1.0), bar = in(0.25);
    c.block(g + bar / 10, in(0.6), bar * 8 / 10, t, vqtest::kTextLayer);
    c.block(g + bar * 15 / 100, in(0.72), bar * 7 / 10, t, vqtest::kTextLayer);
    c.block(g, in(0.84), bar, t, vqtest::kTextLayer);
    // Three vertical bars like the character for "river".
    const int32_t v = in(2.0);
    c.block(v, in(0.5), t, bar * 8 / 10, vqtest::kTextLayer);
    c.block(v + in(0.1), in(0.5), t, bar, vqtest::kTextLayer);
    c.block(v + in(0.2), in(0.5), t, bar * 9 / 10, vqtest::kTextLayer);
    // Short rules without a parallel bar.
    c.hline(in(0.3), in(1.2), in(0.3), t);
    const std::vector<vqtest::PageBox> word =
        c.row("TE", in(1.0), in(1.1), in(0.1), in(0.14), in(0.13), std::max(2, in(0.012)));
    const vqtest::PageBox under = c.underline(
        {word.front().left, word.front().top, word.back().right, word.back().bottom}, in(0.03), t);
    c.hline(in(1.8), in(1.2), in(0.3), t);
    c.hline(in(2.2), in(1.2), in(0.3), t);
    PageInfo page(c.render());
    ASSERT_EQ(make_shrink_image_all(&page.info), ENG_OK);

    const int32_t y3 = in(0.84);
    const LineRow rule{in(0.3), in(1.2), in(0.3) + in(0.3) - 1, in(1.2)};
    const LineRow underline{under.left, under.top, under.right, under.top};
    const LineRow dash1{in(1.8), in(1.2), in(1.8) + in(0.3) - 1, in(1.2)};
    const LineRow dash2{in(2.2), in(1.2), in(2.2) + in(0.3) - 1, in(1.2)};
    PairScope lines;
    ASSERT_TRUE(enginetest::addLines(&lines.pair.horizontal,
                                     {{g, y3, g + bar - 1, y3}, rule, underline, dash1, dash2}));
    ASSERT_TRUE(enginetest::addLines(&lines.pair.vertical,
                                     {{v + in(0.1), in(0.5), v + in(0.1), in(0.5) + bar - 1}}));
    BoxScope boxes;
    ASSERT_EQ(settleRuledLinesByLayout(&lines.pair, &page.info, &boxes.list, mode()), ENG_OK);
    const std::vector<LineRow> kept = rows(lines.pair.horizontal);
    for (const LineRow &r : {rule, underline, dash1, dash2})
        EXPECT_NE(std::find(kept.begin(), kept.end(), r), kept.end()) << r;
    EXPECT_EQ(kept.size(), 4u) << "the bottom bar of the three is no rule";
    EXPECT_TRUE(rows(lines.pair.vertical).empty()) << "the middle bar of the three is no rule";
}

// Text of 0.05 inch sets the page's character height, seven times which a 0.38-inch E exceeds:
// the settling of the layout alone no longer counts it as a character, yet its top stroke is
// no rule. A rule as long beside it stays.
TEST_P(SettlementOfGlyphStrokes, AGlyphOverSevenTimesTheTextHeightStillHasStrokes) {
    const int32_t s = std::max(2, in(0.006));
    for (int row = 0; row < 3; ++row) {
        c.row("12345 67890 12345", in(0.1), in(0.1) + row * in(0.09), in(0.035), in(0.05), in(0.05),
              s);
    }
    const vqtest::PageBox e = c.glyph('E', in(1.0), in(0.6), in(0.3), in(0.38), in(0.03));
    const int32_t t = std::max(2, in(0.01));
    c.hline(in(2.0), in(0.8), in(0.3), t);
    PageInfo page(c.render());
    ASSERT_EQ(make_shrink_image_all(&page.info), ENG_OK);

    const LineRow rule{in(2.0), in(0.8), in(2.0) + in(0.3) - 1, in(0.8)};
    PairScope lines;
    ASSERT_TRUE(
        enginetest::addLines(&lines.pair.horizontal, {{e.left, e.top, e.right, e.top}, rule}));
    BoxScope boxes;
    ASSERT_EQ(settleRuledLinesByLayout(&lines.pair, &page.info, &boxes.list, mode()), ENG_OK);
    EXPECT_EQ(rows(lines.pair.horizontal), (std::vector<LineRow>{rule}));
}

INSTANTIATE_TEST_SUITE_P(ResolutionsAndModes, SettlementOfGlyphStrokes,
                         testing::Combine(testing::Values<int16_t>(250, 300, 400, 600),
                                          testing::Values<int16_t>(0, 1, 2)));

TEST(RuledLineSettlement, InModeZeroALineInsideAPictureGoesWithItsComponents) {
    LineScope scope(250);
    vqtest::PageComposer c(800, 400, 250);
    c.row("HELLO WORLD", 20, 20, 25, 35, 32, 3);
    // A picture the region classifier takes for one: a dot texture with a logo on it.
    c.texture(300, 150, 420, 180, 3, 5);
    c.logo(400, 190, 200, 80);
    c.hline(330, 300, 320, 3);
    const vqtest::Pict drawn = c.render();
    // The table layout of mode 1 keeps the line; mode 0 finds the picture on the 1/8 page.
    for (const int16_t mode : {1, 0}) {
        SCOPED_TRACE(mode);
        vqtest::Pict copy;
        ASSERT_EQ(VICopyCPictToCPict(drawn.get(), copy.get()), VI_OK);
        PageInfo page(std::move(copy));
        PairScope lines;
        ASSERT_TRUE(enginetest::addLines(&lines.pair.horizontal,
                                         {{330, 300, 650, 300}, {20, 380, 700, 380}}));
        BoxScope boxes;
        EXPECT_EQ(settleRuledLinesByLayout(&lines.pair, &page.info, &boxes.list, mode), ENG_OK);
        if (mode == 1) {
            EXPECT_EQ(countRuledLines(lines.pair.horizontal), 2);
            continue;
        }
        EXPECT_EQ(rows(lines.pair.horizontal), (std::vector<LineRow>{{20, 380, 700, 380}}));
        for (const COMP_BOX *b = boxes.list == nullptr ? nullptr : boxes.list->next;
             b != nullptr && b != boxes.list; b = b->next) {
            EXPECT_FALSE(b->box[0] >= 300 && b->box[2] <= 720 && b->box[1] >= 150 &&
                         b->box[3] <= 330)
                << b->box[0] << " " << b->box[1];
        }
        EXPECT_EQ(page.info.pict[3].data, nullptr);
    }
}

TEST(RuledLineSettlement, ComponentsAreSortedIntoLargeKeptAndSmallBoxes) {
    LineScope scope(250);  // largeBoxHeight 200, smallBoxSize 4
    vqtest::Pict page = vqtest::makeBits(1000, 600, 250);
    LayoutContext ctx;
    initLayoutContext(&ctx);
    ctx.pict = page.get();
    ctx.charW = ctx.charH = 30;
    ctx.fmode.transaction = 2;  // no region classification
    scaleLayoutParams(0, 250);
    ASSERT_TRUE(enginetest::addBoxes(&ctx.compList, {
                                                        {100, 100, 199, 320, -1, 552, 5000},
                                                        {300, 100, 329, 129, -1, 0, 300},
                                                        {400, 100, 419, 119, -1, 0, 390},
                                                        {500, 100, 502, 102, -1, 0, 9},
                                                        {0, 0, 999, 599, -1, 0, 9000},
                                                        {600, 300, 900, 301, -1, 0, 600},
                                                        {700, 100, 729, 129, 104, 0, 800},
                                                    }));
    EXPECT_EQ(classifyComponentsForLines(&ctx), ENG_OK);
    using enginetest::BoxRow;
    EXPECT_EQ(enginetest::boxesOf(ctx.compList),
              (std::vector<BoxRow>{{300, 100, 329, 129, -1, 0, 300}}));
    EXPECT_EQ(enginetest::boxesOf(ctx.largeList),
              (std::vector<BoxRow>{{100, 100, 199, 320, 101, 552, 5000},
                                   {700, 100, 729, 129, 101, 553, 800}}));
    EXPECT_EQ(enginetest::boxesOf(ctx.smallList), (std::vector<BoxRow>{{500, 100, 502, 102}}));
    freeLayoutContext(&ctx);
}

}  // namespace
