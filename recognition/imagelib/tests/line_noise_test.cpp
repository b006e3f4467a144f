// Removal of vertical sensor lines.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "filter_test_images.h"
#include "synthetic_images.h"
#include "vktimgio.h"

namespace {

using filtertest::samePixels;
using vqtest::makeGray;
using vqtest::makeImage;
using vqtest::Pict;

// A grey image of the ground level with columns of their own levels.
Pict columns(int32_t width, int32_t height, int ground, std::vector<std::pair<int, int>> lines) {
    return makeGray(width, height, [=](int32_t x, int32_t) {
        for (const auto &[column, level] : lines) {
            if (x == column) return level;
        }
        return ground;
    });
}

int column(const Pict &p, int32_t x) {  // the column's level when uniform, -1 otherwise
    for (int32_t y = 1; y < p->height; ++y) {
        if (p.row(y)[x] != p.row(0)[x]) return -1;
    }
    return p.row(0)[x];
}

TEST(LineNoise, GreyCases) {
    struct Case {
        const char *name;
        int ground;
        std::vector<std::pair<int, int>> lines;
        std::vector<std::pair<int, int>> expected;  // column -> level after
    } cases[] = {
        // Averages 140 on both sides: painted from the left.
        {"one dark column", 240, {{5, 100}}, {{5, 240}, {4, 240}, {6, 240}}},
        // Each column sees light ground on one side only; both are painted from the left, the
        // second with the first's new value.
        {"two adjacent", 240, {{5, 100}, {6, 90}}, {{5, 240}, {6, 240}}},
        // Darker than the right neighbour by far more than the left: from the right.
        {"from the right", 240, {{4, 150}, {5, 100}, {6, 250}}, {{5, 250}, {4, 240}}},
        // A difference of 15 is not a line.
        {"faint", 200, {{5, 185}}, {{5, 185}}},
        {"just over", 200, {{5, 184}}, {{5, 200}}},
        // No light neighbours: no statistics, nothing changes.
        {"all dark", 100, {{5, 20}}, {{5, 20}, {4, 100}}},
        // The outer columns are never painted.
        {"edge column", 240, {{0, 100}, {11, 100}}, {{0, 100}, {11, 100}}},
    };
    for (const Case &c : cases) {
        Pict p = columns(12, 6, c.ground, c.lines);
        ASSERT_EQ(VIEraseLineNoise(p.get()), VI_OK) << c.name;
        for (const auto &[x, level] : c.expected)
            EXPECT_EQ(column(p, x), level) << c.name << " " << x;
    }
}

TEST(LineNoise, LineOverPartOfTheRows) {
    // A line drawn in rows 0..5 of 8; rows 6 and 7 add differences of 0. Averages 140 x 6 / 8.
    Pict p = makeGray(10, 8, [](int32_t x, int32_t y) { return x == 4 && y < 6 ? 100 : 240; });
    ASSERT_EQ(VIEraseLineNoise(p.get()), VI_OK);
    EXPECT_EQ(column(p, 4), 240);
}

TEST(LineNoise, PaletteImagesTakeTheNeighboursIndex) {
    // A light line (index 2, white) on a dark ground (indices 0 and 1 alternating by row).
    Pict p = makeGray(9, 6, [](int32_t x, int32_t y) { return x == 4 ? 2 : y % 2; });
    vqtest::setPalette(*p, {{10, 10, 10}, {30, 20, 10}, {250, 250, 250}});
    ASSERT_EQ(VIEraseLineNoise(p.get()), VI_OK);
    for (int32_t y = 0; y < 6; ++y) EXPECT_EQ(p.row(y)[4], y % 2) << y;
    // A line lighter in one channel only is found too.
    Pict q = makeGray(9, 6, [](int32_t x, int32_t) { return x == 4 ? 1 : 0; });
    vqtest::setPalette(*q, {{10, 10, 10}, {10, 90, 10}});
    ASSERT_EQ(VIEraseLineNoise(q.get()), VI_OK);
    EXPECT_EQ(column(q, 4), 0);
}

TEST(LineNoise, TwentyFourBitsAveragesTheNeighbourhood) {
    Pict p = makeImage(10, 5, 24);
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            unsigned char *q = p.row(y) + 3 * x;
            q[0] = static_cast<unsigned char>(20 + y);  // dark ground
            q[1] = 30;
            q[2] = x == 5 ? 200 : 40;  // a light line in blue only
        }
    }
    Pict before;
    ASSERT_EQ(VICopyCPictToCPict(p.get(), before.get()), VI_OK);
    ASSERT_EQ(VIEraseLineNoise(p.get()), VI_OK);
    // Row 0 and row 4 stay; inner rows: blue of column 5 becomes the mean of the 12 around it.
    EXPECT_EQ(p.row(0)[17], 200);
    EXPECT_EQ(p.row(4)[17], 200);
    EXPECT_EQ(p.row(1)[17], 40);
    EXPECT_EQ(p.row(2)[17], 40);
    EXPECT_EQ(p.row(2)[15], 22);  // red is no line: kept
    // The two outer columns on each side are never touched.
    for (int32_t y = 0; y < 5; ++y) {
        for (int i : {0, 1, 2, 3, 4, 5, 24, 25, 26, 27, 28, 29}) {
            EXPECT_EQ(p.row(y)[i], before.row(y)[i]) << y << " " << i;
        }
    }
}

TEST(LineNoise, Refusals) {
    Pict bits = makeImage(16, 4, 1);
    Pict four = makeImage(16, 4, 4);
    Pict palnumOnly = makeImage(16, 4, 8);
    palnumOnly->palnum = 4;  // a count without a palette
    Pict empty;
    EXPECT_EQ(VIEraseLineNoise(bits.get()), VI_ERR_PARAM);
    EXPECT_EQ(VIEraseLineNoise(four.get()), VI_ERR_PARAM);
    EXPECT_EQ(VIEraseLineNoise(palnumOnly.get()), VI_ERR_PARAM);
    palnumOnly->palnum = 0;
    EXPECT_EQ(VIEraseLineNoise(empty.get()), VI_ERR_PARAM);
    EXPECT_EQ(VIEraseLineNoise(nullptr), VI_ERR_PARAM);
    Pict narrow = makeGray(2, 3, [](int32_t x, int32_t) { return x * 200; });
    Pict copy;
    ASSERT_EQ(VICopyCPictToCPict(narrow.get(), copy.get()), VI_OK);
    EXPECT_EQ(VIEraseLineNoise(narrow.get()), VI_OK);
    EXPECT_TRUE(samePixels(*narrow, *copy));
}

}  // namespace
