// A Hangul syllable's letters gathered into one box: the shape tests as tables (rectangles of
// letters as Noto Sans CJK KR sets them), the gathering on lists, and the probe that measures
// whole syllables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common_boxes.h"
#include "enomen.h"
#include "syllable_letters_ksc.h"
#include "test_lists.h"
#include "base/boxes_stage.h"

namespace {

using enginetest::BoxRow;
using enginetest::TreeRow;

struct PairCase {
    const char *what;
    BoxRow a, b;
    bool stack, stackWithin, beside;
    int32_t syllable = 33;  // the syllable height (33 pixels: 34-pixel type at 300 dpi)
};

TEST(KscSyllableLetters, PairsAsTheTestsTakeThem) {
    const std::vector<PairCase> cases = {
        {"the tick of ㅎ over its body", {465, 408, 479, 412}, {465, 414, 480, 425}, true, true,
         false},
        {"ㅎ over ㅗ, 2 white rows", {100, 100, 114, 113}, {97, 116, 121, 124}, true, true, false},
        // Narrow letters stacked make a box twice as high as wide: only the syllable's height
        // tells it is one syllable.
        {"a narrow final under a narrow initial", {465, 408, 480, 425}, {468, 428, 478, 438},
         false, true, false},
        // The low ㅡ of ㅢ lies 10 rows under its consonant (600 dpi): more than 15 % of its
        // width apart, within 30 %.
        {"ㅡ of ㅢ under its consonant", {1133, 723, 1169, 749}, {1131, 760, 1172, 766}, false,
         true, false, 66},
        {"letters side by side", {100, 100, 120, 130}, {125, 100, 145, 130}, false, false, false},
        {"a quarter of the narrower one along the row", {100, 100, 119, 110}, {115, 113, 140, 122},
         false, false, false},
        {"a letter of the next line, 12 rows below", {100, 100, 130, 131}, {105, 144, 125, 155},
         false, false, false},
        {"a letter of the next line, 4 rows below", {100, 100, 130, 131}, {105, 136, 125, 146},
         false, false, false},
        {"a line under a word", {100, 100, 130, 131}, {90, 134, 400, 136}, false, false, false},
        {"a frame round a letter", {90, 90, 130, 130}, {100, 100, 120, 120}, false, false,
         false},
        {"a table's ruling over a letter", {50, 80, 400, 200}, {100, 100, 120, 120}, false, false,
         false},
        {"the dot over an i", {100, 100, 104, 104}, {100, 108, 104, 130}, false, false, false},
        {"ㄱ beside ㅏ", {100, 100, 120, 128}, {124, 98, 135, 132}, false, false, true},
        {"a vowel left of its consonant", {124, 98, 135, 132}, {140, 100, 160, 128}, false, false,
         false},
        {"two consonants side by side", {100, 100, 120, 128}, {124, 100, 144, 128}, false, false,
         false},
        {"ㅏ 6 columns away (over 15 % of its 35 rows)", {100, 100, 117, 128}, {124, 98, 135, 132},
         false, false, false},
        {"a consonant reaching under the vowel", {100, 100, 120, 140}, {124, 98, 135, 132}, false,
         false, false},
    };
    for (const PairCase &c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t a[4] = {c.a.left, c.a.top, c.a.right, c.a.bottom};
        const int32_t b[4] = {c.b.left, c.b.top, c.b.right, c.b.bottom};
        EXPECT_EQ(eng::lettersStackH_KSC(a, b), c.stack);
        EXPECT_EQ(eng::lettersStackH_KSC(b, a), c.stack) << "either order";
        EXPECT_EQ(eng::lettersStackWithinH_KSC(a, b, c.syllable), c.stackWithin);
        EXPECT_EQ(eng::lettersBesideH_KSC(a, b), c.beside);
    }
}

struct ListCase {
    const char *what;
    std::vector<TreeRow> in;
    std::string out;  // dumpBoxTree of the gathered list
};

TreeRow box(int l, int t, int r, int b, int16_t group = 0) {
    return TreeRow{BoxRow{l, t, r, b, -1, group}, {}};
}

// A line group of one member, as the line grouping makes it.
TreeRow grouped(const TreeRow &member) {
    return TreeRow{member.box, {member}};
}

TEST(KscSyllableLetters, GatheringJoinsTheStackedLettersOfEachSyllable) {
    const TreeRow ho = box(100, 100, 114, 113), o = box(97, 116, 121, 124);
    const TreeRow han1 = box(140, 100, 154, 112), han2 = box(158, 98, 166, 118);
    const TreeRow n = box(141, 115, 163, 125);
    const std::vector<ListCase> cases = {
        // 호 and 한 in a row: 호's two letters join; 한's ㅏ takes ㄴ under it, then ㅎ beside it
        // over ㄴ. The list ends sorted by top.
        {"boxes without members",
         {o, han2, n, ho, han1},
         "140 98 166 125 kind -1 group 0 dir 0 mark 0 members 0\n"
         "97 100 121 124 kind -1 group 0 dir 0 mark 0 members 0\n"},
        // Line groups of one member each: the members gather with their groups, group 1 kept.
        {"groups",
         {grouped(ho), grouped(box(97, 116, 121, 124, 1))},
         "97 100 121 124 kind -1 group 1 dir 0 mark 0 members 2\n"
         "  100 100 114 113 kind -1 group 0 dir 0 mark 0 members 0\n"
         "  97 116 121 124 kind -1 group 1 dir 0 mark 0 members 0\n"},
        // Two lines 12 rows apart: nothing joins across them.
        {"two lines",
         {ho, o, box(100, 137, 114, 150), box(97, 153, 121, 161)},
         "97 100 121 124 kind -1 group 0 dir 0 mark 0 members 0\n"
         "97 137 121 161 kind -1 group 0 dir 0 mark 0 members 0\n"},
    };
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.what);
        COMP_BOX *list = nullptr;
        ASSERT_TRUE(enginetest::addTrees(&list, c.in));
        EXPECT_EQ(eng::gatherStackedLettersH_KSC(list), ENG_OK);
        EXPECT_EQ(enginetest::dumpBoxTree(list), c.out);
        freeBoxList(&list);
    }
    EXPECT_EQ(eng::gatherStackedLettersH_KSC(nullptr), ENG_OK);
}

}  // namespace
