// Stroke width: the distance map, the component sizes counted and the trimmed mean.
#include <gtest/gtest.h>

#include "bit_images.h"
#include "run_test_support.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

using vqtest::Pict;

namespace {

// A page with upright bars (width x height each), 10 columns apart.
Pict bars(const std::vector<std::pair<int32_t, int32_t>> &sizes, int32_t height = 260) {
    Pict page = vqtest::makeBits(20 + 12 * static_cast<int32_t>(sizes.size()), height, 300);
    int32_t x = 10;
    for (auto [w, h] : sizes) {
        vqtest::fillBits(*page, x, 10, x + w - 1, 10 + h - 1);
        x += w + 7;
    }
    return page;
}

double widthOf(const Pict &page, int32_t left = 0, int32_t top = 0, int32_t right = 0,
               int32_t bottom = 0) {
    int32_t rect[4] = {left, top, right, bottom};
    double width = -1;
    EXPECT_EQ(CalculateStrokeWidth(page.get(), rect, &width), ENG_OK);
    return width;
}

TEST(StrokeWidth, ThreeAndFivePixelStrokes) {
    std::vector<std::pair<int32_t, int32_t>> three(12, {3, 40}), five(12, {5, 40});
    EXPECT_DOUBLE_EQ(widthOf(bars(three)), 2.0);
    EXPECT_DOUBLE_EQ(widthOf(bars(five)), 3.0);
}

TEST(StrokeWidth, BlankRectangleGivesZero) {
    Pict page = vqtest::makeBits(50, 50, 300);
    EXPECT_DOUBLE_EQ(widthOf(page), 0.0);
}

// Components of width + height 17 and 199 are not counted; 18 and 198 are.
TEST(StrokeWidth, CharacterSizedComponentsOnly) {
    // 3 x 16: 2 + 15 = 17 (value 2); 5 x 15: 4 + 14 = 18 (value 3).
    EXPECT_DOUBLE_EQ(widthOf(bars({{3, 16}, {5, 15}})), 3.0);
    // 5 x 14: 17 (value 3); 3 x 17: 18 (value 2).
    EXPECT_DOUBLE_EQ(widthOf(bars({{5, 14}, {3, 17}})), 2.0);
    // 3 x 197: 198 (value 2); 5 x 196: 4 + 195 = 199 (value 3).
    EXPECT_DOUBLE_EQ(widthOf(bars({{3, 197}, {5, 196}})), 2.0);
}

// Under 10 values the plain mean; with 10 (b = 1, c = 8) a lowest value held by one component is
// left out, one held by two is taken in whole.
TEST(StrokeWidth, TrimmedMean) {
    std::vector<std::pair<int32_t, int32_t>> nine(8, {3, 40});
    nine.push_back({1, 40});  // value 1
    EXPECT_DOUBLE_EQ(widthOf(bars(nine)), 17.0 / 9);
    std::vector<std::pair<int32_t, int32_t>> ten(9, {3, 40});
    ten.push_back({1, 40});
    EXPECT_DOUBLE_EQ(widthOf(bars(ten)), 2.0);
    std::vector<std::pair<int32_t, int32_t>> two(8, {3, 40});
    two.push_back({1, 40});
    two.push_back({1, 40});
    EXPECT_DOUBLE_EQ(widthOf(bars(two)), 18.0 / 10);
    // Twenty values: b = 2, c = 16. The lowest two (1) are dropped, then 16 are wanted but a
    // value's whole count is taken: 12 of value 2 and 6 of value 3.
    std::vector<std::pair<int32_t, int32_t>> twenty(12, {3, 40});
    for (int i = 0; i < 6; ++i) twenty.push_back({5, 40});
    twenty.push_back({1, 40});
    twenty.push_back({1, 40});
    EXPECT_DOUBLE_EQ(widthOf(bars(twenty)), (12 * 2 + 6 * 3) / 18.0);
}

// A stroke along the rectangle's edge counts distance 1 on the edge: a 5-pixel bar cut to its
// last 3 columns gives 1, 2, 1 across, like a 3-pixel stroke.
TEST(StrokeWidth, StrokeAlongTheEdge) {
    Pict page = bars({{5, 40}});
    // The bar covers columns 10..14; the rectangle starts at 12: columns 12, 13, 14 remain.
    EXPECT_DOUBLE_EQ(widthOf(page, 12, 0, 31, 259), 2.0);
    EXPECT_DOUBLE_EQ(widthOf(page, 0, 0, 31, 259), 3.0);
}

TEST(StrokeWidth, RectIsNormalisedAndBadImagesRefused) {
    Pict page = bars({{5, 40}});
    int32_t rect[4] = {31, 259, -4, -9};
    double width = -1;
    ASSERT_EQ(CalculateStrokeWidth(page.get(), rect, &width), ENG_OK);
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>{0, 0, 31, 259}));
    EXPECT_DOUBLE_EQ(width, 3.0);
    Pict grey = vqtest::makeImage(30, 30, 8);
    int32_t all[4] = {0, 0, 0, 0};
    width = -1;
    EXPECT_EQ(CalculateStrokeWidth(grey.get(), all, &width), ENG_ERR_PARAM);
    EXPECT_EQ(width, -1);
    EXPECT_EQ(std::vector<int32_t>(all, all + 4), (std::vector<int32_t>{0, 0, 29, 29}));
}

TEST(StrokeWidth, DistanceMapAndByteImage) {
    Pict page = vqtest::makeBits(12, 9, 300);
    vqtest::fillBits(*page, 2, 2, 8, 6);
    page->xres = 200;
    CPict map;
    InitCPictInfo(&map);
    ASSERT_EQ(makeByteImageFromBinary(page.get(), &map), ENG_OK);
    EXPECT_EQ(map.depth, 8);
    EXPECT_EQ(map.cje, 12);
    EXPECT_EQ(map.xres, 200);
    EXPECT_EQ(map.data[2 * 12 + 2], 255);
    EXPECT_EQ(map.data[1 * 12 + 2], 0);
    const int32_t rect[4] = {0, 0, 11, 8};
    distanceMapInRect(&map, rect);
    // The 7 x 5 block: city-block distance to white, 3 at its centre row.
    const int want[5][7] = {{1, 1, 1, 1, 1, 1, 1},
                            {1, 2, 2, 2, 2, 2, 1},
                            {1, 2, 3, 3, 3, 2, 1},
                            {1, 2, 2, 2, 2, 2, 1},
                            {1, 1, 1, 1, 1, 1, 1}};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(map.data[(r + 2) * 12 + c + 2], want[r][c]) << r << "," << c;
    }
    EXPECT_EQ(map.data[0], 1) << "the outline counts as 1, white or black";
    EXPECT_EQ(map.data[12 + 1], 0);
    ClearCPictInfo(&map);
    EXPECT_EQ(bytesPerLine(13, 1), 4);
    EXPECT_EQ(bytesPerLine(13, 4), 8);
    EXPECT_EQ(bytesPerLine(13, 8), 16);
    EXPECT_EQ(bytesPerLine(13, 24), 40);
    EXPECT_EQ(bytesPerLine(13, 32), 52);
    EXPECT_EQ(bytesPerLine(13, 16), 0);
}

#ifdef VQ_FAULT_INJECTION
TEST(StrokeWidth, OutOfMemoryLeavesWidthAlone) {
    std::vector<std::pair<int32_t, int32_t>> three(12, {3, 40});
    Pict page = bars(three);
    for (long n = 0;; n += 1 + n / 4) {
        int32_t rect[4] = {0, 0, 0, 0};
        double width = -1;
        int status = 0;
        if (!enginetest::failingAfter(
                n, [&] { status = CalculateStrokeWidth(page.get(), rect, &width); })) {
            EXPECT_EQ(status, ENG_OK);
            EXPECT_DOUBLE_EQ(width, 2.0);
            break;
        }
        EXPECT_EQ(status, ENG_ERR_MEMORY) << n;
        EXPECT_EQ(width, -1);
    }
}
#endif

}  // namespace
