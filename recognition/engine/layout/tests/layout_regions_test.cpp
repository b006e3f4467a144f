// Layout regions: the first cut of the page, directions, joined pieces and the mean box area.
#include <gtest/gtest.h>

#include <vector>

#include "card_regions_support.h"
#include "common_boxes.h"
#include "layout_fixture.h"

namespace {

using enginetest::BoxRow;
using enginetest::PoolScope;
using layouttest::boxRow;
using layouttest::joined;
using layouttest::Rect;
using layouttest::Regions;
using layouttest::SetOf;

// The page set of the rows with its bands over a page of w x h, cut into regions.
struct Cut {
    Cut(int32_t w, int32_t h, std::initializer_list<BoxRow> rows, int32_t gap = 1)
        : page(vqtest::makeBits(w, h, 300)), s(rows) {
        const int32_t r[4] = {0, 0, w, h};
        groupBoxesIntoHRuns(&s.set, r, gap);
        groupBoxesIntoVRuns(&s.set, r, gap);
        made = buildLayoutRegions(&s.set, &list, page.get());
    }
    ~Cut() { freeRegionList(&list); }
    vqtest::Pict page;
    SetOf s;
    LayoutRegion *list = nullptr;
    int32_t made = 0;
};

TEST(LayoutRegions, CellsBetweenPageWideBands) {
    PoolScope pools;
    Cut cut(400, 200, {{20, 20, 39, 39}, {300, 20, 319, 39}, {20, 120, 39, 139}});
    ASSERT_EQ(cut.made, 3);
    std::vector<Rect> rects;
    for (LayoutRegion *r = cut.list->next; r != cut.list; r = r->next)
        rects.push_back({r->rect[0], r->rect[1], r->rect[2], r->rect[3]});
    // A row wider than tall: left to right.
    EXPECT_EQ(rects, (std::vector<Rect>{{20, 20, 39, 39}, {300, 20, 319, 39}, {20, 120, 39, 139}}));
}

TEST(LayoutRegions, OneBandGivesNoRegion) {
    PoolScope pools;
    SetOf s({{20, 20, 39, 39}});
    vqtest::Pict page = vqtest::makeBits(400, 200, 300);
    const int32_t r[4] = {0, 0, 400, 200};
    enginetest::addBox(&s.set.hGaps, {0, 0, 400, 200});
    groupBoxesIntoVRuns(&s.set, r, 1);
    LayoutRegion *list = nullptr;
    EXPECT_EQ(buildLayoutRegions(&s.set, &list, page.get()), 0);
    freeBoxList(&s.set.hGaps);
    freeBoxList(&s.set.vGaps);
    groupBoxesIntoHRuns(&s.set, r, 1);
    enginetest::addBox(&s.set.vGaps, {0, 0, 400, 200});
    EXPECT_EQ(buildLayoutRegions(&s.set, &list, page.get()), 0);
    EXPECT_EQ(list, nullptr);
}

TEST(LayoutRegions, ASquarePageDefaultsToVerticalWriting) {
    PoolScope pools;
    for (const int32_t w : {400, 401}) {
        Cut cut(w, 400, {{100, 100, 129, 129}});
        ASSERT_EQ(cut.made, 1);
        EXPECT_EQ(cut.list->next->direction, w == 400 ? REGION_VERTICAL : REGION_HORIZONTAL);
    }
}

TEST(LayoutRegions, DirectionFromTheInkAndTheBands) {
    PoolScope pools;
    // 10 x 10 boxes packed into ink of w x h: no inner band.
    auto packed = [](int w, int h) {
        std::vector<BoxRow> boxes;
        for (int y = 0; y < h; y += 10)
            for (int x = 0; x < w; x += 10) boxes.push_back({x, y, std::min(x + 9, w - 1), y + 9});
        return boxes;
    };
    struct {
        int w, h;
        int16_t want;
    } cases[] = {
        {70, 50, REGION_UNDECIDED},   // 1.4 in single precision lies below 1.4: band counts
        {71, 50, REGION_HORIZONTAL},  // 1.42
        {50, 70, REGION_UNDECIDED},  {50, 80, REGION_VERTICAL}, {200, 60, REGION_HORIZONTAL},
        {10, 10, REGION_UNDECIDED},   // under two characters across and a low ratio
        {30, 20, REGION_HORIZONTAL},  // 1.5
    };
    for (const auto &c : cases) {
        Regions regions({{{0, 0, 0, 0}, REGION_UNDECIDED, packed(c.w, c.h)}});
        EXPECT_EQ(decideRegionDirection(regions.head->next), c.want) << c.w << " x " << c.h;
    }
    // Rows of characters far apart: more rows than columns.
    Regions rows({{{0, 0, 0, 0},
                   REGION_UNDECIDED,
                   joined({boxRow(3, 0, 0, 10, 10, 12), boxRow(3, 0, 30, 10, 10, 12),
                           boxRow(3, 0, 60, 10, 10, 12)})}});
    EXPECT_EQ(decideRegionDirection(rows.head->next), REGION_UNDECIDED);
    Regions single({{{0, 0, 0, 0}, REGION_HORIZONTAL, {{0, 0, 9, 9}}}});
    EXPECT_EQ(regionDirectionOrUnknown(single.head->next), REGION_UNDECIDED);
}

TEST(LayoutRegions, UndecidedRegionsTakeTheirNeighboursDirection) {
    PoolScope pools;
    {
        Regions regions({{{0, 0, 99, 99}, REGION_UNDECIDED, {}},
                         {{200, 0, 299, 99}, REGION_UNDECIDED, {}},
                         {{0, 500, 99, 599}, REGION_VERTICAL, {}}});
        // The first lies in the vertical region's column: it turns vertical and then votes for
        // the second, in its row.
        decideRegionDirectionByNeighbours(regions.head);
        EXPECT_EQ(regions.nodes()[0]->direction, REGION_VERTICAL);
        EXPECT_EQ(regions.nodes()[1]->direction, REGION_VERTICAL);
    }
    {
        Regions regions({{{0, 0, 99, 99}, REGION_UNDECIDED, {}},
                         {{200, 0, 299, 99}, REGION_UNDECIDED, {}},
                         {{500, 500, 599, 599}, REGION_HORIZONTAL, {}}});
        decideRegionDirectionByNeighbours(regions.head);
        EXPECT_EQ(regions.nodes()[0]->direction, REGION_UNDECIDED);
        EXPECT_EQ(regions.nodes()[1]->direction, REGION_UNDECIDED);
    }
}

TEST(LayoutRegions, AFlatPieceJoinsThePieceBelowIt) {
    PoolScope pools;
    // typical 40 x 20 (set below); the flat piece 40 x 6 searches 3/10 of its width below.
    struct {
        BoxRow other;
        int left;
    } cases[] = {
        {{110, 110, 125, 125}, 1},  // below, within reach
        {{110, 115, 125, 125}, 2},  // below, out of reach
        {{110, 84, 125, 99}, 2},    // above
    };
    for (const auto &c : cases) {
        BoxSet set{};
        enginetest::addBox(&set.boxes, {100, 100, 139, 105});
        enginetest::addBox(&set.boxes, c.other);
        sortBoxListByTop(set.boxes);
        set.typWidth = 40;
        set.typHeight = 20;
        EXPECT_EQ(joinCharacterPiecesOfSet(&set, REGION_HORIZONTAL), c.left) << c.other.top;
        if (c.left == 1) {
            EXPECT_EQ(enginetest::boxesOf(set.boxes), (std::vector<BoxRow>{{100, 100, 139, 125}}));
        }
        freeBoxSet(&set);
    }
}

TEST(LayoutRegions, MeanBoxArea) {
    PoolScope pools;
    auto areas = [](std::vector<int> sides) {
        auto *list = new Regions({});
        for (int s : sides) {
            LayoutRegion *r = list->add({{0, 0, 9, 9}, REGION_HORIZONTAL, {}});
            r->boxes.typWidth = s;
            r->boxes.typHeight = 1;
        }
        const int64_t mean = meanRegionBoxArea(list->head);
        delete list;
        return mean;
    };
    EXPECT_EQ(areas({}), 0);
    EXPECT_EQ(areas({70}), 70);
    EXPECT_EQ(areas({10, 12, 14, 100}), 12);  // three within one deviation: their mean
    EXPECT_EQ(areas({10, 1000}), 1010);       // one or two: their sum
    // Page-size typical boxes: the 16-bit value holds at 32767 rather than turning negative.
    EXPECT_EQ(areas({40000}), 40000);
    Regions big({{{0, 0, 9, 9}, REGION_HORIZONTAL, {{0, 0, 299, 199}}}});
    EXPECT_EQ(meanRegionBoxArea16(big.head), 32767);
}

TEST(LayoutRegions, MergeMovesTheBoxes) {
    PoolScope pools;
    Regions regions({{{0, 0, 0, 0}, REGION_HORIZONTAL, {{0, 0, 9, 9}}},
                     {{0, 0, 0, 0}, REGION_HORIZONTAL, {{20, 30, 39, 49}}}});
    auto nodes = regions.nodes();
    EXPECT_EQ(mergeRegions(nodes[0], nodes[1]), 1);
    EXPECT_EQ(regions.rects()[0], (Rect{0, 0, 39, 49}));
    EXPECT_EQ(nodes[0]->boxes.count, 2);
    EXPECT_EQ(countBoxList(nodes[1]->boxes.boxes), 0);
}

}  // namespace
