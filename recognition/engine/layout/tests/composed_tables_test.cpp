// Ruled tables composed at 300 dpi, their lines from the ruled-line extraction, laid out as one
// user field through the whole layout of the engine's static build: cells, their borders,
// groups and alignment.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "composed_table.h"
#include "dicgen_folder.h"
#include "enomen.h"

namespace {

using vqtest::ComposedTable;
namespace fs = std::filesystem;

using layouttest::kFolder;

// The engine started on the data folder the build makes (the layout reads samples of text).
class ComposedTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        started = fs::exists(kFolder / "quorv10blue.lin") &&
                  InitRecgLibrary(kFolder.string().c_str()) == 1;
    }
    static void TearDownTestSuite() {
        if (started) TerminateRecgLibrary();
        started = false;
    }
    void SetUp() override {
        if (!started) GTEST_SKIP() << "no data folder (IPAGothic is not installed)";
    }
    static bool started;
};
bool ComposedTables::started = false;

struct Cell {
    int32_t row, col;
    const FLD *fld;
};

std::map<std::pair<int32_t, int32_t>, const FLD *> cellsOf(const FLD *table) {
    std::map<std::pair<int32_t, int32_t>, const FLD *> out;
    for (const FLD *c = table->subfld->Np; c != table->subfld; c = c->Np) {
        out.emplace(std::make_pair(c->row, c->col), c);
    }
    return out;
}

const FLD *onlyTable(const CellStruct &cells) {
    const FLD *found = nullptr;
    if (cells.layoutFld == nullptr) return nullptr;
    for (const FLD *f = cells.layoutFld->Np; f != cells.layoutFld; f = f->Np) {
        if (f->mode.areaType == 102 && countFld(f->subfld) > 0) found = f;
    }
    return found;
}

TEST_F(ComposedTables, EveryCellHasItsPlaceBordersGroupAndAlignment) {
    ComposedTable t;
    ASSERT_EQ(t.layOut(255, 0), 1);
    const FLD *table = onlyTable(t.cells);
    ASSERT_NE(table, nullptr);
    const auto cells = cellsOf(table);
    for (int32_t r = 1; r <= 3; ++r) {
        for (int32_t c = 1; c <= 4; ++c) {
            ASSERT_EQ(cells.count({r, c}), 1u) << r << "," << c;
        }
    }
    for (int32_t c = 1; c <= 4; ++c) {
        const FLD *header = cells.at({1, c});
        EXPECT_EQ(header->enclose[2] & 0x10, 0x10) << "double rule under header " << c;
        EXPECT_EQ(header->enclose[0] & 0x10, 0) << c;
        EXPECT_EQ(header->cellThickness[0], 3) << c;
        EXPECT_EQ(header->cellThickness[3], 3) << c;
        EXPECT_EQ(header->alignX, 0) << c;
        EXPECT_EQ(cells.at({2, c})->alignX, 1) << c;
        EXPECT_EQ(cells.at({2, c})->alignY, 1) << c;
    }
    for (int32_t c = 3; c <= 4; ++c) EXPECT_EQ(cells.at({3, c})->alignX, 2) << c;
    const FLD *span = cells.at({3, 1}), *under = cells.at({3, 2});
    EXPECT_NE(span->cellConnectGroup, 0);
    EXPECT_EQ(span->cellConnectGroup, under->cellConnectGroup);
    EXPECT_GT(countLineFld(span->Lp), 0);
    EXPECT_EQ(countLineFld(under->Lp), 0) << "the text lies in the group's first cell";
    EXPECT_EQ(span->alignX, 0) << "left in the span";
    for (const auto &[at, c] : cells) {
        if (at.first == 3 && at.second <= 2) continue;
        EXPECT_EQ(c->cellConnectGroup, 0) << at.first << "," << at.second;
    }
}

// What a cell of a laid-out table holds: its table position and grid rectangle, its text box
// and lines, and its finishing.
std::vector<int32_t> cellValues(const FLD *c) {
    return {c->row,
            c->col,
            c->tblX,
            c->tblY,
            c->tblWidth,
            c->tblHeight,
            c->Fbox[0],
            c->Fbox[1],
            c->Fbox[2],
            c->Fbox[3],
            countLineFld(c->Lp),
            c->enclose[0],
            c->enclose[1],
            c->enclose[2],
            c->enclose[3],
            c->cellConnectGroup,
            c->alignX,
            c->alignY};
}

// In MIXED_MODE the table is found as a large region, becomes a table field and is laid out
// again as a table of its own: the cells come out as the TABLE_MODE layout gives them.
TEST_F(ComposedTables, AMixedModeFieldGivesTheSameTableCells) {
    ComposedTable asTable, asMixed;
    ASSERT_EQ(asTable.layOut(255, 0), 1);
    ASSERT_EQ(asMixed.layOut(0, 0), 1);
    const FLD *expected = onlyTable(asTable.cells);
    const FLD *table = onlyTable(asMixed.cells);
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(table, nullptr) << "the mixed layout yields a table field";
    EXPECT_EQ(countFld(table->subfld), 12);
    std::vector<std::vector<int32_t>> want, got;
    for (const FLD *c = expected->subfld->Np; c != expected->subfld; c = c->Np) {
        want.push_back(cellValues(c));
    }
    for (const FLD *c = table->subfld->Np; c != table->subfld; c = c->Np) {
        EXPECT_GT(c->tblWidth, 0) << "grid values come from the nested table layout";
        got.push_back(cellValues(c));
    }
    EXPECT_EQ(got, want);
}

TEST_F(ComposedTables, ANestedLayoutLeavesTheCellsUnfinished) {
    ComposedTable t;
    ASSERT_EQ(t.layOut(255, 1), 1);
    const FLD *table = onlyTable(t.cells);
    ASSERT_NE(table, nullptr);
    for (const FLD *c = table->subfld->Np; c != table->subfld; c = c->Np) {
        EXPECT_EQ(std::vector<int16_t>(c->enclose, c->enclose + 4),
                  (std::vector<int16_t>{0, 0, 0, 0}));
        EXPECT_EQ(c->cellConnectGroup, 0);
        EXPECT_EQ(c->alignX, 0);
        EXPECT_EQ(c->alignY, 0);
    }
}

}  // namespace
