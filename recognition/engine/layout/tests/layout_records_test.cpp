// The records every layout step shares: the CellStruct, the layout's default mode record and
// the parameter defaults.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "enomen.h"
#include "test_lists.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

using enginetest::freeNodes;
using enginetest::PoolScope;

// Compares the whole record as 72 raw bytes, so a field with no line of its own below is still
// expected to be zero.
TEST(LayoutRecords, CLInitFModeWritesTheLayoutDefaults) {
    fmode mode;
    // The 0xAB fill makes a byte that CLInitFMode leaves unwritten differ from want; a zeroed
    // record would hide it.
    std::memset(static_cast<void *>(&mode), 0xAB, sizeof mode);
    CLInitFMode(&mode);
    std::array<uint8_t, 72> want{};
    want[2] = 2;                         // formStyle TEXT_MODE
    want[4] = 1;                         // the flag before lineRecgMode
    want[5] = 1;                         // lineRecgMode
    want[12] = 20;                       // charKind
    want[14] = 20;                       // the short after charKind
    want[16] = 2;                        // charZoom
    want[18] = 4;                        // letterDir unknown
    want[19] = 100;                      // areaType
    want[20] = want[21] = want[22] = 1;  // judgeKeisen, hline, vline
    want[24] = 1;                        // cellConnect
    want[36] = 1;                        // underlineSeparate
    want[40] = 1;                        // columnN
    std::array<uint8_t, 72> got{};
    // The copy takes sizeof mode bytes into a 72-byte array, so fmode must not grow past 72 bytes
    // without got and want growing too.
    std::memcpy(got.data(), &mode, sizeof mode);
    EXPECT_EQ(got, want);
    CLInitFMode(nullptr);
}

TEST(LayoutRecords, InitCellStructNullsTheHeads) {
    CellStruct cells;
    // The fill gives the five heads a non-null value, so a null afterwards can only come from
    // InitCellStruct.
    std::memset(static_cast<void *>(&cells), 0x5A, sizeof cells);
    InitCellStruct(&cells);
    EXPECT_EQ(cells.userFld, nullptr);
    EXPECT_EQ(cells.layoutFld, nullptr);
    EXPECT_EQ(cells.hRuleFld, nullptr);
    EXPECT_EQ(cells.vRuleFld, nullptr);
    EXPECT_EQ(cells.restoreFld, nullptr);
    InitCellStruct(nullptr);
}

TEST(LayoutRecords, ClearCellStructOnEmptyListsChangesNothing) {
    PoolScope pools;
    CellStruct cells;
    InitCellStruct(&cells);
    ClearCellStruct(&cells);
    EXPECT_EQ(cells.userFld, nullptr);
    EXPECT_EQ(cells.restoreFld, nullptr);
    // A null struct must be accepted as well; the check is simply that the call returns.
    ClearCellStruct(nullptr);
}

TEST(LayoutRecords, ClearCellStructGivesEveryNodeBack) {
    PoolScope pools;
    // Warm the three pools so their free counts are comparable.
    CellStruct warm = enginetest::makeCells({{{0, 0, 1, 1}}, {}, {}, {}, {}});
    enginetest::addLine(&warm.userFld->Np->Lp, 0, 0, 1, 1);
    enginetest::addRecg(&warm.userFld->Np->Lp->Np->Rp, 0, 0, 1, 1);
    ClearCellStruct(&warm);
    // Baselines are taken after the warm struct is cleared: its nodes are back in the pools and
    // count as free.
    const int flds = freeNodes(eng::EnginePool::Fld);
    const int lines = freeNodes(eng::EnginePool::LineFld);
    const int recgs = freeNodes(eng::EnginePool::Recg);

    // The five lists stand in the order user, layout, horizontal rules, vertical rules, restore.
    CellStruct cells = enginetest::makeCells({{{0, 0, 9, 9}},
                                              {{1, 1, 8, 8}, {2, 2, 7, 7, 2, 102}},
                                              {{0, 5, 9, 5, 252, 4}},
                                              {{5, 0, 5, 9, 252, 4}},
                                              {{3, 3, 4, 4}}});
    // The first Np leads from the list head to the first field, the second to the table at 2, 2 ..
    // 7, 7.
    FLD *table = cells.layoutFld->Np->Np;
    FLD *cell = enginetest::addFld(&table->subfld, 2, 2, 4, 4, 2, 103);
    // Characters hang from both lists of a line inside a cell inside a table, and more nodes from
    // delp and delfld of the user field. A clear that misses one of these branches leaves a free
    // count below its baseline.
    LINE_FLD *line = enginetest::addLine(&cell->Lp, 2, 2, 4, 3);
    enginetest::addRecg(&line->Rp, 2, 2, 3, 3, 0x824F);
    enginetest::addRecg(&line->Rrp, 2, 2, 3, 3, 0x824F);
    enginetest::addRecg(&cells.userFld->Np->delp, 0, 0, 1, 1);
    enginetest::addFld(&cells.userFld->Np->delfld, 0, 0, 2, 2);
    // Without this check the equalities at the end would also hold if building had taken no field
    // node from the pool.
    ASSERT_LT(freeNodes(eng::EnginePool::Fld), flds);

    ClearCellStruct(&cells);
    EXPECT_EQ(cells.userFld, nullptr);
    EXPECT_EQ(cells.layoutFld, nullptr);
    EXPECT_EQ(cells.hRuleFld, nullptr);
    EXPECT_EQ(cells.vRuleFld, nullptr);
    EXPECT_EQ(cells.restoreFld, nullptr);
    EXPECT_EQ(freeNodes(eng::EnginePool::Fld), flds);
    EXPECT_EQ(freeNodes(eng::EnginePool::LineFld), lines);
    EXPECT_EQ(freeNodes(eng::EnginePool::Recg), recgs);
}

TEST(LayoutRecords, InitParamsSetEveryWorkingEntryToItsDefault) {
    // Scaling runs first so that the init calls have to overwrite working values; entries never
    // written before could match the defaults by themselves.
    scaleLayoutParams(0, 600);
    scaleVLayoutParams(0, 600);
    initLayoutParams();
    initVLayoutParams();
    // One range of both counts together covers the two parameter sets, so a single comparison
    // checks both init functions.
    const std::vector<int32_t> defaults(
        layoutParamDefaults, layoutParamDefaults + LAYOUT_PARAM_COUNT + VLAYOUT_PARAM_COUNT);
    const std::vector<int32_t> working(
        layoutParamValues, layoutParamValues + LAYOUT_PARAM_COUNT + VLAYOUT_PARAM_COUNT);
    EXPECT_EQ(working, defaults);
}

}  // namespace
