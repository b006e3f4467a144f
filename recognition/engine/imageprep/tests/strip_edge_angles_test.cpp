// The strip edge-angle search: which strips a side has, which of them vote, the votes' cap and
// the anchor, the sheared profiles and the smoothed peak, on pages of blocks and glyphs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "distortion.h"
#include "imageprep/imageprep_stage.h"
#include "page_composer.h"
#include "test_lists.h"
#include "base/run_analysis_stage.h"

namespace {

using enginetest::PoolScope;
using vqtest::PageComposer;
using vqtest::Pict;

constexpr double kUnset = -100;

struct Angles {
    double top = kUnset, left = kUnset, bottom = kUnset, right = kUnset;
};

Angles search(Pict &page, int32_t anchors[4], Angles a = {}) {
    eng::searchEdgeAnglesByStrips(page.get(), &a.top, &a.left, &a.bottom, &a.right, 10, 400,
                                  anchors, 20);
    return a;
}

// Blocks of 20 x 20 (width + height 38, within the counted sizes) every 40 pixels across and
// 50 down, over the whole page.
Pict blockGrid(int32_t w, int32_t h) {
    PageComposer c(w, h, 300);
    for (int32_t y = 5; y + 20 <= h; y += 50) c.blockRow((w - 5) / 40, 5, y, 20, 20, 40);
    return c.render();
}

class StripEdgeAngles : public testing::Test {
protected:
    void TearDown() override { releaseCorrectionWorkImage(); }
    PoolScope pools;
};

TEST_F(StripEdgeAngles, SmallImagesHaveNoStripsOnTheirSides) {
    struct {
        int32_t w, h;
        bool topBottom, leftRight;
    } cases[] = {{900, 201, false, true}, {900, 202, true, true}, {400, 600, false, false},
                 {401, 600, true, false}, {402, 600, true, true}, {900, 200, false, false},
                 {900, 260, true, true}};
    for (const auto &c : cases) {
        Pict page = blockGrid(c.w, c.h);
        int32_t anchors[4] = {0, 0, c.w - 1, c.h - 1};
        const Angles a = search(page, anchors);
        EXPECT_EQ(a.top == -50, !c.topBottom) << c.w << " x " << c.h;
        EXPECT_EQ(a.bottom == -50, !c.topBottom) << c.w << " x " << c.h;
        EXPECT_EQ(a.left == -50, !c.leftRight) << c.w << " x " << c.h;
        EXPECT_EQ(a.right == -50, !c.leftRight) << c.w << " x " << c.h;
        if (c.topBottom) {
            EXPECT_EQ(a.top, 0);
        }
        if (!c.topBottom || !c.leftRight) {
            EXPECT_EQ(eng::checkCorrectionAngles(a.top, a.bottom, a.left, a.right), 0);
        }
    }
}

TEST_F(StripEdgeAngles, SetAnglesAreKept) {
    Pict page = blockGrid(900, 600);
    int32_t anchors[4] = {0, 0, 899, 599};
    const Angles a = search(page, anchors, {1.5, kUnset, -99.9, 2});
    EXPECT_EQ(a.top, 1.5);
    EXPECT_EQ(a.bottom, -99.9);
    EXPECT_EQ(a.right, 2);
    EXPECT_EQ(a.left, 0);
}

// A 401 x 202 page has one top strip (0, 0, 400, 200): blocks in 9 of its 16 grid cells cast
// no vote, in 10 they do.
TEST_F(StripEdgeAngles, TenOccupiedCellsVoteAndNineDoNot) {
    for (const int cells : {9, 10}) {
        PageComposer c(401, 202, 300);
        for (int k = 0; k < cells; ++k) c.block((k % 4) * 101 + 30, (k / 4) * 51 + 10, 20, 20);
        Pict page = c.render();
        int32_t rect[4] = {0, 0, 400, 200};
        RunCompStruct analysis;
        std::memset(&analysis, 0, sizeof analysis);
        double unused = 0;
        EXPECT_EQ(
            eng::measureStripEdgeAngles(page.get(), rect, &unused, &unused, 0, 0, 0, &analysis),
            cells);
        freeRunCompStruct(&analysis);
        int32_t anchors[4] = {0, 0, 400, 201};
        const Angles a = search(page, anchors);
        EXPECT_EQ(a.top, cells == 10 ? 0 : -50) << cells;
    }
}

TEST_F(StripEdgeAngles, OnlyMidSizedComponentsCount) {
    // Width + height 25, 26, 100 and 101, each in a cell of its own.
    PageComposer c(401, 201, 300);
    c.block(10, 10, 13, 14);
    c.block(120, 10, 14, 14);
    c.block(220, 10, 51, 51);
    c.block(10, 110, 51, 52);
    Pict page = c.render();
    int32_t rect[4] = {0, 0, 400, 200};
    RunCompStruct analysis;
    std::memset(&analysis, 0, sizeof analysis);
    ASSERT_EQ(eng::buildRunCompsOfRect(page.get(), rect, &analysis), 1);
    EXPECT_EQ(eng::countCompsIn4x4Grid(analysis.comps, rect), 2);
    EXPECT_EQ(eng::countCompsIn4x4Grid(nullptr, rect), 0);
    freeRunCompStruct(&analysis);
}

// Four top strips a row on an 801-pixel page: the first four rows (16 strips) hold level rows
// of blocks, the five below rows tilted by 5 degrees. The 17th strip ends the side, so the
// level votes win; the fifth vote (second row, first strip) moves the top anchor to 200.
TEST_F(StripEdgeAngles, TheSeventeenthStripEndsTheSideAndTheFifthMovesTheAnchor) {
    PageComposer c(801, 1850, 300);
    for (int32_t y = 5; y + 20 <= 800; y += 50) c.blockRow(20, 5, y, 20, 20, 40);
    const double slope = std::tan(5 * std::numbers::pi / 180);
    for (int32_t y = 805; y + 60 <= 1850; y += 50) {
        for (int32_t x = 5; x + 20 <= 801; x += 40)
            c.block(x, y + static_cast<int32_t>(std::lround(x * slope)), 20, 20);
    }
    Pict page = c.render();
    int32_t anchors[4] = {0, 7, 800, 1849};
    const Angles a = search(page, anchors, {kUnset, 0, 0, 0});
    EXPECT_EQ(a.top, 0);
    EXPECT_EQ(anchors[1], 200);
    EXPECT_EQ(anchors[0], 0);

    // The same strips searched from the bottom vote for 5.
    int32_t more[4] = {0, 7, 800, 1849};
    const Angles b = search(page, more, {0, 0, kUnset, 0});
    EXPECT_EQ(b.bottom, 5);

    // The right side's one column of strips starts with a strip cut at the page's bottom; its
    // fifth voting strip moves the right anchor to the strips' right edge.
    int32_t right[4] = {0, 7, 700, 1849};
    const Angles r = search(page, right, {0, 0, 0, kUnset});
    EXPECT_NE(r.right, -50);
    EXPECT_EQ(right[2], 800);
    EXPECT_EQ(right[3], 1849);
}

TEST_F(StripEdgeAngles, EqualSmoothedPeaksGiveTheSmallerAngle) {
    int32_t table[100] = {};
    EXPECT_EQ(eng::pickSmoothedPeakAngle(table), -50);
    table[40] = 3;
    table[60] = 3;
    EXPECT_EQ(eng::pickSmoothedPeakAngle(table), -10);
    table[61] = 1;
    EXPECT_EQ(eng::pickSmoothedPeakAngle(table), 10);
    // Only indices 1 .. 98 reach a smoothed value.
    int32_t edge[100] = {};
    edge[0] = 9;
    edge[99] = 9;
    EXPECT_EQ(eng::pickSmoothedPeakAngle(edge), -50);
}

// One run of pixels (x0 .. x1, y) as a component.
struct OneRun {
    RUN_NODE run{};
    RUN_LINK link{};
    RUN_COMP comp{};
    OneRun(int32_t x0, int32_t x1, int32_t y) {
        run.x0 = x0;
        run.x1 = x1;
        run.y0 = run.y1 = y;
        link.run = &run;
        comp.x0 = x0;
        comp.x1 = x1;
        comp.y0 = comp.y1 = y;
        comp.runs = &link;
    }
};

TEST_F(StripEdgeAngles, APixelLandsInItsShearedBin) {
    // bin (int)(y + offset + (base - x) tan(angle)).
    struct {
        int32_t x0, x1, y, offset, n, base;
        double angle;
        int status, energy;
    } cases[] = {
        {10, 10, 5, 3, 100, 20, 0, 1, 1},
        {10, 10, 5, 3, 8, 20, 0, -90, 0},     // bin 8 in a table of 8
        {10, 10, 5, 3, 9, 20, 0, 1, 1},       // bin 8 in a table of 9
        {30, 30, 5, 3, 100, 20, 45, -90, 0},  // bin 8 - 10 = -2
        {10, 11, 5, 0, 100, 20, 0, 1, 4},     // two pixels, one bin
        {10, 11, 5, 0, 100, 20, 45, 1, 2},    // two pixels a bin apart
        {10, 11, 5, 0, 100, 11, 10, 1, 4},    // 0.176 and 0: both in bin 5
    };
    for (const auto &c : cases) {
        OneRun r(c.x0, c.x1, c.y);
        int32_t energy = -1;
        const int status =
            eng::shearRowProfileEnergy(&r.comp, c.offset, c.n, c.base, &energy, c.angle);
        EXPECT_EQ(status, c.status) << c.x0 << " " << c.angle;
        if (status == 1) {
            EXPECT_EQ(energy, c.energy) << c.x0 << " " << c.angle;
        }
    }
    int32_t energy = -1;
    EXPECT_EQ(eng::shearRowProfileEnergy(nullptr, 0, 10, 0, &energy, 0), 0);
    EXPECT_EQ(energy, 0);

    // The column form exchanges the axes: a vertical run is one pixel per row.
    RUN_NODE run{};
    run.x0 = run.x1 = 4;
    run.y0 = 2;
    run.y1 = 2;
    RUN_LINK link{&run, nullptr};
    RUN_COMP comp{};
    comp.runs = &link;
    EXPECT_EQ(eng::shearColumnProfileEnergy(&comp, 1, 6, 3, &energy, 0), 1);  // bin 5
    EXPECT_EQ(eng::shearColumnProfileEnergy(&comp, 1, 5, 3, &energy, 0), -90);
}

// Rows of glyphs whose starts follow a margin leaning by 5 degrees (x growing with y), the
// glyphs slanted alike: the side strips vote 5.
TEST_F(StripEdgeAngles, ALeaningMarginGivesItsAngle) {
    PageComposer c(1300, 800, 300);
    const double lean = std::tan(5 * std::numbers::pi / 180);
    static const char kText[] = "HELT0123456789AEFHXT";
    for (int row = 0; row < 15; ++row) {
        const int32_t y = 20 + row * 50;
        const auto shift = static_cast<int32_t>(std::lround((y - 20) * lean));
        for (int i = 0; i < 28; ++i)
            c.glyph(kText[(row * 3 + i) % 20], 60 + shift + i * 40, y, 26, 36, 4, 5);
    }
    Pict page = c.render();
    int32_t anchors[4] = {0, 0, 1299, 799};
    const Angles a = search(page, anchors, {0, kUnset, 0, kUnset});
    EXPECT_EQ(a.left, 5);
    EXPECT_EQ(a.right, 5);
}

}  // namespace
