// The writing direction of a region: by shape, by the gap ratio, by trial layouts (the region
// layouts are the double's).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "enomen.h"
#include "layout_fixture.h"
#include "layout_steps.h"
#include "page_composer.h"
#include "layout/layout_stage.h"

namespace {

using layoutdouble::RegionCall;
using layouttest::Region;

// A 250-dpi page of w x h holding a grid of 30 x 30 blocks, pitches px and py.
vqtest::Pict gridPage(int32_t w, int32_t h, int rows, int cols, int px, int py) {
    // Blocks start at (10, 10), so a pitch of 45 leaves 15 empty pixels between neighbours and 36
    // leaves 6.
    vqtest::PageComposer c(w, h, 250);
    for (int r = 0; r < rows; ++r) c.blockRow(cols, 10, 10 + r * py, 30, 30, px);
    return c.render();
}

// One page and mode going in, and the letterDir expected after the estimate. Codes as the cases
// use them: 0 horizontal, 1 vertical, 2 horizontal-main, 3 vertical-main, and 4 on entry for a
// direction still to be found. formStyle 255 is table mode.
struct ShapeCase {
    const char *what;
    int32_t w, h;
    int rows, cols, px, py;
    uint8_t formStyle, latin, letterDir;
    uint8_t want;
};

// GoogleTest finds this overload by the argument's type and names a failed case by its text;
// without it the parameter would be printed as raw bytes.
void PrintTo(const ShapeCase &c, std::ostream *out) {
    *out << c.what;
}

// The order of precedence shows in the pairs: 90 x 1000 gives 3 by shape, but 0 once latin is set.
// A direction given on entry beats the shape, and table mode reduces the main codes, 3 to 1 and 2
// to 0. In the grids the larger pitch has the wider gaps: px 80 against py 45 gives 3, the reverse
// gives 2.
const ShapeCase kShapes[] = {
    {"ten times wider", 1000, 90, 1, 20, 45, 45, 2, 0, 4, 2},
    {"ten times higher", 90, 1000, 20, 1, 45, 45, 2, 0, 4, 3},
    {"table mode, over 3 times wider", 400, 120, 2, 8, 45, 45, 255, 0, 4, 0},
    {"latin layout, unknown", 90, 1000, 20, 1, 45, 45, 2, 1, 4, 0},
    {"latin layout keeps a given direction", 1000, 90, 1, 20, 45, 45, 2, 1, 3, 3},
    {"a given direction stays", 1000, 90, 1, 20, 45, 45, 2, 0, 1, 1},
    {"table mode: vertical-main becomes vertical", 400, 400, 6, 6, 45, 45, 255, 0, 3, 1},
    {"table mode: horizontal-main becomes horizontal", 400, 400, 6, 6, 45, 45, 255, 1, 2, 0},
    {"equal wide gaps: m = 1, horizontal-main", 400, 400, 6, 6, 60, 60, 2, 0, 4, 2},
    {"gaps wider along rows: vertical-main", 500, 500, 5, 5, 80, 45, 2, 0, 4, 3},
    {"gaps wider across rows: horizontal-main", 500, 500, 5, 5, 45, 80, 2, 0, 4, 2},
    {"one row: no gap across, the shape decides", 600, 200, 1, 8, 45, 45, 2, 0, 4, 2},
};

class Direction : public testing::TestWithParam<ShapeCase> {};

TEST_P(Direction, DecidedWithoutTrials) {
    const ShapeCase &c = GetParam();
    Region r(gridPage(c.w, c.h, c.rows, c.cols, c.px, c.py));
    // The components must be labelled first: an estimate on a region without any returns 0 and
    // decides nothing.
    ASSERT_EQ(r.label(), 1);
    r.ctx.fmode.formStyle = c.formStyle;
    r.ctx.fmode.modeSpareA = c.latin;
    r.ctx.fmode.letterDir = c.letterDir;
    ASSERT_EQ(estimateCharSizeAndDirection(&r.ctx, r.ctx.regionRect), 1);
    EXPECT_EQ(r.ctx.fmode.letterDir, c.want);
    // The character width comes from the 30-pixel blocks whatever the pitch or mode.
    EXPECT_EQ(r.ctx.charW, 30);
    // The front() in the message is evaluated only when the check fails, that is when the list has
    // an entry, so an empty list is no problem here.
    EXPECT_TRUE(layoutdouble::state().calls.empty()) << layoutdouble::state().calls.front();
    // The estimate must leave its components unmarked, with kind -1 and group 0, whichever way the
    // direction was decided.
    for (const enginetest::BoxRow &b : enginetest::boxesOf(r.ctx.compList)) {
        EXPECT_EQ(b.kind, -1);
        EXPECT_EQ(b.group, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, Direction, testing::ValuesIn(kShapes));

// A table field with one cell holding lines of the given boxes (none: no lines).
void addTableWithLines(CellStruct *out, const std::vector<std::array<int32_t, 4>> &lines) {
    FLD *table = enginetest::addFld(&out->layoutFld, 0, 0, 10, 10, 255, 102);
    FLD *cell = enginetest::addFld(&table->subfld, 0, 0, 10, 10, 255, 103);
    for (const auto &b : lines) enginetest::addLine(&cell->Lp, b[0], b[1], b[2], b[3]);
    enginetest::addFld(&out->layoutFld, 0, 0, 10, 10, 2, 100);  // not a table: not counted
}

// The trial region layouts: the horizontal trial gets a table whose line boxes give
// ratioH x scoreH = 2 x (width x 20 / 1,000,000), the vertical one a table of no lines.
std::function<int(const RegionCall &)> trials(int32_t horizontalWidth) {
    // The width is captured by value because the returned function is called after this one has
    // ended.
    return [horizontalWidth](const RegionCall &call) {
        if (call.mode.letterDir == 0) {
            // Box edges are inclusive, hence the - 1. A width of 500000 by 20 rows gives a score
            // of 10.
            addTableWithLines(call.out, {{0, 0, horizontalWidth - 1, 19}});
        } else {
            addTableWithLines(call.out, {});
        }
        return 1;
    };
}

// A text field holding lines of the given sizes across the writing (heights for the
// horizontal trial, widths for the vertical one), a picture field whose line is not counted.
void addTextLines(CellStruct *out, bool horizontal, const std::vector<int32_t> &sizes) {
    FLD *text = enginetest::addFld(&out->layoutFld, 0, 0, 500, 500, 2, 100);
    // at is the start of the next line across the writing, with 10 empty pixels between lines:
    // sizes 20 and 40 give 0 .. 19 and 30 .. 69.
    int32_t at = 0;
    for (int32_t s : sizes) {
        if (horizontal) {
            enginetest::addLine(&text->Lp, 0, at, 99, at + s - 1);
        } else {
            enginetest::addLine(&text->Lp, at, 0, at + s - 1, 99);
        }
        at += s + 10;
    }
    // Its 500-pixel line would swamp the spread of either trial if picture fields were counted, so
    // the expected results also prove that it is skipped.
    FLD *picture = enginetest::addFld(&out->layoutFld, 0, 0, 500, 500, 2, 101);
    enginetest::addLine(&picture->Lp, 0, 0, 499, 499);
}

// The trials: the horizontal one's line heights and the vertical one's line widths.
std::function<int(const RegionCall &)> spreadTrials(std::vector<int32_t> heights,
                                                    std::vector<int32_t> widths) {
    return [heights, widths](const RegionCall &call) {
        const bool horizontal = call.mode.letterDir == 0;
        addTextLines(call.out, horizontal, horizontal ? heights : widths);
        return 1;
    };
}

TEST(DirectionTrials, CloseGapsAskTheTrialSpread) {
    Region r(gridPage(260, 260, 6, 6, 36, 36));  // gaps of 7 both ways: m = 1, not wide
    ASSERT_EQ(r.label(), 1);
    // Heights 20, 40 spread 2 x 14.1; widths 20, 20, 20 spread 0: vertical main.
    layoutdouble::state().regionRun = spreadTrials({20, 40}, {20, 20, 20});
    ASSERT_EQ(estimateCharSizeAndDirection(&r.ctx, r.ctx.regionRect), 1);
    EXPECT_EQ(r.ctx.fmode.letterDir, 3);
    ASSERT_EQ(layoutdouble::state().regions.size(), 2u);
    const fmode &first = layoutdouble::state().regions[0].mode;
    EXPECT_EQ(first.formStyle, 2);
    EXPECT_EQ(first.letterDir, 0);
    EXPECT_EQ(first.forceConnect, 0);
    EXPECT_EQ(first.rubyDelete, 1);
    EXPECT_EQ(first.indentSplit + first.titleSplit + first.keisenDelete, 0);
    EXPECT_EQ(layoutdouble::state().regions[1].mode.letterDir, 1);

    // The first estimate left 3 here, and a direction already given is kept without trials, so the
    // failing trial would not be reached unless the code goes back to 4.
    r.ctx.fmode.letterDir = 4;
    layoutdouble::state().regionRun = [](const RegionCall &) { return ENG_ERR_MEMORY; };
    EXPECT_EQ(estimateCharSizeAndDirection(&r.ctx, r.ctx.regionRect), -111);
}

TEST(DirectionTrials, TrialSpreadCases) {
    struct Case {
        const char *what;
        std::vector<int32_t> heights, widths;
        int16_t want;
    };
    // The larger spread counts against its own direction, and a tie goes to vertical-main. Heights
    // 20 and 40 deviate by 14.1, widths 20 and 21 by 0.7: vertical-main. The order of the lines
    // does not matter, so 20, 30 equals 30, 20. One line, or none, has spread 0.
    const Case cases[] = {
        {"heights spread more", {20, 40}, {20, 21}, 3},
        {"equal spreads: vertical main", {20, 30}, {30, 20}, 3},
        {"widths spread more", {20, 20, 20}, {10, 30}, 2},
        {"one line each: both 0", {20}, {50}, 3},
        {"no line in the vertical trial", {20, 40}, {}, 3},
    };
    for (const Case &c : cases) {
        Region r(300, 200, 250);
        // The call log is expected to hold two entries in every round, so each new Region has to
        // start with an empty one.
        layoutdouble::state().regionRun = spreadTrials(c.heights, c.widths);
        int16_t code = 0;
        // The window sticks out of the 300-pixel page on the left and on the right, so that both
        // edges need clipping.
        const int32_t rect[4] = {-5, 10, 400, 150};
        // The answer comes back through code, and the third argument turns up as forceConnect in
        // the trial's mode.
        ASSERT_EQ(decideDirectionByTrialSpread(&code, rect, 1, &r.ctx), 1) << c.what;
        EXPECT_EQ(code, c.want) << c.what;
        const auto &calls = layoutdouble::state().regions;
        ASSERT_EQ(calls.size(), 2u) << c.what;
        // Both windows clipped to the page (right to the padded row).
        const std::array<int32_t, 8> clipped = {0, 10, r.ctx.pict->cje * 8 - 1, 150,
                                                0, 10, r.ctx.pict->cje * 8 - 1, 150};
        EXPECT_EQ(calls[0].rects, clipped) << c.what;
        EXPECT_EQ(calls[0].mode.forceConnect, 1) << c.what;
        // Both trials share one context that is not the region's own, so their layouts do not work
        // on the caller's lists.
        EXPECT_EQ(calls[0].ctx, calls[1].ctx) << c.what;
        EXPECT_NE(calls[0].ctx, &r.ctx) << c.what;
    }
}

TEST(DirectionTrials, TrialSpreadWithoutAFieldAnswersHorizontal) {
    Region r(300, 200, 250);
    int16_t code = 0;
    // The first trial makes nothing: one trial only.
    ASSERT_EQ(decideDirectionByTrialSpread(&code, r.ctx.regionRect, 0, &r.ctx), 1);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(layoutdouble::state().regions.size(), 1u);
    // The second makes nothing.
    layoutdouble::reset();
    // Heights 20 and 80 alone would speak for vertical-main; a vertical trial without any field
    // overrides that and gives 2.
    layoutdouble::state().regionRun = [](const RegionCall &call) {
        if (call.mode.letterDir == 0) addTextLines(call.out, true, {20, 80});
        return 1;
    };
    ASSERT_EQ(decideDirectionByTrialSpread(&code, r.ctx.regionRect, 0, &r.ctx), 1);
    EXPECT_EQ(code, 2);
}

TEST(DirectionTrials, TemplateTransactionDecidesByTheRatio) {
    Region r(gridPage(260, 260, 6, 6, 36, 36));
    ASSERT_EQ(r.label(), 1);
    // The page is the one whose close gaps otherwise start the spread trials. With transaction 2
    // the equal gaps, ratio 1, settle it as horizontal-main at once.
    r.ctx.fmode.transaction = 2;
    ASSERT_EQ(estimateCharSizeAndDirection(&r.ctx, r.ctx.regionRect), 1);
    EXPECT_EQ(r.ctx.fmode.letterDir, 2);
    EXPECT_TRUE(layoutdouble::state().calls.empty());
}

TEST(DirectionTrials, TableModeAsksTheTrialLayouts) {
    Region r(gridPage(260, 260, 6, 6, 36, 36));
    ASSERT_EQ(r.label(), 1);
    r.ctx.fmode.formStyle = 255;
    // Horizontal trial: ratio 20 / 30, score 10: 6.67 over -6 the other way, vertical.
    layoutdouble::state().regionRun = trials(500000);
    ASSERT_EQ(estimateCharSizeAndDirection(&r.ctx, r.ctx.regionRect), 1);
    // The trials choose vertical-main, which table mode then turns into plain vertical, as in the
    // shape cases.
    EXPECT_EQ(r.ctx.fmode.letterDir, 1);
    EXPECT_EQ(layoutdouble::state().regions.size(), 2u);
}

TEST(DirectionTrials, NoComponentFreesTheLists) {
    Region r(200, 200, 250);
    // Without a label() call there is no component; this box makes it visible that the early
    // return still empties the lists.
    enginetest::addBox(&r.ctx.largeList, {1, 1, 5, 5});
    EXPECT_EQ(estimateCharSizeAndDirection(&r.ctx, r.ctx.regionRect), 0);
    EXPECT_EQ(r.ctx.largeList, nullptr);
}

class TrialLayouts : public testing::Test {
protected:
    TrialLayouts() : region(300, 200, 250) {
        region.ctx.charW = region.ctx.charH = 10;
        region.ctx.fmode.formStyle = 255;
        region.ctx.fmode.modeSpareB[0] = 7;
        region.ctx.fmode.modeSpareB[1] = 1;
        region.ctx.fmode.keisenDelete = 1;
    }
    Region region;
    const int32_t rect[4] = {-5, 10, 400, 150};
};

TEST_F(TrialLayouts, TheTrialsGetTheirModeRecords) {
    layoutdouble::state().regionRun = trials(150000);
    ASSERT_EQ(decideDirectionByTrialLayouts(rect, &region.ctx), 1);
    const auto &calls = layoutdouble::state().regions;
    ASSERT_EQ(calls.size(), 2u);
    // The region's record is copied after the decision has changed its letterDir, which does no
    // harm since the loop sets that field for each trial.
    fmode want = region.ctx.fmode;
    want.formStyle = 255;
    want.modeSpareB[0] = 0;
    want.modeSpareB[1] = 0;
    want.modeSpareF = 0;
    want.judgeKeisen = 1;
    want.hdottedSeparate = want.vdottedSeparate = want.hdottedLine = want.vdottedLine = 1;
    want.keisenDelete = 0;
    for (int t = 0; t < 2; ++t) {
        want.letterDir = static_cast<uint8_t>(t);
        want.hline = t == 0 ? 1 : 0;
        want.vline = t == 0 ? 0 : 1;
        // Comparing the whole record also catches a field that the trial setup changes without
        // being expected to.
        EXPECT_EQ(std::memcmp(&calls[t].mode, &want, sizeof want), 0) << "trial " << t;
        // Here the right edge is clipped to the page's last pixel, 299, whereas the spread trials
        // clip to the padded row.
        EXPECT_EQ(calls[t].rects, (std::array<int32_t, 8>{0, 10, 299, 150, 0, 10, 299, 150}));
        EXPECT_EQ(calls[t].pict, region.page());
        EXPECT_NE(calls[t].ctx, &region.ctx);
    }
}

TEST_F(TrialLayouts, MinusSixExactlyIsHorizontal) {
    // The vertical trial has no lines and adds 0, so the difference is 0 - 6 = -6, and only a
    // value below -6 means vertical.
    layoutdouble::state().regionRun = trials(150000);  // ratio 2 x score 3 = 6
    ASSERT_EQ(decideDirectionByTrialLayouts(rect, &region.ctx), 1);
    EXPECT_EQ(region.ctx.fmode.letterDir, 2);
}

TEST_F(TrialLayouts, OneHundredthBelowIsVertical) {
    layoutdouble::state().regionRun = trials(150250);  // ratio 2 x score 3.005 = 6.01
    ASSERT_EQ(decideDirectionByTrialLayouts(rect, &region.ctx), 1);
    // The function itself stores the main code 3; the reduction to 1 in table mode belongs to
    // estimateCharSizeAndDirection.
    EXPECT_EQ(region.ctx.fmode.letterDir, 3);
}

TEST_F(TrialLayouts, ATrialWithoutFieldsLeavesTheDirection) {
    region.ctx.fmode.letterDir = 4;
    // Success without a field ends the decision after the first trial, and 4 stays in place as
    // undecided.
    layoutdouble::state().regionRun = [](const RegionCall &) { return 1; };
    ASSERT_EQ(decideDirectionByTrialLayouts(rect, &region.ctx), 1);
    EXPECT_EQ(region.ctx.fmode.letterDir, 4);
    EXPECT_EQ(layoutdouble::state().regions.size(), 1u);
}

TEST_F(TrialLayouts, OutOfMemoryInATrialIsReturned) {
    layoutdouble::state().regionRun = [](const RegionCall &call) {
        // The trial fails after it has already made fields, so the status must win over a result
        // that could be scored.
        addTableWithLines(call.out, {{0, 0, 9, 9}});
        return ENG_ERR_MEMORY;
    };
    EXPECT_EQ(decideDirectionByTrialLayouts(rect, &region.ctx), -111);
}

}  // namespace
