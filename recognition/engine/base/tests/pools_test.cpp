// The engine's node pools: parameters, growth, reuse, release of owned lists, failures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common_boxes.h"
#include "test_lists.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

using eng::EnginePool;
using enginetest::freeNodes;
using enginetest::PoolScope;

namespace {

// What one pool should look like from outside. Nodes come in blocks of perBlock, and a table holds
// one entry per block; it starts with initialEntries entries and gains growth entries when it is
// full.
struct PoolCase {
    const char *name;
    EnginePool pool;
    // The allocators return different node types, so captureless lambdas cast their results to
    // void * and convert to this one pointer type.
    void *(*take)();
    int perBlock;
    int initialEntries;
    int growth;
};

// For example, boxes fill 10 blocks of 300, which is 3000 nodes, before the table grows from 10 to
// 13 entries; fields fill 2 blocks of 30 and grow from 2 to 5.
const PoolCase kPools[] = {
    {"run segments", EnginePool::RunSeg, [] { return (void *)allocEngineRunNode(); }, 300, 10, 10},
    {"boxes", EnginePool::Box, [] { return (void *)allocBoxNode(); }, 300, 10, 3},
    {"contours", EnginePool::Contour, [] { return (void *)allocContourNode(); }, 300, 10, 3},
    {"contour points", EnginePool::ContourPoint, [] { return (void *)allocContourPointNode(); },
     300, 10, 3},
    {"fields", EnginePool::Fld, [] { return (void *)allocFld(); }, 30, 2, 3},
    {"lines", EnginePool::LineFld, [] { return (void *)allocLineFld(); }, 30, 2, 2},
    {"characters", EnginePool::Recg, [] { return (void *)allocRecg(); }, 30, 2, 2},
    {"ruled lines", EnginePool::RuledLine, [] { return (void *)allocRuledLineNode(); }, 30, 2, 2},
};

// Every pool: no table before the first node; the table of its initial entries and one block
// after it; the table grows by its growth step when one more block than the table holds is
// needed.
TEST(NodePools, ParametersAndGrowthOfEveryPool) {
    for (const PoolCase &c : kPools) {
        // The scope sits inside the loop so that each row starts with pools that have no table, as
        // the first expectation demands.
        PoolScope pools;
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(eng::enginePoolStats(c.pool).hasTable);
        ASSERT_NE(c.take(), nullptr);
        eng::PoolStats s = eng::enginePoolStats(c.pool);
        EXPECT_TRUE(s.hasTable);
        EXPECT_EQ(s.capacity, c.initialEntries);
        EXPECT_EQ(s.blocks, 1);
        EXPECT_EQ(s.perBlock, c.perBlock);
        EXPECT_EQ(s.freeNodes, c.perBlock - 1);
        // Counting starts at 1 because one node is already taken. The loop uses up the last node
        // of the last block the first table can hold, so the next request needs both a larger
        // table and a new block.
        for (int i = 1; i < c.perBlock * c.initialEntries; ++i) ASSERT_NE(c.take(), nullptr);
        s = eng::enginePoolStats(c.pool);
        EXPECT_EQ(s.capacity, c.initialEntries);
        EXPECT_EQ(s.blocks, c.initialEntries);
        EXPECT_EQ(s.freeNodes, 0);
        ASSERT_NE(c.take(), nullptr);
        s = eng::enginePoolStats(c.pool);
        EXPECT_EQ(s.capacity, c.initialEntries + c.growth);
        EXPECT_EQ(s.blocks, c.initialEntries + 1);
    }
}

TEST(NodePools, FieldBlocksAndTableGrowth) {
    PoolScope pools;
    std::vector<FLD *> live;
    live.push_back(allocFld());
    EXPECT_EQ(eng::enginePoolStats(EnginePool::Fld).capacity, 2);
    EXPECT_EQ(eng::enginePoolStats(EnginePool::Fld).blocks, 1);
    for (int i = 1; i < 30; ++i) live.push_back(allocFld());
    EXPECT_EQ(eng::enginePoolStats(EnginePool::Fld).blocks, 1);
    live.push_back(allocFld());  // the 31st opens a second block
    EXPECT_EQ(eng::enginePoolStats(EnginePool::Fld).blocks, 2);
    EXPECT_EQ(eng::enginePoolStats(EnginePool::Fld).capacity, 2);
    for (int i = 31; i < 60; ++i) live.push_back(allocFld());
    live.push_back(allocFld());  // the 61st grows the table to 5 entries
    EXPECT_EQ(eng::enginePoolStats(EnginePool::Fld).blocks, 3);
    EXPECT_EQ(eng::enginePoolStats(EnginePool::Fld).capacity, 5);
    for (FLD *f : live) ASSERT_NE(f, nullptr);
    // Nodes never move: every node is distinct and stays where it was.
    std::sort(live.begin(), live.end());
    // Sorting puts equal pointers side by side, so a node handed out twice, for instance after the
    // table was replaced during growth, would be found here.
    EXPECT_EQ(std::adjacent_find(live.begin(), live.end()), live.end());
}

// The pool hands out the node released last, although the rest of its block is still unused.
// Zeroing happens when a node is taken, not when it is released, so the old contents can still be
// read in between; the block stays with the pool, which keeps that read valid.
TEST(NodePools, ReleasedNodeComesBackZeroed) {
    PoolScope pools;
    FLD *a = allocFld();
    ASSERT_NE(a, nullptr);
    a->Fbox[2] = 77;
    a->mode.formStyle = 9;
    freeFld(a);
    EXPECT_EQ(a->Fbox[2], 77) << "a released node keeps its contents until reused";
    FLD *b = allocFld();
    EXPECT_EQ(b, a);
    // The comparison covers the full FLD, nested mode included, not just the two members changed
    // above.
    const FLD zero{};
    EXPECT_EQ(std::memcmp(b, &zero, sizeof zero), 0);

    RECG *r = allocRecg();
    r->PASS = 60;
    freeRecg(r);
    RECG *again = allocRecg();
    EXPECT_EQ(again, r);
    EXPECT_EQ(again->PASS, 0) << "allocRecg hands out every field zero";
}

// Releasing a field must also give back what hangs from it: its lines with both character lists,
// its deleted characters and its two nested field lists. Each list has a head node taken from the
// same pool as its members, and the heads must come back too.
TEST(NodePools, FreeingAFieldFreesItsLinesCharactersAndPieces) {
    PoolScope pools;
    FLD *fld = allocFld();
    for (int i = 0; i < 2; ++i) {
        LINE_FLD *line = appendLineFld(&fld->Lp);
        for (int k = 0; k < 3; ++k) enginetest::addRecg(&line->Rp, k, 0, k, 0);
        enginetest::addRecg(&line->Rrp, 0, 0, 1, 1);
    }
    enginetest::addRecg(&fld->delp, 5, 5, 6, 6);
    enginetest::addFld(&fld->delfld, 1, 1, 2, 2);
    enginetest::addFld(&fld->subfld, 3, 3, 4, 4);

    // The counts are taken after the tree is built, so the differences below are exactly the nodes
    // that freeFld returns.
    const int recgs = freeNodes(EnginePool::Recg);
    const int lines = freeNodes(EnginePool::LineFld);
    const int flds = freeNodes(EnginePool::Fld);
    freeFld(fld);
    // Characters: per line 3 + head and 1 + head; pieces 1 + head.
    EXPECT_EQ(freeNodes(EnginePool::Recg) - recgs, 2 * (4 + 2) + 2);
    // The two lines and the one head they share.
    EXPECT_EQ(freeNodes(EnginePool::LineFld) - lines, 3);
    // The field itself, then one member and one head for each of delfld and subfld.
    EXPECT_EQ(freeNodes(EnginePool::Fld) - flds, 1 + 2 + 2);
}

// Besides not crashing, the release functions must not set up a pool as a side effect, which the
// last check confirms for the characters. freeBoxList takes the address of a list pointer, so both
// a null address and the address of a null list are tried.
TEST(NodePools, NullsAreIgnored) {
    PoolScope pools;
    freeRecg(nullptr);
    freeFld(nullptr);
    freeLineFld(nullptr);
    freeBoxNode(nullptr);
    freeContourNode(nullptr);
    freeContourPointNode(nullptr);
    freeEngineRunNode(nullptr);
    freeRuledLineNode(nullptr);
    freeBoxList(nullptr);
    COMP_BOX *none = nullptr;
    freeBoxList(&none);
    freeContourPointList(nullptr);
    EXPECT_FALSE(eng::enginePoolStats(EnginePool::Recg).hasTable);
}

// The pools are opened and closed by hand because they are released in the middle of the test. 100
// characters need 4 blocks of 30, so the table grows once from 2 to 4 entries; after the release
// the next node starts again with a table of 2 rather than the grown size.
TEST(NodePools, AfterFreeingAllAPoolStartsAgain) {
    initNodePools();
    for (int i = 0; i < 100; ++i) ASSERT_NE(allocRecg(), nullptr);
    EXPECT_EQ(eng::enginePoolStats(EnginePool::Recg).capacity, 4);
    freeAllNodePools();
    for (const PoolCase &c : kPools) EXPECT_FALSE(eng::enginePoolStats(c.pool).hasTable);
    ASSERT_NE(allocRecg(), nullptr);
    EXPECT_EQ(eng::enginePoolStats(EnginePool::Recg).capacity, 2);
    EXPECT_EQ(eng::enginePoolStats(EnginePool::Recg).blocks, 1);
    freeAllNodePools();
}

TEST(NodePools, BoxReleaseFreesSideBlockAndMembers) {
    PoolScope pools;
    COMP_BOX *box = allocBoxNode();
    box->sideBlock = CALLOC(1, 8);  // AddressSanitizer reports it if it is not released
    COMP_BOX *member = allocBoxNode();
    box->memberList = allocBoxNode();  // a member list: head and one box
    // Lists are rings closed through their head, so with a single member both links of each node
    // point at the other one.
    box->memberList->next = box->memberList->prev = member;
    member->next = member->prev = box->memberList;
    const int before = freeNodes(EnginePool::Box);
    freeBoxNode(box);
    // The box, the head of its member list and the one member.
    EXPECT_EQ(freeNodes(EnginePool::Box) - before, 3);
}

TEST(NodePools, ContourReleaseFreesItsPoints) {
    PoolScope pools;
    CONTOUR *contour = allocContourNode();
    CONTOUR_PT *head = allocContourPointNode();
    // An empty ring points at itself; the insertion below relies on head->prev being valid from
    // the first pass.
    head->next = head->prev = head;
    for (int i = 0; i < 4; ++i) {
        CONTOUR_PT *p = allocContourPointNode();
        // Each point is linked in just before the head, which is the tail of the ring.
        p->prev = head->prev;
        p->next = head;
        head->prev->next = p;
        head->prev = p;
    }
    contour->points = head;
    const int before = freeNodes(EnginePool::ContourPoint);
    freeContourNode(contour);
    // Four points and their head. The contour node belongs to another pool and is not counted.
    EXPECT_EQ(freeNodes(EnginePool::ContourPoint) - before, 5);
    EXPECT_EQ(contour->points, nullptr);
}

// initRunNodePool builds the table at once but no block; the first node brings that. Calling it
// again releases the earlier blocks, so nodes taken before the call must no longer be used. 301
// nodes are one more than a block holds, so there are two blocks to release.
TEST(NodePools, RunNodePoolRestarts) {
    PoolScope pools;
    ASSERT_EQ(initRunNodePool(), ENG_OK);
    eng::PoolStats s = eng::enginePoolStats(EnginePool::RunSeg);
    EXPECT_TRUE(s.hasTable);
    EXPECT_EQ(s.blocks, 0);
    EXPECT_EQ(s.capacity, 10);
    for (int i = 0; i < 301; ++i) ASSERT_NE(allocEngineRunNode(), nullptr);
    EXPECT_EQ(eng::enginePoolStats(EnginePool::RunSeg).blocks, 2);
    ASSERT_EQ(initRunNodePool(), ENG_OK);  // the blocks of the earlier run are released
    s = eng::enginePoolStats(EnginePool::RunSeg);
    EXPECT_EQ(s.blocks, 0);
    EXPECT_EQ(s.freeNodes, 0);
}

#ifdef VQ_FAULT_INJECTION
// vktalloc9FailAfter(n) lets n more allocations succeed and then makes them fail; -1 switches the
// failures off. The steps stop a field request at each allocation it can need: the first table,
// the first block, the larger table and the third block. After each failure the pool must still be
// able to serve nodes.
TEST(NodePools, OutOfMemoryGivesNullAndThePoolStaysUsable) {
    PoolScope pools;
    vktalloc9FailAfter(0);  // no table
    EXPECT_EQ(allocFld(), nullptr);
    EXPECT_EQ(initRunNodePool(), ENG_ERR_MEMORY);
    vktalloc9FailAfter(1);  // a table, no block
    EXPECT_EQ(allocFld(), nullptr);
    vktalloc9FailAfter(-1);
    // 60 fields fill both blocks the first table can hold, so the next request has to grow the
    // table.
    std::vector<FLD *> live;
    for (int i = 0; i < 60; ++i) live.push_back(allocFld());
    vktalloc9FailAfter(0);  // the table cannot grow
    EXPECT_EQ(allocFld(), nullptr);
    eng::PoolStats s = eng::enginePoolStats(EnginePool::Fld);
    EXPECT_EQ(s.blocks, 2);
    EXPECT_EQ(s.capacity, 2);
    vktalloc9FailAfter(1);  // the table grows, the block does not come
    EXPECT_EQ(allocFld(), nullptr);
    vktalloc9FailAfter(-1);
    // With no node free, the released one is the sole candidate for the next request; the request
    // after it then opens the third block.
    freeFld(live.back());
    EXPECT_EQ(allocFld(), live.back()) << "a free node needs no memory";
    EXPECT_NE(allocFld(), nullptr);
    EXPECT_EQ(eng::enginePoolStats(EnginePool::Fld).blocks, 3);
}
#endif

}  // namespace
