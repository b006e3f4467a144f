// The settlement of ruled-line candidates by a reduced layout of the page.
#include <gtest/gtest.h>

#include <vector>

#include "page_composer.h"
#include "ruled_line_fixture.h"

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
