// The page box set: card margins, clean-ups, typical sizes and white bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "card_regions_support.h"
#include "common_boxes.h"
#include "layout_fixture.h"
#include "page_composer.h"
#include "layout/layout_stage.h"

namespace {

using enginetest::BoxRow;
using enginetest::PoolScope;
using layouttest::bandsOf;
using layouttest::Rect;
using layouttest::SetOf;

// The lefts of the page set's boxes after building it over a page of blocks.
std::vector<int> pageSetLefts(int32_t w, int32_t h, int16_t dpi, std::vector<Rect> blocks,
                              const int32_t *rect = nullptr) {
    vqtest::PageComposer c(w, h, dpi);
    for (const auto &b : blocks) c.block(b[0], b[1], b[2] - b[0] + 1, b[3] - b[1] + 1);
    vqtest::Pict page = c.render();
    EXPECT_EQ(buildPageBoxSet(page.get(), rect, nullptr), 1);
    std::vector<int> lefts;
    for (const auto &b : enginetest::boxesOf(cardLayout.pageSet.boxes)) lefts.push_back(b.left);
    resetCardLayoutState();
    return lefts;
}

TEST(PageBoxSet, CardMarginIsHalfAMillimetre) {
    PoolScope pools;
    // 600 dpi, 90 x 54 mm: 12 pixels on every side; a box on the margin's line is out.
    EXPECT_EQ(pageSetLefts(2126, 1276, 600,
                           {{12, 100, 31, 119},
                            {13, 200, 32, 219},
                            {500, 12, 519, 31},
                            {600, 13, 619, 32},
                            {2095, 300, 2114, 319},
                            {2094, 400, 2113, 419},
                            {900, 1245, 919, 1264},
                            {1000, 1244, 1019, 1263}}),
              (std::vector<int>{600, 13, 2094, 1000}));
    // 1.5 x dpi wide: no side margin (the box touching x = 0 still lies on the rectangle's edge).
    EXPECT_EQ(
        pageSetLefts(900, 1276, 600, {{0, 100, 19, 119}, {1, 200, 20, 219}, {300, 12, 319, 31}}),
        (std::vector<int>{1}));
}

TEST(PageBoxSet, ComponentsTouchingTheRectangleLeave) {
    PoolScope pools;
    const int32_t rect[4] = {100, 100, 500, 400};
    EXPECT_EQ(
        pageSetLefts(600, 500, 300,
                     {{100, 200, 104, 204}, {200, 200, 204, 204}, {300, 396, 304, 400}}, rect),
        (std::vector<int>{200}));
}

TEST(PageBoxSet, EmptyOrUnusablePages) {
    PoolScope pools;
    vqtest::Pict blank = vqtest::makeBits(300, 200, 300);
    EXPECT_EQ(buildPageBoxSet(blank.get(), nullptr, nullptr), 1);
    EXPECT_EQ(countBoxList(cardLayout.pageSet.boxes), 0);
    CPict none{};
    EXPECT_EQ(buildPageBoxSet(&none, nullptr, nullptr), 0);
    resetCardLayoutState();
}

uint16_t scriptedClass = 100;
int scriptedClassifier(uint16_t *regionClass, const CPict *, const int32_t *, double *, double *) {
    *regionClass = scriptedClass;
    return 1;
}

TEST(PageBoxSet, HalfTheRectangleStaysOnlyAsAPicture) {
    PoolScope pools;
    vqtest::Pict page = vqtest::makeBits(400, 200, 300);
    setPageRegionClassifier(scriptedClassifier);
    const int32_t rect[4] = {0, 0, 399, 199};  // half: 200 across, 100 down
    struct {
        uint16_t regionClass;
        BoxRow box;
        int kept;
    } cases[] = {{101, {10, 10, 210, 50}, 2},
                 {100, {10, 10, 210, 50}, 1},
                 {100, {10, 10, 209, 50}, 2},
                 {100, {10, 10, 50, 110}, 1},
                 {104, {10, 10, 50, 110}, 1}};
    for (const auto &c : cases) {
        scriptedClass = c.regionClass;
        SetOf s({c.box, {300, 150, 320, 170}});
        EXPECT_EQ(deleteEdgeAndLargeBoxesOfSet(&s.set, rect, page.get()), c.kept) << c.regionClass;
    }
    setPageRegionClassifier(nullptr);
}

TEST(PageBoxSet, OverlapsMergeUnderTwoHundredPixels) {
    PoolScope pools;
    {
        SetOf s({{0, 0, 150, 50}, {100, 10, 200, 40, -1, 1}});  // union 200 wide: apart
        EXPECT_EQ(mergeOverlappingBoxesOfSet(&s.set), 2);
    }
    {
        SetOf s({{0, 0, 150, 50}, {100, 10, 199, 40, -1, 1}});
        EXPECT_EQ(mergeOverlappingBoxesOfSet(&s.set), 1);
        EXPECT_EQ(enginetest::boxesOf(s.set.boxes), (std::vector<BoxRow>{{0, 0, 199, 50, -1, 1}}));
    }
    {
        // Touching is no overlap.
        SetOf s({{0, 0, 50, 50}, {50, 0, 90, 50}});
        EXPECT_EQ(mergeOverlappingBoxesOfSet(&s.set), 2);
    }
    {
        // Nested boxes: the inner one leaves, a box reaching out stays.
        SetOf s({{0, 0, 50, 50}, {10, 10, 20, 50}, {30, 10, 40, 51}});
        EXPECT_EQ(deleteContainedBoxesOfSet(&s.set), 2);
    }
}

TEST(PageBoxSet, TypicalSize) {
    PoolScope pools;
    struct {
        std::vector<BoxRow> boxes;
        int w, h;
    } cases[] = {
        // A needle and a square: the square gives the estimate; the spread then takes both.
        {{{0, 0, 0, 149}, {10, 0, 29, 19}}, 10, 85},
        // Sides of 0 count as 1.
        {{{0, 0, -1, 0}, {10, 10, 9, 11}}, 1, 1},
        // One box: its size.
        {{{0, 0, 29, 9}}, 30, 10},
        // An outlier outside one deviation is left out.
        {{{0, 0, 19, 19}, {30, 0, 49, 19}, {60, 0, 79, 19}, {90, 0, 109, 19}, {0, 40, 119, 159}},
         20,
         20},
    };
    for (const auto &c : cases) {
        BoxSet set{};
        for (const auto &b : c.boxes) enginetest::addBox(&set.boxes, b);
        ASSERT_EQ(updateBoxSetStats(&set), 1);
        EXPECT_EQ(set.typWidth, c.w) << c.boxes.size();
        EXPECT_EQ(set.typHeight, c.h) << c.boxes.size();
        EXPECT_EQ(set.count, static_cast<int>(c.boxes.size()));
        freeBoxSet(&set);
    }
    BoxSet empty{};
    EXPECT_EQ(updateBoxSetStats(&empty), 0);
}

TEST(PageBoxSet, FilteredTypicalSizeSkipsSpecks) {
    PoolScope pools;
    // 300 dpi: width + height of at least 12 take part.
    SetOf s({{0, 0, 3, 3}, {10, 0, 29, 19}, {40, 0, 69, 29}});
    ASSERT_EQ(updateBoxSetStatsFiltered(&s.set, 300), 1);
    EXPECT_EQ(s.set.count, 2);
    EXPECT_EQ(s.set.typWidth, 25);
    SetOf specks({{0, 0, 3, 3}, {10, 0, 13, 3}});
    ASSERT_EQ(updateBoxSetStatsFiltered(&specks.set, 300), 1);
    EXPECT_EQ(specks.set.count, 0);
    EXPECT_EQ(specks.set.typWidth, 6);
}

TEST(PageBoxSet, WhiteBands) {
    PoolScope pools;
    const int32_t r[4] = {0, 0, 199, 99};
    {
        SetOf s({{50, 40, 59, 49}});
        EXPECT_EQ(groupBoxesIntoHRuns(&s.set, r, 1), 2);
        EXPECT_EQ(bandsOf(s.set.hGaps), (std::vector<Rect>{{0, 0, 199, 39}, {0, 50, 199, 99}}));
        EXPECT_EQ(groupBoxesIntoVRuns(&s.set, r, 1), 2);
        EXPECT_EQ(bandsOf(s.set.vGaps), (std::vector<Rect>{{0, 0, 49, 99}, {60, 0, 199, 99}}));
    }
    {
        // A box on the top row: the first band is empty; on the left column it is one column.
        SetOf s({{0, 0, 9, 9}});
        EXPECT_EQ(groupBoxesIntoHRuns(&s.set, r, 1), 2);
        EXPECT_EQ(bandsOf(s.set.hGaps), (std::vector<Rect>{{0, 0, 199, -1}, {0, 10, 199, 99}}));
        EXPECT_EQ(groupBoxesIntoVRuns(&s.set, r, 1), 2);
        EXPECT_EQ(bandsOf(s.set.vGaps), (std::vector<Rect>{{0, 0, 0, 99}, {10, 0, 199, 99}}));
    }
    {
        // A needle of aspect 101 neither ends nor splits a band; 100 does.
        SetOf needle({{100, 0, 100, 100}});
        const int32_t tall[4] = {0, 0, 199, 199};
        EXPECT_EQ(groupBoxesIntoVRuns(&needle.set, tall, 1), 1);
        SetOf line({{100, 0, 100, 99}});
        EXPECT_EQ(groupBoxesIntoVRuns(&line.set, tall, 1), 2);
    }
    {
        // Rows of boxes 2 and 8 rows apart: gaps under the limit are no bands (the first band
        // always is).
        SetOf s({{10, 10, 19, 19}, {10, 22, 19, 31}, {10, 40, 19, 49}});
        EXPECT_EQ(groupBoxesIntoHRuns(&s.set, r, 1), 4);
        EXPECT_EQ(groupBoxesIntoHRuns(&s.set, r, 2), 3);
        EXPECT_EQ(bandsOf(s.set.hGaps),
                  (std::vector<Rect>{{0, 0, 199, 9}, {0, 32, 199, 39}, {0, 50, 199, 99}}));
        EXPECT_EQ(groupBoxesIntoHRuns(&s.set, r, 8), 2);
        EXPECT_EQ(groupBoxesIntoHRuns(&s.set, r, 0), 2) << "0 is 32";
    }
    BoxSet none{};
    EXPECT_EQ(groupBoxesIntoHRuns(&none, r, 1), 0);
}

TEST(PageBoxSet, BoxesInsideUserFieldsLeave) {
    PoolScope pools;
    SetOf s({{10, 10, 19, 19}, {30, 10, 39, 19}, {50, 10, 69, 19}});
    const int32_t field[4] = {-5, -5, 40, 19};
    EXPECT_EQ(deleteBoxesInsideRect(&s.set, field), 1);
    EXPECT_EQ(s.set.count, 1);
}

// The row scan as first written: every row walks the whole list. The scan under test stops
// each walk at the first box starting below the row; both must give the same bands.
std::vector<Rect> literalRowScan(const BoxSet &set, const int32_t *r, int32_t gap) {
    std::vector<Rect> bands;
    auto aspect = [](const COMP_BOX *b) {
        const int32_t w = std::max(b->box[2] - b->box[0] + 1, 1);
        const int32_t h = std::max(b->box[3] - b->box[1] + 1, 1);
        return w > h ? w / h : h / w;
    };
    int32_t s = r[1], y = r[1];
    while (y <= r[3]) {
        bool covered = false;
        for (const COMP_BOX *b = set.boxes->next; b != set.boxes; b = b->next) {
            if (b->box[1] > y || b->box[3] < y || b->box[0] < r[0] || b->box[2] > r[2]) continue;
            if (aspect(b) > 100) continue;
            covered = true;
            if (b->box[1] < s) {
                s = y = b->box[3] + 1;
                continue;
            }
            if (y - 1 - s < gap && s != r[1]) {
                s = b->box[3] + 1;
                y = b->box[3] + 2;
            } else {
                bands.push_back({r[0], s, r[2], y - 1});
                s = y = b->box[3] + 1;
            }
            break;
        }
        if (!covered) ++y;
    }
    bands.push_back({r[0], s, r[2], r[3]});
    return bands;
}

TEST(PageBoxSet, TheRowScanGivesTheLiteralScansBands) {
    PoolScope pools;
    uint32_t seed = 12345;
    auto next = [&](int32_t n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int round = 0; round < 200; ++round) {
        BoxSet set{};
        const int count = 1 + next(40);
        for (int i = 0; i < count; ++i) {
            const int32_t x = next(380), y = next(280);
            const int32_t w = next(5) == 0 ? 1 : 1 + next(60),
                          h = next(7) == 0 ? 150 : 1 + next(40);
            enginetest::addBox(&set.boxes, {x, y, x + w - 1, y + h - 1});
        }
        const int32_t r[4] = {next(20), next(20), 380 + next(40), 280 + next(40)};
        const int32_t gap = next(4) == 0 ? 0 : 1 + next(12);
        const int32_t n = groupBoxesIntoHRuns(&set, r, gap);
        const std::vector<Rect> want = literalRowScan(set, r, gap == 0 ? 32 : gap);
        EXPECT_EQ(bandsOf(set.hGaps), want) << round;
        EXPECT_EQ(n, static_cast<int32_t>(want.size())) << round;
        freeBoxSet(&set);
    }
}

}  // namespace
