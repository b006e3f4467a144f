// The Korean layout context: clearing and release, the parameter defaults, the grid counts over
// the separators inside the record, and the table-rule test's nested run.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "enomen.h"
#include "fault_runs.h"
#include "ksc_layout.h"
#include "ksc_layout_context.h"
#include "page_composer.h"
#include "bit_images.h"
#include "synthetic_images.h"
#include "test_lists.h"
#include "vktalloc9_faults.h"
#include "base/boxes_stage.h"
#include "ruledlines/ruledlines_stage.h"
#include "imageprep/imageprep_stage.h"

// The rectangles the nested runs were given (the region layout of this build is wrapped); a
// test may script the nested run instead of laying the region out.
namespace {
std::vector<std::vector<int32_t>> nestedRects;
std::function<int(LayoutContext *)> scriptedNestedRun;
}  // namespace

// A test may also script the fields a nested run yields (the vertical writing's line spread):
// the run's output cells and mode record.
namespace ksctest {
std::function<int(CellStruct *, const fmode *)> scriptedNestedCells;
}  // namespace ksctest

extern "C" int __real_cardLayoutRegion(const int32_t *, CellStruct *, CPict *, CPict *,
                                       RuledLinePair *, const fmode *, FLD *, RECG *, int16_t,
                                       LayoutContext *, CPict *);
extern "C" int __wrap_cardLayoutRegion(const int32_t *rects, CellStruct *cells, CPict *pict,
                                       CPict *orgPict, RuledLinePair *lines, const fmode *mode,
                                       FLD *delfld, RECG *delp, int16_t runMode, LayoutContext *ctx,
                                       CPict *altPict) {
    nestedRects.emplace_back(rects, rects + 8);
    if (scriptedNestedRun) return scriptedNestedRun(ctx);
    if (ksctest::scriptedNestedCells) return ksctest::scriptedNestedCells(cells, mode);
    return __real_cardLayoutRegion(rects, cells, pict, orgPict, lines, mode, delfld, delp, runMode,
                                   ctx, altPict);
}

namespace {

using enginetest::addBox;
using enginetest::BoxRow;
using ksctest::Context;

TEST(KscLayoutContext, ClearingZeroesEveryByteAndAllocatesNothing) {
    Context c;
    std::memset(static_cast<void *>(c.get()), 0xA5, sizeof(LayoutContext_KSC));
    vktalloc9FailAfter(0);
    eng::clearLayoutContext_KSC(c.get());
    const long refused = vktalloc9FailedCount();
    vktalloc9FailAfter(-1);
    EXPECT_EQ(refused, 0);
    const auto *bytes = reinterpret_cast<const unsigned char *>(c.get());
    EXPECT_EQ(std::count(bytes, bytes + sizeof(LayoutContext_KSC), 0),
              static_cast<long>(sizeof(LayoutContext_KSC)));
    // The engine's set-up names reach the same clearing; the record is always ready.
    std::memset(static_cast<void *>(c.get()), 0x5A, sizeof(LayoutContext_KSC));
    c->compList = nullptr;
    initLayoutContext(c.get());
    EXPECT_EQ(std::count(bytes, bytes + sizeof(LayoutContext_KSC), 0),
              static_cast<long>(sizeof(LayoutContext_KSC)));
    EXPECT_EQ(layoutContextReady(c.get()), 1);
}

TEST(KscLayoutContext, ReleaseFreesEveryListAndTheGrid) {
    Context c;
    for (COMP_BOX **list :
         {&c->compList, &c->largeList, &c->tableList, &c->hRuleList, &c->vRuleList, &c->hSepList,
          &c->vSepList, &c->hFrameList, &c->vFrameList, &c->smallList, &c->shrinkList, &c->gapList,
          &c->spareList}) {
        ASSERT_NE(addBox(list, {1, 2, 3, 4}), nullptr);
    }
    c->rowSepCount = 3;
    c->colSepCount = 4;
    c->grid = static_cast<GRID_CELL *>(CALLOC(6, sizeof(GRID_CELL)));
    ASSERT_NE(c->grid, nullptr);
    ASSERT_NE(appendFld(&c->delfld), nullptr);
    ASSERT_NE(appendRecg(&c->delp), nullptr);
    eng::freeLayoutContextLists_KSC(c.get());
    // LeakSanitizer sees a list left behind; every head is null again.
    EXPECT_EQ(c->compList, nullptr);
    EXPECT_EQ(c->spareList, nullptr);
    EXPECT_EQ(c->grid, nullptr);
    EXPECT_EQ(c->delfld, nullptr);
    EXPECT_EQ(c->delp, nullptr);
}

TEST(KscLayoutParams, KoreanDefaultsDifferOnlyInTheLongPieceRatio) {
    LayoutParams[LP_thinLongPct] = 1;
    eng::initLayoutParams_KSC();
    for (int i = 0; i < LAYOUT_PARAM_COUNT; ++i) {
        const int32_t expected = i == LP_thinLongPct ? 300 : layoutParamDefaults[i];
        EXPECT_EQ(LayoutParams[i], expected) << "entry " << i;
    }
    EXPECT_EQ(LP_thinLongPct, 19);
    EXPECT_EQ(LayoutParams[LP_minCompSpan], 35);

    // The image preparation's reset gives the Korean ratio again (a ratio is not scaled to
    // the page it then measures), and so does every scaling to a page's resolution.
    vqtest::Pict page = vqtest::makeBits(400, 300, 250);
    std::fill(LayoutParams, LayoutParams + LAYOUT_PARAM_COUNT, 7);
    int16_t dpi = 0;
    getVirtualDpiWithDefaults(&dpi, page.get());
    EXPECT_EQ(LayoutParams[LP_thinLongPct], 300);
    LayoutParams[LP_thinLongPct] = 7;
    scaleLayoutParams(0, 500);
    EXPECT_EQ(LayoutParams[LP_thinLongPct], 300);
    EXPECT_EQ(LayoutParams[LP_minCompSpan], 7) << "35 tenths at 250 dpi, at 500 dpi";
    eng::initLayoutParams_KSC();
}

// ---- Grid counts ----

using ksctest::columnSeparators;
using ksctest::ContextTable;
using ksctest::rowSeparators;
using ksctest::SeparatorRow;

struct GridCase {
    const char *name;
    std::vector<SeparatorRow> rows, cols;
    std::vector<BoxRow> boxes;
    bool byRows;
    int32_t allA, allB;
    GridFillCounts expected;
};

bool operator==(const GridFillCounts &a, const GridFillCounts &b) {
    return a.fullLines == b.fullLines && a.brokenLines == b.brokenLines &&
           a.filledCells == b.filledCells && a.emptyCells == b.emptyCells;
}

TEST(KscGridCounts, RowsAndColumnsOfTheSeparatorGrid) {
    // Separators at 0, 100, 200 both ways: 2 x 2 cells. A box's centre is ((l + r) / 2,
    // (t + b) / 2).
    const auto grid3 = rowSeparators({{0, 30}, {100, 30}, {200, 30}});
    const auto cols3 = columnSeparators({{0, 30}, {100, 30}, {200, 30}});
    const std::vector<BoxRow> threeCells = {
        {40, 40, 60, 60}, {140, 40, 160, 60}, {40, 140, 60, 160}};
    const std::vector<GridCase> cases = {
        {"no component", grid3, cols3, {}, true, 1, 1, {0, 0, 0, 0}},
        {"one row separator",
         rowSeparators({{0, 30}}),
         cols3,
         threeCells,
         true,
         1,
         1,
         {0, 0, 0, 0}},
        {"one column separator",
         grid3,
         columnSeparators({{0, 30}}),
         threeCells,
         false,
         1,
         1,
         {0, 0, 0, 0}},
        {"three of four cells, by rows", grid3, cols3, threeCells, true, 1, 1, {1, 1, 3, 1}},
        {"three of four cells, by columns", grid3, cols3, threeCells, false, 1, 1, {1, 1, 3, 1}},
        // Centre (100, 50) lies on the edge between the two upper cells: inside both.
        {"a centre on a cell edge", grid3, cols3, {{90, 40, 110, 60}}, true, 1, 1, {1, 1, 2, 2}},
        // Kinds 30/40 only: the kind-10 row separator at 100 is skipped, one row 0..200.
        {"kind 10 skipped",
         rowSeparators({{0, 30}, {100, 10}, {200, 40}}),
         cols3,
         threeCells,
         true,
         0,
         1,
         {1, 0, 2, 0}},
        // No further kind-30/40 separator after 100: the counting stops there (one row).
        {"no further ruled separator",
         rowSeparators({{0, 40}, {100, 30}, {200, 20}}),
         cols3,
         {{40, 140, 60, 160}},
         true,
         0,
         1,
         {0, 1, 0, 2}},
        // The same with every separator taken: two rows.
        {"all rows",
         rowSeparators({{0, 40}, {100, 30}, {200, 20}}),
         cols3,
         {{40, 140, 60, 160}},
         true,
         1,
         1,
         {0, 2, 1, 3}},
        // Columns by kind: the kind-20 column separator is skipped, one column wide.
        {"columns by kind",
         grid3,
         columnSeparators({{0, 30}, {100, 20}, {200, 30}}),
         threeCells,
         false,
         0,
         1,
         {1, 0, 2, 0}},
    };
    for (const GridCase &t : cases) {
        Context c;
        ASSERT_TRUE(ksctest::fill(c.get(), ContextTable{t.boxes, t.rows, t.cols}));
        GridFillCounts got{-1, -1, -1, -1};
        const int status = t.byRows
                               ? eng::countGridCellsByRows_KSC(&got, c.get(), t.allA, t.allB)
                               : eng::countGridCellsByColumns_KSC(&got, c.get(), t.allA, t.allB);
        EXPECT_EQ(status, 1) << t.name;
        EXPECT_TRUE(got == t.expected) << t.name << ": " << got.fullLines << " " << got.brokenLines
                                       << " " << got.filledCells << " " << got.emptyCells;
    }
}

// ---- Table-rule test ----

// A 250-dpi page with a 3 x 3 table, "8E" in every cell, the rules drawn as asked; the page
// is the first image of its pyramid, its ruled lines extracted.
struct TablePage {
    TablePage(bool horizontalRules, bool verticalRules, int32_t left = 40, int32_t top = 40) {
        vqtest::PageComposer c(480, 320, 250);
        const int32_t w = 130, h = 80;
        for (int i = 0; i <= 3 && horizontalRules; ++i) c.hline(left, top + i * h, 3 * w + 3, 3);
        for (int i = 0; i <= 3 && verticalRules; ++i) c.vline(left + i * w, top, 3 * h + 3, 3);
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k) {
                c.row("8E", left + k * w + 30, top + r * h + 24, 24, 30, 32, 4);
            }
        }
        rect = {left, top, left + 3 * w + 2, top + 3 * h + 2};
        page = c.render();
        InitImageInfo(&info, 250);
        info.pict[0] = *page.get();
        EXPECT_EQ(make_shrink_image_all(&info), 1);
        EXPECT_EQ(ExtractLines(&info, &lines), 1);
    }
    ~TablePage() {
        if (lines != nullptr) {
            freeRuledLineList(&lines->horizontal);
            freeRuledLineList(&lines->vertical);
        }
        info.pict[0] = CPict{};  // the page's buffer is page's
        ClearImageInfo(&info);
    }
    vqtest::Pict page;
    ImageInfo info;
    RuledLinePair *lines = nullptr;
    std::vector<int32_t> rect;
};

struct TableRun {
    int status = 0;
    uint8_t h = 9, v = 9, style = 9;
};

TableRun runTableTest(TablePage &t, const std::vector<int32_t> &rect) {
    Context c;
    c->pict = &t.info.pict[0];
    c->ruledLines = t.lines;
    CLInitFMode(&c->fmode);
    TableRun r;
    r.status = eng::detectTableRuleKinds_KSC(&r.h, &r.v, rect.data(), c.get(), &r.style);
    return r;
}

TEST(KscTableRules, RuledTablesAndTablesWithoutVerticalRules) {
    TablePage ruled(true, true);
    const TableRun full = runTableTest(ruled, ruled.rect);
    ASSERT_EQ(full.status, 1);
    EXPECT_EQ(full.h, 0);
    EXPECT_EQ(full.v, 0);
    TablePage open(true, false);
    const TableRun noVertical = runTableTest(open, open.rect);
    ASSERT_EQ(noVertical.status, 1);
    EXPECT_EQ(noVertical.v, 1);
}

TEST(KscTableRules, NestedRegionIsWidenedAndClippedProcessingRectangleIsNot) {
    TablePage t(true, true, 4, 4);
    nestedRects.clear();
    // 0.04 x 250 = 10 pixels; the page is 480 (60 bytes) wide and 320 high.
    const std::vector<int32_t> rect = {4, 4, 475, 318};
    runTableTest(t, rect);
    // The first region layout is the nested run's (its own trial layouts may follow).
    ASSERT_GE(nestedRects.size(), 1u);
    EXPECT_EQ(nestedRects[0], (std::vector<int32_t>{0, 0, 479, 319, 4, 4, 475, 318}));
    nestedRects.clear();
    runTableTest(t, {-5, 2, 500, 330});
    ASSERT_GE(nestedRects.size(), 1u);
    EXPECT_EQ(nestedRects[0], (std::vector<int32_t>{0, 0, 479, 319, 0, 2, 479, 319}));
}

// The table-rule decision over the separators and components a nested run leaves: 4 x 4
// separators at 0, 100, 200, 300 (3 x 3 cells).
struct RuleCase {
    const char *name;
    uint8_t direction;
    std::vector<int16_t> rowKinds, colKinds;
    int filledCells;  // cells holding a component, row by row
    uint8_t h, v;
};

TEST(KscTableRules, FlagsFromTheNestedRunsSeparators) {
    const std::vector<int16_t> ruled = {30, 30, 30, 30}, white = {10, 20, 10, 10};
    const std::vector<RuleCase> cases = {
        {"fully ruled, text in every cell", 0, ruled, ruled, 9, 0, 0},
        {"rows by white space only", 0, white, ruled, 9, 1, 0},
        {"columns by white space only", 0, ruled, white, 9, 0, 1},
        {"two rows full: not above 70 % of 4, but no more white than ruled", 2, ruled, ruled, 6, 0,
         0},
        {"one ruled row separator among white ones", 0, {30, 10, 20, 10}, ruled, 9, 1, 0},
        {"vertical writing, ruled rows", 1, ruled, ruled, 9, 0, 0},
        {"vertical writing, rows by white space", 1, white, ruled, 9, 1, 0},
        {"no row separator, horizontal", 0, {}, ruled, 9, 0, 0},
        {"no row separator, undecided direction", 4, {}, ruled, 9, 1, 0},
        {"no column separator", 0, ruled, {}, 9, 0, 0},
    };
    vqtest::Pict page = vqtest::makeBits(400, 400, 250);
    for (const RuleCase &t : cases) {
        scriptedNestedRun = [&t](LayoutContext *nested) {
            ContextTable table;
            table.letterDir = t.direction;
            for (size_t i = 0; i < t.rowKinds.size(); ++i) {
                const int32_t y = static_cast<int32_t>(i) * 100;
                table.rows.push_back({0, y, 300, y, t.rowKinds[i]});
            }
            for (size_t i = 0; i < t.colKinds.size(); ++i) {
                const int32_t x = static_cast<int32_t>(i) * 100;
                table.columns.push_back({x, 0, x, 300, t.colKinds[i]});
            }
            for (int k = 0; k < t.filledCells; ++k) {
                const int32_t x = (k % 3) * 100 + 40, y = (k / 3) * 100 + 40;
                table.boxes.push_back({x, y, x + 20, y + 20});
            }
            return ksctest::fill(nested, table) ? 1 : -111;
        };
        Context c;
        c->pict = page.get();
        uint8_t h = 9, v = 9, style = 9;
        const int32_t rect[4] = {0, 0, 300, 300};
        EXPECT_EQ(eng::detectTableRuleKinds_KSC(&h, &v, rect, c.get(), &style), 1) << t.name;
        EXPECT_EQ(h, t.h) << t.name;
        EXPECT_EQ(v, t.v) << t.name;
        EXPECT_EQ(style, t.direction) << t.name;
    }
    scriptedNestedRun = nullptr;
}

TEST(KscTableRules, EveryRefusedAllocationGivesOutOfMemoryAndLeavesNothing) {
    TablePage t(true, true);
    vqtest::runUntilNoRefusal(
        400, 7, [&] { return static_cast<int16_t>(runTableTest(t, t.rect).status); },
        [](int16_t status, long n) { EXPECT_EQ(status, ENG_ERR_MEMORY) << "refused from " << n; });
}

}  // namespace
