// Box filters and dot-texture removal at 400 dpi (1 mm = 16 pixels).
#include <gtest/gtest.h>

#include <vector>

#include "common_boxes.h"
#include "bit_images.h"
#include "test_lists.h"
#include "base/boxes_stage.h"
#include "base/bits_stage.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

using enginetest::PoolScope;
using vqtest::bitAt;
using vqtest::Pict;

namespace {

// A layout context on a white 400-dpi page, its labelling window the whole page.
struct PageContext {
    Pict page;
    LayoutContext ctx;
    explicit PageContext(int32_t width = 400, int32_t height = 400)
        : page(vqtest::makeBits(width, height, 400)) {
        initLayoutContext(&ctx);
        ctx.pict = page.get();
        const int32_t whole[4] = {0, 0, width - 1, height - 1};
        std::copy(whole, whole + 4, ctx.labelRect);
        std::copy(whole, whole + 4, ctx.regionRect);
    }
    ~PageContext() { freeLayoutContext(&ctx); }

    // A black w x h box at (x, y), painted and appended to the component list.
    COMP_BOX *box(int32_t x, int32_t y, int32_t w, int32_t h) {
        vqtest::fillBits(*page, x, y, x + w - 1, y + h - 1);
        COMP_BOX *b = appendBoxNode(&ctx.compList);
        b->box[0] = x;
        b->box[1] = y;
        b->box[2] = x + w - 1;
        b->box[3] = y + h - 1;
        b->pixelCount = w * h;
        return b;
    }
    int count() const { return countBoxList(ctx.compList); }
    int removeClusters() {
        sortBoxListByTop(ctx.compList);
        return removeDotClusterBoxes(&ctx, &ctx, 0);
    }
};

// Twenty 2 x 2 dots over a 40 x 40 area: one dense cluster, erased; a lone dot is no cluster.
TEST(DotClusters, TwentyDotsGoALoneDotStays) {
    PoolScope pools;
    PageContext c;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 5; ++col) c.box(100 + 10 * col, 100 + 12 * row, 2, 2);
    }
    c.box(300, 300, 2, 2);
    ASSERT_EQ(c.removeClusters(), ENG_OK);
    EXPECT_EQ(c.count(), 1);
    EXPECT_EQ(vqtest::countBits(*c.page), 4);
    EXPECT_TRUE(bitAt(*c.page, 300, 300));
    for (COMP_BOX *b = c.ctx.compList->next; b != c.ctx.compList; b = b->next) {
        EXPECT_EQ(b->kind, -1);
        EXPECT_EQ(b->group, 0);
    }
}

// Tiny is below t = 3 in both extents: 3 x 3 dots cluster, 4 x 4 dots do not.
TEST(DotClusters, TinyUpToThreeByThree) {
    PoolScope pools;
    for (int32_t side : {3, 4}) {
        PageContext c;
        for (int i = 0; i < 12; ++i) c.box(100 + 8 * (i % 4), 100 + 8 * (i / 4), side, side);
        ASSERT_EQ(c.removeClusters(), ENG_OK);
        EXPECT_EQ(c.count(), side == 3 ? 0 : 12) << side;
    }
}

// The reach M = 32: a dot whose left edge lies 32 past the cluster's right joins, 33 does not
// (three dots in a row make a cluster of two members, two dots none).
TEST(DotClusters, ReachOf32) {
    PoolScope pools;
    for (int32_t gap : {32, 33}) {
        PageContext c;
        c.box(100, 100, 2, 2);
        c.box(101 + gap, 100, 2, 2);
        c.box(102 + 2 * gap, 100, 2, 2);
        ASSERT_EQ(c.removeClusters(), ENG_OK);
        EXPECT_EQ(c.count(), gap == 32 ? 0 : 3) << gap;
    }
}

// The extent X = 48: a dot that would make the cluster 48 wide and 48 high stays out (each dot
// lies within the reach of the cluster grown so far).
TEST(DotClusters, ExtentOf48) {
    PoolScope pools;
    for (int32_t corner : {145, 146}) {
        PageContext c;
        c.box(100, 100, 2, 2);
        c.box(130, 100, 2, 2);
        c.box(100, 130, 2, 2);
        c.box(corner, corner, 2, 2);
        ASSERT_EQ(c.removeClusters(), ENG_OK);
        EXPECT_EQ(c.count(), corner == 145 ? 0 : 1) << corner;
        EXPECT_EQ(bitAt(*c.page, corner, corner), corner == 146);
    }
}

// Inside a recorded cluster every box under s = 21 goes: 21 x 21 does, 22 x 22 does not.
TEST(DotClusters, SmallBoxesUpTo21InsideAClusterGo) {
    PoolScope pools;
    for (int32_t side : {21, 22}) {
        PageContext c;
        for (int i = 0; i < 20; ++i) c.box(100 + 10 * (i % 5), 100 + 10 * (i / 5), 2, 2);
        c.box(125, 95, side, side);
        ASSERT_EQ(c.removeClusters(), ENG_OK);
        EXPECT_EQ(c.count(), side == 21 ? 0 : 1) << side;
    }
}

// Over 30000 tiny boxes in the window: every box of size 50 or less goes, wherever it lies.
TEST(DotClusters, FloodOfTinyBoxes) {
    PoolScope pools;
    PageContext c(600, 420);
    c.box(500, 10, 25, 25);  // size 50, outside the window
    c.box(500, 60, 25, 26);  // size 51
    int placed = 0;
    for (int32_t y = 0; y < 400 && placed < 30001; y += 2) {
        for (int32_t x = 0; x < 400 && placed < 30001; x += 2, ++placed) c.box(x, y, 1, 1);
    }
    c.ctx.labelRect[2] = 399;
    ASSERT_EQ(c.removeClusters(), ENG_OK);
    EXPECT_EQ(c.count(), 1);
    EXPECT_EQ(vqtest::countBits(*c.page), 25 * 26);
}

// The search without the flood step and without touching the image.
TEST(DotClusters, InRectLeavesTheImage) {
    PoolScope pools;
    PageContext c;
    for (int i = 0; i < 20; ++i) c.box(100 + 10 * (i % 5), 100 + 10 * (i / 5), 2, 2);
    for (int i = 0; i < 20; ++i) c.box(250 + 10 * (i % 5), 250 + 10 * (i / 5), 2, 2);
    sortBoxListByTop(c.ctx.compList);
    const int32_t rect[4] = {0, 0, 200, 200};
    ASSERT_EQ(removeDotClusterBoxesInRect(&c.ctx, rect), ENG_OK);
    EXPECT_EQ(c.count(), 20);
    EXPECT_EQ(vqtest::countBits(*c.page), 40 * 4);
    EXPECT_EQ(removeDotClusterBoxesInRect(nullptr, rect), ENG_ERR_PARAM);
}

#ifdef VQ_FAULT_INJECTION
TEST(DotClusters, NoNodeForAClusterRecord) {
    PoolScope pools;
    PageContext c;
    for (int i = 0; i < 20; ++i) c.box(100 + 10 * (i % 5), 100 + 10 * (i / 5), 2, 2);
    // Use up the pool's block, so the cluster record needs a new one.
    COMP_BOX *filler = nullptr;
    while (enginetest::freeNodes(eng::EnginePool::Box) > 0) appendBoxNode(&filler);
    vktalloc9FailAfter(0);
    EXPECT_EQ(c.removeClusters(), ENG_ERR_MEMORY);
    vktalloc9FailAfter(-1);
    EXPECT_EQ(c.count(), 20);
    freeBoxList(&filler);
}
#endif

// Dense specks: a window of 3.5 mm (56 pixels) full of 2 x 2 specks loses them all; a sparse
// window and a box across two windows keep theirs.
TEST(DenseSpecks, WindowsOfDenseSpecks) {
    PoolScope pools;
    PageContext c;
    for (int32_t y = 2; y < 54; y += 4) {
        for (int32_t x = 2; x < 54; x += 4) c.box(x, y, 2, 2);
    }
    c.box(60, 60, 2, 2);
    c.box(90, 70, 2, 2);
    c.box(50, 100, 10, 3);  // across the windows at x = 56
    sortBoxListByTop(c.ctx.compList);
    const int32_t rect[4] = {0, 0, 111, 111};
    ASSERT_EQ(removeDenseSpeckBoxes(&c.ctx, rect), ENG_OK);
    EXPECT_EQ(c.count(), 3);
    for (COMP_BOX *b = c.ctx.compList->next; b != c.ctx.compList; b = b->next) {
        EXPECT_EQ(b->kind, -1);
        EXPECT_GE(b->box[0], 50);
    }
    EXPECT_EQ(vqtest::countBits(*c.page), 13 * 13 * 4 + 4 + 4 + 30) << "the page is not changed";
}

// Long boxes: 15 character widths by 2 heights for horizontal writing, the other way round
// for vertical; matching boxes within 1 mm take the kind and group.
TEST(LargeBoxes, CollectedIntoTheLargeList) {
    PoolScope pools;
    PageContext c(2000, 2000);
    c.ctx.charW = 40;
    c.ctx.charH = 40;
    c.ctx.fmode.letterDir = 0;
    COMP_BOX *given = nullptr;
    auto add = [&given](int32_t x, int32_t y, int32_t w, int32_t h, int16_t kind) {
        COMP_BOX *b = appendBoxNode(&given);
        b->box[0] = x;
        b->box[1] = y;
        b->box[2] = x + w - 1;
        b->box[3] = y + h - 1;
        b->kind = kind;
        b->group = 7;
        b->pixelCount = 9;
    };
    add(10, 10, 600, 80, 101);
    add(10, 200, 500, 80, 101);
    add(10, 400, 80, 600, 101);
    ASSERT_EQ(collectLargeBoxes(given, &c.ctx), ENG_OK);
    EXPECT_EQ(countBoxList(given), 0);
    ASSERT_EQ(countBoxList(c.ctx.largeList), 1);
    const COMP_BOX *kept = c.ctx.largeList->next;
    EXPECT_EQ(kept->box[2], 609);
    EXPECT_EQ(kept->kind, 101);
    EXPECT_EQ(kept->group, 7);
    EXPECT_EQ(kept->pixelCount, 9);

    // A box within 15 pixels on every side matches: the kept box takes its kind and group.
    add(25, 25, 600, 80, 5);
    ASSERT_EQ(collectLargeBoxes(given, &c.ctx), ENG_OK);
    ASSERT_EQ(countBoxList(c.ctx.largeList), 1);
    EXPECT_EQ(c.ctx.largeList->next->kind, 5);
    // 16 pixels off is no match.
    add(26, 10, 600, 80, 6);
    ASSERT_EQ(collectLargeBoxes(given, &c.ctx), ENG_OK);
    EXPECT_EQ(countBoxList(c.ctx.largeList), 2);

    // Vertical writing.
    c.ctx.fmode.letterDir = 1;
    add(10, 400, 80, 600, 101);
    add(10, 400, 80, 500, 101);
    ASSERT_EQ(collectLargeBoxes(given, &c.ctx), ENG_OK);
    EXPECT_EQ(countBoxList(c.ctx.largeList), 3);
    freeBoxList(&given);
    EXPECT_EQ(collectLargeBoxes(nullptr, &c.ctx), ENG_OK);
    EXPECT_EQ(collectLargeBoxes(nullptr, nullptr), ENG_ERR_PARAM);
}

// Pictures: boxes narrower than 161 or lower than 241 pixels go before any classification;
// black boxes of at least that size are pictures, merged with an overlapping picture partner.
TEST(BoxRegions, PicturesKeptAndMerged) {
    PoolScope pools;
    PageContext c(900, 900);
    c.box(10, 10, 161, 241);   // the least picture
    c.box(300, 10, 160, 300);  // too narrow
    c.box(500, 10, 200, 240);  // too low
    c.box(10, 400, 300, 300);
    COMP_BOX *partner = c.box(200, 450, 200, 260);  // overlaps the box before
    partner->pixelCount = 1000;
    COMP_BOX *faint = c.box(500, 400, 200, 300);
    faint->pixelCount = 899;  // under 1.5 % of 60000
    ASSERT_EQ(classifyBoxRegions(c.ctx.compList, c.page.get()), ENG_OK);
    ASSERT_EQ(c.count(), 2);
    const COMP_BOX *first = c.ctx.compList->next;
    EXPECT_EQ(std::vector<int>(first->box, first->box + 4), (std::vector<int>{10, 10, 170, 250}));
    EXPECT_EQ(first->kind, 101);
    EXPECT_EQ(first->group, 553);
    EXPECT_EQ(first->pixelCount, 161 * 241 * 40);
    const COMP_BOX *merged = first->next;
    EXPECT_EQ(std::vector<int>(merged->box, merged->box + 4),
              (std::vector<int>{10, 400, 399, 709}));
    EXPECT_EQ(merged->pixelCount, (300 * 300 + 1000) * 40);
    EXPECT_EQ(classifyBoxRegions(c.ctx.compList, nullptr), ENG_ERR_PARAM);
    EXPECT_EQ(classifyBoxRegions(nullptr, c.page.get()), ENG_OK);
}

// A page without dot texture keeps every pixel; a field of 3 x 3 dots beside the text goes.
TEST(AutoNoise, CleanPageUnchangedDotTextureErased) {
    PoolScope pools;
    Pict grey = vqtest::makeTextBlobs(700, 500, 400, 235, 30, 3);
    Pict page;
    ASSERT_EQ(VIMakeBinDataByThreshold(grey.get(), page.get(), 128, 0), VI_OK);
    Pict before;
    ASSERT_EQ(VICopyCPictToCPict(page.get(), before.get()), VI_OK);
    ASSERT_EQ(AutoNoiseReduction(page.get()), ENG_OK);
    EXPECT_TRUE(vqtest::sameBits(*page, *before));
    EXPECT_EQ(LayoutParams[LP_minCompSpan], 5) << "parameters scaled to 400 dpi";

    vqtest::fillBits(*page, 0, 0, 699, 80, false);
    for (int32_t y = 4; y < 76; y += 7) {
        for (int32_t x = 4; x < 300; x += 7) vqtest::fillBits(*page, x, y, x + 2, y + 2);
    }
    Pict text;
    ASSERT_EQ(VICopyCPictToCPict(page.get(), text.get()), VI_OK);
    vqtest::fillBits(*text, 0, 0, 699, 80, false);
    ASSERT_EQ(AutoNoiseReduction(page.get()), ENG_OK);
    EXPECT_TRUE(vqtest::sameBits(*page, *text));
    EXPECT_EQ(AutoNoiseReduction(nullptr), ENG_ERR_PARAM);
}

// The engine's own dot-cluster removal labels with erasure: components under minCompSpan go
// in the labelling, the clusters after it.
TEST(AutoNoise, RemoveDotClustersOfARectangle) {
    PoolScope pools;
    Pict page = vqtest::makeBits(300, 200, 400);
    for (int32_t y = 4; y < 60; y += 7) {
        for (int32_t x = 4; x < 100; x += 7) vqtest::fillBits(*page, x, y, x + 2, y + 2);
    }
    vqtest::fillBits(*page, 150, 150, 151, 151);  // size 4, under minCompSpan 5
    vqtest::fillBits(*page, 200, 100, 260, 130);
    ASSERT_EQ(removeDotClusters(page.get(), nullptr), ENG_OK);
    EXPECT_EQ(vqtest::countBits(*page), 61 * 31);
    const int32_t corner[4] = {0, 0, 50, 50};
    EXPECT_EQ(removeDotClusters(page.get(), corner), ENG_OK);
    EXPECT_EQ(vqtest::countBits(*page), 61 * 31);
}

#ifdef VQ_FAULT_INJECTION
TEST(AutoNoise, OutOfMemoryIsReported) {
    PoolScope pools;
    Pict page = vqtest::makeNoise(200, 200, 3, 0.1, false, 400);
    int failures = 0;
    for (long n = 0; n < 12; ++n) {
        vktalloc9FailAfter(n);
        const int status = AutoNoiseReduction(page.get());
        vktalloc9FailAfter(-1);
        if (status == ENG_ERR_MEMORY) ++failures;
        freeAllNodePools();
    }
    EXPECT_GT(failures, 3);
}

// Either separator array of the labelling's context refused: nothing runs, the page stays.
TEST(AutoNoise, ARefusedSeparatorArrayStopsBeforeLabelling) {
    PoolScope pools;
    Pict page = vqtest::makeNoise(120, 90, 5, 0.1, false, 400);
    Pict before;
    ASSERT_EQ(VICopyCPictToCPict(page.get(), before.get()), VI_OK);
    for (long n : {0L, 1L}) {
        vktalloc9FailAfter(n);
        const int status = removeDotClusters(page.get(), nullptr);
        vktalloc9FailAfter(-1);
        EXPECT_EQ(status, ENG_ERR_MEMORY) << n;
        EXPECT_TRUE(vqtest::sameBits(*page, *before)) << n;
    }
}
#endif

}  // namespace
