// The chain edits on small lists: splices with their neighbour rules and the left-edge order,
// the merged record's ring, reversal, duplicate alternatives, result copies and box search.
// Every case ends with all records of the pool free again.
#include <gtest/gtest.h>

#include "linecut_double.h"
#include "segmentation/segmentation_stage.h"

namespace {

using enginetest::addRecg;
using enginetest::lefts;

// Every free node is counted against the capacity of all blocks the pool holds, so the check works
// however many blocks earlier cases made it take. One record left out anywhere makes it false.
bool allRecgsFree() {
    const auto s = eng::enginePoolStats(eng::EnginePool::Recg);
    return s.freeNodes == s.blocks * s.perBlock;
}

// A list of boxes {left, 0, left + width - 1, 10}.
RECG *listOf(std::initializer_list<std::pair<int, int>> boxes) {
    // The head is a record of its own in front of the boxes. The right edge is inclusive, so {20,
    // 10} becomes columns 20 to 29.
    RECG *head = nullptr;
    for (const auto &[left, width] : boxes) addRecg(&head, left, 0, left + width - 1, 10);
    return head;
}

// Counts from 0 at the record after the head. Nothing checks for the end, so n must be below the
// number of records.
RECG *nth(RECG *head, int n) {
    RECG *r = head->Np;
    while (n-- > 0) r = r->Np;
    return r;
}

// A ring of two pieces owned by r (PASS 60).
void giveRing(RECG *r) {
    // For a record starting at column 0 the pieces cover columns 0 to 1 and 3 to 4.
    RECG *pieces = listOf({{r->box[0], 2}, {r->box[0] + 3, 2}});
    RECG *first = pieces->Np, *second = first->Np;
    // The head is closed on itself before it is freed, so it no longer leads to the two pieces,
    // which stay allocated for r.
    pieces->Np = pieces->Bp = pieces;
    freeRecg(pieces);
    r->PASS = SEG_PASS_MERGED;
    // The ring closes through the owner: r->Dp leads to the first piece, its Np still leads to the
    // second, and the second's Np leads back to r.
    r->Dp = first;
    first->Bp = r;
    second->Np = r;
}

// A chain of n alternatives (null-terminated) on r.
void giveChain(RECG *r, int n) {
    // link is the address of the pointer to fill next, first r->Dp and then the Dp of the newest
    // record. The cleared record supplies the null at the end.
    RECG **link = &r->Dp;
    for (int i = 0; i < n; ++i) {
        RECG *a = allocRecg();
        *a = RECG{};
        a->box[0] = r->box[0];
        // Each alternative reaches 10 columns further than the one before: on a box ending at 49
        // they end at 59 and 69.
        a->box[2] = r->box[2] + 10 * (i + 1);
        *link = a;
        link = &a->Dp;
    }
}

TEST(ChainEdit, SpliceNeighbourRules) {
    linecut::Scope scope;
    // PASS of both neighbours before the splice, what hangs on their Dp, and the PASS expected
    // afterwards. A 5 survives, while 30, 60 and 70 fall back to -1.
    struct Case {
        const char *name;
        int16_t predPass, succPass;
        bool predRing, succChain;
        int16_t predAfter, succAfter;
    };
    const Case cases[] = {
        {"plain neighbours", 30, 70, false, false, -1, -1},
        {"PASS 5 kept", 5, 5, false, false, 5, 5},
        {"ring and chain freed", 60, -1, true, true, -1, -1},
    };
    for (const Case &c : cases) {
        // Both splice functions must treat the neighbours alike. A splice uses up the list and the
        // chain, so each round builds new ones.
        for (int op = 0; op < 2; ++op) {
            RECG *head = listOf({{0, 10}, {20, 10}, {40, 10}});
            RECG *pred = nth(head, 0), *p = nth(head, 1), *succ = nth(head, 2);
            pred->PASS = c.predPass;
            succ->PASS = c.succPass;
            if (c.predRing) giveRing(pred);
            if (c.succChain) giveChain(succ, 2);
            RECG *chain = listOf({{20, 4}, {25, 5}});
            // Taken before the call, because the splice sets chain to null and the last piece
            // could not be reached through it afterwards.
            RECG *last = chain->Bp;
            RECG *result = op == 0 ? spliceRecgChain(p, &chain, head)
                                   : spliceRecgChainForRecg(p, &chain, head);
            EXPECT_EQ(result, last) << c.name;
            // Null means the splice took over the whole chain. Its head must have gone back to the
            // pool as well, since freeing the list alone has to satisfy the pool check below.
            EXPECT_EQ(chain, nullptr);
            EXPECT_EQ(lefts(head), (std::vector<int>{0, 20, 25, 40})) << c.name;
            EXPECT_EQ(pred->PASS, c.predAfter) << c.name;
            EXPECT_EQ(succ->PASS, c.succAfter) << c.name;
            // In the third row a ring and two alternatives hung here. The pool check shows that
            // they were freed and not just unlinked.
            EXPECT_EQ(pred->Dp, nullptr);
            EXPECT_EQ(succ->Dp, nullptr);
            freeRecgList(&head);
            EXPECT_TRUE(allRecgsFree()) << c.name;
        }
    }
}

TEST(ChainEdit, SpliceNextToTheHeadLeavesItAlone) {
    linecut::Scope scope;
    RECG *head = listOf({{0, 10}, {20, 10}});
    RECG *only = listOf({{0, 3}, {4, 3}});
    // The replaced record is the first one, so its left neighbour is the head. The head must keep
    // its -1 values, as the neighbour rules are meant for real records.
    RECG *result = spliceRecgChain(head->Np, &only, head);
    EXPECT_EQ(result, head->Np->Np);
    EXPECT_EQ(head->PASS, -1);
    EXPECT_EQ(head->box[0], -1);
    EXPECT_EQ(lefts(head), (std::vector<int>{0, 4, 20}));
    // A null chain and a chain without records change nothing.
    RECG *none = nullptr;
    // appendRecg makes the head along with a first record. Deleting that record leaves a bare
    // head, which is a chain without records but not a null one.
    RECG *empty = appendRecg(&none) != nullptr ? none : nullptr;
    deleteRecg(empty->Np);
    EXPECT_EQ(spliceRecgChain(head->Np, nullptr, head), head->Np);
    EXPECT_EQ(spliceRecgChainForRecg(head->Np, &empty, head), head->Np);
    EXPECT_EQ(replaceRecgByChain(head->Np, &empty, head), head->Np);
    // The refused chain stays with the caller, who has to free its head.
    EXPECT_NE(empty, nullptr);
    freeRecgList(&empty);
    freeRecgList(&head);
    EXPECT_TRUE(allRecgsFree());
}

TEST(ChainEdit, SpliceForRecgRestoresLeftEdgeOrder) {
    linecut::Scope scope;
    struct Case {
        const char *name;
        std::initializer_list<std::pair<int, int>> list, chain;
        std::vector<int> order;
    };
    // In the left seam row, putting 10 and 25 in place of 20 gives 15, 10, 25, 40, so the first
    // two must change places. In the right seam row the raw order is 0, 20, 30, 28, and the last
    // two must.
    const Case cases[] = {
        {"in order", {{0, 10}, {20, 10}, {40, 10}}, {{20, 4}, {25, 5}}, {0, 20, 25, 40}},
        // The left neighbour starts after the first piece; the right one before the last.
        {"left seam", {{15, 4}, {20, 10}, {40, 10}}, {{10, 4}, {25, 5}}, {10, 15, 25, 40}},
        {"right seam", {{0, 10}, {20, 10}, {28, 10}}, {{20, 4}, {30, 5}}, {0, 20, 28, 30}},
    };
    for (const Case &c : cases) {
        RECG *head = listOf(c.list);
        RECG *chain = listOf(c.chain);
        RECG *succ = nth(head, 2);
        RECG *result = spliceRecgChainForRecg(nth(head, 1), &chain, head);
        // After a reordering the result is the record now standing before succ, which need not be
        // the last piece of the chain.
        EXPECT_EQ(result, succ->Bp) << c.name;
        EXPECT_EQ(lefts(head), c.order) << c.name;
        freeRecgList(&head);
        EXPECT_TRUE(allRecgsFree()) << c.name;
    }
}

TEST(ChainEdit, ReplaceByChainLeavesNeighboursRingsAlone) {
    linecut::Scope scope;
    RECG *head = listOf({{0, 10}, {20, 10}, {40, 10}});
    RECG *pred = nth(head, 0), *succ = nth(head, 2);
    pred->PASS = 5;
    succ->PASS = 30;
    RECG *chain = listOf({{20, 4}, {25, 5}});
    // The record before succ is the chain's last piece once the chain is in, the same result the
    // splices give.
    EXPECT_EQ(replaceRecgByChain(nth(head, 1), &chain, head), succ->Bp);
    EXPECT_EQ(lefts(head), (std::vector<int>{0, 20, 25, 40}));
    EXPECT_EQ(pred->PASS, 5);
    // The right neighbour's 30 is reset while the 5 on the left stays, as with the splices.
    EXPECT_EQ(succ->PASS, -1);
    freeRecgList(&head);
    EXPECT_TRUE(allRecgsFree());
}

TEST(ChainEdit, MergedRecordOwnsTheRunAsItsRing) {
    linecut::Scope scope;
    RECG *head = listOf({{0, 10}, {20, 10}, {40, 10}, {60, 10}});
    RECG *source = listOf({{20, 30}});
    source->Np->code[0] = 0x88A0;
    source->Np->candCount = 1;
    source->Np->recgWordA = 7;
    // One member: the member's Np and Bp both point to the owner.
    RECG *merged = nullptr;
    RECG *one = nth(head, 0);
    // First and last of the run are the same record, the shortest run there is. The merged record
    // comes back through the first argument and stands in the run's place.
    ASSERT_EQ(replaceRunWithMergedRecg(&merged, source->Np, one, one), 1);
    EXPECT_EQ(merged->PASS, 60);
    EXPECT_EQ(merged->Dp, one);
    EXPECT_EQ(one->Np, merged);
    EXPECT_EQ(one->Bp, merged);
    EXPECT_EQ(head->Np, merged);
    // Two members with a chain of alternatives on the first.
    RECG *b = nth(head, 1), *c = nth(head, 2);
    giveChain(b, 2);
    ASSERT_EQ(replaceRunWithMergedRecg(&merged, source->Np, b, c), 1);
    // Both merged records took the source's box.
    EXPECT_EQ(lefts(head), (std::vector<int>{20, 20, 60}));
    // 20 + 30 - 1 = 49: the box comes from the source and is not the union of the members, which
    // would end at 49 here too but start at 20 only for this run.
    EXPECT_EQ(merged->box[2], 49);
    EXPECT_EQ(merged->code[0], 0x88A0);
    EXPECT_EQ(merged->recgWordA, 7);
    // The alternatives on b had to go; the pool check at the end fails if they were merely cut
    // off.
    EXPECT_EQ(b->Dp, nullptr);
    EXPECT_EQ(b->Bp, merged);
    EXPECT_EQ(b->Np, c);
    EXPECT_EQ(c->Np, merged);
    EXPECT_EQ(b->PASS, -1);
    // The merged records hold copies, so the source list is still the caller's to free. Freeing
    // head must then release both rings through their owners.
    freeRecgList(&source);
    freeRecgList(&head);
    EXPECT_TRUE(allRecgsFree());
}

TEST(ChainEdit, ReverseMaskAndDuplicates) {
    linecut::Scope scope;
    RECG *head = listOf({{0, 10}, {20, 10}, {40, 10}});
    reverseRecgChain(head);
    EXPECT_EQ(lefts(head), (std::vector<int>{40, 20, 0}));
    reverseRecgChain(nullptr);
    // A second reversal restores the order 0, 20, 40 that the merges below rely on.
    reverseRecgChain(head);
    // A mask without bits changes nothing; bit 0 merges the second into the first.
    EXPECT_EQ(mergeRecgsByMask(head, head, 0, 3), 1);
    EXPECT_EQ(lefts(head), (std::vector<int>{0, 20, 40}));
    // A top edge of its own for the second record makes the union visible: 0 to 9 and 20 to 29
    // give a right edge of 29, and the top becomes -3.
    nth(head, 1)->box[1] = -3;
    EXPECT_EQ(mergeRecgsByMask(head, head, 1, 3), 1);
    EXPECT_EQ(lefts(head), (std::vector<int>{0, 40}));
    EXPECT_EQ(head->Np->box[2], 29);
    EXPECT_EQ(head->Np->box[1], -3);

    // Chain of a: boxes 1, 2, 1, 3 (one edge apart), 2: the first of each stays.
    RECG *a = head->Np;
    // Left and top stay 0 in each alternative, so right and bottom alone tell the boxes apart. The
    // third repeats the first and the fifth the second, while bottom 11 keeps the fourth.
    const int rights[] = {15, 25, 15, 15, 25};
    const int bottoms[] = {10, 10, 10, 11, 10};
    RECG **link = &a->Dp;
    for (int i = 0; i < 5; ++i) {
        RECG *alt = allocRecg();
        *alt = RECG{};
        alt->box[2] = rights[i];
        alt->box[3] = bottoms[i];
        *link = alt;
        link = &alt->Dp;
    }
    EXPECT_EQ(dropDuplicateAltRecgs(head, head), 1);
    std::vector<std::pair<int, int>> kept;
    for (RECG *x = a->Dp; x != nullptr; x = x->Dp) kept.emplace_back(x->box[2], x->box[3]);
    EXPECT_EQ(kept, (std::vector<std::pair<int, int>>{{15, 10}, {25, 10}, {15, 11}}));
    freeRecgList(&head);
    EXPECT_TRUE(allRecgsFree());
}

TEST(ChainEdit, ResultCopiesClearsAndSearch) {
    linecut::Scope scope;
    // The third box equals the first on purpose, for the search below.
    RECG *head = listOf({{0, 10}, {20, 10}, {0, 10}});
    RECG *a = nth(head, 0), *b = nth(head, 1), *again = nth(head, 2);
    a->code[0] = 0x8250;
    a->dist[0] = 300;
    // A count of 0 although code and distance are set: the copy must go by the count.
    a->candCount = 0;
    a->PASS = 30;
    a->recgWordA = 4;
    a->recgWordB = 1;
    b->code[0] = 0x8341;
    b->dist[0] = 900;
    copyRecgCand(a, b);
    EXPECT_EQ(b->code[0], 0x8341);  // count 0: no candidate copied
    EXPECT_EQ(b->dist[0], 900);
    EXPECT_EQ(b->candCount, 0);
    EXPECT_EQ(b->PASS, 30);
    EXPECT_EQ(b->recgWordA, 4);
    EXPECT_EQ(b->recgWordB, 1);
    EXPECT_EQ(b->box[0], 20);

    // The search compares boxes, not addresses, so it returns the first match and not the record
    // passed in.
    EXPECT_EQ(findRecgByBoxInList(again, head), a);
    EXPECT_EQ(findRecgByBoxInList(a, nullptr), nullptr);

    RECG *dp = a->Dp, *np = a->Np, *bp = a->Bp;
    a->score = 12;
    // The high byte must survive the clear and the low byte must go, so 0x0241 becomes 0x0200.
    a->attr = 0x0200 | 'A';
    a->outCode = 0x8250;
    EXPECT_EQ(clearRecgResult(a), 1);
    EXPECT_EQ(a->PASS, 0);
    EXPECT_EQ(a->box[2], 0);
    EXPECT_EQ(a->code[0], 0);
    EXPECT_EQ(a->outCode, 0);
    EXPECT_EQ(a->attr, 0x0200);
    EXPECT_EQ(a->score, 12);
    // The links must outlast the clear, or the record would drop out of its list and freeRecgList
    // could not reach the rest.
    EXPECT_EQ(a->Dp, dp);
    EXPECT_EQ(a->Np, np);
    EXPECT_EQ(a->Bp, bp);
    // With a's box cleared, the first record with the box 0 to 9 is now the third.
    EXPECT_EQ(findRecgByBoxInList(again, head), again);
    freeRecgList(&head);
    EXPECT_TRUE(allRecgsFree());
}

}  // namespace
