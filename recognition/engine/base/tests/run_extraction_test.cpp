// The run-length analysis context: set-up, straight, turned and plain extraction, the row
// index, byte matrices and the pools' failures.
#include <gtest/gtest.h>

#include <cstring>

#include "bit_images.h"
#include "run_pools.h"
#include "run_test_support.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#include "base/run_analysis_stage.h"
#endif

using enginetest::Context;
using enginetest::graphOf;
using enginetest::referenceGraph;
using enginetest::RunKey;
using vqtest::Pict;

namespace {

// A page with ruled lines, a frame, a stepped line and text-like blobs crossing them.
Pict ruledPage(int32_t width, int32_t height) {
    Pict p = vqtest::makeBits(width, height, 300);
    vqtest::fillBits(*p, 3, 3, width - 4, 4);
    vqtest::fillBits(*p, 3, height - 5, width - 4, height - 4);
    vqtest::fillBits(*p, 3, 3, 4, height - 4);
    vqtest::fillBits(*p, width - 5, 3, width - 4, height - 4);
    // The first of these lines lies on rows 20 and 21 and so cuts through the blobs, which reach
    // from row 14 to row 30.
    for (int32_t y = 20; y < height - 10; y += 23) vqtest::fillBits(*p, 10, y, width - 12, y + 1);
    vqtest::fillBits(*p, 60, 10, 62, height - 8);
    for (int32_t x = 15; x + 6 < width - 12; x += 9) vqtest::fillBits(*p, x, 14, x + 4, 30);
    // The noise is only added to the drawing, never cleared from it. Its seed is fixed, so two
    // calls with the same size give the same page.
    Pict noise = vqtest::makeNoise(width, height, 9, 0.03);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (vqtest::bitAt(*noise, x, y)) vqtest::setBitAt(*p, x, y);
        }
    }
    return p;
}

TEST(RunContext, SetUpForms) {
    Pict page = vqtest::makeBits(100, 60, 300);
    // Set apart from the 300 of the page, to show that the plain set-up takes its resolution from
    // xres.
    page->xres = 250;
    Context a, b, c, d, e;
    // This form takes x0, y0, x1, y1 and stores them as given, even outside the image or in
    // reversed order.
    initRunCompStruct(page.get(), -5, 70, 200, 3, a.get());
    EXPECT_EQ(a->x0, -5);
    EXPECT_EQ(a->y0, 70);
    EXPECT_EQ(a->x1, 200);
    EXPECT_EQ(a->y1, 3);
    EXPECT_EQ(a->resolution, 250);
    EXPECT_EQ(a->imageWidth, 100);
    EXPECT_EQ(a->imageHeight, 60);

    // This form takes x0, x1, y0, y1, puts each pair in order and clips it: 150 and -4 become 0 to
    // 99, and 70 and 5 become 5 to 59. The resolution comes from the argument and not from the
    // page.
    initRunCompStructClipped(page.get(), 150, -4, 70, 5, 400, b.get());
    EXPECT_EQ(b->x0, 0);
    EXPECT_EQ(b->x1, 99);
    EXPECT_EQ(b->y0, 5);
    EXPECT_EQ(b->y1, 59);
    EXPECT_EQ(b->resolution, 400);

    // The -3 is clipped to 0 before the rectangle is tested for being all zero.
    initRunCompStructClipped(page.get(), 0, 0, -3, 0, 300, c.get());
    EXPECT_EQ(std::make_tuple(c->x0, c->x1, c->y0, c->y1), std::make_tuple(0, 99, 0, 59))
        << "the all-zero rectangle is the whole image";

    // In the turned view, 60 wide and 100 high, the source corner (0, 0) lies in column 59, so
    // this is what four zeros look like after the turn.
    initRunCompStructRotated(page.get(), 59, 59, 0, 0, 300, d.get());
    EXPECT_EQ(std::make_tuple(d->x0, d->x1, d->y0, d->y1), std::make_tuple(0, 59, 0, 99))
        << "the turned all-zero rectangle is the whole view";
    EXPECT_EQ(d->imageWidth, 60);
    EXPECT_EQ(d->imageHeight, 100);

    // Ordering and clipping use the sides of the view: 80 is cut to 59 and 120 to 99.
    initRunCompStructRotated(page.get(), 80, 10, 120, 20, 300, e.get());
    EXPECT_EQ(std::make_tuple(e->x0, e->x1, e->y0, e->y1), std::make_tuple(10, 59, 20, 99));
    EXPECT_EQ(e->lineCandCount, 0);
    EXPECT_EQ(e->runs, nullptr);
}

// The straight extraction against a pixel-by-pixel reference, on random pages of widths that
// are not multiples of 8 and on sub-rectangles cutting runs.
TEST(RunExtraction, MatchesThePixelReference) {
    struct Case {
        int32_t w, h;
        double density;
        int32_t x0, y0, x1, y1;
    };
    const Case cases[] = {
        {53, 41, 0.5, 0, 0, 52, 40},    {53, 41, 0.5, 5, 3, 44, 37}, {131, 77, 0.2, 0, 0, 130, 76},
        {131, 77, 0.85, 9, 1, 123, 70}, {8, 5, 0.6, 0, 0, 7, 4},     {64, 20, 0.97, 7, 2, 56, 17},
    };
    uint32_t seed = 1;
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " " << k.density);
        Pict page = vqtest::makeNoise(k.w, k.h, seed++, k.density);
        Context ctx;
        initRunCompStruct(page.get(), k.x0, k.y0, k.x1, k.y1, ctx.get());
        ASSERT_EQ(extractBlackRuns(page.get(), ctx.get()), ENG_OK);
        // Compares the links and pairs as well as the spans, so a correct run with a wrong
        // neighbour fails too.
        EXPECT_TRUE(graphOf(ctx.ctx) == referenceGraph(*page, k.x0, k.y0, k.x1, k.y1));
    }
}

TEST(RunExtraction, EdgesOfTheRectangle) {
    Pict page = vqtest::makeBits(40, 4, 300);
    vqtest::fillBits(*page, 2, 1, 20, 1);   // cut at x0 = 10, ending at x1 = 20 (first rectangle)
    vqtest::setBitAt(*page, 30, 1);         // a one-pixel run at x1 = 30 (second rectangle)
    vqtest::fillBits(*page, 21, 2, 25, 2);  // touches (2..20) of row 1 at a corner only
    vqtest::setBitAt(*page, 28, 2);         // one pixel apart from (30) of row 1
    vqtest::fillBits(*page, 12, 3, 14, 3);
    Context ctx;
    initRunCompStruct(page.get(), 10, 0, 20, 3, ctx.get());
    ASSERT_EQ(extractBlackRuns(page.get(), ctx.get()), ENG_OK);
    // Keys are x0, x1, y0, y1, and lower rows come first. The run in row 1 starts at the
    // rectangle's left edge and not at its own, and the runs in row 2 lie wholly outside.
    EXPECT_EQ(graphOf(ctx.ctx).runs, (std::vector<RunKey>{{12, 14, 3, 3}, {10, 20, 1, 1}}));
    Context wide;
    initRunCompStruct(page.get(), 0, 0, 30, 3, wide.get());
    ASSERT_EQ(extractBlackRuns(page.get(), wide.get()), ENG_OK);
    const auto g = graphOf(wide.ctx);
    // The indices below count along this list: 3 is the run from 2 to 20 and 4 the single pixel at
    // column 30, which is also the last column of the rectangle.
    ASSERT_EQ(g.runs,
              (std::vector<RunKey>{
                  {12, 14, 3, 3}, {21, 25, 2, 2}, {28, 28, 2, 2}, {2, 20, 1, 1}, {30, 30, 1, 1}}));
    // 20 + 1 = 21, the first column of the run in the row below.
    EXPECT_EQ(g.below[3], std::vector<int>{1}) << "x1 + 1 = xa touches at a corner";
    // The pixel at column 28 would touch up to column 29; the one in row 1 is at 30.
    EXPECT_TRUE(g.below[4].empty()) << "a gap of one pixel does not touch";
    EXPECT_TRUE(g.above[0].empty());
}

TEST(RunExtraction, OneRunBelowSeveralGetsALinkAndPairEach) {
    Pict page = vqtest::makeBits(32, 3, 300);
    for (int32_t x : {1, 5, 9, 13}) vqtest::fillBits(*page, x, 0, x + 1, 0);
    vqtest::fillBits(*page, 0, 1, 20, 1);
    Context ctx;
    initRunCompStructClipped(page.get(), 0, 0, 0, 0, 300, ctx.get());
    ASSERT_EQ(extractBlackRuns(page.get(), ctx.get()), ENG_OK);
    const auto g = graphOf(ctx.ctx);
    ASSERT_EQ(g.runs.size(), 5u);
    // Index 0 is the long lower run, and 1 to 4 are the upper ones from left to right. Their links
    // are made in that order, so the last one stands first.
    EXPECT_EQ(g.above[0], (std::vector<int>{4, 3, 2, 1})) << "pushed at the head";
    EXPECT_EQ(g.pairs.size(), 4u);
    for (int u = 1; u <= 4; ++u) EXPECT_EQ(g.below[u], std::vector<int>{0});
}

TEST(RunExtraction, EmptyRectangleAndBadArguments) {
    Pict page = vqtest::makeNoise(30, 20, 3, 0.5);
    Context ctx;
    // The upper row lies below the lower one. Such a rectangle holds no rows and gives success
    // with empty lists.
    initRunCompStruct(page.get(), 0, 15, 29, 10, ctx.get());
    EXPECT_EQ(extractBlackRuns(page.get(), ctx.get()), ENG_OK);
    EXPECT_EQ(ctx->runs, nullptr);
    EXPECT_EQ(ctx->pairs, nullptr);
    Context outside;
    // The limit is the stored row and not the width: 30 pixels take 4 bytes, so column 31 is the
    // last one allowed and 32 is one too many.
    initRunCompStruct(page.get(), 0, 0, 32, 5, outside.get());
    EXPECT_EQ(extractBlackRuns(page.get(), outside.get()), ENG_ERR_PARAM) << "beyond 8 x cje";
    Pict grey = vqtest::makeImage(30, 20, 8);
    initRunCompStruct(grey.get(), 0, 0, 10, 10, outside.get());
    EXPECT_EQ(extractBlackRuns(grey.get(), outside.get()), ENG_ERR_PARAM);
    EXPECT_EQ(extractBlackRunsRotated(grey.get(), outside.get()), ENG_ERR_PARAM);
}

// Over 3000 runs open more blocks; the dummy node is the first of the first block only.
TEST(RunExtraction, ManyRunsOpenMoreBlocks) {
    Pict page = vqtest::makeBits(160, 300, 300);
    // 150 rows of 40 single pixels make 6000 runs. Every second row is blank, so no two of them
    // touch.
    for (int32_t y = 0; y < 300; y += 2) {
        for (int32_t x = 0; x < 160; x += 4) vqtest::setBitAt(*page, x, y);
    }
    Context ctx;
    initRunCompStructClipped(page.get(), 0, 0, 0, 0, 300, ctx.get());
    ASSERT_EQ(extractBlackRuns(page.get(), ctx.get()), ENG_OK);
    int runs = 0, blocks = 0;
    for (const RUN_NODE *r = ctx->runs; r != nullptr; r = r->next) ++runs;
    for (const RUN_CELL *b = ctx->runBlocks; b != nullptr; b = b->next) ++blocks;
    EXPECT_EQ(runs, 6000);
    EXPECT_EQ(blocks, 3) << "6000 runs and the dummy";
    // New blocks are put at the head of the block list, so the one opened first, with the dummy in
    // it, is at the end.
    const auto *firstBlock = [&] {
        const RUN_CELL *b = ctx->runBlocks;
        while (b->next != nullptr) b = b->next;
        return static_cast<const RUN_NODE *>(b->item);
    }();
    EXPECT_EQ(firstBlock->next, ctx->runs) << "the dummy heads the list";
}

TEST(RunExtraction, TurnedEqualsStraightOfTheTurnedCopy) {
    struct Case {
        Pict page;
        int32_t x0, y0, x1, y1;
    };
    std::vector<Case> cases;
    cases.push_back({vqtest::makeNoise(157, 203, 4, 0.45), 0, 0, 156, 202});
    cases.push_back({vqtest::makeNoise(157, 203, 5, 0.15), 10, 5, 140, 190});
    cases.push_back({vqtest::makeNoise(300, 40, 6, 0.7), 3, 0, 299, 39});
    cases.push_back({ruledPage(241, 180), 0, 0, 240, 179});
    cases.push_back({ruledPage(241, 180), 50, 7, 200, 150});
    for (Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.page->width << "x" << k.page->height << " " << k.x0);
        const int32_t h = k.page->height;
        Pict turned;
        ASSERT_EQ(MRotation90(k.page.get(), turned.get()), ENG_OK);
        // Set after the turn, since MRotation90 leaves the depth as it was and the extraction
        // accepts only 1-bit images.
        turned->depth = 1;
        Context rotated, straight;
        initRunCompStructClipped(k.page.get(), k.x0, k.x1, k.y0, k.y1, 300, rotated.get());
        ASSERT_EQ(extractBlackRunsRotated(k.page.get(), rotated.get()), ENG_OK);
        // The same rectangle in the coordinates of the turned page: columns are h - 1 - y and rows
        // are x. For h = 203, rows 5 to 190 become columns 12 to 197, and columns 10 to 140 become
        // rows.
        initRunCompStructRotated(k.page.get(), h - 1 - k.y1, h - 1 - k.y0, k.x0, k.x1, 300,
                                 straight.get());
        ASSERT_EQ(extractBlackRuns(turned.get(), straight.get()), ENG_OK);
        const auto a = graphOf(rotated.ctx), b = graphOf(straight.ctx);
        // Guards the comparisons below, which two empty graphs would pass as well.
        EXPECT_GT(a.runs.size(), 10u);
        EXPECT_EQ(a.runs, b.runs);
        EXPECT_EQ(a.above, b.above);
        EXPECT_EQ(a.below, b.below);
        EXPECT_EQ(a.pairs, b.pairs);
        EXPECT_EQ(rotated->imageWidth, h);
        // The turned extraction counts the full stored row, padding included: a page 157 wide with
        // rows of 20 bytes gives a height of 160. The straight context is therefore compared only
        // in its width.
        EXPECT_EQ(rotated->imageHeight, k.page->cje * 8);
        EXPECT_EQ(straight->imageWidth, h);
    }
}

TEST(RunExtraction, RowIndexHoldsTheLeftmostRunOfEachRow) {
    Pict page = vqtest::makeNoise(70, 30, 8, 0.3);
    // Clears row 12, so that one row is certain to hold no run and its index entry has to be null.
    vqtest::fillBits(*page, 0, 12, 69, 12, false);
    Context ctx;
    initRunCompStructClipped(page.get(), 0, 0, 0, 0, 300, ctx.get());
    ASSERT_EQ(extractBlackRuns(page.get(), ctx.get()), ENG_OK);
    ASSERT_EQ(indexRunsByRow(ctx.get()), ENG_OK);
    for (int32_t y = 0; y < 30; ++y) {
        // The expected run is searched for through the whole list, so the check does not rely on
        // the order of the runs.
        const RUN_NODE *leftmost = nullptr;
        for (const RUN_NODE *r = ctx->runs; r != nullptr; r = r->next) {
            if (r->y0 == y && (leftmost == nullptr || r->x0 < leftmost->x0)) leftmost = r;
        }
        EXPECT_EQ(ctx->rowIndex[y], leftmost) << y;
    }
    EXPECT_EQ(ctx->rowIndex[12], nullptr);
}

TEST(RunExtraction, PlainRunsTopToBottomWithoutLinks) {
    Pict page = vqtest::makeNoise(45, 12, 11, 0.5);
    RUN_NODE *first = nullptr;
    RUN_CELL *blocks = nullptr;
    // The corners are given in reversed order and reach past the left edge. They stand for rows 2
    // to 10 and columns 0 to 50, which takes in all 45 columns of the noise.
    ASSERT_EQ(extractBlackRunsPlain(page.get(), 50, 10, -3, 2, &first, &blocks), ENG_OK);
    std::vector<RunKey> got, want;
    for (const RUN_NODE *r = first; r != nullptr; r = r->next) {
        got.push_back(enginetest::keyOf(r));
        EXPECT_EQ(r->above, nullptr);
    }
    const auto ref = referenceGraph(*page, 0, 2, page->cje * 8 - 1, 10);
    // The reference lists lower rows first, so it is gathered again row by row from the top;
    // within a row its order from left to right is kept.
    for (int32_t y = 2; y <= 10; ++y) {
        for (const RunKey &k : ref.runs) {
            if (std::get<2>(k) == y) want.push_back(k);
        }
    }
    EXPECT_EQ(got, want);
    // There is no context to own the blocks here, so the caller has to release them.
    freeRunBlockList(blocks);
}

// Column scans: a run of the line before with exactly the same span is stretched over the new
// line; other runs are added and linked.
TEST(RunExtraction, MergedColumnRunsStretch) {
    eng::RunListBuilder b;
    ASSERT_TRUE(b.open(true));
    ASSERT_EQ(eng::appendMergedColumnRun(b, 9, 2, 5), ENG_OK);
    ASSERT_EQ(eng::appendMergedColumnRun(b, 9, 8, 8), ENG_OK);
    ASSERT_EQ(eng::appendMergedColumnRun(b, 8, 2, 5), ENG_OK);
    ASSERT_EQ(eng::appendMergedColumnRun(b, 8, 7, 9), ENG_OK);
    ASSERT_EQ(eng::appendMergedColumnRun(b, 7, 2, 5), ENG_OK);
    ASSERT_EQ(eng::appendMergedColumnRun(b, 5, 2, 5), ENG_OK);
    b.close();
    std::vector<RunKey> runs;
    for (const RUN_NODE *r = b.runHead->next; r != nullptr; r = r->next)
        runs.push_back(enginetest::keyOf(r));
    EXPECT_EQ(runs, (std::vector<RunKey>{{2, 5, 7, 9}, {8, 8, 9, 9}, {7, 9, 8, 8}, {2, 5, 5, 5}}));
    // The head is the dummy node, so the third step reaches the run from 7 to 9.
    const RUN_NODE *wide = b.runHead->next->next->next;
    ASSERT_NE(wide->below, nullptr);
    EXPECT_EQ(wide->below->run->x0, 8);
    EXPECT_EQ(b.runHead->next->below, nullptr) << "stretching adds no link";
    b.release();
}

TEST(ByteMatrix, BorderAndUnpacking) {
    ByteMatrix *m = allocByteMatrix(5, 12);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->rows, 5);
    EXPECT_EQ(m->cols, 12);
    // The matrix has a border one cell wide on every side, so index -1 and index 5 or 12 can be
    // read and neighbours need no range check.
    for (int r = -1; r <= 5; ++r) {
        for (int c = -1; c <= 12; ++c) EXPECT_EQ(m->rowTable[r][c], 0);
    }
    Pict page = vqtest::makeNoise(40, 10, 2, 0.5);
    // The first form takes a start with width and height, the second inclusive corners: 17 + 12 -
    // 1 = 28 and 3 + 5 - 1 = 7, so both cover the same pixels.
    unpackBitRect(page.get(), m, 17, 3, 12, 5);
    ByteMatrix *s = allocByteMatrix(5, 12);
    unpackBitStrip(page.get(), s, 17, 3, 28, 7);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 12; ++c) {
            EXPECT_EQ(m->rowTable[r][c], vqtest::bitAt(*page, 17 + c, 3 + r) ? 1 : 0);
            EXPECT_EQ(s->rowTable[r][c], m->rowTable[r][c]);
        }
        // The rectangle begins and ends inside a byte. The surplus pixels of those bytes must not
        // spill into the border.
        EXPECT_EQ(m->rowTable[r][-1], 0);
        EXPECT_EQ(m->rowTable[r][12], 0);
    }
    freeByteMatrix(m);
    freeByteMatrix(s);
    // A side of 70000 is refused with null, and a null matrix can then be given to the release
    // function.
    EXPECT_EQ(allocByteMatrix(70000, 2), nullptr);
    freeByteMatrix(nullptr);
}

TEST(RunContext, ReleasesAcceptNull) {
    // There is no expectation to check; the test fails only if one of the calls crashes.
    freeRunCompStruct(nullptr);
    freeRunPools(nullptr);
    freeRunPairPool(nullptr);
    freeRunExtraList(nullptr);
    freeRunRowIndex(nullptr);
    freeRunCompList(nullptr);
    freeLineCandList(nullptr);
    freeLineCandBins(nullptr);
}

#ifdef VQ_FAULT_INJECTION
// Every allocation of the extractions fails in turn: -111 and nothing kept (the sanitizer build
// reports any leak).
TEST(RunExtraction, MemoryFailuresKeepNothing) {
    Pict page = vqtest::makeBits(40, 700, 300);
    for (int32_t y = 0; y < 700; ++y) {
        // The shift by y % 3 makes pixels of neighbouring rows touch at corners, so links and
        // pairs are allocated too. The 7000 runs need more than one block, so a refusal can also
        // come after runs have been stored.
        for (int32_t x = 0; x < 40; x += 4) vqtest::setBitAt(*page, x + y % 3, y);
    }
    for (bool rotated : {false, true}) {
        // Each round lets one more allocation succeed, until none is refused and the extraction
        // has to end well.
        for (long n = 0;; ++n) {
            Context ctx;
            initRunCompStructClipped(page.get(), 0, 0, 0, 0, 300, ctx.get());
            int status = 0;
            const bool refused = enginetest::failingAfter(n, [&] {
                status = rotated ? extractBlackRunsRotated(page.get(), ctx.get())
                                 : extractBlackRuns(page.get(), ctx.get());
            });
            if (!refused) {
                EXPECT_EQ(status, ENG_OK);
                break;
            }
            ASSERT_EQ(status, ENG_ERR_MEMORY) << n;
            // Runs finished before the refusal are dropped as well, so a caller never sees a
            // partial list.
            EXPECT_EQ(ctx->runs, nullptr);
            EXPECT_EQ(ctx->runBlocks, nullptr);
            EXPECT_EQ(ctx->pairBlocks, nullptr);
            EXPECT_EQ(ctx->linkBlocks, nullptr);
        }
    }
    // The row index needs a complete extraction first; only its own allocation is refused then.
    Context ctx;
    initRunCompStructClipped(page.get(), 0, 0, 0, 0, 300, ctx.get());
    ASSERT_EQ(extractBlackRuns(page.get(), ctx.get()), ENG_OK);
    vktalloc9FailAfter(0);
    EXPECT_EQ(indexRunsByRow(ctx.get()), ENG_ERR_MEMORY);
    vktalloc9FailAfter(-1);
    EXPECT_EQ(ctx->rowIndex, nullptr);
}
#endif

}  // namespace
