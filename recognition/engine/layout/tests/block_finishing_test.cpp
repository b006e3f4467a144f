// The finishing of the blocks: nested characters deleted, tall initials split from the rows
// beside them, low lines marked or deleted, large boxes wrapped as blocks.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "block_test_support.h"
#include "page_composer.h"

namespace {

using blocktest::block;
using blocktest::BlockRegion;
using enginetest::BoxRow;
using enginetest::TreeRow;

using Rect = std::array<int, 4>;

Rect rectOf(const BoxRow &b) {
    return {b.left, b.top, b.right, b.bottom};
}
std::vector<Rect> rectsOf(const std::vector<BoxRow> &rows) {
    std::vector<Rect> out;
    for (const BoxRow &b : rows) out.push_back(rectOf(b));
    return out;
}

// A line of the given characters, its rectangle their union.
TreeRow lineOf(const std::vector<BoxRow> &chars) {
    std::vector<TreeRow> members;
    for (const BoxRow &c : chars) members.push_back({c, {}});
    return enginetest::groupOf(members);
}

// The characters of the first line of the first block.
std::vector<BoxRow> firstLine(const LayoutContext &ctx) {
    return enginetest::boxesOf(ctx.compList->next->memberList->next->memberList);
}

TEST(NestedCharacters, InsideAnotherCharacterOfTheLineIsDeleted) {
    // By top: a box before A with A's top inside it (the backward walk), A, its twin, a marked
    // box inside A, a box beside A and one inside that.
    const std::vector<BoxRow> h = {{5, 10, 10, 20},         {0, 10, 30, 40},
                                   {0, 10, 30, 40},         {5, 15, 10, 20, -1, 1},
                                   {40, 10, 60, 40, -1, 0}, {45, 12, 50, 20}};
    // By descending right, the same shapes turned.
    const std::vector<BoxRow> v = {{30, 5, 40, 10},        {10, 0, 40, 30}, {10, 0, 40, 30},
                                   {15, 5, 20, 10, -1, 1}, {-30, 0, 0, 20}, {-25, 5, -20, 10}};
    for (bool vertical : {false, true}) {
        BlockRegion r;
        ASSERT_TRUE(
            r.trees({block({lineOf(vertical ? v : h)}), block({lineOf(vertical ? v : h)})}));
        r.ctx.compList->next->dir = vertical ? 1 : 0;
        r.ctx.compList->next->next->dir = vertical ? 0 : 1;  // the other pipeline's: untouched
        EXPECT_EQ(vertical ? deleteNestedCharBoxesV(&r.ctx) : deleteNestedCharBoxesH(&r.ctx), 1);
        const std::vector<BoxRow> want =
            vertical ? std::vector<BoxRow>{{10, 0, 40, 30, -1, 1}, {-30, 0, 0, 20}}
                     : std::vector<BoxRow>{{0, 10, 30, 40, -1, 1}, {40, 10, 60, 40}};
        EXPECT_EQ(firstLine(r.ctx), want) << (vertical ? "V" : "H");
        EXPECT_EQ(enginetest::boxesOf(r.ctx.compList->next->next->memberList->next->memberList),
                  vertical ? v : h);
    }
}

// A composed card: a tall initial (or two) and rows of 20-pixel squares beside it, all one
// line of one block; its region's measures those of BlockRegion.
struct InitialCard {
    vqtest::PageComposer page{600, 400, 250};
    std::vector<BoxRow> chars;

    void add(int x, int y, int w, int h) {
        const vqtest::PageBox b = page.block(x, y, w, h);
        chars.push_back({b.left, b.top, b.right, b.bottom});
    }
    // count squares per row from x, the rows' tops given; (V: columns, their lefts given, from
    // y down).
    void rows(int x, const std::vector<int> &tops, int count, int size = 20,
              bool vertical = false) {
        for (int t : tops) {
            for (int i = 0; i < count; ++i) {
                vertical ? add(t, x + 25 * i, size, size) : add(x + 25 * i, t, size, size);
            }
        }
    }
};

struct CardRegion : layouttest::Region {
    explicit CardRegion(const InitialCard &card, bool vertical) : Region(card.page.render()) {
        ctx.charW = ctx.charH = 20;
        ctx.gapX = ctx.gapY = 5;
        ctx.lineH = ctx.columnW = 20;
        ctx.lineSpace = ctx.columnSpace = 30;
        ctx.fmode.formStyle = 0;
        ok = enginetest::addTrees(&ctx.compList, {block({lineOf(card.chars)})});
        if (ok) ctx.compList->next->dir = vertical ? 1 : 0;
    }
    std::vector<Rect> lines() const {
        return rectsOf(enginetest::boxesOf(ctx.compList->next->memberList));
    }
    bool ok = false;
};

TEST(TallInitials, ALargeInitialBesideThreeRowsIsSplit) {
    InitialCard card;
    card.add(0, 0, 60, 90);
    card.rows(70, {0, 35, 70}, 8);
    CardRegion r(card, false);
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(enginetest::addBox(&r.ctx.vSepList, {400, 0, 401, 300, 2}));
    ASSERT_EQ(relayoutBlocksH(&r.ctx), 1);
    EXPECT_EQ(r.lines(),
              (std::vector<Rect>{
                  {0, 0, 59, 89}, {70, 0, 264, 19}, {70, 35, 264, 54}, {70, 70, 264, 89}}));
    EXPECT_EQ(firstLine(r.ctx), (std::vector<BoxRow>{{0, 0, 59, 89}}));
    // The separator beside the initial, the list sorted by centre.
    EXPECT_EQ(enginetest::boxesOf(r.ctx.vSepList),
              (std::vector<BoxRow>{{60, 0, 61, 89, 2}, {400, 0, 401, 300, 2}}));
}

TEST(TallInitials, TwoTallCharactersStayTogether) {
    InitialCard card;
    card.add(0, 0, 30, 90);
    card.add(32, 10, 30, 60);  // 60 high: over 60 % of 90
    card.rows(70, {0, 35, 70}, 8);
    CardRegion r(card, false);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(relayoutBlocksH(&r.ctx), 1);
    EXPECT_EQ(r.lines().size(), 4u);
    EXPECT_EQ(r.lines()[0], (Rect{0, 0, 61, 89}));
    EXPECT_EQ(firstLine(r.ctx).size(), 2u);
    EXPECT_EQ(enginetest::boxesOf(r.ctx.vSepList), (std::vector<BoxRow>{{62, 0, 63, 89, 2}}));
}

TEST(TallInitials, LinesThatDoNotFitStayAsTheyWere) {
    struct Case {
        const char *what;
        Rect initial;  // left, top, width, height
        std::vector<int> tops;
        int count, size;
    };
    const Case cases[] = {
        {"6 boxes", {0, 0, 60, 90}, {35}, 5, 20},
        {"lower than 2 x charH", {0, 0, 40, 39}, {0, 25}, 8, 14},
        {"no tall character", {0, 0, 20, 50}, {0, 35, 70}, 8, 20},
        {"rows under a sixth of the line", {0, 0, 60, 130}, {0, 55, 110}, 8, 20},
    };
    for (const Case &c : cases) {
        InitialCard card;
        card.add(c.initial[0], c.initial[1], c.initial[2], c.initial[3]);
        card.rows(70, c.tops, c.count, c.size);
        CardRegion r(card, false);
        ASSERT_TRUE(r.ok);
        const std::vector<Rect> before = r.lines();
        ASSERT_EQ(relayoutBlocksH(&r.ctx), 1) << c.what;
        EXPECT_EQ(r.lines(), before) << c.what;
        EXPECT_EQ(r.ctx.vSepList, nullptr) << c.what;
    }
    // Rows over half the line: one row 50 high beside a 90-pixel initial.
    InitialCard card;
    card.add(0, 0, 60, 90);
    card.rows(70, {0}, 8, 50);
    card.rows(70, {70}, 8, 20);
    CardRegion r(card, false);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(relayoutBlocksH(&r.ctx), 1);
    EXPECT_EQ(r.lines().size(), 1u);
    EXPECT_EQ(firstLine(r.ctx).size(), 17u);
}

TEST(TallInitials, VerticalInitialAboveThreeColumns) {
    InitialCard card;
    card.add(0, 0, 90, 60);
    card.rows(70, {70, 35, 0}, 8, 20, true);
    CardRegion r(card, true);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(relayoutBlocksV(&r.ctx), 1);
    EXPECT_EQ(r.lines(),
              (std::vector<Rect>{
                  {0, 0, 89, 59}, {70, 70, 89, 264}, {35, 70, 54, 264}, {0, 70, 19, 264}}));
    EXPECT_EQ(enginetest::boxesOf(r.ctx.hSepList), (std::vector<BoxRow>{{0, 60, 89, 61, 1}}));
}

TEST(TallInitials, TheHorizontalPassLeavesAVerticalBlockAlone) {
    InitialCard card;
    card.add(0, 0, 90, 60);
    card.rows(70, {70, 35, 0}, 8, 20, true);
    CardRegion h(card, true);
    ASSERT_TRUE(h.ok);
    ASSERT_EQ(relayoutBlocksH(&h.ctx), 1);
    EXPECT_EQ(h.lines().size(), 1u);
}

// The marks of the lines of every block, in order.
std::vector<int> marks(const LayoutContext &ctx) {
    std::vector<int> out;
    for (const COMP_BOX *b = ctx.compList->next; b != ctx.compList; b = b->next) {
        for (const COMP_BOX *l = b->memberList->next; l != b->memberList; l = l->next)
            out.push_back(l->mark);
    }
    return out;
}

// A low line of n boxes 2 wide and 6 high, 3 apart, from (x, y): dense texture.
TreeRow texture(int x, int y, int n) {
    std::vector<BoxRow> chars;
    for (int i = 0; i < n; ++i) chars.push_back({x + 3 * i, y, x + 3 * i + 1, y + 5});
    return lineOf(chars);
}

TEST(ReadingMarks, LowLinesAreMarkedOrDeleted) {
    // lineH 20: low under 12; lineSpace 30.
    const std::vector<TreeRow> lines = {
        blocktest::line(10, 0, 100, 7),      // a reading mark over the next text line
        blocktest::line(200, 0, 260, 7),     // low, no text line under it
        blocktest::line(10, 10, 100, 29),    // text
        blocktest::line(10, 100, 100, 107),  // low, the next line too far below
        texture(300, 130, 41),               // dense texture
        blocktest::line(10, 150, 100, 169),  // text
        blocktest::line(10, 200, 100, 205),  // low, the last line
    };
    struct Case {
        const char *what;
        uint8_t formStyle, rubyDelete;
        std::vector<int> want;
    };
    const Case cases[] = {
        {"marked", 0, 0, {2, 1, 0, 1, 0, 0, 1}},
        {"deleted", 0, 1, {1, 0, 1, 0, 0, 1}},
        {"table mode: marked", 255, 1, {2, 1, 0, 1, 0, 0, 1}},
    };
    for (const Case &c : cases) {
        BlockRegion r;
        r.ctx.fmode.formStyle = c.formStyle;
        r.ctx.fmode.rubyDelete = c.rubyDelete;
        ASSERT_TRUE(r.trees({block(lines)}));
        ASSERT_EQ(markRubyLinesH(&r.ctx), 1);
        EXPECT_EQ(marks(r.ctx), c.want) << c.what;
        // The block refreshed: the union of the lines left.
        EXPECT_EQ(rectOf(enginetest::boxesOf(r.ctx.compList).front()), (Rect{10, 0, 421, 205}))
            << c.what;
        EXPECT_EQ(markRubyLinesV(&r.ctx), 1);  // a horizontal block: nothing more
        EXPECT_EQ(marks(r.ctx), c.want) << c.what;
    }
}

TEST(ReadingMarks, VerticalColumnsToTheRight) {
    // columnW 20: narrow under 12; columnSpace 30. Right to left.
    std::vector<BoxRow> dense;
    for (int i = 0; i < 41; ++i) dense.push_back({150, 3 * i, 155, 3 * i + 1});
    const std::vector<TreeRow> columns = {
        blocktest::column(292, 10, 299, 100),  // a reading mark right of the next column
        blocktest::column(270, 10, 289, 100),  // text
        blocktest::column(200, 10, 207, 100),  // narrow, the next column too far left
        lineOf(dense),                         // over 40 boxes
        blocktest::column(100, 10, 119, 100),  // text
    };
    for (uint8_t rubyDelete : {0, 1}) {
        BlockRegion r;
        r.ctx.fmode.rubyDelete = rubyDelete;
        ASSERT_TRUE(r.trees({block(columns)}));
        r.ctx.compList->next->dir = 1;
        ASSERT_EQ(markRubyLinesV(&r.ctx), 1);
        EXPECT_EQ(marks(r.ctx),
                  rubyDelete ? (std::vector<int>{0, 1, 0, 0}) : (std::vector<int>{2, 0, 1, 0, 0}));
    }
}

TEST(WrappedLargeBoxes, FreeLargeBoxesBecomeBlocks) {
    {
        BlockRegion r;
        r.ctx.fmode.letterDir = 3;
        ASSERT_TRUE(r.trees({block({blocktest::line(0, 0, 99, 19)})}));
        ASSERT_TRUE(
            enginetest::addBoxes(&r.ctx.largeList, {{50, 10, 150, 60},     // over the block
                                                    {200, 200, 300, 300},  // free
                                                    {250, 250, 350, 350},  // over the new one
                                                    {400, 0, 450, 50, 101, 552}}));
        ASSERT_EQ(wrapLargeBoxesAsBlocks(&r.ctx), 1);
        EXPECT_EQ(countBoxList(r.ctx.largeList), 0);
        EXPECT_EQ(r.tree(),
                  "0 0 99 19 kind 1 group 0 dir 0 mark 0 members 1\n"
                  "  0 0 99 19 kind 1 group 0 dir 0 mark 0 members 2\n"
                  "    0 0 48 19 kind -1 group 0 dir 0 mark 0 members 0\n"
                  "    50 0 99 19 kind -1 group 0 dir 0 mark 0 members 0\n"
                  "200 200 300 300 kind -1 group 0 dir 3 mark 0 members 1\n"
                  "  200 200 300 300 kind -1 group 0 dir 3 mark 0 members 1\n"
                  "    200 200 300 300 kind -1 group 0 dir 3 mark 0 members 0\n"
                  "400 0 450 50 kind -1 group 0 dir 3 mark 0 members 1\n"
                  "  400 0 450 50 kind -1 group 0 dir 3 mark 0 members 1\n"
                  "    400 0 450 50 kind -1 group 0 dir 3 mark 0 members 0\n");
    }
    // Without blocks the large boxes stay.
    BlockRegion none;
    ASSERT_TRUE(enginetest::addBoxes(&none.ctx.largeList, {{0, 0, 10, 10}}));
    ASSERT_EQ(wrapLargeBoxesAsBlocks(&none.ctx), 1);
    EXPECT_EQ(countBoxList(none.ctx.largeList), 1);
    EXPECT_EQ(none.ctx.compList, nullptr);
}

}  // namespace
