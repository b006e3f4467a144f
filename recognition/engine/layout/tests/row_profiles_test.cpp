// Row profiles, their cut rows and the cutting of tall boxes; the field services: a field split
// before a line, a table cell looked up, a column classified.
#include <gtest/gtest.h>

#include <vector>

#include "block_test_support.h"
#include "field_steps.h"
#include "base/boxes_stage.h"

namespace {

using blocktest::BlockRegion;
using enginetest::BoxRow;
using enginetest::CharsLine;
using enginetest::FldTree;

// The cut rows of a profile over a group whose top is row 100.
struct Cuts {
    int status;
    std::vector<int32_t> rows;
    int32_t count;
};
Cuts cutsOf(const std::vector<int32_t> &profile, int32_t lineH) {
    BlockRegion region;
    region.ctx.lineH = lineH;
    COMP_BOX group{};
    group.box[1] = 100;
    group.box[3] = 100 + static_cast<int32_t>(profile.size()) - 1;
    int32_t *cuts = nullptr;
    int32_t count = -1;
    Cuts out;
    out.status = findLineCutsInProfile(&cuts, &count, profile.data(),
                                       static_cast<int32_t>(profile.size()), &group, &region.ctx);
    out.count = count;
    if (cuts != nullptr) out.rows.assign(cuts, cuts + count);
    FREE(cuts, 0);
    return out;
}

// A profile of n rows of 10 with 0 at the given rows.
std::vector<int32_t> profileWithValleys(int n, std::initializer_list<int> valleys) {
    std::vector<int32_t> p(static_cast<size_t>(n), 10);
    for (int v : valleys) p[static_cast<size_t>(v)] = 0;
    return p;
}

TEST(RowProfiles, ProjectionSumsTheWidthsOfTheMembersOverlappingTheGroup) {
    BlockRegion region;
    ASSERT_TRUE(region.trees({{{10, 100, 50, 119},
                               {{{10, 100, 19, 109}, {}},
                                {{20, 105, 29, 119}, {}},
                                {{50, 100, 60, 119}, {}},       // touches the right edge only
                                {{30, 119, 39, 125}, {}}}}}));  // touches the bottom only
    int32_t *profile = nullptr;
    int32_t length = 0;
    ASSERT_EQ(projectMemberBoxesOnY(&profile, &length, region.ctx.compList->next), 1);
    ASSERT_EQ(length, 20);
    std::vector<int32_t> rows(profile, profile + length);
    FREE(profile, 0);
    std::vector<int32_t> want(20, 0);
    for (int y = 0; y <= 9; ++y) want[y] += 10;
    for (int y = 5; y <= 19; ++y) want[y] += 10;
    EXPECT_EQ(rows, want);

    COMP_BOX upsideDown{};
    upsideDown.box[1] = 10;
    upsideDown.box[3] = 9;
    EXPECT_EQ(projectMemberBoxesOnY(&profile, &length, &upsideDown), 1);
    EXPECT_EQ(profile, nullptr);
}

TEST(RowProfiles, CutSearch) {
    // lineH 20: windows of rows 12 .. 27 after the last cut, search ends 16 rows before the end.
    struct Case {
        const char *what;
        std::vector<int32_t> profile;
        int status;
        std::vector<int32_t> rows;
    };
    const std::vector<Case> cases = {
        {"shorter than 140 % of lineH", profileWithValleys(27, {19}), 1, {}},
        {"two valleys, the next window past the end",
         profileWithValleys(60, {19, 39}),
         1,
         {119, 139}},
        {"no valley under 35 % of the mean", std::vector<int32_t>(40, 10), 0, {}},
        {"a second window without a valley", profileWithValleys(80, {19}), 0, {}},
        {"a valley within 80 % of a line of the end", profileWithValleys(36, {21}), 1, {}},
        {"a valley just before that", profileWithValleys(36, {20}), 1, {120}},
        {"the first of two equal valleys", profileWithValleys(40, {15, 17}), 1, {115}},
    };
    for (const Case &c : cases) {
        const Cuts got = cutsOf(c.profile, 20);
        EXPECT_EQ(got.status, c.status) << c.what;
        EXPECT_EQ(got.rows, c.rows) << c.what;
        // Without a clean valley no array is made: a cut counted then was read past null.
        EXPECT_EQ(got.count, static_cast<int32_t>(c.rows.size())) << c.what;
    }
}

TEST(RowProfiles, TallBoxesAreCutAtRowsWellInsideThem) {
    // lineH 20: tall from bottom - top 26 on; 250 dpi: a cut keeps more than 10 rows each side.
    struct Case {
        const char *what;
        BoxRow box;
        std::vector<int32_t> cuts;
        std::vector<BoxRow> want;
    };
    const std::vector<Case> cases = {
        {"exactly 130 %", {0, 100, 9, 126, 3}, {113}, {{0, 100, 9, 113, 3}, {0, 114, 9, 126, 3}}},
        {"one row short of it", {0, 100, 9, 125, 3}, {113}, {{0, 100, 9, 125, 3}}},
        {"10 rows below the top", {0, 100, 9, 140}, {110}, {{0, 100, 9, 140}}},
        {"11 rows below the top", {0, 100, 9, 140}, {111}, {{0, 100, 9, 111}, {0, 112, 9, 140}}},
        {"10 rows above the bottom", {0, 100, 9, 140}, {130}, {{0, 100, 9, 140}}},
        {"a lower part cut again",
         {0, 100, 9, 160},
         {120, 140},
         {{0, 100, 9, 120}, {0, 121, 9, 140}, {0, 141, 9, 160}}},
    };
    for (const Case &c : cases) {
        BlockRegion region;
        region.ctx.lineH = 20;
        COMP_BOX *list = enginetest::makeBoxList({c.box});
        EXPECT_EQ(cutTallBoxesAtRows(list, c.cuts.data(), static_cast<int32_t>(c.cuts.size()),
                                     &region.ctx),
                  1)
            << c.what;
        EXPECT_EQ(enginetest::boxesOf(list), c.want) << c.what;
        freeBoxList(&list);
    }
}

// A text field of three lines of two characters each, rows 0, 30 and 60.
std::vector<FldTree> threeLines() {
    std::vector<CharsLine> lines;
    for (int y : {0, 30, 60})
        lines.push_back({0, y, 99, y + 19, {{0, y, 40, y + 19}, {50, y, 99, y + 19}}});
    return {{{0, 0, 99, 79}, lines, {}}};
}

TEST(FieldServices, SplitBeforeALineMovesItAndTheLinesAfterIntoANewField) {
    enginetest::PoolScope pools;
    FLD *list = nullptr;
    ASSERT_TRUE(enginetest::addFldTrees(&list, threeLines()));
    FLD *f = list->Np;
    f->row = 7;
    f->rectW = 21;
    f->lineH = 23;
    f->flag = 1;
    f->mode.indentSplit = 1;
    FLD *made = nullptr;
    ASSERT_EQ(splitFldAtLine(f, f->Lp->Np->Np, &made), 1);
    ASSERT_EQ(made, f->Np);
    EXPECT_EQ(countFld(list), 2);
    EXPECT_EQ(countLineFld(f->Lp), 1);
    EXPECT_EQ(countLineFld(made->Lp), 2);
    EXPECT_EQ(std::vector<int32_t>(f->Fbox, f->Fbox + 4), (std::vector<int32_t>{0, 0, 99, 19}));
    EXPECT_EQ(std::vector<int32_t>(made->Fbox, made->Fbox + 4),
              (std::vector<int32_t>{0, 30, 99, 79}));
    EXPECT_EQ(made->row, 7);
    EXPECT_EQ(made->rectW, 21);
    EXPECT_EQ(made->lineH, 23);
    EXPECT_EQ(made->flag, 1);
    EXPECT_EQ(made->mode.indentSplit, 1);
    EXPECT_EQ(made->subfld, nullptr);

    // Before the first line: everything moves, the first field is left without lines.
    FLD *again = nullptr;
    ASSERT_EQ(splitFldAtLine(made, made->Lp->Np, &again), 1);
    EXPECT_EQ(countLineFld(made->Lp), 0);
    EXPECT_EQ(countLineFld(again->Lp), 2);
    EXPECT_EQ(countFld(list), 3);

    EXPECT_EQ(splitFldAtLine(nullptr, nullptr, &made), 1);
    EXPECT_EQ(made, nullptr);
    freeFldList(&list);
}

TEST(FieldServices, TableCellsAreFoundInTheNthTableWithCells) {
    enginetest::PoolScope pools;
    FLD *list = nullptr;
    enginetest::addFld(&list, 0, 0, 10, 10);          // text
    enginetest::addFld(&list, 0, 0, 10, 10, 2, 102);  // a table without cells
    for (int t = 0; t < 2; ++t) {
        FLD *table = enginetest::addFld(&list, 0, 0, 10, 10, 2, 102);
        FLD *cell = enginetest::addFld(&table->subfld, 0, 0, 10, 10, 2, 103);
        cell->row = 2;
        cell->col = 3;
        cell->tblX = 100 * (t + 1);
        cell->tblY = 50;
        cell->tblWidth = 40;
        cell->tblHeight = 20;
    }
    int32_t rect[4] = {};
    EXPECT_EQ(findTableCellAt(rect, list, 1, 2, 3), 1);
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>{100, 50, 139, 69}));
    EXPECT_EQ(findTableCellAt(rect, list, 2, 2, 3), 1);
    EXPECT_EQ(rect[0], 200);
    EXPECT_EQ(findTableCellAt(rect, list, 1, 2, 4), 0);
    EXPECT_EQ(findTableCellAt(rect, list, 3, 2, 3), 0);
    freeFldList(&list);
}

TEST(FieldServices, ColumnsOfVerticalFieldsAreClassified) {
    scaleLayoutParams(0, 250);  // rubyMaxHeightPercent 60
    // lineH 20, rectH 20: over-wide from right - left 26; ordinary from 12 wide; a column at
    // least 1.6 times as wide just left of a narrow one makes it a reading-mark column.
    struct Case {
        const char *what;
        std::vector<CharsLine> columns;  // the first is classified
        int want;
    };
    auto col = [](int l, int r) { return CharsLine{l, 0, r, 199, {{l, 0, r, 30}}}; };
    const std::vector<Case> cases = {
        {"the only column", {col(100, 124)}, 1},
        {"the only column, over-wide", {col(100, 126)}, 0},
        {"narrow beside a text column", {col(100, 107), col(70, 95)}, 2},
        {"12 wide beside a text column", {col(100, 111), col(70, 95)}, 1},
        {"beside a column not wide enough", {col(100, 107), col(84, 95)}, 1},
        {"the next column far left", {col(100, 107), col(0, 19)}, 1},
    };
    for (const Case &c : cases) {
        enginetest::PoolScope pools;
        FLD *list = nullptr;
        ASSERT_TRUE(enginetest::addFldTrees(&list, {{{0, 0, 200, 199}, c.columns, {}}}));
        FLD *f = list->Np;
        f->lineH = 20;
        f->rectH = 20;
        EXPECT_EQ(classifyLineFldRuby(f->Lp->Np, f), c.want) << c.what;
        freeFldList(&list);
    }
}

}  // namespace
