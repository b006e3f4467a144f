// The relabelling from the alternate page: unchanged components keep their kind and group,
// specks split off a character go to the small boxes or are erased, small boxes outside the
// labelling window stay, and a component whose pixels are all white is kept.
#include <gtest/gtest.h>

#include <vector>

#include "bit_images.h"
#include "common_boxes.h"
#include "layout_fixture.h"
#include "layout_steps.h"
#include "test_lists.h"
#include "base/boxes_stage.h"

namespace {

using enginetest::BoxRow;

struct Relabel : layouttest::Region {
    Relabel() : layouttest::Region(400, 300, 300), alt(vqtest::makeBits(400, 300, 300)) {
        ctx.altPict = alt.get();
        ctx.charW = ctx.charH = 40;
    }
    int run() {
        const int32_t rects[8] = {0, 0, 399, 299, 0, 0, 399, 299};
        return relabelFromAlternateImage(&ctx, rects);
    }
    vqtest::Pict alt;
};

TEST(AlternateRelabel, AnUnchangedComponentKeepsItsKindAndGroup) {
    Relabel r;
    vqtest::fillBits(*r.page(), 50, 50, 79, 89);
    r.boxes({{50, 50, 79, 89, 1, 7, 1200}});
    ASSERT_EQ(r.run(), 1);
    const auto boxes = enginetest::boxesOf(r.ctx.compList);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].left, 50);
    EXPECT_EQ(boxes[0].bottom, 89);
    EXPECT_EQ(boxes[0].kind, 1);
    EXPECT_EQ(boxes[0].group, 7);
}

TEST(AlternateRelabel, ASpeckSplitOffACharacterGoesToTheSmallBoxesOrIsErased) {
    for (bool tiny : {true, false}) {
        Relabel r;
        const int32_t span300 = LayoutParams[LP_minCompSpan];
        const int32_t small = LayoutParams[LP_smallBoxSize];
        // A tiny speck: width plus height below the least span; else a small box of the span.
        const int32_t side = tiny ? std::max(1, span300 / 2 - 1) : std::max(span300 / 2 + 1, 2);
        ASSERT_LE(side, small);
        vqtest::fillBits(*r.page(), 100, 100, 129, 149);
        vqtest::fillBits(*r.page(), 150, 100, 150 + side - 1, 100 + side - 1);
        r.boxes({{100, 100, 150 + side - 1, 149, 1, 3, 1600}});
        ASSERT_EQ(r.run(), 1);
        const auto boxes = enginetest::boxesOf(r.ctx.compList);
        ASSERT_EQ(boxes.size(), 1u) << tiny;
        EXPECT_EQ(boxes[0].right, 129);
        EXPECT_EQ(boxes[0].group, 3);
        const auto smalls = enginetest::boxesOf(r.ctx.smallList);
        if (tiny) {
            EXPECT_TRUE(smalls.empty());
            EXPECT_FALSE(vqtest::bitAt(*r.page(), 150, 100));  // erased from the page
        } else {
            ASSERT_EQ(smalls.size(), 1u);
            EXPECT_EQ(smalls[0].left, 150);
            EXPECT_TRUE(vqtest::bitAt(*r.page(), 150, 100));
        }
    }
}

TEST(AlternateRelabel, ASmallBoxOutsideTheWindowStays) {
    Relabel r;
    vqtest::fillBits(*r.page(), 50, 50, 79, 89);
    r.boxes({{50, 50, 79, 89, 1, 0, 1200}});
    // Outside the labelling window (0..199 across), its pixels white on the page.
    enginetest::addBoxes(&r.ctx.smallList, {{300, 20, 305, 25, 0, 0, 36}});
    const int32_t rects[8] = {0, 0, 199, 299, 0, 0, 199, 299};
    ASSERT_EQ(relabelFromAlternateImage(&r.ctx, rects), 1);
    const auto smalls = enginetest::boxesOf(r.ctx.smallList);
    ASSERT_EQ(smalls.size(), 1u);
    EXPECT_EQ(smalls[0], (BoxRow{300, 20, 305, 25, 0, 0, 36}));
}

TEST(AlternateRelabel, AComponentGoneWhiteIsKeptAndThePassCompletes) {
    Relabel r;
    vqtest::fillBits(*r.page(), 200, 150, 229, 189);
    // The first component's pixels are all white on the page now.
    r.boxes({{50, 50, 79, 89, 1, 5, 1200}, {200, 150, 229, 189, 1, 6, 1200}});
    ASSERT_EQ(r.run(), 1);
    const auto boxes = enginetest::boxesOf(r.ctx.compList);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].group, 5);
    EXPECT_EQ(boxes[1].group, 6);
}

}  // namespace
