// Line marks of text fields, and text fields split at changes of indentation and between large
// and ordinary lines.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "block_test_support.h"
#include "field_steps.h"
#include "base/boxes_stage.h"

namespace {

using enginetest::CharsLine;
using enginetest::FldTree;

// One horizontal text field of the lines (each with one character at its left end and one at
// its right end), character width 20, gap 5, line height 20; the lines' marks as given.
// The test holds the pools.
struct TextField {
    FLD *list = nullptr;

    TextField(const std::vector<std::array<int, 4>> &lines,
              const std::vector<uint8_t> &marks = {}) {
        scaleLayoutParams(0, 250);  // rubyMaxHeightPercent 60
        std::vector<CharsLine> rows;
        for (const auto &l : lines) {
            rows.push_back({l[0],
                            l[1],
                            l[2],
                            l[3],
                            {{l[0], l[1], l[0] + 15, l[3]}, {l[2] - 15, l[1], l[2], l[3]}}});
        }
        EXPECT_TRUE(enginetest::addFldTrees(&list, {{{0, 0, 399, 399}, rows, {}}}));
        FLD *f = list->Np;
        f->mode.letterDir = 0;
        f->mode.indentSplit = 1;
        f->mode.titleSplit = 1;
        f->rectW = f->rectH = 20;
        f->interW = 5;
        f->lineH = 20;
        size_t i = 0;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp && i < marks.size(); l = l->Np)
            l->lineByteB = marks[i++];
    }
    ~TextField() { freeFldList(&list); }
    FLD *first() { return list->Np; }
    // The number of lines of each field, in order.
    std::vector<int> lineCounts() const {
        std::vector<int> counts;
        for (const FLD *f = list->Np; f != list; f = f->Np) counts.push_back(countLineFld(f->Lp));
        return counts;
    }
    std::vector<int32_t> rows() const {
        std::vector<int32_t> out;
        for (const FLD *f = list->Np; f != list; f = f->Np) out.push_back(f->row);
        return out;
    }
};

// Lines 30 pixels apart, each starting at the given x and reaching 299.
std::vector<std::array<int, 4>> indented(const std::vector<int> &lefts) {
    std::vector<std::array<int, 4>> lines;
    int y = 0;
    for (int x : lefts) {
        lines.push_back({x, y, 299, y + 19});
        y += 30;
    }
    return lines;
}

TEST(LineMarks, LargeOrdinaryAndReadingMarkLines) {
    enginetest::PoolScope pools;
    TextField field({{0, 0, 200, 26},     // 133 % of lineH high: large
                     {0, 40, 200, 47},    // low, a line 1.6 times as high starts right below
                     {0, 50, 200, 69},    // ordinary
                     {0, 100, 200, 107},  // low, the next line more than 4 x rectH below
                     {0, 200, 200, 219},  // ordinary
                     {0, 300, 200, 307},  // low: the next high line is not under it, the one after
                     {300, 310, 399, 329},  // ordinary
                     {0, 312, 200, 331},    // ordinary
                     {0, 380, 200, 387}});  // low, the last line
    markRubyLinesInFlds(field.list);
    std::vector<int> marks;
    for (const LINE_FLD *l = field.first()->Lp->Np; l != field.first()->Lp; l = l->Np)
        marks.push_back(l->lineByteB);
    EXPECT_EQ(marks, (std::vector<int>{0, 2, 1, 1, 1, 2, 1, 1, 1}));
}

TEST(LineMarks, TheOnlyLineIsOrdinary) {
    enginetest::PoolScope pools;
    TextField field({{0, 40, 200, 47}});
    field.first()->Lp->Np->lineByteB = 9;
    markRubyLinesInFlds(field.list);
    EXPECT_EQ(field.first()->Lp->Np->lineByteB, 1);
}

TEST(IndentSplits, IndentationChanges) {
    enginetest::PoolScope pools;
    // A pitch is 25: a first character at x 49 is indented 2, at 30 by 1, at 15 (less than
    // one character width from the edge) by 0.
    struct Case {
        const char *what;
        std::vector<int> lefts;
        std::vector<int> fields;
    };
    const std::vector<Case> cases = {
        {"two lines", {0, 49}, {2}},
        {"0, 2, 2", {0, 49, 49}, {1, 2}},
        {"0, 2, 0", {0, 49, 0}, {1, 2}},
        {"0, 1, 0", {0, 30, 0}, {1, 2}},
        {"less than a character in", {0, 15, 0}, {3}},
        {"0, 2, 2, 0, 0", {0, 49, 49, 0, 0}, {1, 2, 2}},
        {"all at the edge", {0, 0, 0, 0}, {4}},
    };
    for (const Case &c : cases) {
        TextField field(indented(c.lefts));
        EXPECT_EQ(splitFldsAtIndentChanges(field.list), 1) << c.what;
        EXPECT_EQ(field.lineCounts(), c.fields) << c.what;
        std::vector<int32_t> rows;
        for (size_t i = 1; i <= c.fields.size(); ++i) rows.push_back(static_cast<int32_t>(i));
        EXPECT_EQ(field.rows(), rows) << c.what;
    }
}

TEST(IndentSplits, OnlyWhenTheModeAsks) {
    enginetest::PoolScope pools;
    TextField off(indented({0, 49, 49}));
    off.first()->mode.indentSplit = 0;
    EXPECT_EQ(splitFldsAtIndentChanges(off.list), 1);
    EXPECT_EQ(off.lineCounts(), (std::vector<int>{3}));

    TextField forced(indented({0, 49, 49}));
    forced.first()->mode.forceConnect = 1;
    EXPECT_EQ(splitFldsAtIndentChanges(forced.list), 1);
    EXPECT_EQ(forced.lineCounts(), (std::vector<int>{3}));
}

TEST(IndentSplits, AReadingMarkLineMovesWithItsLine) {
    enginetest::PoolScope pools;
    TextField field({{0, 0, 299, 19}, {49, 24, 299, 30}, {49, 32, 299, 51}, {49, 62, 299, 81}},
                    {1, 2, 1, 1});
    EXPECT_EQ(splitFldsAtIndentChanges(field.list), 1);
    EXPECT_EQ(field.lineCounts(), (std::vector<int>{1, 3}));
    EXPECT_EQ(field.first()->Np->Lp->Np->lineByteB, 2);
}

TEST(IndentSplits, LinesSideBySideCountAsBesideEachOther) {
    enginetest::PoolScope pools;
    // The two lines of the second row are beside each other: the row is split from the first.
    TextField beside({{0, 0, 100, 19}, {0, 30, 100, 49}, {200, 30, 300, 49}});
    EXPECT_EQ(splitFldsAtIndentChanges(beside.list), 1);
    EXPECT_EQ(beside.lineCounts(), (std::vector<int>{1, 2}));

    TextField below({{0, 0, 100, 19}, {0, 30, 100, 49}, {0, 60, 100, 79}});
    EXPECT_EQ(splitFldsAtIndentChanges(below.list), 1);
    EXPECT_EQ(below.lineCounts(), (std::vector<int>{3}));
}

TEST(TitleSplits, LargeAndOrdinaryLinesPartWhenTheirHeightsDiffer) {
    enginetest::PoolScope pools;
    struct Case {
        const char *what;
        std::vector<std::array<int, 4>> lines;
        std::vector<uint8_t> marks;
        std::vector<int> fields;
    };
    const std::vector<Case> cases = {
        {"a title over a line of 70 %", {{0, 0, 200, 29}, {0, 40, 200, 60}}, {0, 1}, {1, 1}},
        {"a title over a line of 80 %", {{0, 0, 200, 29}, {0, 40, 200, 63}}, {0, 1}, {2}},
        {"a height ratio just over 1.3", {{0, 0, 200, 29}, {0, 40, 200, 62}}, {0, 1}, {1, 1}},
        {"a line of 70 % over a title", {{0, 0, 200, 20}, {0, 30, 200, 59}}, {1, 0}, {1, 1}},
        {"two titles", {{0, 0, 200, 29}, {0, 40, 200, 60}}, {0, 0}, {2}},
        {"a reading-mark line goes with its title",
         {{0, 0, 200, 19}, {0, 25, 200, 32}, {0, 35, 200, 64}},
         {1, 2, 0},
         {1, 2}},
        {"not when it is the first line", {{0, 25, 200, 32}, {0, 35, 200, 64}}, {2, 0}, {2}},
        {"a title beside another line",
         {{0, 0, 100, 29}, {150, 0, 250, 29}, {0, 40, 200, 60}},
         {0, 0, 1},
         {3}},
        {"a title, an ordinary line, a title",
         {{0, 0, 200, 29}, {0, 40, 200, 60}, {0, 70, 200, 99}},
         {0, 1, 0},
         {1, 1, 1}},
    };
    for (const Case &c : cases) {
        TextField field(c.lines, c.marks);
        EXPECT_EQ(splitFldsAtMarkedLines(field.list), 1) << c.what;
        EXPECT_EQ(field.lineCounts(), c.fields) << c.what;
    }

    TextField off({{0, 0, 200, 29}, {0, 40, 200, 60}}, {0, 1});
    off.first()->mode.titleSplit = 0;
    EXPECT_EQ(splitFldsAtMarkedLines(off.list), 1);
    EXPECT_EQ(off.lineCounts(), (std::vector<int>{2}));
}

}  // namespace
