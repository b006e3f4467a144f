// Histogram searches, the level check and level table, highlight expansion, tone tables and
// curves, the toning, and the image library's exported tone table.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "fault_runs.h"
#include "pixel_bytes.h"
#include "synthetic_images.h"
#include "tone_operations.h"
#include "vktimgio_filters.h"

namespace {

using vqtest::bytesOf;
using vqtest::Pict;

using Histogram = std::array<double, 256>;

// Levels that are not listed get share 0, and the shares need not add up to 1. A level must lie in
// 0 to 255, as it indexes the array directly.
Histogram histogramOf(const std::vector<std::pair<int, double>> &shares) {
    Histogram h{};
    for (const auto &[level, share] : shares) h[level] = share;
    return h;
}

// An image 100 pixels wide whose pixels hold the levels with the given counts, row by row (a
// 24-bit image has grey pixels, whose luminance is their level).
Pict levelImage(const std::vector<std::pair<int, int>> &counts, int16_t depth) {
    // The total must be a multiple of 100, or the last pixels would be written below the image's
    // last row. The check can only be an EXPECT, since the function returns a value.
    int total = 0;
    for (const auto &c : counts) total += c.second;
    EXPECT_EQ(total % 100, 0);
    Pict pict = vqtest::makeImage(100, total / 100, depth);
    // Bytes per pixel: 1 for depth 8 and 3 for depth 24. A depth under 8 would give 0, and no
    // pixel would be written.
    const int step = depth / 8;
    int i = 0;
    for (const auto &[level, count] : counts) {
        for (int k = 0; k < count; ++k, ++i) {
            // Pixel i lies in row i / 100 and column i % 100. Rows are cje bytes apart, which
            // takes in padding at the row end.
            unsigned char *p = pict->data + (i / 100) * pict->cje + step * (i % 100);
            for (int c = 0; c < step; ++c) p[c] = static_cast<uint8_t>(level);
        }
    }
    return pict;
}

TEST(HistogramSearch, PeaksValleysAndRangeSums) {
    const Histogram h = histogramOf({{5, 0.0000005},
                                     {10, 0.3},
                                     {20, 0.002},
                                     {30, 0.0005},
                                     {40, 0.0001},
                                     {60, 0.3},
                                     {70, 0.005},
                                     {80, 0.002},
                                     {90, 0.3}});
    // The valley walk stops at the first share under 0.001, not at the weakest level.
    EXPECT_EQ(cap::findValleyLevel(h.data(), 0, 50), 30);
    // From 60 the shares fall over 70 (0.005) to 80 (0.002) and rise again at 90, so 80 is the
    // valley although it is not under 0.001.
    EXPECT_EQ(cap::findValleyLevel(h.data(), 55, 95), 80);
    // Bounds given in reverse order make the walk go down: from 90 to 80, where the rise at 70
    // ends it.
    EXPECT_EQ(cap::findValleyLevel(h.data(), 95, 55), 80);
    EXPECT_EQ(cap::findValleyLevel(h.data(), 0, 9), -1) << "level 5 is under the occupied share";
    // Peaks: the first met of equal shares.
    EXPECT_EQ(cap::findPeakLevel(h.data(), 0, 100), 10);
    // Levels 10, 60 and 90 share the maximum of 0.3, so the direction of the search alone decides
    // which one is returned.
    EXPECT_EQ(cap::findPeakLevel(h.data(), 100, 0), 90);
    EXPECT_EQ(cap::findPeakLevel(h.data(), 0, 9), -1);

    // Both ends count: 0.002 at level 20 and 0.0005 at level 30. Exchanged bounds must give the
    // same sum.
    EXPECT_NEAR(cap::sumHistogramRange(h.data(), 20, 30), 0.0025, 1e-15);
    EXPECT_NEAR(cap::sumHistogramRange(h.data(), 30, 20), 0.0025, 1e-15);
    double total = 0;
    for (double s : h) total += s;
    // Bounds outside 0 to 255 must be cut to the array and not read beyond it.
    EXPECT_DOUBLE_EQ(cap::sumHistogramRange(h.data(), -40, 400), total);
    EXPECT_DOUBLE_EQ(cap::sumHistogramRange(h.data(), 90, 1000), 0.3);
}

TEST(LevelCheck, RangeAndPeakRules) {
    struct Case {
        const char *name;
        std::vector<std::pair<int, int>> counts;  // of 1000 pixels
        int answer;
    };
    // Level 20 is the single highest peak with 150 pixels, while the ten levels from 130 to 220
    // hold 85 each, 850 of 1000 together. The answer 1 must come from that mass, not from the
    // peak.
    std::vector<std::pair<int, int>> spread = {{20, 150}};
    for (int level = 130; level <= 220; level += 10) spread.push_back({level, 85});
    for (const Case &c : {
             Case{"narrow range", {{100, 500}, {200, 500}}, 1},
             Case{"strong upper peak", {{20, 100}, {220, 900}}, 1},
             Case{"two equal peaks", {{20, 500}, {220, 500}}, 0},
             Case{"bulk above the split", spread, 1},
         }) {
        SCOPED_TRACE(c.name);
        // Depth 24 is needed here: an 8-bit image is refused, as the end of this test shows.
        Pict image = levelImage(c.counts, 24);
        Histogram h{};
        EXPECT_EQ(cap::checkLevels(image.get(), h.data()), c.answer);
        // The call also hands the histogram back, as shares of the 1000 pixels: 500 of them give
        // 0.5.
        EXPECT_DOUBLE_EQ(h[c.counts[0].first], c.counts[0].second / 1000.0) << "filled";
    }
    Pict grey = vqtest::makeGrayRamp(10, 10);
    Histogram h{};
    EXPECT_EQ(cap::checkLevels(grey.get(), h.data()), -132);
}

TEST(LevelTable, IdentityCasesAndTheMapping) {
    auto identity = [](const uint8_t *t) {
        for (int j = 0; j < 256; ++j)
            if (t[j] != j) return false;
        return true;
    };
    std::array<uint8_t, 256> table{};
    // The lighter of the two levels is only 100, too dark to serve as white point; in the next
    // case the darker one is 140, too light for a black point. In both the table must leave the
    // levels as they are.
    cap::makeLevelTable(histogramOf({{40, 0.5}, {100, 0.5}}).data(), table.data());
    EXPECT_TRUE(identity(table.data())) << "no white point";
    cap::makeLevelTable(histogramOf({{140, 0.5}, {200, 0.5}}).data(), table.data());
    EXPECT_TRUE(identity(table.data())) << "no black point";
    // Both points exist here, but they already span nearly the full range, so stretching is left
    // out.
    cap::makeLevelTable(histogramOf({{3, 0.3}, {252, 0.7}}).data(), table.data());
    EXPECT_TRUE(identity(table.data())) << "w >= 250 and b <= 5";

    struct Case {
        const char *name;
        Histogram histogram;
        int b, w;  // worked out by hand
    };
    // Black point 60 with the median 60: b = min(60, 60), at most 25; white 200 raised to 230.
    Histogram capped = histogramOf({{40, 0.1}, {60, 0.2}, {200, 0.7}});
    // Black point 8 holds under 0.2 of the lower half's 0.45: b is the median, the level at
    // which 0.05 + 0.04 n first exceeds 0.225 (n = 5: level 13).
    Histogram median = histogramOf({{8, 0.05}, {200, 0.55}});
    for (int level = 9; level <= 18; ++level) median[level] = 0.04;
    // White point 240 kept; black point 10 is also the median (0.2 of the lower half's 0.35).
    Histogram black = histogramOf({{10, 0.2}, {30, 0.15}, {240, 0.65}});
    // The expected table is built from b and w alone, so a failure in this loop means that a wrong
    // point was picked or that the mapping itself differs.
    for (const Case &c : {Case{"capped", capped, 25, 230}, Case{"median", median, 13, 230},
                          Case{"black point", black, 10, 240}}) {
        SCOPED_TRACE(c.name);
        cap::makeLevelTable(c.histogram.data(), table.data());
        for (int j = 0; j < 256; ++j) {
            int want = j;
            // Levels under 5 and over 250 keep their value, whatever the two points are.
            if (j >= 5 && j <= 250) {
                // Adding 0.5 before the floor rounds to nearest. With b = 25 and w = 230, level 60
                // gives 35 x 250 / 205 = 42.7, so 43.
                const double v = std::floor((j - c.b) * 250.0 / (c.w - c.b) + 0.5);
                // The result stays within 5 to 250: level 25 maps to 0 and becomes 5, level 240
                // maps to 262 and becomes 250.
                want = static_cast<int>(std::clamp(v, 5.0, 250.0));
            }
            ASSERT_EQ(table[j], want) << j;
        }
    }
    // The table still holds the last case of the loop, so it is built again before single entries
    // are checked.
    cap::makeLevelTable(capped.data(), table.data());
    EXPECT_EQ(table[128], 126);  // 103 x 250 / 205 = 125.6
    EXPECT_EQ(table[25], 5);
    EXPECT_EQ(table[240], 250);
    EXPECT_EQ(table[2], 2);
}

TEST(HighlightExpansion, LeavesImagesWithoutAThinTail) {
    struct Case {
        const char *name;
        std::vector<std::pair<int, int>> counts;
    };
    // Each image lacks something else: a level above 128; thin levels below the peak at 200 before
    // the next level, 100; a tail high enough, as this one ends at 135; and levels under the thin
    // tail 244 to 240, where the next one is already 60.
    for (const Case &c : {
             Case{"nothing above 128", {{40, 500}, {128, 500}}},
             Case{"walk reaches 129", {{200, 600}, {100, 400}}},
             Case{"tail ends below 151",
                  {{140, 500}, {139, 1}, {138, 1}, {137, 1}, {136, 1}, {135, 1}, {60, 495}}},
             Case{"high tail without body",
                  {{245, 500}, {244, 1}, {243, 1}, {242, 1}, {241, 1}, {240, 1}, {60, 495}}},
         }) {
        SCOPED_TRACE(c.name);
        Pict image = levelImage(c.counts, 8);
        const std::vector<uint8_t> before = bytesOf(*image);
        // The answer 1 means that the image was handled, not that it changed; only the byte
        // comparison shows that it was left alone.
        ASSERT_EQ(cap::expandHighlights(image.get()), 1);
        EXPECT_EQ(bytesOf(*image), before);
    }
}

TEST(HighlightExpansion, MapsByTheTableOfTheValley) {
    // 10000 pixels: the paper peak at 240 (0.5) ends in five thin levels 239..235, so w = 235;
    // 234 is above 230.4, and 200, 180 and 160 (0.05 each) are the body the second walk needs.
    // From 128 down, 120 (0.1) and 100 (0.005) are weaker in turn and 90 (0.0005) is under
    // 0.001, which ends the valley walk: C = 90.
    std::vector<std::pair<int, int>> counts = {
        {240, 5000}, {239, 10},  {238, 10},   {237, 10}, {236, 10}, {235, 10}, {200, 500},
        {180, 500},  {160, 500}, {120, 1000}, {100, 50}, {90, 5},   {50, 2395}};
    // Both depths must give the same result, since the 24-bit pixels are grey with their level as
    // luminance.
    for (int16_t depth : {8, 24}) {
        SCOPED_TRACE(depth);
        Pict image = levelImage(counts, depth);
        ASSERT_EQ(cap::expandHighlights(image.get()), 1);
        const int C = 90;
        auto mapped = [&](int j) {
            // Levels under the valley and above 249 stay as they are. In this image that is 50,
            // which must not change.
            if (j < C || j > 249) return j;
            const double v = C + std::pow((j - C) / 255.0, 0.5555555555555556) * 255;
            // The exponent is under 1, so levels above C are lifted, then cut to whole numbers.
            // Level 120 gives 90 + (30 / 255) ^ 0.5556 x 255 = 167.7, so 167; level 240 gives
            // about 280 and is held at 250.
            return static_cast<int>(std::clamp(v, 5.0, 250.0));
        };
        EXPECT_EQ(mapped(100), 132);
        EXPECT_EQ(mapped(120), 167);
        EXPECT_EQ(mapped(240), 250);
        // i is the index of the first pixel of each level, moved on by the count of the level
        // before. One pixel per level is compared.
        int i = 0;
        for (const auto &[level, count] : counts) {
            const unsigned char *p = image->data + (i / 100) * image->cje + (depth / 8) * (i % 100);
            EXPECT_EQ(p[0], mapped(level)) << level;
            // The last byte of the pixel: the third channel at depth 24, and at depth 8 the same
            // byte as above.
            EXPECT_EQ(p[depth / 8 - 1], mapped(level)) << level;
            i += count;
        }
    }
    Pict bits = vqtest::makeImage(8, 8, 1);
    EXPECT_EQ(cap::expandHighlights(bits.get()), -132);
}

TEST(ToneTables, LinearAndPaletteTables) {
    std::array<double, 256> table{};
    // Each entry is 2j - 10, raised to 0 when negative: 5 gives 0 and 6 gives 2. With the last
    // argument false there is no upper limit, so level 200 keeps 390.
    cap::makeLinearTable(table.data(), 2.0, -10.0, false);
    EXPECT_EQ(table[0], 0.0);
    EXPECT_EQ(table[5], 0.0);
    EXPECT_EQ(table[6], 2.0);
    EXPECT_EQ(table[200], 390.0);
    // The same line with the upper limit on: 390 becomes 255, while 190 at level 100 is under the
    // limit and stays.
    cap::makeLinearTable(table.data(), 2.0, -10.0, true);
    EXPECT_EQ(table[200], 255.0);
    EXPECT_EQ(table[100], 190.0);

    Pict palette = vqtest::makePaletteImage(2, 2, {{10, 100, 200}, {0, 1, 2}}, 0, {});
    // The offset of 0.75 shows that palette entries are cut and not rounded: 10 gives 5.75 and
    // must become 5, and 2 gives 1.75 and must become 1.
    cap::makeLinearTable(table.data(), 0.5, 0.75, true);
    ASSERT_EQ(cap::applyPaletteTone(palette.get(), table.data()), 1);
    EXPECT_EQ(palette->palette[0].red, 5);
    EXPECT_EQ(palette->palette[0].green, 50);
    EXPECT_EQ(palette->palette[0].blue, 100);
    EXPECT_EQ(palette->palette[1].blue, 1);
    Pict grey = vqtest::makeGrayRamp(4, 4);
    EXPECT_EQ(cap::applyPaletteTone(grey.get(), table.data()), -132);
}

TEST(ToneCurves, GammaAndSquareRoot) {
    // One row of 100 pixels: the first 50 have level 64 and the other 50 level 32, so pixel 50 is
    // the first with level 32.
    auto level64 = [](int16_t depth) {
        Pict image = levelImage({{64, 50}, {32, 50}}, depth);
        return image;
    };
    {
        Pict image = level64(8);
        const std::vector<uint8_t> before = bytesOf(*image);
        // Gamma 1 must not alter a byte, so the next call still starts from level 64.
        ASSERT_EQ(cap::applyGammaTone(image.get(), 1.0), 1);
        EXPECT_EQ(bytesOf(*image), before);
        // Gamma 2 is the square root on a scale of 0 to 1: 255 x sqrt(64 / 255) = 127.75, cut to
        // 127.
        ASSERT_EQ(cap::applyGammaTone(image.get(), 2.0), 1);
        EXPECT_EQ(image->data[0], 127);
        EXPECT_EQ(cap::applyGammaTone(image.get(), 0.0), -132);
        EXPECT_EQ(cap::applyGammaTone(image.get(), 6.0), -132);
        // NaN compares false with any bound, so a test for "too small or too large" alone would
        // let it through.
        EXPECT_EQ(cap::applyGammaTone(image.get(), std::nan("")), -132);
    }
    {
        Pict image = level64(24);
        ASSERT_EQ(cap::applyGammaTone(image.get(), 2.0), 1);
        EXPECT_EQ(image->data[2], 127);
    }
    Pict bits = vqtest::makeImage(8, 8, 1);
    EXPECT_EQ(cap::applyGammaTone(bits.get(), 2.0), -132);
    EXPECT_EQ(cap::applySquareRootTone(bits.get()), -132);

    Pict grey = level64(8);
    // A grey image gets the plain root, the same 127 as with gamma 2. Colour and palette images
    // below follow 2f - sqrt f instead.
    ASSERT_EQ(cap::applySquareRootTone(grey.get()), 1);
    EXPECT_EQ(grey->data[0], 127);
    Pict colour = level64(24);
    ASSERT_EQ(cap::applySquareRootTone(colour.get()), 1);
    // Byte 150 is the first channel of pixel 50. With f = 0.1255 the curve gives 0.251 - 0.354,
    // which is under 0 and is held at 0.
    EXPECT_EQ(colour->data[50 * 3], 0) << "32 lies where 2f - sqrt f is negative";
    // For 64 the two terms nearly cancel: 0.50196 - 0.50098 = 0.00098, and times 255 that is 0.25,
    // cut to 0.
    EXPECT_EQ(colour->data[0], 0) << "so does 64 (f = 0.251)";
    Pict palette = vqtest::makePaletteImage(2, 2, {{255, 128, 64}}, 0, {});
    ASSERT_EQ(cap::applySquareRootTone(palette.get()), 1);
    // At f = 1 the curve gives 2 - 1 = 1, so full white is kept.
    EXPECT_EQ(palette->palette[0].red, 255);
    EXPECT_EQ(palette->palette[0].green, 75);  // (2 x 0.502 - 0.7085) x 255
    EXPECT_EQ(palette->palette[0].blue, 0);
}

TEST(Toning, PaletteAndDepths) {
    std::array<PaletteEntry, 256> brown{};
    cap::makeToningPalette(brown.data());
    auto same = [](const PaletteEntry &e, int r, int g, int b) {
        return e.red == r && e.green == g && e.blue == b;
    };
    // The palette runs backwards: index 0 is white and 255 is black, with the brown tone at 204
    // and 205. Since the index is the pixel's luminance, toning turns light and dark around.
    EXPECT_TRUE(same(brown[0], 255, 255, 255));
    EXPECT_TRUE(same(brown[204], 75, 62, 22));
    EXPECT_TRUE(same(brown[205], 75, 62, 22));
    EXPECT_TRUE(same(brown[255], 0, 0, 0));
    // Index 102 is half of 204. Green gives (255 + 62) / 2 = 158.5 and blue (255 + 22) / 2 =
    // 138.5, both rounded up.
    EXPECT_TRUE(same(brown[102], 165, 159, 139)) << "halfway: (255 + 75) / 2 rounded";
    for (int i = 1; i < 256; ++i) EXPECT_LE(brown[i].red, brown[i - 1].red) << i;

    // Nine columns need a second byte in each row of a 1-bit image, so the conversion cannot treat
    // a row as one byte.
    Pict bits = vqtest::makeImage(9, 3, 1);
    bits->data[0] = 0x80;  // pixel (0, 0) black
    ASSERT_EQ(cap::applyToning(bits.get()), 1);
    ASSERT_EQ(bits->depth, 8);
    ASSERT_EQ(bits->palnum, 256);
    // The image now holds luminances as palette indexes. The black pixel has index 0, which the
    // toning palette shows as white.
    EXPECT_EQ(bits->data[0], 0);
    EXPECT_EQ(bits->data[1], 255);
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(same(bits->palette[i], brown[i].red, brown[i].green, brown[i].blue)) << i;

    Pict nibbles = vqtest::makeImage(3, 2, 4);
    vqtest::setPalette(*nibbles, {{0, 0, 0}, {255, 255, 255}, {200, 100, 50}});
    // The high half of a byte is the left pixel, so 0x12 gives palette entry 1 and then entry 2.
    nibbles->data[0] = 0x12;  // pixels 1 and 2
    // The third pixel takes only the high half of this byte, entry 0, which is black.
    nibbles->data[1] = 0x00;
    ASSERT_EQ(cap::applyToning(nibbles.get()), 1);
    ASSERT_EQ(nibbles->depth, 8);
    EXPECT_EQ(nibbles->width, 3);
    EXPECT_EQ(nibbles->data[0], 255);
    // The weights 77, 150 and 29 add up to 256, so white keeps luminance 255. This entry gives
    // 31850 >> 8 = 124.
    EXPECT_EQ(nibbles->data[1], (77 * 200 + 150 * 100 + 29 * 50) >> 8);
    EXPECT_EQ(nibbles->data[2], 0);
    EXPECT_TRUE(same(nibbles->palette[204], 75, 62, 22));

    Pict colour = vqtest::makeRgbImage(2, 1, {0, 0, 1, 0, 200, 100, 50}, {{1, 0, 1, 0, 0, 0, 0}});
    ASSERT_EQ(cap::applyToning(colour.get()), 1);
    const PaletteEntry &e = brown[(77 * 200 + 150 * 100 + 29 * 50) >> 8];
    // A 24-bit image keeps its depth, and its pixels take the colour found in the palette at their
    // luminance, here index 124. The bytes are compared in the order red, green, blue.
    EXPECT_TRUE(same({colour->data[0], colour->data[1], colour->data[2]}, e.red, e.green, e.blue));
    EXPECT_EQ(colour->data[3], 255) << "black has luminance 0: white";

    Pict palette = vqtest::makePaletteImage(2, 1, {{255, 255, 255}, {0, 0, 0}}, 1, {});
    ASSERT_EQ(cap::applyToning(palette.get()), 1);
    // In a palette image the entries are replaced. White has luminance 255 and takes the last
    // toning colour, black; black becomes white in the same way.
    EXPECT_TRUE(same(palette->palette[0], 0, 0, 0));
    EXPECT_TRUE(same(palette->palette[1], 255, 255, 255));
}

TEST(ExportedToneTable, DepthsAndTheDynamicSymbol) {
    std::array<double, 256> half{};
    for (int i = 0; i < 256; ++i) half[i] = i / 2.0;
    Pict bits = vqtest::makeImage(8, 2, 1);
    // A depth it cannot handle gives -131, while a missing table gives -132.
    EXPECT_EQ(applyToneTable(bits.get(), half.data()), -131);
    Pict grey = vqtest::makeGrayRamp(256, 1);
    ASSERT_EQ(applyToneTable(grey.get(), half.data()), 1);
    // 255 / 2 is 127.5, and the fraction is cut off.
    EXPECT_EQ(grey->data[255], 127);
    EXPECT_EQ(applyToneTable(grey.get(), nullptr), -132);

    // RTLD_NOW resolves the library's functions at once, so one that is missing fails here and not
    // at a later call.
    void *library = dlopen(VQ_IMAGELIB_SO, RTLD_NOW | RTLD_LOCAL);
    // Asserted, because a null handle can make dlsym search the running program, where the symbol
    // might be found without the library.
    ASSERT_NE(library, nullptr) << dlerror();
    // The lookup uses the plain name, so the function must keep C linkage and stay visible in the
    // library's dynamic symbols.
    EXPECT_NE(dlsym(library, "applyToneTable"), nullptr);
    dlclose(library);
}

#ifdef VQ_FAULT_INJECTION
TEST(ToneOperations, RefusedAllocationsGiveNoMemory) {
    auto check = [](int16_t status, long n) { EXPECT_EQ(status, -111) << n; };
    // Two equal peaks, an image that checkLevels answers with 0 once it gets its memory; 0 is
    // therefore the expected end of the run.
    Pict colour = levelImage({{20, 500}, {220, 500}}, 24);
    Histogram h{};
    EXPECT_EQ(vqtest::runUntilNoRefusal(
                  4, 1, [&] { return cap::checkLevels(colour.get(), h.data()); }, check),
              0);
    // This image has no thin tail, so even the run that succeeds leaves it alone and the result is
    // 1.
    Pict unchanged = levelImage({{200, 600}, {100, 400}}, 24);
    EXPECT_EQ(vqtest::runUntilNoRefusal(
                  4, 1, [&] { return cap::expandHighlights(unchanged.get()); }, check),
              1);
    for (int16_t depth : {1, 4}) {
        // A refused run leaves the image as it was, so the next run starts from it again.
        Pict image = vqtest::makeImage(9, 3, depth);
        EXPECT_EQ(vqtest::runUntilNoRefusal(
                      4, 1, [&] { return cap::applyToning(image.get()); }, check),
                  1);
        // The depth changes only in the run that succeeds, which shows that the conversion was
        // really carried out.
        EXPECT_EQ(image->depth, 8);
    }
}
#endif

}  // namespace
