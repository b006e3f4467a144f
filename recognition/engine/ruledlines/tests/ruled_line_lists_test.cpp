// The ruled-line lists, their sorts and the extraction parameters.
#include <gtest/gtest.h>

#include <vector>

#include "enomen.h"
#include "test_lists.h"
#include "ruledlines/ruledlines_stage.h"

#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using enginetest::addLines;
using enginetest::freeNodes;
using enginetest::LineRow;
using enginetest::linesOf;
using enginetest::PoolScope;

// A list is a ring closed through a head node that carries no line. The first append to a null
// list makes both the head and the first line, so `list` is the head and the lines start at
// `list->next`.
TEST(RuledLineLists, AppendLinksAtTheEndAndMakesTheHead) {
    PoolScope pools;
    RULED_LINE *list = nullptr;
    RULED_LINE *first = appendRuledLine(&list);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(list, nullptr);
    RULED_LINE *second = appendRuledLine(&list);
    // Following `next` runs head, first, second and back to the head, while `prev` of the head
    // gives the last line. A walk therefore ends on meeting the head again, not on null.
    EXPECT_EQ(list->next, first);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->next, list);
    EXPECT_EQ(list->prev, second);
    EXPECT_EQ(second->fixed, 0);
    EXPECT_EQ(second->state, 0);
    EXPECT_EQ(appendRuledLine(nullptr), nullptr);
}

// Because the previous node comes back, a loop can delete while it walks and go on from the
// returned node's `next`. For the first line that node is the head, which stays valid even when no
// line is left.
TEST(RuledLineLists, DeleteReturnsThePreviousNodeAndTheHeadForTheFirst) {
    PoolScope pools;
    RULED_LINE *list = nullptr;
    ASSERT_TRUE(addLines(&list, {{1, 0, 9, 0}, {2, 0, 9, 0}, {3, 0, 9, 0}}));
    RULED_LINE *first = list->next;
    RULED_LINE *second = first->next;
    EXPECT_EQ(deleteRuledLine(second->next), second);
    EXPECT_EQ(deleteRuledLine(first), list);
    EXPECT_EQ(linesOf(list), (std::vector<LineRow>{{2, 0, 9, 0}}));
    EXPECT_EQ(deleteRuledLine(nullptr), nullptr);
}

TEST(RuledLineLists, CountLeavesTheHeadOut) {
    PoolScope pools;
    EXPECT_EQ(countRuledLines(nullptr), 0);
    // Deleting the only line leaves `list` pointing at its head, so the next addLines appends to
    // the same ring and the count starts again from 0.
    RULED_LINE *list = nullptr;
    ASSERT_TRUE(addLines(&list, {{0, 0, 5, 0}}));
    deleteRuledLine(list->next);
    EXPECT_EQ(countRuledLines(list), 0);  // a head alone
    ASSERT_TRUE(addLines(&list, {{0, 0, 5, 0}, {0, 1, 5, 1}}));
    EXPECT_EQ(countRuledLines(list), 2);
}

TEST(RuledLineLists, FreeReturnsEveryNodeToThePool) {
    PoolScope pools;
    // One list is taken and freed before the count is read, so the pool has already served this
    // node type. The final comparison holds only if the pool does not grow while the three lines
    // are taken.
    RULED_LINE *warm = nullptr;
    ASSERT_TRUE(addLines(&warm, {{0, 0, 1, 0}}));
    freeRuledLineList(&warm);
    const int before = freeNodes(eng::EnginePool::RuledLine);
    RULED_LINE *list = nullptr;
    ASSERT_TRUE(addLines(&list, {{0, 0, 1, 0}, {0, 2, 1, 2}, {0, 4, 1, 4}}));
    freeRuledLineList(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(freeNodes(eng::EnginePool::RuledLine), before);
    freeRuledLineList(&list);  // null stays null
    freeRuledLineList(nullptr);
}

TEST(RuledLineSorts, HorizontalInsertionSortTurnsLinesAndKeepsEqualKeysInOrder) {
    PoolScope pools;
    RULED_LINE *list = nullptr;
    // The last number of each row is its `state`, used here as a tag that shows where each input
    // line ended up.
    ASSERT_TRUE(addLines(&list, {
                                    {90, 30, 10, 32, 0, 1},  // right to left: turned
                                    {5, 20, 50, 20, 0, 2},   // y0 + y1 40, x0 + x1 55
                                    {0, 20, 55, 20, 0, 3},   // same sums: stays behind
                                    {1, 19, 40, 21, 0, 4},   // y sum 40, x sum 41: first
                                }));
    sortHRuledLines(list);
    // Turning swaps whole ends, so each y stays with its x: 90,30 to 10,32 becomes 10,32 to 90,30,
    // and its y sum of 62 puts it last. Tags 2 and 3 tie on both sums; ordering by x0 alone would
    // have put tag 3 first.
    EXPECT_EQ(linesOf(list), (std::vector<LineRow>{{1, 19, 40, 21, 0, 4},
                                                   {5, 20, 50, 20, 0, 2},
                                                   {0, 20, 55, 20, 0, 3},
                                                   {10, 32, 90, 30, 0, 1}}));
    sortHRuledLines(nullptr);
}

// The same rules with the axes exchanged: a line is turned when y0 exceeds y1, then ordered by x0
// + x1 and after that by y0 + y1. The sums are 61 for tag 1 and 40 for the others, whose y sums
// are 55, 55 and 41.
TEST(RuledLineSorts, VerticalInsertionSortTurnsLinesAndKeepsEqualKeysInOrder) {
    PoolScope pools;
    RULED_LINE *list = nullptr;
    ASSERT_TRUE(addLines(&list, {
                                    {31, 90, 30, 10, 0, 1},  // bottom to top: turned
                                    {20, 5, 20, 50, 0, 2},
                                    {20, 0, 20, 55, 0, 3},
                                    {19, 1, 21, 40, 0, 4},
                                }));
    sortVRuledLines(list);
    EXPECT_EQ(linesOf(list), (std::vector<LineRow>{{19, 1, 21, 40, 0, 4},
                                                   {20, 5, 20, 50, 0, 2},
                                                   {20, 0, 20, 55, 0, 3},
                                                   {30, 10, 31, 90, 0, 1}}));
}

TEST(RuledLineSorts, QuickSortsOrderByTheirKeys) {
    PoolScope pools;
    RuledLinePair pair =
        enginetest::makeLinePair({{50, 9, 10, 9}, {0, 4, 30, 6}, {10, 2, 60, 3}, {10, 1, 60, 1}},
                                 {{5, 70, 5, 10}, {9, 0, 9, 40}, {1, 3, 1, 30}});
    ASSERT_EQ(quickSortHRuledLinesByLeft(pair.horizontal), 1);
    // Three lines share the left edge 10 once the first is turned. They come out by height, 1, 2,
    // 9, and not in input order.
    EXPECT_EQ(
        linesOf(pair.horizontal),
        (std::vector<LineRow>{{0, 4, 30, 6}, {10, 1, 60, 1}, {10, 2, 60, 3}, {10, 9, 50, 9}}));
    ASSERT_EQ(quickSortHRuledLinesByCentreY(pair.horizontal), 1);
    // The y sums are 2, 5, 10 and 18, so the line that was first by its left edge moves to third
    // place.
    EXPECT_EQ(
        linesOf(pair.horizontal),
        (std::vector<LineRow>{{10, 1, 60, 1}, {10, 2, 60, 3}, {0, 4, 30, 6}, {10, 9, 50, 9}}));
    ASSERT_EQ(quickSortVRuledLinesByTop(pair.vertical), 1);
    EXPECT_EQ(linesOf(pair.vertical),
              (std::vector<LineRow>{{9, 0, 9, 40}, {1, 3, 1, 30}, {5, 10, 5, 70}}));
    ASSERT_EQ(quickSortVRuledLinesByCentreY(pair.vertical), 1);
    // The y sums are 33, 40 and 80. The line starting at 0 led by its top but has the second
    // lowest centre.
    EXPECT_EQ(linesOf(pair.vertical),
              (std::vector<LineRow>{{1, 3, 1, 30}, {9, 0, 9, 40}, {5, 10, 5, 70}}));
    enginetest::freeLinePair(pair);
}

// A list of one line has nothing to order, yet its ends must still be turned, so a sort may not
// return early without doing that.
TEST(RuledLineSorts, QuickSortsTurnASingleLineAndAcceptEmptyLists) {
    PoolScope pools;
    RuledLinePair pair = enginetest::makeLinePair({{40, 3, 10, 5}}, {{2, 50, 2, 8}});
    EXPECT_EQ(quickSortHRuledLinesByLeft(pair.horizontal), 1);
    EXPECT_EQ(linesOf(pair.horizontal), (std::vector<LineRow>{{10, 5, 40, 3}}));
    EXPECT_EQ(quickSortVRuledLinesByTop(pair.vertical), 1);
    EXPECT_EQ(linesOf(pair.vertical), (std::vector<LineRow>{{2, 8, 2, 50}}));
    EXPECT_EQ(quickSortHRuledLinesByCentreY(nullptr), 1);
    EXPECT_EQ(quickSortVRuledLinesByCentreY(nullptr), 1);
    enginetest::freeLinePair(pair);
}

// 100,000 lines in one of three orders, sorted by every quicksort.
enum class Order { Sorted, Reversed, AllEqual };

// Sorted, reversed and all-equal input are the classic bad cases of a quicksort with a simple
// pivot, where time turns quadratic and recursion can go as deep as the list is long.
class QuickSortLarge : public testing::TestWithParam<Order> {};

TEST_P(QuickSortLarge, SortsALargeListInEveryKeyOrder) {
    PoolScope pools;
    constexpr int kCount = 100000;
    // Each sort gets a freshly built list, since the one before leaves its own in order.
    for (int sort = 0; sort < 4; ++sort) {
        RULED_LINE *list = nullptr;
        for (int i = 0; i < kCount; ++i) {
            RULED_LINE *l = appendRuledLine(&list);
            ASSERT_NE(l, nullptr);
            const int v = GetParam() == Order::Sorted     ? i
                          : GetParam() == Order::Reversed ? kCount - i
                                                          : 7;
            // All coordinates grow with v, so one check on y0 + y1 serves the left, top and centre
            // sorts alike. The first end is also the smaller one, so no line needs turning.
            l->x0 = l->y0 = v;
            l->x1 = l->y1 = v + 3;
            l->state = static_cast<int16_t>(i % 100);
        }
        using Sort = int (*)(RULED_LINE *);
        const Sort sorts[] = {quickSortHRuledLinesByCentreY, quickSortHRuledLinesByLeft,
                              quickSortVRuledLinesByCentreY, quickSortVRuledLinesByTop};
        ASSERT_EQ(sorts[sort](list), 1);
        // The count comes before the order check, because a list that lost lines in relinking
        // could still be in order.
        ASSERT_EQ(countRuledLines(list), kCount);
        // The smallest key is 3, from v = 0, so -1 lets the first line pass.
        int64_t last = -1;
        for (RULED_LINE *l = list->next; l != list; l = l->next) {
            const int64_t key = int64_t{l->y0} + l->y1;
            ASSERT_GE(key, last) << "sort " << sort;
            last = key;
        }
        freeRuledLineList(&list);
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, QuickSortLarge,
                         testing::Values(Order::Sorted, Order::Reversed, Order::AllEqual),
                         [](const testing::TestParamInfo<Order> &info) {
                             return info.param == Order::Sorted     ? "Sorted"
                                    : info.param == Order::Reversed ? "Reversed"
                                                                    : "AllEqual";
                         });

#ifdef VQ_FAULT_INJECTION
TEST(RuledLineSorts, ARefusedPointerArrayLeavesTheListAsItWas) {
    PoolScope pools;
    using Sort = int (*)(RULED_LINE *);
    for (Sort sort : {quickSortHRuledLinesByCentreY, quickSortHRuledLinesByLeft,
                      quickSortVRuledLinesByCentreY, quickSortVRuledLinesByTop}) {
        RULED_LINE *list = nullptr;
        // The first line runs right to left and the second bottom to top, so a sort that turned
        // lines before getting its array would also fail the comparison with `before`.
        ASSERT_TRUE(addLines(&list, {{30, 9, 5, 9}, {4, 40, 4, 2}, {1, 1, 8, 1}}));
        const std::vector<LineRow> before = linesOf(list);
        vktalloc9FailAfter(0);
        const int status = sort(list);
        // The refusal is lifted straight after the call, so it covers the sort and not the checks
        // or the freeing.
        vktalloc9FailAfter(-1);
        EXPECT_EQ(status, -111);
        EXPECT_EQ(linesOf(list), before);
        freeRuledLineList(&list);
    }
}
#endif

TEST(RuledLineParams, ScaleWithTheResolution) {
    initRuledLineParams();
    for (int i = 0; i < RULED_LINE_PARAM_COUNT; ++i) {
        EXPECT_EQ(RuledLineParams[i], ruledLineParamDefaults[i]) << i;
    }
    EXPECT_EQ((std::vector<int32_t>(ruledLineParamDefaults,
                                    ruledLineParamDefaults + RULED_LINE_PARAM_COUNT)),
              (std::vector<int32_t>{4, 40, 20, 12, 60, 40, 10, 40, 12, 20, 60, 40, 10}));
    // 250 dpi is the resolution the defaults are given for, so scaling to it changes nothing.
    scaleRuledLineParams(250);
    for (int i = 0; i < RULED_LINE_PARAM_COUNT; ++i) {
        EXPECT_EQ(RuledLineParams[i], ruledLineParamDefaults[i]) << i;
    }
    scaleRuledLineParams(300);
    // 12 x 300 / 250 = 14.4, stored as 14.
    EXPECT_EQ(RuledLineParams[RLP_hJoinOffset], 14);
    scaleRuledLineParams(400);
    // At a factor of 1.6, 40 becomes 64 and 12 becomes 19, while entries 0, 5 and 11 keep their
    // values at every resolution tried. Each call starts from the defaults: scaling the 14 left by
    // the 300 dpi call would give 22, not 19.
    EXPECT_EQ((std::vector<int32_t>(RuledLineParams, RuledLineParams + RULED_LINE_PARAM_COUNT)),
              (std::vector<int32_t>{4, 64, 32, 19, 96, 40, 16, 64, 19, 32, 96, 40, 16}));
}

}  // namespace
