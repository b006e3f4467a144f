/*
 * Checks two ways of turning an unevenly lit grey page into a 1-bit image: one threshold per grid
 * block, and thresholds from a surface measured on fixed-size blocks. The early tests call the
 * inner steps directly, in the order they depend on each other: the grid gives the block count
 * that sizes the array, the statistics fill it, and the adjustment rewrites the thresholds in
 * place. Later tests use the public calls on synthetic pages and count black pixels against the
 * known ink and paper.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "binarize_blocks.h"
#include "binarize_internal.h"
#include "bit_images.h"
#include "fixed_division.h"
#include "lit_pages.h"
#include "pixels.h"
#include "synthetic_images.h"
#include "vktimgio.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using vqtest::makeGray;
using vqtest::Pict;

TEST(BlockGrid, ExamplesOfTheResolutions) {
    struct Case {
        int32_t w, h, xres, yres;
        int columns, rows, bw, bh;
    };
    // At 400 dpi a width of 1400 gives 1400 / 320 = 4 columns; 1400 / 4 = 350 is rounded down to a
    // multiple of 8, so 344. An image narrower than one block still gets one column (300 wide,
    // block 296), and 8000 expects 20 columns of 400 although 25 of 320 would fit.
    const Case cases[] = {
        {700, 520, 400, 400, 2, 2, 344, 260},     {1400, 1000, 400, 400, 4, 4, 344, 250},
        {8000, 6000, 400, 400, 20, 25, 400, 240}, {3500, 2100, 600, 600, 7, 5, 496, 420},
        {1000, 700, 200, 200, 6, 5, 160, 140},    {300, 200, 400, 400, 1, 1, 296, 200},
        {1400, 1000, 0, 0, 4, 4, 344, 250},      // unknown resolutions: 320 x 240
        {1000, 700, 200, 0, 6, 5, 160, 140},     // yres unknown: taken from xres
        {1000, 1001, 400, 400, 3, 4, 328, 249},  // a remainder: one row pixel less
    };
    for (const Case &c : cases) {
        vi::BINARIZE_GRID g;
        vi::calcBinarizeGrid(c.w, c.h, c.xres, c.yres, &g);
        EXPECT_EQ(g.columns, c.columns) << c.w << "x" << c.h;
        EXPECT_EQ(g.rows, c.rows) << c.w << "x" << c.h;
        EXPECT_EQ(g.blocks, c.columns * c.rows);
        EXPECT_EQ(g.blockWidth, c.bw) << c.w << "x" << c.h;
        EXPECT_EQ(g.blockHeight, c.bh) << c.w << "x" << c.h;
    }
}

// A share of 0.02 is passed over and 0.03 is enough, so level 40 wins although 200 is far more
// frequent. When no level is frequent enough, the most frequent one above 0 is returned: 90 with
// 0.025, not the lower level 7 with 0.02.
TEST(BlockThresholds, LowestFrequentLevel) {
    std::vector<double> h(256, 0.0);
    h[10] = 0.02;
    h[40] = 0.03;
    h[200] = 0.95;
    EXPECT_EQ(vi::lowestFrequentLevel(h.data()), 40);
    std::fill(h.begin(), h.end(), 0.0);
    h[0] = 0.029;  // level 0 takes no part in the fallback
    h[7] = 0.02;
    h[90] = 0.025;
    EXPECT_EQ(vi::lowestFrequentLevel(h.data()), 90);
}

TEST(BlockThresholds, UniformBlocksTake88) {
    // Every block all white: Otsu level 0, minus 16 (mostly paper), clamped to 0, then 88.
    Pict white = makeGray(
        1000, 800, [](int32_t, int32_t) { return 255; }, 400);
    vi::BINARIZE_GRID g;
    vi::calcBinarizeGrid(white->width, white->height, 400, 400, &g);
    std::vector<vi::BLOCK_THRESH> blocks(g.blocks);
    ASSERT_EQ(vi::calcBlockThresholds(white.get(), g, blocks.data()), VI_OK);
    for (const auto &b : blocks) {
        EXPECT_EQ(b.threshold, 88);
        EXPECT_EQ(b.lowestLevel, 0);
        EXPECT_EQ(b.rangeStart, 0);
        EXPECT_EQ(b.rangeWidth, 0);
        EXPECT_EQ(b.compare, 0);
    }
}

TEST(BlockThresholds, AdjustmentCorrection) {
    // One block: the robust mean is its own threshold; 52..116 moves it by c - 84, outside by
    // the remainder of c - 84 over 32; mode 1 lowers by 8 more; the result is a grey level.
    struct Case {
        int16_t t;
        int adjustment;
        int16_t mode;
        int16_t grey;
    };
    // Worked on the inverted scale: 100 - 84 = 16 gives 116; for 150, 66 % 32 = 2 gives 152; for
    // 40, -44 % 32 = -12 gives 28, as the remainder keeps its sign. The last row reaches 250 + 6 +
    // 30 = 286 before the clamp.
    const Case cases[] = {
        {100, 0, 0, 255 - 116}, {100, -5, 0, 255 - 111}, {100, 0, 1, 255 - 108},
        {150, 0, 0, 255 - 152}, {40, 0, 0, 255 - 28},    {84, 0, 0, 255 - 84},
        {250, 30, 0, 0},  // clamped at 255 before turning into a grey level
    };
    const vi::BINARIZE_GRID g{1, 1, 1, 8, 8};
    for (const Case &c : cases) {
        vi::BLOCK_THRESH b{};
        b.threshold = c.t;
        ASSERT_EQ(vi::adjustBlockThresholds(&b, g, c.adjustment, c.mode), VI_OK);
        EXPECT_EQ(b.threshold, c.grey) << c.t << " " << c.adjustment;
    }
    // A narrow page range (41..87 wide) is unstretched: t = s + w x t / 255 + 8.
    vi::BLOCK_THRESH b{};
    b.threshold = 84;
    b.rangeStart = 100;
    b.rangeWidth = 60;
    ASSERT_EQ(vi::adjustBlockThresholds(&b, g, 0, 0), VI_OK);
    // 84 needs no correction, so t is 84. In integers 60 x 84 / 255 is 19, the sum is 127 and the
    // grey level 128.
    EXPECT_EQ(b.threshold, 255 - (100 + 60 * 84 / 255 + 8));
}

TEST(BlockThresholds, ThreeByThreeGridSmoothsToOneValue) {
    const vi::BINARIZE_GRID g{9, 3, 3, 8, 8};
    std::vector<vi::BLOCK_THRESH> blocks(9);
    const int16_t t[9] = {80, 90, 100, 85, 95, 70, 88, 92, 84};
    for (int i = 0; i < 9; ++i) blocks[i].threshold = t[i];
    ASSERT_EQ(vi::adjustBlockThresholds(blocks.data(), g, 0, 0), VI_OK);
    // Mean 87, deviation 8: every value counts, robust mean 87, correction 3.
    int sum = 0;
    // The values sum to 784, and raising each by 87 - 84 = 3 makes 811. In integers 811 / 9 is 90,
    // so all nine blocks, corners included, expect 255 - 90 = 165.
    for (int v : t) sum += v + 3;
    for (const auto &b : blocks) EXPECT_EQ(b.threshold, 255 - sum / 9);
}

TEST(BlockBinarization, SmallImageFallsBackToWholeImageThreshold) {
    Pict grey = vqtest::makeTextBlobs(300, 200, 400, 220, 30, 3);
    Pict a, b;
    ASSERT_EQ(MakeBinDataFromGrayscaleData(grey.get(), a.get(), 5, 0), VI_OK);
    ASSERT_EQ(VIMakeBinDataForWhole(grey.get(), b.get(), 5, 0), VI_OK);
    EXPECT_TRUE(vqtest::sameBits(*a, *b));
}

TEST(BlockBinarization, RefusesOtherDepthsAndPalettes) {
    Pict bits = vqtest::makeBits(100, 100);
    Pict out;
    EXPECT_EQ(MakeBinDataFromGrayscaleData(bits.get(), out.get(), 0, 0), VI_ERR_PARAM);
    Pict grey = makeGray(100, 100, [](int32_t, int32_t) { return 9; });
    vqtest::setPalette(*grey, {{0, 0, 0}});
    EXPECT_EQ(MakeBinDataFromGrayscaleData(grey.get(), out.get(), 0, 0), VI_ERR_PARAM);
    EXPECT_EQ(out->data, nullptr);
}

// Black pixels of bin in the page's paper (away from ink) and the share of ink found.
struct Score {
    int64_t paperBlack;
    double inkFound;
};

Score score(const vqtest::LitPage &page, const CPict &bin) {
    Score s{0, 0};
    int64_t ink = 0, found = 0;
    for (int32_t y = 0; y < page.grey->height; ++y) {
        for (int32_t x = 0; x < page.grey->width; ++x) {
            const bool black = vqtest::bitAt(bin, x, y);
            const uint8_t kind = page.kind[static_cast<size_t>(y) * page.grey->width + x];
            if (kind == vqtest::kPaper && black) ++s.paperBlack;
            if (kind == vqtest::kInk) {
                ++ink;
                found += black;
            }
        }
    }
    s.inkFound = ink > 0 ? static_cast<double>(found) / ink : 0;
    return s;
}

TEST(AdaptiveBinarization, UnevenlyLitCardBeatsTheGlobalThreshold) {
    const vqtest::LitPage page = vqtest::makeLitPage(1400, 840, 400, 7);
    Pict global, blocks, division;
    ASSERT_EQ(VIMakeBinDataForWhole(page.grey.get(), global.get(), 0, 0), VI_OK);
    ASSERT_EQ(MakeBinDataFromGrayscaleData(page.grey.get(), blocks.get(), 0, 0), VI_OK);
    // The fixed division gets its own copy because it writes to the source record: it fills in an
    // unknown resolution, as a test below checks.
    Pict grey = vqtest::copyOf(*page.grey);
    ASSERT_EQ(VIDevideFixedGrayImage2(grey.get(), division.get(), 0), VI_OK);

    const Score g = score(page, *global);
    const Score b = score(page, *blocks);
    const Score d = score(page, *division);
    const int64_t paper = page.paperPixels();
    // This lower bound shows that the page is hard enough. If one threshold coped with it, the
    // limits below would prove nothing about local thresholds.
    EXPECT_GT(g.paperBlack, paper / 10) << "the global threshold should fail on the dark side";
    EXPECT_LT(b.paperBlack, paper / 1000);
    EXPECT_LT(d.paperBlack, paper / 1000);
    EXPECT_GT(b.inkFound, 0.9);
    EXPECT_GT(d.inkFound, 0.9);
}

TEST(AdaptiveBinarization, OffsetAndModeOfTheBlockForm) {
    const vqtest::LitPage page = vqtest::makeLitPage(1400, 840, 400, 8);
    Pict plain, more, denoised;
    ASSERT_EQ(MakeBinDataFromGrayscaleData(page.grey.get(), plain.get(), 0, 0), VI_OK);
    ASSERT_EQ(MakeBinDataFromGrayscaleData(page.grey.get(), more.get(), 40, 0), VI_OK);
    ASSERT_EQ(MakeBinDataFromGrayscaleData(page.grey.get(), denoised.get(), 0, 1), VI_OK);
    EXPECT_GT(vqtest::countBits(*more), vqtest::countBits(*plain));
    EXPECT_EQ(plain->width, 1400);
    EXPECT_EQ(plain->cje, CalculateCje(1400, 1));
    EXPECT_EQ(plain->depth, 1);
    EXPECT_EQ(plain->xres, 400);
}

// Shared by stopper and the test below, since the callback has no context argument. g_steps counts
// the step reports of the current run, and the report numbered g_stopAt is answered with a stop.
int g_stopAt = 0;
int g_steps = 0;
int stopper(int phase, int32_t, int32_t) {
    if (phase == VI_PROGRESS_STEP && ++g_steps == g_stopAt) return 7;
    return 1;
}

TEST(AdaptiveBinarization, ProgressStopsTheWork) {
    const vqtest::LitPage page = vqtest::makeLitPage(1400, 840, 400, 9);
    vi::BINARIZE_GRID g;
    vi::calcBinarizeGrid(1400, 840, 400, 400, &g);
    // A stop during the statistics and one during the packing both come back.
    for (int stopAt : {1, g.rows + 1}) {
        g_stopAt = stopAt;
        g_steps = 0;
        VISetProgressCallback(stopper, nullptr);
        Pict out;
        // The callback's own return value comes back as the status. EXPECT and not ASSERT, so that
        // a failure still reaches the reset below.
        EXPECT_EQ(MakeBinDataFromGrayscaleData(page.grey.get(), out.get(), 0, 0), 7) << stopAt;
        VIResetProgressCallback();
        EXPECT_EQ(out->data, nullptr);
    }
}

TEST(FixedDivision, BlockSizes) {
    // The size grows with the resolution, 40 x 400 / 300 = 53, and is cut to the smaller side of
    // the image, so 80 becomes 30 or 20.
    EXPECT_EQ(vi::fixedDivisionBlockSize(300, 1000, 1000), 40);
    EXPECT_EQ(vi::fixedDivisionBlockSize(400, 1000, 1000), 53);
    EXPECT_EQ(vi::fixedDivisionBlockSize(600, 1000, 1000), 80);
    EXPECT_EQ(vi::fixedDivisionBlockSize(600, 1000, 30), 30);
    EXPECT_EQ(vi::fixedDivisionBlockSize(600, 20, 1000), 20);
}

TEST(FixedDivision, BlocksShareTheirBorders) {
    Pict grey = makeGray(
        120, 90, [](int32_t x, int32_t) { return x; }, 300);
    std::vector<vi::FIXED_DIV_BLOCK> blocks(9);
    vi::measureFixedDivisionBlocks(grey.get(), 40, 3, 3, blocks.data());
    // Blocks lie row by row, so index 1 is the middle of the top row. Limits are inclusive:
    // columns 40 to 80 are 41 pixels with mean 60. Outer blocks have their centre moved to the
    // image edge, here to row 0.
    const vi::FIXED_DIV_BLOCK &b = blocks[1];
    EXPECT_EQ(b.xFrom, 40);
    EXPECT_EQ(b.xTo, 80);
    EXPECT_EQ(b.yFrom, 0);
    EXPECT_EQ(b.yTo, 40);
    EXPECT_EQ(b.pixels, 41u * 41u);
    EXPECT_EQ(b.mean, 60);
    EXPECT_EQ(b.centreX, 60);
    EXPECT_EQ(b.centreY, 0);
    EXPECT_EQ(blocks[8].xTo, 119);
    EXPECT_EQ(blocks[8].yTo, 89);
    EXPECT_EQ(blocks[8].centreX, 119);
    EXPECT_EQ(blocks[8].centreY, 89);
    EXPECT_EQ(blocks[4].centreY, 60);
}

TEST(FixedDivision, UnknownResolutionIsTakenAs400) {
    Pict grey = makeGray(
        60, 60, [](int32_t, int32_t) { return 100; }, 0);
    grey->res = 0;
    Pict out;
    ASSERT_EQ(VIDevideFixedGrayImage2(grey.get(), out.get(), 0), VI_OK);
    EXPECT_EQ(grey->res, 400);
}

TEST(FixedDivision, UniformImageAndOffset) {
    // One group of level 200 only: no split, h = 200, bright mean 228, t = 209 everywhere;
    // pixels of 200 are black unless the offset reaches 9.
    struct Case {
        int16_t offset;
        bool black;
    };
    // A pixel is black when strictly below t less the offset: offset 8 gives the limit 201 and
    // blackens 200, offset 9 gives 200 and leaves it white.
    for (const Case c : {Case{0, true}, Case{8, true}, Case{9, false}, Case{10, false}}) {
        Pict grey = makeGray(
            200, 150, [](int32_t, int32_t) { return 200; }, 300);
        Pict out;
        ASSERT_EQ(VIDevideFixedGrayImage2(grey.get(), out.get(), c.offset), VI_OK);
        EXPECT_EQ(vqtest::countBits(*out), c.black ? 200 * 150 : 0) << c.offset;
    }
}

TEST(FixedDivision, SingleColumnHasNoSurface) {
    // Width 40 at 300 dpi: one column of blocks, the surface stays 255.
    Pict grey = makeGray(
        40, 200, [](int32_t x, int32_t) { return x < 20 ? 254 : 255; }, 300);
    // The limit is 255 less the offset. Offset 0 blackens 254 but not 255; offset 10 lowers the
    // limit to 245, so nothing is black. The second image uses 244 and 245 to straddle that
    // lowered limit.
    for (int16_t offset : {0, 10}) {
        Pict out;
        ASSERT_EQ(VIDevideFixedGrayImage2(grey.get(), out.get(), offset), VI_OK);
        EXPECT_EQ(vqtest::countBits(*out), offset == 0 ? 20 * 200 : 0);
    }
    Pict low = makeGray(
        40, 200, [](int32_t x, int32_t) { return x < 20 ? 244 : 245; }, 300);
    Pict out;
    ASSERT_EQ(VIDevideFixedGrayImage2(low.get(), out.get(), 10), VI_OK);
    EXPECT_EQ(vqtest::countBits(*out), 20 * 200);
}

TEST(FixedDivision, RefusesOtherDepths) {
    Pict bits = vqtest::makeBits(100, 100);
    Pict out;
    EXPECT_EQ(VIDevideFixedGrayImage2(bits.get(), out.get(), 0), VI_ERR_PARAM);
}

#ifdef VQ_FAULT_INJECTION
TEST(AdaptiveBinarizationFaults, NoMemoryReleasesTheDestination) {
    const vqtest::LitPage page = vqtest::makeLitPage(1400, 840, 400, 10);
    for (int failAt : {0, 1, 2}) {
        Pict a;
        // Armed right before the call and switched off with -1 before anything is checked, so the
        // failure hits the call under test and not the test's own allocations.
        vktalloc9FailAfter(failAt);
        const int16_t status = MakeBinDataFromGrayscaleData(page.grey.get(), a.get(), 0, 0);
        vktalloc9FailAfter(-1);
        EXPECT_EQ(status, VI_ERR_MEMORY) << failAt;
        EXPECT_EQ(a->data, nullptr);

        Pict grey = vqtest::copyOf(*page.grey);
        Pict b;
        vktalloc9FailAfter(failAt);
        const int16_t fixed = VIDevideFixedGrayImage2(grey.get(), b.get(), 0);
        vktalloc9FailAfter(-1);
        EXPECT_EQ(fixed, VI_ERR_MEMORY) << failAt;
        EXPECT_EQ(b->data, nullptr);
    }
}
#endif

}  // namespace
