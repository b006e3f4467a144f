// Virtual separators along the empty bands between fields, the separation of a gap, and the
// reading order of the fields with its two decision tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "block_test_support.h"
#include "field_steps.h"

namespace {

using blocktest::BlockRegion;
using enginetest::BoxRow;
using enginetest::FldRow;

// The fields of a list as rows, in order.
std::vector<FldRow> order(const FLD *list) {
    return enginetest::fldsOf(list);
}

TEST(VirtualSeparators, EmptyRowsAndColumnsOfTheWindow) {
    BlockRegion region;  // window 0 .. 799 x 0 .. 599
    FLD *list = nullptr;
    // The first two fields share columns 100 to 700, so the columns left empty are just the two
    // margins, while the rows between the fields stay empty too.
    ASSERT_TRUE(
        enginetest::addFlds(&list, {{100, 100, 700, 150}, {100, 300, 700, 350}, {0, 0, 799, 0}}));
    COMP_BOX *rows = nullptr;
    ASSERT_EQ(findEmptyRowsOfFlds(&rows, list, &region.ctx), 1);
    // The field on the window's top edge overlaps it only by touching: it covers nothing.
    EXPECT_EQ(enginetest::boxesOf(rows),
              (std::vector<BoxRow>{{0, 0, 799, 99}, {0, 151, 799, 299}, {0, 351, 799, 599}}));
    COMP_BOX *columns = nullptr;
    ASSERT_EQ(findEmptyColumnsOfFlds(&columns, list, &region.ctx), 1);
    EXPECT_EQ(enginetest::boxesOf(columns),
              (std::vector<BoxRow>{{0, 0, 99, 599}, {701, 0, 799, 599}}));
    freeBoxList(&rows);
    freeBoxList(&columns);
    freeFldList(&list);
}

TEST(VirtualSeparators, AVerticalLineInTheMiddleOfTheGapPreventsTheRowSeparator) {
    // Two rows of fields; the gap between them (rows 151 .. 299) is crossed by a vertical line
    // at x, the window's fifths ending at 160 and 639.
    struct Case {
        const char *what;
        int x;
        bool separator;
    };
    // A fifth of the 800 columns is 160, so the left fifth is 0 to 159 and the right one 640 to
    // 799. Columns 159 and 160 are the two sides of the left limit.
    const std::vector<Case> cases = {{"in the middle", 400, false},
                                     {"at the inner edge of the left fifth", 160, false},
                                     {"in the left fifth", 159, true},
                                     {"in the right fifth", 640, true}};
    for (const Case &c : cases) {
        BlockRegion region;
        FLD *list = nullptr;
        // The fields touch the top and bottom of the window, which leaves 151 to 299 as the one
        // empty band of rows.
        ASSERT_TRUE(enginetest::addFlds(&list, {{100, 0, 700, 150}, {100, 300, 700, 599}}));
        // Rows 140 to 310 reach past the gap at both ends, so the line crosses it completely and
        // its column alone makes the difference between the cases.
        ASSERT_TRUE(enginetest::addBox(&region.ctx.vRuleList, {c.x, 140, c.x, 310, 2}));
        ASSERT_EQ(addVirtualSeparatorsH(list, &region.ctx), 1);
        // The separator runs over the whole window width at the middle of the gap, (151 + 299) / 2
        // = 225. The last value, 16, marks it as virtual.
        const std::vector<BoxRow> want =
            c.separator ? std::vector<BoxRow>{{0, 225, 799, 225, 16}} : std::vector<BoxRow>{};
        EXPECT_EQ(enginetest::boxesOf(region.ctx.hSepList), want) << c.what;
        freeFldList(&list);
    }
}

TEST(VirtualSeparators, RowsNeedTwiceTheLineSpacingAndColumnsTheirCharacterGap) {
    // lineSpace 30: a row gap of bottom - top 60 counts, 59 not.
    {
        BlockRegion rows;
        FLD *list = nullptr;
        ASSERT_TRUE(
            enginetest::addFlds(&list, {{0, 0, 799, 99}, {0, 160, 799, 239}, {0, 301, 799, 599}}));
        ASSERT_EQ(addVirtualSeparatorsH(list, &rows.ctx), 1);
        EXPECT_EQ(enginetest::boxesOf(rows.ctx.hSepList),
                  (std::vector<BoxRow>{{0, 270, 799, 270, 16}}));
        // Every field spans the full width, so no column is empty.
        EXPECT_EQ(rows.ctx.vSepList, nullptr);
        freeFldList(&list);
    }
    // charW + gapX 25: a column gap of right - left 32 counts (130 %), 30 not.
    BlockRegion columns;
    FLD *list = nullptr;
    ASSERT_TRUE(
        enginetest::addFlds(&list, {{0, 0, 299, 599}, {333, 0, 499, 599}, {531, 0, 799, 599}}));
    // The same call that adds row separators also adds the column ones; with fields over the full
    // height there is no empty row to mark.
    ASSERT_EQ(addVirtualSeparatorsH(list, &columns.ctx), 1);
    EXPECT_EQ(columns.ctx.hSepList, nullptr);
    EXPECT_EQ(enginetest::boxesOf(columns.ctx.vSepList),
              (std::vector<BoxRow>{{316, 0, 316, 599, 16}}));
    freeFldList(&list);
}

TEST(VirtualSeparators, VerticalWritingGoesColumnsFirstWithTheQuarterRuleOnRows) {
    {
        BlockRegion region;
        region.ctx.columnSpace = 30;
        FLD *list = nullptr;
        // For vertical writing the list is given by descending right edge, so the right field
        // comes first.
        ASSERT_TRUE(enginetest::addFlds(&list, {{600, 100, 700, 500}, {100, 100, 300, 500}}));
        // A separator in the top quarter of the window does not block the column gap 301 .. 599.
        ASSERT_TRUE(enginetest::addBox(&region.ctx.hSepList, {0, 100, 799, 100, 1}));
        ASSERT_EQ(addVirtualSeparatorsV(list, &region.ctx), 1);
        const std::vector<BoxRow> columns = enginetest::boxesOf(region.ctx.vSepList);
        // Just the gap between the fields is looked up, at (301 + 599) / 2 = 450, because the
        // empty margins left and right of the fields may bring separators of their own.
        EXPECT_NE(std::find(columns.begin(), columns.end(), BoxRow{450, 0, 450, 599, 16}),
                  columns.end());
        freeFldList(&list);
    }
    FLD *list = nullptr;
    BlockRegion blocked;
    blocked.ctx.columnSpace = 30;
    ASSERT_TRUE(enginetest::addFlds(&list, {{600, 100, 700, 500}, {100, 100, 300, 500}}));
    // The top quarter of 600 rows ends at 149. Row 100 lay inside it, but row 300 is in the middle
    // of the window and keeps the column gap from getting its separator.
    ASSERT_TRUE(enginetest::addBox(&blocked.ctx.hSepList, {0, 300, 799, 300, 1}));
    ASSERT_EQ(addVirtualSeparatorsV(list, &blocked.ctx), 1);
    const std::vector<BoxRow> none = enginetest::boxesOf(blocked.ctx.vSepList);
    EXPECT_EQ(std::find(none.begin(), none.end(), BoxRow{450, 0, 450, 599, 16}), none.end());
    freeFldList(&list);
}

TEST(GapSeparation, SeparatorsAndRuledLinesAcrossAGap) {
    // The gap is 0 .. 99 both ways.
    struct Case {
        const char *what;
        std::vector<BoxRow> hSep, vSep, hRule, vRule;
        // The expected percentages of the gap: a for what crosses it as a row, b for what crosses
        // it as a column.
        int a, b;
    };
    // The gap is 100 pixels each way, so one pixel of length is one percent. Virtual separators
    // and ruled lines count in full, ordinary separators at 70 %: half the gap gives 50 * 70 / 100
    // = 35. A virtual column separator across a virtual row separator takes the row's share down
    // to 0, while an ordinary one or a ruled line leaves it at 100. A ruled line counts from 10 %
    // upwards.
    const std::vector<Case> cases = {
        {"nothing", {}, {}, {}, {}, 0, 0},
        {"a virtual row separator", {{0, 50, 99, 50, 16}}, {}, {}, {}, 100, 0},
        {"and a virtual column separator",
         {{0, 50, 99, 50, 16}},
         {{50, 0, 50, 99, 16}},
         {},
         {},
         0,
         100},
        {"and an ordinary column separator over half the gap",
         {{0, 50, 99, 50, 16}},
         {{50, 0, 50, 49, 2}},
         {},
         {},
         100,
         35},
        {"and a vertical ruled line through it",
         {{0, 50, 99, 50, 16}},
         {},
         {},
         {{50, 0, 50, 99, 2}},
         100,
         100},
        {"an ordinary separator counts 70 %", {{0, 50, 99, 50, 1}}, {}, {}, {}, 70, 0},
        {"a ruled line over 9 % is none", {}, {}, {{0, 50, 8, 50, 1}}, {}, 0, 0},
        {"over 10 % it counts", {}, {}, {{0, 50, 9, 50, 1}}, {}, 10, 0},
        {"a ruled line below the gap", {}, {}, {{0, 150, 99, 150, 1}}, {}, 0, 0},
    };
    for (const Case &c : cases) {
        // A new region for each case, since the separators added to its lists would otherwise pile
        // up from one case to the next.
        BlockRegion region;
        for (const BoxRow &r : c.hSep) enginetest::addBox(&region.ctx.hSepList, r);
        for (const BoxRow &r : c.vSep) enginetest::addBox(&region.ctx.vSepList, r);
        for (const BoxRow &r : c.hRule) enginetest::addBox(&region.ctx.hRuleList, r);
        for (const BoxRow &r : c.vRule) enginetest::addBox(&region.ctx.vRuleList, r);
        int32_t a = 0, b = 0;
        EXPECT_EQ(testLineGapAgainstSeparators(&a, &b, 0, 0, 99, 99, &region.ctx), 1);
        EXPECT_EQ(a, c.a) << c.what;
        EXPECT_EQ(b, c.b) << c.what;
    }
}

// One decision: whether field p reads before field q, with the separators of the row.
struct Decision {
    const char *what;
    // q is put in the list ahead of p, so a true decision is one that goes against the order of
    // the list.
    FldRow q, p;
    std::vector<BoxRow> hSep, vSep;
    bool before;
};

void expectDecisions(const std::vector<Decision> &cases, bool vertical) {
    for (const Decision &c : cases) {
        BlockRegion region;
        for (const BoxRow &r : c.hSep) enginetest::addBox(&region.ctx.hSepList, r);
        for (const BoxRow &r : c.vSep) enginetest::addBox(&region.ctx.vSepList, r);
        FLD *list = nullptr;
        ASSERT_TRUE(enginetest::addFlds(&list, {c.q, c.p}));
        // The list is a ring with a head that is no field: the first field is list->Np, and the
        // second follows it.
        const FLD *q = list->Np, *p = q->Np;
        const int got =
            vertical ? fldReadsBeforeV(p, q, &region.ctx) : fldReadsBeforeH(p, q, &region.ctx);
        EXPECT_EQ(got, c.before ? 1 : 0) << c.what;
        freeFldList(&list);
    }
}

TEST(ReadingOrder, HorizontalDecisionTable) {
    // In the diagonal cases the fields leave rows 151 to 199 and columns 201 to 299 free, so row
    // 175 and column 250 each run through the middle of the gap.
    const BoxRow across{0, 175, 799, 175, 16};  // a virtual row separator between the rows
    const BoxRow down{250, 0, 250, 599, 16};    // a virtual column separator between the columns
    // Overlapping fields go by their left edge, and an equal one still lets p go first. Fields in
    // one column go from top to bottom, fields sharing rows from left to right. For diagonal
    // neighbours the left one reads first, unless a row separator lies between them: then the
    // upper one does. A column separator leaves the left one first.
    expectDecisions(
        {
            {"overlapping, p further left",
             {100, 100, 300, 200},
             {90, 150, 350, 250},
             {},
             {},
             true},
            {"overlapping, same left", {100, 100, 300, 200}, {100, 150, 350, 250}, {}, {}, true},
            {"overlapping, p further right",
             {100, 100, 300, 200},
             {150, 150, 350, 250},
             {},
             {},
             false},
            {"one column, p lower", {100, 100, 300, 150}, {150, 200, 350, 250}, {}, {}, false},
            {"one column, p higher", {100, 200, 300, 250}, {150, 100, 350, 150}, {}, {}, true},
            {"p right, reaching q's rows",
             {100, 100, 200, 150},
             {300, 120, 400, 170},
             {},
             {},
             false},
            {"p upper right, no separator",
             {100, 200, 200, 250},
             {300, 100, 400, 150},
             {},
             {},
             false},
            {"p upper right, a row separator",
             {100, 200, 200, 250},
             {300, 100, 400, 150},
             {across},
             {},
             true},
            {"p left, reaching q's rows", {300, 100, 400, 150}, {100, 120, 200, 170}, {}, {}, true},
            {"p lower left, no separator",
             {300, 100, 400, 150},
             {100, 200, 200, 250},
             {},
             {},
             true},
            {"p lower left, a row separator",
             {300, 100, 400, 150},
             {100, 200, 200, 250},
             {across},
             {},
             false},
            {"p lower left, a column separator",
             {300, 100, 400, 150},
             {100, 200, 200, 250},
             {},
             {down},
             true},
        },
        false);
}

TEST(ReadingOrder, VerticalDecisionTable) {
    const BoxRow across{0, 175, 799, 175, 16};
    const BoxRow down{250, 0, 250, 599, 16};
    // The horizontal table with its axes exchanged and right before left. Overlapping fields go by
    // their top edge, fields sharing rows from right to left, fields sharing columns from top to
    // bottom. For diagonal neighbours the upper one reads first, unless a column separator lies
    // between them: then the right one does. A row separator changes nothing.
    expectDecisions(
        {
            {"overlapping, p higher", {100, 100, 300, 200}, {150, 90, 350, 250}, {}, {}, true},
            {"overlapping, p lower", {100, 100, 300, 200}, {150, 150, 350, 250}, {}, {}, false},
            {"one row, p further right", {100, 100, 200, 300}, {300, 150, 400, 350}, {}, {}, true},
            {"one row, p further left", {300, 100, 400, 300}, {100, 150, 200, 350}, {}, {}, false},
            {"p below, reaching q's columns",
             {100, 100, 200, 150},
             {150, 200, 250, 250},
             {},
             {},
             false},
            {"p lower right, no separator",
             {100, 100, 200, 150},
             {300, 200, 400, 250},
             {},
             {},
             false},
            {"p lower right, a column separator",
             {100, 100, 200, 150},
             {300, 200, 400, 250},
             {},
             {down},
             true},
            {"p above, reaching q's columns",
             {100, 200, 200, 250},
             {150, 100, 250, 150},
             {},
             {},
             true},
            {"p upper left, no separator",
             {300, 200, 400, 250},
             {100, 100, 200, 150},
             {},
             {},
             true},
            {"p upper left, a column separator",
             {300, 200, 400, 250},
             {100, 100, 200, 150},
             {},
             {down},
             false},
            {"p upper left, a row separator",
             {300, 200, 400, 250},
             {100, 100, 200, 150},
             {across},
             {},
             true},
        },
        true);
}

TEST(ReadingOrder, SideBySideLeftFirstStackedTopFirst) {
    BlockRegion region;
    FLD *list = nullptr;
    // The right field starts five rows higher and is listed first, but the two share rows 105 to
    // 150, so the left one has to move in front.
    ASSERT_TRUE(enginetest::addFlds(&list, {{400, 100, 500, 150}, {100, 105, 200, 155}}));
    ASSERT_EQ(sortFldReadingOrderH(list, &region.ctx), 1);
    EXPECT_EQ(order(list), (std::vector<FldRow>{{100, 105, 200, 155}, {400, 100, 500, 150}}));
    freeFldList(&list);

    // Already in reading order: the sort must leave the list as it is.
    ASSERT_TRUE(enginetest::addFlds(&list, {{100, 100, 200, 150}, {100, 200, 200, 250}}));
    ASSERT_EQ(sortFldReadingOrderH(list, &region.ctx), 1);
    EXPECT_EQ(order(list), (std::vector<FldRow>{{100, 100, 200, 150}, {100, 200, 200, 250}}));
    freeFldList(&list);

    // Vertical writing (the list by descending right): the right column first, then down a
    // column.
    ASSERT_TRUE(enginetest::addFlds(&list, {{500, 200, 550, 400}, {400, 100, 450, 300}}));
    ASSERT_EQ(sortFldReadingOrderV(list, &region.ctx), 1);
    EXPECT_EQ(order(list), (std::vector<FldRow>{{500, 200, 550, 400}, {400, 100, 450, 300}}));
    freeFldList(&list);

    // Same columns with the lower field listed first, so here the sort has to exchange them.
    ASSERT_TRUE(enginetest::addFlds(&list, {{100, 300, 200, 400}, {100, 100, 200, 200}}));
    ASSERT_EQ(sortFldReadingOrderV(list, &region.ctx), 1);
    EXPECT_EQ(order(list), (std::vector<FldRow>{{100, 100, 200, 200}, {100, 300, 200, 400}}));
    freeFldList(&list);
}

TEST(ReadingOrder, AFieldWithItsBandToItselfNeverMovesAndNothingPassesIt) {
    BlockRegion region;
    // a has rows 100 .. 150 to itself; b and c share theirs. b lies lower left of a and would
    // read first, but cannot pass it.
    FLD *list = nullptr;
    ASSERT_TRUE(enginetest::addFlds(
        &list, {{400, 100, 500, 150}, {100, 200, 200, 250}, {300, 200, 350, 250}}));
    ASSERT_EQ(sortFldReadingOrderH(list, &region.ctx), 1);
    EXPECT_EQ(order(list), (std::vector<FldRow>{
                               {400, 100, 500, 150}, {100, 200, 200, 250}, {300, 200, 350, 250}}));
    std::vector<int16_t> flags;
    for (const FLD *f = list->Np; f != list; f = f->Np) flags.push_back(f->flag);
    // The sort leaves its finding in flag: 1 for a, which has its rows to itself, and 0 for b and
    // c, which share rows 200 to 250.
    EXPECT_EQ(flags, (std::vector<int16_t>{1, 0, 0}));
    freeFldList(&list);

    // With a field beside a, both pass in front of it.
    ASSERT_TRUE(enginetest::addFlds(
        &list,
        {{400, 100, 500, 150}, {700, 100, 750, 150}, {100, 200, 200, 250}, {300, 200, 350, 250}}));
    // The added field takes a's band away, as both lie in rows 100 to 150. With no row separator
    // the lower left fields now read first, so b and c go to the front and a keeps its place
    // before its neighbour.
    ASSERT_EQ(sortFldReadingOrderH(list, &region.ctx), 1);
    EXPECT_EQ(order(list), (std::vector<FldRow>{{100, 200, 200, 250},
                                                {300, 200, 350, 250},
                                                {400, 100, 500, 150},
                                                {700, 100, 750, 150}}));
    freeFldList(&list);

    // A vertical ruled line with fields on both sides shares their rows: no band of its own.
    ASSERT_TRUE(enginetest::addFlds(
        &list, {{400, 100, 500, 150}, {100, 200, 200, 250}, {300, 200, 350, 250}}));
    // The line stands between b and c with a on its right, and its rows 90 to 260 take in those of
    // a. It is added last because it stays in the region's list for any later sort.
    ASSERT_TRUE(enginetest::addBox(&region.ctx.vRuleList, {250, 90, 250, 260, 2}));
    ASSERT_EQ(sortFldReadingOrderH(list, &region.ctx), 1);
    // Had a kept its band it would still be first, with flag 1, so looking at the first field is
    // enough.
    EXPECT_EQ(list->Np->flag, 0);
    freeFldList(&list);
}

TEST(ReadingOrder, TextPicturesAndTablesAreNumberedEachFromOne) {
    BlockRegion region;
    FLD *list = nullptr;
    // The last value is the class: 100 text, 101 picture, 102 table. The fields are stacked from
    // top to bottom, so the sort does not move them and the numbers can be read off in list order.
    ASSERT_TRUE(enginetest::addFlds(&list, {{0, 0, 99, 20, 2, 100},
                                            {0, 50, 99, 70, 2, 101},
                                            {0, 100, 99, 120, 2, 102},
                                            {0, 150, 99, 170, 2, 100},
                                            {0, 200, 99, 220, 2, 101}}));
    ASSERT_EQ(sortFldReadingOrderH(list, &region.ctx), 1);
    std::vector<int32_t> rows, cols;
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        rows.push_back(f->row);
        cols.push_back(f->col);
    }
    // Each class has its own counter: the fourth field is the second text and the fifth the second
    // picture, while the single table is number 1. The number goes into row; col is -1 throughout.
    EXPECT_EQ(rows, (std::vector<int32_t>{1, 1, 1, 2, 2}));
    EXPECT_EQ(cols, (std::vector<int32_t>(5, -1)));
    freeFldList(&list);
}

}  // namespace
