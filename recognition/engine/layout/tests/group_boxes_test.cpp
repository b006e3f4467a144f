// The group tree: linking, extents, empty groups and the containment clean-ups.
#include <gtest/gtest.h>

#include <string>

#include "common_boxes.h"
#include "layout_fixture.h"
#include "layout_steps.h"
#include "test_lists.h"
#include "base/boxes_stage.h"

namespace {

using enginetest::BoxRow;
using enginetest::dumpBoxTree;
using enginetest::groupOf;
using enginetest::PoolScope;
using enginetest::TreeRow;

// A row without members: a character when nested in a line, or a group with nothing in it when it
// stands at the top of a list.
TreeRow ch(int l, int t, int r, int b) {
    return {{l, t, r, b}, {}};
}

// Linking into a null list must first create the head, which countBoxList leaves out of its count,
// so one linked node counts as 1 and sits at list->next. From then on the node belongs to the
// list, and freeing the list is the only release it gets here.
TEST(GroupBoxes, LinkingMakesTheHeadWhenNeeded) {
    PoolScope pools;
    COMP_BOX *node = allocBoxNode();
    node->box[0] = 5;
    COMP_BOX *list = nullptr;
    EXPECT_EQ(linkBoxToList(node, &list), 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(countBoxList(list), 1);
    EXPECT_EQ(list->next, node);
    // A null node is accepted and reported as success; the list must stay as it was.
    EXPECT_EQ(linkBoxToList(nullptr, &list), 1);
    EXPECT_EQ(countBoxList(list), 1);
    freeBoxList(&list);
}

TEST(GroupBoxes, Extents) {
    PoolScope pools;
    struct Case {
        const char *what;
        std::vector<TreeRow> blocks;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"lines become their characters' union, the block theirs",
         {{{0, 0, 1, 1},
           {{{9, 9, 9, 9}, {ch(10, 5, 20, 15), ch(30, 2, 40, 12)}},
            {{0, 0, 0, 0}, {ch(12, 40, 18, 50)}}}}},
         "10 2 40 50 kind -1 group 0 dir 0 mark 0 members 2\n"
         "  10 2 40 15 kind -1 group 0 dir 0 mark 0 members 2\n"
         "    10 5 20 15 kind -1 group 0 dir 0 mark 0 members 0\n"
         "    30 2 40 12 kind -1 group 0 dir 0 mark 0 members 0\n"
         "  12 40 18 50 kind -1 group 0 dir 0 mark 0 members 1\n"
         "    12 40 18 50 kind -1 group 0 dir 0 mark 0 members 0\n"},
        {"a block whose lines are all empty",
         {{{0, 0, 1, 1}, {ch(3, 3, 4, 4), ch(5, 5, 6, 6)}}},
         "2147483647 2147483647 0 0 kind -1 group 0 dir 0 mark 0 members 0\n"},
    };
    for (const Case &c : cases) {
        COMP_BOX *list = nullptr;
        ASSERT_TRUE(enginetest::addTrees(&list, c.blocks));
        // The call takes the block node, not the list head. Lines without characters are removed
        // from the block, but the block itself stays even when no line is left; its box then keeps
        // the starting values of the minimum search, 2147483647, with 0 for right and bottom.
        EXPECT_EQ(updateGroupBoxExtent(list->next), 1);
        EXPECT_EQ(dumpBoxTree(list), c.want) << c.what;
        freeBoxList(&list);
    }
    // The rectangle starts with ordinary values to show that an empty list overwrites all four.
    // The right and bottom become -1 here, unlike the 0 of an emptied block, so code testing for
    // "no extent" must not expect the same values from both.
    int32_t rect[4] = {1, 2, 3, 4};
    COMP_BOX *empty = nullptr;
    initBoxList(&empty);
    listBoundingBox(empty, rect);
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4),
              (std::vector<int32_t>{2147483647, 2147483647, -1, -1}));
    // The rectangle still holds the result of the call before, so -1 shows that a null list writes
    // nothing.
    listBoundingBox(nullptr, rect);
    EXPECT_EQ(rect[2], -1) << "a null list leaves the rectangle";
    freeBoxList(&empty);
}

TEST(GroupBoxes, RefreshDeletesGroupsWithoutMembers) {
    PoolScope pools;
    COMP_BOX *list = nullptr;
    ASSERT_TRUE(enginetest::addTrees(
        &list, {ch(0, 0, 5, 5), groupOf({{{1, 1, 2, 2}, {ch(1, 1, 2, 2)}}}), ch(7, 7, 9, 9)}));
    // The list is circular, so the head's prev is the last group, 7,7-9,9. It is given a member
    // list with a head but no nodes, while the first group is left as its memberless row built it.
    // Both forms must count as empty, leaving only the middle group.
    COMP_BOX *emptyHead = list->prev;
    initBoxList(&emptyHead->memberList);
    EXPECT_EQ(refreshGroupBoxes(list), 1);
    EXPECT_EQ(dumpBoxTree(list),
              "1 1 2 2 kind -1 group 0 dir 0 mark 0 members 1\n"
              "  1 1 2 2 kind -1 group 0 dir 0 mark 0 members 1\n"
              "    1 1 2 2 kind -1 group 0 dir 0 mark 0 members 0\n");
    freeBoxList(&list);
}

TEST(GroupBoxes, ContainedLinesAreAbsorbed) {
    PoolScope pools;
    COMP_BOX *list = nullptr;
    // Two identical lines and a line inside the first; a line below stays.
    ASSERT_TRUE(enginetest::addTrees(&list, {{{0, 0, 100, 20, -1, 7}, {ch(0, 0, 100, 20)}},
                                             {{0, 0, 100, 20}, {ch(1, 1, 50, 20)}},
                                             {{10, 5, 30, 15}, {ch(10, 5, 30, 15)}},
                                             {{0, 30, 100, 50}, {ch(0, 30, 100, 50)}}}));
    // Counted after the list is built, so the difference shows only what the absorption itself
    // releases.
    const int before = enginetest::freeNodes(eng::EnginePool::Box);
    // An equal box counts as contained, and the earlier line survives. Its characters are joined
    // by those of the absorbed lines, which stay in use, so only the emptied line nodes and their
    // member heads are released. The surviving line enters with group 7 and leaves with group 0.
    EXPECT_EQ(absorbContainedLinesH(list), 1);
    EXPECT_EQ(dumpBoxTree(list),
              "0 0 100 20 kind -1 group 0 dir 0 mark 0 members 3\n"
              "  0 0 100 20 kind -1 group 0 dir 0 mark 0 members 0\n"
              "  1 1 50 20 kind -1 group 0 dir 0 mark 0 members 0\n"
              "  10 5 30 15 kind -1 group 0 dir 0 mark 0 members 0\n"
              "0 30 100 50 kind -1 group 0 dir 0 mark 0 members 1\n"
              "  0 30 100 50 kind -1 group 0 dir 0 mark 0 members 0\n");
    // Two line nodes and two member heads went back to the pool.
    EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Box), before + 4);
    freeBoxList(&list);

    // Vertical: by descending right; the group is kept.
    ASSERT_TRUE(enginetest::addTrees(&list, {{{80, 0, 100, 200, -1, 7}, {ch(80, 0, 100, 200)}},
                                             {{85, 50, 95, 60}, {ch(85, 50, 95, 60)}},
                                             {{40, 0, 60, 200}, {ch(40, 0, 60, 200)}}}));
    EXPECT_EQ(absorbContainedLinesV(list), 1);
    EXPECT_EQ(dumpBoxTree(list),
              "80 0 100 200 kind -1 group 7 dir 0 mark 0 members 2\n"
              "  80 0 100 200 kind -1 group 0 dir 0 mark 0 members 0\n"
              "  85 50 95 60 kind -1 group 0 dir 0 mark 0 members 0\n"
              "40 0 60 200 kind -1 group 0 dir 0 mark 0 members 1\n"
              "  40 0 60 200 kind -1 group 0 dir 0 mark 0 members 0\n");
    freeBoxList(&list);
}

TEST(GroupBoxes, ContainedBlocksAreAbsorbedAfterSorting) {
    for (const bool vertical : {false, true}) {
        layouttest::Region region(400, 400, 250);
        // The inner block comes first; the sort puts the outer one before it.
        ASSERT_TRUE(enginetest::addTrees(
            &region.ctx.compList,
            {{{20, 20, 40, 40}, {{{20, 20, 40, 40}, {ch(20, 20, 40, 40)}}}},
             {{10, 10, 200, 200}, {{{10, 10, 200, 200}, {ch(10, 10, 200, 200)}}}},
             {{300, 300, 350, 350}, {{{300, 300, 350, 350}, {ch(300, 300, 350, 350)}}}}}));
        EXPECT_EQ(
            vertical ? absorbContainedBlocksV(&region.ctx) : absorbContainedBlocksH(&region.ctx),
            1);
        const auto blocks = enginetest::boxesOf(region.ctx.compList);
        ASSERT_EQ(blocks.size(), 2u) << vertical;
        const BoxRow outer{10, 10, 200, 200};
        // The horizontal order goes by top, so the outer block (top 10) precedes the far one (top
        // 300). The vertical order goes by descending right, so the far block (350) comes first
        // and the outer one (200) second.
        EXPECT_EQ(vertical ? blocks[1] : blocks[0], outer);
        const COMP_BOX *kept = region.ctx.compList->next;
        if (vertical) kept = kept->next;
        // The outer block holds its own line and the inner block's line. They stay two lines
        // although one box contains the other: this pass joins blocks, not lines.
        EXPECT_EQ(countBoxList(kept->memberList), 2);
    }
}

TEST(GroupBoxes, NestedCharactersOfALineAreDeleted) {
    for (const bool vertical : {false, true}) {
        // The boxes lie along the diagonal, so one input is sorted both by left and by top and
        // serves both directions. The kinds 1 to 4 only tell the characters apart, which the equal
        // pair needs.
        layouttest::Region region(400, 400, 250);
        // Characters sorted by left (V: top): an equal pair, a box inside the first, one
        // apart.
        ASSERT_TRUE(
            enginetest::addTrees(&region.ctx.compList, {{{0, 0, 300, 300},
                                                         {{{0, 0, 300, 300},
                                                           {{{10, 10, 40, 40, 1}, {}},
                                                            {{10, 10, 40, 40, 2}, {}},
                                                            {{12, 12, 20, 20, 3}, {}},
                                                            {{100, 100, 130, 130, 4}, {}}}}}}}));
        EXPECT_EQ(vertical ? deleteNestedLineMembersV(&region.ctx)
                           : deleteNestedLineMembersH(&region.ctx),
                  1);
        const COMP_BOX *line = region.ctx.compList->next->memberList->next;
        const auto chars = enginetest::boxesOf(line->memberList);
        // Here nested boxes are dropped rather than moved: kind 2 equals kind 1, and kind 3 (12 to
        // 20) lies within its 10 to 40.
        ASSERT_EQ(chars.size(), 2u);
        EXPECT_EQ(chars[0].kind, 1) << "the first of two equal characters stays";
        EXPECT_EQ(chars[1].kind, 4);
    }
}

}  // namespace
