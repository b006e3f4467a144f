// vq3-layout table on the composed ruled table: the tool prints the cells of the in-process
// run, every cell with its table position, borders, group and alignment.
#include <gtest/gtest.h>

#include <string>

#include "composed_table.h"
#include "table_run.h"
#include "tool_runs.h"

namespace {

class TableTool : public vqtest::FreshHomeTest {};

TEST_F(TableTool, TheToolPrintsTheCellsOfTheInProcessRun) {
    vqtest::ComposedTable table;
    const std::string path = home + "/table.bmp";
    table.page->filename = const_cast<char *>(path.c_str());
    table.page->format = VI_FORMAT_BMP;
    ASSERT_EQ(SaveImageFileProc(table.page.get()), VI_OK);
    table.page->filename = nullptr;
    const vqtest::ToolRun run = vqtest::runTool(VQ3_LAYOUT_PROGRAM, {"table", path});
    ASSERT_EQ(run.status, 0) << run.output;
    initNodePools();
    const TableRun expected = runTable(table.page.get(), nullptr, false);
    freeAllNodePools();
    EXPECT_EQ(run.output, expected.text);
    EXPECT_NE(run.output.find("layoutEachUserField: 1"), std::string::npos);
    EXPECT_NE(run.output.find("tables: 1"), std::string::npos);
    // The header's first cell: closed by single rules at the top and left, the double rule
    // below (0x10 | 1), 3 pixels thick at the top; text at its left.
    EXPECT_NE(run.output.find("  cell 1,1 grid "), std::string::npos) << run.output;
    const size_t at = run.output.find("  cell 1,1 grid ");
    const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
    EXPECT_NE(line.find(" enclose 1 1 17 1 thickness 3 "), std::string::npos) << line;
    EXPECT_NE(line.find(" group 0 align 0 1 "), std::string::npos) << line;
    EXPECT_NE(run.output.find("  cell 3,4 "), std::string::npos);
    EXPECT_EQ(vqtest::runTool(VQ3_LAYOUT_PROGRAM, {"table", path, "1", "2"}).status, 2);
    // As a MIXED_MODE field the table is found, laid out again as a table and its cells print
    // the same (with kanji in the cells; solid blocks read as a picture).
    const vqtest::ToolRun mixed = vqtest::runTool(VQ3_LAYOUT_PROGRAM, {"table", path, "--mixed"});
    ASSERT_EQ(mixed.status, 0) << mixed.output;
    const auto cellLines = [](const std::string &out) {
        std::string cells;
        for (size_t at = out.find("  cell "); at != std::string::npos;
             at = out.find("  cell ", at + 1)) {
            cells += out.substr(at, out.find('\n', at) - at + 1);
        }
        return cells;
    };
    if (table.kanji) {
        EXPECT_NE(mixed.output.find("tables: 1"), std::string::npos) << mixed.output;
        EXPECT_EQ(cellLines(mixed.output), cellLines(run.output));
    }
}

}  // namespace
