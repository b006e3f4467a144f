// Separator items: the projection of the lines' edges, the ruled-line, white-gap and border
// items, and their prunings.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "layout_fixture.h"
#include "separator_steps.h"
#include "test_lists.h"

namespace {

using enginetest::BoxRow;
using enginetest::TreeRow;
using layouttest::Region;

// An item as (position, kind, fixed).
using Item = std::tuple<int, int, int>;

std::vector<Item> itemsOf(const LayoutContext &ctx, bool v) {
    std::vector<Item> out;
    const SEPARATOR_ITEM *s = v ? ctx.rowSeps : ctx.colSeps;
    const int32_t n = v ? ctx.rowSepCount : ctx.colSepCount;
    for (int32_t i = 0; i < n; ++i) out.emplace_back(v ? s[i].y0 : s[i].x0, s[i].kind, s[i].fixed);
    return out;
}
std::vector<int> positionsOf(const LayoutContext &ctx, bool v = false) {
    std::vector<int> out;
    for (const Item &i : itemsOf(ctx, v)) out.push_back(std::get<0>(i));
    return out;
}

// The page 2000 x 600 at 250 dpi, characters 20 x 20 with gaps of 5 (pitch 25), text area
// (50, 50) .. (1949, 449): bins of 20 from x = 50.
struct Card : Region {
    Card() : Region(2000, 600, 250) {
        ctx.charW = ctx.charH = 20;
        ctx.gapX = ctx.gapY = 5;
        ctx.fmode.letterDir = 0;
        ctx.fmode.hline = ctx.fmode.vline = 0;
        const int32_t area[4] = {50, 50, 1949, 449};
        std::copy(area, area + 4, ctx.textArea);
    }
    // One block of one line per rectangle.
    void blocks(const std::vector<BoxRow> &lines) {
        std::vector<TreeRow> rows;
        for (const BoxRow &l : lines) rows.push_back(enginetest::groupOf({TreeRow{l, {}}}));
        ASSERT_TRUE(enginetest::addTrees(&ctx.compList, rows));
    }
    void items(bool v, const std::vector<SEPARATOR_ITEM> &items) {
        SEPARATOR_ITEM *s = v ? ctx.rowSeps : ctx.colSeps;
        for (size_t i = 0; i < items.size(); ++i) s[i] = items[i];
        (v ? ctx.rowSepCount : ctx.colSepCount) = static_cast<int32_t>(items.size());
    }
};

// count lines of width 211 or more starting at left (one block each), at y rows from 100.
void linesAt(std::vector<BoxRow> &out, int left, int count, int right = -1) {
    for (int i = 0; i < count; ++i) {
        const int y = 60 + static_cast<int>(out.size() % 15) * 25;
        out.push_back({left, y, right < 0 ? left + 210 : right, y + 19});
    }
}

TEST(SeparatorItemSorts, AreStableByLeftAndByTop) {
    SEPARATOR_ITEM items[4] = {
        {30, 5, 30, 9, 20, 1}, {10, 7, 10, 9, 20, 2}, {30, 1, 30, 9, 20, 3}, {10, 2, 10, 9, 20, 4}};
    sortLayoutItemsByLeft(items, 4);
    EXPECT_EQ(items[0].fixed * 1000 + items[1].fixed * 100 + items[2].fixed * 10 + items[3].fixed,
              2413);
    sortLayoutItemsByTop(items, 3);  // only the first three
    EXPECT_EQ(items[0].fixed * 1000 + items[1].fixed * 100 + items[2].fixed * 10 + items[3].fixed,
              4123);
}

TEST(ColumnSeparators, ShortLinesGiveTheTextAreaEdges) {
    // Outside table mode no line shorter than ten characters votes: the left item is the text
    // area's left edge unsnapped, the right one its right edge + 1, or one past a line end
    // within a character beyond it.
    for (const int lineEnd : {1940, 1960}) {
        Card c;
        c.blocks({{100, 100, 250, 119}, {1860, 200, lineEnd, 219}});
        ASSERT_EQ(findColumnSeparatorsH(&c.ctx, 0), 1);
        EXPECT_EQ(itemsOf(c.ctx, false),
                  (std::vector<Item>{{50, 20, 2}, {lineEnd == 1960 ? 1961 : 1950, 20, 2}}))
            << lineEnd;
    }
}

TEST(ColumnSeparators, NearLeftEdgePeaksPoolIntoTheLeftOne) {
    // Bins of 20: lines at 100 vote into bin 2, at 140 into bin 4, at 120 into bin 3. The
    // reach is three bins (sepMergePercent 300), in table mode one and a half.
    struct Case {
        const char *what;
        bool table;
        int second;  // left of the second group of lines
        std::vector<int> items;
    };
    const std::vector<Case> cases = {
        {"two bins apart", false, 140, {89, 401}},
        {"two bins apart, table mode", true, 140, {89, 129, 401}},
        {"one bin apart, table mode", true, 120, {89, 401}},
    };
    for (const Case &k : cases) {
        Card c;
        c.ctx.fmode.formStyle = k.table ? 255 : 2;
        std::vector<BoxRow> lines;
        linesAt(lines, 100, 3, 400);
        linesAt(lines, k.second, 3, 400);
        c.blocks(lines);
        ASSERT_EQ(findColumnSeparatorsH(&c.ctx, 0), 1) << k.what;
        EXPECT_EQ(positionsOf(c.ctx), k.items) << k.what;
    }
}

TEST(ColumnSeparators, TheStrongestPeaksAreTakenUntilOneFallsOff) {
    // Peaks at 100, 500, 900 and 1300 (items one pixel left of their bins' starts 90, 490,
    // ...); the right border follows from the lines of the last item.
    struct Case {
        const char *what;
        std::vector<int> counts;  // lines at each left edge
        int columns;
        int taken;  // items before the right border
    };
    const std::vector<Case> cases = {
        {"a weak second peak ends the choice", {10, 2}, 0, 1},
        {"30 % of the first is enough", {10, 3}, 0, 2},
        {"two columns asked: the weak one too", {10, 1}, 2, 2},
        {"under 5 % of the votes", {40, 12, 4, 2}, 0, 3},
    };
    for (const Case &k : cases) {
        Card c;
        std::vector<BoxRow> lines;
        for (size_t i = 0; i < k.counts.size(); ++i) {
            linesAt(lines, 100 + 400 * static_cast<int>(i), k.counts[i]);
        }
        c.blocks(lines);
        ASSERT_EQ(findColumnSeparatorsH(&c.ctx, k.columns), 1) << k.what;
        std::vector<int> got = positionsOf(c.ctx);
        ASSERT_EQ(got.size(), static_cast<size_t>(k.taken + 1)) << k.what;
        for (int i = 0; i < k.taken; ++i) EXPECT_EQ(got[i], 89 + 400 * i) << k.what;
    }
}

TEST(ColumnSeparators, TheRightBorderThresholdFallsWithTheItemCount) {
    // k items (lines at 100, 300, 500, the last group's lines vote for the right border with
    // peaks 100 apart); equal peaks of share 100 / P against 50 / k: 50, 25, 16.
    struct Case {
        int items;
        int peaks;
        bool border;  // the border at the text area's right rather than the first peak
    };
    const std::vector<Case> cases = {{1, 2, false}, {1, 3, true},  {2, 4, false},
                                     {2, 5, true},  {3, 6, false}, {3, 7, true}};
    for (const Case &k : cases) {
        Card c;
        std::vector<BoxRow> lines;
        for (int i = 0; i + 1 < k.items; ++i) linesAt(lines, 100 + 200 * i, 1);
        const int last = 100 + 200 * (k.items - 1);
        for (int p = 0; p < k.peaks; ++p) linesAt(lines, last, 1, last + 400 + 100 * p);
        c.blocks(lines);
        ASSERT_EQ(findColumnSeparatorsH(&c.ctx, k.items), 1);
        std::vector<int> got = positionsOf(c.ctx);
        ASSERT_EQ(got.size(), static_cast<size_t>(k.items + 1));
        EXPECT_EQ(got.back(), k.border ? 1950 : last + 401) << k.items << " " << k.peaks;
    }
}

TEST(ColumnSeparators, VerticalWritingFindsRowsFromTheColumnsTops) {
    // The same card turned: columns 211 high starting at y = 100 (bin 2 from 50), ending at
    // 310; the text area 50 .. 449 along y.
    Card c;
    std::vector<TreeRow> rows;
    for (int i = 0; i < 3; ++i) {
        rows.push_back(
            enginetest::groupOf({TreeRow{{1000 + 25 * i, 100, 1019 + 25 * i, 310}, {}}}));
    }
    ASSERT_TRUE(enginetest::addTrees(&c.ctx.compList, rows));
    ASSERT_EQ(findColumnSeparatorsV(&c.ctx, 0), 1);
    EXPECT_EQ(itemsOf(c.ctx, true), (std::vector<Item>{{89, 20, 2}, {311, 20, 2}}));
    EXPECT_EQ(c.ctx.rowSeps[0].x0, 50);
    EXPECT_EQ(c.ctx.rowSeps[0].x1, 1949);
    EXPECT_EQ(c.ctx.colSepCount, 0);
}

// ---- Ruled-line items ----

TEST(RuleSeparators, NoRuleAndNoBlockLeaveTheTwoBorderItems) {
    for (const bool v : {false, true}) {
        Card c;
        ASSERT_EQ(v ? addRuleSeparatorsV(&c.ctx) : addRuleSeparatorsH(&c.ctx), 1);
        EXPECT_EQ(itemsOf(c.ctx, v), v ? (std::vector<Item>{{50, 40, 2}, {449, 40, 2}})
                                       : (std::vector<Item>{{50, 40, 2}, {1949, 40, 2}}));
    }
}

TEST(RuleSeparators, ASingleRuledLineGetsABorderPartnerOnTheFarSide) {
    // Middle of the text area (50 .. 1949): 999. A rule of state 1 (hline 1: every rule counts).
    for (const int x : {1200, 700}) {
        Card c;
        c.ctx.fmode.hline = 1;
        ASSERT_NE(enginetest::addBox(&c.ctx.vRuleList, {x, 20, x + 2, 480, -1, 1}), nullptr);
        ASSERT_EQ(addRuleSeparatorsH(&c.ctx), 1);
        const std::vector<Item> want = x > 999 ? std::vector<Item>{{50, 40, 2}, {x, 30, 1}}
                                               : std::vector<Item>{{x, 30, 1}, {1949, 40, 2}};
        EXPECT_EQ(itemsOf(c.ctx, false), want) << x;
        EXPECT_EQ(c.ctx.colSeps[want.size() == 2 && x > 999 ? 1 : 0].x1, x + 2);
    }
}

TEST(RuleSeparators, ARuleNeitherLongNorMeetingAnotherIsPassedOver) {
    // hline 0: a rule counts when a horizontal rule meets it or it spans 70 % of the text
    // area's height (400 x 70 % = 280); it must be at least 0.28 x dpi = 70 long anyway.
    struct Case {
        const char *what;
        BoxRow rule;
        bool crossing;
        bool item;
    };
    const std::vector<Case> cases = {
        {"short, alone", {700, 100, 701, 300}, false, false},
        {"short, met by a horizontal rule", {700, 100, 701, 300}, true, true},
        {"spanning 70 %", {700, 60, 701, 339}, false, true},
        {"met but shorter than 70 pixels", {700, 150, 701, 218}, true, false},
    };
    for (const Case &k : cases) {
        Card c;
        ASSERT_NE(enginetest::addBox(&c.ctx.vRuleList, k.rule), nullptr);
        if (k.crossing) {
            ASSERT_NE(enginetest::addBox(&c.ctx.hRuleList, {600, 200, 800, 200}), nullptr);
        }
        ASSERT_EQ(addRuleSeparatorsH(&c.ctx), 1);
        bool found = false;
        for (const Item &i : itemsOf(c.ctx, false)) found = found || std::get<1>(i) == 30;
        EXPECT_EQ(found, k.item) << k.what;
    }
}

TEST(RuleSeparators, CloseNeighboursGoByTheKindRule) {
    // C = min(25 x 85 %, 0.16 x dpi) = 21; a third item far away lets the pruning run.
    struct Case {
        const char *what;
        std::vector<SEPARATOR_ITEM> before;
        std::vector<Item> after;
    };
    const auto at = [](int x, int16_t kind, int16_t fixed) {
        return SEPARATOR_ITEM{x, 50, x, 449, kind, fixed};
    };
    const std::vector<Case> cases = {
        {"ruled lines, the second unfixed",
         {at(300, 30, 1), at(310, 30, 0), at(900, 30, 1)},
         {{300, 30, 1}, {900, 30, 1}}},
        {"ruled lines, both fixed",
         {at(300, 30, 1), at(310, 30, 1), at(900, 30, 1)},
         {{300, 30, 1}, {310, 30, 1}, {900, 30, 1}}},
        {"ruled lines far enough apart",
         {at(300, 30, 1), at(321, 30, 0), at(900, 30, 1)},
         {{300, 30, 1}, {321, 30, 0}, {900, 30, 1}}},
        {"projection, then white gap",
         {at(300, 20, 2), at(305, 10, 2), at(900, 40, 2)},
         {{300, 20, 2}, {900, 40, 2}}},
        {"white gap, then projection",
         {at(300, 10, 2), at(305, 20, 2), at(900, 40, 2)},
         {{305, 20, 2}, {900, 40, 2}}},
        {"two white gaps: the later goes",
         {at(300, 10, 2), at(305, 10, 2), at(900, 40, 2)},
         {{300, 10, 2}, {900, 40, 2}}},
        // vline 1: projection and gap items go by the rule however far apart.
        {"a projection item far from a ruled line",
         {at(300, 30, 1), at(600, 20, 2), at(900, 30, 1)},
         {{300, 30, 1}, {900, 30, 1}}},
        {"a border item stays",
         {at(300, 40, 2), at(305, 30, 0), at(900, 30, 1)},
         {{300, 40, 2}, {305, 30, 0}, {900, 30, 1}}},
    };
    for (const Case &k : cases) {
        Card c;
        c.ctx.fmode.vline = 1;
        c.items(false, k.before);
        ASSERT_EQ(addRuleSeparatorsH(&c.ctx), 1) << k.what;
        EXPECT_EQ(itemsOf(c.ctx, false), k.after) << k.what;
    }
}

TEST(RuleSeparators, ABlockBetweenKeepsClosePairs) {
    // vline 0: only closeness counts; a block at least E = min(12, 30) / 2 = 6 wide between
    // two items keeps them. Blocks before the first and after the last item add border items.
    const auto at = [](int x, int16_t kind) { return SEPARATOR_ITEM{x, 50, x, 449, kind, 2}; };
    for (const int blockWidth : {6, 5}) {
        Card c;
        c.ctx.fmode.vline = 0;
        c.items(false, {at(300, 20), at(315, 20), at(900, 20)});
        c.blocks(
            {{305, 100, 305 + blockWidth - 1, 119}, {100, 100, 200, 119}, {1000, 100, 1100, 119}});
        ASSERT_EQ(addRuleSeparatorsH(&c.ctx), 1);
        const std::vector<Item> want =
            blockWidth == 6
                ? std::vector<Item>{{50, 40, 2},
                                    {300, 20, 2},
                                    {315, 20, 2},
                                    {900, 20, 2},
                                    {1949, 40, 2}}
                : std::vector<Item>{{50, 40, 2}, {300, 20, 2}, {900, 20, 2}, {1949, 40, 2}};
        EXPECT_EQ(itemsOf(c.ctx, false), want) << blockWidth;
    }
}

TEST(RuleSeparators, AFullArrayTakesNoFurtherItem) {
    Card c;
    c.ctx.fmode.hline = 1;
    c.ctx.colSepCount = LAYOUT_SEPARATOR_CAPACITY;
    for (int32_t i = 0; i < LAYOUT_SEPARATOR_CAPACITY; ++i) {
        c.ctx.colSeps[i] = SEPARATOR_ITEM{40 + i / 100, 50, 40 + i / 100, 449, 40, 2};
    }
    ASSERT_NE(enginetest::addBox(&c.ctx.vRuleList, {700, 20, 702, 480, -1, 1}), nullptr);
    c.blocks({{1000, 100, 1100, 119}, {1200, 100, 1300, 119}});
    ASSERT_EQ(addRuleSeparatorsH(&c.ctx), 1);
    EXPECT_EQ(c.ctx.colSepCount, LAYOUT_SEPARATOR_CAPACITY);
    ASSERT_EQ(addLineGapSeparatorsH(&c.ctx), 1);
    EXPECT_EQ(c.ctx.colSepCount, LAYOUT_SEPARATOR_CAPACITY);
    for (int32_t i = 0; i < LAYOUT_SEPARATOR_CAPACITY; ++i) ASSERT_EQ(c.ctx.colSeps[i].kind, 40);
}

// ---- White-gap items ----

TEST(LineGapSeparators, AWideGapWithABlockOnEachSideGivesOneItem) {
    // G0 = 25 x 80 % = 20. Blocks are narrowed by charW / 20 = 1 for the profile; the margins
    // of the text area have a block on one side only.
    struct Case {
        const char *what;
        int secondLeft;
        std::vector<Item> items;
    };
    const std::vector<Case> cases = {
        {"a gap 30 wide", 330, {{315, 10, 2}}},
        {"a gap narrower than a character", 315, {}},
    };
    for (const Case &k : cases) {
        Card c;
        const int32_t area[4] = {50, 50, 949, 449};
        std::copy(area, area + 4, c.ctx.textArea);
        c.blocks({{100, 100, 300, 119}, {k.secondLeft, 100, 500, 119}});
        ASSERT_EQ(addLineGapSeparatorsH(&c.ctx), 1) << k.what;
        EXPECT_EQ(itemsOf(c.ctx, false), k.items) << k.what;
    }
}

TEST(GapBoxes, EmptyStretchesOfTheBlockProfile) {
    Card c;
    c.blocks({{100, 100, 300, 119}, {330, 100, 500, 119}, {600, 600, 700, 700}});
    COMP_BOX *gaps = nullptr;
    const int32_t rect[4] = {50, 50, 949, 449};
    ASSERT_EQ(findGapBoxesInRectH(&gaps, &c.ctx, rect), 1);
    EXPECT_EQ(enginetest::boxesOf(gaps),
              (std::vector<BoxRow>{{50, 50, 100, 449}, {300, 50, 330, 449}, {500, 50, 949, 449}}));
    freeBoxList(&gaps);
    // Vertical: blocks narrowed by charH / 5 = 4 along y.
    ASSERT_EQ(findGapBoxesInRectV(&gaps, &c.ctx, rect), 1);
    EXPECT_EQ(enginetest::boxesOf(gaps),
              (std::vector<BoxRow>{{50, 50, 949, 103}, {50, 116, 949, 449}}));
    freeBoxList(&gaps);
}

TEST(GapBoxes, EmptyColumnsOfABlocksCharactersNarrowerThanTheLeastGo) {
    // A block of one line: characters 100..119, 126..145 and 180..199 (gaps 6 and 34 wide).
    COMP_BOX *blocks = nullptr;
    {
        enginetest::PoolScope pools;
        ASSERT_TRUE(enginetest::addTrees(
            &blocks, {enginetest::groupOf({enginetest::groupOf(
                         {TreeRow{{100, 100, 119, 119}, {}}, TreeRow{{126, 100, 145, 119}, {}},
                          TreeRow{{180, 100, 199, 119}, {}}})})}));
        COMP_BOX *gaps = nullptr;
        ASSERT_EQ(findGapBoxesInGroupH(&gaps, blocks->next, 7), 1);
        EXPECT_EQ(enginetest::boxesOf(gaps), (std::vector<BoxRow>{{146, 100, 179, 119}}));
        freeBoxList(&gaps);
        ASSERT_EQ(findGapBoxesInGroupH(&gaps, blocks->next, 6), 1);
        EXPECT_EQ(enginetest::boxesOf(gaps),
                  (std::vector<BoxRow>{{120, 100, 125, 119}, {146, 100, 179, 119}}));
        freeBoxList(&gaps);
        // Vertically the characters fill every row.
        ASSERT_EQ(findGapBoxesInGroupV(&gaps, blocks->next, 1), 1);
        EXPECT_EQ(gaps, nullptr);
        freeBoxList(&blocks);
    }
}

// ---- Prunings ----

TEST(CrossingSeparators, AnItemCuttingTheMiddleOfManyBlocksGoes) {
    // Five row bands: an item goes when it cuts the middle three fifths (160 .. 340) of more
    // than one block (1 x 100 / 5 = 20 is not above 20).
    struct Case {
        const char *what;
        int blocks;
        int16_t kind, fixed;
        bool dropped;
    };
    const std::vector<Case> cases = {
        {"two blocks cut", 2, 20, 2, true}, {"one block cut", 1, 20, 2, false},
        {"fixed", 2, 20, 1, false},         {"a ruled line", 2, 30, 0, false},
        {"a border item", 2, 40, 2, false}, {"a white-gap item", 2, 10, 2, true},
    };
    for (const Case &k : cases) {
        Card c;
        c.items(false, {{50, 50, 50, 449, 40, 2},
                        {250, 50, 250, 449, k.kind, k.fixed},
                        {1949, 50, 1949, 449, 40, 2}});
        c.ctx.rowSepCount = 6;
        std::vector<BoxRow> blocks;
        for (int i = 0; i < k.blocks; ++i) blocks.push_back({100, 60 + 40 * i, 400, 79 + 40 * i});
        c.blocks(blocks);
        ASSERT_EQ(dropCrossingSeparatorsH(&c.ctx), 1);
        EXPECT_EQ(c.ctx.colSepCount, k.dropped ? 2 : 3) << k.what;
    }
}

TEST(EmptySeparators, ThinningSkipsTheFirstPairInHorizontalWritingOnly) {
    // Items: a ruled line, a projection item, a border item, no block. H looks from the second
    // pair on (neither a ruled line: both stay); V from the first: the ruled line takes the
    // projection item, then the border item, its new neighbour.
    for (const bool v : {false, true}) {
        Card c;
        const auto at = [v](int p, int16_t kind) {
            return v ? SEPARATOR_ITEM{50, p, 1949, p, kind, 2}
                     : SEPARATOR_ITEM{p, 50, p, 449, kind, 2};
        };
        c.items(v, {at(100, 30), at(200, 20), at(400, 40)});
        ASSERT_EQ(v ? removeEmptyColumnSeparatorsV(&c.ctx) : removeEmptyColumnSeparatorsH(&c.ctx),
                  1);
        EXPECT_EQ(positionsOf(c.ctx, v),
                  v ? (std::vector<int>{100}) : (std::vector<int>{100, 200, 400}));
    }
}

TEST(EmptySeparators, AFrameRegionKeepsEveryPairAndGetsBordersWellInside) {
    // regionIsFrame 1: no thinning; border items where the outer items lie at least
    // 0.04 x dpi = 10 inside the text area (50 .. 449 along y).
    struct Case {
        int first, last;
        std::vector<int> items;
    };
    const std::vector<Case> cases = {
        {60, 439, {50, 60, 200, 300, 439, 449}},
        {59, 440, {59, 200, 300, 440}},
    };
    for (const Case &k : cases) {
        Card c;
        c.ctx.fmode.modeSpareE = 1;
        const auto at = [](int p, int16_t kind) { return SEPARATOR_ITEM{50, p, 1949, p, kind, 2}; };
        c.items(true, {at(k.first, 30), at(200, 20), at(300, 20), at(k.last, 20)});
        ASSERT_EQ(removeEmptyColumnSeparatorsV(&c.ctx), 1);
        EXPECT_EQ(positionsOf(c.ctx, true), k.items) << k.first;
    }
}

TEST(EmptySeparators, APairAroundABlockCentreStays) {
    // Ruled line at 100, projection items at 200 and 300, border at 400: the pair (200, 300)
    // holds the centre of a block, (300, 400) none.
    Card c;
    const auto at = [](int p, int16_t kind) { return SEPARATOR_ITEM{p, 50, p, 449, kind, 2}; };
    c.items(false, {at(100, 30), at(200, 20), at(300, 30), at(400, 20)});
    c.blocks({{220, 100, 260, 119}});
    ASSERT_EQ(removeEmptyColumnSeparatorsH(&c.ctx), 1);
    // (200, 300) kept by the block; (300 ruled, 400) loses 400.
    EXPECT_EQ(positionsOf(c.ctx), (std::vector<int>{100, 200, 300}));
}

}  // namespace
