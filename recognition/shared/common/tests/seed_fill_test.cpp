// The seed fill against a plain 4-connected flood on random images, its edge cases and a region
// with more pending spans than any fixed ring would hold. Built twice: into the engine's tests
// and alone from the helper's source.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "capture_helpers.h"
#include "synthetic_images.h"

using vqtest::Pict;

namespace {

std::vector<uint8_t> pixelsOf(const CPict &p) {
    std::vector<uint8_t> out;
    for (int32_t y = 0; y < p.height; ++y) {
        const unsigned char *row = p.data + static_cast<size_t>(y) * p.cje;
        out.insert(out.end(), row, row + p.width);
    }
    return out;
}

// The region of the seed's value, 4-connected, given value: the plain reference.
std::vector<uint8_t> referenceFill(const CPict &p, int x, int y, uint8_t value) {
    std::vector<uint8_t> out = pixelsOf(p);
    const int w = p.width, h = p.height;
    const uint8_t match = out[static_cast<size_t>(y) * w + x];
    if (match == value) return out;
    std::vector<std::pair<int, int>> stack{{x, y}};
    out[static_cast<size_t>(y) * w + x] = value;
    while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        stack.pop_back();
        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
            const int nx = cx + dx[k], ny = cy + dy[k];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            uint8_t &px = out[static_cast<size_t>(ny) * w + nx];
            if (px != match) continue;
            px = value;
            stack.push_back({nx, ny});
        }
    }
    return out;
}

// Random pixels of two levels; dense enough that the regions wind.
Pict twoLevels(int32_t w, int32_t h, uint32_t seed, double dark) {
    vqtest::Random random(seed);
    return vqtest::makeGray(w, h, [&](int32_t, int32_t) {
        return static_cast<uint8_t>(random.unit() < dark ? 0 : 255);
    });
}

TEST(SeedFill, FillsTheFourConnectedRegionOfTheSeed) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        Pict image = twoLevels(61 + seed, 47, seed, 0.35 + 0.02 * seed);
        vqtest::Random random(seed * 7);
        const int x = random.below(image->width), y = random.below(image->height);
        const uint8_t value = 128;
        const auto want = referenceFill(*image, x, y, value);
        ASSERT_EQ(engine_common::floodFillImage(image.get(), x, y, value), 1);
        EXPECT_EQ(pixelsOf(*image), want) << "seed " << seed << " at " << x << "," << y;
    }
}

TEST(SeedFill, EdgeCases) {
    Pict image = twoLevels(40, 30, 3, 0.4);
    const auto before = pixelsOf(*image);
    // The region's own value, a seed outside the image, another depth: nothing changes.
    const uint8_t own = before[5 * 40 + 7];
    EXPECT_EQ(engine_common::floodFillImage(image.get(), 7, 5, own), 1);
    EXPECT_EQ(engine_common::floodFillImage(image.get(), 40, 5, 9), 1);
    EXPECT_EQ(engine_common::floodFillImage(image.get(), -1, 0, 9), 1);
    EXPECT_EQ(pixelsOf(*image), before);
    // The whole image of one value is filled to its edges.
    Pict flat = vqtest::makeGray(33, 9, [](int32_t, int32_t) { return uint8_t{200}; });
    ASSERT_EQ(engine_common::floodFillImage(flat.get(), 32, 8, 7), 1);
    EXPECT_EQ(pixelsOf(*flat), std::vector<uint8_t>(33 * 9, 7));

    int offsets[8];
    engine_common::fillNeighbourOffsets(offsets, 100);
    EXPECT_EQ(std::vector<int>(offsets, offsets + 8),
              (std::vector<int>{-99, 1, 101, 100, 99, -1, -101, -100}));
}

TEST(SeedFill, AComb) {
    // A spine along the top with 5000 teeth one pixel wide: filling the spine leaves every
    // tooth pending at once, more than a fixed ring of 4096 spans holds.
    const int teeth = 5000, w = 2 * teeth, h = 12;
    Pict comb = vqtest::makeGray(w, h, [](int32_t x, int32_t y) {
        return static_cast<uint8_t>(y == 0 || x % 2 == 0 ? 255 : 0);
    });
    ASSERT_EQ(engine_common::floodFillImage(comb.get(), w / 2, 0, 100), 1);
    int filled = 0, left = 0;
    for (const uint8_t p : pixelsOf(*comb)) {
        filled += p == 100;
        left += p == 255;
    }
    EXPECT_EQ(left, 0);
    EXPECT_EQ(filled, w + teeth * (h - 1));
}

TEST(SeedFill, IntoASecondImage) {
    const Pict source = twoLevels(50, 40, 11, 0.4);
    // Into a copy of the source: the plain fill's result.
    Pict copy, plain;
    ASSERT_EQ(VICopyCPictToCPict(source.get(), copy.get()), VI_OK);
    ASSERT_EQ(VICopyCPictToCPict(source.get(), plain.get()), VI_OK);
    ASSERT_EQ(engine_common::floodFillImage(plain.get(), 20, 20, 77), 1);
    ASSERT_EQ(engine_common::floodFillIntoImage(source.get(), copy.get(), 20, 20, 77), 1);
    EXPECT_EQ(pixelsOf(*copy), pixelsOf(*plain));
    // Into a blank image: exactly the region, the source untouched.
    Pict blank = vqtest::makeGray(50, 40, [](int32_t, int32_t) { return uint8_t{0}; });
    const auto sourceBefore = pixelsOf(*source);
    ASSERT_EQ(engine_common::floodFillIntoImage(source.get(), blank.get(), 20, 20, 77), 1);
    EXPECT_EQ(pixelsOf(*source), sourceBefore);
    const auto region = pixelsOf(*plain), marked = pixelsOf(*blank);
    for (size_t i = 0; i < region.size(); ++i)
        ASSERT_EQ(marked[i] == 77, region[i] == 77 && sourceBefore[i] != 77) << i;
    // A target of another size is left alone.
    Pict small = vqtest::makeGray(10, 10, [](int32_t, int32_t) { return uint8_t{0}; });
    EXPECT_EQ(engine_common::floodFillIntoImage(source.get(), small.get(), 2, 2, 77), 1);
    EXPECT_EQ(pixelsOf(*small), std::vector<uint8_t>(100, 0));
}

}  // namespace
