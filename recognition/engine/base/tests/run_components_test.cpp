// Run components: flood fill over the touching lists, filters, orderings, images of components.
#include <gtest/gtest.h>

#include <algorithm>

#include "bit_images.h"
#include "run_test_support.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#include "base/run_analysis_stage.h"
#endif

using enginetest::addComp;
using enginetest::Context;
using enginetest::countComps;
using enginetest::kindsOf;
using vqtest::Pict;
using vqtest::RefComponent;

namespace {

// Components of a page (whole image) from the pairs and then the free runs.
void buildComps(const Pict &page, Context &ctx, int16_t dpi = 300) {
    // Four zeros select the whole image. The pass over the pairs has to come before the one over
    // the free runs: the latter makes a component of its own from each run it finds, which is
    // right only for runs that touch no other.
    initRunCompStructClipped(page.get(), 0, 0, 0, 0, dpi, ctx.get());
    ASSERT_EQ(extractBlackRuns(page.get(), ctx.get()), ENG_OK);
    ASSERT_EQ(buildRunCompsFromPairs(ctx.get()), ENG_OK);
    ASSERT_EQ(buildRunCompsFromFreeRuns(ctx.get()), ENG_OK);
}

// Reduces the components to boxes with pixel counts and sorts them, so that the comparison does
// not depend on the order in which they were found.
std::vector<RefComponent> refsOf(const RunCompStruct &ctx) {
    std::vector<RefComponent> out;
    for (const RUN_COMP *c = ctx.comps; c != nullptr; c = c->next) {
        int32_t pixels = 0;
        for (const RUN_LINK *l = c->runs; l != nullptr; l = l->next) {
            // Both ends of a run are inclusive, and a run may cover several rows: columns 2 to 5
            // over rows 7 to 9 count as 4 * 3 = 12 pixels.
            pixels += (l->run->x1 - l->run->x0 + 1) * (l->run->y1 - l->run->y0 + 1);
        }
        out.push_back({c->x0, c->y0, c->x1, c->y1, pixels});
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(RunComps, EqualTheFloodFillReference) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        for (double density : {0.1, 0.35, 0.55}) {
            SCOPED_TRACE(testing::Message() << seed << " " << density);
            Pict page = vqtest::makeNoise(67, 45, seed, density);
            Context ctx;
            buildComps(page, ctx);
            // The reference takes inclusive corners, so 66 and 44 are the last column and row of
            // the 67 x 45 page.
            EXPECT_EQ(refsOf(ctx.ctx), vqtest::floodComponents(*page, 0, 0, 66, 44));
            // After both passes no run may be left over, not even one that touches nothing.
            for (const RUN_NODE *r = ctx->runs; r != nullptr; r = r->next) {
                ASSERT_EQ(r->state, RUN_IN_COMP);
            }
        }
    }
}

TEST(RunComps, DiagonalNeighboursAreOneComponentAndLoneRunsComeLast) {
    Pict page = vqtest::makeBits(20, 6, 300);
    vqtest::setBitAt(*page, 2, 1);
    vqtest::setBitAt(*page, 3, 2);
    vqtest::setBitAt(*page, 4, 3);
    vqtest::fillBits(*page, 10, 4, 14, 4);
    Context ctx;
    initRunCompStructClipped(page.get(), 0, 0, 0, 0, 300, ctx.get());
    ASSERT_EQ(extractBlackRuns(page.get(), ctx.get()), ENG_OK);
    ASSERT_EQ(buildRunCompsFromPairs(ctx.get()), ENG_OK);
    // The three single pixels touch only at corners, which is enough to join them. The run in row
    // 4 has no neighbour and therefore no pair, so this pass does not see it.
    ASSERT_EQ(countComps(ctx.ctx), 1);
    EXPECT_EQ(std::make_tuple(ctx->comps->x0, ctx->comps->y0, ctx->comps->x1, ctx->comps->y1),
              std::make_tuple(2, 1, 4, 3));
    ASSERT_EQ(buildRunCompsFromFreeRuns(ctx.get()), ENG_OK);
    ASSERT_EQ(countComps(ctx.ctx), 2);
    // New components are put at the head of the list, so the one made last is found first.
    EXPECT_EQ(ctx->comps->x0, 10) << "the lone run became a component of its own";
}

TEST(RunComps, BlankRectangleHasNoComponents) {
    Pict page = vqtest::makeBits(30, 30, 300);
    Context ctx;
    buildComps(page, ctx);
    // The blank page is not an error: every step in buildComps has returned ENG_OK, and the list
    // simply stays empty.
    EXPECT_EQ(ctx->comps, nullptr);
}

// A wave of far more than 3000 runs: the wave list grows, every run is taken in one call and
// none is left queued (state 9).
TEST(RunComps, LargeWavesAreNotCut) {
    Pict page = vqtest::makeBits(16000, 3, 300);
    // A comb standing on a full bottom row: 8000 single pixels touch that row, and every second
    // one carries another pixel on top. Starting from the bottom row, the first wave is 8000 runs
    // and the next 4000.
    vqtest::fillBits(*page, 0, 2, 15999, 2);
    for (int32_t x = 0; x < 16000; x += 2) vqtest::setBitAt(*page, x, 1);
    for (int32_t x = 0; x < 16000; x += 4) vqtest::setBitAt(*page, x, 0);
    Context ctx;
    initRunCompStructClipped(page.get(), 0, 0, 0, 0, 300, ctx.get());
    ASSERT_EQ(extractBlackRuns(page.get(), ctx.get()), ENG_OK);
    // The extraction lists the bottom row first, so the head is the 16000-pixel run.
    RUN_NODE *bottom = ctx->runs;
    RUN_COMP *comp = nullptr;
    ASSERT_EQ(newRunCompFromRun(bottom, &comp), ENG_OK);
    // A null result means that no run was left over to continue from.
    EXPECT_EQ(growRunCompFromRun(bottom, comp), nullptr);
    int runs = 0, links = 0;
    for (const RUN_NODE *r = ctx->runs; r != nullptr; r = r->next) {
        ++runs;
        EXPECT_EQ(r->state, RUN_IN_COMP);
    }
    for (const RUN_LINK *l = comp->runs; l != nullptr; l = l->next) ++links;
    EXPECT_EQ(runs, 1 + 8000 + 4000);
    // As many links as runs shows that no run was taken twice, although each can be reached from
    // the one above it and the one below it.
    EXPECT_EQ(links, runs);
    // The component was built outside the context's list. It is hung in here so that the context
    // takes it over.
    ctx->comps = comp;
}

TEST(RunComps, UnmarkedFillLeavesQueuedRunsUntouched) {
    Pict page = vqtest::makeNoise(40, 30, 5, 0.5);
    Context a, b;
    for (Context *c : {&a, &b}) {
        initRunCompStructClipped(page.get(), 0, 0, 0, 0, 300, c->get());
        ASSERT_EQ(extractBlackRuns(page.get(), c->get()), ENG_OK);
    }
    // Both contexts come from the same page, so the heads of their lists are the same run and the
    // two fills have to reach the same box and pixel count.
    RUN_NODE *ra = a->runs, *rb = b->runs;
    ASSERT_EQ(newRunCompFromRun(ra, &a->comps), ENG_OK);
    ASSERT_EQ(newRunCompFromRun(rb, &b->comps), ENG_OK);
    growRunCompFromRun(ra, a->comps);
    growRunCompFromRunUnmarked(rb, b->comps);
    EXPECT_EQ(refsOf(a.ctx), refsOf(b.ctx));
    // No third state may remain: a run is either part of the component or still free for a later
    // fill.
    for (const RUN_NODE *r = b->runs; r != nullptr; r = r->next) {
        EXPECT_TRUE(r->state == RUN_FREE || r->state == RUN_IN_COMP);
    }
}

TEST(RunComps, RemoveSmallAndThin) {
    Context ctx;
    ctx->resolution = 254;  // 0.1 mm = 1 pixel (to 1e-6)
    // This kind is removed whatever its size: the box is 101 x 101 pixels and still has to go.
    addComp(ctx.ctx, 0, 0, 100, 100, RUN_COMP_REMAINS);
    addComp(ctx.ctx, 0, 0, 4, 4);  // 5 + 5 = 10 <= 10.0000054
    addComp(ctx.ctx, 0, 0, 4, 5);  // 11
    // The limit is in tenths of a millimetre and is compared with width plus height, both counted
    // inclusively. The 5 x 5 box is at the limit and goes, the 5 x 6 box stays.
    removeSmallRunComps(ctx.get(), 10);
    EXPECT_EQ(countComps(ctx.ctx), 1);
    EXPECT_EQ(ctx->comps->y1, 5);

    struct Case {
        uint8_t sideMark, mark, kind;
        int32_t w, h;  // x1 - x0, y1 - y0
        bool deleted;
    };
    // The limit of 3 is strict and applies to the coordinate differences. With sideMark set a
    // width of 2 deletes and 3 does not; with kind 1 a height of 2 deletes. A set mark protects
    // against both, as the rows with mark 1 show.
    const Case cases[] = {
        {1, 0, 0, 2, 9, true},  {1, 0, 0, 3, 9, false}, {1, 0, 1, 9, 2, true},
        {1, 1, 1, 2, 2, false}, {0, 0, 1, 9, 2, true},  {0, 0, 0, 9, 2, false},
        {0, 1, 1, 9, 2, false}, {0, 0, 2, 9, 3, false},
    };
    for (const Case &k : cases) {
        Context t;
        RUN_COMP *c = addComp(t.ctx, 10, 10, 10 + k.w, 10 + k.h, k.kind);
        c->sideMark = k.sideMark;
        c->mark = k.mark;
        removeThinRunComps(t.get(), 3);
        EXPECT_EQ(t->comps == nullptr, k.deleted)
            << int(k.sideMark) << int(k.mark) << int(k.kind) << " " << k.w << "x" << k.h;
    }
}

TEST(RunComps, FrameFilters) {
    Context ctx;
    ctx->resolution = 254;  // 0.5 mm = 5 pixels
    // The frame is widened by the 5 pixels before the comparison, so the left bound is 95 and the
    // lower one 155. A box standing exactly on the bound is kept.
    ctx->frameX0 = 100;
    ctx->frameX1 = 200;
    ctx->frameY0 = 50;
    ctx->frameY1 = 150;
    addComp(ctx.ctx, 80, 60, 95, 70);      // right edge 95 >= 100 - 5: kept
    addComp(ctx.ctx, 80, 60, 94, 70);      // gone
    addComp(ctx.ctx, 120, 156, 130, 160);  // top 156 > 155: gone
    removeRunCompsOutsideFrame(ctx.get());
    ASSERT_EQ(countComps(ctx.ctx), 1);
    EXPECT_EQ(ctx->comps->x1, 95);

    Context t;
    t->frameKind = FRAME_CELLS;
    t->x0 = 0;
    t->x1 = 300;
    t->y0 = 0;
    t->y1 = 200;
    t->frameX0 = 100;
    t->frameX1 = 200;
    t->frameY0 = 50;
    t->frameY1 = 150;
    RUN_COMP *inside = addComp(t.ctx, 120, 60, 130, 70);
    RUN_COMP *markedEdge = addComp(t.ctx, 0, 10, 40, 14);  // wide, touching the left edge
    markedEdge->mark = 1;
    // The same rows and the same right end as the box before, but it starts at column 20, away
    // from the page edge. There the mark is enough to keep it, although it lies outside the frame.
    RUN_COMP *markedFree = addComp(t.ctx, 20, 10, 40, 14);
    markedFree->mark = 1;
    addComp(t.ctx, 20, 20, 30, 25);  // unmarked outside: gone
    RUN_COMP *tallTop = addComp(t.ctx, 0, 0, 2, 30);
    RUN_COMP *wideTop = addComp(t.ctx, 150, 0, 190, 3);
    // Each cell is pushed at the head, so the tall box comes first in refsTop and the trimming has
    // to replace the head of the list, not just unhook a later cell.
    for (RUN_COMP *ref : {wideTop, tallTop}) {
        auto *cell = static_cast<RUN_CELL *>(engineCalloc(1, sizeof(RUN_CELL)));
        cell->item = ref;
        cell->next = inside->refsTop;
        inside->refsTop = cell;
    }
    trimRunCompsAtFrame(t.get());
    EXPECT_EQ(countComps(t.ctx), 2);
    // The two survivors keep their relative order; markedFree was added after inside and therefore
    // stands before it.
    EXPECT_EQ(t->comps, markedFree);
    EXPECT_EQ(t->comps->next, inside);
    ASSERT_NE(inside->refsTop, nullptr);
    EXPECT_EQ(inside->refsTop->item, wideTop) << "the tall box at the top edge left the list";
    EXPECT_EQ(inside->refsTop->next, nullptr);

    Context loose;
    loose->frameKind = FRAME_FIXED;
    loose->x1 = 300;
    loose->y1 = 200;
    loose->frameX0 = 100;
    loose->frameX1 = 200;
    loose->frameY0 = 50;
    loose->frameY1 = 150;
    addComp(loose.ctx, 10, 10, 20, 20);      // loose: gone
    addComp(loose.ctx, 0, 10, 20, 20);       // touches the left edge
    addComp(loose.ctx, 10, 10, 20, 20, 1);   // touches a line
    addComp(loose.ctx, 150, 100, 160, 110);  // inside
    removeLooseRunCompsOutsideFrame(loose.get());
    EXPECT_EQ(countComps(loose.ctx), 3);
    // The context is reused with its 3 remaining boxes. The box added next has the coordinates of
    // the one just removed, and now both filters have to leave it alone.
    loose->frameKind = FRAME_NONE;
    addComp(loose.ctx, 10, 10, 20, 20);
    removeLooseRunCompsOutsideFrame(loose.get());
    trimRunCompsAtFrame(loose.get());
    EXPECT_EQ(countComps(loose.ctx), 4) << "nothing without a frame";
}

TEST(RunComps, SortsAreStable) {
    Context ctx;
    // Each box is added at the head, so the list starts as c, b, a. The centre columns are 2 for c
    // and 15 for both others, and the tie has to leave b before a.
    RUN_COMP *a = addComp(ctx.ctx, 10, 0, 20, 5);
    RUN_COMP *b = addComp(ctx.ctx, 11, 3, 19, 9);  // same centre column 15
    RUN_COMP *c = addComp(ctx.ctx, 0, 1, 4, 2);
    // list: c, b, a
    sortRunCompsByCentre(ctx.get(), 0);
    EXPECT_EQ(ctx->comps, c);
    EXPECT_EQ(ctx->comps->next, b);
    EXPECT_EQ(ctx->comps->next->next, a);
    // Key 1 sorts by the centre row. The sums y0 + y1 are 3 for c, 5 for a and 12 for b, so a and
    // b change places.
    sortRunCompsByCentre(ctx.get(), 1);
    EXPECT_EQ(ctx->comps, c);
    EXPECT_EQ(ctx->comps->next, a);
    EXPECT_EQ(ctx->comps->next->next, b);
    Context same;
    RUN_COMP *s1 = addComp(same.ctx, 0, 0, 4, 4);
    RUN_COMP *s2 = addComp(same.ctx, 1, 1, 3, 3);
    // Both boxes have their centre at (2, 2), so neither sort may move anything.
    sortRunCompsByCentre(same.get(), 0);
    sortRunCompsByCentre(same.get(), 1);
    EXPECT_EQ(same->comps, s2);
    EXPECT_EQ(same->comps->next, s1);
}

TEST(RunComps, MergeNearComponents) {
    // A (0..4, 0..4); B one row below and one column right of it; C one row below both; D far.
    RUN_NODE runs[4] = {};
    // The components keep links to these runs, so the array is declared before the context and
    // outlives it.
    const int32_t boxes[4][4] = {{0, 0, 4, 4}, {5, 6, 8, 7}, {0, 9, 3, 11}, {30, 0, 33, 3}};
    Context ctx;
    // Backwards, because each new component goes to the head: the list then reads A, B, C, D.
    for (int i = 3; i >= 0; --i) {
        runs[i].x0 = boxes[i][0];
        runs[i].y0 = boxes[i][1];
        runs[i].x1 = boxes[i][2];
        runs[i].y1 = boxes[i][3];
        ASSERT_EQ(newRunCompFromRun(&runs[i], &ctx->comps), ENG_OK);
    }
    RUN_COMP *empty = addComp(ctx.ctx, 0, 0, 40, 40);  // no runs: never merged in
    // The start is the component after the empty one. B is near A and widens its box to (0..8,
    // 0..7). C begins at row 9, five rows below A alone but only two below the widened box, so it
    // joins only because the grown box is compared. D at column 30 stays apart.
    mergeNearRunComps(empty->next);
    ASSERT_EQ(countComps(ctx.ctx), 3);
    const RUN_COMP *a = ctx->comps->next;
    EXPECT_EQ(std::make_tuple(a->x0, a->y0, a->x1, a->y1), std::make_tuple(0, 0, 8, 11));
    int links = 0;
    for (const RUN_LINK *l = a->runs; l != nullptr; l = l->next) ++links;
    EXPECT_EQ(links, 3);
    EXPECT_EQ(a->next->x0, 30);
    // Started at the empty component, whose box (0..40, 0..40) covers both remaining ones, the
    // same call takes them in.
    mergeNearRunComps(ctx->comps);
    EXPECT_EQ(countComps(ctx.ctx), 1) << "the later components with runs join the empty one";
}

TEST(RunComps, KindsAroundLineRuns) {
    // A line on row 5 with a stroke above and a stroke below it.
    Pict page = vqtest::makeBits(40, 12, 300);
    vqtest::fillBits(*page, 0, 5, 39, 5);
    vqtest::fillBits(*page, 5, 1, 6, 4);
    vqtest::fillBits(*page, 20, 6, 21, 9);
    vqtest::fillBits(*page, 30, 1, 32, 2);  // apart from the line
    Context ctx;
    initRunCompStructClipped(page.get(), 0, 0, 0, 0, 300, ctx.get());
    ASSERT_EQ(extractBlackRuns(page.get(), ctx.get()), ENG_OK);
    ctx->refLength = 20;
    ASSERT_EQ(makeLineCandsFromLongRuns(ctx.get()), ENG_OK);
    // The run of 40 pixels is longer than refLength, but this step passes over runs that touch
    // others, so the candidate is made by hand below.
    EXPECT_EQ(ctx->lineCands, nullptr) << "the line run has touching runs";
    LINE_CAND *line = nullptr;
    for (RUN_NODE *r = ctx->runs; r != nullptr; r = r->next) {
        // Row 5 is black over the full width and holds exactly one run, so the body below is
        // entered once.
        if (r->y0 != 5) continue;
        ASSERT_EQ(newLineCandFromFit(0, 5, 39, 5, &ctx->lineCands), ENG_OK);
        line = ctx->lineCands;
        ASSERT_EQ(addRunToLineCand(r, line), ENG_OK);
    }
    // This pass comes before the two general ones, so that the strokes at the line get their kind
    // from the side they touch. The block at columns 30 to 32 ends at row 2, two blank rows above
    // the line, and is not reached yet.
    ASSERT_EQ(buildRunCompsAroundLineCands(ctx.get()), ENG_OK);
    std::vector<int> kinds = kindsOf(ctx.ctx);
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int>{RUN_COMP_LINE_ABOVE, RUN_COMP_LINE_BELOW}));
    ASSERT_EQ(buildRunCompsFromPairs(ctx.get()), ENG_OK);
    ASSERT_EQ(buildRunCompsFromFreeRuns(ctx.get()), ENG_OK);
    // The block taken up by the general passes touches no line, so its kind has to stay 0.
    markRunCompsTouchingLines(ctx.get());
    kinds = kindsOf(ctx.ctx);
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int>{0, RUN_COMP_LINE_ABOVE, RUN_COMP_LINE_BELOW}));
}

TEST(RunComps, OwnRunsJoinAndAreReleasedWithTheComponent) {
    Context ctx;
    RUN_COMP *c = addComp(ctx.ctx, 10, 10, 12, 12);
    for (int i = 0; i < 3; ++i) {
        auto *r = static_cast<RUN_NODE *>(engineCalloc(1, sizeof(RUN_NODE)));
        // The three runs cover rows 11 to 13 and begin at columns 8, 9 and 10. All end at column
        // 14, so they stick out of the box (10..12, 10..12) on the left, right and bottom.
        r->x0 = 8 + i;
        r->x1 = 14;
        r->y0 = r->y1 = 11 + i;
        r->next = c->ownRuns;
        c->ownRuns = r;
    }
    auto *cell = static_cast<RUN_CELL *>(engineCalloc(1, sizeof(RUN_CELL)));
    cell->item = c;
    c->refsLeft = cell;
    // Moves the own runs into the normal run list, widens the box by them and drops the reference
    // lists. RUN_OWNED tells these runs from those in the context's blocks, since they have to be
    // released with the component.
    rebuildRunCompRuns(ctx.get());
    EXPECT_EQ(c->ownRuns, nullptr);
    EXPECT_EQ(c->refsLeft, nullptr);
    int owned = 0;
    for (const RUN_LINK *l = c->runs; l != nullptr; l = l->next)
        owned += l->run->state == RUN_OWNED;
    EXPECT_EQ(owned, 3);
    EXPECT_EQ(std::make_tuple(c->x0, c->y1, c->x1), std::make_tuple(8, 13, 14));
}

TEST(RunComps, ImagesAndMatrices) {
    Pict page = vqtest::makeBits(40, 20, 300);
    vqtest::fillBits(*page, 10, 5, 19, 5);
    vqtest::fillBits(*page, 14, 6, 15, 9);
    Context ctx;
    buildComps(page, ctx);
    ASSERT_EQ(countComps(ctx.ctx), 1);
    const RUN_COMP *c = ctx->comps;
    Pict img;
    ASSERT_EQ(drawRunCompToImage(c, img.get()), ENG_OK);
    // The box is inclusive: columns 10 to 19 give a width of 10 and rows 5 to 9 a height of 5.
    // Coordinates in the image count from the corner of the box.
    EXPECT_EQ(img->width, 10);
    EXPECT_EQ(img->height, 5);
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 10; ++x)
            EXPECT_EQ(vqtest::bitAt(*img, x, y), vqtest::bitAt(*page, x + 10, y + 5));
    }
    // The image already holds the first drawing and is filled anew. In the box the stroke has
    // columns 4 and 5 from row 1 on, so a margin of 2 makes column 2 black while column 1 stays
    // white.
    ASSERT_EQ(drawRunCompToImageWithMargin(c, img.get(), 2), ENG_OK);
    EXPECT_TRUE(vqtest::bitAt(*img, 2, 1))
        << "the stroke widened two columns to the left, one row up";
    EXPECT_FALSE(vqtest::bitAt(*img, 1, 1));
    EXPECT_TRUE(vqtest::bitAt(*img, 0, 0)) << "the top run cannot rise above the box";
    ByteMatrix *m = runCompToByteMatrix(c);
    ASSERT_NE(m, nullptr);
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 10; ++x)
            EXPECT_EQ(m->rowTable[y][x], vqtest::bitAt(*page, x + 10, y + 5) ? 1 : 0);
    }
    freeByteMatrix(m);
    // A missing component has its own status, distinct from success and from the memory error.
    EXPECT_EQ(drawRunCompToImage(nullptr, img.get()), ENG_NOTHING);
}

#ifdef VQ_FAULT_INJECTION
TEST(RunComps, MemoryFailuresReturn111AndKeepWhatWasBuilt) {
    Pict page = vqtest::makeNoise(60, 40, 7, 0.4);
    // The step grows with n, so that many allocations are covered in few rounds: every count up to
    // 8 is tried, then 10, 12 and so on. The loop ends with the first round in which nothing was
    // refused.
    for (long n = 0;; n += 1 + n / 8) {
        Context ctx;
        initRunCompStructClipped(page.get(), 0, 0, 0, 0, 300, ctx.get());
        ASSERT_EQ(extractBlackRuns(page.get(), ctx.get()), ENG_OK);
        int status = 0;
        const bool refused = enginetest::failingAfter(n, [&] {
            status = buildRunCompsFromPairs(ctx.get());
            // The second pass runs only after a success, otherwise its status would hide the
            // failure of the first.
            if (status == ENG_OK) status = buildRunCompsFromFreeRuns(ctx.get());
        });
        if (!refused) {
            EXPECT_EQ(status, ENG_OK);
            break;
        }
        EXPECT_EQ(status, ENG_ERR_MEMORY);
    }
}
#endif

}  // namespace
