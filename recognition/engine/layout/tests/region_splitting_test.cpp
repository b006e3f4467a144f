// The splitting passes on composed regions: regridding, the splits across and along the
// writing direction and the refusal of tiny sub-regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "card_regions_support.h"
#include "layout_fixture.h"
#include "layout/layout_stage.h"

namespace {

using enginetest::BoxRow;
using enginetest::PoolScope;
using layouttest::boxColumn;
using layouttest::boxRow;
using layouttest::joined;
using layouttest::Rect;
using layouttest::Regions;

struct SplitScope {
    SplitScope() {
        resetCardLayoutState();
        cardLayout.dpiHundreds = 3;
    }
    ~SplitScope() { resetCardLayoutState(); }
    PoolScope pools;
};

// rows x cols boxes of size, pitch apart, from (left, top).
std::vector<BoxRow> block(int rows, int cols, int left, int top, int size, int pitch) {
    std::vector<BoxRow> out;
    for (int r = 0; r < rows; ++r) {
        const auto row = boxRow(cols, left, top + r * pitch, size, size, pitch);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

TEST(RegionSplitting, RegridCutsAlongTheRegionsOwnBands) {
    SplitScope scope;
    Regions regions({{{0, 0, 0, 0},
                      REGION_HORIZONTAL,
                      joined({block(3, 3, 0, 0, 10, 12), block(3, 3, 100, 0, 10, 12),
                              block(3, 3, 0, 100, 10, 12), block(3, 3, 100, 100, 10, 12)})}});
    LayoutRegion *r = regions.head->next;
    groupBoxesIntoHRuns(&r->boxes, r->rect, 20);
    groupBoxesIntoVRuns(&r->boxes, r->rect, 20);
    LayoutRegion *subs = nullptr;
    EXPECT_EQ(regridRegion(&r->boxes, &subs, REGION_HORIZONTAL, 300), 4);
    std::vector<Rect> rects;
    for (LayoutRegion *s = subs->next; s != subs; s = s->next) {
        rects.push_back({s->rect[0], s->rect[1], s->rect[2], s->rect[3]});
        EXPECT_EQ(s->boxes.count, 9);
        EXPECT_EQ(s->direction, REGION_HORIZONTAL);
    }
    EXPECT_EQ(rects,
              (std::vector<Rect>{
                  {0, 0, 33, 33}, {100, 0, 133, 33}, {0, 100, 33, 133}, {100, 100, 133, 133}}));
    freeRegionList(&subs);
    BoxSet bare{};
    EXPECT_EQ(regridRegion(&bare, &subs, REGION_HORIZONTAL, 300), 0);
}

TEST(RegionSplitting, BlocksOfDifferentSizesSideBySide) {
    SplitScope scope;
    // Four rows of small characters 8 pixels from two lines of characters three times as
    // large: the white between them is the only column band.
    const auto small = block(4, 5, 100, 100, 10, 12);
    const auto large = block(2, 4, 166, 100, 30, 32);
    Regions regions({{{0, 0, 0, 0}, REGION_HORIZONTAL, joined({small, large})}});
    LayoutRegion *r = regions.head->next;
    ASSERT_EQ(splitHorizontalRegion(&r, 300), 1);
    for (LayoutRegion *s : regions.nodes()) {
        EXPECT_TRUE(s->rect[2] < 166 || s->rect[0] >= 166)
            << s->rect[0] << " " << s->rect[2] << ": each part holds one size";
    }
    // The large characters' parts together are their block.
    Rect largeBounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const Rect &s : regions.rects()) {
        if (s[0] < 166) continue;
        largeBounds = {std::min(largeBounds[0], s[0]), std::min(largeBounds[1], s[1]),
                       std::max(largeBounds[2], s[2]), std::max(largeBounds[3], s[3])};
    }
    EXPECT_EQ(largeBounds, (Rect{166, 100, 291, 161}));
    EXPECT_GE(regions.nodes().size(), 2u);
    // One size alone is not split.
    Regions same({{{0, 0, 0, 0},
                   REGION_HORIZONTAL,
                   joined({block(4, 5, 100, 100, 10, 12), block(4, 5, 166, 100, 10, 12)})}});
    r = same.head->next;
    EXPECT_EQ(splitHorizontalRegion(&r, 300), 0);
    EXPECT_EQ(same.nodes().size(), 1u);
}

TEST(RegionSplitting, AHorizontalTitleOverAVerticalBody) {
    SplitScope scope;
    // A body of two columns: the title leaves, the columns become regions of their own.
    std::vector<BoxRow> body =
        joined({boxColumn(5, 150, 130, 20, 20, 30), boxColumn(5, 200, 130, 20, 20, 30)});
    Regions regions({{{0, 0, 0, 0},
                      REGION_VERTICAL,
                      joined({boxRow(8, 100, 100, 20, 20, 22), body}),
                      ROLE_MOST_BOXES}});
    LayoutRegion *r = regions.head->next;
    ASSERT_EQ(splitVerticalRegion(&r, 300), 1);
    EXPECT_EQ(
        regions.rects(),
        (std::vector<Rect>{{100, 100, 273, 119}, {150, 130, 169, 269}, {200, 130, 219, 269}}));
    for (const LayoutRegion *s : regions.nodes()) EXPECT_EQ(s->role, ROLE_MOST_BOXES);
    EXPECT_EQ(r, regions.nodes().back()) << "the walk goes on after the parts";
    // Without a column structure below, nothing is cut.
    Regions plain(
        {{{0, 0, 0, 0},
          REGION_VERTICAL,
          joined({boxRow(8, 100, 100, 20, 20, 22), boxColumn(5, 150, 130, 20, 20, 30)})}});
    r = plain.head->next;
    EXPECT_EQ(splitVerticalRegion(&r, 300), 0);
}

TEST(RegionSplitting, ATinySubRegionRefusesTheSplitFromLevelThree) {
    SplitScope scope;
    vqtest::Pict page = vqtest::makeBits(1000, 600, 300);
    struct {
        int level, lone;  // the lone box's side
        size_t regions;
    } cases[] = {{2, 10, 4}, {3, 10, 1}, {3, 40, 3}};  // 40: one cell over two lines
    for (const auto &c : cases) {
        // Three lines of characters and, right of the first, one box of its own.
        Regions regions({{{0, 0, 0, 0},
                          REGION_HORIZONTAL,
                          joined({block(3, 5, 100, 100, 10, 30),
                                  {{400, 100, 400 + c.lone - 1, 100 + c.lone - 1}}})}});
        regions.head->next->boxes.boxes->next->box[0] = 100;
        for (auto *r : regions.nodes()) {
            r->boxes.typWidth = 10;
            r->boxes.typHeight = 10;
        }
        splitPass(&regions.head, 300, c.level);
        EXPECT_EQ(regions.nodes().size(), c.regions) << c.level << " " << c.lone;
    }
}

}  // namespace
