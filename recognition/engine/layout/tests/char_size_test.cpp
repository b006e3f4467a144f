// The standard character and the gaps of a region (250 dpi: minCharWidth and minCharHeight 20,
// tiny boxes under 20, counted boxes from 8).
#include <gtest/gtest.h>

#include <vector>

#include "common_boxes.h"
#include "layout_fixture.h"
#include "layout_steps.h"
#include "page_composer.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

using enginetest::boxesOf;
using enginetest::BoxRow;
using layouttest::Region;

// count boxes of w x h in a row, pitch apart.
void row(Region &r, int count, int w, int h, int left = 10, int top = 10, int pitch = 50) {
    // Box edges are inclusive, hence the - 1: a width of 30 from left 10 gives 10..39, and at the
    // default pitch the next box starts at 60.
    for (int i = 0; i < count; ++i)
        r.boxes({{left + i * pitch, top, left + i * pitch + w - 1, top + h - 1}});
}

// Takes the drawn block through labelling, so the size expected is its count of pixels, not the
// difference of its inclusive edges, which would be 36 x 22.
TEST(CharSize, OneComponentGivesItsOwnSize) {
    vqtest::PageComposer c(300, 200, 250);
    c.block(40, 50, 37, 23);
    Region r(c.render());
    ASSERT_EQ(r.label(), 1);
    ASSERT_EQ(estimateCharSize(&r.ctx, 80), 1);
    EXPECT_EQ(r.ctx.charW, 37);
    EXPECT_EQ(r.ctx.charH, 23);
}

// An empty list is an ordinary result of 0 for both steps, unlike the negative status of a refused
// allocation.
TEST(CharSize, NoComponentGivesNothing) {
    Region r(300, 200, 250);
    EXPECT_EQ(estimateCharSize(&r.ctx, 80), 0);
    EXPECT_EQ(deleteDuplicateTinyBoxes(&r.ctx), 0);
}

struct PassCase {
    const char *what;
    std::vector<std::array<int, 3>> groups;  // count, width, height
    int charW, charH;
};

// googletest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const PassCase &c, std::ostream *out) {
    *out << c.what;
}

// L = 5 for all: at most 5 samples fall back to the next pass, at most 2 after pass 3 to all.
const PassCase kPasses[] = {
    {"pass 1: character-shaped boxes", {{6, 30, 30}, {4, 30, 80}}, 30, 30},
    {"pass 2: up to twice as high", {{4, 30, 30}, {6, 30, 50}}, 30, 50},
    {"pass 3: any shape from 40 %", {{10, 12, 40}}, 12, 40},
    {"pass 4: every box", {{2, 12, 40}, {8, 5, 5}}, 5, 5},
};

class CharSizePasses : public testing::TestWithParam<PassCase> {};

TEST_P(CharSizePasses, FallBackWhenTooFewSamples) {
    Region r(1000, 400, 250);
    // Groups start 100 apart and the tallest box is 80 high, so no two groups overlap.
    int top = 10;
    for (const auto &[count, w, h] : GetParam().groups) {
        row(r, count, w, h, 10, top);
        top += 100;
    }
    ASSERT_EQ(estimateCharSize(&r.ctx, LayoutParams[LP_charAspectPercent]), 1);
    EXPECT_EQ(r.ctx.charW, GetParam().charW);
    EXPECT_EQ(r.ctx.charH, GetParam().charH);
}

INSTANTIATE_TEST_SUITE_P(Passes, CharSizePasses, testing::ValuesIn(kPasses));

TEST(CharSize, OutliersLeaveTheMean) {
    Region r(1000, 400, 250);
    row(r, 8, 30, 30);
    row(r, 1, 30, 150, 10, 100);  // too tall for pass 1: not a sample
    // Eight widths of 30 and one of 26 have a mean of about 29.6 and a deviation of about 1.3, so
    // 26 falls outside and the width comes out as exactly 30.
    row(r, 1, 26, 30, 10, 300);   // a sample, but its width lies outside one deviation
    ASSERT_EQ(estimateCharSize(&r.ctx, 80), 1);
    EXPECT_EQ(r.ctx.charW, 30);
    EXPECT_EQ(r.ctx.charH, 30);
    // Kind 1 marks the samples. A count of 8 shows that the narrow box does not keep the mark once
    // its width is dropped.
    int samples = 0;
    for (const BoxRow &b : boxesOf(r.ctx.compList)) samples += b.kind == 1;
    EXPECT_EQ(samples, 8);
}

TEST(DuplicateTinyBoxes, TheLaterOfTwoEqualTinyBoxesGoes) {
    Region r(400, 300, 250);
    r.boxes({{10, 10, 15, 15},    // tiny
             {100, 10, 150, 60},  // not tiny: passed over
             {10, 10, 15, 15},    // the same tiny rectangle: deleted
             {200, 12, 240, 52},  // equal non-tiny boxes both stay
             {200, 12, 240, 52},
             {50, 20, 55, 25},  // a tiny box lower down ends the search from the first
             {50, 20, 55, 25}});
    // The result is the number of boxes left: seven less the two deleted.
    EXPECT_EQ(deleteDuplicateTinyBoxes(&r.ctx), 5);
    EXPECT_EQ(boxesOf(r.ctx.compList), (std::vector<BoxRow>{{10, 10, 15, 15},
                                                            {100, 10, 150, 60},
                                                            {200, 12, 240, 52},
                                                            {200, 12, 240, 52},
                                                            {50, 20, 55, 25}}));
}

struct TypicalCase {
    const char *what;
    std::vector<int32_t> values;
    int32_t want;
    double share;  // -1: untouched
};

void PrintTo(const TypicalCase &c, std::ostream *out) {
    *out << c.what;
}

// Spells out runs of (value, times) in order; the order matters where the first value is the one
// expected.
std::vector<int32_t> many(std::vector<std::pair<int32_t, int>> runs) {
    std::vector<int32_t> v;
    for (auto [value, n] : runs) v.insert(v.end(), n, value);
    return v;
}

// The outlier case: 10, 10, 10, 40 have a mean of 17.5 and a deviation of about 13, so 40 drops
// out and three of four values remain, a share of 0.75. In the histogram case the share is 60 of
// 101: the 32s do not count towards it, although they lie inside the window.
const TypicalCase kTypical[] = {
    {"one value", {17}, 17, -1},
    {"no value", {}, 0, 0},
    {"one outlier", {10, 10, 10, 40}, 10, 0.75},
    {"all equal", {8, 8, 8}, 8, 1.0},
    // 101 values: the fullest bin 20..39 (k = 1), window 10..60.
    {"histogram", many({{30, 60}, {32, 30}, {300, 11}}), 30, 60.0 / 101},
    // Every value over 420: the window 370..420 is empty, the first value stands.
    {"histogram above the window", many({{500, 60}, {700, 41}}), 500, -1},
};

class TypicalValues : public testing::TestWithParam<TypicalCase> {};

TEST_P(TypicalValues, ByDeviationOrHistogram) {
    const TypicalCase &c = GetParam();
    // No real share is negative, so a -1 still here afterwards means that the function did not
    // write it.
    double share = -1;
    EXPECT_EQ(estimateTypicalValue(c.values.data(), static_cast<int32_t>(c.values.size()), &share),
              c.want);
    EXPECT_DOUBLE_EQ(share, c.share);
}

INSTANTIATE_TEST_SUITE_P(Values, TypicalValues, testing::ValuesIn(kTypical));

// Samples for the gap estimators: every box a sample of a size x size character.
void markSamples(Region &r, int size = 30) {
    // The list is circular and compList is its head, not a box, so the walk starts at next and
    // stops on coming back to the head. Setting the kind and the size by hand lets the gap tests
    // run without estimateCharSize.
    for (COMP_BOX *b = r.ctx.compList->next; b != r.ctx.compList; b = b->next) b->kind = 1;
    r.ctx.charW = r.ctx.charH = size;
}

// A gap is the next left edge less this right edge, plus one: 41 - 39 + 1 = 3. The other gaps
// expected below follow the same count.
TEST(CharGaps, OneWhiteColumnIsAGapOfThree) {
    Region r(400, 300, 250);
    r.boxes({{10, 10, 39, 39}, {41, 10, 70, 39}});
    markSamples(r, 10);
    double share = -1;
    ASSERT_EQ(estimateCharGapX(&r.ctx, 70, &share), 1);
    EXPECT_EQ(r.ctx.gapX, 3);
    EXPECT_EQ(share, 1.0) << "two gaps of 3, both inside the window";
}

TEST(CharGaps, AdjacentBoxesAreTwoApartAndOverlapsGiveNone) {
    double share = -1;
    {
        Region r(400, 300, 250);
        r.boxes({{10, 10, 39, 39}, {40, 10, 69, 39}});
        markSamples(r, 10);
        ASSERT_EQ(estimateCharGapX(&r.ctx, 70, &share), 1);
        EXPECT_EQ(r.ctx.gapX, 2);
    }
    Region overlapping(400, 300, 250);  // one region (and set of pools) at a time
    overlapping.boxes({{10, 10, 39, 39}, {30, 10, 59, 39}});
    markSamples(overlapping, 10);
    EXPECT_EQ(estimateCharGapX(&overlapping.ctx, 70, &share), 0);
    EXPECT_EQ(share, 0);
}

TEST(CharGaps, OneGapGivesThatGapWithShareZero) {
    Region r(400, 300, 250);
    r.boxes({{10, 10, 39, 39}, {50, 10, 79, 39}});
    markSamples(r);
    // With the second box no sample, one gap is measured, 50 - 39 + 1 = 12. The share goes in as
    // -1 and must come back as 0.
    r.ctx.compList->next->next->kind = -1;  // only the first is a sample
    double share = -1;
    ASSERT_EQ(estimateCharGapX(&r.ctx, 70, &share), 1);
    EXPECT_EQ(r.ctx.gapX, 12);
    EXPECT_EQ(share, 0);
}

TEST(CharGaps, OneTextRowHasNoGapAcross) {
    vqtest::PageComposer c(600, 200, 250);
    c.blockRow(8, 20, 50, 30, 30, 45);
    Region r(c.render());
    ASSERT_EQ(r.label(), 1);
    sortBoxListByTop(r.ctx.compList);
    ASSERT_EQ(estimateCharSize(&r.ctx, 80), 1);
    double share = 0;
    EXPECT_EQ(estimateCharGapY(&r.ctx, 70, &share), 0);
    ASSERT_EQ(estimateCharSizeAndDirection(&r.ctx, r.ctx.regionRect), 1);
    // No gap across the row was found, so the character height stands in for it.
    EXPECT_EQ(r.ctx.gapY, r.ctx.charH);
    EXPECT_EQ(r.ctx.gapX, 17);
    EXPECT_EQ(r.ctx.fmode.letterDir, 2) << "wider than high, horizontal-main";
}

// Pitches of 40 across and 50 down with boxes of 30 give 50 - 39 + 1 = 12 and 60 - 39 + 1 = 22.
TEST(CharGaps, RowsAndColumnsGiveGapsAcross) {
    Region r(600, 400, 250);
    for (int y : {10, 60, 110}) row(r, 5, 30, 30, 10, y, 40);
    sortBoxListByTop(r.ctx.compList);
    markSamples(r);
    double shareX = 0, shareY = 0;
    ASSERT_EQ(estimateCharGapX(&r.ctx, 70, &shareX), 1);
    ASSERT_EQ(estimateCharGapY(&r.ctx, 70, &shareY), 1);
    EXPECT_EQ(r.ctx.gapX, 12);
    EXPECT_EQ(r.ctx.gapY, 22);
    EXPECT_EQ(shareX, 1.0);
    EXPECT_EQ(shareY, 1.0);
}

TEST(CharGaps, RowFitIsZeroOnAStraightBaselineAndMoreOnAWavyOne) {
    for (const bool wavy : {false, true}) {
        Region r(800, 300, 250);
        for (int i = 0; i < 12; ++i) {
            // The wavy bottoms alternate between 79 and 85, each 3 away from their middle; the
            // heights stay equal, so the size plays no part in the fit.
            const int drop = wavy ? (i % 2 == 0 ? 0 : 6) : 0;
            r.boxes({{10 + i * 36, 50 + drop, 39 + i * 36, 79 + drop}});
        }
        sortBoxListByTop(r.ctx.compList);
        markSamples(r);
        double share = 0, fit = 99;
        ASSERT_EQ(estimateCharGapXAndRowFit(&r.ctx, 70, &share, &fit), 1);
        if (wavy) {
            EXPECT_GT(fit, 1.0);
        } else {
            EXPECT_EQ(fit, 0.0);
        }
    }
}

// The row test turned by a quarter: a shared left edge takes the place of the baseline, and a
// pitch of 36 gives a gap of 46 - 39 + 1 = 8.
TEST(CharGaps, ColumnFitMeasuresColumns) {
    Region r(300, 900, 250);
    for (int i = 0; i < 12; ++i) r.boxes({{50, 10 + i * 36, 79, 39 + i * 36}});
    sortBoxListByTop(r.ctx.compList);
    markSamples(r);
    double share = 0, fit = 99;
    ASSERT_EQ(estimateCharGapYAndColumnFit(&r.ctx, 70, &share, &fit), 1);
    EXPECT_EQ(r.ctx.gapY, 8);
    EXPECT_EQ(fit, 0.0);
}

#ifdef VQ_FAULT_INJECTION
// The region is built before the refusal is armed, so the refusal meets the estimator's own
// buffer, and it is disarmed before anything else runs. These boxes would give a gap of 4, so 77
// still in place shows that nothing was stored.
TEST(CharGaps, ARefusedBufferChangesNothing) {
    Region r(400, 300, 250);
    r.boxes({{10, 10, 39, 39}, {42, 10, 71, 39}});
    markSamples(r);
    r.ctx.gapX = 77;
    double share = -1;
    vktalloc9FailAfter(0);
    const int status = estimateCharGapX(&r.ctx, 70, &share);
    vktalloc9FailAfter(-1);
    EXPECT_EQ(status, -111);
    EXPECT_EQ(r.ctx.gapX, 77);
}
#endif

}  // namespace
