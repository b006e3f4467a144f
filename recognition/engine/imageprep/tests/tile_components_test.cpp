// The angle search, the search sizes, the tile components, the tile writing direction and the
// gap profiles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bit_images.h"
#include "common_boxes.h"
#include "enomen.h"
#include "page_composer.h"
#include "test_lists.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

using enginetest::PoolScope;
using vqtest::Pict;

// The process-wide parameter blocks back to their defaults around each test.
class TileTest : public testing::Test {
protected:
    void SetUp() override {
        initTransformSearchParams();
        initLayoutParams();
        initVLayoutParams();
    }
    void TearDown() override { SetUp(); }
    PoolScope pools;
};

// count points along a line through (x0, y0) descending to the right by degrees, spaced apart.
std::vector<VIPoint> pointsOnLine(int count, int32_t x0, int32_t y0, double degrees,
                                  int32_t spacing) {
    std::vector<VIPoint> points;
    const double slope = std::tan(degrees * M_PI / 180);
    for (int i = 0; i < count; ++i) {
        const int32_t x = x0 + i * spacing;
        points.push_back({x, static_cast<int32_t>(std::lround(y0 + (x - x0) * slope))});
    }
    return points;
}

TEST_F(TileTest, AngleSearch) {
    double angle = 7;
    const auto six = pointsOnLine(6, 0, 500, 0, 300);
    EXPECT_EQ(searchPointsAngle(&angle, six.data(), 6, 60, 120, 0.1), 1);
    EXPECT_NEAR(angle, 0, 0.15);
    const auto five = pointsOnLine(5, 0, 500, 0, 300);
    angle = 7;
    EXPECT_EQ(searchPointsAngle(&angle, five.data(), 5, 60, 120, 0.1), 0);
    EXPECT_EQ(angle, 0);
    // Two lines as good as each other, two degrees apart: no clear angle.
    auto two = pointsOnLine(6, 0, 200, 1, 300);
    const auto other = pointsOnLine(6, 0, 3000, -1, 300);
    two.insert(two.end(), other.begin(), other.end());
    angle = 7;
    EXPECT_EQ(searchPointsAngle(&angle, two.data(), 12, 60, 120, 0.1), 0);
    EXPECT_EQ(angle, 0);
    // A tilted line alone is found.
    const auto tilted = pointsOnLine(8, 0, 200, 2, 250);
    EXPECT_EQ(searchPointsAngle(&angle, tilted.data(), 8, 60, 120, 0.1), 1);
    EXPECT_NEAR(angle, 2, 0.15);
    // No angle is tried when the range is empty or the step does not advance.
    angle = 7;
    EXPECT_EQ(searchPointsAngle(&angle, six.data(), 6, 120, 60, 0.1), 0);
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(searchPointsAngle(&angle, six.data(), 6, 60, 120, 0), 0);
    EXPECT_EQ(searchPointsAngle(&angle, six.data(), 6, 60, 120, -0.1), 0);
    // The checked form leaves the angle alone for fewer than two points.
    angle = 7;
    EXPECT_EQ(searchPointsAngleChecked(&angle, six.data(), 1, 60, 120, 0.1), 0);
    EXPECT_EQ(angle, 7);
    EXPECT_EQ(searchPointsAngleChecked(&angle, six.data(), 6, 60, 120, 0.1), 1);
}

TEST_F(TileTest, SearchSizes) {
    const TransformSearchSizes &t = transformSearchParams.tenths;
    EXPECT_EQ(t.bigBoxSize, 90);
    EXPECT_EQ(t.minComponentSize, 14);
    EXPECT_EQ(t.minContourExtent, 100);
    EXPECT_EQ(t.minContourLength, 200);
    struct Case {
        int16_t dpi;
        int32_t big, component, extent, length;
    } cases[] = {{100, 36, 25, 40, 80}, {300, 108, 25, 120, 240}, {600, 216, 33, 240, 480}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dpi);
        scaleTransformSearchParams(1, c.dpi);
        const TransformSearchSizes &p = transformSearchParams.pixels;
        EXPECT_EQ(p.bigBoxSize, c.big);
        EXPECT_EQ(p.minComponentSize, c.component);
        EXPECT_EQ(p.minContourExtent, c.extent);
        EXPECT_EQ(p.minContourLength, c.length);
    }
}

COMP_BOX *addBox(COMP_BOX **list, int32_t l, int32_t t, int32_t r, int32_t b) {
    COMP_BOX *box = appendBoxNode(list);
    box->box[0] = l;
    box->box[1] = t;
    box->box[2] = r;
    box->box[3] = b;
    return box;
}

std::vector<std::vector<int32_t>> boxesOf(const COMP_BOX *head) {
    std::vector<std::vector<int32_t>> out;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        out.push_back({b->box[0], b->box[1], b->box[2], b->box[3]});
    }
    return out;
}

// At 300 dpi the margin of -0.3 mm is -3 pixels: boxes must overlap by that both ways.
TEST_F(TileTest, MergeNeedsTheMarginBothWays) {
    struct Case {
        const char *what;
        std::vector<int32_t> second;
        size_t boxes;
    } cases[] = {
        {"overlap 3 both ways", {17, 17, 40, 40}, 1},
        {"overlap 3 across, 2 down", {17, 18, 40, 40}, 2},
        {"touching", {21, 0, 40, 20}, 2},
        {"inside", {5, 5, 10, 10}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        COMP_BOX *list = nullptr;
        addBox(&list, 0, 0, 20, 20);
        addBox(&list, c.second[0], c.second[1], c.second[2], c.second[3]);
        EXPECT_EQ(mergeNeighbourBoxes(list, 24, -3), 1);
        EXPECT_EQ(boxesOf(list).size(), c.boxes);
        if (c.boxes == 1) {
            const auto merged = boxesOf(list)[0];
            EXPECT_EQ(merged[2], std::max(20, c.second[2]));
        }
        freeBoxList(&list);
    }
}

TEST_F(TileTest, TileBoxesTouchingTheBorderAreDropped) {
    // Small glyphs in rows and columns hugging the border of the tile (0, 0, 399, 399).
    vqtest::PageComposer composer(400, 400, 300);
    const std::string text = "EFHLTXEFHLTXEFHLTXEFHLTX";
    composer.row(text.substr(0, 19), 24, 2, 12, 16, 18, 2);
    composer.row(text.substr(0, 19), 24, 382, 12, 16, 18, 2);
    composer.column(text.substr(0, 17), 2, 24, 12, 16, 20, 2);
    composer.column(text.substr(0, 17), 386, 24, 12, 16, 20, 2);
    Pict page = composer.render();
    scaleTransformSearchParams(1, 300);
    const int32_t tile[4] = {0, 0, 399, 399};
    uint16_t cls = 0;
    double s1, s2;
    ASSERT_EQ(classifyRegionType(&cls, page.get(), tile, &s1, &s2), 1);
    ASSERT_EQ(cls == REGION_TEXT || cls == REGION_TEXT_B, true) << cls;
    COMP_BOX *list = nullptr;
    EXPECT_EQ(collectTileCharBoxes(&list, page.get(), tile, 1), 1);
    EXPECT_EQ(countBoxList(list), 0);
    freeBoxList(&list);
    // The same glyphs moved in from the border are kept, one box each.
    vqtest::PageComposer middle(400, 400, 300);
    middle.row(text.substr(0, 16), 40, 30, 12, 16, 18, 2);
    middle.row(text.substr(0, 16), 40, 350, 12, 16, 18, 2);
    middle.column(text.substr(0, 14), 30, 60, 12, 16, 20, 2);
    middle.column(text.substr(0, 14), 350, 60, 12, 16, 20, 2);
    Pict inner = middle.render();
    EXPECT_EQ(collectTileCharBoxes(&list, inner.get(), tile, 1), 1);
    EXPECT_EQ(countBoxList(list), static_cast<int>(middle.drawn().size()));
    freeBoxList(&list);
    // An empty tile has nothing to give.
    Pict blank = vqtest::makeBits(400, 400, 300);
    EXPECT_EQ(collectTileCharBoxes(&list, blank.get(), tile, 1), 0);
    freeBoxList(&list);
}

TEST_F(TileTest, WritingDirection) {
    vqtest::PageComposer rows(600, 400, 300);
    for (int line = 0; line < 5; ++line) rows.row("EFHLTXEFHL", 40, 40 + 70 * line, 30, 40, 45, 4);
    Pict horizontal = rows.render();
    vqtest::PageComposer columns(400, 600, 300);
    for (int col = 0; col < 5; ++col)
        columns.column("EFHLTXEFHL", 40 + 70 * col, 40, 40, 30, 45, 4);
    Pict vertical = columns.render();
    const int32_t wide[4] = {0, 0, 599, 399};
    const int32_t high[4] = {0, 0, 399, 599};
    int16_t direction = 9;
    ASSERT_EQ(detectTileWritingDirection(horizontal.get(), wide, &direction), 1);
    EXPECT_EQ(direction, 0);
    ASSERT_EQ(detectTileWritingDirection(vertical.get(), high, &direction), 1);
    EXPECT_EQ(direction, 1);
    // Nothing to label: no character size, the direction stays undecided and counts as
    // vertical.
    Pict blank = vqtest::makeBits(600, 400, 300);
    direction = 9;
    ASSERT_EQ(detectTileWritingDirection(blank.get(), wide, &direction), 1);
    EXPECT_EQ(direction, 1);
}

TEST_F(TileTest, WritingDirectionWhenTheLabellingStops) {
    // At 20 dpi every pixel is a component: more than 1,000,000 single dots stop the labelling.
    Pict dots = vqtest::makeBits(2010, 2010, 20);
    for (int32_t y = 0; y < 2010; y += 2) {
        unsigned char *row = dots->data + static_cast<size_t>(y) * dots->cje;
        for (int32_t i = 0; i < dots->cje; ++i) row[i] = 0xaa;
    }
    const int32_t all[4] = {0, 0, 2009, 2009};
    int16_t direction = 9;
    ASSERT_EQ(detectTileWritingDirection(dots.get(), all, &direction), 1);
    EXPECT_EQ(direction, 0);
}

// Rows of boxes 30 pixels high, 24 white pixels apart, at 300 dpi: every gap of the profile
// spans the white rows and the boxes' own top and bottom rows, 26 rows.
TEST_F(TileTest, GapProfiles) {
    Pict page = vqtest::makeBits(800, 800, 300);
    const int32_t rect[4] = {0, 0, 799, 799};
    COMP_BOX *list = nullptr;
    for (int line = 0; line < 6; ++line) {
        for (int k = 0; k < 5; ++k) {
            addBox(&list, 20 + 60 * k, 20 + 54 * line, 60 + 60 * k, 49 + 54 * line);
        }
    }
    double rowGap = 0, columnGap = 0;
    ASSERT_EQ(measureRowGapProfile(&rowGap, list, rect, page.get()), 1);
    EXPECT_DOUBLE_EQ(rowGap, 26 - 0.1);
    // Columns: boxes 41 wide, 19 white pixels apart: gaps of 21 profile columns.
    ASSERT_EQ(measureColumnGapProfile(&columnGap, list, rect, page.get()), 1);
    EXPECT_DOUBLE_EQ(columnGap, 21 - 0.1);
    freeBoxList(&list);
    // A single accepted gap: 90 % of it.
    for (int line = 0; line < 2; ++line) addBox(&list, 20, 20 + 54 * line, 200, 49 + 54 * line);
    ASSERT_EQ(measureRowGapProfile(&rowGap, list, rect, page.get()), 1);
    EXPECT_DOUBLE_EQ(rowGap, 0.9 * 26);
    freeBoxList(&list);
    // Gaps over 7 mm are no gaps.
    for (int line = 0; line < 2; ++line) addBox(&list, 20, 20 + 200 * line, 200, 49 + 200 * line);
    ASSERT_EQ(measureRowGapProfile(&rowGap, list, rect, page.get()), 1);
    EXPECT_EQ(rowGap, 0);
    freeBoxList(&list);
}

TEST_F(TileTest, ComponentProfilesOfAPage) {
    vqtest::PageComposer composer(900, 700, 300);
    for (int line = 0; line < 6; ++line) composer.blockRow(8, 40, 40 + 60 * line, 30, 36, 50);
    Pict page = composer.render();
    const int32_t rect[4] = {0, 0, 899, 699};
    double rowGap = -1, columnGap = -1;
    ASSERT_EQ(measureComponentProfiles(&rowGap, &columnGap, rect, page.get()), 1);
    // Blocks 36 high, 60 apart: 24 white rows plus the blocks' edge rows.
    EXPECT_DOUBLE_EQ(rowGap, 26 - 0.1);
    EXPECT_DOUBLE_EQ(columnGap, 22 - 0.1);
    // Fewer than 12 components: nothing measured.
    vqtest::PageComposer few(900, 700, 300);
    few.blockRow(8, 40, 40, 30, 36, 50);
    Pict sparse = few.render();
    EXPECT_EQ(measureComponentProfiles(&rowGap, &columnGap, rect, sparse.get()), 0);
    EXPECT_EQ(rowGap, 0);
    EXPECT_EQ(columnGap, 0);
}

}  // namespace
