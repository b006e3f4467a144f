// The Korean image-preparation forms: the grey statistics of a rectangle (two-pass deviation)
// and the 1-bit scaling, against plain references written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "enomen.h"
#include "bit_images.h"
#include "gray_blocks.h"
#include "ksc_layout.h"
#include "synthetic_images.h"

namespace {

// Checks two image routines by building synthetic images in memory, running the engine on them and
// comparing the results with values computed in the tests. The grey tests go through measure(),
// which packs the outputs of measureRectGrayStats_KSC into one Stats and marks them beforehand so
// that an unwritten output shows. The scaling tests call scaleBinImageXY_KSC and compare pixels
// through bit(), either directly or through expectReference(), which recomputes the whole
// destination. No test depends on another or on a data folder.
struct Stats {
    int mean;
    double deviation;
    int32_t count;
    std::vector<int32_t> histogram = std::vector<int32_t>(256, -1);
};

Stats measure(const CPict *image, int32_t l, int32_t t, int32_t r, int32_t b) {
    // The count, deviation and histogram start at -1, a value no measurement can give, so an
    // output the routine leaves untouched fails the comparison instead of passing as 0.
    Stats s{};
    s.histogram.assign(256, -1);
    s.count = -1;
    s.deviation = -1;
    // All four corners are inclusive: l equal to r is one column, and r = l - 1 is an empty
    // rectangle.
    s.mean = eng::measureRectGrayStats_KSC(&s.deviation, s.histogram.data(), &s.count, image, l, t,
                                           r, b);
    return s;
}

TEST(KscGrayStats, SmallAndEmptyAndConstantRectangles) {
    vqtest::Pict gray = vqtest::makeGray(40, 30, [](int32_t x, int32_t y) {
        return static_cast<uint8_t>(x < 20 ? 77 : (x * 7 + y * 13) % 256);
    });
    // A single pixel has no spread, so the deviation must be 0 and not a division by n - 1 = 0.
    // Its value is 25 * 7 + 4 * 13 = 227, below 256.
    const Stats one = measure(gray.get(), 25, 4, 25, 4);
    EXPECT_EQ(one.count, 1);
    EXPECT_EQ(one.deviation, 0.0);
    EXPECT_EQ(one.mean, (25 * 7 + 4 * 13) % 256);
    EXPECT_EQ(one.histogram[one.mean], 1);

    const Stats constant = measure(gray.get(), 0, 0, 19, 29);
    EXPECT_EQ(constant.count, 600);
    EXPECT_EQ(constant.deviation, 0.0) << "exactly: the differences are all 0";
    EXPECT_EQ(constant.mean, 77);

    // One rectangle has its right edge before its left, the other its bottom above its top. Both
    // must report zeros and also clear the histogram: all 256 entries change from -1 to 0.
    for (auto [l, t, r, b] : {std::array<int32_t, 4>{5, 5, 4, 9}, {5, 5, 9, 4}}) {
        const Stats empty = measure(gray.get(), l, t, r, b);
        EXPECT_EQ(empty.mean, 0);
        EXPECT_EQ(empty.count, 0);
        EXPECT_EQ(empty.deviation, 0.0);
        EXPECT_EQ(std::count(empty.histogram.begin(), empty.histogram.end(), 0), 256);
    }
}

TEST(KscGrayStats, AgreesWithTheOnePassFormulaOnRandomRectangles) {
    vqtest::Random rng(145);
    vqtest::Pict gray = vqtest::makeGray(97, 61, [&](int32_t, int32_t) { return rng.byte(); });
    for (int trial = 0; trial < 200; ++trial) {
        const int32_t l = static_cast<int32_t>(rng.unit() * 97),
                      t = static_cast<int32_t>(rng.unit() * 61);
        // The extent is drawn from what remains to the right of l, which keeps r inside the 97
        // columns; b does the same for the 61 rows.
        const int32_t r = l + static_cast<int32_t>(rng.unit() * (97 - l));
        const int32_t b = t + static_cast<int32_t>(rng.unit() * (61 - t));
        int64_t sum = 0, squares = 0;
        for (int32_t y = t; y <= b; ++y) {
            for (int32_t x = l; x <= r; ++x) {
                const int v = gray.row(y)[x];
                sum += v;
                squares += v * v;
            }
        }
        const double n = double(r - l + 1) * (b - t + 1);
        const double mean = sum / n;
        // Sample deviation with divisor n - 1. For the values 1 and 3: sum 4, squares 10, mean 2,
        // so (10 - 2 * 4) / 1 = 2 and the deviation is about 1.414.
        const double onePass = n < 2 ? 0 : std::sqrt((squares - n * mean * mean) / (n - 1));
        const Stats s = measure(gray.get(), l, t, r, b);
        EXPECT_EQ(s.count, static_cast<int32_t>(n));
        EXPECT_EQ(s.mean, static_cast<int>(mean + 0.5));
        // The one-pass form subtracts two large, close numbers and rounds differently from two
        // passes, so equality is not expected. The tolerance is relative above a deviation of 1
        // and absolute below it.
        EXPECT_NEAR(s.deviation, onePass, 1e-9 * std::max(1.0, onePass)) << l << " " << t;
    }
}

TEST(KscGrayStats, APageSizedRectangleSumsWithoutOverflow) {
    // 10,120 x 10,120 bytes of 255: the sum (2.6e10) overflows 32 bits.
    const int32_t side = 10120;
    vqtest::Pict gray = vqtest::makeGray(side, side, [](int32_t, int32_t) { return 255; });
    const Stats s = measure(gray.get(), 0, 0, side - 1, side - 1);
    EXPECT_EQ(s.count, side * side);
    EXPECT_EQ(s.mean, 255);
    EXPECT_EQ(s.deviation, 0.0);
    EXPECT_EQ(s.histogram[255], side * side);
}

// The block binarisation of this build measures its blocks as the rectangle statistics do.
TEST(KscGrayStats, TheBlockStatisticsAreTheRectangleStatistics) {
    vqtest::Random rng(80);
    vqtest::Pict gray = vqtest::makeGray(
        230, 170, [&](int32_t, int32_t) { return rng.byte(); }, 300);
    const int32_t b = engine_common::grayBlockSize(300, 230, 170);
    // Rounds up so that a partial block at the right or bottom edge still counts: a block size of
    // 100 would give (230 + 99) / 100 = 3 columns.
    const int32_t columns = (230 + b - 1) / b, rows = (170 + b - 1) / b;
    std::vector<engine_common::GrayBlock> blocks(static_cast<size_t>(columns) * rows);
    engine_common::measureGrayBlocks(gray.get(), b, columns, rows, blocks.data());
    for (const engine_common::GrayBlock &k : blocks) {
        const Stats s = measure(gray.get(), k.xFrom, k.yFrom, k.xTo, k.yTo);
        EXPECT_EQ(s.mean, k.mean);
        // Compared exactly, with no tolerance: both routines must arrive at the same double, so a
        // change to the arithmetic of one alone can fail here.
        EXPECT_EQ(s.deviation, k.deviation) << k.xFrom << "," << k.yFrom;
        EXPECT_EQ(static_cast<uint32_t>(s.count), k.pixels);
    }
}

// ---- 1-bit scaling ----

bool bit(const CPict &p, int32_t x, int32_t y) {
    // The leftmost pixel is the highest bit of its byte: x = 10 is byte 1, mask 0x80 >> 2 = 0x20.
    return (p.data[static_cast<size_t>(y) * p.cje + (x >> 3)] & (0x80 >> (x & 7))) != 0;
}

// The mapping written out pixel by pixel.
void expectReference(const CPict &got, const CPict &src, double a, double b) {
    const auto W = static_cast<int32_t>(src.width * a + 0.5);
    const auto H = static_cast<int32_t>(src.height * b + 0.5);
    // The row always gets one byte more than W / 8, even when W is a multiple of 8, and is then
    // padded to 4 bytes: W = 64 gives 9, then 12.
    int32_t cje = W / 8 + 1;
    while (cje % 4 != 0) ++cje;
    ASSERT_EQ(got.cje, cje) << a << " " << b;
    // The reported width covers the padded row, not the scaled width W.
    ASSERT_EQ(got.width, cje * 8);
    ASSERT_EQ(got.height, H);
    EXPECT_EQ(got.res, src.res);
    EXPECT_EQ(got.depth, src.depth);
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < cje * 8; ++x) {
            const auto sx = static_cast<int32_t>(x / a + 0.5);
            const auto sy = static_cast<int32_t>(y / b + 0.5);
            // Both limits matter. With a = 2 and a source 48 wide, x = 95 maps to column 48,
            // outside the source, and stays clear. With a = 0.3 and a source 1 wide, W is 0, yet x
            // = 0 maps to column 0, so only x < W keeps it clear.
            const bool expected = x < W && sx < src.width && sy < src.height && bit(src, sx, sy);
            ASSERT_EQ(bit(got, x, y), expected)
                << "a " << a << " b " << b << " at " << x << "," << y;
        }
    }
}

TEST(KscScaleBin, UnitFactorsReproduceAndDoubleWidthDoublesEachPixel) {
    vqtest::Pict src = vqtest::makeNoise(48, 20, 7, 0.4, false, 300);
    vqtest::Pict same;
    ASSERT_EQ(eng::scaleBinImageXY_KSC(same.get(), src.get(), 1, 1), 1);
    EXPECT_EQ(same->cje, 8) << "48 / 8 + 1 = 7 bytes, rounded up to 8";
    EXPECT_EQ(same->width, 64);
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 48; ++x) ASSERT_EQ(bit(*same, x, y), bit(*src, x, y));
        for (int32_t x = 48; x < 64; ++x) ASSERT_FALSE(bit(*same, x, y));
    }
    vqtest::Pict wide;
    ASSERT_EQ(eng::scaleBinImageXY_KSC(wide.get(), src.get(), 2, 1), 1);
    EXPECT_EQ(wide->height, 20);
    // int(x / 2 + 0.5): destination 2k - 1 and 2k read source k.
    for (int32_t y = 0; y < 20; ++y) {
        // Starts at 1 because source column 0 has only destination 0; its partner would be -1. For
        // k = 3, columns 5 and 6 give int(3.0) and int(3.5), both 3.
        for (int32_t k = 1; k < 48; ++k) {
            ASSERT_EQ(bit(*wide, 2 * k - 1, y), bit(*src, k, y));
            ASSERT_EQ(bit(*wide, 2 * k, y), bit(*src, k, y));
        }
    }
}

TEST(KscScaleBin, ASourceWithoutPixelsGivesItsHeader) {
    vqtest::Pict src = vqtest::makeBits(30, 12, 250);
    // Copies the header only, so clearing the pointers here leaves those of src as they were.
    CPict empty = *src.get();
    empty.data = nullptr;
    empty.palette = nullptr;
    vqtest::Pict dst;
    ASSERT_EQ(eng::scaleBinImageXY_KSC(dst.get(), &empty, 2, 2), 1);
    EXPECT_EQ(dst->data, nullptr);
    // The size stays 30 x 12 despite the factors of 2: without pixels the header is taken over
    // unscaled.
    EXPECT_EQ(dst->width, 30);
    EXPECT_EQ(dst->height, 12);
    EXPECT_EQ(dst->res, 250);
}

TEST(KscScaleBin, EqualsThePerPixelMappingOnRandomImagesAndFactors) {
    vqtest::Random rng(31);
    for (int trial = 0; trial < 40; ++trial) {
        const int32_t w = 1 + static_cast<int32_t>(rng.unit() * 70);
        const int32_t h = 1 + static_cast<int32_t>(rng.unit() * 50);
        vqtest::Pict src = vqtest::makeNoise(w, h, static_cast<uint32_t>(trial), 0.5, true, 300);
        // Factors run from 0.3 to about 3, so shrinking and enlarging both occur, independently in
        // each direction.
        const double a = 0.3 + rng.unit() * 2.7, b = 0.3 + rng.unit() * 2.7;
        vqtest::Pict dst;
        ASSERT_EQ(eng::scaleBinImageXY_KSC(dst.get(), src.get(), a, b), 1);
        expectReference(*dst, *src, a, b);
    }
}

}  // namespace
