// The item and segment lists: runs of kind and step, picture items, the order by left and top,
// refused nodes and the release.
#include <string>

#include "correction_kit.h"
#include "correction/items_stage.h"
#include "item_checks.h"

#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::ItemList;
using correctiontest::itemRows;
using correctiontest::segmentsConsistent;

using FieldItems = CorrectionTest;

// A new item starts when kind or step changes, even between neighbours of one kind: ３ and ４ are
// both U but have steps 2 and 1. 川 does not rejoin 山田, because the numerals lie between them. The
// field with area=101 has no characters and becomes a G item.
TEST_F(FieldItems, RunsOfKindAndStepBecomeItems) {
    auto built = card(
        "card 1000 400\n"
        "field 0 0 999 99\n"
        "line 0 0 999 29\n"
        "char 0 0 19 29 山 kind=A\nchar 20 0 39 29 田 kind=A\n"
        "char 40 0 59 29 １ kind=U step=1\nchar 60 0 79 29 ２ kind=U step=1\n"
        "char 80 0 99 29 川 kind=A\n"
        "char 100 0 119 29 ３ kind=U step=2\nchar 120 0 139 29 ４ kind=U step=1\n"
        "line 0 40 999 69\n"
        "char 0 40 19 69 東 kind=Q step=1\n"
        "field 0 200 999 399 area=101\n");
    ItemList items(built->fields());
    ASSERT_EQ(items.status(), 0);
    EXPECT_EQ(itemRows(items.get()), "A:0:山田 U:1:１２ A:0:川 U:2:３ U:1:４ Q:1:東 G:0:");
    EXPECT_TRUE(segmentsConsistent(items.get()));
    const FLD_ITEM *first = items.get()->next;
    EXPECT_EQ(first->left, 0);
    EXPECT_EQ(first->right, 39);
    EXPECT_EQ(first->segments->next->count, 2);
    // Segments form a ring around a head node, so the first segment's next being the head means
    // there is just one.
    EXPECT_EQ(first->segments->next->next, first->segments);  // one segment
    // The item list is a ring as well, so the head's prev is its last item. The picture item has
    // no segments and takes its top, 200, from the field.
    const FLD_ITEM *picture = items.get()->prev;
    EXPECT_EQ(picture->segments, nullptr);
    EXPECT_EQ(picture->top, 200);
}

// An item's box comes from its characters, not from the line: オ sits in the line at 300 but its
// character has top 0. By left and then top this gives エ at 10, イ and オ at 50/0, ア at 50/100 and ウ
// at 70.
TEST_F(FieldItems, SortedByLeftThenTopKeepingEqualOnes) {
    auto built = card(
        "card 1000 400\n"
        "field 0 0 999 399\n"
        "line 0 100 999 129\nchar 50 100 69 129 ア kind=A\n"
        "line 0 0 999 29\nchar 50 0 69 29 イ kind=A\nchar 70 0 89 29 ウ kind=B\n"
        "line 0 200 999 229\nchar 10 200 29 229 エ kind=A\n"
        "line 0 300 999 329\nchar 50 0 69 29 オ kind=A\n");
    ItemList items(built->fields());
    ASSERT_EQ(sortItemListByLeftTop(items.get()), 1);
    // イ and オ have equal boxes: they keep their list order.
    EXPECT_EQ(itemRows(items.get()), "A:0:エ A:0:イ A:0:オ A:0:ア B:0:ウ");
    const FLD_ITEM *head = items.get();
    // itemRows follows next only, so the backward links are checked separately, including the one
    // from the head to the last item.
    for (const FLD_ITEM *i = head->next; i != head; i = i->next) EXPECT_EQ(i->next->prev, i);
}

// The first append to a null list also makes the head node, which is why items->next is a and not
// items itself. Deleting returns the node before the removed one: s0 for s1, and the head for a.
TEST_F(FieldItems, NodesLinkAndUnlink) {
    FLD_ITEM *items = nullptr;
    FLD_ITEM *a = appendItemNode(&items);
    FLD_ITEM *b = appendItemNode(&items);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->kind, '7');
    EXPECT_EQ(items->next, a);
    EXPECT_EQ(items->prev, b);
    ITEM_SEG *s1 = appendSegmentNode(&b->segments);
    ITEM_SEG *s0 = prependSegmentNode(&b->segments);
    ASSERT_NE(s0, nullptr);
    EXPECT_EQ(b->segments->next, s0);
    EXPECT_EQ(s0->next, s1);
    EXPECT_EQ(deleteSegmentNode(s1), s0);
    EXPECT_EQ(sortItemListByLeftTop(items), 1);
    EXPECT_EQ(deleteItemNode(a), items);
    EXPECT_EQ(freeItemList(&items), 0);
    EXPECT_EQ(items, nullptr);
    // The first release set the pointer to null, and releasing a null list again is accepted with
    // 0.
    EXPECT_EQ(freeItemList(&items), 0);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(FieldItems, RefusedNodeKeepsTheListBuiltSoFar) {
    auto built = card(
        "card 1000 400\nfield 0 0 999 99\nline 0 0 999 29\n"
        "char 0 0 19 29 山 kind=A\nchar 20 0 39 29 １ kind=U\nchar 40 0 59 29 川 kind=A\n");
    // Every allocation in turn refused: the list holds whole items, the ones before.
    const std::string all = "A:0:山 U:0:１ A:0:川";
    bool partial = false;
    // n is the number of allocations let through before one is refused. It grows until the build
    // succeeds, which ends the loop, so each earlier point of failure has been tried once.
    for (long n = 0;; ++n) {
        FLD_ITEM *items = nullptr;
        vktalloc9FailAfter(n);
        const int status = buildItemList(built->fields(), &items);
        // Refusing is switched off before the checks, which allocate strings and vectors of their
        // own.
        vktalloc9FailAfter(-1);
        const std::string rows = items != nullptr ? itemRows(items) : "";
        if (items != nullptr) {
            EXPECT_TRUE(segmentsConsistent(items)) << n;
        }
        freeItemList(&items);
        if (status == 0) {
            EXPECT_EQ(rows, all);
            break;
        }
        ASSERT_EQ(status, -1);
        // rows must be a beginning of the full text, so a half-built item may not show up. Empty
        // rows would pass as well, and partial therefore makes sure that at least one failure came
        // after the first item was complete.
        EXPECT_EQ(all.rfind(rows, 0), 0u) << n << ": " << rows;
        partial = partial || rows == "A:0:山";
    }
    EXPECT_TRUE(partial);
    FLD_ITEM *items = nullptr;
    ASSERT_EQ(buildItemList(built->fields(), &items), 0);
    // The order's pointer array refused: the list stays as it was.
    FLD_ITEM *more = appendItemNode(&items);
    ASSERT_NE(more, nullptr);
    // A left of -5 would move this last item to the front if the sort went through. Finding it
    // still at the end shows that the refused sort changed nothing.
    more->left = -5;
    vktalloc9FailAfter(0);
    EXPECT_EQ(sortItemListByLeftTop(items), -111);
    vktalloc9FailAfter(-1);
    EXPECT_EQ(items->prev, more);
    freeItemList(&items);

    FLD_ITEM *none = nullptr;
    vktalloc9FailAfter(0);
    // Refusing the very first allocation must not leave a lone head node behind: the list pointer
    // stays null.
    EXPECT_EQ(appendItemNode(&none), nullptr);
    vktalloc9FailAfter(-1);
    EXPECT_EQ(none, nullptr);
}
#endif

}  // namespace
