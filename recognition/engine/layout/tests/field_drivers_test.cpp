// The per-field drivers (with the double's region layout), the text-only image and the merge
// of ruled-line fields.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "enomen.h"
#include "fault_runs.h"
#include "layout_fixture.h"
#include "layout_steps.h"
#include "page_composer.h"
#include "base/boxes_stage.h"
#include "base/bits_stage.h"
#include "layout/layout_stage.h"

namespace {

using enginetest::FldRow;
using enginetest::fldsOf;
using enginetest::PoolScope;
using layoutdouble::RegionCall;

// A 600 x 400 page at 250 dpi as the first image of an ImageInfo (borrowed, never cleared),
// and a blank text image of its size.
class Drivers : public testing::Test {
protected:
    // The reset clears what an earlier test left in the doubles, such as its regionRun handler and
    // recorded calls. Tests therefore install their handler in the body, after this constructor
    // has run.
    Drivers() : page(vqtest::makeBits(600, 400, 250)), text(vqtest::makeBits(600, 400, 250)) {
        layoutdouble::reset();
        stagedouble::reset();
        std::memset(static_cast<void *>(&info), 0, sizeof info);
        // A struct copy: pict[0] refers to the same pixels as page, which stays the owner. The
        // memset before it must come first, since it would wipe this entry too.
        info.pict[0] = *page;
        InitCellStruct(&cells);
    }
    // The destructor body runs before the members are destroyed, so the lists are cleared while
    // pools still exists.
    ~Drivers() override { ClearCellStruct(&cells); }
    // Appends to the list that run() consumes, and returns the node so that a test can set its
    // modes first. Do not use the pointer after run(), which leaves userFld null.
    FLD *user(int l, int t, int r, int b, uint8_t formStyle, uint8_t areaType = 100) {
        return enginetest::addFld(&cells.userFld, l, t, r, b, formStyle, areaType);
    }
    // Returns 1 on success, even if no field comes out, and -111 when memory runs out.
    int run(int16_t runMode = 0) {
        return layoutEachUserField(&cells, &info, text.get(), &lines, runMode, nullptr);
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    PoolScope pools;
    vqtest::Pict page, text;
    ImageInfo info;
    CellStruct cells;
    RuledLinePair lines{nullptr, nullptr};
};

TEST_F(Drivers, EachFieldByItsStyle) {
    user(5, 5, 50, 50, 253);                      // deleted: skipped
    user(10, 10, 100, 80, 254);                   // a picture field
    user(10, 100, 300, 104, 252, 0x3F);           // a horizontal ruled-line field
    user(400, 10, 404, 300, 252, 0x01);           // a vertical one
    FLD *table = user(0, 0, 200, 150, 255, 103);  // table mode at the page's corner
    user(300, 200, 500, 300, 2);                  // text mode
    table->mode.judgeKeisen = 1;
    // Stands in for the region layout: it echoes the inner rectangle and the form style of the
    // call as one field, and adds a ruled line. Both calls add the same line, yet the result is
    // expected to hold it once.
    layoutdouble::state().regionRun = [](const RegionCall &call) {
        const bool tableMode = call.mode.formStyle == 255;
        enginetest::addFld(&call.out->layoutFld, call.rects[4], call.rects[5], call.rects[6],
                           call.rects[7], call.mode.formStyle, tableMode ? 102 : 100);
        enginetest::addFld(&call.out->hRuleFld, 0, 300, 599, 302, 252, 0x04);
        return 1;
    };
    ASSERT_EQ(run(), 1);

    const auto &calls = layoutdouble::state().regions;
    // Of the six user fields, the table and the text field reach the region layout; the picture,
    // the ruled lines and the deleted field are settled without it.
    ASSERT_EQ(calls.size(), 2u);
    // The first four values are the widened region, the last four the field itself. At 250 dpi the
    // margin is 0.04 x 250 = 10, so 200 and 150 become 210 and 160, while left and top would be
    // -10 and are clipped to 0.
    EXPECT_EQ(calls[0].rects, (std::array<int32_t, 8>{0, 0, 210, 160, 0, 0, 200, 150}))
        << "a margin of 0.04 x dpi, clipped to the page";
    // A text field gets no margin, so both halves are equal.
    EXPECT_EQ(calls[1].rects, (std::array<int32_t, 8>{300, 200, 500, 300, 300, 200, 500, 300}));
    EXPECT_EQ(calls[0].runMode, 0);
    EXPECT_EQ(calls[0].orgPict, text.get());
    EXPECT_EQ(calls[0].ruledLines, &lines);

    // The picture was given area type 100 and comes out as 101; the other two carry the codes that
    // the double gave them. The order is that of the user fields.
    EXPECT_EQ(fldsOf(cells.layoutFld), (std::vector<FldRow>{{10, 10, 100, 80, 254, 101},
                                                            {0, 0, 200, 150, 255, 102},
                                                            {300, 200, 500, 300, 2, 100}}));
    // The first line lies on the table (bit 1) and, being of kind 4, is not measured as double.
    EXPECT_EQ(fldsOf(cells.hRuleFld),
              (std::vector<FldRow>{{10, 100, 300, 104, 252, 0x05}, {0, 300, 599, 302, 252, 4}}));
    // The given 0x01 does not survive: the line becomes 0x04, just as the horizontal line's 0x3F
    // was reduced to 0x04 before the table bit was added.
    EXPECT_EQ(fldsOf(cells.vRuleFld), (std::vector<FldRow>{{400, 10, 404, 300, 252, 0x04}}));
    // The list is circular and its head is no field, so the walk starts at head->Np and stops on
    // reaching the head again.
    for (const FLD *f = cells.layoutFld->Np; f != cells.layoutFld; f = f->Np) {
        EXPECT_EQ(f->row, 1) << "each field is the first of its area code";
        EXPECT_EQ(f->col, -1);
    }
    EXPECT_EQ(cells.layoutFld->Np->row, 1) << "the picture is the first of its code";
    // The two horizontal lines have different area types, 5 and 4, yet the second is row 2: ruled
    // lines are counted along their list, not by code.
    EXPECT_EQ(cells.hRuleFld->Np->Np->row, 2);
    EXPECT_EQ(cells.hRuleFld->Np->Np->col, -1);
    EXPECT_EQ(cells.userFld, nullptr);
    // The table finishing ran: the ruled line crossing the table is marked as a table line.
    EXPECT_EQ(cells.hRuleFld->Np->mode.areaType & 1, 1);
    EXPECT_EQ(cells.vRuleFld->Np->mode.areaType & 1, 0) << "200 pixels right of the table";
}

TEST_F(Drivers, ANestedRunLeavesTheCellsAlone) {
    user(0, 0, 200, 150, 255, 103);
    // The cell starts at 5, 5, outside its table's corner at 10, 10, so growth of the table box
    // can be told apart from a box left as it was.
    layoutdouble::state().regionRun = [](const RegionCall &call) {
        FLD *t = enginetest::addFld(&call.out->layoutFld, 10, 10, 190, 140, 255, 102);
        FLD *c = enginetest::addFld(&t->subfld, 5, 5, 60, 50, 255, 103);
        enginetest::addLine(&c->Lp, 5, 5, 60, 50);
        c->row = c->col = 1;
        c->tblX = c->tblY = 10;
        c->tblWidth = c->tblHeight = 100;
        c->rectW = c->rectH = 20;
        return 1;
    };
    ASSERT_EQ(run(1), 1);
    const FLD *cell = cells.layoutFld->Np->subfld->Np;
    EXPECT_EQ(cell->alignY, 0) << "no alignment computed";
    EXPECT_EQ(cell->alignX, 0);
    EXPECT_EQ(cells.layoutFld->Np->Fbox[0], 5) << "the table still grows to its cells";
    EXPECT_EQ(cells.layoutFld->Np->Fbox[1], 5);
}

// The picture and the ruled line need no region run, so this checks that results of fields other
// than the failing one are dropped as well.
TEST_F(Drivers, OutOfMemoryInARunLeavesAnEmptyCellStruct) {
    user(10, 10, 100, 80, 254);
    user(10, 100, 300, 104, 252);
    user(300, 200, 500, 300, 2);
    layoutdouble::state().regionRun = [](const RegionCall &call) {
        // The failing run leaves a field in its output, which must be discarded and not merged.
        enginetest::addFld(&call.out->layoutFld, 1, 1, 2, 2);
        return ENG_ERR_MEMORY;
    };
    EXPECT_EQ(run(), -111);
    EXPECT_EQ(cells.userFld, nullptr);
    EXPECT_EQ(cells.layoutFld, nullptr);
    EXPECT_EQ(cells.hRuleFld, nullptr);
    EXPECT_EQ(cells.vRuleFld, nullptr);
    EXPECT_EQ(cells.restoreFld, nullptr);
}

TEST_F(Drivers, ARunThatFindsNothingAddsNothing) {
    user(300, 200, 500, 300, 2);
    layoutdouble::state().regionRun = [](const RegionCall &call) {
        enginetest::addFld(&call.out->layoutFld, 1, 1, 2, 2);
        // 0 means nothing found, which is no error: run() still returns 1, but the field added
        // above must not reach the cells.
        return 0;
    };
    ASSERT_EQ(run(), 1);
    EXPECT_EQ(cells.layoutFld, nullptr);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(Drivers, OutOfMemoryInTheCellsFreesTheUserFields) {
    layoutdouble::state().regionRun = [](const RegionCall &call) {
        enginetest::addFld(&call.out->layoutFld, 1, 1, 2, 2);
        enginetest::addFld(&call.out->hRuleFld, 0, 300, 599, 302, 252, 0x03);
        return 1;
    };
    const int16_t status = vqtest::runUntilNoRefusal(
        300, 1,
        [&] {
            // Each attempt starts from empty cells, so nothing from the attempt before can change
            // what is allocated or checked.
            ClearCellStruct(&cells);
            InitCellStruct(&cells);
            user(300, 200, 500, 300, 2);
            return static_cast<int16_t>(run());
        },
        [&](int16_t s, long n) {
            EXPECT_EQ(s, -111) << n;
            EXPECT_EQ(cells.userFld, nullptr) << n;
        });
    EXPECT_EQ(status, 1);
}
#endif

TEST_F(Drivers, OneLineAFieldForRecognition) {
    vqtest::PageComposer c(600, 400, 250);
    c.blockRow(5, 20, 20, 30, 30, 45);
    c.blockRow(3, 40, 70, 30, 30, 45);  // a second row: still one line
    vqtest::Pict composed = c.render();
    user(5, 5, 300, 150, 2);
    // The same rectangle marked as deleted: were it not skipped, the ink would give a second
    // field.
    user(5, 5, 300, 150, 253);
    user(400, 200, 550, 350, 2);  // no ink: adds nothing
    ASSERT_EQ(layoutFieldsForRecognition(&cells, composed.get(), text.get(), 0), 1);
    ASSERT_EQ(countFld(cells.layoutFld), 1);
    const FLD *f = cells.layoutFld->Np;
    // The box is that of the ink, not of the user field: five blocks of 30 at a pitch of 45 end at
    // 20 + 4 x 45 + 29 = 229, and the second row ends at 70 + 29 = 99.
    EXPECT_EQ(fldsOf(cells.layoutFld), (std::vector<FldRow>{{20, 20, 229, 99, 2, 100}}));
    ASSERT_EQ(countLineFld(f->Lp), 1);
    // 5 + 3 characters: both rows are in the one line.
    EXPECT_EQ(countRecg(f->Lp->Np->Rp), 8);
    EXPECT_EQ(f->Lp->Np->box[0], 20);
    EXPECT_EQ(f->Lp->Np->Rp->Np->box[0], 20) << "the characters by left";
    EXPECT_EQ(f->mode.letterDir, 0) << "the direction of the one horizontal block";
    EXPECT_EQ(f->row, 1);
    EXPECT_EQ(cells.userFld, nullptr);
}

TEST_F(Drivers, AnAnalysisRunKeepsTheContextsLists) {
    vqtest::PageComposer c(600, 400, 250);
    c.blockRow(2, 20, 20, 30, 30, 45);
    vqtest::Pict composed = c.render();
    FLD *excluded = nullptr;
    // The test owns this list, passes it to both rounds and frees it at the end, so a round must
    // not free its nodes.
    enginetest::addFld(&excluded, 500, 300, 550, 350);
    const int32_t rects[8] = {0, 0, 200, 100, 0, 0, 200, 100};
    fmode mode;
    CLInitFMode(&mode);
    for (const int16_t runMode : {int16_t{100}, int16_t{0}}) {
        LayoutContext ctx;
        initLayoutContext(&ctx);
        ASSERT_EQ(layoutFieldAsOneLine(rects, &cells, composed.get(), text.get(), &mode, excluded,
                                       nullptr, runMode, &ctx),
                  1);
        EXPECT_EQ(ctx.compList, nullptr) << "the blocks went into the fields";
        // Run mode 100 leaves the excluded field in the context for the caller; run mode 0 leaves
        // the list empty.
        EXPECT_EQ(countFld(ctx.delfld), runMode == 100 ? 1 : 0) << runMode;
        freeLayoutContext(&ctx);
    }
    // Both rounds append to the same cells, one field each.
    EXPECT_EQ(countFld(cells.layoutFld), 2);
    freeFldList(&excluded);
}

TEST_F(Drivers, TheTextOnlyImageHoldsTheTextLinesAndTheRestoredAreas) {
    vqtest::Pict noise = vqtest::makeNoise(600, 400, 9, 0.3, false, 250);
    // A text field, a table with a cell kept and a cell whose rules are deleted, a picture.
    FLD *t = enginetest::addFld(&cells.layoutFld, 10, 10, 200, 60, 2, 100);
    enginetest::addLine(&t->Lp, 10, 10, 200, 30);
    enginetest::addLine(&t->Lp, 10, 40, 150, 60);
    FLD *table = enginetest::addFld(&cells.layoutFld, 250, 10, 550, 200, 255, 102);
    FLD *kept = enginetest::addFld(&table->subfld, 250, 10, 400, 100, 255, 103);
    enginetest::addLine(&kept->Lp, 260, 20, 390, 50);
    FLD *dropped = enginetest::addFld(&table->subfld, 400, 10, 550, 100, 255, 103);
    dropped->mode.keisenDelete = 1;
    enginetest::addLine(&dropped->Lp, 410, 20, 540, 50);
    FLD *picture = enginetest::addFld(&cells.layoutFld, 10, 250, 200, 390, 254, 101);
    // The picture has a line as well, which must stay out of the result: its box is missing from
    // the expected ones below.
    enginetest::addLine(&picture->Lp, 10, 250, 200, 390);
    // A restored area over the first line: the text image holds its restoration already.
    enginetest::addFld(&cells.restoreFld, 50, 5, 120, 35);
    vqtest::fillBits(*text, 50, 5, 120, 35);

    vqtest::Pict want = vqtest::makeBits(600, 400, 250);
    const std::array<int32_t, 4> lineBoxes[] = {
        {10, 10, 200, 30}, {10, 40, 150, 60}, {260, 20, 390, 50}};
    for (const auto &r : lineBoxes) copyBinRect(noise.get(), r.data(), want.get());
    // Filled after the copies, because the area overlaps the first line (rows 10 to 30); in the
    // other order the noise would overwrite it.
    vqtest::fillBits(*want, 50, 5, 120, 35);
    ASSERT_EQ(buildTextOnlyImage(&cells, noise.get(), text.get()), 1);
    EXPECT_TRUE(vqtest::sameBits(*text, *want));
}

TEST_F(Drivers, TheTextOnlyImageOfNoFieldIsLeftAlone) {
    vqtest::fillBits(*text, 5, 5, 9, 9);
    ASSERT_EQ(buildTextOnlyImage(&cells, page.get(), text.get()), 1);
    // Box edges are inclusive: 5 to 9 is 5 pixels each way, so 25 in all.
    EXPECT_EQ(vqtest::countBits(*text), 25);
#ifdef VQ_FAULT_INJECTION
    enginetest::addFld(&cells.restoreFld, 1, 1, 3, 3);
    enginetest::addFld(&cells.layoutFld, 1, 1, 3, 3);
    // The fields are added before this, since they need allocations themselves. From here the
    // first allocation is refused, until -1 turns refusals off again.
    vktalloc9FailAfter(0);
    const int status = buildTextOnlyImage(&cells, page.get(), text.get());
    vktalloc9FailAfter(-1);
    EXPECT_EQ(status, -111);
#endif
}

TEST_F(Drivers, RuledLineFieldsMergeWithoutLineBitTwo) {
    // The third list holds the horizontal lines and the fourth the vertical ones. Area types 0x06
    // and 0x02 have bit 0x02 set, so those two lines are left out of the merge.
    CellStruct from =
        enginetest::makeCells({{},
                               {},
                               {{0, 10, 100, 10, 252, 0x04},
                                {0, 20, 100, 20, 252, 0x06},
                                {0, 30, 100, 30, 252, 0x18},
                                {0, 40, 100, 40, 252, 0x0C}},
                               {{10, 0, 10, 100, 252, 0x02}, {20, 0, 20, 100, 252, 0xF9}},
                               {}});
    enginetest::addLine(&from.hRuleFld->Np->Lp, 0, 10, 100, 10);
    ASSERT_EQ(mergeRuledLineFlds(&from, &cells), 1);
    // In the lines that stay, bit 0x08 is cleared and bit 0x04 set, with the other bits kept: 0x18
    // becomes 0x14 and 0x0C becomes 0x04.
    EXPECT_EQ(fldsOf(cells.hRuleFld), (std::vector<FldRow>{{0, 10, 100, 10, 252, 0x04},
                                                           {0, 30, 100, 30, 252, 0x14},
                                                           {0, 40, 100, 40, 252, 0x04}}));
    // The same rule for the vertical line: 0xF9 loses 0x08 and gains 0x04, which gives 0xF5.
    EXPECT_EQ(fldsOf(cells.vRuleFld), (std::vector<FldRow>{{20, 0, 20, 100, 252, 0xF5}}));
    EXPECT_EQ(cells.hRuleFld->Np->Lp, nullptr) << "box and mode only";
    // The fixture's destructor clears cells but not this local struct.
    ClearCellStruct(&from);
}

}  // namespace
