// Ruled-line candidates from the black runs of a page, and the length and slant filters.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ruled_line_fixture.h"
#include "ruledlines/ruledlines_stage.h"

namespace {

using enginetest::LineRow;
using linetest::LineScope;
using linetest::PageInfo;
using linetest::PairScope;
using linetest::rows;
using vqtest::fillBits;

struct RunCase {
    std::string name;
    int16_t dpi;
    int32_t width;
    std::function<void(CPict &)> draw;
    std::vector<LineRow> expected;  // horizontal candidates
};

void blackRow(CPict &p, int32_t y, std::initializer_list<std::pair<int32_t, int32_t>> spans) {
    for (const auto &[from, to] : spans) fillBits(p, from, y, to, y);
}

TEST(RuledLineRuns, HorizontalRunsFollowTheByteRules) {
    const std::vector<RunCase> cases = {
        // The whole row: from 0 to one past the last black pixel (8 x cje less the last
        // byte's trailing white).
        {"full row 250",
         250,
         128,
         [](CPict &p) {
             blackRow(p, 5, {{0, 123}});
         },
         {{0, 5, 124, 5}}},
        {"full row 400",
         400,
         256,
         [](CPict &p) {
             blackRow(p, 5, {{0, 252}});
         },
         {{0, 5, 253, 5}}},
        // A run ending in a weak byte reaches as far as that byte's leading black pixels.
        {"short last byte",
         250,
         100,
         [](CPict &p) {
             blackRow(p, 5, {{0, 98}});
         },
         {{0, 5, 99, 5}}},
        // A gap of exactly 8 - m = 4 white pixels ends the run on its last black pixel.
        {"gap of 4",
         250,
         160,
         [](CPict &p) {
             blackRow(p, 7, {{0, 63}, {68, 131}});
         },
         {{0, 7, 63, 7}, {68, 7, 132, 7}}},
        {"gap of 3",
         250,
         160,
         [](CPict &p) {
             blackRow(p, 7, {{0, 63}, {67, 131}});
         },
         {{0, 7, 132, 7}}},
        // A byte of 3 black pixels is weak: the run reaches into it and ends there.
        {"weak byte",
         250,
         160,
         [](CPict &p) {
             blackRow(p, 3, {{0, 66}, {72, 135}});
         },
         {{0, 3, 67, 3}, {72, 3, 136, 3}}},
        // Dashes of 30 pixels 10 apart are each shorter than hRunMinLength (40 at 250 dpi).
        {"dashes",
         250,
         400,
         [](CPict &p) {
             for (int32_t x = 0; x + 30 <= 400; x += 40) fillBits(p, x, 9, x + 29, 9);
         },
         {}},
        // At 400 dpi (d = 3) a stroke 3 rows thick merges onto its top row, one 5 rows thick
        // gives two stacked candidates.
        {"3 rows at 400",
         400,
         240,
         [](CPict &p) { fillBits(p, 0, 10, 199, 12); },
         {{0, 10, 200, 10}}},
        {"5 rows at 400",
         400,
         240,
         [](CPict &p) { fillBits(p, 0, 10, 199, 14); },
         {{0, 10, 200, 10}, {0, 14, 200, 14}}},
    };
    for (const RunCase &c : cases) {
        SCOPED_TRACE(c.name);
        LineScope scope(c.dpi);
        PageInfo page(vqtest::makeBits(c.width, 30, c.dpi));
        c.draw(*page.page());
        PairScope lines;
        ASSERT_EQ(buildHRuledLineRuns(&lines.pair.horizontal, &page.info), ENG_OK);
        EXPECT_EQ(rows(lines.pair.horizontal), c.expected);
    }
}

TEST(RuledLineRuns, RunsOfNeighbouringRowsMergeOnlyWhereTheyOverlap) {
    LineScope scope(250);
    PageInfo page(vqtest::makeBits(400, 40, 250));
    fillBits(*page.page(), 0, 10, 99, 11);     // two rows, merged
    fillBits(*page.page(), 200, 11, 299, 11);  // beside them, no overlap: apart
    fillBits(*page.page(), 0, 20, 99, 20);     // 9 rows lower: apart
    PairScope lines;
    ASSERT_EQ(buildHRuledLineRuns(&lines.pair.horizontal, &page.info), ENG_OK);
    EXPECT_EQ(rows(lines.pair.horizontal),
              (std::vector<LineRow>{{0, 10, 100, 10}, {200, 11, 300, 11}, {0, 20, 100, 20}}));
}

TEST(RuledLineRuns, VerticalStretchesNeedVRunMinLengthLessOneRows) {
    LineScope scope(250);  // vRunMinLength 40, g = 20
    PageInfo page(vqtest::makeBits(64, 120, 250));
    fillBits(*page.page(), 17, 10, 18, 48);   // 39 rows: white row 49 - 10 = 39, kept
    fillBits(*page.page(), 41, 10, 42, 47);   // 38 rows: too short
    fillBits(*page.page(), 50, 60, 50, 119);  // to the last row
    PairScope lines;
    ASSERT_EQ(buildVRuledLineRuns(&lines.pair.vertical, &page.info), ENG_OK);
    EXPECT_EQ(rows(lines.pair.vertical),
              (std::vector<LineRow>{{17, 10, 17, 49}, {50, 60, 50, 119}}));
}

TEST(RuledLineRuns, AVerticalStrokeAcrossTwoByteColumnsGivesTwoCandidates) {
    LineScope scope(250);
    PageInfo page(vqtest::makeBits(32, 80, 250));
    fillBits(*page.page(), 6, 0, 9, 59);
    PairScope lines;
    ASSERT_EQ(buildVRuledLineRuns(&lines.pair.vertical, &page.info), ENG_OK);
    EXPECT_EQ(rows(lines.pair.vertical), (std::vector<LineRow>{{6, 0, 6, 60}, {8, 0, 8, 60}}));
}

TEST(RuledLineRuns, ShortLinesGoAndTheRestAreSorted) {
    LineScope scope(250);
    PairScope lines;
    ASSERT_TRUE(enginetest::addLines(&lines.pair.horizontal,
                                     {{0, 50, 59, 50}, {0, 10, 58, 10}, {30, 10, 100, 10}}));
    ASSERT_TRUE(enginetest::addLines(&lines.pair.vertical, {{40, 0, 40, 58}, {9, 0, 9, 70}}));
    EXPECT_EQ(removeShortHRuledLines(lines.pair.horizontal, 60), ENG_OK);
    EXPECT_EQ(removeShortVRuledLines(lines.pair.vertical, 60), ENG_OK);
    EXPECT_EQ(rows(lines.pair.horizontal),
              (std::vector<LineRow>{{30, 10, 100, 10}, {0, 50, 59, 50}}));
    EXPECT_EQ(rows(lines.pair.vertical), (std::vector<LineRow>{{9, 0, 9, 70}}));
    EXPECT_EQ(removeShortHRuledLines(nullptr, 60), ENG_OK);
}

TEST(RuledLineRuns, ALineInclinedByExactlyTheLimitStays) {
    LineScope scope(250);
    const double limit = std::atan(5.0 / 100.0) * 180.0 / M_PI;
    PairScope lines;
    ASSERT_TRUE(enginetest::addLines(&lines.pair.horizontal,
                                     {{0, 0, 100, 5}, {0, 20, 100, 14}, {0, 40, 0, 60}}));
    ASSERT_TRUE(enginetest::addLines(&lines.pair.vertical,
                                     {{0, 0, 5, 100}, {50, 0, 44, 100}, {70, 9, 90, 9}}));
    EXPECT_EQ(removeSlantedRuledLines(&lines.pair, limit), ENG_OK);
    // The steeper ones go; lines with equal ends along their direction stay.
    EXPECT_EQ(rows(lines.pair.horizontal), (std::vector<LineRow>{{0, 0, 100, 5}, {0, 40, 0, 60}}));
    EXPECT_EQ(rows(lines.pair.vertical), (std::vector<LineRow>{{0, 0, 5, 100}, {70, 9, 90, 9}}));
}

}  // namespace
