// The column and row projections of a rectangle against a pixel-by-pixel count.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "segmentation/segmentation_stage.h"

namespace {

// Checks the column and row projections over rectangles inside, across and beyond the page edges.
// Each case clips its rectangle by hand, counts the set bits one at a time and compares both whole
// arrays with what the projections produced from the same noise page. A separate test covers the
// refusal of missing arguments.
struct Case {
    const char *name;
    int32_t left, top, right, bottom;
};

// The page is 53 x 31 pixels stored in 7 bytes a row: columns 53 to 55 are padding, which the
// projections read as page columns.
constexpr int32_t kWidth = 53, kHeight = 31;

const Case kCases[] = {
    {"inside", 5, 3, 40, 20},
    {"one byte", 9, 0, 14, 30},
    {"one column", 17, 2, 17, 29},
    {"negative start", -6, -4, 12, 9},
    {"beyond the padding", 30, 10, 90, 70},
    {"whole page", 0, 0, 55, 30},
    {"byte edges", 8, 5, 47, 5},
    {"empty after clipping", 60, 0, 70, 10},
};

void PrintTo(const Case &c, std::ostream *out) {
    *out << c.name;
}

class InkProjections : public testing::TestWithParam<Case> {};

TEST_P(InkProjections, MatchACountOfTheClippedRectangle) {
    const Case c = GetParam();
    vqtest::Pict page = vqtest::makeNoise(kWidth, kHeight, 11, 0.45, true);
    const int32_t rect[4] = {c.left, c.top, c.right, c.bottom};
    const int32_t l = std::max(c.left, 0), t = std::max(c.top, 0);
    // For "beyond the padding" the right edge 90 becomes 7 x 8 - 1 = 55 and the bottom 70 becomes
    // 30. For "empty after clipping" the left edge 60 lies past 55, so nothing is counted and
    // every entry must stay 5.
    const int32_t r = std::min(c.right, page->cje * 8 - 1), b = std::min(c.bottom, kHeight - 1);
    std::vector<int32_t> wantColumns(64, 5), wantRows(64, 5);  // added to, not overwritten
    for (int32_t y = t; y <= b; ++y) {
        for (int32_t x = l; x <= r; ++x) {
            if (vqtest::bitAt(*page, x, y)) {
                // Counts start at the clipped edge: with a left edge of -6, entry 0 is page column
                // 0.
                ++wantColumns[x - l];
                ++wantRows[y - t];
            }
        }
    }
    std::vector<int32_t> columns(64, 5), rows(64, 5);
    EXPECT_EQ(getColumnProjectionInRect(columns.data(), page.get(), rect), 1);
    EXPECT_EQ(getRowProjectionInRect(rows.data(), page.get(), rect), 1);
    EXPECT_EQ(columns, wantColumns);
    EXPECT_EQ(rows, wantRows);
}

INSTANTIATE_TEST_SUITE_P(Rectangles, InkProjections, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &info) {
                             std::string name = info.param.name;
                             // Test names may not contain spaces.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(InkProjections, RefuseMissingArguments) {
    vqtest::Pict page = vqtest::makeBits(16, 4);
    const int32_t rect[4] = {0, 0, 15, 3};
    int32_t counts[16] = {};
    // Each call leaves out one argument, so each refusal has a single cause.
    EXPECT_EQ(getColumnProjectionInRect(nullptr, page.get(), rect), -132);
    EXPECT_EQ(getColumnProjectionInRect(counts, nullptr, rect), -132);
    EXPECT_EQ(getRowProjectionInRect(counts, page.get(), nullptr), -132);
    vqtest::Pict empty;
    EXPECT_EQ(getRowProjectionInRect(counts, empty.get(), rect), -132);
}

}  // namespace
