// Where a segment runs against a box, and the walks over sorted line-box lists.
#include <gtest/gtest.h>

#include "enomen.h"
#include "common_boxes.h"
#include "test_lists.h"
#include "layout/layout_stage.h"

namespace {

using enginetest::BoxRow;
using enginetest::makeBoxList;
using enginetest::PoolScope;

// The segment runs from (x0, y0) to (x1, y1), and rect holds left, top, right, bottom. want is the
// answer of the horizontal test: 0 for no hit, 1 for a hit, 102 for a box more than 9 below the
// line, 103 for one more than 9 above.
struct SegmentCase {
    const char *what;
    int x0, y0, x1, y1;
    int32_t rect[4];
    int want;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case shows its
// description instead of a dump of its bytes.
void PrintTo(const SegmentCase &c, std::ostream *out) {
    *out << c.what;
}

// Horizontal segments; the vertical test is checked on the same cases with x and y exchanged.
const SegmentCase kCases[] = {
    {"top more than 9 below", 10, 50, 100, 50, {20, 60, 40, 80}, 102},
    {"top 9 below: the crossing cases decide", 10, 50, 100, 50, {20, 59, 40, 80}, 0},
    {"more than 9 above", 10, 50, 100, 50, {20, 10, 40, 40}, 103},
    {"right edge at the start", 10, 50, 100, 50, {0, 40, 10, 60}, 0},
    {"left edge at the end", 10, 50, 100, 50, {100, 40, 120, 60}, 0},
    {"first end point inside", 10, 50, 100, 50, {5, 40, 20, 60}, 1},
    {"x0 on the right edge, box above", 100, 50, 10, 50, {80, 30, 100, 45}, 1},
    {"x0 on the right edge, box below", 100, 50, 10, 50, {80, 55, 100, 58}, 1},
    {"reversed rectangle", 10, 50, 100, 50, {20, 60, 5, 40}, 1},
    {"running through the box", 10, 50, 100, 50, {30, 40, 60, 60}, 1},
    {"slanted line through a box", 0, 0, 100, 10, {40, 2, 60, 8}, 1},
    {"box above a slanted line", 0, 0, 100, 10, {40, -8, 60, -2}, 0},
    {"box touching the line from above", 10, 50, 100, 50, {30, 20, 40, 50}, 1},
    {"end point in the box from the right", 10, 50, 60, 50, {40, 45, 80, 55}, 1},
};

class SegmentTests : public testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentTests, HorizontalAndVertical) {
    const SegmentCase &c = GetParam();
    EXPECT_EQ(testBoxAgainstHLine(c.x0, c.y0, c.x1, c.y1, c.rect), c.want);
    // Turning swaps each corner's coordinates: {20, 60, 40, 80} becomes {60, 20, 80, 40}, and a
    // box below a row becomes a box right of a column.
    const int32_t turned[4] = {c.rect[1], c.rect[0], c.rect[3], c.rect[2]};
    // Only the two far-away codes differ between the directions, 102 against 100 and 103 against
    // 101; 0 and 1 carry over as they are.
    const int vertical = c.want == 102 ? 100 : c.want == 103 ? 101 : c.want;
    EXPECT_EQ(testBoxAgainstVLine(c.y0, c.x0, c.y1, c.x1, turned), vertical);
}

INSTANTIATE_TEST_SUITE_P(Cases, SegmentTests, testing::ValuesIn(kCases));

TEST(SegmentWalks, AHorizontalWalkStopsAtTheFirstLineBelow) {
    PoolScope pools;
    const int32_t rect[4] = {20, 40, 60, 60};
    // The first line lies 10 pixels below the rectangle; the crossing one after it is never
    // reached.
    COMP_BOX *lines = makeBoxList({{0, 71, 100, 71}, {0, 50, 100, 50}});
    // The line at y = 50 does cross the rectangle, so 0 shows that the walk ended at the first
    // line. A caller with an unsorted list would miss crossings in the same way.
    EXPECT_EQ(boxListCrossesHLine(lines, rect), 0);
    // A line above the rectangle does not end the walk: y = 20 is passed over and y = 50 gives the
    // hit.
    COMP_BOX *sorted = makeBoxList({{0, 20, 100, 20}, {0, 50, 100, 50}, {0, 90, 100, 90}});
    EXPECT_EQ(boxListCrossesHLine(sorted, rect), 1);
    EXPECT_EQ(boxListCrossesHLine(nullptr, rect), 0);
    freeBoxList(&lines);
    freeBoxList(&sorted);
}

TEST(SegmentWalks, AVerticalWalkStopsAtTheFirstLineRight) {
    PoolScope pools;
    const int32_t rect[4] = {40, 20, 60, 60};
    // The line at 71 lies past the right edge at 60, so the crossing one at 50 is not looked at.
    COMP_BOX *lines = makeBoxList({{71, 0, 71, 100}, {50, 0, 50, 100}});
    EXPECT_EQ(boxListCrossesVLine(lines, rect), 0);
    COMP_BOX *sorted = makeBoxList({{10, 0, 10, 100}, {50, 0, 50, 100}});
    EXPECT_EQ(boxListCrossesVLine(sorted, rect), 1);
    EXPECT_EQ(boxListCrossesVLine(nullptr, rect), 0);
    freeBoxList(&lines);
    freeBoxList(&sorted);
}

TEST(SegmentWalks, OtherBoxOverlapLeavesTheTwoExcludedOut) {
    PoolScope pools;
    const int32_t rect[4] = {10, 10, 20, 20};
    COMP_BOX *list = makeBoxList({{0, 0, 12, 12}, {18, 18, 30, 30}, {40, 40, 50, 50}});
    // The list head is no box of its own; the first box is head->next. Here a is {0, 0, 12, 12}
    // and b is {18, 18, 30, 30}, the two that overlap rect.
    COMP_BOX *a = list->next;
    COMP_BOX *b = a->next;
    EXPECT_EQ(anyOtherBoxOverlapsRect(list, rect, a, b), 0);
    EXPECT_EQ(anyOtherBoxOverlapsRect(list, rect, a, nullptr), 1);
    enginetest::addBox(&list, BoxRow{20, 0, 25, 10});  // touches the corner
    // The point (20, 10) belongs to both boxes, so a shared corner counts as overlap.
    EXPECT_EQ(anyOtherBoxOverlapsRect(list, rect, a, b), 1);
    EXPECT_EQ(anyOtherBoxOverlapsRect(nullptr, rect, nullptr, nullptr), 0);
    freeBoxList(&list);
}

}  // namespace
