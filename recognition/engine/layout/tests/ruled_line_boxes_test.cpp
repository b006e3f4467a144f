// Ruled lines as line boxes and fields, the clean-ups of line fragments, crossings and
// duplicates, and the region as a large box.
#include <gtest/gtest.h>

#include <vector>

#include "layout_fixture.h"
#include "layout_steps.h"
#include "rules_test_support.h"
#include "test_lists.h"
#include "base/boxes_stage.h"

namespace {

using enginetest::boxesOf;
using enginetest::BoxRow;
using enginetest::fldsOf;
using enginetest::LineRow;
using enginetest::makeLinePair;

// A 250-dpi region of 800 x 600.
class LineBoxes : public testing::Test {
protected:
    LineBoxes() : r(800, 600, 250) {}
    ~LineBoxes() override {
        enginetest::freeLinePair(lines);
        freeCellStructLists(&cells);
    }
    layouttest::Region r;
    LayoutContext &ctx = r.ctx;
    RuledLinePair lines{};
    CellStruct cells{};
};

// A fixed line keeps group 1 as a line box, and both clean-ups pass it by: the fragment on it
// and the blob at its crossing stay, while the same on lines of group 0 go.
TEST_F(LineBoxes, FixedLinesAreSkippedByTheCleanUps) {
    for (const int16_t fixed : {1, 0}) {
        lines = makeLinePair({{100, 300, 700, 300, fixed}}, {{400, 100, 400, 500, fixed}});
        r.boxes({{200, 297, 219, 303}, {398, 298, 402, 302}, {100, 100, 139, 139}});
        ASSERT_EQ(addRuledLinesAsBoxes(&lines, &ctx), 1);
        EXPECT_EQ(boxesOf(ctx.hRuleList), (std::vector<BoxRow>{{100, 300, 700, 300, 1, fixed}}));
        EXPECT_EQ(boxesOf(ctx.vRuleList), (std::vector<BoxRow>{{400, 100, 400, 500, 2, fixed}}));
        deleteLineFragmentBoxes(&ctx);
        deleteBoxesAtLineCrossings(&ctx);
        EXPECT_EQ(countBoxList(ctx.compList), fixed == 1 ? 3 : 1) << fixed;
        freeLayoutContextLists(&ctx);
        enginetest::freeLinePair(lines);
    }
}

// A user field made from a line of fixed 0 (areaType bit 2) is not brought back; one of fixed
// 1 (bit 4) is, clipped to the labelling window, with group 1; a field outside the window is
// left out.
TEST_F(LineBoxes, UserFieldsOfFixedLinesComeBackClipped) {
    const int32_t window[4] = {50, 50, 750, 550};
    r.setWindow(window);
    enginetest::CellTables tables;
    tables.hRule = {
        {10, 200, 790, 200, 2, 4}, {100, 300, 600, 300, 2, 2}, {100, 580, 600, 580, 2, 4}};
    tables.vRule = {{300, 20, 300, 590, 2, 8}};
    cells = enginetest::makeCells(tables);
    ASSERT_EQ(addUserRuledLinesAsBoxes(&cells, &ctx), 1);
    EXPECT_EQ(boxesOf(ctx.hRuleList), (std::vector<BoxRow>{{50, 200, 750, 200, 1, 1}}));
    EXPECT_EQ(boxesOf(ctx.vRuleList), (std::vector<BoxRow>{{300, 50, 300, 550, 2, 1}}));
}

// The fragment clean-up: a line box from 149 pixels at 250 dpi removes fragments, 150 does;
// a flat component is a fragment with bottom - top 6, not 7; small boxes on the line go
// whatever their shape.
TEST_F(LineBoxes, FragmentsGoAlongLongLinesOfGroupZero) {
    struct Row {
        int length, span;
        bool gone;
    };
    for (const Row &row : {Row{149, 6, false}, Row{150, 6, true}, Row{150, 7, false}}) {
        enginetest::addBox(&ctx.hRuleList, {100, 300, 100 + row.length - 1, 300, 1, 0});
        r.boxes({{150, 297, 169, 297 + row.span}});
        enginetest::addBox(&ctx.smallList, {120, 299, 122, 301});
        deleteLineFragmentBoxes(&ctx);
        EXPECT_EQ(countBoxList(ctx.compList), row.gone ? 0 : 1) << row.length << " " << row.span;
        EXPECT_EQ(countBoxList(ctx.smallList), row.length >= 150 ? 0 : 1) << row.length;
        freeLayoutContextLists(&ctx);
    }
}

TEST_F(LineBoxes, VerticalFragmentsGoToo) {
    enginetest::addBox(&ctx.vRuleList, {300, 100, 300, 400, 2, 0});
    r.boxes({{297, 150, 303, 169}, {296, 200, 303, 219}});
    deleteLineFragmentBoxes(&ctx);
    EXPECT_EQ(boxesOf(ctx.compList), (std::vector<BoxRow>{{296, 200, 303, 219}}));
}

// Only blobs within 2 pixels (0.008 x dpi) of the crossing and strictly inside both lines'
// spans go.
TEST_F(LineBoxes, CrossingBlobsGo) {
    enginetest::addBox(&ctx.hRuleList, {100, 300, 700, 300, 1, 0});
    enginetest::addBox(&ctx.vRuleList, {400, 100, 400, 500, 2, 0});
    r.boxes(
        {{397, 297, 403, 303}, {392, 292, 398, 298}, {390, 290, 395, 295}, {90, 290, 110, 310}});
    deleteBoxesAtLineCrossings(&ctx);
    EXPECT_EQ(boxesOf(ctx.compList),
              (std::vector<BoxRow>{{390, 290, 395, 295}, {90, 290, 110, 310}}));
}

TEST_F(LineBoxes, DuplicatesLeaveTheLast) {
    r.boxes({{10, 10, 20, 20, 1}, {30, 30, 40, 40}, {10, 10, 20, 20, 2}});
    removeDuplicateBoxes(&ctx.compList);
    EXPECT_EQ(boxesOf(ctx.compList), (std::vector<BoxRow>{{30, 30, 40, 40}, {10, 10, 20, 20, 2}}));
    COMP_BOX *empty = nullptr;
    ASSERT_EQ(initBoxList(&empty), 1);
    removeDuplicateBoxes(&empty);
    EXPECT_EQ(empty, nullptr);
}

// Three horizontal and two vertical live lines, already in centre order: rows 1 to 3 and 4
// and 5, areaType by the fixed value, the mode record only on the horizontal fields.
TEST_F(LineBoxes, FieldsAreNumberedAcrossBothLists) {
    lines = makeLinePair({{100, 100, 700, 100, 1},
                          {100, 200, 700, 200, 0},
                          {100, 300, 700, 300, 5},
                          {100, 400, 700, 400, 0, 0}},
                         {{200, 50, 200, 550, 0}, {600, 50, 600, 550, 1}});
    ASSERT_EQ(addRuledLineFlds(&lines, &cells, &ctx), 1);
    std::vector<int> rows, areas, flags;
    for (const FLD *head : {cells.hRuleFld, cells.vRuleFld}) {
        for (const FLD *f = head->Np; f != head; f = f->Np) {
            rows.push_back(f->row);
            areas.push_back(f->mode.areaType);
            flags.push_back(f->flag);
            EXPECT_EQ(f->col, -1);
        }
    }
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(areas, (std::vector<int>{4, 2, 8, 2, 4}));
    EXPECT_EQ(flags, (std::vector<int>{1, 1, 1, 2, 2}));
    EXPECT_EQ(cells.vRuleFld->Np->mode.letterDir, 0) << "no mode record on vertical fields";
    EXPECT_EQ(cells.hRuleFld->Np->mode.letterDir, ctx.fmodeIn.letterDir);
}

TEST_F(LineBoxes, TheRegionBoxNeedsComponents) {
    ASSERT_EQ(addRegionAsLargeBox(&ctx), 1);
    EXPECT_EQ(ctx.largeList, nullptr);
    r.boxes({{10, 10, 20, 20}});
    ASSERT_EQ(addRegionAsLargeBox(&ctx), 1);
    EXPECT_EQ(boxesOf(ctx.largeList), (std::vector<BoxRow>{{0, 0, 799, 599, 101, 553}}));
}

#ifdef VQ_FAULT_INJECTION
TEST(LineBoxesFaults, RefusalsGiveMinusOneAndNodesBack) {
    enginetest::PoolScope pools;
    vqtest::Pict page = vqtest::makeBits(800, 600, 250);
    layouttest::expectRefusalsGiveNodesBack(
        "line boxes and fields",
        [&] {
            rulestest::Bare r(page.get());
            RuledLinePair lines{};
            CellStruct cells{};
            int status =
                r.ready() && enginetest::addBoxes(&r.ctx.compList, {{10, 10, 20, 20}}) &&
                        rulestest::linePair(lines, {{100, 100, 700, 100, 1}, {100, 200, 700, 200}},
                                            {{200, 50, 200, 550}})
                    ? 1
                    : -111;
            if (status == 1) status = addRuledLinesAsBoxes(&lines, &r.ctx);
            if (status == 1) status = addRuledLineFlds(&lines, &cells, &r.ctx);
            if (status == 1) status = addUserRuledLinesAsBoxes(&cells, &r.ctx);
            if (status == 1) status = addRegionAsLargeBox(&r.ctx);
            enginetest::freeLinePair(lines);
            freeCellStructLists(&cells);
            return static_cast<int16_t>(status);
        },
        {eng::EnginePool::Box, eng::EnginePool::Fld, eng::EnginePool::RuledLine});
}
#endif

}  // namespace
