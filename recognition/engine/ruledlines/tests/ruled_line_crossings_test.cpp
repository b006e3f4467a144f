// The crossings of ruled-line candidates, their clusters and regions, and the cuts there.
#include <gtest/gtest.h>

#include <vector>

#include "ruled_line_fixture.h"
#include "ruledlines/ruledlines_stage.h"

namespace {

using enginetest::BoxRow;
using enginetest::LineRow;
using linetest::LineScope;
using linetest::PageInfo;
using linetest::PairScope;
using linetest::rows;

// Checks the chain that finds where candidate lines cross and removes the lines in dense crossing
// areas. The steps share one CrossingRecord: collecting fills its crossings from a line pair,
// grouping uses that list up and leaves clusters and regions, and cutting edits the line pair at
// the regions. The early tests feed single steps with hand-made lists; the last draws pixels and
// runs the whole chain. LineScope comes first in each test, so its pools outlive the lists, while
// RecordScope frees the record even when an ASSERT leaves the test early.
struct RecordScope {
    CrossingRecord record;
    RecordScope() { initCrossingRecord(&record); }
    ~RecordScope() { freeCrossingRecord(&record); }
};

TEST(RuledLineCrossings, EveryCrossingBecomesATwoByTwoBox) {
    LineScope scope(250);
    PairScope lines;
    ASSERT_TRUE(
        enginetest::addLines(&lines.pair.horizontal, {{0, 100, 300, 100}, {0, 250, 300, 250}}));
    // Each vertical line has its own reason to cross or miss: x 250 starts at y 150, so it meets
    // only y 250; x 50 ends at y 200, so it meets only y 100; x 400 lies past the right ends at
    // 300. They are given out of x order to show the sort.
    ASSERT_TRUE(
        enginetest::addLines(&lines.pair.vertical, {{250, 150, 250, 300},   // below the first
                                                    {50, 0, 50, 200},       // ends above the second
                                                    {400, 0, 400, 300}}));  // beside both
    RecordScope r;
    EXPECT_EQ(collectRuledLineCrossings(&r.record.crossings, &lines.pair), ENG_OK);
    // Box bounds are inclusive, so a crossing at (50, 100) becomes 50 to 51 by 100 to 101, two
    // pixels each way.
    EXPECT_EQ(enginetest::boxesOf(r.record.crossings),
              (std::vector<BoxRow>{{50, 100, 51, 101, 0}, {250, 250, 251, 251, 0}}));
    // The vertical lines stay, sorted.
    EXPECT_EQ(rows(lines.pair.vertical),
              (std::vector<LineRow>{{50, 0, 50, 200}, {250, 150, 250, 300}, {400, 0, 400, 300}}));
    // Without one of the lists there is nothing to cross.
    RuledLinePair half{lines.pair.horizontal, nullptr};
    // A fresh record, because r already holds two boxes. The half pair only borrows the horizontal
    // list, which lines still frees.
    RecordScope none;
    EXPECT_EQ(collectRuledLineCrossings(&none.record.crossings, &half), ENG_OK);
    EXPECT_EQ(none.record.crossings, nullptr);
}

TEST(RuledLineCrossings, CrossingsFiveApartClusterAndElevenApartDoNot) {
    LineScope scope(250);  // c = 10, e = 20
    PageInfo page(vqtest::makeBits(400, 300, 250));
    RecordScope r;
    // A column of crossings 5 pixels apart (one cluster 22 high), and one 11 apart.
    for (const int32_t y : {100, 105, 110, 115, 120}) {
        ASSERT_NE(enginetest::addBox(&r.record.crossings, {50, y, 51, y + 1, 0}), nullptr);
    }
    for (const int32_t y : {100, 112, 124, 136}) {
        // Tops are 12 apart but each box ends one row below its top, so the gap from 101 to 112 is
        // 11, one more than c.
        ASSERT_NE(enginetest::addBox(&r.record.crossings, {200, y, 201, y + 1, 0}), nullptr);
    }
    EXPECT_EQ(groupRuledLineCrossings(&r.record, &page.info), ENG_OK);
    EXPECT_EQ(r.record.crossings, nullptr);
    // The five joined boxes span rows 100 to 121, which is 22 rows with both ends counted. The
    // four separate boxes at x 200 leave neither a cluster nor a region.
    EXPECT_EQ(enginetest::boxesOf(r.record.clusters), (std::vector<BoxRow>{{50, 100, 51, 121, 0}}));
    EXPECT_EQ(enginetest::boxesOf(r.record.regions), (std::vector<BoxRow>{{50, 100, 51, 121, 0}}));
}

TEST(RuledLineCrossings, ALoneSmallClusterCutsNothing) {
    LineScope scope(250);
    PageInfo page(vqtest::makeBits(400, 300, 250));
    PairScope lines;
    ASSERT_TRUE(enginetest::addLines(&lines.pair.horizontal, {{0, 100, 300, 100}}));
    ASSERT_TRUE(enginetest::addLines(&lines.pair.vertical, {{50, 0, 50, 200}}));
    RecordScope r;
    ASSERT_EQ(collectRuledLineCrossings(&r.record.crossings, &lines.pair), ENG_OK);
    // The single crossing at (50, 100) forms a cluster of only 2 by 2 pixels, which grouping drops
    // while still returning ENG_OK.
    EXPECT_EQ(groupRuledLineCrossings(&r.record, &page.info), ENG_OK);
    EXPECT_EQ(r.record.crossings, nullptr);
    EXPECT_EQ(r.record.clusters, nullptr);
    // A record without regions is a normal case for the cut: it succeeds and leaves both lists as
    // they were.
    EXPECT_EQ(cutRuledLinesAtCrossingClusters(&lines.pair, &r.record, &page.info), ENG_OK);
    EXPECT_EQ(rows(lines.pair.horizontal), (std::vector<LineRow>{{0, 100, 300, 100}}));
    EXPECT_EQ(rows(lines.pair.vertical), (std::vector<LineRow>{{50, 0, 50, 200}}));
    EXPECT_EQ(groupRuledLineCrossings(nullptr, &page.info), ENG_NOTHING);
}

TEST(RuledLineCrossings, LinesAreCutAtTheEdgesOfARegion) {
    LineScope scope(250);  // margin 10
    PageInfo page(vqtest::makeBits(500, 500, 250));
    PairScope lines;
    ASSERT_TRUE(
        enginetest::addLines(&lines.pair.horizontal, {
                                                         {0, 150, 400, 150},    // through
                                                         {120, 160, 180, 160},  // inside
                                                         {0, 170, 150, 170},    // in from the left
                                                         {150, 180, 400, 180},  // out to the right
                                                         {0, 300, 400, 300},    // below
                                                     }));
    ASSERT_TRUE(enginetest::addLines(&lines.pair.vertical, {{150, 0, 150, 400}}));
    RecordScope r;
    // The region is put straight into the record, so the cut is tested apart from collecting and
    // grouping.
    r.record.regions = enginetest::makeBoxList({{100, 100, 200, 200}});
    EXPECT_EQ(cutRuledLinesAtCrossingClusters(&lines.pair, &r.record, &page.info), ENG_OK);
    // Cut ends land on the region's own edges, 100 and 200, not on the margin around it. The line
    // at y 160 lies wholly inside and disappears, and the one at y 300 passes below untouched.
    EXPECT_EQ(rows(lines.pair.horizontal), (std::vector<LineRow>{{0, 150, 100, 150},
                                                                 {200, 150, 400, 150},
                                                                 {0, 170, 100, 170},
                                                                 {200, 180, 400, 180},
                                                                 {0, 300, 400, 300}}));
    EXPECT_EQ(rows(lines.pair.vertical),
              (std::vector<LineRow>{{150, 0, 150, 100}, {150, 200, 150, 400}}));
}

TEST(RuledLineCrossings, ADenseGridIsCutOutOfTheCandidates) {
    LineScope scope(250);
    PageInfo page(vqtest::makeBits(600, 400, 250));
    // Hatching: a grid of rules 8 pixels apart, and a rule far from it.
    for (int32_t k = 0; k <= 12; ++k) {
        vqtest::fillBits(*page.page(), 100, 100 + 8 * k, 196, 100 + 8 * k);
        vqtest::fillBits(*page.page(), 100 + 8 * k, 100, 100 + 8 * k, 196);
    }
    vqtest::fillBits(*page.page(), 50, 350, 549, 351);
    PairScope lines;
    ASSERT_EQ(buildHRuledLineRuns(&lines.pair.horizontal, &page.info), ENG_OK);
    ASSERT_EQ(buildVRuledLineRuns(&lines.pair.vertical, &page.info), ENG_OK);
    // Thirteen grid rules, at y 100, 108 and so on to 196, plus the separate rule at y 350.
    ASSERT_EQ(countRuledLines(lines.pair.horizontal), 14);
    RecordScope r;
    ASSERT_EQ(collectRuledLineCrossings(&r.record.crossings, &lines.pair), ENG_OK);
    ASSERT_EQ(groupRuledLineCrossings(&r.record, &page.info), ENG_OK);
    ASSERT_EQ(cutRuledLinesAtCrossingClusters(&lines.pair, &r.record, &page.info), ENG_OK);
    // The grid's crossings are close enough to join, so its lines fall inside a region and vanish.
    // The surviving rule ends at 550, one past its last drawn pixel, and takes the y of its upper
    // row.
    EXPECT_EQ(rows(lines.pair.horizontal), (std::vector<LineRow>{{50, 350, 550, 350}}));
    EXPECT_EQ(countRuledLines(lines.pair.vertical), 0);
    // The pipeline of mode 0 runs these stages.
    PairScope extracted;
    EXPECT_EQ(extractRuledLines(&extracted.pair, &page.info, 0), ENG_OK);
    EXPECT_EQ(rows(extracted.pair.horizontal), (std::vector<LineRow>{{50, 350, 550, 350}}));
}

}  // namespace
