// The result lists: creation, copies, release, splicing, sorting, boxes and dumps.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "test_lists.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

using eng::EnginePool;
using enginetest::addFld;
using enginetest::addLine;
using enginetest::addRecg;
using enginetest::freeNodes;
using enginetest::lefts;
using enginetest::PoolScope;
using V = std::vector<int>;

namespace {

// Makes a vector of the four edges, so that EXPECT_EQ compares and prints values; two plain arrays
// would be compared by address.
std::vector<int> box(const int32_t b[4]) {
    return {b[0], b[1], b[2], b[3]};
}

// The lists are rings around a head node that holds no entry. The first append to a null list
// makes the head as well and returns the new entry, not the head.
TEST(ResultLists, CountAndAppend) {
    PoolScope pools;
    FLD *list = nullptr;
    EXPECT_EQ(countFld(list), 0);
    FLD *first = appendFld(&list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Np, first);
    EXPECT_EQ(countFld(list), 1);
    appendFld(&list);
    appendFld(&list);
    EXPECT_EQ(countFld(list), 3);
    // From the head, Bp leads to the last entry, so three steps back through three entries reach
    // the first.
    EXPECT_EQ(list->Bp->Bp->Bp, first) << "appended at the tail";

    FLD *alone = nullptr;
    ASSERT_NE(appendFld(&alone), nullptr);
    // Deleting the last entry leaves the head in place, so a list can be empty without being null.
    // Both forms count 0.
    deleteFld(alone->Np);
    EXPECT_EQ(countFld(alone), 0) << "a head alone counts 0";
    // Null for the address of the list is refused without a crash; a null list behind a valid
    // address is the normal way to start one.
    EXPECT_EQ(appendFld(nullptr), nullptr);

    RECG *recgs = nullptr;
    RECG *r = appendRecg(&recgs);
    // A RECG head carries -1 in its box while a new entry carries 0, so the box tells the two
    // apart. PASS starts at -1 in both.
    EXPECT_EQ(box(recgs->box), (V{-1, -1, -1, -1}));
    EXPECT_EQ(recgs->PASS, -1);
    EXPECT_EQ(r->PASS, -1);
    EXPECT_EQ(r->Dp, nullptr);
    EXPECT_EQ(box(r->box), (V{0, 0, 0, 0}));
    EXPECT_EQ(countRecg(recgs), 1);
    EXPECT_EQ(countLineFld(nullptr), 0);
}

TEST(ResultLists, AppendFldRectOrdersTheCorners) {
    PoolScope pools;
    FLD *list = nullptr;
    // The corners are given lower right first; the smaller value of each axis has to end up as
    // left or top.
    ASSERT_EQ(appendFldRect(&list, 50, 80, 10, 20), ENG_OK);
    EXPECT_EQ(box(list->Np->Fbox), (V{10, 20, 50, 80}));
    EXPECT_EQ(list->Np->flag, -1);
}

TEST(ResultLists, SetOneFieldBoxesAndAreaTypes) {
    // Style 252 compares signed differences. If dx < dy the corners swap only when y1 > y2,
    // otherwise only when x1 > x2. They swap as whole points, so a box can keep its left edge
    // greater than its right: 100,40,20,60 has dx -80 < dy 20 and y1 40 < y2 60 and stays as it
    // is.
    const struct {
        uint8_t formStyle;
        int x1, y1, x2, y2;
        V box;
        uint8_t areaType;
    } cases[] = {
        {2, 50, 80, 10, 20, {10, 20, 50, 80}, 100},
        {252, 100, 40, 20, 60, {100, 40, 20, 60}, 105},  // dx -80 < dy 20, y1 not above y2
        {252, 20, 60, 100, 40, {20, 60, 100, 40}, 105},  // dx 80 >= dy -20, x1 not above x2
        {252, 100, 60, 20, 40, {20, 40, 100, 60}, 105},  // dx -80 < dy -20, y1 > y2: swapped
        {252, 30, 90, 40, 10, {30, 90, 40, 10}, 105},    // dx 10 >= dy -80, x1 <= x2: kept
        {254, 0, 0, 9, 9, {0, 0, 9, 9}, 101},
        {255, 9, 9, 0, 0, {0, 0, 9, 9}, 103},
        {253, 1, 2, 3, 4, {1, 2, 3, 4}, 100},
    };
    for (const auto &c : cases) {
        // Fresh pools for each case, so no nodes are carried from one to the next.
        PoolScope pools;
        SCOPED_TRACE(testing::Message() << int(c.formStyle) << " " << c.x1 << "," << c.y1);
        fmode mode;
        fmodeInit(&mode);
        mode.formStyle = c.formStyle;
        FLD *list = nullptr;
        ASSERT_EQ(setOneField(&list, c.x1, c.y1, c.x2, c.y2, &mode, nullptr), ENG_OK);
        FLD *f = list->Np;
        EXPECT_EQ(box(f->Fbox), c.box);
        // The area type follows from the style: 252 gives 105, 254 gives 101, 255 gives 103, and
        // both 2 and 253 give 100.
        EXPECT_EQ(f->mode.areaType, c.areaType);
        EXPECT_EQ(f->mode.formStyle, c.formStyle);
    }
    fmode mode;
    fmodeInit(&mode);
    FLD *list = nullptr;
    // The missing mode is noticed before a head is made, so the caller's list stays null and there
    // is nothing to release.
    EXPECT_EQ(setOneField(&list, 0, 0, 1, 1, nullptr, nullptr), ENG_ERR_PARAM);
    EXPECT_EQ(list, nullptr);
}

TEST(ResultLists, WholePageField) {
    PoolScope pools;
    CPict page;
    InitCPictInfo(&page);
    page.width = 200;
    page.height = 100;
    fmode mode;
    fmodeInit(&mode);
    CellStruct cells{};
    ASSERT_EQ(setWholePageField(&cells, &mode, &page), ENG_OK);
    ASSERT_EQ(countFld(cells.userFld), 1);
    // Edges are inclusive, so a page of 200 x 100 ends at 199 and 99.
    EXPECT_EQ(box(cells.userFld->Np->Fbox), (V{0, 0, 199, 99}));
    EXPECT_EQ(cells.userFld->Np->row, 1);
    EXPECT_EQ(cells.userFld->Np->col, -1);
    EXPECT_EQ(setWholePageField(nullptr, &mode, &page), ENG_ERR_PARAM);
    freeCellStructLists(&cells);
    // Releasing also clears the pointers, so the struct can be filled again.
    EXPECT_EQ(cells.userFld, nullptr);
}

// Builds fields with the given boxes; the tests name them by their left edges.
FLD *fieldsWith(const std::vector<std::array<int, 4>> &boxes) {
    FLD *list = nullptr;
    // Appending keeps the order of the boxes, which the stability checks rely on.
    for (const auto &b : boxes) addFld(&list, b[0], b[1], b[2], b[3]);
    return list;
}

TEST(ResultLists, SortsAreStable) {
    PoolScope pools;
    // Fields A..D carry lefts 1..4 as their names.
    FLD *byTop = fieldsWith({{1, 30, 0, 0}, {2, 10, 0, 0}, {3, 30, 0, 0}, {4, 20, 0, 0}});
    // Tops are 30, 10, 30, 20. Entries 1 and 3 are equal and have to stay in that order behind 2
    // and 4.
    sortFldByTop(byTop);
    EXPECT_EQ(lefts(byTop), (V{2, 4, 1, 3}));

    FLD *byRight = fieldsWith({{1, 0, 5, 0}, {2, 0, 9, 0}, {3, 0, 9, 0}});
    // Descending order must not turn equal entries around: 2 and 3 both end at 9 and 2 stays
    // first.
    sortFldByRightDesc(byRight);
    EXPECT_EQ(lefts(byRight), (V{2, 3, 1}));

    // Here the lefts are the keys, so the tops 1..4 serve as names. The two fields with left 5
    // stay in the order 1, 3.
    FLD *byLeft = fieldsWith({{5, 1, 0, 0}, {3, 2, 0, 0}, {5, 3, 0, 0}, {1, 4, 0, 0}});
    sortFldByLeft(byLeft);
    std::vector<int> tops;
    for (FLD *f = byLeft->Np; f != byLeft; f = f->Np) tops.push_back(f->Fbox[1]);
    EXPECT_EQ(tops, (V{4, 2, 1, 3}));

    // Centres: (left + right) 10, 6, 10, 8 -> B, D, A, C.
    FLD *byCx = fieldsWith({{1, 0, 9, 0}, {2, 0, 4, 0}, {3, 0, 7, 0}, {4, 0, 4, 0}});
    sortFldByCentreX(byCx);
    EXPECT_EQ(lefts(byCx), (V{2, 4, 1, 3}));
    // Top plus bottom gives 10, 2, 10 and 3, so the order is 2, 4, 1, 3. Comparing the sums saves
    // the halving and its rounding.
    FLD *byCy = fieldsWith({{1, 5, 0, 5}, {2, 1, 0, 1}, {3, 4, 0, 6}, {4, 0, 0, 3}});
    sortFldByCentreY(byCy);
    EXPECT_EQ(lefts(byCy), (V{2, 4, 1, 3}));

    LINE_FLD *lines = nullptr;
    addLine(&lines, 1, 30, 5, 0);
    addLine(&lines, 2, 10, 9, 0);
    addLine(&lines, 3, 30, 9, 0);
    std::vector<int> order;
    // Refills the shared vector on each call and returns a copy, so one check cannot see the order
    // of another.
    auto lineLefts = [&] {
        order.clear();
        for (LINE_FLD *l = lines->Np; l != lines; l = l->Np) order.push_back(l->box[0]);
        return order;
    };
    sortLineFldByTop(lines);
    EXPECT_EQ(lineLefts(), (V{2, 1, 3}));
    // Works on the order left by the sort before (2, 1, 3). Rights 9, 5, 9 move 1 to the end and
    // keep 2 ahead of 3.
    sortLineFldByRightDesc(lines);
    EXPECT_EQ(lineLefts(), (V{2, 3, 1}));
    sortLineFldByLeft(lines);
    EXPECT_EQ(lineLefts(), (V{1, 2, 3}));

    RECG *recgs = nullptr;
    addRecg(&recgs, 3, 2, 9, 0);
    addRecg(&recgs, 1, 1, 9, 0);
    addRecg(&recgs, 2, 2, 8, 0);
    sortRecgByTop(recgs);
    EXPECT_EQ(lefts(recgs), (V{1, 3, 2}));
    // Rights are now 9, 9, 8, already descending, so a stable sort changes nothing.
    sortRecgByRightDesc(recgs);
    EXPECT_EQ(lefts(recgs), (V{1, 3, 2}));
    sortRecgByLeft(recgs);
    EXPECT_EQ(lefts(recgs), (V{1, 2, 3}));
    EXPECT_EQ(countRecg(recgs), 3);
    // Sorting relinks the entries only. If the head moved, the caller's list pointer would point
    // at an ordinary entry.
    EXPECT_EQ(recgs->Np->Bp, recgs) << "the head stays the head";

    // A null list and a head without entries both have to pass through the sorts unharmed.
    sortFldByTop(nullptr);
    RECG *empty = nullptr;
    appendRecg(&empty);
    deleteRecg(empty->Np);
    sortRecgByLeft(empty);
    EXPECT_EQ(countRecg(empty), 0);
}

TEST(ResultLists, Splices) {
    PoolScope pools;
    RECG *src = nullptr;
    addRecg(&src, 1, 0, 0, 0);
    addRecg(&src, 2, 0, 0, 0);
    RECG *dst = nullptr;
    // Counting free pool nodes before and after shows leaks and double releases that the list
    // contents would not show.
    const int before = freeNodes(EnginePool::Recg);
    ASSERT_EQ(spliceRecgList(&src, &dst), ENG_OK);
    // The source pointer is cleared, since its entries now belong to the target.
    EXPECT_EQ(src, nullptr);
    ASSERT_NE(dst, nullptr);
    EXPECT_EQ(box(dst->box), (V{-1, -1, -1, -1})) << "a new RECG head";
    EXPECT_EQ(lefts(dst), (V{1, 2}));
    EXPECT_EQ(freeNodes(EnginePool::Recg), before) << "one head made, one head freed";

    RECG *more = nullptr;
    addRecg(&more, 3, 0, 0, 0);
    ASSERT_EQ(spliceRecgList(&more, &dst), ENG_OK);
    EXPECT_EQ(lefts(dst), (V{1, 2, 3}));
    // The tail is checked from the head backwards, because a splice has to repair Bp as well as
    // Np.
    EXPECT_EQ(dst->Bp->box[0], 3);

    RECG *none = nullptr;
    EXPECT_EQ(spliceRecgList(&none, &dst), ENG_OK);
    EXPECT_EQ(countRecg(dst), 3);
    // Source and target are the same variable. Moving the entries and then clearing the source
    // would lose the list, so this case has to do nothing.
    EXPECT_EQ(spliceRecgList(&dst, &dst), ENG_OK);
    EXPECT_EQ(countRecg(dst), 3) << "a list spliced onto itself stays";

    FLD *emptySrc = nullptr;
    appendFld(&emptySrc);
    deleteFld(emptySrc->Np);
    FLD *fields = nullptr;
    addFld(&fields, 7, 0, 0, 0);
    const int flds = freeNodes(EnginePool::Fld);
    // The source has a head but no entries. The head still goes back to the pool, and the target
    // is unchanged.
    ASSERT_EQ(spliceFldList(&emptySrc, &fields), ENG_OK);
    EXPECT_EQ(emptySrc, nullptr);
    EXPECT_EQ(freeNodes(EnginePool::Fld), flds + 1) << "an empty source only loses its head";
    EXPECT_EQ(lefts(fields), (V{7}));

    LINE_FLD *lines = nullptr;
    addLine(&lines, 4, 0, 0, 0);
    LINE_FLD *emptyDst = nullptr;
    appendLineFld(&emptyDst);
    deleteLineFld(emptyDst->Np);
    // The target already has a head of its own, which takes the entries directly.
    ASSERT_EQ(spliceLineFldList(&lines, &emptyDst), ENG_OK);
    EXPECT_EQ(countLineFld(emptyDst), 1);
    EXPECT_EQ(emptyDst->Np->box[0], 4);
}

// A line of three characters whose second has two alternatives in a ring (PASS 60).
RECG *listWithRing() {
    RECG *list = nullptr;
    addRecg(&list, 1, 0, 0, 0);
    RECG *owner = addRecg(&list, 2, 0, 0, 0);
    addRecg(&list, 3, 0, 0, 0);
    owner->PASS = 60;
    RECG *a1 = allocRecg();
    RECG *a2 = allocRecg();
    // Only the first alternative hangs on Dp. The others follow through Np and the last leads back
    // to the owner, which is how a walk knows where to stop.
    owner->Dp = a1;
    a1->Np = a2;
    a2->Np = owner;
    return list;
}

TEST(ResultLists, FreeRecgListReturnsEveryNode) {
    PoolScope pools;
    RECG *ring = listWithRing();
    int before = freeNodes(EnginePool::Recg);
    freeRecgList(&ring);
    EXPECT_EQ(ring, nullptr);
    // Four nodes of the list (the head and three entries) and the two alternatives.
    EXPECT_EQ(freeNodes(EnginePool::Recg) - before, 4 + 2);

    // PASS 150: a chain through Dp ending at a null Dp.
    RECG *chain = nullptr;
    addRecg(&chain, 1, 0, 0, 0);
    RECG *owner = addRecg(&chain, 2, 0, 0, 0);
    owner->PASS = 150;
    RECG *c1 = allocRecg();
    RECG *c2 = allocRecg();
    RECG *c3 = allocRecg();
    owner->Dp = c1;
    // With this PASS the alternatives are linked through Dp instead of Np, so the release has to
    // choose the link to follow by PASS.
    c1->Dp = c2;
    c2->Dp = c3;
    before = freeNodes(EnginePool::Recg);
    freeRecgList(&chain);
    // The head, two entries and the three alternatives in the chain.
    EXPECT_EQ(freeNodes(EnginePool::Recg) - before, 3 + 3);

    // PASS -1: a chain ending at the list head; the head is freed once.
    RECG *chainToHead = nullptr;
    RECG *o = addRecg(&chainToHead, 1, 0, 0, 0);
    RECG *d1 = allocRecg();
    o->Dp = d1;
    // The chain runs into the list itself, so the walk has to stop at the head. The count of 3 is
    // the head, the entry and one alternative.
    d1->Dp = chainToHead;
    before = freeNodes(EnginePool::Recg);
    freeRecgList(&chainToHead);
    EXPECT_EQ(freeNodes(EnginePool::Recg) - before, 3);

    // Other PASS values leave their alternatives alone.
    RECG *other = nullptr;
    RECG *keeper = addRecg(&other, 1, 0, 0, 0);
    // With PASS 20 only the head and the entry are released. The alternative stays with whoever
    // made it and is freed by hand at the end.
    keeper->PASS = 20;
    RECG *kept = allocRecg();
    keeper->Dp = kept;
    before = freeNodes(EnginePool::Recg);
    freeRecgList(&other);
    EXPECT_EQ(freeNodes(EnginePool::Recg) - before, 2);
    freeRecg(kept);
}

TEST(ResultLists, AlternativeRingAndChainRelease) {
    PoolScope pools;
    RECG *list = listWithRing();
    RECG *owner = list->Np->Np;
    int before = freeNodes(EnginePool::Recg);
    freeRecgAltRing(owner->Dp, owner);
    // The owner's link is cleared too, so a later release of the list does not walk nodes already
    // given back.
    EXPECT_EQ(owner->Dp, nullptr);
    EXPECT_EQ(freeNodes(EnginePool::Recg) - before, 2);

    RECG *c1 = allocRecg();
    RECG *c2 = allocRecg();
    c1->Dp = c2;
    c2->Dp = c1;  // a chain that comes back on itself ends there
    before = freeNodes(EnginePool::Recg);
    // The walk has to notice that it is back at c1; otherwise it would free the same two nodes
    // again and again.
    freeRecgAltChain(list, c1);
    EXPECT_EQ(freeNodes(EnginePool::Recg) - before, 2);

    // deleteRecg takes the alternatives along and returns the node before.
    RECG *ring = listWithRing();
    RECG *second = ring->Np->Np;
    before = freeNodes(EnginePool::Recg);
    // Returning the node before lets a loop delete while walking and go on from the result. The
    // pool gains 3: the entry and its two alternatives.
    EXPECT_EQ(deleteRecg(second), ring->Np);
    EXPECT_EQ(freeNodes(EnginePool::Recg) - before, 3);
    EXPECT_EQ(lefts(ring), (V{1, 3}));
    RECG *d = ring->Np;
    RECG *alt = allocRecg();
    d->Dp = alt;
    alt->Dp = ring;  // PASS -1 chain ending at the head
    before = freeNodes(EnginePool::Recg);
    // For the first entry the node before is the head itself.
    EXPECT_EQ(deleteRecg(d), ring);
    EXPECT_EQ(freeNodes(EnginePool::Recg) - before, 2);
    EXPECT_EQ(countRecg(ring), 1);
    EXPECT_EQ(deleteRecg(nullptr), nullptr);
    EXPECT_EQ(deleteLineFld(nullptr), nullptr);
}

TEST(ResultLists, UpdateBoxes) {
    PoolScope pools;
    // areaType 103: the only line has an empty Rp; the line goes, Fbox stays.
    for (uint8_t area : {103, 100}) {
        SCOPED_TRACE(int(area));
        FLD *list = nullptr;
        FLD *f = addFld(&list, 5, 6, 70, 80, 2, area);
        LINE_FLD *line = addLine(&f->Lp, 1, 1, 2, 2);
        // Append and delete leave a character list that is not null but has no entries, the state
        // this case needs.
        appendRecg(&line->Rp);
        deleteRecg(line->Rp->Np);
        ASSERT_EQ(updateFldBox(f), ENG_OK);
        EXPECT_EQ(f->Lp, nullptr);
        // Once its last line is gone, an ordinary field gets an empty box of zeros, while area
        // type 103 keeps the box it was given.
        EXPECT_EQ(box(f->Fbox), area == 103 ? (V{5, 6, 70, 80}) : (V{0, 0, 0, 0}));
    }
    // Two lines, one without characters: the field is the union of the other's characters.
    FLD *list = nullptr;
    FLD *f = addFld(&list, 0, 0, 999, 999);
    LINE_FLD *l1 = addLine(&f->Lp, 0, 0, 0, 0);
    addRecg(&l1->Rp, 10, 20, 30, 40);
    addRecg(&l1->Rp, 5, 25, 12, 60);
    // A line without characters. It is dropped before the union is formed, or its 500 x 500 box
    // would swell the field.
    addLine(&f->Lp, 0, 0, 500, 500);
    ASSERT_EQ(updateFldBox(f), ENG_OK);
    EXPECT_EQ(countLineFld(f->Lp), 1);
    // Smallest left and top, largest right and bottom: left 5 and bottom 60 come from the second
    // character, top 20 and right 30 from the first. The old 999 edges do not count.
    EXPECT_EQ(box(l1->box), (V{5, 20, 30, 60}));
    EXPECT_EQ(box(f->Fbox), (V{5, 20, 30, 60}));
    // Pictures, ruled lines and rectangular tables keep their boxes.
    FLD *pict = addFld(&list, 1, 1, 9, 9, 254);
    addLine(&pict->Lp, 0, 0, 0, 0);
    updateFldBox(pict);
    // For style 254 even a line without characters stays, so the update leaves the field as a
    // whole alone.
    EXPECT_EQ(countLineFld(pict->Lp), 1);
    EXPECT_EQ(box(pict->Fbox), (V{1, 1, 9, 9}));
    // A field without lines keeps its box; an empty line list loses its head.
    FLD *bare = addFld(&list, 3, 3, 4, 4);
    appendLineFld(&bare->Lp);
    deleteLineFld(bare->Lp->Np);
    updateFldBox(bare);
    // The lone head is released and the pointer cleared, yet the box stays, since there was no
    // line to derive it from.
    EXPECT_EQ(bare->Lp, nullptr);
    EXPECT_EQ(box(bare->Fbox), (V{3, 3, 4, 4}));
    EXPECT_EQ(updateFldBox(nullptr), ENG_OK);
    EXPECT_EQ(updateLineFldBox(nullptr), ENG_OK);
}

TEST(ResultLists, RemoveDeletedFields) {
    PoolScope pools;
    FLD *list = nullptr;
    addFld(&list, 1, 0, 1, 1, 2);
    // Style 253 marks a field as deleted; only this one leaves the list.
    addFld(&list, 2, 0, 2, 2, 253);
    addFld(&list, 3, 0, 3, 3, 2);
    EXPECT_EQ(removeDeletedFlds(list), ENG_OK);
    EXPECT_EQ(lefts(list), (V{1, 3}));
    EXPECT_EQ(box(list->Np->Fbox), (V{1, 0, 1, 1})) << "a field without lines keeps its box";
    EXPECT_EQ(removeDeletedFlds(nullptr), ENG_OK);
}

TEST(ResultLists, FindFieldAtPoint) {
    PoolScope pools;
    FLD *list = nullptr;
    addFld(&list, 10, 10, 20, 20);
    FLD *second = addFld(&list, 0, 0, 100, 100);
    // The first field starts at x 10 and needs x greater than that, so the search goes on to the
    // larger field behind it.
    EXPECT_EQ(findFldAtPoint(10, 15, list), second) << "the left edge is not inside";
    // Both fields contain this point; the first in list order wins.
    EXPECT_EQ(findFldAtPoint(11, 15, list), list->Np);
    // The right edge is outside as well: 100 is not less than 100.
    EXPECT_EQ(findFldAtPoint(100, 50, list), nullptr);
    EXPECT_EQ(findFldAtPoint(1, 1, nullptr), nullptr);
}

TEST(ResultLists, CollectInnerFields) {
    PoolScope pools;
    FLD *list = nullptr;
    addFld(&list, 0, 0, 100, 100);
    addFld(&list, 10, 10, 20, 20);
    FLD *last = addFld(&list, 10, 10, 20, 20);
    ASSERT_EQ(collectInnerFlds(&list), ENG_OK);
    // One of the two equal fields leaves the list. The other stays in it although its box also
    // stands in the first field's delfld, so being inside does not by itself remove a field.
    ASSERT_EQ(countFld(list), 2);
    EXPECT_EQ(list->Np->Np, last) << "the last of equal boxes stays";
    ASSERT_EQ(countFld(list->Np->delfld), 1);
    EXPECT_EQ(box(list->Np->delfld->Np->Fbox), (V{10, 10, 20, 20}));
    EXPECT_EQ(list->Np->delfld->Np->flag, -1);
    EXPECT_EQ(last->delfld, nullptr);

    // A picture field that only overlaps counts; a ruled-line field never does; deleted and
    // picture fields collect nothing themselves.
    FLD *mixed = nullptr;
    FLD *text = addFld(&mixed, 0, 0, 50, 50);
    addFld(&mixed, 40, 40, 90, 90, 254);
    addFld(&mixed, 10, 10, 20, 20, 252);
    // An ordinary field that overlaps the text field by a corner but is not inside it. Only a
    // picture counts on overlap alone, so this one is not collected.
    FLD *outside = addFld(&mixed, 45, 0, 60, 10);
    ASSERT_EQ(collectInnerFlds(&mixed), ENG_OK);
    EXPECT_EQ(countFld(text->delfld), 1);
    EXPECT_EQ(mixed->Np->Np->delfld, nullptr);
    EXPECT_EQ(outside->delfld, nullptr);
    EXPECT_EQ(collectInnerFlds(nullptr), ENG_OK);
}

TEST(ResultLists, DeepCopiesAreIndependent) {
    PoolScope pools;
    FLD *src = nullptr;
    FLD *f = addFld(&src, 1, 2, 3, 4);
    f->rectW = 12;
    f->mode.letterDir = 1;
    LINE_FLD *line = addLine(&f->Lp, 5, 6, 7, 8);
    line->lineWord[3] = 9;
    line->lineByteB = 2;
    RECG *r = addRecg(&line->Rp, 1, 1, 2, 2, 0x82A0);
    r->dist[0] = 33;
    r->recgValueE = 44;
    r->Dp = allocRecg();  // alternatives are not copied
    r->PASS = 20;
    // A different code from the one in Rp, so that swapping the two character lists in the copy
    // would show.
    addRecg(&line->Rrp, 1, 1, 2, 2, 0x82A2);
    addRecg(&f->delp, 9, 9, 9, 9);
    addFld(&f->delfld, 1, 1, 1, 1);
    addFld(&f->subfld, 2, 2, 2, 2);

    FLD *copy = nullptr;
    ASSERT_EQ(copyFldListDeep(src, &copy), ENG_OK);
    FLD *c = copy->Np;
    // A different node with equal contents; the checks below go down level by level through lines
    // and characters.
    EXPECT_NE(c, f);
    EXPECT_EQ(box(c->Fbox), (V{1, 2, 3, 4}));
    EXPECT_EQ(c->rectW, 12);
    EXPECT_EQ(c->mode.letterDir, 1);
    ASSERT_EQ(countLineFld(c->Lp), 1);
    LINE_FLD *cl = c->Lp->Np;
    EXPECT_EQ(cl->lineWord[3], 9);
    EXPECT_EQ(cl->lineByteB, 2);
    ASSERT_EQ(countRecg(cl->Rp), 1);
    EXPECT_EQ(cl->Rp->Np->code[0], 0x82A0);
    EXPECT_EQ(cl->Rp->Np->dist[0], 33);
    EXPECT_EQ(cl->Rp->Np->recgValueE, 44);
    EXPECT_EQ(cl->Rp->Np->Dp, nullptr);
    EXPECT_EQ(cl->Rrp->Np->code[0], 0x82A2);
    EXPECT_EQ(countRecg(c->delp), 1);
    EXPECT_EQ(countFld(c->delfld), 1);
    EXPECT_EQ(countFld(c->subfld), 1);

    // Flat copies leave the sub-lists out.
    FLD *flat = nullptr;
    ASSERT_EQ(copyFldList(src, &flat), ENG_OK);
    // The links have to be null in a flat copy. Shared ones would release the same sub-lists
    // twice.
    EXPECT_EQ(flat->Np->Lp, nullptr);
    EXPECT_EQ(flat->Np->delp, nullptr);
    EXPECT_EQ(flat->Np->rectW, 12);
    LINE_FLD *flatLines = nullptr;
    ASSERT_EQ(copyLineFldListFlat(f->Lp, &flatLines), ENG_OK);
    EXPECT_EQ(flatLines->Np->Rp, nullptr);
    EXPECT_EQ(flatLines->Np->lineWord[3], 9);
    RECG *recgCopy = nullptr;
    ASSERT_EQ(copyRecgList(line->Rp, &recgCopy), ENG_OK);
    EXPECT_EQ(recgCopy->Np->recgValueE, 44);
    // A null record is accepted and adds nothing, so the count stays 1.
    EXPECT_EQ(appendRecgCopy(nullptr, &recgCopy), ENG_OK);
    EXPECT_EQ(countRecg(recgCopy), 1);

    // Changing the source leaves the copy alone; assigning onto itself keeps the list.
    freeFldList(&src);
    // The source has been released by now. The code can still be read because the copy has nodes
    // of its own.
    EXPECT_EQ(cl->Rp->Np->code[0], 0x82A0);
    // Assigning replaces the target's contents. With source and target the same list, emptying it
    // first would lose the records.
    EXPECT_EQ(assignRecgList(recgCopy, &recgCopy), ENG_OK);
    EXPECT_EQ(countRecg(recgCopy), 1);
    EXPECT_EQ(copyLineFld(nullptr, &flatLines), ENG_OK);
    EXPECT_EQ(copyFld(nullptr, &copy), ENG_OK);
    // A null source gives a null copy: the target does not keep what it held before.
    EXPECT_EQ(copyFldListDeep(nullptr, &copy), ENG_OK);
    EXPECT_EQ(copy, nullptr);
}

TEST(ResultLists, CellStructCopiesSkipTheFirstList) {
    PoolScope pools;
    CellStruct src{};
    addFld(&src.userFld, 1, 0, 0, 0);
    addFld(&src.layoutFld, 2, 0, 0, 0);
    addFld(&src.hRuleFld, 3, 0, 0, 0);
    addFld(&src.vRuleFld, 4, 0, 0, 0);
    addFld(&src.restoreFld, 5, 0, 0, 0);
    CellStruct dst{};
    // The target already has a layout list, which has to be replaced by the copy and not extended.
    addFld(&dst.layoutFld, 9, 0, 0, 0);
    ASSERT_EQ(copyCellStructResults(&src, &dst), ENG_OK);
    EXPECT_EQ(dst.userFld, nullptr);
    EXPECT_EQ(lefts(dst.layoutFld), (V{2}));
    EXPECT_EQ(lefts(dst.hRuleFld), (V{3}));
    EXPECT_EQ(lefts(dst.vRuleFld), (V{4}));
    EXPECT_EQ(lefts(dst.restoreFld), (V{5}));
    const int before = freeNodes(EnginePool::Fld);
    freeCellStructLists(&src);
    freeCellStructLists(&dst);
    // The source gives back five lists and the copy four, two nodes each: a head and one field.
    EXPECT_EQ(freeNodes(EnginePool::Fld) - before, 10 + 8);
    freeCellStructLists(nullptr);
}

#ifdef VQ_FAULT_INJECTION
TEST(ResultLists, CopiesReportOutOfMemory) {
    PoolScope pools;
    RECG *src = nullptr;
    // With the head these are 41 nodes. The copy fits 19 more, so the two blocks hold 60 nodes, 30
    // each.
    for (int i = 0; i < 40; ++i) addRecg(&src, i, 0, 0, 0);  // two blocks of the pool in use
    RECG *dst = nullptr;
    // Nodes still free in the pool need no allocation. The failure shows only when the copy asks
    // for a third block.
    vktalloc9FailAfter(0);
    EXPECT_EQ(copyRecgList(src, &dst), ENG_ERR_MEMORY);
    vktalloc9FailAfter(-1);
    // 41 nodes in use of two blocks: the head and 18 copies fit, the 19th fails.
    EXPECT_EQ(countRecg(dst), 18) << "what was copied so far stays";
    FLD *list = nullptr;
    for (int i = 0; i < 29; ++i) appendFld(&list);  // head and 29 fields fill one block
    vktalloc9FailAfter(0);
    // The pool is full to the last node, so appending needs a new block at once and the error
    // reaches the caller.
    EXPECT_EQ(appendFldRect(&list, 0, 0, 1, 1), ENG_ERR_MEMORY);
    fmode mode;
    fmodeInit(&mode);
    EXPECT_EQ(setOneField(&list, 0, 0, 1, 1, &mode, nullptr), ENG_ERR_MEMORY);
    vktalloc9FailAfter(-1);
    // A failed append leaves the list as it was, with no half-made entry linked in.
    EXPECT_EQ(countFld(list), 29);
}
#endif

TEST(ResultLists, TemplateFieldRecord) {
    PoolScope pools;
    FLD *list = nullptr;
    FLD *f = addFld(&list, 1, 2, 3, 4);
    f->row = 7;
    f->col = 8;
    f->mode.charAuto = 1;
    f->mode.registerDel = 1;
    // More pieces than the record can hold: the count has to stop at 50 and the last one stored is
    // number 49.
    for (int i = 0; i < 55; ++i) addRecg(&f->delp, i, i, i + 1, i + 1);
    addFld(&f->delfld, 5, 6, 7, 8);
    TEMPLATE_FLD tpl;
    // Filled with a pattern, so a member that the conversion forgets to write would not pass for
    // 0.
    std::memset(&tpl, 0x77, sizeof tpl);
    ASSERT_EQ(fldToTemplateField(f, &tpl), ENG_OK);
    EXPECT_EQ(box(tpl.box), (V{1, 2, 3, 4}));
    EXPECT_EQ(tpl.row, 7);
    EXPECT_EQ(tpl.col, 8);
    EXPECT_EQ(tpl.mode.region, 1);
    EXPECT_EQ(tpl.mode.transaction, 1);
    // The record's mode is not a plain copy of the field's: charAuto was set to 1 in the field and
    // reads 0 here, while formStyle is carried over.
    EXPECT_EQ(tpl.mode.charAuto, 0);
    EXPECT_EQ(tpl.mode.formStyle, 2);
    EXPECT_EQ(tpl.pieceCount, 50);
    EXPECT_EQ(box(tpl.pieceRect[49]), (V{49, 49, 50, 50}));
    EXPECT_EQ(tpl.delFldCount, 1);
    EXPECT_EQ(box(tpl.delFldRect[0]), (V{5, 6, 7, 8}));
    EXPECT_EQ(tpl.tplSpareC, 0);
    // The same record is used again with 50 pieces in it. With registerDel off, the count and the
    // rectangles have to be cleared, not just left.
    f->mode.registerDel = 0;
    ASSERT_EQ(fldToTemplateField(f, &tpl), ENG_OK);
    EXPECT_EQ(tpl.pieceCount, 0);
    EXPECT_EQ(box(tpl.pieceRect[0]), (V{0, 0, 0, 0}));
    EXPECT_EQ(fldToTemplateField(nullptr, &tpl), ENG_ERR_PARAM);
}

TEST(ResultLists, Dumps) {
    PoolScope pools;
    RECG *r = nullptr;
    // The two bytes of a code are printed high byte first, so 0x41 and 0x42 come out as AB.
    RECG *a = addRecg(&r, 1, 2, 3, 4, 0x4142);  // "AB"
    a->dist[0] = 7;
    a->PASS = 60;
    RECG *alt = allocRecg();
    alt->code[0] = 0x4344;  // "CD"
    alt->PASS = 30;
    a->Dp = alt;
    alt->Np = a;
    // Addresses differ from run to run, so P stands for them in the expected text. Printing a
    // single record leaves out its alternative.
    EXPECT_EQ(enginetest::capture([&](FILE *out) { printRecg(out, a, ">"); }),
              "\n>    [AB](7):( 1, 2)-( 3, 4) P[P] Np[P] Bp[P] Dp[P] PASS[60]\n");

    FLD *list = nullptr;
    FLD *f = addFld(&list, 10, 20, 300, 40);
    f->row = 1;
    f->col = -1;
    f->flag = 5;
    addFld(&f->delfld, 11, 21, 12, 22);
    addRecg(&f->delp, 13, 23, 14, 24);
    LINE_FLD *line = addLine(&f->Lp, 15, 25, 16, 26);
    // The line borrows the list r; from here on two pointers lead to the same nodes.
    line->Rp = r;
    addRecg(&line->Rrp, 17, 27, 18, 28, 0x4546);
    // The text holds the struct sizes, so adding a member to FLD, LINE_FLD or RECG changes it even
    // when no printed value does. The alternative CD follows its owner with a deeper indent.
    const std::string golden =
        "\n** sizeof FLD[200] sizeof LINE_FLD[72] sizeof RECG[128] **\n"
        "\n** FLD[1][-1] P[P] Np[P] Bp[P] Lp[P] delfld[P] delp[P]**\n"
        "Fbox(  10,  20)-( 300,  40) row[1] col[-1] tblX[0] tblY[0] tblWidth[0] tblHeight[0] "
        "alignX[0] alignY[0] cellConnectGroup[0] enclose[0,0,0,0] lineThickness[0] "
        "cellThickness[0,0,0,0] rectW[0] rectH[0] interW[0] lineH[0] flag[5]\n"
        "\n   DELFLD:(11,21)-(12,22) P[P] Np[P] Bp[P]\n"
        "\n   DELP:(13,23)-(14,24) P[P] Np[P] Bp[P]\n"
        "\n   LINE:(15,25)-(16,26) P[P] Np[P] Bp[P] Rp[P] Rrp[P]$$\n"
        "\n   ****************** RP ***********************\n"
        "\n    [AB](7):( 1, 2)-( 3, 4) P[P] Np[P] Bp[P] Dp[P] PASS[60]\n"
        "\n      [CD](0):( 0, 0)-( 0, 0) P[P] Np[P] Bp[P] Dp[P] PASS[30]\n"
        "\n   ****************** RRP ***********************\n"
        "\n    [EF](0):(17,27)-(18,28) P[P] Np[P] Bp[P] Dp[P] PASS[-1]\n";
    EXPECT_EQ(enginetest::capture([&](FILE *out) { printFldList(out, list); }), golden);
    EXPECT_EQ(enginetest::captureStdout([&] { printFldListToStdout(list); }),
              "\n***** Print sRec ********\n" + golden);
    EXPECT_EQ(enginetest::captureStdout([&] { printRecgList(line->Rrp); }),
              "\n   ****************** Recg List ***********************\n"
              "\n    [EF](0):(17,27)-(18,28) P[P] Np[P] Bp[P] Dp[P] PASS[-1]\n");
    // A null list prints nothing at all, not even the heading.
    EXPECT_EQ(enginetest::captureStdout([] { printRecgList(nullptr); }), "");
    EXPECT_EQ(enginetest::captureStdout([] { printResultFields(); }),
              "\n***** Print sRec ********\n"
              "\n** sizeof FLD[200] sizeof LINE_FLD[72] sizeof RECG[128] **\n");
    const std::string lineDump = enginetest::captureStdout([&] { printLineFldToStdout(line); });
    // Sixty characters cover the whole LINE heading, enough to show that both dumps begin alike.
    EXPECT_EQ(lineDump.substr(0, 60), golden.substr(golden.find("\n   LINE:"), 60));
    // Unhooked before the release, so the characters are not left reachable through the line after
    // r gives them back.
    line->Rp = nullptr;
    freeRecgList(&r);
}

}  // namespace
