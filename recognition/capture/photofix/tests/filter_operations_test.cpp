// Kernel tables, channel planes and the 3 x 3 maximum and minimum.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fault_runs.h"
#include "filter_operations.h"
#include "synthetic_images.h"

namespace {

using vqtest::Pict;

// Fills the pixel bytes of a row and leaves the padding up to cje alone: 7 pixels at 24 bits are
// 21 bytes. The seed picks the content, so a case can be repeated.
Pict randomImage(int32_t width, int32_t height, int16_t depth, uint64_t seed) {
    Pict pict = vqtest::makeImage(width, height, depth);
    vqtest::Random random(seed);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t k = 0; k < width * depth / 8; ++k)
            pict->data[y * pict->cje + k] = random.byte();
    return pict;
}

TEST(KernelTables, MirrorPositionsShareOneTable) {
    // The weights read the same from both ends, weights[k] being equal to weights[8 - k]. Sharing
    // a table between mirror positions is right only for such kernels.
    const double weights[9] = {0.05, 0.1, 0.05, 0.1, 2.0, 0.1, 0.05, 0.1, 0.05};
    cap::KernelTables tables;
    ASSERT_EQ(cap::makeKernelTables(weights, 3, &tables), 1);
    for (int k = 0; k < 5; ++k) {
        // Pointers are compared, not contents: positions 1 and 3 have the same weight of 0.1 and
        // still get separate tables.
        for (int j = 0; j < k; ++j) EXPECT_NE(tables.tables[k], tables.tables[j]) << k;
    }
    // Position 5 points to the table of 3 and position 8 to that of 0, so a 3 x 3 kernel needs
    // five tables for nine positions.
    for (int k = 5; k < 9; ++k) EXPECT_EQ(tables.tables[k], tables.tables[8 - k]) << k;
    for (int k = 0; k < 9; ++k) {
        for (int level : {0, 1, 9, 10, 127, 128, 200, 255}) {
            // Products are rounded half up and capped. With weight 0.05, level 9 gives 0.45 and so
            // 0, while level 10 gives 0.5 and so 1; with weight 2.0, level 127 gives 254 and level
            // 128 is held at 255.
            const int want = std::min(static_cast<int>(level * weights[k] + 0.5), 255);
            EXPECT_EQ(tables.tables[k][level], want) << k << " " << level;
        }
    }
    EXPECT_EQ(tables.tables[4][200], 255) << "held at 255";
    cap::releaseKernelTables(&tables);
    EXPECT_EQ(tables.tables, nullptr);
    // Releasing twice works because the first release sets the table pointer to null.
    cap::releaseKernelTables(&tables);  // an empty record stays empty

    // 5 x 5: thirteen tables of their own.
    std::vector<double> five(25, 0.04);
    ASSERT_EQ(cap::makeKernelTables(five.data(), 5, &tables), 1);
    // The middle of 25 positions is 12, and position k shares with 24 - k: 13 with 11 and 24 with
    // 0, while 12 stands alone.
    EXPECT_EQ(tables.tables[13], tables.tables[11]);
    EXPECT_EQ(tables.tables[24], tables.tables[0]);
    EXPECT_NE(tables.tables[12], tables.tables[11]);
    cap::releaseKernelTables(&tables);

    // A size of 2 has no middle position, and null weights leave nothing to tabulate; both give
    // the same code.
    EXPECT_EQ(cap::makeKernelTables(weights, 2, &tables), -132);
    EXPECT_EQ(cap::makeKernelTables(nullptr, 3, &tables), -132);
}

TEST(Planes, SplitAndMergeRoundTrip) {
    Pict src = randomImage(7, 5, 24, 3);
    Pict planes[3];
    CPict split[3];
    ASSERT_EQ(cap::splitPlanes(src.get(), split), 1);
    // The plain records filled by the split are put into the Pict holders, through which the
    // planes are used from here on; split is not released separately.
    for (int c = 0; c < 3; ++c) *planes[c] = split[c];
    for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(planes[c]->depth, 8);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 7; ++x)
                ASSERT_EQ(planes[c]->data[y * planes[c]->cje + x],
                          src->data[y * src->cje + 3 * x + c]);
    }
    const CPict merged[3] = {*planes[0], *planes[1], *planes[2]};
    Pict back;
    ASSERT_EQ(cap::mergePlanes(merged, back.get()), 1);
    // The comparison covers 21 bytes a row, 7 pixels of 3 channels, and leaves out the padding,
    // which a merge need not reproduce.
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t k = 0; k < 21; ++k)
            ASSERT_EQ(back->data[y * back->cje + k], src->data[y * src->cje + k]);

    Pict grey = vqtest::makeGrayRamp(4, 4);
    EXPECT_EQ(cap::splitPlanes(grey.get(), split), -132);
    Pict other = vqtest::makeGrayRamp(5, 4);
    // Only the middle plane differs, 5 pixels wide against 4, so a check that compared just the
    // first and last planes would let this through.
    const CPict unequal[3] = {*grey, *other, *grey};
    Pict none;
    EXPECT_EQ(cap::mergePlanes(unequal, none.get()), -132);
}

// The 3 x 3 rank of every inner pixel by brute force; the outer rows and columns kept.
std::vector<uint8_t> bruteRank(const CPict &src, bool maximum) {
    // The copy keeps the row length cje, so result and image share the same index. It also
    // supplies the border: at a width of 2 the inner loop runs from 1 to below 1, and the copy is
    // returned unchanged.
    std::vector<uint8_t> out(src.data, src.data + src.cje * src.height);
    for (int32_t y = 1; y < src.height - 1; ++y) {
        for (int32_t x = 1; x < src.width - 1; ++x) {
            // The start is the neutral value of the operation: 0 can never beat a neighbour in a
            // maximum, nor 255 in a minimum.
            int best = maximum ? 0 : 255;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int v = src.data[(y + dy) * src.cje + x + dx];
                    best = maximum ? std::max(best, v) : std::min(best, v);
                }
            out[y * src.cje + x] = static_cast<uint8_t>(best);
        }
    }
    return out;
}

TEST(RankFilter3x3, EqualsBruteForceAndKeepsTheBorder) {
    struct Case {
        int32_t width, height;
    };
    // Besides an ordinary size, the cases cover a single inner pixel (3 x 3), no inner pixel at
    // all (2 x 9) and a single inner row (64 x 3), where a filter that buffers rows is most easily
    // wrong.
    for (const Case &c : {Case{23, 17}, Case{3, 3}, Case{2, 9}, Case{64, 3}}) {
        for (bool maximum : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " max " << maximum);
            Pict image = randomImage(c.width, c.height, 8, 11u + c.width);
            // The filter overwrites its input, so the expected result has to be taken first, and
            // the image is made anew for the maximum and for the minimum.
            const std::vector<uint8_t> want = bruteRank(*image, maximum);
            ASSERT_EQ(maximum ? cap::maxFilter3x3(image.get()) : cap::minFilter3x3(image.get()), 1);
            for (int32_t y = 0; y < c.height; ++y)
                for (int32_t x = 0; x < c.width; ++x)
                    ASSERT_EQ(image->data[y * image->cje + x], want[y * image->cje + x])
                        << x << "," << y;
        }
    }
    // The in-place forms accept 8-bit images only; a colour image and a null pointer get the same
    // refusal.
    Pict colour = vqtest::makeImage(5, 5, 24);
    EXPECT_EQ(cap::maxFilter3x3(colour.get()), -132);
    EXPECT_EQ(cap::minFilter3x3(nullptr), -132);
}

TEST(RankFilter3x3, ColourFormsEqualTheGreyFormPerChannel) {
    Pict src = randomImage(19, 13, 24, 8);
    for (bool maximum : {true, false}) {
        SCOPED_TRACE(maximum);
        Pict dst;
        ASSERT_EQ(maximum ? cap::maxFilter3x3Colour(src.get(), dst.get())
                          : cap::minFilter3x3Colour(src.get(), dst.get()),
                  1);
        ASSERT_EQ(dst->depth, 24);
        for (int c = 0; c < 3; ++c) {
            // Channel c is lifted out of the interleaved row at 3 * x + c and filtered in place as
            // a grey image, which the brute force test has already tied to the definition. The
            // colour source itself must stay unchanged by its filter for this to hold.
            Pict plane = vqtest::makeGray(
                19, 13, [&](int32_t x, int32_t y) { return src->data[y * src->cje + 3 * x + c]; });
            ASSERT_EQ(maximum ? cap::maxFilter3x3(plane.get()) : cap::minFilter3x3(plane.get()), 1);
            for (int32_t y = 0; y < 13; ++y)
                for (int32_t x = 0; x < 19; ++x)
                    ASSERT_EQ(dst->data[y * dst->cje + 3 * x + c], plane->data[y * plane->cje + x]);
        }
    }
    Pict grey = vqtest::makeGrayRamp(5, 5);
    Pict none;
    EXPECT_EQ(cap::maxFilter3x3Colour(grey.get(), none.get()), -132);
}

#ifdef VQ_FAULT_INJECTION
TEST(FilterOperations, RefusedAllocationsGiveNoMemory) {
    // All three operations must give -111 for a refused allocation, a narrower rule than in the
    // enhancement pipeline test, where -4 is accepted as well.
    auto check = [](int16_t status, long n) { EXPECT_EQ(status, -111) << n; };
    Pict grey = randomImage(9, 7, 8, 1);
    Pict colour = randomImage(9, 7, 24, 2);
    EXPECT_EQ(vqtest::runUntilNoRefusal(
                  4, 1, [&] { return cap::maxFilter3x3(grey.get()); }, check),
              1);
    EXPECT_EQ(vqtest::runUntilNoRefusal(
                  8, 1,
                  [&] {
                      Pict dst;
                      return cap::minFilter3x3Colour(colour.get(), dst.get());
                  },
                  check),
              1);
    const double weights[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(vqtest::runUntilNoRefusal(
                  4, 1,
                  [&] {
                      cap::KernelTables tables;
                      const int16_t status = cap::makeKernelTables(weights, 3, &tables);
                      // The release also follows a failed build, so makeKernelTables has to leave
                      // the record in a state that can be released.
                      cap::releaseKernelTables(&tables);
                      return status;
                  },
                  check),
              1);
}
#endif

}  // namespace
