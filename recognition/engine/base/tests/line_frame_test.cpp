// Shape and frame tests of line candidates, and components at the ends of lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "bit_images.h"
#include "run_test_support.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#include "base/run_analysis_stage.h"
#endif

using enginetest::addCand;
using enginetest::addComp;
using enginetest::addFitCand;
using enginetest::Context;
using enginetest::countCands;
using enginetest::countComps;
using vqtest::Pict;

namespace {

// At 254 dpi a millimetre is 10 pixels (to 1e-6): a size in tenths of a millimetre is a size in
// pixels.
using enginetest::kDpi;

// A page context and its twin over a 600 x 400 rectangle (the twin's imageWidth 400).
struct Pair {
    Context ctx, twin;
    Pair() {
        for (Context *c : {&ctx, &twin}) {
            c->ctx.resolution = kDpi;
            c->ctx.x1 = 599;
            c->ctx.y1 = 399;
        }
        twin->imageWidth = 400;
        twin->imageHeight = 600;
    }
};

// A vertical line of the twin at page column x over page rows y0..y1.
LINE_CAND *addVertical(Context &twin, int32_t x, int32_t y0, int32_t y1, float thickness = 2) {
    const int32_t w = twin->imageWidth;
    LINE_CAND *c = addFitCand(twin.ctx, w - 1 - y1, x, w - 1 - y0, x, thickness);
    c->y0 = x - 1;
    c->y1 = x;
    return c;
}

std::vector<int32_t> startYs(const RunCompStruct &ctx) {
    std::vector<int32_t> v;
    for (const LINE_CAND *c = ctx.lineCands; c != nullptr; c = c->next) v.push_back(c->startY);
    return v;
}

TEST(LineShape, SingleContextShapeRules) {
    Context ctx;
    ctx->refLength2 = 40;
    addCand(ctx.ctx, 0, 100, 0, 0, 10.0f);  // 10 x thickness = 100: kept
    addCand(ctx.ctx, 0, 100, 5, 5, 10.1f);  // too thick
    LINE_CAND *slanted = addCand(ctx.ctx, 0, 150, 10, 10);
    slanted->slope = 0.05f;  // 4a = 160 > 150 and slanted
    LINE_CAND *long_ = addCand(ctx.ctx, 0, 170, 15, 15);
    long_->slope = 0.05f;             // long enough to be slanted
    addCand(ctx.ctx, 0, 59, 20, 20);  // 1.5a = 60 > 59
    checkLineCandShape(ctx.get());
    EXPECT_EQ(startYs(ctx.ctx), (std::vector<int32_t>{15, 0}));
    EXPECT_EQ(ctx->lineCandCount, 2);
}

TEST(LineShape, PairRulesClearTheTallies) {
    Pair p;
    p.ctx->refLength = 30;
    p.twin->refLength = 50;
    p.ctx->meanCompSize = 60;
    LINE_CAND *keep = addCand(p.ctx.ctx, 0, 100, 0, 0);
    keep->cornerCount = 3;
    addCand(p.ctx.ctx, 0, 59, 10, 10);  // shorter than meanCompSize
    LINE_CAND *v = addVertical(p.twin, 50, 0, 140);
    v->slope = 0.05f;  // 3 x 50 = 150 > 140 and slanted
    addVertical(p.twin, 80, 0, 160)->slope = 0.05f;
    checkLineCandShapePair(p.ctx.get(), p.twin.get());
    EXPECT_EQ(countCands(p.ctx.ctx), 1);
    EXPECT_EQ(keep->cornerCount, 0);
    EXPECT_EQ(countCands(p.twin.ctx), 1);
    EXPECT_EQ(p.twin->lineCands->startY, 80);
}

TEST(LineShape, IrregularAndStubbyCandidates) {
    Context ctx;
    ctx->resolution = kDpi;  // 0.65 mm = 6.5 pixels
    RUN_NODE runs[3] = {};
    LINE_CAND *crooked = addFitCand(ctx.ctx, 0, 10, 99, 10);
    crooked->y0 = 10;
    crooked->y1 = 30;
    runs[0] = {0, 0, 99, 10, 10, nullptr, nullptr, nullptr};
    runs[1] = {0, 0, 9, 30, 30, nullptr, nullptr, nullptr};  // 20 rows off, area 10
    for (int i = 0; i < 2; ++i) ASSERT_EQ(addRunToLineCand(&runs[i], crooked), ENG_OK);
    // 20 / 110 = 0.18: kept; a second such run makes 40 / 120 = 0.33.
    EXPECT_EQ(removeIrregularLineCands(ctx.get()), ENG_OK);
    EXPECT_EQ(countCands(ctx.ctx), 1);
    runs[2] = {0, 10, 19, 30, 30, nullptr, nullptr, nullptr};
    ASSERT_EQ(addRunToLineCand(&runs[2], crooked), ENG_OK);
    removeIrregularLineCands(ctx.get());
    EXPECT_EQ(countCands(ctx.ctx), 0);
    addCand(ctx.ctx, 0, 28, 0, 9);  // 3 x 10 > 29
    addCand(ctx.ctx, 0, 29, 20, 29);
    removeIrregularLineCands(ctx.get());
    EXPECT_EQ(countCands(ctx.ctx), 1);
}

TEST(LineShape, CompsOnBothSidesRemoveEveryCandidate) {
    Context ctx;
    addCand(ctx.ctx, 0, 100, 0, 0);
    addComp(ctx.ctx, 0, 0, 5, 5, RUN_COMP_LINE_BELOW);
    removeLineCandsIfCompsBothSides(ctx.get());
    EXPECT_EQ(countCands(ctx.ctx), 1);
    addComp(ctx.ctx, 0, 0, 5, 5, RUN_COMP_LINE_ABOVE);
    removeLineCandsIfCompsBothSides(ctx.get());
    EXPECT_EQ(countCands(ctx.ctx), 0);
}

// Short lines survive when both their ends meet lines of the other direction (corners) or they
// cross two long lines; the others go.
TEST(LineShape, CrossingsKeepShortFrameLines) {
    Pair p;
    p.ctx->refLength = 30;   // a = 90
    p.twin->refLength = 30;  // c = 90
    // A box from (100, 100) to (180, 160): short horizontal and vertical lines meeting at corners.
    LINE_CAND *top = addCand(p.ctx.ctx, 100, 180, 100, 101);
    LINE_CAND *loose = addCand(p.ctx.ctx, 300, 350, 300, 301);
    LINE_CAND *left = addVertical(p.twin, 100, 100, 200);
    LINE_CAND *right = addVertical(p.twin, 180, 100, 200);
    LINE_CAND *stub = addVertical(p.twin, 140, 170, 200);  // meets no horizontal line
    countLineCandCrossings(p.ctx.get(), p.twin.get());
    EXPECT_EQ(top->cornerCount, 2);
    EXPECT_EQ(top->crossCount, 2);
    EXPECT_EQ(top->longCrossCount, 2) << "both vertical lines are longer than 90";
    EXPECT_EQ(left->cornerCount, 1);
    EXPECT_EQ(right->cornerCount, 1);
    EXPECT_EQ(left->crossCount, 1);
    EXPECT_EQ(left->longCrossCount, 0);
    EXPECT_EQ(countCands(p.ctx.ctx), 1);
    EXPECT_EQ(p.ctx->lineCands, top);
    (void)loose;
    (void)stub;
    EXPECT_EQ(countCands(p.twin.ctx), 2) << "the short stub went";
}

TEST(LineShape, MeanComponentSize) {
    Context ctx;
    ctx->resolution = kDpi;            // 3 mm = 30 pixels
    ctx->refLength = 20;               // 3 x 20 = 60
    addComp(ctx.ctx, 0, 0, 14, 14);    // 15 + 15 = 30: too small, zeroed
    addComp(ctx.ctx, 0, 0, 61, 5);     // wider than 60: zeroed
    addComp(ctx.ctx, 10, 10, 29, 20);  // 20 x 11
    addComp(ctx.ctx, 10, 10, 19, 49);  // 10 x 40
    estimateLineLengthFromComps(ctx.get());
    EXPECT_DOUBLE_EQ(ctx->meanCompSize, 1.5 * 25.5);
    int zeroed = 0;
    for (const RUN_COMP *c = ctx->comps; c != nullptr; c = c->next) {
        zeroed += c->x0 == 0 && c->x1 == 0 && c->y0 == 0 && c->y1 == 0;
    }
    EXPECT_EQ(zeroed, 2);
    Context none;
    none->refLength = 20;
    estimateLineLengthFromComps(none.get());
    EXPECT_DOUBLE_EQ(none->meanCompSize, 60);
}

TEST(LineShape, ShortLinesNeedLinesAtBothEnds) {
    Pair p;
    p.ctx->refLength = 60;
    p.twin->refLength = 60;
    // A horizontal line 100 long (under 2a) between two vertical lines, with runs.
    RUN_NODE leftRun{}, rightRun{};
    LINE_CAND *h = addCand(p.ctx.ctx, 100, 200, 50, 51);
    LINE_CAND *lv = addVertical(p.twin, 101, 40, 120);
    leftRun = {1, 399 - 120, 399 - 52, 101, 101, nullptr, nullptr, nullptr};  // page rows 52..120
    ASSERT_EQ(addRunToLineCand(&leftRun, lv), ENG_OK);
    removeShortLineCandsWithoutEnds(p.ctx.get(), p.twin.get());
    EXPECT_EQ(countCands(p.ctx.ctx), 0) << "only the start is met";
    h = addCand(p.ctx.ctx, 100, 200, 50, 51);
    LINE_CAND *rv = addVertical(p.twin, 199, 40, 120);
    rightRun = {1, 399 - 120, 399 - 47, 199, 199, nullptr, nullptr, nullptr};  // rows 47..120
    ASSERT_EQ(addRunToLineCand(&rightRun, rv), ENG_OK);
    removeShortLineCandsWithoutEnds(p.ctx.get(), p.twin.get());
    EXPECT_EQ(p.ctx->lineCands, h);
    h->x1 = 159;  // under a = 60 long: goes even with both ends met
    removeShortLineCandsWithoutEnds(p.ctx.get(), p.twin.get());
    EXPECT_EQ(countCands(p.ctx.ctx), 0);
    // The mirror: the vertical lines (81 long, under 2 x 60) have no horizontal lines left.
    removeShortTwinLineCandsWithoutEnds(p.ctx.get(), p.twin.get());
    EXPECT_EQ(countCands(p.twin.ctx), 0);
}

TEST(LineShape, DeleteFlagged) {
    Context ctx;
    RUN_NODE run{};
    LINE_CAND *c = addCand(ctx.ctx, 0, 10, 0, 0);
    ASSERT_EQ(addRunToLineCand(&run, c), ENG_OK);
    c->flag = 1;
    addCand(ctx.ctx, 0, 10, 5, 5);
    deleteFlaggedLineCands(ctx.get(), 1);
    EXPECT_EQ(countCands(ctx.ctx), 1);
    EXPECT_EQ(run.state, RUN_IN_COMP);
}

// With no frame (frameKind 1) every frame test leaves the candidates alone and both checks
// give 1.
TEST(LineFrame, NoFrameChangesNothing) {
    Pair p;
    p.ctx->frameKind = FRAME_NONE;
    p.twin->frameKind = FRAME_NONE;
    p.ctx->frameFlags = 0x4000 | 1;
    p.ctx->cellCount = 3;
    for (int32_t y : {0, 3, 200, 398}) addCand(p.ctx.ctx, 0, 599, y, y);
    for (int32_t x : {0, 300, 599}) addVertical(p.twin, x, 0, 399);
    removeLineCandsOffCellGrid(p.ctx.get(), p.twin.get());
    removeLineCandsOffFrameSize(p.ctx.get(), p.twin.get());
    removeFrameEdgeLines(p.ctx.get(), p.twin.get());
    EXPECT_EQ(selectFramePair(p.ctx.get(), 200), 0);
    EXPECT_EQ(fitFrameToLineCands(p.ctx.get(), p.twin.get()), ENG_OK);
    EXPECT_EQ(countCands(p.ctx.ctx), 4);
    EXPECT_EQ(countCands(p.twin.ctx), 3);
    Context empty;
    empty->frameKind = FRAME_NONE;
    EXPECT_EQ(checkFrameTopBottomLines(empty.get()), ENG_OK);
    EXPECT_EQ(checkFrameLeftRightLines(empty.get()), ENG_OK);
    empty->frameKind = FRAME_FIXED;
    EXPECT_EQ(checkFrameTopBottomLines(empty.get()), ENG_ERR_FRAME_EDGE);
}

// Cell borders every 1000 rows: a line exactly 0.145 pitches from a border stays, 0.146 goes,
// above and below the border, for page lines (bit 3) and for the twin's lines.
TEST(LineFrame, CellGridToleranceIsInclusive) {
    for (bool down : {true, false}) {
        SCOPED_TRACE(down);
        Pair p;
        p.ctx->frameKind = FRAME_CELLS;
        p.ctx->frameFlags = down ? 8 : 0;
        p.ctx->cellCount = 5;
        p.ctx->frameY0 = p.ctx->frameX0 = 0;
        p.ctx->frameY1 = p.ctx->frameX1 = 5000;
        const int32_t offsets[] = {145, 146, 855, 854, 1145, 1146, 4000};
        const bool kept[] = {true, false, true, false, true, false, true};
        std::vector<LINE_CAND *> cands;
        for (int32_t o : offsets) {
            cands.push_back(down ? addCand(p.ctx.ctx, 0, 100, o, o)
                                 : addVertical(p.twin, o, 0, 100));
        }
        EXPECT_EQ(removeLineCandsOffCellGrid(p.ctx.get(), p.twin.get()), ENG_OK);
        const RunCompStruct &k = down ? p.ctx.ctx : p.twin.ctx;
        for (size_t i = 0; i < cands.size(); ++i) {
            bool found = false;
            for (const LINE_CAND *c = k.lineCands; c != nullptr; c = c->next)
                found = found || c == cands[i];
            EXPECT_EQ(found, kept[i]) << offsets[i];
        }
    }
}

TEST(LineFrame, CellGridSkipsFlagsOneAndNineAndZeroPitch) {
    for (uint16_t flags : {1, 9}) {
        Pair p;
        p.ctx->frameFlags = flags;
        p.ctx->cellCount = 5;
        p.ctx->frameY1 = p.ctx->frameX1 = 5000;
        addCand(p.ctx.ctx, 0, 100, 500, 500);
        addVertical(p.twin, 500, 0, 100);
        removeLineCandsOffCellGrid(p.ctx.get(), p.twin.get());
        EXPECT_EQ(countCands(p.ctx.ctx) + countCands(p.twin.ctx), 2);
    }
    for (int16_t cells : {0, 5}) {
        Pair p;
        p.ctx->frameFlags = 8;
        p.ctx->cellCount = cells;
        p.ctx->frameY0 = p.ctx->frameY1 = 300;  // a pitch of 0 with 5 cells
        addCand(p.ctx.ctx, 0, 100, 500, 500);
        removeLineCandsOffCellGrid(p.ctx.get(), p.twin.get());
        EXPECT_EQ(countCands(p.ctx.ctx), 1) << cells;
    }
}

TEST(LineFrame, FrameSizeAndEdges) {
    Pair p;
    p.ctx->frameKind = FRAME_FIXED;
    p.ctx->frameExtentX = 400;  // 40 mm + 2 mm = 420.0002 pixels, within 40.00002
    p.ctx->frameExtentY = 300;
    addCand(p.ctx.ctx, 0, 378, 100, 100);  // 379 long
    addCand(p.ctx.ctx, 0, 380, 110, 110);  // 381
    addCand(p.ctx.ctx, 0, 459, 120, 120);  // 460
    addCand(p.ctx.ctx, 0, 461, 130, 130);  // 462
    addVertical(p.twin, 50, 0, 319);       // 320 long: fits 300 + 20 within 40
    addVertical(p.twin, 60, 0, 250);
    removeLineCandsOffFrameSize(p.ctx.get(), p.twin.get());
    EXPECT_EQ(startYs(p.ctx.ctx), (std::vector<int32_t>{120, 110}));
    EXPECT_EQ(countCands(p.twin.ctx), 1);

    Pair e;
    e.ctx->frameKind = FRAME_CELLS;
    e.ctx->frameMargin = 100;  // 10 mm: lines within 5 mm (50 pixels) of the edges
    e.twin->cellCount = 2;
    RUN_NODE run{};
    LINE_CAND *edge = addCand(e.ctx.ctx, 0, 599, 50, 50);
    ASSERT_EQ(addRunToLineCand(&run, edge), ENG_OK);
    addCand(e.ctx.ctx, 0, 599, 51, 51);
    addCand(e.ctx.ctx, 0, 599, 349, 349);
    for (int32_t x : {10, 300, 560}) addVertical(e.twin, x, 0, 399);
    removeFrameEdgeLines(e.ctx.get(), e.twin.get());
    EXPECT_EQ(startYs(e.ctx.ctx), (std::vector<int32_t>{51}));
    EXPECT_EQ(run.state, RUN_ASIDE);
    EXPECT_EQ(countCands(e.twin.ctx), 3) << "cellCount + 1 vertical lines keep their edges";
    e.twin->cellCount = 3;
    removeFrameEdgeLines(e.ctx.get(), e.twin.get());
    EXPECT_EQ(countCands(e.twin.ctx), 1);
}

TEST(LineFrame, SelectFramePair) {
    Context ctx;
    ctx->frameKind = FRAME_FIXED;
    ctx->frameY0 = 100;
    ctx->frameY1 = 300;
    LINE_CAND *only = addCand(ctx.ctx, 0, 100, 290, 290);
    EXPECT_EQ(selectFramePair(ctx.get(), 200), 0);
    EXPECT_EQ(only->flag, 1) << "within 0.3 x 200 of frameY0 + 200";
    only->flag = 0;
    only->startY = 30;  // 70 from frameY1 - 200
    EXPECT_EQ(selectFramePair(ctx.get(), 200), 0);
    EXPECT_EQ(only->flag, 0);
    LINE_CAND *b = addCand(ctx.ctx, 0, 100, 240, 240);  // 210 from it: deviation 15
    LINE_CAND *c = addCand(ctx.ctx, 0, 100, 225, 225);  // 195 from it: deviation 0
    EXPECT_EQ(selectFramePair(ctx.get(), 195), 1);
    EXPECT_EQ(c->flag, 1);
    EXPECT_EQ(b->flag, 0);
    EXPECT_EQ(only->flag, 1);
    EXPECT_EQ(ctx->frameY0, 30);
    EXPECT_EQ(ctx->frameY1, 225);
}

// With frameFlags 12 only the twin's vertical lines are pruned; with bit 14 both directions;
// the lines outside the frame have their runs set aside.
TEST(LineFrame, FitFramePrunes) {
    auto fit = [](uint16_t flags, int &horizontal, int &vertical, uint8_t &outsideState) {
        Pair p;
        p.ctx->frameKind = FRAME_FIXED;
        p.twin->frameKind = FRAME_FIXED;
        p.ctx->frameFlags = flags;
        p.ctx->frameExtentX = 400;
        p.ctx->frameExtentY = 200;
        p.ctx->frameMargin = 40;  // frame 40..558 by 40..358
        static RUN_NODE outside;
        outside = RUN_NODE{};
        addCand(p.ctx.ctx, 100, 500, 80, 80);
        addCand(p.ctx.ctx, 100, 500, 280, 280);  // 200 apart: the frame pair
        LINE_CAND *o = addCand(p.ctx.ctx, 100, 500, 30, 30);
        (void)addRunToLineCand(&outside, o);
        addCand(p.ctx.ctx, 100, 500, 150, 150);
        addVertical(p.twin, 100, 80, 280);
        addVertical(p.twin, 500, 80, 280);  // 400 apart
        addVertical(p.twin, 300, 80, 280);
        EXPECT_EQ(fitFrameToLineCands(p.ctx.get(), p.twin.get()), ENG_OK);
        EXPECT_EQ(p.twin->frameY0, p.ctx->frameY0);
        horizontal = countCands(p.ctx.ctx);
        vertical = countCands(p.twin.ctx);
        outsideState = outside.state;
        if (flags == 0) {
            EXPECT_EQ(
                std::make_tuple(p.ctx->frameX0, p.ctx->frameX1, p.ctx->frameY0, p.ctx->frameY1),
                std::make_tuple(100, 500, 80, 280));
        }
    };
    int h = 0, v = 0;
    uint8_t state = 0;
    fit(0, h, v, state);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(state, RUN_ASIDE);
    fit(12, h, v, state);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(v, 2);
    fit(1, h, v, state);
    EXPECT_EQ(h, 4) << "bit 0 without bit 14 prunes nothing";
    EXPECT_EQ(v, 3);
    fit(1 | 0x4000, h, v, state);
    EXPECT_EQ(h, 2) << "bit 14 prunes both directions whatever bit 0 says";
    EXPECT_EQ(v, 2);
    fit(0x20, h, v, state);
    EXPECT_EQ(v, 3) << "bit 5 leaves the vertical lines";
}

TEST(LineFrame, CellBordersAndInnerLines) {
    Context ctx;
    ctx->resolution = kDpi;  // 0.6 mm = 6 pixels
    ctx->frameFlags = 1 | 8;
    ctx->cellCount = 3;
    ctx->frameY0 = 100;
    ctx->frameY1 = 400;
    ctx->frameExtentY = 20;  // cell height o
    // Borders from f = 102 to e = 398: r = (296 - 60) / 2 + 20 = 138; borders 102, 122, 240,
    // 260, 378, 398.
    for (int32_t y : {102, 398, 245, 246, 127, 129, 300}) addCand(ctx.ctx, 0, 100, y, y);
    EXPECT_EQ(removeLineCandsOffCellBorders(ctx.get()), ENG_OK);
    std::vector<int32_t> ys = startYs(ctx.ctx);
    std::sort(ys.begin(), ys.end());
    EXPECT_EQ(ys, (std::vector<int32_t>{102, 127, 245, 398}));

    Context inner;
    inner->frameFlags = 1;
    addCand(inner.ctx, 0, 100, 10, 10);
    addCand(inner.ctx, 0, 100, 50, 50);
    addCand(inner.ctx, 0, 100, 90, 90);
    addCand(inner.ctx, 60, 100, 70, 70);  // middle 80: spanned by those above and below
    EXPECT_EQ(removeInnerLineCands(inner.get()), ENG_OK);
    EXPECT_EQ(startYs(inner.ctx), (std::vector<int32_t>{90, 10}))
        << "in list order each goes while lines above and below span it";
}

TEST(LineFrame, LinesAtTheFrameEdges) {
    Context ctx;
    ctx->resolution = kDpi;  // 1.5 mm = 15 pixels
    ctx->frameKind = FRAME_FIXED;
    ctx->frameMargin = 50;  // 5 mm
    ctx->x1 = 599;
    ctx->y1 = 399;
    addFitCand(ctx.ctx, 0, 60, 100, 70);  // middle 65: 15 from 50
    EXPECT_EQ(checkFrameTopBottomLines(ctx.get()), ENG_ERR_FRAME_EDGE);
    addFitCand(ctx.ctx, 0, 330, 100, 334);  // middle 332: 16 from trunc(399 - 50.00003)
    EXPECT_EQ(checkFrameTopBottomLines(ctx.get()), ENG_ERR_FRAME_EDGE);
    addFitCand(ctx.ctx, 0, 334, 100, 334);
    EXPECT_EQ(checkFrameTopBottomLines(ctx.get()), ENG_OK);
    Context twin;
    twin->resolution = kDpi;
    twin->frameKind = FRAME_FIXED;
    twin->frameMargin = 50;
    twin->x1 = 599;
    addFitCand(twin.ctx, 0, 50, 100, 50);
    addFitCand(twin.ctx, 0, 549, 100, 549);
    EXPECT_EQ(checkFrameLeftRightLines(twin.get()), ENG_OK);
}

// Flat components beside the end of a vertical line and narrow ones on the end of a horizontal
// line are dropped.
TEST(LineEnds, ComponentsAtLineEnds) {
    Pict page = vqtest::makeBits(200, 100, 300);  // g = 10
    vqtest::fillBits(*page, 50, 40, 149, 41);     // horizontal line
    vqtest::fillBits(*page, 50, 37, 51, 39);      // narrow stroke standing on its left end
    vqtest::fillBits(*page, 100, 37, 101, 39);    // narrow stroke standing in its middle
    Context ctx, twin;
    initRunCompStructClipped(page.get(), 0, 0, 0, 0, 300, ctx.get());
    ASSERT_EQ(extractBlackRuns(page.get(), ctx.get()), ENG_OK);
    LINE_CAND *h = nullptr;
    for (RUN_NODE *r = ctx->runs; r != nullptr; r = r->next) {
        if ((r->y0 != 40 && r->y0 != 41) || r->x1 - r->x0 < 50) continue;
        if (h == nullptr) {
            ASSERT_EQ(newLineCandFromFit(50, 40, 149, 40, &ctx->lineCands), ENG_OK);
            h = ctx->lineCands;
            h->x0 = 50;
            h->x1 = 149;
            h->y0 = h->y1 = 40;
        }
        ASSERT_EQ(addRunToLineCand(r, h), ENG_OK);
    }
    ASSERT_EQ(buildRunCompsFromPairs(ctx.get()), ENG_OK);
    ASSERT_EQ(countComps(ctx.ctx), 2);
    // A flat component right of a vertical line of the twin, at the line's top.
    twin->imageWidth = 100;
    LINE_CAND *v = addVertical(twin, 20, 60, 90);
    RUN_NODE vr = {1, 100 - 1 - 90, 100 - 1 - 60, 20, 20, nullptr, nullptr, nullptr};
    ASSERT_EQ(addRunToLineCand(&vr, v), ENG_OK);
    addComp(ctx.ctx, 21, 62, 30, 62);
    addComp(ctx.ctx, 21, 75, 30, 75);  // beside the middle of the line
    removeCompsAtLineEnds(ctx.get(), twin.get());
    ASSERT_EQ(countComps(ctx.ctx), 2);
    EXPECT_EQ(ctx->comps->y0, 75);
    EXPECT_EQ(ctx->comps->next->x0, 100) << "the stroke at the left end went";
}

#ifdef VQ_FAULT_INJECTION
TEST(LineFrame, CellBordersOutOfMemoryDeletesNothing) {
    Context ctx;
    ctx->resolution = kDpi;
    ctx->frameFlags = 1;
    ctx->cellCount = 3;
    ctx->frameY1 = 400;
    for (int32_t y : {0, 200, 333}) addCand(ctx.ctx, 0, 100, y, y);
    vktalloc9FailAfter(0);
    EXPECT_EQ(removeLineCandsOffCellBorders(ctx.get()), ENG_ERR_MEMORY);
    vktalloc9FailAfter(-1);
    EXPECT_EQ(countCands(ctx.ctx), 3);
}
#endif

}  // namespace
