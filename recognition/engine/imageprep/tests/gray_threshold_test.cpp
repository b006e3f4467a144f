// Grey thresholds, the image type and the global and block binarisations; the block method
// shared with the image library's fixed division.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "bit_images.h"
#include "engine_common.h"
#include "enomen.h"
#include "gray_blocks.h"
#include "synthetic_images.h"
#include "imageprep/imageprep_stage.h"

namespace {

using vqtest::Pict;

// A one-row grey image holding exactly the given count of each level.
Pict imageOfCounts(const std::vector<int> &counts) {
    // Levels go in ascending order, one entry per pixel, so the width is the sum of the counts and
    // x picks its level directly. The vector must hold 256 counts.
    std::vector<uint8_t> levels;
    for (int v = 0; v < 256; ++v) levels.insert(levels.end(), counts[v], static_cast<uint8_t>(v));
    return vqtest::makeGray(static_cast<int32_t>(levels.size()), 1,
                            [&](int32_t x, int32_t) { return levels[static_cast<size_t>(x)]; });
}

// Turns a sparse level-to-count map into the 256 counts imageOfCounts takes. Levels are used as
// indices unchecked, so they must lie in 0..255.
std::vector<int> spikes(const std::map<int, int> &at) {
    std::vector<int> c(256, 0);
    for (const auto &[level, count] : at) c[level] += count;
    return c;
}

// A bell curve of counts round mu. `total` is the count at the peak, not the sum: gauss(128, 15,
// 10000) puts 10000 pixels on level 128 and about 376000 in the whole one-row image. Far from mu
// the counts round to 0, leaving those levels empty.
std::vector<int> gauss(double mu, double sigma, double total) {
    std::vector<int> c(256, 0);
    for (int i = 0; i < 256; ++i) {
        c[i] = static_cast<int>(
            std::lround(total * std::exp(-(i - mu) * (i - mu) / (2 * sigma * sigma))));
    }
    return c;
}

// Adds two histograms level by level; a is taken by value, so the caller's vector is left as it
// was. Both need 256 entries.
std::vector<int> plus(std::vector<int> a, const std::vector<int> &b) {
    for (int i = 0; i < 256; ++i) a[i] += b[i];
    return a;
}

// A grey page whose pixels repeat a pattern of levels: every period-th pixel (counting along
// rows) is `odd`, the others `level`.
Pict mixedPage(int32_t width, int32_t height, uint8_t level, uint8_t odd, int period) {
    // The count runs on from row to row, so the pattern shifts between rows unless the period
    // divides the width. With width 240 and period 3 it does not shift, and the odd pixels form
    // whole columns.
    return vqtest::makeGray(width, height, [=](int32_t x, int32_t y) {
        return (x + y * width) % period == 0 ? odd : level;
    });
}

// One occupied level offers no split, and the functions differ in what they then return: 0 from
// the image and histogram versions, the level itself from the full statistics.
TEST(GrayThresholds, UniformImages) {
    for (int level : {0, 1, 100, 254, 255}) {
        SCOPED_TRACE(level);
        Pict grey = vqtest::makeGray(64, 48, [=](int32_t, int32_t) { return level; });
        int16_t t = -1;
        double sep = -1, dark = -1;
        ASSERT_EQ(calcOtsuThresholdOfGray(&t, grey.get(), &sep, &dark), 1);
        EXPECT_EQ(t, 0);
        EXPECT_EQ(sep, 0);
        // The dark share counts pixels at or below the threshold. With the threshold at 0 only
        // level 0 qualifies; level 1 already gives 0.
        EXPECT_EQ(dark, level == 0 ? 1.0 : 0.0);
        Pict bin;
        ASSERT_EQ(binarizeGrayOtsu(grey.get(), bin.get(), 0, 0), 1);
        EXPECT_EQ(vqtest::countBits(*bin), level == 0 ? 64 * 48 : 0);
        // The full statistics fall back to the occupied level.
        std::vector<double> shares(256, 0.0);
        shares[level] = 1.0;
        double m1, m2, w1, w2;
        EXPECT_EQ(calcOtsuThreshold(shares.data(), 256, &sep, &m1, &m2, &w1, &w2), level);
        // With nothing to average on one side, the means are the middles of the two ranges, in
        // whole numbers: level 100 gives 50 and 178, level 255 gives 127 and 255.
        EXPECT_EQ(m1, level / 2);
        EXPECT_EQ(m2, level + (256 - level) / 2);
        EXPECT_EQ(otsuThresholdOfHistogram(shares.data(), 256, &sep), 0);
        int type = 9;
        ASSERT_EQ(classifyImageByHistogram(&type, &t, grey.get()), 1);
        EXPECT_EQ(type, 2);  // the separability is 0
    }
}

// A one-bit image, an image without pixels and one whose header says width 0 are refused with
// -132. The threshold is still written: t starts at 0 so that the 128 shows.
TEST(GrayThresholds, RefusedImagesLeave128) {
    Pict bits = vqtest::makeBits(16, 16);
    Pict empty;
    Pict noWidth = vqtest::makeGray(8, 8, [](int32_t, int32_t) { return 10; });
    noWidth->width = 0;
    for (CPict *p : {bits.get(), empty.get(), noWidth.get()}) {
        int16_t t = 0;
        EXPECT_EQ(calcOtsuThresholdOfGray(&t, p, nullptr, nullptr), -132);
        EXPECT_EQ(t, 128);
        int type = 0;
        EXPECT_EQ(classifyImageByHistogram(&type, &t, p), -132);
    }
    // Depth and size are fine here; the palette alone makes the classification refuse the image.
    Pict palette = vqtest::makeGray(8, 8, [](int32_t, int32_t) { return 10; });
    vqtest::setPalette(*palette, {PaletteEntry{0, 0, 0}, PaletteEntry{255, 255, 255}});
    int type = 0;
    int16_t t = 0;
    EXPECT_EQ(classifyImageByHistogram(&type, &t, palette.get()), -132);
}

TEST(GrayThresholds, TwoSpikesOneToThree) {
    Pict grey = imageOfCounts(spikes({{30, 100}, {220, 300}}));
    std::vector<double> shares(256, 0.0);
    shares[30] = 0.25;
    shares[220] = 0.75;
    double sep, m1, m2, w1, w2;
    // Any threshold from 30 to 219 splits these two spikes equally well, and the lowest is the one
    // returned.
    EXPECT_EQ(calcOtsuThreshold(shares.data(), 256, &sep, &m1, &m2, &w1, &w2), 30);
    EXPECT_DOUBLE_EQ(m1, 30);
    EXPECT_DOUBLE_EQ(m2, 220);
    EXPECT_DOUBLE_EQ(w1, 0.25);
    // Neither class has any spread of its own, so the split explains the whole variance and the
    // separability reaches its top value.
    EXPECT_DOUBLE_EQ(sep, 1);
    int type = 9;
    int16_t t = 0;
    ASSERT_EQ(classifyImageByHistogram(&type, &t, grey.get()), 1);
    EXPECT_EQ(t, 30);
    EXPECT_EQ(type, 0);
    double dark = 0;
    ASSERT_EQ(calcOtsuThresholdOfGray(&t, grey.get(), &sep, &dark), 1);
    EXPECT_EQ(t, 30);
    EXPECT_DOUBLE_EQ(dark, 0.25);
}

// One histogram per rule, the rule named in the trace. Rules 6, 7 and 8 use the same levels, 100
// and 150, and differ only in class sizes: 20 to 80, 80 to 20, and 50 to 50. In rule 5 the split
// falls after 110, giving means 104 and 126, which are 22 apart: past the 15 of rule 1 but within
// 30.
TEST(GrayThresholds, EachTypeRule) {
    struct Case {
        const char *rule;
        std::vector<int> counts;
        int type;
    } cases[] = {
        {"1: class means under 15 apart", spikes({{100, 50}, {110, 50}}), -1},
        {"2: close, weak split, balanced classes", gauss(128, 15, 10000), -1},
        {"2: close, weak split, a small class with structure",
         plus(gauss(120, 8, 7000), gauss(150, 3, 3000)), 2},
        {"3: weak split", gauss(128, 40, 10000), 2},
        {"4: strong split far apart", spikes({{30, 100}, {220, 300}}), 0},
        {"5: strong split, means within 30", spikes({{100, 30}, {110, 20}, {120, 20}, {130, 30}}),
         2},
        {"6: a small dark class without structure", spikes({{100, 20}, {150, 80}}), 0},
        {"7: a small light class without structure", spikes({{100, 80}, {150, 20}}), 0},
        {"8: otherwise", spikes({{100, 50}, {150, 50}}), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        Pict grey = imageOfCounts(c.counts);
        // No case expects 9, so a type left unwritten fails the comparison.
        int type = 9;
        int16_t t = 0;
        ASSERT_EQ(classifyImageByHistogram(&type, &t, grey.get()), 1);
        EXPECT_EQ(type, c.type);
    }
}

TEST(GrayThresholds, ReversedAndNewImagePacking) {
    Pict grey = vqtest::makeGray(13, 3, [](int32_t x, int32_t) { return x * 20; });
    Pict bin = vqtest::makeImage(13, 3, 1);
    // Filling the buffer with ones makes both cleared padding bits and untouched bytes visible
    // below.
    std::memset(bin->data, 0xff, static_cast<size_t>(bin->cje) * 3);
    // Pixels 0..5 hold levels 0..100 and pixels 6..12 hold 120..240, so from the highest bit down
    // a row reads 00000011 11111000.
    binarizeByThresholdReversed(grey.get(), bin.get(), 100);
    // Levels 0..100 white, 120.. black; the bits after the 13th pixel are 0.
    EXPECT_EQ(bin.row(1)[0], 0x03);
    EXPECT_EQ(bin.row(1)[1], 0xf8);
    EXPECT_EQ(bin.row(1)[2], 0xff);  // beyond the pixel bytes: not written
    // The threshold must be compared as a signed number wider than a byte: -1 lies below level 0
    // and makes all pixels black, while 255 makes none black.
    binarizeByThresholdReversed(grey.get(), bin.get(), -1);
    EXPECT_EQ(bin.row(0)[0], 0xff);
    binarizeByThresholdReversed(grey.get(), bin.get(), 255);
    EXPECT_EQ(bin.row(0)[0], 0x00);
    Pict made;
    // The opposite polarity, in an image the call sets up itself: levels up to 100 are black, so
    // the first six pixels give 11111100. The 13 pixels fill 2 bytes, but the row takes 4.
    ASSERT_EQ(makeBinImageByThreshold(grey.get(), made.get(), 100), 1);
    EXPECT_EQ(made->depth, 1);
    EXPECT_EQ(made->cje, 4);
    EXPECT_EQ(made.row(2)[0], 0xfc);
    EXPECT_EQ(made.row(2)[1], 0x00);
}

TEST(GrayThresholds, WhiteOnDarkBlueComesOutBlackOnWhite) {
    // A dark card (level 40) with light writing (230) on an eighth of it.
    Pict grey = vqtest::makeGray(160, 80, [](int32_t x, int32_t y) {
        return x >= 40 && x < 120 && y >= 30 && y < 50 && (x / 4) % 2 == 0 ? 230 : 40;
    });
    // The light pixels are ten stripes, each 4 columns wide, over 20 rows: 800 of 12800 pixels.
    const int64_t writing = 20 * 40;
    Pict plain, turned;
    ASSERT_EQ(binarizeGrayOtsu(grey.get(), plain.get(), 0, 0), 1);
    EXPECT_EQ(vqtest::countBits(*plain), 160 * 80 - writing);
    // The last argument lets the polarity be turned when the dark class is the background. Without
    // it, above, the 12000 card pixels come out black.
    ASSERT_EQ(binarizeGrayOtsu(grey.get(), turned.get(), 0, 1), 1);
    EXPECT_EQ(vqtest::countBits(*turned), writing);
    // Column 40 starts a light stripe (40 / 4 = 10, even) and column 44 the gap after it (11,
    // odd).
    EXPECT_TRUE(vqtest::bitAt(*turned, 40, 30));
    EXPECT_FALSE(vqtest::bitAt(*turned, 44, 30));
    EXPECT_FALSE(vqtest::bitAt(*turned, 0, 0));
}

// The dark area is 78 x 63, or 4914 of 10000 pixels, so class sizes hardly tell writing from
// background. The outer edge is light, so the dark area stays black although turning is allowed.
TEST(GrayThresholds, BorderMeanDecidesBalancedImages) {
    // Half dark, half light: the border (mostly light here) decides the polarity.
    Pict grey = vqtest::makeGray(100, 100, [](int32_t x, int32_t y) {
        return x > 10 && x < 89 && y > 10 && y < 74 ? 30 : 220;
    });
    Pict bin;
    ASSERT_EQ(binarizeGrayOtsu(grey.get(), bin.get(), 0, 1), 1);
    EXPECT_TRUE(vqtest::bitAt(*bin, 50, 50));
    EXPECT_FALSE(vqtest::bitAt(*bin, 0, 0));
}

TEST(GrayBlocks, GridOfA100By80ImageAt300Dpi) {
    Pict grey = vqtest::makeGray(
        100, 80, [](int32_t x, int32_t) { return x; }, 300);
    // Blocks of 40 need 3 columns for 100 pixels and 2 rows for 80, both rounded up; the last
    // column is only partly filled.
    const int32_t f = engine_common::grayBlockSize(300, 100, 80);
    EXPECT_EQ(f, 40);
    const int32_t columns = (100 + f - 1) / f, rows = (80 + f - 1) / f;
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows, 2);
    std::vector<engine_common::GrayBlock> blocks(6);
    engine_common::measureGrayBlocks(grey.get(), f, columns, rows, blocks.data());
    // Each row is xFrom, xTo and centreX. Ends are inclusive and neighbours share their border
    // column, so column 40 belongs to blocks 0 and 1. The outer centres sit on the image's edges,
    // not in the middle of their blocks.
    const int32_t xs[3][3] = {{0, 40, 0}, {40, 80, 60}, {80, 99, 99}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(blocks[k].xFrom, xs[k][0]);
        EXPECT_EQ(blocks[k].xTo, xs[k][1]);
        EXPECT_EQ(blocks[k].centreX, xs[k][2]);
    }
    EXPECT_EQ(blocks[0].yFrom, 0);
    EXPECT_EQ(blocks[0].yTo, 40);
    EXPECT_EQ(blocks[0].centreY, 0);
    // Blocks are stored row by row, so with 3 columns index 3 starts the second row. Its end is
    // clipped to the last pixel row, 79.
    EXPECT_EQ(blocks[3].yFrom, 40);
    EXPECT_EQ(blocks[3].yTo, 79);
    EXPECT_EQ(blocks[3].centreY, 79);
    // Columns and rows 40 apart with both ends counted make 41 x 41 pixels. The level equals x, so
    // the mean of 40..80 is 60.
    EXPECT_EQ(blocks[1].pixels, 41u * 41u);
    EXPECT_EQ(blocks[1].mean, 60);
}

TEST(GrayBlocks, UniformImages) {
    for (int level : {0, 200, 250, 251, 254, 255}) {
        SCOPED_TRACE(level);
        Pict grey = vqtest::makeGray(
            200, 120, [=](int32_t, int32_t) { return level; }, 300);
        Pict bin;
        ASSERT_EQ(binarizeGrayBlockOtsu(grey.get(), bin.get()), 1);
        // A page without contrast goes wholly one way, with the limit between 250 and 251.
        EXPECT_EQ(vqtest::countBits(*bin), level <= 250 ? 200 * 120 : 0);
        // One block row: no threshold image, every pixel below 255 is black.
        Pict strip = vqtest::makeGray(
            200, 30, [=](int32_t, int32_t) { return level; }, 300);
        Pict out;
        ASSERT_EQ(binarizeGrayBlockOtsu(strip.get(), out.get()), 1);
        // Levels 251 and 254, white on the taller page, are black in the strip; only 255 stays
        // white.
        EXPECT_EQ(vqtest::countBits(*out), level < 255 ? 200 * 30 : 0);
    }
}

// Flat classes whose thresholds leave 0..255: kept modulo 256 by both libraries' block method.
TEST(GrayBlocks, ClassThresholdsAreStoredModulo256) {
    // classThreshold returns a plain int that may leave 0..255, while the block keeps a byte: 256
    // becomes 0, 257 becomes 1 and -4 becomes 252.
    struct Exact {
        std::map<int, int> counts;
        int threshold;
        uint8_t stored;
    } exact[] = {
        {{{250, 1}, {255, 1}}, 256, 0},
        {{{249, 1}, {255, 1}}, 257, 1},
        {{{0, 1}, {5, 3}}, -4, 252},
    };
    for (const Exact &c : exact) {
        SCOPED_TRACE(c.threshold);
        std::vector<uint64_t> counts(256, 0);
        uint64_t n = 0;
        for (const auto &[level, count] : c.counts) {
            counts[level] = count;
            n += count;
        }
        EXPECT_EQ(engine_common::classThreshold(counts.data(), n), c.threshold);
        // Both blocks get the same counts and groupValue, so pooling them would not change the
        // proportions and both must end with the same stored threshold.
        std::vector<engine_common::GrayBlock> blocks(2);
        for (auto &b : blocks) {
            for (const auto &[level, count] : c.counts) b.histogram[level] = count;
            b.pixels = static_cast<uint32_t>(n);
            b.groupValue = 20;
        }
        engine_common::assignClassThresholds(blocks.data(), 2);
        EXPECT_EQ(blocks[0].threshold, c.stored);
        EXPECT_EQ(blocks[1].threshold, c.stored);
    }
    // Whole pages of one such class (every third pixel odd): a near-white page whose class
    // threshold comes to 256 or 257 stays white, a near-black one at -3 or -4 turns black.
    struct Page {
        // The wrapped value decides the page: 257 is stored as 1, below all the near-white pixels,
        // and -4 as 252, above all the near-black ones. Clamping 257 to 255 instead would blacken
        // the pixels at 249.
        uint8_t level, odd;
        bool black;
    } pages[] = {{249, 255, false}, {247, 255, false}, {6, 0, true}};
    for (const Page &c : pages) {
        SCOPED_TRACE(static_cast<int>(c.level));
        Pict grey = mixedPage(240, 160, c.level, c.odd, 3);
        const int64_t expected = c.black ? 240 * 160 : 0;
        Pict engine;
        ASSERT_EQ(binarizeGrayBlockOtsu(grey.get(), engine.get()), 1);
        EXPECT_EQ(vqtest::countBits(*engine), expected);
        Pict imagelib;
        // The image library must give the same pixels as the engine, so a change to the shared
        // block method has to hold for both callers.
        ASSERT_EQ(VIDevideFixedGrayImage2(grey.get(), imagelib.get(), 0), VI_OK);
        EXPECT_EQ(vqtest::countBits(*imagelib), expected);
    }
}

TEST(GrayBlocks, ResolutionUnder10BecomesAndReusedOutputs) {
    Pict grey = vqtest::makeGray(
        120, 90, [](int32_t x, int32_t) { return x < 60 ? 40 : 200; }, 300);
    grey->res = 9;
    Pict bin;
    ASSERT_EQ(binarizeGrayBlockOtsu(grey.get(), bin.get()), 1);
    // The mended resolution is written into the source image itself, so the caller's grey image
    // changes.
    EXPECT_EQ(grey->res, 400);
    EXPECT_EQ(bin->depth, 1);
    EXPECT_EQ(bin->cje, 16);
    EXPECT_EQ(bin->res, 9);  // the header is copied before the resolution is mended
    // A buffer large enough is reused, one too small refused before anything is written.
    unsigned char *before = bin->data;
    ASSERT_EQ(binarizeGrayBlockOtsu(grey.get(), bin.get()), 1);
    // The same data pointer shows that the second run wrote into the existing buffer.
    EXPECT_EQ(bin->data, before);
    // A 16 x 16 bitmap cannot hold 120 x 90 pixels. The 0x5a fill and the old width show that
    // neither pixels nor header are touched when the call gives -111.
    Pict small = vqtest::makeImage(16, 16, 1);
    std::memset(small->data, 0x5a, static_cast<size_t>(small->cje) * 16);
    EXPECT_EQ(binarizeGrayBlockOtsu(grey.get(), small.get()), -111);
    EXPECT_EQ(binarizeGrayOtsu(grey.get(), small.get(), 0, 0), -111);
    EXPECT_EQ(small->width, 16);
    EXPECT_EQ(small.row(15)[0], 0x5a);
}

// The black counts tell the methods apart. For twoTone the global threshold 30 gives 100 and the
// block method 400, so mode 2 took the global one. For flat a global threshold of 100 would
// blacken only 50 pixels, while 128 blackens all 100.
TEST(GrayAuto, ModesAndTypes) {
    Pict twoTone = imageOfCounts(spikes({{30, 100}, {220, 300}}));  // type 0
    Pict flat = imageOfCounts(spikes({{100, 50}, {110, 50}}));      // type -1
    struct Case {
        const char *what;
        CPict *grey;
        int16_t mode;
        int64_t black;
    } cases[] = {
        {"mode 0", twoTone.get(), 0, 100},
        {"mode 1 (one block row: all below 255)", twoTone.get(), 1, 400},
        {"mode 2, type 0", twoTone.get(), 2, 100},
        {"mode 2, type -1 at 128", flat.get(), 2, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Pict bin;
        ASSERT_EQ(binarizeGrayAuto(c.grey, bin.get(), c.mode), 1);
        EXPECT_EQ(vqtest::countBits(*bin), c.black);
    }
    Pict bin = vqtest::makeImage(8, 8, 1);
    bin->data[0] = 0x81;
    // An unknown mode reports success yet leaves the output as it was, so a return of 1 alone does
    // not prove that a bitmap was made.
    EXPECT_EQ(binarizeGrayAuto(twoTone.get(), bin.get(), 3), 1);
    EXPECT_EQ(bin->width, 8);
    EXPECT_EQ(bin->data[0], 0x81);
    Pict bits = vqtest::makeBits(8, 8);
    Pict out;
    EXPECT_EQ(binarizeGrayAuto(bits.get(), out.get(), 2), -132);
}

}  // namespace
