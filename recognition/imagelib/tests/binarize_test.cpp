/*
 * Checks how grey images become 1-bit ones: by a fixed threshold, by a level found from the whole
 * image, and by one found from the inner area of a card. The expectations rest on one rule, that a
 * pixel at or below the threshold turns black, so many of them are pixel counts taken with
 * countBlack over small synthetic images. ConvertBinaryImageFromPict sits on top: it picks a way
 * by method number and decides whether the source keeps its pixels. The fault test steers
 * allocation failures through a global setting, which has to be switched off again after use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "binarize_internal.h"
#include "filter_test_images.h"
#include "synthetic_images.h"
#include "vktimgio.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using filtertest::allLevels;
using vqtest::makeGray;
using vqtest::makeImage;
using vqtest::Pict;

// A set bit is black and the leftmost pixel is the highest bit of its byte. Only columns below the
// width are read, so padding bits never count.
int countBlack(const Pict &bin) {
    int black = 0;
    for (int32_t y = 0; y < bin->height; ++y) {
        for (int32_t x = 0; x < bin->width; ++x) {
            black += (bin.row(y)[x / 8] & (0x80 >> (x % 8))) != 0;
        }
    }
    return black;
}

TEST(Thds2, Histograms) {
    std::vector<double> h(256, 0.0);
    // Starting from -1 shows that the separation is written even when there is no split to report.
    double sep = -1;
    EXPECT_EQ(thds2(h.data(), 0, &sep), 0);
    EXPECT_EQ(sep, 0);
    for (int level : {0, 77, 255}) {  // all share on one level: no split
        std::fill(h.begin(), h.end(), 0.0);
        h[level] = 1.0;
        sep = -1;
        EXPECT_EQ(thds2(h.data(), 256, &sep), 0) << level;
        EXPECT_EQ(sep, 0) << level;
    }
    std::fill(h.begin(), h.end(), 0.0);
    h[60] = 0.4;
    h[180] = 0.6;
    EXPECT_EQ(thds2(h.data(), 256, &sep), 60);  // two levels: the lower
    EXPECT_DOUBLE_EQ(sep, 1);
}

TEST(GlobalBinarization, ThresholdClampsAndModes) {
    // Threshold -> black pixels of the 256 levels; mode 1 adds 8 (the speck removal that
    // follows keeps a solid image as it is, so only the pixels are compared).
    struct Case {
        int16_t threshold;
        int16_t mode;
        int black;
    } cases[] = {{0, 0, 1},    {255, 0, 256}, {-1, 0, 1},    {256, 0, 256},
                 {-300, 0, 1}, {127, 0, 128}, {250, 1, 256}, {100, 1, 109}};
    // Black means level <= threshold, so threshold 127 gives the 128 levels 0..127. The mode 1
    // addition comes before the clamp: 100 + 8 = 108 blackens 109 levels, while 250 + 8 = 258 is
    // cut to 255 and blackens all 256.
    for (const Case &c : cases) {
        Pict grey = allLevels();
        Pict bin;
        int16_t status = VIMakeBinDataByThreshold(grey.get(), bin.get(), c.threshold, c.mode);
        if (c.mode == 0) {
            EXPECT_EQ(status, VI_OK);
        }
        EXPECT_EQ(bin->depth, 1);
        EXPECT_EQ(bin->width, 16);
        EXPECT_EQ(bin->cje, 4);
        EXPECT_EQ(countBlack(bin), c.black) << c.threshold << " mode " << c.mode;
    }
}

TEST(GlobalBinarization, WholeImageLevelPlusOffset) {
    // Two tones 40 and 210: the level is 40, so offset 0 blackens the dark third only.
    Pict grey = makeGray(
        30, 10, [](int32_t x, int32_t) { return x < 10 ? 40 : 210; }, 400);
    struct Case {
        int16_t offset;
        int black;
    } cases[] = {{0, 100}, {-1, 0}, {169, 100}, {170, 300}, {32000, 300}, {-32000, 0}};
    // The sum is compared inclusively: 40 + 169 = 209 leaves the 210 tone white, 40 + 170 = 210
    // takes it in. The large offsets end at 255 and 0, and at 0 even the dark tone stays white.
    for (const Case &c : cases) {
        Pict bin;
        ASSERT_EQ(VIMakeBinDataForWhole(grey.get(), bin.get(), c.offset, 0), VI_OK);
        EXPECT_EQ(countBlack(bin), c.black) << c.offset;
        EXPECT_EQ(bin->xres, 400);
    }
}

TEST(GlobalBinarization, RefusedSources) {
    Pict colour = makeImage(8, 8, 24);
    Pict indexed = makeImage(8, 8, 8);
    vqtest::setPalette(*indexed, {{0, 0, 0}});
    Pict empty;
    Pict grey = allLevels();
    Pict bin;
    EXPECT_EQ(VIMakeBinDataByThreshold(colour.get(), bin.get(), 9, 0), VI_ERR_PARAM);
    EXPECT_EQ(VIMakeBinDataForWhole(indexed.get(), bin.get(), 0, 0), VI_ERR_PARAM);
    EXPECT_EQ(CLMakeBinDataFromGrayscaleData(empty.get(), bin.get(), 0), VI_ERR_PARAM);
    EXPECT_EQ(CLMakeBinDataFromGrayscaleData(grey.get(), nullptr, 0), VI_ERR_PARAM);
    EXPECT_EQ(CLMakeBinDataFromGrayscaleData(grey.get(), grey.get(), 0), VI_ERR_PARAM);
    // Refusals come before the destination is touched, so bin is still an empty record after all
    // five calls.
    EXPECT_EQ(bin->data, nullptr);
    EXPECT_EQ(bin->depth, 0);
}

TEST(GlobalBinarization, ReusedDestination) {
    Pict grey = makeGray(13, 4, [](int32_t x, int32_t) { return x < 6 ? 0 : 255; });
    // Large enough: reused as it is, padding bytes keep their values.
    Pict bin = makeImage(64, 4, 1);
    // The pattern marks bytes the conversion does not write. It has to fill the old layout, before
    // the call shortens the rows to 4 bytes.
    std::memset(bin->data, 0xaa, static_cast<size_t>(bin->cje) * bin->height);
    unsigned char *buffer = bin->data;
    ASSERT_EQ(VIMakeBinDataByThreshold(grey.get(), bin.get(), 100, 0), VI_OK);
    EXPECT_EQ(bin->data, buffer);
    EXPECT_EQ(bin->cje, 4);
    EXPECT_EQ(bin->width, 13);
    for (int y = 0; y < 4; ++y) {
        // Columns 0..5 are black, giving 11111100. The second byte holds columns 8..12 and is
        // written whole, so its three unused bits are cleared too; bytes 2 and 3 lie past the 13
        // pixels.
        EXPECT_EQ(bin.row(y)[0], 0xfc);
        EXPECT_EQ(bin.row(y)[1], 0x00);
        EXPECT_EQ(bin.row(y)[2], 0xaa);
        EXPECT_EQ(bin.row(y)[3], 0xaa);
    }
    // Too small: -111 and the destination as it was.
    Pict small = makeImage(8, 2, 1);
    unsigned char *smallBuffer = small->data;
    EXPECT_EQ(VIMakeBinDataByThreshold(grey.get(), small.get(), 100, 0), VI_ERR_MEMORY);
    EXPECT_EQ(small->data, smallBuffer);
    EXPECT_EQ(small->width, 8);
    EXPECT_EQ(small->height, 2);
}

TEST(CardThreshold, OffsetsBeyondTheLevels) {
    Pict grey = vqtest::makeTextBlobs(400, 300, 300, 235, 30, 11);
    struct Case {
        int16_t offset;
        int black;
    } cases[] = {{-300, 0}, {-255, 0}, {300, 400 * 300}, {32767, 0}};
    // Offset 300 is clamped to 255 and blackens everything, and -255 cannot leave a threshold
    // above 0, which no pixel here is dark enough to meet.
    for (const Case &c : cases) {
        Pict bin;
        ASSERT_EQ(CLMakeBinDataFromGrayscaleData(grey.get(), bin.get(), c.offset), VI_OK);
        EXPECT_EQ(countBlack(bin), c.black) << c.offset;  // 32767 + t wraps below 0
    }
}

TEST(CardThreshold, MarginByResolution) {
    // Grainy paper (16 levels) with a grey bar over columns 40..59: inside a 60-pixel margin,
    // outside a 40-pixel one, where it becomes the most frequent level of both halves.
    auto card = [](int16_t dpi, bool bar) {
        return makeGray(
            400, 300,
            [bar](int32_t x, int32_t y) {
                if (bar && x >= 40 && x < 60) return 180;
                return 225 + (x + y) % 16;
            },
            dpi);
    };
    Pict paper = card(600, false);
    Pict at300 = card(300, true);
    Pict at399 = card(399, true);
    Pict at600 = card(600, true);
    // Over the 320 columns left by a 40-pixel margin the bar holds 20/320 = 6.3 % of the pixels,
    // and each of the 16 paper levels only about 5.9 %. The equal results at 300 and 399 dpi show
    // that the margin does not grow in between.
    const int plain = vi::calcCardThreshold(paper.get());
    EXPECT_NE(vi::calcCardThreshold(at300.get()), plain);
    EXPECT_EQ(vi::calcCardThreshold(at399.get()), vi::calcCardThreshold(at300.get()));
    EXPECT_EQ(vi::calcCardThreshold(at600.get()), plain);
}

TEST(CardThreshold, DarkCardAndTinyImage) {
    Pict dark = makeGray(300, 200, [](int32_t x, int32_t y) { return (x * 7 + y * 3) % 40; });
    EXPECT_EQ(vi::calcCardThreshold(dark.get()), 0);
    Pict bin;
    ASSERT_EQ(CLMakeBinDataFromGrayscaleData(dark.get(), bin.get(), 0), VI_OK);
    // Over 200 rows each column passes through all 40 levels five times, so level 0 occurs 300 x 5
    // = 1500 times.
    EXPECT_EQ(countBlack(bin), (300 * 200) / 40);  // only the level-0 pixels

    // No inner area (80 x 80 at 300 dpi): the whole-image level instead.
    Pict tiny = makeGray(80, 80, [](int32_t x, int32_t) { return x < 20 ? 50 : 200; });
    // A 40-pixel margin on both sides uses up all 80 columns. The whole-image level of two tones
    // is the lower one, as in the Thds2 test.
    EXPECT_EQ(vi::calcCardThreshold(tiny.get()), 50);
}

TEST(CardThreshold, TextCardSeparatesInkFromPaper) {
    Pict grey = vqtest::makeTextBlobs(600, 360, 300, 230, 40, 5);
    const int t = vi::calcCardThreshold(grey.get());
    EXPECT_GE(t, 40);
    EXPECT_LT(t, 230);
    Pict bin;
    ASSERT_EQ(CLMakeBinDataFromGrayscaleData(grey.get(), bin.get(), 0), VI_OK);
    int ink = 0;
    for (int32_t y = 0; y < 360; ++y) {
        for (int32_t x = 0; x < 600; ++x) ink += grey.row(y)[x] == 40;
    }
    // The ink is counted by its exact level, so this fails if a single paper pixel turns black or
    // an ink pixel is lost.
    EXPECT_EQ(countBlack(bin), ink);
}

TEST(ConvertBinaryImageFromPict, ByMethod) {
    Pict grey = vqtest::makeTextBlobs(200, 120, 300, 220, 50, 2);
    grey->yres = 310;
    Pict reference;
    ASSERT_EQ(VIMakeBinDataByThreshold(grey.get(), reference.get(), 127, 0), VI_OK);

    Pict bin;
    // The fifth argument, 1 here, lets the source keep its pixels. Method 6 must give the same
    // bits as the direct threshold call.
    ASSERT_EQ(ConvertBinaryImageFromPict(grey.get(), bin.get(), 127, 0, 1, 6), VI_OK);
    EXPECT_EQ(std::memcmp(bin->data, reference->data, static_cast<size_t>(bin->cje) * 120), 0);
    EXPECT_EQ(bin->xres, 300);
    EXPECT_EQ(bin->yres, 0);  // the shared grey record carries only xres
    EXPECT_EQ(bin->res, 0);
    EXPECT_NE(grey->data, nullptr);

    Pict none;
    // The stale width shows that method 3 succeeds by clearing the destination, not by leaving it
    // alone.
    none->width = 99;
    EXPECT_EQ(ConvertBinaryImageFromPict(grey.get(), none.get(), 127, 0, 1, 3), VI_OK);
    EXPECT_EQ(none->data, nullptr);
    EXPECT_EQ(none->width, 0);

    for (int16_t method : {0, 1, 8, -7}) {  // unknown methods change nothing
        Pict dst;
        unsigned char *pixels = grey->data;
        // The source is offered up with 0, yet a refused call must not release it.
        EXPECT_EQ(ConvertBinaryImageFromPict(grey.get(), dst.get(), 127, 0, 0, method),
                  VI_ERR_PARAM);
        EXPECT_EQ(grey->data, pixels);
    }
    EXPECT_EQ(ConvertBinaryImageFromPict(grey.get(), nullptr, 127, 0, 1, 6), VI_ERR_PARAM);
    EXPECT_EQ(ConvertBinaryImageFromPict(grey.get(), grey.get(), 127, 0, 1, 6), VI_ERR_PARAM);
}

TEST(ConvertBinaryImageFromPict, KeepOrGiveUpPixels) {
    Pict bits = vqtest::makeRandomBits(20, 6, 9);
    Pict copy;
    // A source that is already 1-bit is passed on without looking at the method, so even 42
    // succeeds. Kept pixels mean a separate copy; given up, the buffer itself moves to the
    // destination and the source is left with none.
    ASSERT_EQ(ConvertBinaryImageFromPict(bits.get(), copy.get(), 0, 0, 1, 42), VI_OK);
    ASSERT_NE(copy->data, bits->data);
    EXPECT_EQ(std::memcmp(copy->data, bits->data, static_cast<size_t>(bits->cje) * 6), 0);
    Pict taken;
    unsigned char *pixels = bits->data;
    ASSERT_EQ(ConvertBinaryImageFromPict(bits.get(), taken.get(), 0, 0, 0, 6), VI_OK);
    EXPECT_EQ(taken->data, pixels);
    EXPECT_EQ(bits->data, nullptr);
    EXPECT_EQ(taken->depth, 1);
    EXPECT_EQ(taken->width, 20);

    // An 8-bit grey source given up is released after the method has run.
    Pict grey = vqtest::makeGrayRamp(20, 6);
    Pict bin;
    ASSERT_EQ(ConvertBinaryImageFromPict(grey.get(), bin.get(), 100, 0, 0, 6), VI_OK);
    EXPECT_EQ(grey->data, nullptr);
    EXPECT_EQ(countBlack(bin), 6 * 8);  // x * 255 / 19 <= 100 for x 0..7
}

TEST(ConvertBinaryImageFromPict, ColourSourceTakesTheCardThresholdOfItsGrey) {
    Pict colour = vqtest::makeColorCard(500, 300, 300, 4);
    Pict grey;
    ASSERT_EQ(Convert24BitColorImageTo8BitGrayscaleImage(colour.get(), grey.get()), VI_OK);
    Pict expected;
    ASSERT_EQ(CLMakeBinDataFromGrayscaleData(grey.get(), expected.get(), 3), VI_OK);
    Pict bin;
    // Offset 3 must reach the card threshold unchanged, and the flag 0 has no effect on a colour
    // source.
    ASSERT_EQ(ConvertBinaryImageFromPict(colour.get(), bin.get(), 3, 0, 0, 7), VI_OK);
    EXPECT_NE(colour->data, nullptr);  // converted sources keep their pixels
    EXPECT_EQ(bin->yres, 300);
    EXPECT_EQ(std::memcmp(bin->data, expected->data, static_cast<size_t>(bin->cje) * 300), 0);
    EXPECT_GT(countBlack(bin), 0);
}

#ifdef VQ_FAULT_INJECTION
TEST(GlobalBinarization, OutOfMemory) {
    Pict grey = allLevels();
    Pict bin;
    // From here on allocations fail until -1 is set, which covers both calls below. Left on, it
    // would break whatever allocates next.
    vktalloc9FailAfter(0);
    EXPECT_EQ(VIMakeBinDataByThreshold(grey.get(), bin.get(), 9, 0), VI_ERR_MEMORY);
    EXPECT_EQ(CLMakeBinDataFromGrayscaleData(grey.get(), bin.get(), 0), VI_ERR_MEMORY);
    vktalloc9FailAfter(-1);
    EXPECT_EQ(bin->data, nullptr);
    EXPECT_EQ(bin->depth, 0);

    Pict bits = vqtest::makeRandomBits(8, 8, 1);
    vktalloc9FailAfter(0);
    EXPECT_EQ(ConvertBinaryImageFromPict(bits.get(), bin.get(), 0, 0, 1, 6), VI_ERR_MEMORY);
    vktalloc9FailAfter(-1);
    EXPECT_NE(bits->data, nullptr);
}
#endif

}  // namespace
