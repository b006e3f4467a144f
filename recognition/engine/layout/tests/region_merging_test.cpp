// The merging pass: small fragments, overlaps and continuation along lines and columns.
#include <gtest/gtest.h>

#include <vector>

#include "card_regions_support.h"
#include "layout_fixture.h"
#include "layout/layout_stage.h"

namespace {

using enginetest::BoxRow;
using enginetest::PoolScope;
using layouttest::boxColumn;
using layouttest::boxRow;
using layouttest::Rect;
using layouttest::Regions;

struct MergeScope {
    MergeScope() { resetCardLayoutState(); }
    ~MergeScope() { resetCardLayoutState(); }
    PoolScope pools;
};

TEST(RegionMerging, AFragmentMergesOnlyWithRegionsInItsSpan) {
    MergeScope scope;
    vqtest::Pict page = vqtest::makeBits(1000, 600, 300);
    for (const bool beside : {false, true}) {
        Regions regions({{{0, 0, 0, 0}, REGION_HORIZONTAL, {{100, 100, 139, 119}}},
                         {{0, 0, 0, 0}, REGION_HORIZONTAL, {{110, 125, 130, 135}}}});
        // A region whose centre lies between the fragment's top and the piece's bottom gives
        // the height the two must stay under; with none it is 0 and nothing merges. (The
        // region beside is a picture, which no later phase joins.)
        if (beside)
            regions.add({{400, 90, 600, 150},
                         REGION_HORIZONTAL,
                         boxRow(5, 400, 105, 30, 30, 40),
                         ROLE_PICTURE});
        EXPECT_EQ(mergeRegionsPass(regions.head, page.get()), 2);
        EXPECT_EQ(regions.rects()[0],
                  beside ? (Rect{100, 100, 139, 135}) : (Rect{100, 100, 139, 119}));
    }
}

TEST(RegionMerging, PicturesAndTextStayApart) {
    MergeScope scope;
    vqtest::Pict page = vqtest::makeBits(1000, 600, 300);
    for (const int16_t role : {ROLE_PICTURE, ROLE_TEXT}) {
        Regions regions({{{0, 0, 0, 0}, REGION_HORIZONTAL, boxRow(5, 100, 100, 30, 30, 40)},
                         {{0, 0, 0, 0}, REGION_HORIZONTAL, {{200, 110, 500, 400}}, role}});
        EXPECT_EQ(mergeRegionsPass(regions.head, page.get()), role == ROLE_PICTURE ? 2 : 1);
    }
}

TEST(RegionMerging, ACandidateUpToThreeTimesAsTall) {
    MergeScope scope;
    vqtest::Pict page = vqtest::makeBits(1000, 600, 300);
    for (const int tall : {60, 61}) {
        Regions regions({{{0, 0, 0, 0}, REGION_HORIZONTAL, {{100, 100, 119, 119}}},
                         {{0, 0, 0, 0}, REGION_HORIZONTAL, {{130, 80, 149, 80 + tall - 1}}}});
        EXPECT_EQ(mergeRegionsPass(regions.head, page.get()), tall == 60 ? 1 : 2) << tall;
    }
}

TEST(RegionMerging, TheSpacingLimitStaysDivided) {
    MergeScope scope;
    // 700 wide: the limit is 200; P of 2 boxes against E1 of 40 divides it by 40 / 8 = 5.
    vqtest::Pict page = vqtest::makeBits(700, 400, 300);
    const std::vector<BoxRow> p = {{300, 100, 319, 119}, {322, 100, 341, 119}};
    struct {
        int gap;          // E1's distance from P (right of it)
        bool withE2;      // E2 of 1 box 92 to the left
        int32_t regions;  // after the pass
    } cases[] = {{40, false, 1}, {41, false, 2}, {41, true, 3}};
    for (const auto &c : cases) {
        Regions regions(
            {{{0, 0, 0, 0}, REGION_HORIZONTAL, p},
             {{0, 0, 0, 0}, REGION_HORIZONTAL, boxRow(40, 341 + c.gap - 1, 81, 5, 58, 6)}});
        if (c.withE2) regions.add({{0, 0, 0, 0}, REGION_HORIZONTAL, {{200, 100, 209, 118}}});
        EXPECT_EQ(mergeRegionsPass(regions.head, page.get()), c.regions) << c.gap << c.withE2;
    }
    // E2 alone merges at 92.
    Regions alone({{{0, 0, 0, 0}, REGION_HORIZONTAL, p},
                   {{0, 0, 0, 0}, REGION_HORIZONTAL, {{200, 100, 209, 118}}}});
    EXPECT_EQ(mergeRegionsPass(alone.head, page.get()), 1);
}

TEST(RegionMerging, WhichRegionSurvives) {
    MergeScope scope;
    vqtest::Pict page = vqtest::makeBits(1000, 600, 300);
    // Along a line the earlier region (smaller id) takes the later one in.
    Regions line({{{0, 0, 0, 0}, REGION_HORIZONTAL, boxRow(3, 100, 100, 30, 30, 35)},
                  {{0, 0, 0, 0}, REGION_HORIZONTAL, boxRow(3, 220, 100, 30, 30, 35)}});
    LayoutRegion *first = line.nodes()[0];
    ASSERT_EQ(mergeRegionsPass(line.head, page.get()), 1);
    EXPECT_EQ(line.nodes()[0], first);
    EXPECT_EQ(line.rects()[0], (Rect{100, 100, 319, 129}));
    // Down a column the later region (larger id) takes the earlier one in, at its own place.
    Regions column({{{0, 0, 0, 0}, REGION_VERTICAL, boxColumn(3, 100, 100, 30, 30, 35)},
                    {{0, 0, 0, 0}, REGION_VERTICAL, boxColumn(3, 100, 220, 30, 30, 35)}});
    LayoutRegion *second = column.nodes()[1];
    ASSERT_EQ(mergeRegionsPass(column.head, page.get()), 1);
    EXPECT_EQ(column.nodes()[0], second);
    EXPECT_EQ(column.rects()[0], (Rect{100, 100, 129, 319}));
    EXPECT_EQ(second->direction, REGION_VERTICAL);
}

TEST(RegionMerging, GeometricTests) {
    MergeScope scope;
    const int32_t a[4] = {0, 0, 10, 10}, touching[4] = {10, 10, 20, 20}, apart[4] = {11, 0, 20, 10};
    EXPECT_EQ(rectsOverlap(a, touching), 1);
    EXPECT_EQ(rectsOverlap(a, apart), 0);
    Regions regions({{{0, 0, 10, 10}, REGION_HORIZONTAL, {}},
                     {{100, 0, 110, 10}, REGION_HORIZONTAL, {}},
                     {{50, 5, 60, 200}, REGION_HORIZONTAL, {}},
                     {{55, 150, 300, 160}, REGION_HORIZONTAL, {}}});
    auto n = regions.nodes();
    EXPECT_EQ(unionOverlapsNoRegion(regions.head, n[0], n[1]), 0);
    int32_t grown[4];
    getMergedRegionRect(regions.head, n[0], n[1], grown);
    EXPECT_EQ((Rect{grown[0], grown[1], grown[2], grown[3]}), (Rect{0, 0, 300, 200}));
    EXPECT_EQ(meanWidthOfRegionsInColumn(regions.head, n[3]), 11);  // the third alone (its width)
    Regions two(
        {{{0, 0, 10, 10}, REGION_HORIZONTAL, {}}, {{100, 0, 110, 10}, REGION_HORIZONTAL, {}}});
    EXPECT_EQ(unionOverlapsNoRegion(two.head, two.nodes()[0], two.nodes()[1]), 1);
}

TEST(RegionMerging, NearestBoxesCompareSizes) {
    MergeScope scope;
    Regions regions({{{0, 0, 0, 0}, REGION_VERTICAL, boxColumn(3, 100, 100, 30, 30, 35)},
                     {{0, 0, 0, 0}, REGION_VERTICAL, boxColumn(3, 100, 220, 32, 32, 35)},
                     {{0, 0, 0, 0}, REGION_VERTICAL, boxColumn(3, 100, 400, 40, 40, 45)}});
    auto n = regions.nodes();
    EXPECT_EQ(checkNearestBoxesOfRegions(n[0], n[1]), 1);
    EXPECT_EQ(checkNearestBoxesOfRegions(n[0], n[2]), 0);
    Regions empty({{{0, 0, 9, 9}, REGION_VERTICAL, {}}});
    EXPECT_EQ(checkNearestBoxesOfRegions(n[0], empty.nodes()[0]), 0);
}

}  // namespace
