// The field clean-up: duplicate ruled lines and pictures, huge, nested, overlapping and slender
// pictures, ruled lines over pictures, on text, on the border and in excluded areas, overlapping
// text fields and fields inside confirmed pictures.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

#include "block_test_support.h"
#include "field_steps.h"

namespace {

using blocktest::BlockRegion;
using enginetest::CharsLine;
using enginetest::FldRow;
using enginetest::FldTree;

// Goes into formStyle, while the three values below go into areaType. A ruled line is thus told by
// its style, which leaves its areaType free for the line's bits.
constexpr uint8_t kRule = 252;
constexpr uint8_t kText = 100, kPict = 101, kTable = 102;

// The bits land in areaType: 2, 4 and 8 are kinds, of which a folded line keeps one, while 1, 0x10
// and 0x20 add up beside them.
FldRow rule(int l, int t, int r, int b, uint8_t bits) {
    return {l, t, r, b, kRule, bits};
}
// The style is the ordinary 2; areaType alone makes the row a picture, so a test can put a text
// field of the same box next to it and see it spared.
FldRow pict(int l, int t, int r, int b) {
    return {l, t, r, b, 2, kPict};
}

// Appends the rows in order; false when a node was refused.
bool addRows(FLD **list, const std::vector<FldRow> &rows) {
    // Stops at the first refusal and leaves the nodes already appended in the list, which is still
    // the caller's to free.
    for (const FldRow &r : rows) {
        if (enginetest::addFld(list, r.left, r.top, r.right, r.bottom, r.formStyle, r.areaType) ==
            nullptr) {
            return false;
        }
    }
    return true;
}

// The trees as fldTreesOf gives them back: every character with its group (0).
std::vector<FldTree> withGroups(std::vector<FldTree> trees) {
    // Expected characters are written as four box values, but fldTreesOf returns five, so a zero
    // is padded on before the comparison. The trees come in by value, so the case tables stay as
    // written.
    for (FldTree &t : trees) {
        for (CharsLine &l : t.lines) {
            for (auto &c : l.chars) c.resize(5, 0);
        }
    }
    return trees;
}

// A list freed at the end of its scope (the test holds the pools).
struct Lists {
    FLD *list = nullptr;
    // The list may have become null by now, as in the tests where a clean-up removes the last
    // field. Declare a Lists after the PoolScope: locals are destroyed in reverse order, so the
    // nodes go back while the pools still stand.
    ~Lists() { freeFldList(&list); }
};

// Equal boxes fold into one node, and the kinds are ranked rather than joined: 4 then 8 gives 4
// although the surviving last node held 8. The other bits are ORed, so 1|8 with 0x10|0x20|4 gives
// 1|0x10|0x20|4, the 8 dropping out.
TEST(FieldCleanup, DuplicateRuledLinesFoldIntoTheLastWithTheirBitsJoined) {
    enginetest::PoolScope pools;
    struct Case {
        const char *what;
        std::vector<FldRow> in, out;
    };
    // In the last case the survivor is the fourth node, so the line apart, second on the way in,
    // comes out first. The expected rows check order as well as bits.
    const std::vector<Case> cases = {
        {"kind bits 4 and 8", {rule(0, 0, 99, 2, 4), rule(0, 0, 99, 2, 8)}, {rule(0, 0, 99, 2, 4)}},
        {"kind bits 4 and 2", {rule(0, 0, 99, 2, 4), rule(0, 0, 99, 2, 2)}, {rule(0, 0, 99, 2, 2)}},
        {"8 and none", {rule(0, 0, 99, 2, 0), rule(0, 0, 99, 2, 8)}, {rule(0, 0, 99, 2, 8)}},
        {"table and double bits joined",
         {rule(0, 0, 99, 2, 1 | 8), rule(0, 0, 99, 2, 0x10 | 0x20 | 4)},
         {rule(0, 0, 99, 2, 1 | 0x10 | 0x20 | 4)}},
        {"three of one box, one apart",
         {rule(0, 0, 99, 2, 8), rule(0, 10, 99, 12, 8), rule(0, 0, 99, 2, 8), rule(0, 0, 99, 2, 4)},
         {rule(0, 10, 99, 12, 8), rule(0, 0, 99, 2, 4)}},
    };
    for (const Case &c : cases) {
        Lists l;
        ASSERT_TRUE(addRows(&l.list, c.in));
        // The head node holds no field, so Bp of the head is the last one. FldRow does not carry
        // row, which makes it a mark that shows which of the equal nodes was kept.
        l.list->Bp->row = 9;  // the last survives
        EXPECT_EQ(removeDuplicateFlds(&l.list), 1);
        EXPECT_EQ(enginetest::fldsOf(l.list), c.out) << c.what;
        EXPECT_EQ(l.list->Bp->row, 9) << c.what;
    }
}

// The opposite choice to ruled lines: here the first node stays. The text field of the same box is
// neither removed nor counted as a duplicate, and a picture one pixel shorter is a different box.
TEST(FieldCleanup, DuplicatePicturesKeepTheFirst) {
    enginetest::PoolScope pools;
    Lists l;
    ASSERT_TRUE(enginetest::addFlds(
        &l.list, {pict(0, 0, 99, 99), {0, 0, 99, 99}, pict(0, 0, 99, 99), pict(0, 0, 99, 98)}));
    // Marks the first picture, as the rows alone could not show which of the two equal ones
    // survived.
    l.list->Np->row = 5;
    EXPECT_EQ(removeDuplicatePictFlds(&l.list), 1);
    EXPECT_EQ(enginetest::fldsOf(l.list),
              (std::vector<FldRow>{pict(0, 0, 99, 99), {0, 0, 99, 99}, pict(0, 0, 99, 98)}));
    EXPECT_EQ(l.list->Np->row, 5);
}

TEST(FieldCleanup, HugeAndNestedPicturesAtThreeHundredDpi) {
    // s = 12: six inches are 1800 pixels (right - left and bottom - top), the nesting margin 36.
    layouttest::Region region(800, 600, 300);
    struct Case {
        const char *what;
        std::vector<FldRow> in, out;
    };
    // Size must reach the limit in both directions: 1800 - 1 = 1799 is enough to save a picture.
    // For nesting, the box 100..500 grows by 36 to 64..536, so a picture starting at 64 lies
    // inside and one starting at 63 does not. The order of the two in the list makes no
    // difference.
    const std::vector<Case> cases = {
        {"six inches both ways", {pict(0, 0, 1800, 1800)}, {}},
        {"a pixel narrower", {pict(1, 0, 1800, 1800)}, {pict(1, 0, 1800, 1800)}},
        {"a pixel lower", {pict(0, 0, 1800, 1799)}, {pict(0, 0, 1800, 1799)}},
        {"a text field six inches", {{0, 0, 1800, 1800}}, {{0, 0, 1800, 1800}}},
        {"inside the grown margin",
         {pict(100, 100, 500, 500), pict(64, 64, 300, 300)},
         {pict(100, 100, 500, 500)}},
        {"a pixel beyond it",
         {pict(100, 100, 500, 500), pict(63, 64, 300, 300)},
         {pict(100, 100, 500, 500), pict(63, 64, 300, 300)}},
        {"the outer one later",
         {pict(64, 64, 300, 300), pict(100, 100, 500, 500)},
         {pict(100, 100, 500, 500)}},
    };
    for (const Case &c : cases) {
        FLD *list = nullptr;
        ASSERT_TRUE(addRows(&list, c.in));
        // Takes the head itself, not its address, so the head outlives the call even when every
        // field is deleted, and the list can still be read and freed below.
        EXPECT_EQ(deleteHugeAndNestedPictFlds(list, &region.ctx), 1);
        EXPECT_EQ(enginetest::fldsOf(list), c.out) << c.what;
        freeFldList(&list);
    }
}

// At 300 dpi a field under 18 pixels both ways is tiny; the nesting margin is 3 pixels.
TEST(FieldCleanup, TinyAndNestedFieldsOfAnyKind) {
    layouttest::Region region(800, 600, 300);
    struct Case {
        const char *what;
        std::vector<FldRow> in, out;
    };
    // Sizes count both end pixels: 0..16 is 17 pixels and goes, 0..17 is 18 and stays, and one
    // long side is enough to save a flat field. For nesting, 100 - 3 = 97 is still inside, while
    // 94 is outside. Kind plays no part, so a picture inside text goes too. Two equal fields lie
    // inside each other, and only the later one is deleted.
    const std::vector<Case> cases = {
        {"0.05 inch square", {{0, 0, 14, 14}, pict(50, 50, 64, 64)}, {}},
        {"17 pixels both ways", {{0, 0, 16, 16}}, {}},
        {"18 pixels wide", {{0, 0, 17, 16}}, {{0, 0, 17, 16}}},
        {"0.05 inch high, 2 inches wide", {{0, 0, 599, 14}}, {{0, 0, 599, 14}}},
        {"inside the grown margin",
         {{100, 100, 400, 200}, {97, 97, 200, 150}},
         {{100, 100, 400, 200}}},
        {"0.02 inch beyond it", {{100, 100, 400, 200}, {94, 120, 200, 150}},
         {{100, 100, 400, 200}, {94, 120, 200, 150}}},
        {"the outer one later, a picture inside text",
         {pict(120, 120, 200, 150), {100, 100, 400, 200}},
         {{100, 100, 400, 200}}},
        {"two equal fields keep the first", {{100, 100, 400, 200}, pict(100, 100, 400, 200)},
         {{100, 100, 400, 200}}},
    };
    for (const Case &c : cases) {
        FLD *list = nullptr;
        ASSERT_TRUE(addRows(&list, c.in));
        EXPECT_EQ(deleteTinyAndNestedFlds(list, &region.ctx), 1);
        EXPECT_EQ(enginetest::fldsOf(list), c.out) << c.what;
        freeFldList(&list);
    }
}

// Sharing one column is already an overlap: the first two pictures meet at x = 100. Their union
// 0,0..200,150 then reaches the third at 190,140, so merging has to go on with the grown box until
// all three are one.
TEST(FieldCleanup, OverlappingPicturesMergeUnlessTextMeetsTheUnion) {
    enginetest::PoolScope pools;
    Lists l;
    ASSERT_TRUE(enginetest::addFlds(
        &l.list, {pict(0, 0, 100, 100), pict(100, 50, 200, 150), pict(190, 140, 300, 200)}));
    EXPECT_EQ(mergeOverlappingPictFlds(l.list), 1);
    EXPECT_EQ(enginetest::fldsOf(l.list), (std::vector<FldRow>{pict(0, 0, 300, 200)}));

    // The same pictures with a text field at 150,10..160,20. It lies in the union of the first two
    // but above the union of the last two, which starts at y = 50. The first still touches the
    // merged picture, yet stays apart because joining them would cover the text.
    Lists t;
    ASSERT_TRUE(enginetest::addFlds(&t.list, {pict(0, 0, 100, 100),
                                              pict(100, 50, 200, 150),
                                              pict(190, 140, 300, 200),
                                              {150, 10, 160, 20}}));
    EXPECT_EQ(mergeOverlappingPictFlds(t.list), 1);
    // A with B would cover the text; B with C would not.
    EXPECT_EQ(
        enginetest::fldsOf(t.list),
        (std::vector<FldRow>{pict(0, 0, 100, 100), pict(100, 50, 300, 200), {150, 10, 160, 20}}));
}

// Both directions are tried: 200 x 10 pixels, twenty times as long as wide, stays, and 210 x 10
// goes. A text field of the deleted shape is left alone.
TEST(FieldCleanup, SlenderPictures) {
    enginetest::PoolScope pools;
    Lists l;
    ASSERT_TRUE(enginetest::addFlds(&l.list, {pict(0, 0, 199, 9),
                                              pict(0, 20, 209, 29),
                                              pict(0, 40, 9, 239),
                                              pict(20, 40, 29, 249),
                                              {0, 300, 209, 309}}));
    EXPECT_EQ(deleteSlenderPictFlds(l.list), 1);
    EXPECT_EQ(enginetest::fldsOf(l.list),
              (std::vector<FldRow>{pict(0, 0, 199, 9), pict(0, 40, 9, 239), {0, 300, 209, 309}}));
}

// Crossing part of a picture is enough to lose a line of kind 8 or 2. The line with bit 4 stays
// although it also enters the picture, and the one over the text field stays whatever its kind.
TEST(FieldCleanup, RuledLinesOverPicturesKeepOnlyKindFour) {
    enginetest::PoolScope pools;
    Lists fields, rules;
    ASSERT_TRUE(
        enginetest::addFlds(&fields.list, {pict(100, 100, 200, 200), {300, 300, 400, 400}}));
    ASSERT_TRUE(
        enginetest::addFlds(&rules.list, {rule(0, 100, 150, 102, 4 | 1), rule(0, 150, 300, 152, 8),
                                          rule(0, 150, 300, 152, 2), rule(0, 350, 500, 352, 8)}));
    EXPECT_EQ(deleteRuledLineFldsOverPicts(&rules.list, fields.list), 1);
    EXPECT_EQ(enginetest::fldsOf(rules.list),
              (std::vector<FldRow>{rule(0, 100, 150, 102, 4 | 1), rule(0, 350, 500, 352, 8)}));

    // When the last line goes, the head goes with it and the caller's pointer becomes null, which
    // is why the address of the list is passed.
    Lists only;
    ASSERT_TRUE(enginetest::addFlds(&only.list, {rule(0, 150, 300, 152, 8)}));
    EXPECT_EQ(deleteRuledLineFldsOverPicts(&only.list, fields.list), 1);
    EXPECT_EQ(only.list, nullptr);
}

TEST(FieldCleanup, FieldsInsideExcludedFields) {
    enginetest::PoolScope pools;
    Lists rules, excluded;
    ASSERT_TRUE(enginetest::addFlds(&excluded.list, {{100, 100, 200, 200}}));
    ASSERT_TRUE(enginetest::addFlds(&rules.list,
                                    {rule(100, 150, 200, 152, 8), rule(99, 150, 200, 152, 8)}));
    EXPECT_EQ(deleteFldsInsideFlds(&rules.list, excluded.list), 1);
    EXPECT_EQ(enginetest::fldsOf(rules.list), (std::vector<FldRow>{rule(99, 150, 200, 152, 8)}));
}

// The text line ends at row 19. A rule at 21 still counts as lying on it and is deleted; one at 22
// is kept. The rule at 200 meets the last row of the table and gains bit 1 beside its kind, 8
// becoming 8|1, instead of being removed.
TEST(FieldCleanup, RuledLinesOnTablesAreMarkedAndOnTextLinesDeleted) {
    enginetest::PoolScope pools;
    Lists fields, rules;
    ASSERT_TRUE(enginetest::addFldTrees(&fields.list,
                                        {{{0, 0, 99, 19}, {{0, 0, 99, 19, {{0, 0, 99, 19}}}}, {}},
                                         {{0, 100, 99, 200, 2, kTable}, {}, {}}}));
    ASSERT_TRUE(
        enginetest::addFlds(&rules.list, {rule(0, 21, 99, 21, 8), rule(0, 22, 99, 22, 8),
                                          rule(0, 200, 99, 202, 8), rule(0, 300, 99, 302, 8)}));
    EXPECT_EQ(settleRuledLineFlds(&rules.list, fields.list), 1);
    EXPECT_EQ(enginetest::fldsOf(rules.list),
              (std::vector<FldRow>{rule(0, 22, 99, 22, 8), rule(0, 200, 99, 202, 8 | 1),
                                   rule(0, 300, 99, 302, 8)}));
}

TEST(FieldCleanup, RuledLinesOnThePageBorderAFixedFourPixels) {
    BlockRegion region;  // 800 x 600: rows 0 .. 3 and 596 .. 599, columns 0 .. 3 and 796 .. 799
    CellStruct cells;
    InitCellStruct(&cells);
    // Only the position across the line counts. All these horizontal lines begin at column 0 and
    // two of them stay. At the far side it is the bottom or right edge that decides: a line ending
    // at 596 touches the border, one ending at 595 does not.
    ASSERT_TRUE(
        enginetest::addFlds(&cells.hRuleFld, {rule(0, 3, 99, 5, 8), rule(0, 4, 99, 6, 8),
                                              rule(0, 594, 99, 596, 8), rule(0, 593, 99, 595, 8)}));
    ASSERT_TRUE(
        enginetest::addFlds(&cells.vRuleFld, {rule(3, 0, 5, 99, 8), rule(4, 0, 6, 99, 8),
                                              rule(796, 0, 798, 99, 8), rule(793, 0, 795, 99, 8)}));
    EXPECT_EQ(deleteBorderRuledLineFlds(&cells, &region.ctx), 1);
    EXPECT_EQ(enginetest::fldsOf(cells.hRuleFld),
              (std::vector<FldRow>{rule(0, 4, 99, 6, 8), rule(0, 593, 99, 595, 8)}));
    EXPECT_EQ(enginetest::fldsOf(cells.vRuleFld),
              (std::vector<FldRow>{rule(4, 0, 6, 99, 8), rule(793, 0, 795, 99, 8)}));
    // The struct is filled again just below without another InitCellStruct, so this relies on the
    // clearing to leave its lists empty and usable.
    ClearCellStruct(&cells);

    ASSERT_TRUE(enginetest::addFlds(&cells.hRuleFld, {rule(0, 0, 99, 1, 8)}));
    EXPECT_EQ(deleteBorderRuledLineFlds(&cells, &region.ctx), 1);
    EXPECT_EQ(cells.hRuleFld, nullptr);
    ClearCellStruct(&cells);
}

TEST(FieldCleanup, MeanGapOfALine) {
    enginetest::PoolScope pools;
    LINE_FLD *lines = nullptr;
    LINE_FLD *line = enginetest::addLine(&lines, 0, 0, 99, 19);
    // Starts at a value the function never yields here, so that the 0 after the -1 return shows
    // the output is written for a line without characters too.
    int32_t mean = -5;
    EXPECT_EQ(meanCharGapOfLine(line, 0, &mean), -1);
    EXPECT_EQ(mean, 0);
    // A gap is the next left minus the previous right: 14 - 9 = 5, 17 - 19 = -2, 35 - 25 = 10. The
    // mean is (5 + 10) / 2, cut to 7, and the return value is the number of gaps counted, 2. With
    // no gap to count the mean is INT32_MAX, so such a line compares as the loosest possible.
    for (const auto &c : std::vector<std::array<int, 4>>{
             {0, 0, 9, 19}, {14, 0, 19, 19}, {17, 0, 25, 19}, {35, 5, 40, 10}}) {
        enginetest::addRecg(&line->Rp, c[0], c[1], c[2], c[3]);
    }
    // Gaps 5, -2 (not counted), 10; along y every gap is negative.
    EXPECT_EQ(meanCharGapOfLine(line, 0, &mean), 2);
    EXPECT_EQ(mean, 7);
    EXPECT_EQ(meanCharGapOfLine(line, 1, &mean), 0);
    EXPECT_EQ(mean, INT32_MAX);
    freeLineFldList(&lines);
}

TEST(FieldCleanup, OverlappingTextFields) {
    enginetest::PoolScope pools;
    struct Case {
        const char *what;
        std::vector<FldTree> in, out;
    };
    // In the first case the inner line goes although its gaps of 1 are far below the outer line's
    // 60: containment outweighs density. In the second the mean gaps are 5 and 70, so the first
    // line keeps the shared stretch. The other loses its character at 100..130, and its line and
    // field boxes shrink to 200..299.
    const std::vector<Case> cases = {
        {"a line inside a line of the other field, denser",
         {{{0, 0, 199, 19}, {{0, 0, 199, 19, {{0, 0, 40, 19}, {100, 0, 140, 19}}}}, {}},
          {{50, 5, 90, 15},
           {{50, 5, 90, 15, {{50, 5, 55, 15}, {56, 5, 60, 15}, {61, 5, 65, 15}}}},
           {}}},
         {{{0, 0, 199, 19}, {{0, 0, 199, 19, {{0, 0, 40, 19}, {100, 0, 140, 19}}}}, {}}}},
        {"the denser line keeps the characters both hold",
         {{{0, 0, 199, 19},
           {{0, 0, 199, 19, {{0, 0, 40, 19}, {45, 0, 90, 19}, {95, 0, 140, 19}}}},
           {}},
          {{100, 0, 299, 19}, {{100, 0, 299, 19, {{100, 2, 130, 18}, {200, 0, 299, 19}}}}, {}}},
         {{{0, 0, 199, 19},
           {{0, 0, 199, 19, {{0, 0, 40, 19}, {45, 0, 90, 19}, {95, 0, 140, 19}}}},
           {}},
          {{200, 0, 299, 19}, {{200, 0, 299, 19, {{200, 0, 299, 19}}}}, {}}}},
        {"fields apart",
         {{{0, 0, 99, 19}, {{0, 0, 99, 19, {{0, 0, 99, 19}}}}, {}},
          {{0, 30, 99, 49}, {{0, 30, 99, 49, {{0, 30, 99, 49}}}}, {}}},
         {{{0, 0, 99, 19}, {{0, 0, 99, 19, {{0, 0, 99, 19}}}}, {}},
          {{0, 30, 99, 49}, {{0, 30, 99, 49, {{0, 30, 99, 49}}}}, {}}}},
    };
    for (const Case &c : cases) {
        Lists l;
        ASSERT_TRUE(enginetest::addFldTrees(&l.list, c.in));
        // The rows of the cases give no writing direction, so it is set here for every field
        // before the call; the characters in them follow one another along x.
        for (FLD *f = l.list->Np; f != l.list; f = f->Np) f->mode.letterDir = 0;
        EXPECT_EQ(resolveOverlappingTextFlds(&l.list), 1);
        EXPECT_EQ(enginetest::fldTreesOf(l.list), withGroups(c.out)) << c.what;
    }
}

TEST(FieldCleanup, FieldsInsideAPictureTheClassifierConfirms) {
    struct Case {
        const char *what;
        uint16_t regionClass;
        double score;
        int status;
        bool kept;
    };
    // Confirmation needs both class 101 and a score of at least 0.70; a table class does not do at
    // any higher score tried. A classifier that fails with -111 confirms nothing, and the clean-up
    // still returns 1 with all fields in place.
    const std::vector<Case> cases = {
        {"a picture at 0.69", 101, 0.69, 1, true},
        {"a picture at 0.70", 101, 0.70, 1, false},
        {"a table at 0.9", 103, 0.9, 1, true},
        {"out of memory", 101, 0.9, -111, true},
    };
    for (const Case &c : cases) {
        BlockRegion region;
        // The script is shared state of the classifier's double and must be set before the call
        // under test. Its lambdas hold c by reference, so each pass replaces them with ones for
        // its own case.
        regiondouble::script().answer = [&](const std::array<int32_t, 4> &) {
            return c.regionClass;
        };
        regiondouble::script().scores = [&](const regiondouble::Rect &) {
            return std::pair{c.score, 0.0};
        };
        regiondouble::script().result = c.status;
        FLD *list = nullptr;
        ASSERT_TRUE(enginetest::addFlds(
            &list, {pict(100, 100, 300, 300), {150, 150, 200, 200}, {250, 250, 301, 260}}));
        EXPECT_EQ(deleteFldsInsideConfirmedPicts(&region.ctx, &list), 1);
        const std::vector<FldRow> all = {
            pict(100, 100, 300, 300), {150, 150, 200, 200}, {250, 250, 301, 260}};
        // The confirmed picture itself stays, and so does the field ending at 301, one pixel past
        // the picture's right edge; only the field wholly inside is deleted.
        const std::vector<FldRow> confirmed = {pict(100, 100, 300, 300), {250, 250, 301, 260}};
        EXPECT_EQ(enginetest::fldsOf(list), c.kept ? all : confirmed) << c.what;
        freeFldList(&list);
    }
}

}  // namespace
