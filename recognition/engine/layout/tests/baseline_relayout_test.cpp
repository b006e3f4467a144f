// The Latin baseline re-layout: baselines fitted per row, the bottom sort, lines of two rows cut
// into two (boxes and composed DejaVu text), the dot of an i between two rows, specks, and rows
// of accents joined to the line below.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "block_test_support.h"
#include "field_steps.h"
#include "layout_steps.h"
#include "page_composer.h"

namespace {

using blocktest::BlockRegion;
using enginetest::BoxRow;
using enginetest::TreeRow;

struct Fit {
    std::vector<double> slopes, offsets;
};
Fit fitOf(std::initializer_list<BoxRow> boxes, std::vector<int32_t> gaps, const BoxRow &line,
          int32_t charH = 20) {
    BlockRegion region;
    region.ctx.charH = charH;
    COMP_BOX *list = enginetest::makeBoxList(boxes);
    EXPECT_EQ(quickSortBoxesForBaseline(list), 1);
    COMP_BOX *lineBox = enginetest::makeBoxList({line});
    Fit fit;
    fit.slopes.assign(gaps.size() + 1, -1);
    fit.offsets.assign(gaps.size() + 1, -1);
    EXPECT_EQ(fitBaselines(list, gaps.data(), static_cast<int32_t>(gaps.size()), lineBox->next,
                           &region.ctx, fit.slopes.data(), fit.offsets.data()),
              1);
    freeBoxList(&list);
    freeBoxList(&lineBox);
    return fit;
}

TEST(Baselines, FewerThanFiveTallBoxesGiveAFlatBaselineAtTheRowGap) {
    // Row 0 (bottoms under (150 + 199) / 2): four boxes taller than charH / 2 and two low ones.
    const Fit fit = fitOf({{0, 130, 9, 145},
                           {20, 130, 29, 146},
                           {40, 130, 49, 147},
                           {60, 130, 69, 148},
                           {80, 140, 89, 146},
                           {100, 140, 109, 147},
                           {0, 180, 9, 199}},
                          {150}, {0, 100, 200, 199});
    EXPECT_EQ(fit.slopes[0], 0);
    EXPECT_EQ(fit.offsets[0], 150);
    // Row 1 takes what lies above the line's bottom: nothing here, so the line's bottom.
    EXPECT_EQ(fit.slopes[1], 0);
    EXPECT_EQ(fit.offsets[1], 199);
}

TEST(Baselines, FiveBoxesOfOneCentreGiveAFlatBaselineAtTheirMeanBottom) {
    const Fit fit = fitOf({{40, 120, 60, 140},
                           {45, 120, 55, 142},
                           {30, 120, 70, 144},
                           {50, 120, 50, 146},
                           {35, 120, 65, 148}},
                          {150}, {0, 100, 200, 199});
    EXPECT_EQ(fit.slopes[0], 0);
    EXPECT_EQ(fit.offsets[0], 144);
}

TEST(Baselines, ALeastSquaresLineThroughTheBottoms) {
    // Bottoms on y = 120 + x / 10 (centres 10, 30, ... 90).
    const Fit fit = fitOf({{0, 100, 20, 121},
                           {20, 100, 40, 123},
                           {40, 100, 60, 125},
                           {60, 100, 80, 127},
                           {80, 100, 100, 129}},
                          {140}, {0, 90, 200, 199});
    EXPECT_NEAR(fit.slopes[0], 0.1, 1e-9);
    EXPECT_NEAR(fit.offsets[0], 120, 1e-9);

    const Fit none = fitOf({{0, 100, 20, 121}}, {}, {0, 90, 200, 199});
    EXPECT_EQ(none.slopes[0], 0);
    EXPECT_EQ(none.offsets[0], 199);
}

TEST(Baselines, TheBottomSortKeepsEveryBoxOfALongList) {
    enginetest::PoolScope pools;
    COMP_BOX *list = nullptr;
    for (int i = 0; i < 2000; ++i) {
        const int bottom = (i * 7919) % 1000;
        ASSERT_NE(enginetest::addBox(&list, {i, bottom - 5, i + 3, bottom}), nullptr);
    }
    ASSERT_EQ(quickSortBoxesForBaseline(list), 1);
    const std::vector<BoxRow> boxes = enginetest::boxesOf(list);
    ASSERT_EQ(boxes.size(), 2000u);
    EXPECT_TRUE(std::is_sorted(boxes.begin(), boxes.end(), [](const BoxRow &a, const BoxRow &b) {
        return a.bottom < b.bottom;
    }));
    freeBoxList(&list);
}

// A line of two rows of eight 20-pixel boxes (rows 120 .. 139 and 150 .. 169), the second with
// the stem of an i at 200 .. 204 and, when asked, its dot between the rows.
std::vector<TreeRow> twoRows(bool dot) {
    std::vector<TreeRow> chars;
    for (int i = 0; i < 8; ++i) chars.push_back({{i * 25, 120, i * 25 + 19, 139}, {}});
    for (int i = 0; i < 8; ++i) chars.push_back({{i * 25, 150, i * 25 + 19, 169}, {}});
    chars.push_back({{200, 148, 204, 169}, {}});
    if (dot) chars.push_back({{201, 141, 203, 143}, {}});
    return {blocktest::block({enginetest::groupOf(chars)})};
}

// The measures of DejaVu Sans at 44 pixels to the em in Latin mode.
void setComposedMeasures(LayoutContext &ctx, int32_t lineH) {
    ctx.charW = 24;
    ctx.charH = 24;
    ctx.gapX = 4;
    ctx.lineH = lineH;
    ctx.lineSpace = 4;
    ctx.fmode.modeSpareA = 1;
}

void setLatinRows(BlockRegion &region) {
    region.ctx.lineH = 30;
    region.ctx.fmode.modeSpareA = 1;  // Latin layout
}

TEST(BaselineRelayout, ALineOfTwoRowsBecomesTwoLines) {
    BlockRegion region;
    setLatinRows(region);
    ASSERT_TRUE(region.trees(twoRows(false)));
    ASSERT_EQ(relayoutBlocksByBaselines(&region.ctx), 1);
    const std::vector<BoxRow> lines = region.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (BoxRow{0, 120, 194, 139}));
    EXPECT_EQ(lines[1], (BoxRow{0, 148, 204, 169}));
    EXPECT_EQ(countBoxList(region.ctx.compList->next->memberList->next->memberList), 8);
}

TEST(BaselineRelayout, TheDotOfAnIGoesToTheRowChooseLineForBoxPicks) {
    // The rows as candidates, without the dot.
    size_t want = 9;
    {
        BlockRegion ask;
        setLatinRows(ask);
        std::vector<TreeRow> rowTrees;
        {
            std::vector<TreeRow> upper, lower;
            for (int i = 0; i < 8; ++i) upper.push_back({{i * 25, 120, i * 25 + 19, 139}, {}});
            for (int i = 0; i < 8; ++i) lower.push_back({{i * 25, 150, i * 25 + 19, 169}, {}});
            lower.push_back({{200, 148, 204, 169}, {}});
            rowTrees = {enginetest::groupOf(upper), enginetest::groupOf(lower)};
        }
        ASSERT_TRUE(ask.trees(rowTrees));
        COMP_BOX *cands[2] = {ask.ctx.compList->next, ask.ctx.compList->next->next};
        COMP_BOX *dot = enginetest::makeBoxList({{201, 141, 203, 143}});
        const COMP_BOX *chosen = chooseLineForBox(&ask.ctx, dot->next, cands, 2);
        want = chosen == cands[0] ? 0 : 1;
        freeBoxList(&dot);
    }

    BlockRegion region;
    setLatinRows(region);
    ASSERT_TRUE(region.trees(twoRows(true)));
    ASSERT_EQ(relayoutBlocksByBaselines(&region.ctx), 1);
    const COMP_BOX *block = region.ctx.compList->next;
    ASSERT_EQ(countBoxList(block->memberList), 2);
    size_t holder = 9;
    size_t index = 0;
    for (const COMP_BOX *l = block->memberList->next; l != block->memberList;
         l = l->next, ++index) {
        for (const BoxRow &m : enginetest::boxesOf(l->memberList)) {
            if (m.left == 201 && m.top == 141) holder = index;
        }
    }
    EXPECT_EQ(holder, want);
    EXPECT_EQ(want, 1u);  // the dot sits over the stem of the lower row's i
}

TEST(BaselineRelayout, LinesOfSixMembersOrLowerThanTwoCharactersAreLeftAlone) {
    for (int members : {6, 7}) {
        BlockRegion region;
        setLatinRows(region);
        std::vector<TreeRow> chars;
        for (int i = 0; i < members; ++i)
            chars.push_back({{i * 25, i % 2 ? 150 : 120, i * 25 + 19, i % 2 ? 169 : 139}, {}});
        ASSERT_TRUE(region.trees({blocktest::block({enginetest::groupOf(chars)})}));
        ASSERT_EQ(relayoutBlocksByBaselines(&region.ctx), 1);
        EXPECT_EQ(region.lines().size(), members == 6 ? 1u : 2u) << members;
    }
    BlockRegion low;
    setLatinRows(low);
    low.ctx.charW = 26;  // the line's 50 rows are under 2 x charW
    ASSERT_TRUE(low.trees(twoRows(false)));
    ASSERT_EQ(relayoutBlocksByBaselines(&low.ctx), 1);
    EXPECT_EQ(low.lines().size(), 1u);
}

TEST(BaselineRelayout, RowsOfAccentsJoinTheLineBelow) {
    // 250 dpi: e = 10; the accent row must be at least 10 wide and at most 10 high, the line
    // below more than twice as high and close.
    struct Case {
        const char *what;
        BoxRow accents, line;
        bool joined;
    };
    const std::vector<Case> cases = {
        {"8 high over 30", {0, 100, 100, 107}, {0, 110, 100, 139}, true},
        {"11 high over 30", {0, 100, 100, 110}, {0, 113, 100, 142}, false},
        {"10 high over 30", {0, 100, 100, 109}, {0, 112, 100, 141}, true},
        {"9 wide", {0, 100, 8, 107}, {0, 110, 100, 139}, false},
        {"too far above", {0, 100, 100, 107}, {0, 116, 100, 145}, false},
        {"over a line only twice as high", {0, 100, 100, 107}, {0, 110, 100, 125}, false},
    };
    for (const Case &c : cases) {
        BlockRegion region;
        auto lineOf = [](const BoxRow &r) {
            return TreeRow{r, {{{r.left, r.top, r.right, r.bottom}, {}}}};
        };
        ASSERT_TRUE(region.trees({blocktest::block({lineOf(c.line), lineOf(c.accents)})}));
        ASSERT_EQ(relayoutBlocksByBaselines(&region.ctx), 1);
        const std::vector<BoxRow> lines = region.lines();
        EXPECT_EQ(lines.size(), c.joined ? 1u : 2u) << c.what;
        if (c.joined && !lines.empty()) {
            EXPECT_EQ(lines[0].top, c.accents.top) << c.what;
            EXPECT_EQ(lines[0].bottom, c.line.bottom) << c.what;
        }
    }
}

TEST(BaselineRelayout, SpecksUnderATwentiethOfTheLineAreDeleted) {
    BlockRegion region;
    // A 100-pixel line: members both ways under 5 (right - left, bottom - top) go.
    ASSERT_TRUE(region.trees({blocktest::block(
        {{{0, 0, 99, 99},
          {{{0, 0, 99, 99}, {}}, {{10, 10, 15, 13}, {}}, {{20, 20, 23, 23}, {}}}}})}));
    ASSERT_EQ(relayoutBlocksByBaselines(&region.ctx), 1);
    const COMP_BOX *line = region.ctx.compList->next->memberList->next;
    EXPECT_EQ(enginetest::boxesOf(line->memberList),
              (std::vector<BoxRow>{{0, 0, 99, 99}, {10, 10, 15, 13}}));
}

// Latin text set so tight that the descender of the g in the first row touches the second row.
TEST(BaselineRelayout, ComposedLatinRowsThatTouch) {
    vqtest::PageComposer composer(1400, 300, 250);
    const auto text = composer.textBlock(
        vqtest::TextFont::Latin, {"Senior manager of sales", "grey waxy rooms"}, 20, 20, 44, -16);
    if (!text) GTEST_SKIP() << "DejaVu Sans is not installed";
    ASSERT_EQ(text->lines.size(), 2u);
    const vqtest::PageBox row0 = text->lines[0], row1 = text->lines[1];
    layouttest::Region region(composer.render());
    ASSERT_EQ(region.label(), 1);
    std::vector<TreeRow> chars;
    bool touching = false;
    for (const BoxRow &b : enginetest::boxesOf(region.ctx.compList)) {
        chars.push_back({b, {}});
        touching = touching || (b.top < row1.top && b.bottom > row0.bottom);
    }
    ASSERT_TRUE(touching) << "no component joins the two rows";
    freeBoxList(&region.ctx.compList);
    ASSERT_TRUE(enginetest::addTrees(&region.ctx.compList,
                                     {blocktest::block({enginetest::groupOf(chars)})}));
    setComposedMeasures(region.ctx, row0.bottom - row0.top + 1);
    ASSERT_EQ(relayoutBlocksByBaselines(&region.ctx), 1);
    const COMP_BOX *block = region.ctx.compList->next;
    ASSERT_EQ(countBoxList(block->memberList), 2);
    // Each line lies over its row: the descender of the g goes below with the part it touches.
    const COMP_BOX *upper = block->memberList->next;
    const COMP_BOX *lower = upper->next;
    auto centre = [](const COMP_BOX *l) { return (l->box[1] + l->box[3]) / 2; };
    EXPECT_GE(centre(upper), row0.top);
    EXPECT_LE(centre(upper), row0.bottom);
    EXPECT_GE(centre(lower), row1.top);
    EXPECT_LE(centre(lower), row1.bottom);
    EXPECT_EQ(upper->box[1], row0.top);
    EXPECT_EQ(lower->box[3], row1.bottom);
    EXPECT_LT(upper->box[3], row1.top);
}

TEST(BaselineRelayout, ComposedLatinRowAloneStaysOneLine) {
    vqtest::PageComposer composer(1400, 200, 250);
    if (!composer.text(vqtest::TextFont::Latin, "Senior manager of sales", 20, 20, 44)) {
        GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    layouttest::Region region(composer.render());
    ASSERT_EQ(region.label(), 1);
    std::vector<TreeRow> chars;
    for (const BoxRow &b : enginetest::boxesOf(region.ctx.compList)) chars.push_back({b, {}});
    freeBoxList(&region.ctx.compList);
    ASSERT_TRUE(enginetest::addTrees(&region.ctx.compList,
                                     {blocktest::block({enginetest::groupOf(chars)})}));
    // A line height of 24 makes the row long enough for the search, which finds no clean gap.
    setComposedMeasures(region.ctx, 24);
    const COMP_BOX *line = region.ctx.compList->next->memberList->next;
    int32_t *profile = nullptr, *cuts = nullptr;
    int32_t length = 0, count = 0;
    ASSERT_EQ(projectMemberBoxesOnY(&profile, &length, line), 1);
    EXPECT_EQ(findLineCutsInProfile(&cuts, &count, profile, length, line, &region.ctx), 0);
    FREE(profile, 0);
    FREE(cuts, 0);
    const std::string before = enginetest::dumpBoxTree(region.ctx.compList);
    ASSERT_EQ(relayoutBlocksByBaselines(&region.ctx), 1);
    EXPECT_EQ(enginetest::dumpBoxTree(region.ctx.compList), before);
}

}  // namespace
