// COMP_BOX lists, their sorts, the layout context and the layout parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common_boxes.h"
#include "bit_images.h"
#include "test_lists.h"
#include "base/boxes_stage.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

using eng::EnginePool;
using enginetest::freeNodes;
using enginetest::PoolScope;

namespace {

// Appends through appendBoxNode, which also makes the head when *list is still null. The sides go
// in as left, top, right, bottom, and kind keeps the value the new node came with. Returns null
// when no node can be had; the callers that write to the result at once rely on the allocation
// succeeding.
COMP_BOX *addBox(COMP_BOX **list, int32_t left, int32_t top, int32_t right, int32_t bottom,
                 int16_t group = 0) {
    COMP_BOX *b = appendBoxNode(list);
    if (b == nullptr) return nullptr;
    b->box[0] = left;
    b->box[1] = top;
    b->box[2] = right;
    b->box[3] = bottom;
    b->group = group;
    return b;
}

// The boxes' marks (kept in pixelCount) in list order.
std::vector<int> marks(const COMP_BOX *head) {
    // The list is a ring closed by a head node that holds no box. The walk therefore starts at
    // head->next and stops on meeting the head again, so a list with only its head gives an empty
    // vector, as a null list does.
    std::vector<int> out;
    if (head == nullptr) return out;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) out.push_back(b->pixelCount);
    return out;
}

// Companion to marks for tests that care about geometry: one {left, top, right, bottom} row per
// box, in list order, so whole lists can be compared with a single EXPECT_EQ.
std::vector<std::vector<int>> rects(const COMP_BOX *head) {
    std::vector<std::vector<int>> out;
    if (head == nullptr) return out;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        out.push_back({b->box[0], b->box[1], b->box[2], b->box[3]});
    }
    return out;
}

// A list of boxes with the given (left, top) pairs, each marked by its position.
COMP_BOX *listOf(const std::vector<std::pair<int, int>> &corners) {
    // Stays null when corners is empty, since the head is only made by the first append. Marks
    // count up from 0, so after a sort or a move the marks tell where each box stood at the start.
    COMP_BOX *list = nullptr;
    int mark = 0;
    for (auto [left, top] : corners) {
        COMP_BOX *b = addBox(&list, left, top, left + 5, top + 5);
        b->pixelCount = mark++;
    }
    return list;
}

TEST(BoxLists, AppendCountInitReset) {
    PoolScope pools;
    COMP_BOX *list = nullptr;
    // Two states count as empty: no list at all, here, and a list that consists of its head alone,
    // after initBoxList.
    EXPECT_EQ(countBoxList(list), 0);
    ASSERT_EQ(initBoxList(&list), ENG_OK);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->kind, -1);
    EXPECT_EQ(countBoxList(list), 0);
    COMP_BOX *head = list;
    EXPECT_EQ(initBoxList(&list), ENG_OK);
    EXPECT_EQ(list, head) << "an existing list is left alone";
    freeBoxList(&list);

    // freeBoxList has just set list to null, so this append has to create the head as well as the
    // box. The count of 1 shows that the head is not counted.
    COMP_BOX *b = appendBoxNode(&list);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(countBoxList(list), 1);
    EXPECT_EQ(b->kind, -1);
    EXPECT_EQ(b->group, 0);
    EXPECT_EQ(b->mark, 0);
    EXPECT_EQ(b->dir, 0);
    EXPECT_EQ(b->sideBlock, nullptr);
    EXPECT_EQ(b->memberList, nullptr);
    addBox(&list, 1, 1, 2, 2);
    ASSERT_EQ(resetBoxList(&list), ENG_OK);
    EXPECT_EQ(countBoxList(list), 0);
    freeBoxList(&list);
    EXPECT_EQ(list, nullptr);
}

// A box's side block and member list go with it, to the allocator and to the pool.
TEST(BoxLists, DeleteReleasesWhatTheBoxOwns) {
    PoolScope pools;
    COMP_BOX *list = nullptr;
    COMP_BOX *a = addBox(&list, 0, 0, 1, 1);
    COMP_BOX *b = addBox(&list, 2, 2, 3, 3);
    // The block comes from the engine's MALLOC because deleteBoxNode releases it; the test must
    // not free it itself.
    a->sideBlock = MALLOC(8);
    addBox(&a->memberList, 5, 5, 6, 6);
    addBox(&a->memberList, 7, 7, 8, 8);
    // Taken after six nodes are in use: the list's head, a, b, the member head and two members.
    // Deleting a must return all of them but the list's head and b.
    const int freeBefore = freeNodes(EnginePool::Box);
    // a is the first box, so the node before it is the head, and that is the expected return
    // value.
    EXPECT_EQ(deleteBoxNode(a), list);
    EXPECT_EQ(freeNodes(EnginePool::Box), freeBefore + 4);  // a, two members, their head
    EXPECT_EQ(list->next, b);
    EXPECT_EQ(deleteBoxNode(nullptr), nullptr);
    freeBoxList(&list);
}

TEST(BoxLists, CopyMoveAndMoveAfter) {
    PoolScope pools;
    COMP_BOX *src = nullptr;
    COMP_BOX *b = addBox(&src, 1, 2, 3, 4, 7);
    b->kind = 101;
    b->pixelCount = 55;
    b->mark = 3;
    b->dir = 1;
    b->sideBlock = MALLOC(8);
    addBox(&b->memberList, 0, 0, 0, 0);
    // A non-null value that points nowhere. copyBoxList must treat the argument as pure output;
    // appending to the old value or freeing it would read address 1.
    COMP_BOX *copy = reinterpret_cast<COMP_BOX *>(1);
    ASSERT_EQ(copyBoxList(src, &copy), ENG_OK);
    ASSERT_EQ(countBoxList(copy), 1);
    const COMP_BOX *c = copy->next;
    EXPECT_EQ(rects(copy), rects(src));
    EXPECT_EQ(c->kind, 101);
    EXPECT_EQ(c->group, 7);
    EXPECT_EQ(c->pixelCount, 55);
    EXPECT_EQ(c->mark, 3);
    EXPECT_EQ(c->dir, 1);
    // What the box owns is not copied. If both boxes held the same block and member list, freeing
    // the two lists would release them twice.
    EXPECT_EQ(c->sideBlock, nullptr);
    EXPECT_EQ(c->memberList, nullptr);
    // Starting from a non-null pointer shows that a null source sets the output to null. Only this
    // alias is overwritten, and copy must still hold its list because the moves below use it.
    COMP_BOX *none = copy;
    EXPECT_EQ(copyBoxList(nullptr, &none), ENG_OK);
    EXPECT_EQ(none, nullptr);

    // moveBoxList: the source's boxes, in order, at the end of the target; the source is gone.
    COMP_BOX *more = listOf({{10, 0}, {20, 0}});
    ASSERT_EQ(moveBoxList(&more, &copy), ENG_OK);
    EXPECT_EQ(more, nullptr);
    EXPECT_EQ(countBoxList(copy), 3);
    EXPECT_EQ(marks(copy), (std::vector<int>{55, 0, 1}));
    // The target may be null too. The move then leaves all three boxes in target and copy null,
    // which is the null source of the second call.
    COMP_BOX *target = nullptr;
    ASSERT_EQ(moveBoxList(&copy, &target), ENG_OK);
    EXPECT_EQ(countBoxList(target), 3);
    EXPECT_EQ(moveBoxList(&copy, &target), ENG_OK) << "a null source does nothing";

    // moveBoxListAfter: X, Y after B of A, B, C gives A, B, X, Y, C.
    COMP_BOX *abc = listOf({{0, 0}, {1, 0}, {2, 0}});
    COMP_BOX *xy = listOf({{10, 0}, {11, 0}});
    // Shifts the marks 0 and 1 to 10 and 11, so that X and Y can be told from A and B in the
    // merged list.
    for (COMP_BOX *p = xy->next; p != xy; p = p->next) p->pixelCount += 10;
    EXPECT_EQ(moveBoxListAfter(&xy, abc->next->next), ENG_OK);
    EXPECT_EQ(xy, nullptr);
    EXPECT_EQ(marks(abc), (std::vector<int>{0, 1, 10, 11, 2}));
    // marks only follows next, so the backward link is checked here: the head's prev must be the
    // last box, C with mark 2.
    EXPECT_EQ(abc->prev->pixelCount, 2) << "ring links back to the head";
    // xy became null in the first move, so this call has nothing to insert and still returns
    // ENG_OK.
    EXPECT_EQ(moveBoxListAfter(&xy, abc->next), ENG_OK);
    freeBoxList(&abc);
    freeBoxList(&src);
    freeBoxList(&target);
}

TEST(BoxLists, KindGroupAndRemoval) {
    PoolScope pools;
    COMP_BOX *list = nullptr;
    addBox(&list, 8, 8, 12, 12);    // centre (10, 10): inside (0, 0, 10, 10)
    addBox(&list, 9, 9, 13, 13);    // centre (11, 11): outside
    addBox(&list, 10, 10, 20, 20);  // shares pixel (10, 10)
    addBox(&list, 11, 0, 20, 5);    // shares none
    setBoxListKind(list, 5);
    setBoxListGroup(list, 9);
    for (COMP_BOX *b = list->next; b != list; b = b->next) {
        EXPECT_EQ(b->kind, 5);
        EXPECT_EQ(b->group, 9);
    }
    // Left, top, right, bottom, with the right and bottom edges belonging to the rectangle: a
    // centre at (10, 10) counts as inside, and so does a box whose only common pixel is (10, 10).
    const int32_t rect[4] = {0, 0, 10, 10};
    // Both removal rules start from the same four boxes, one on the copy and one on the original.
    // The centre rule takes only the first box; the shared-pixel rule takes the first three.
    COMP_BOX *copy = nullptr;
    ASSERT_EQ(copyBoxList(list, &copy), ENG_OK);
    EXPECT_EQ(removeBoxesCentredInRect(rect, copy), ENG_OK);
    EXPECT_EQ(rects(copy),
              (std::vector<std::vector<int>>{{9, 9, 13, 13}, {10, 10, 20, 20}, {11, 0, 20, 5}}));
    EXPECT_EQ(removeBoxesInRect(rect, list), ENG_OK);
    EXPECT_EQ(rects(list), (std::vector<std::vector<int>>{{11, 0, 20, 5}}));

    // Fields: every box centred in any field goes.
    FLD *flds = nullptr;
    // Of the three boxes left in copy, only {9, 9, 13, 13} has its centre, (11, 11), in this
    // field. The next centre is (15, 15), and the second field covers none, so two boxes remain.
    enginetest::addFld(&flds, 9, 9, 12, 12);
    enginetest::addFld(&flds, 0, 0, 0, 0);
    EXPECT_EQ(removeBoxesCentredInFlds(flds, copy), ENG_OK);
    EXPECT_EQ(countBoxList(copy), 2);
    freeFldList(&flds);

    // keepBoxesOfGroup: a group no box has leaves no list.
    copy->next->group = 3;
    // The other box still has group 9, carried over by copyBoxList, and is dropped. With group 4
    // nothing matches, so the head is freed too and the pointer set to null, which is why the
    // function takes the list's address.
    keepBoxesOfGroup(&copy, 3);
    EXPECT_EQ(countBoxList(copy), 1);
    keepBoxesOfGroup(&copy, 4);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(removeBoxesInRect(nullptr, list), ENG_OK);
    EXPECT_EQ(removeBoxesCentredInRect(rect, nullptr), ENG_OK);
    freeBoxList(&list);
}

// Tops 5, 2, 5, 1 (A, B, C, D) give D, B, A, C: equal keys keep their order.
TEST(BoxSorts, InsertionSortsAreStable) {
    PoolScope pools;
    COMP_BOX *list = listOf({{0, 5}, {0, 2}, {0, 5}, {0, 1}});
    sortBoxListByTop(list);
    EXPECT_EQ(marks(list), (std::vector<int>{3, 1, 0, 2}));
    freeBoxList(&list);

    // The same order pattern as the tops above, with a negative left to show that the keys compare
    // as signed numbers.
    list = listOf({{4, 0}, {2, 0}, {4, 0}, {-1, 0}});
    sortBoxListByLeft(list);
    EXPECT_EQ(marks(list), (std::vector<int>{3, 1, 0, 2}));
    freeBoxList(&list);

    // Centres: left + right and top + bottom.
    list = nullptr;
    // Box 1 has the largest left, 4, but the smallest sum, 8, so sorting by the left side would
    // give 0, 2, 1 instead. Boxes 0 and 2 tie at 10 on both axes and must stay in that order.
    addBox(&list, 0, 0, 10, 10)->pixelCount = 0;  // x 10, y 10
    addBox(&list, 4, 1, 4, 1)->pixelCount = 1;    // x 8, y 2
    addBox(&list, 2, 3, 8, 7)->pixelCount = 2;    // x 10, y 10
    sortBoxListByCentreX(list);
    EXPECT_EQ(marks(list), (std::vector<int>{1, 0, 2}));
    sortBoxListByCentreY(list);
    EXPECT_EQ(marks(list), (std::vector<int>{1, 0, 2}));
    freeBoxList(&list);
    sortBoxListByTop(nullptr);
}

TEST(BoxSorts, QuickSortsByTheirKeys) {
    PoolScope pools;
    // (left, top) (3, 9), (1, 5), (3, 2), (1, 1) by left, then top.
    COMP_BOX *list = listOf({{3, 9}, {1, 5}, {3, 2}, {1, 1}});
    // All four pairs differ, so the result does not depend on how ties fall. By left then top they
    // run (1, 1), (1, 5), (3, 2), (3, 9), which are marks 3, 1, 2, 0; by top the order is 1, 2, 5,
    // 9.
    ASSERT_EQ(quickSortBoxListByLeftTop(list), ENG_OK);
    EXPECT_EQ(marks(list), (std::vector<int>{3, 1, 2, 0}));
    ASSERT_EQ(quickSortBoxListByTopLeft(list), ENG_OK);
    EXPECT_EQ(marks(list), (std::vector<int>{3, 2, 1, 0}));
    freeBoxList(&list);

    // Rights 4, 8, 6 descending.
    list = nullptr;
    // Each mark repeats the box's right side, so the expected marks can be read directly as the
    // sorted keys.
    addBox(&list, 0, 0, 4, 0)->pixelCount = 4;
    addBox(&list, 0, 0, 8, 0)->pixelCount = 8;
    addBox(&list, 0, 0, 6, 0)->pixelCount = 6;
    ASSERT_EQ(quickSortBoxListByRightDesc(list), ENG_OK);
    EXPECT_EQ(marks(list), (std::vector<int>{8, 6, 4}));
    freeBoxList(&list);

    // Lists of none or one box are left as they are.
    EXPECT_EQ(quickSortBoxListByTop(nullptr), ENG_OK);
    list = listOf({{1, 1}});
    EXPECT_EQ(quickSortBoxListByTop(list), ENG_OK);
    EXPECT_EQ(countBoxList(list), 1);
    freeBoxList(&list);
}

// Long random lists with many equal keys: every quicksort leaves its keys in order and the
// boxes a permutation of the input, through the partition stack of 32 entries.
TEST(BoxSorts, QuickSortsOfLongListsAreOrdered) {
    PoolScope pools;
    using Sort = int (*)(COMP_BOX *);
    // a and b index COMP_BOX::box: 0 is left, 1 top, 2 right. descending applies to the first key
    // only.
    struct Case {
        const char *name;
        Sort sort;
        int a, b;  // sides compared; b -1 for one key
        bool descending;
    } cases[] = {
        {"left", quickSortBoxListByLeft, 0, -1, false},
        {"left top", quickSortBoxListByLeftTop, 0, 1, false},
        {"top", quickSortBoxListByTop, 1, -1, false},
        {"top left", quickSortBoxListByTopLeft, 1, 0, false},
        {"right desc", quickSortBoxListByRightDesc, 2, -1, true},
        {"right desc top", quickSortBoxListByRightDescTop, 2, 1, true},
    };
    // A fixed seed gives the same lists on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (const Case &c : cases) {
        for (int n : {2, 3, 7, 50, 20000}) {
            SCOPED_TRACE(testing::Message() << c.name << " " << n);
            COMP_BOX *list = nullptr;
            for (int i = 0; i < n; ++i) {
                // Left and top each take 40 values, so 20000 boxes share at most 1600 different
                // pairs and ties are certain, even for the two-key sorts.
                const int l = static_cast<int>(random() % 40), t = static_cast<int>(random() % 40);
                addBox(&list, l, t, l + static_cast<int>(random() % 40), t + 3)->pixelCount = i;
            }
            ASSERT_EQ(c.sort(list), ENG_OK);
            std::vector<int> seen;
            for (COMP_BOX *b = list->next; b != list; b = b->next) {
                seen.push_back(b->pixelCount);
                // The last box is followed by the head, which has no place in the order and must
                // not be compared.
                if (b->next == list) break;
                const COMP_BOX *n2 = b->next;
                auto key = [&c](const COMP_BOX *x) {
                    // Negating the first key lets one ascending check serve both directions:
                    // rights 8 and 6 become -8 and -6. The second key is never negated, so equal
                    // rights must have rising tops. With a single key the second is 0 and ties
                    // pass.
                    const int64_t first = c.descending ? -x->box[c.a] : x->box[c.a];
                    return std::pair<int64_t, int64_t>(first, c.b < 0 ? 0 : x->box[c.b]);
                };
                ASSERT_LE(key(b), key(n2));
                ASSERT_EQ(n2->prev, b);
            }
            // Checking neighbours alone would miss a lost or repeated box. Once sorted, the marks
            // must be exactly 0 to n - 1.
            std::sort(seen.begin(), seen.end());
            for (int i = 0; i < n; ++i) ASSERT_EQ(seen[i], i);
            freeBoxList(&list);
        }
    }
}

#ifdef VQ_FAULT_INJECTION
TEST(BoxSorts, QuickSortWithoutItsArrayLeavesTheList) {
    PoolScope pools;
    // The list is built before failures are switched on, so the allocation that fails is the
    // sort's own. FailAfter(0) refuses the next allocation and -1 ends the refusals.
    COMP_BOX *list = listOf({{3, 9}, {1, 5}, {3, 2}});
    vktalloc9FailAfter(0);
    EXPECT_EQ(quickSortBoxListByLeft(list), ENG_ERR_MEMORY);
    vktalloc9FailAfter(-1);
    // Still the input order: the failure must come before any box is moved.
    EXPECT_EQ(marks(list), (std::vector<int>{0, 1, 2}));
    freeBoxList(&list);
}

TEST(BoxLists, OutOfNodes) {
    PoolScope pools;
    // A source list outside the pool, so the pool can start empty.
    COMP_BOX nodes[3] = {};
    // Closes the three nodes into a ring by hand: nodes[0] is the head, with nodes[1] as next and
    // nodes[2] as prev, so the source has two boxes.
    for (int i = 0; i < 3; ++i) {
        nodes[i].next = &nodes[(i + 1) % 3];
        nodes[i].prev = &nodes[(i + 2) % 3];
    }
    COMP_BOX *copy = nullptr;
    COMP_BOX *none = nullptr;
    vktalloc9FailAfter(0);
    EXPECT_EQ(copyBoxList(&nodes[0], &copy), ENG_ERR_MEMORY);
    EXPECT_EQ(initBoxList(&none), ENG_ERR_MEMORY);
    EXPECT_EQ(appendBoxNode(&none), nullptr);
    vktalloc9FailAfter(-1);
    // A failed call must leave no half-made list behind; both outputs are still null.
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(none, nullptr);
    // The pool's first block, then no second: a copy stops with what it had.
    vktalloc9FailAfter(2);
    COMP_BOX *big = nullptr;
    int appended = 0;
    while (appendBoxNode(&big) != nullptr) ++appended;
    vktalloc9FailAfter(-1);
    // The block holds 300 nodes and the first append takes one for the head, which leaves 299
    // boxes.
    EXPECT_EQ(appended, 299);
    freeBoxList(&big);
}
#endif

TEST(LayoutContext, InitResetAndRelease) {
    PoolScope pools;
    LayoutContext ctx;
    // Fills the context with junk, so initLayoutContext has to set each field checked below
    // itself. A pointer left as it was would later be freed as if it were real.
    std::memset(&ctx, 0x5A, sizeof ctx);
    initLayoutContext(&ctx);
    ASSERT_NE(ctx.rowSeps, nullptr);
    ASSERT_NE(ctx.colSeps, nullptr);
    EXPECT_EQ(ctx.compList, nullptr);
    EXPECT_EQ(ctx.pict, nullptr);
    EXPECT_EQ(ctx.charW, 0);
    // An entry far into the array, so that the reset is seen to clear more than the first few
    // separators.
    ctx.rowSeps[2999].x1 = 4;
    ctx.colSepCount = 3;
    addBox(&ctx.compList, 0, 0, 1, 1);
    addBox(&ctx.spareList, 0, 0, 1, 1);
    // Comes from the engine's allocator because freeLayoutContextLists releases it, along with the
    // box, field and recg lists.
    ctx.grid = static_cast<GRID_CELL *>(CALLOC(4, 16));
    enginetest::addFld(&ctx.delfld, 0, 0, 5, 5);
    enginetest::addRecg(&ctx.delp, 0, 0, 5, 5);
    freeLayoutContextLists(&ctx);
    EXPECT_EQ(ctx.compList, nullptr);
    EXPECT_EQ(ctx.spareList, nullptr);
    EXPECT_EQ(ctx.grid, nullptr);
    EXPECT_EQ(ctx.delfld, nullptr);
    EXPECT_EQ(ctx.delp, nullptr);
    EXPECT_NE(ctx.rowSeps, nullptr);
    freeLayoutContextLists(&ctx);  // safe twice

    // Remembers the array's address: resetting must clear the separators in place, neither freeing
    // nor replacing the array. Only freeLayoutContext lets the two arrays go.
    SEPARATOR_ITEM *rows = ctx.rowSeps;
    resetLayoutContext(&ctx);
    EXPECT_EQ(ctx.rowSeps, rows);
    EXPECT_EQ(ctx.rowSeps[2999].x1, 0);
    EXPECT_EQ(ctx.colSepCount, 0);
    freeLayoutContext(&ctx);
    EXPECT_EQ(ctx.rowSeps, nullptr);
    EXPECT_EQ(ctx.colSeps, nullptr);
    // The pool's whole block is free again, so the heads of compList and spareList came back along
    // with their boxes.
    EXPECT_EQ(freeNodes(EnginePool::Box), 300);
}

#ifdef VQ_FAULT_INJECTION
TEST(LayoutContext, ArraysBothOrNone) {
    // With 0 the first array already fails. With 1 the first succeeds and the second fails, so
    // initLayoutContext has to give the first back and null it. freeLayoutContext must then cope
    // with two null arrays.
    for (long n : {0L, 1L}) {
        LayoutContext ctx;
        vktalloc9FailAfter(n);
        initLayoutContext(&ctx);
        vktalloc9FailAfter(-1);
        EXPECT_EQ(ctx.rowSeps, nullptr) << n;
        EXPECT_EQ(ctx.colSeps, nullptr) << n;
        freeLayoutContext(&ctx);
    }
}
#endif

TEST(LayoutContext, ClipRectToImage) {
    vqtest::Pict page = vqtest::makeBits(1001, 50);
    page->cje = 126;  // rows wider than the pixels: the clip follows the row
    // Each side lies outside the page. A row of 126 bytes holds 1008 pixels, so the right side
    // becomes 1007 rather than 1000, and 50 rows make 49 the last bottom.
    int32_t rect[4] = {-5, -1, 5000, 50};
    clipRectToImage(rect, page.get());
    EXPECT_EQ(std::vector<int>(rect, rect + 4), (std::vector<int>{0, 0, 1007, 49}));
    // Left 2000 exceeds the largest x and right -3 is below 0, yet nothing changes. A caller
    // therefore cannot count on getting a rectangle inside the image if it passes one with its
    // sides swapped.
    int32_t reversed[4] = {2000, 70, -3, -9};
    clipRectToImage(reversed, page.get());
    EXPECT_EQ(std::vector<int>(reversed, reversed + 4), (std::vector<int>{2000, 70, -3, -9}));
    page->cje = 128;
}

TEST(LayoutParams, ScaledByResolution) {
    // The whole-number values are not multiples of each other: smallBoxSize is 4 at 300 dpi but 9
    // at 600, and vLineFragmentMargin 3 but 7. Only mergeMaxSize keeps an exact ratio here, 0.28
    // of the dpi, as in 0.28 x 250 = 70.
    const struct {
        int16_t dpi;
        int minCompSpan, smallBoxSize, mergeMinOverlap, mergeMaxSize, vLineFragmentMargin,
            minAttachSpan, vLineFragmentMaxWidth;
    } cases[] = {{300, 4, 4, 3, 84, 3, 6, 8},
                 {600, 8, 9, 6, 168, 7, 12, 16},
                 {200, 2, 3, 2, 56, 2, 4, 5},
                 {250, 3, 4, 2, 70, 3, 5, 7}};
    // The resolution goes up and down between passes, so each call must scale from the defaults;
    // scaling the previous result again would build up rounding errors.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dpi);
        // The first argument is 12345 here and 0 in the next call, yet both tables are expected to
        // hold the same smallBoxSize and mergeMaxSize: the dpi decides them.
        scaleLayoutParams(12345, c.dpi);
        scaleVLayoutParams(0, c.dpi);
        EXPECT_EQ(LayoutParams[LP_minCompSpan], c.minCompSpan);
        EXPECT_EQ(LayoutParams[LP_smallBoxSize], c.smallBoxSize);
        EXPECT_EQ(LayoutParams[LP_mergeMinOverlap], c.mergeMinOverlap);
        EXPECT_EQ(LayoutParams[LP_mergeMaxSize], c.mergeMaxSize);
        EXPECT_EQ(LayoutParams[LP_vLineFragmentMargin], c.vLineFragmentMargin);
        EXPECT_EQ(LayoutParams[LP_minAttachSpan], c.minAttachSpan);
        EXPECT_EQ(LayoutParams[LP_vLineFragmentMaxWidth], c.vLineFragmentMaxWidth);
        EXPECT_EQ(LayoutParams[LP_thinLongPct], 500) << "percentages are copied";
        EXPECT_EQ(LayoutParams[LP_virtualSepCharGapPercent], 130);
        EXPECT_EQ(VLayoutParams[VLP_vSmallBoxSize], c.smallBoxSize);
        EXPECT_EQ(VLayoutParams[VLP_vMergeMaxSize], c.mergeMaxSize);
        // The vertical table has percentages of its own, 300 here against 500 for thinLongPct in
        // the other table, and they too stay the same at each dpi.
        EXPECT_EQ(VLayoutParams[VLP_vThinLongPct], 300);
        EXPECT_EQ(VLayoutParams[VLP_vVirtualSepLineGapPercent], 200);
        EXPECT_EQ(VLayoutParams[VLP_vVirtualSepCharGapPercent], 125);
    }
    // Both tables lie in one array, the vertical one directly after the LAYOUT_PARAM_COUNT entries
    // of the first. The defaults have the same layout, so a vertical default is read at
    // LAYOUT_PARAM_COUNT plus its VLP index; a change of the count moves both.
    EXPECT_EQ(VLayoutParams, LayoutParams + LAYOUT_PARAM_COUNT);
    EXPECT_EQ(layoutParamDefaults[LP_largeBoxWidth], 200);
    EXPECT_EQ(layoutParamDefaults[LAYOUT_PARAM_COUNT + VLP_vWhiteGapMinHeightPercent], 370);
}

}  // namespace
