// Golden dumps of three small hand-made pages (horizontal, vertical, table mode): the lines of
// each page as the line stages leave them, with the measures set by hand, run through the
// block stages (first blocks, small-box attachment, consolidation, fields); each expected dump
// is written out from what those stages must make of the page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "block_test_support.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

using blocktest::BlockRegion;
using enginetest::TreeRow;

using Box = std::vector<int>;

std::string format(const char *pattern, const Box &b) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, b[0], b[1], b[2], b[3]);
    return text;
}

const std::string kSizes = "\n** sizeof FLD[200] sizeof LINE_FLD[72] sizeof RECG[128] **\n";

std::string listHead(const char *name, int count) {
    return "\n==== " + std::string(name) + ": " + std::to_string(count) + " fields ====\n" + kSizes;
}

// A field's two header lines, with its text measures.
std::string fld(int row, int col, const Box &box, const Box &measures, int flag) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "\n** FLD[%d][%d] P[P] Np[P] Bp[P] Lp[P] delfld[P] delp[P]**\n"
                  "Fbox(%4d,%4d)-(%4d,%4d) row[%d] col[%d] tblX[0] tblY[0] tblWidth[0] "
                  "tblHeight[0] alignX[0] alignY[0] cellConnectGroup[0] enclose[0,0,0,0] "
                  "lineThickness[0] cellThickness[0,0,0,0] rectW[%d] rectH[%d] interW[%d] "
                  "lineH[%d] flag[%d]\n",
                  row, col, box[0], box[1], box[2], box[3], row, col, measures[0], measures[1],
                  measures[2], measures[3], flag);
    return text;
}

// A line with its characters (in their order).
std::string lineOf(const Box &box, const std::vector<Box> &chars) {
    std::string s = format("\n   LINE:(%2d,%2d)-(%2d,%2d) P[P] Np[P] Bp[P] Rp[P] Rrp[P]$$\n", box);
    s += "\n   ****************** RP ***********************\n";
    for (const Box &c : chars) s += format("\n    [](0):(%2d,%2d)-(%2d,%2d) P[P] Np[P] Bp[P] Dp[P] PASS[-1]\n", c);
    return s + "\n   ****************** RRP ***********************\n";
}

std::string mode(const std::string &indent, int row, int col, int style, int area, int dir, int lines,
                 int subfld, const std::string &groups) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "%sFLD[%d][%d] formStyle[%d] areaType[%d] letterDir[%d] judgeKeisen[1] hline[1] "
                  "vline[1] charKind[20] lines[%d] subfld[%d]\n",
                  indent.c_str(), row, col, style, area, dir, lines, subfld);
    std::string s = text;
    if (lines > 0) s += indent + "  LINE kindWord[20] groups[" + groups + "]\n";
    return s;
}

std::string emptyTail() {
    return listHead("hRuleFld", 0) + listHead("vRuleFld", 0) + listHead("restoreFld", 0);
}

TreeRow chars(Box line, std::vector<Box> members) {
    TreeRow row{{line[0], line[1], line[2], line[3], 1}, {}};
    for (const Box &m : members) row.members.push_back({{m[0], m[1], m[2], m[3]}, {}});
    return row;
}

// The page's lines in compList, the small boxes in smallList; the measures of a body text of
// 20-pixel characters (gaps 5, line spacing 30).
std::string run(BlockRegion &region, bool vertical, bool table) {
    if (table) region.ctx.fmode.formStyle = 255;
    region.ctx.fmode.letterDir = vertical ? 1 : 0;
    CellStruct cells{};
    int status = vertical ? (table ? groupLinesIntoBlocksTableV(&region.ctx) : groupLinesIntoBlocksV(&region.ctx))
                          : (table ? groupLinesIntoBlocksTableH(&region.ctx) : groupLinesIntoBlocksH(&region.ctx));
    EXPECT_EQ(status, 1);
    status = vertical ? attachSmallBoxesToLinesV(&region.ctx, VLayoutParams[VLP_vMergeMinOverlap],
                                                 VLayoutParams[VLP_vMergeMaxSize])
                      : attachSmallBoxesToLinesH(&region.ctx, 0, 0);
    EXPECT_EQ(status, 1);
    status = vertical ? consolidateBlocksV(&region.ctx, nullptr, nullptr, nullptr)
                      : consolidateBlocksH(&region.ctx, nullptr, nullptr, nullptr);
    EXPECT_EQ(status, 1);
    status = vertical ? makeFldsFromBlocksV(&region.ctx, &cells.layoutFld)
                      : makeFldsFromBlocksH(&region.ctx, &cells.layoutFld);
    EXPECT_EQ(status, 1);
    const std::string dump = enginetest::dumpCells(cells);
    ClearCellStruct(&cells);
    return dump;
}

// Two lines, one of two characters with a dot above its second, one of one character: two
// blocks, the dot attached to the first line, whose box grows up to it.
TEST(GoldenDumps, HorizontalPage) {
    BlockRegion region;
    ASSERT_TRUE(region.trees({chars({10, 10, 59, 29}, {{10, 10, 29, 29}, {40, 10, 59, 29}}),
                              chars({10, 50, 29, 69}, {{10, 50, 29, 69}})}));
    enginetest::addBox(&region.ctx.smallList, {45, 5, 47, 7});
    const std::string want =
        listHead("userFld", 0) + listHead("layoutFld", 2) +
        fld(1, -1, {10, 5, 59, 29}, {20, 20, 5, 20}, 1) +
        lineOf({10, 5, 59, 29}, {{10, 10, 29, 29}, {40, 10, 59, 29}, {45, 5, 47, 7}}) +
        fld(2, -1, {10, 50, 29, 69}, {20, 20, 5, 20}, 1) + lineOf({10, 50, 29, 69}, {{10, 50, 29, 69}}) +
        "\n-- modes --\n" + mode("", 1, -1, 2, 100, 0, 1, 0, "0 0 0") + mode("", 2, -1, 2, 100, 0, 1, 0, "0") +
        emptyTail();
    EXPECT_EQ(run(region, false, false), want);
}

// Two columns from the right, the first of two characters with a mark right of its first: the
// mark joins the first column; fields by descending right, characters by top.
TEST(GoldenDumps, VerticalPage) {
    BlockRegion region;
    ASSERT_TRUE(region.trees({chars({100, 10, 119, 29}, {{100, 10, 119, 29}}),
                              chars({150, 10, 169, 59}, {{150, 10, 169, 29}, {150, 40, 169, 59}})}));
    enginetest::addBox(&region.ctx.smallList, {171, 12, 173, 14});
    const std::string want =
        listHead("userFld", 0) + listHead("layoutFld", 2) +
        fld(1, -1, {150, 10, 173, 59}, {20, 20, 5, 20}, 1) +
        lineOf({150, 10, 173, 59}, {{150, 10, 169, 29}, {171, 12, 173, 14}, {150, 40, 169, 59}}) +
        fld(2, -1, {100, 10, 119, 29}, {20, 20, 5, 20}, 1) + lineOf({100, 10, 119, 29}, {{100, 10, 119, 29}}) +
        "\n-- modes --\n" + mode("", 1, -1, 2, 100, 0, 1, 0, "0 0 0") + mode("", 2, -1, 2, 100, 0, 1, 0, "0") +
        emptyTail();
    EXPECT_EQ(run(region, true, false), want);
}

// Table mode with the rules given by hand: one table field over the region, its cells the two
// blocks of the row, numbered from 2, the dot in the first cell's line.
TEST(GoldenDumps, TableModePage) {
    BlockRegion region;
    ASSERT_TRUE(region.trees({chars({10, 10, 49, 29}, {{10, 10, 29, 29}, {35, 10, 49, 29}}),
                              chars({110, 10, 149, 29}, {{110, 10, 149, 29}})}));
    enginetest::addBox(&region.ctx.smallList, {20, 5, 22, 7});
    const std::string want =
        listHead("userFld", 0) + listHead("layoutFld", 1) +
        "\n** FLD[1][0] P[P] Np[P] Bp[P] Lp[P] delfld[P] delp[P]**\n"
        "Fbox(   0,   0)-( 799, 599) row[1] col[0] tblX[0] tblY[0] tblWidth[0] tblHeight[0] "
        "alignX[0] alignY[0] cellConnectGroup[0] enclose[0,0,0,0] lineThickness[0] "
        "cellThickness[0,0,0,0] rectW[0] rectH[0] interW[0] lineH[0] flag[0]\n" +
        "\n-- modes --\n" + mode("", 1, 0, 255, 102, 0, 0, 2, "") + "SUBFLD of FLD[1][0]\n" + kSizes +
        fld(2, -1, {10, 5, 49, 29}, {20, 20, 5, 20}, 1) +
        lineOf({10, 5, 49, 29}, {{10, 10, 29, 29}, {20, 5, 22, 7}, {35, 10, 49, 29}}) +
        fld(3, -1, {110, 10, 149, 29}, {20, 20, 5, 20}, 1) + lineOf({110, 10, 149, 29}, {{110, 10, 149, 29}}) +
        "\n  -- modes --\n" + mode("  ", 2, -1, 255, 103, 0, 1, 0, "0 0 0") +
        mode("  ", 3, -1, 255, 103, 0, 1, 0, "0") + emptyTail();
    EXPECT_EQ(run(region, false, true), want);
}

}  // namespace
