// The Korean horizontal blocks and fields on the Korean record: the cell grid from corner
// crossings, the profile valleys, the lone characters read by the scripted Korean classifier,
// the block direction marks, the table cells on the grid and the bracketed-text re-reading.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "blocks_fields_ksc.h"
#include "chn_stage.h"
#include "common_boxes.h"
#include "enomen.h"
#include "ksc_layout.h"
#include "ksc_layout_context.h"
#include "ksc_region_type_script.h"
#include "ksc_scripted_reading.h"
#include "page_composer.h"
#include "bit_images.h"
#include "synthetic_images.h"
#include "test_lists.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"
#include "layout/layout_steps.h"
#include "layout/rerecog_stage.h"
#include "layout/separator_steps.h"
#include "layout/table_steps.h"
#include "ruledlines/ruledlines_stage.h"
#include "base/bits_stage.h"
#include "region_test_support.h"

#ifdef VQ_FAULT_INJECTION
#include "fault_runs.h"
#include "pool_stats.h"
#include "vktalloc9_faults.h"
#endif

// ---- Doubles: the subsets asked for, a block's mixed re-layout and
// the field recognition of a bracketed stretch ----

namespace {
// State shared by the three link-time wrappers below and the tests: the wrappers append what they
// are asked and obey the two flags, the tests read the records back. The fixture replaces the
// whole object before and after a test, so no script or record carries over.
struct Doubles {
    std::vector<int32_t> subsets;  // every subset asked of selectClassifierSubset_KSC
    bool mixedScripted = false;  // relayoutBlockMixed_KSC leaves every mark as the test set it
    // When set, recogFldList only counts the call, notes the subset and answers 1; the field list
    // it was given stays as it was, so a re-reading finds nothing new.
    bool fieldsScripted = false;
    int fieldCalls = 0;
    std::vector<int32_t> subsetsWhileRead;  // the classifier subset at each scripted field call
};
Doubles doubles;
}  // namespace

// These pairs rely on the linker's --wrap option: a call of the plain symbol goes to __wrap_, and
// __real_ leads back to the engine's function. The names carry the mangled signature, so a changed
// parameter type or namespace in the engine needs the same change here.
extern "C" void __real__ZN3eng26selectClassifierSubset_KSCEi(int32_t subset);
extern "C" void __wrap__ZN3eng26selectClassifierSubset_KSCEi(int32_t subset) {
    // The request is noted and still carried out, so a test can check both the order of requests
    // and the subset finally in force.
    doubles.subsets.push_back(subset);
    __real__ZN3eng26selectClassifierSubset_KSCEi(subset);
}

extern "C" int __real__ZN3eng22relayoutBlockMixed_KSCEP8COMP_BOXP13LayoutContext(COMP_BOX *,
                                                                                 LayoutContext *);
extern "C" int __wrap__ZN3eng22relayoutBlockMixed_KSCEP8COMP_BOXP13LayoutContext(
    COMP_BOX *block, LayoutContext *ctx) {
    // 1 is the success status, so the caller goes on as if the block had been laid out again, with
    // its mark untouched.
    if (doubles.mixedScripted) return 1;
    return __real__ZN3eng22relayoutBlockMixed_KSCEP8COMP_BOXP13LayoutContext(block, ctx);
}

extern "C" int __real_recogFldList(FLD *list, CPict *page, CellStruct *cells, int listMode,
                                   void *extra);
extern "C" int __wrap_recogFldList(FLD *list, CPict *page, CellStruct *cells, int listMode,
                                   void *extra) {
    if (!doubles.fieldsScripted) return __real_recogFldList(list, page, cells, listMode, extra);
    ++doubles.fieldCalls;
    // The subset is taken from the engine's state and not from the last recorded request, because
    // a reading may run with a subset that was selected before and not asked for again.
    doubles.subsetsWhileRead.push_back(eng::chnState().classifierSubset);
    return 1;
}

namespace {

using enginetest::BoxRow;
using enginetest::TreeRow;
using ksctest::Context;
using ksctest::script;

class KscBlocksFields : public testing::Test {
protected:
    // Reset here as well as in TearDown, so a test starts from defaults even when the state was
    // touched outside this fixture.
    void SetUp() override {
        doubles = Doubles{};
        ksctest::regionTypeScript = ksctest::RegionTypeScript{};
        script = ksctest::Script{};
    }
    void TearDown() override {
        doubles = Doubles{};
        ksctest::regionTypeScript = ksctest::RegionTypeScript{};
        script = ksctest::Script{};
        // The classifier mode lives in the engine's own state, which the three resets above do not
        // reach. Several tests set it to 300, and without this line that value would still hold in
        // the next test.
        eng::chnState().classifierMode = 0;
    }
};

// ---- Separator grid ----

struct Cell {
    int32_t l, t, r, b;
    // Equality over all the edges lets a whole vector of cells be compared in one EXPECT_EQ.
    bool operator==(const Cell &) const = default;
};
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Cell; without it a failed comparison would print raw bytes.
void PrintTo(const Cell &c, std::ostream *os) {
    *os << "(" << c.l << "," << c.t << "," << c.r << "," << c.b << ")";
}
// Copies the first n cells in stored order. The grid carries no length of its own, so n must not
// exceed the number of cells built, which is one less than the rows times one less than the
// columns.
std::vector<Cell> cellsOf(const LayoutContext_KSC *ctx, int32_t n) {
    std::vector<Cell> out;
    for (int32_t i = 0; i < n; ++i) {
        const GRID_CELL &g = ctx->grid[i];
        out.push_back({g.left, g.top, g.right, g.bottom});
    }
    return out;
}

// With R row and C column separators the grid has (R - 1) * (C - 1) cells, a row of cells at a
// time: two by two gives one cell, three by three gives four. A cell runs from the crossing at its
// upper left to the crossing at its lower right, rounded to whole pixels, so (22.9, 14.6) becomes
// (23, 15).
TEST_F(KscBlocksFields, GridCellsSpanFromCornerToCorner) {
    struct Case {
        const char *what;
        std::vector<ksctest::SeparatorRow> rows, columns;
        std::vector<Cell> cells;
    };
    const std::vector<Case> cases = {
        {"two by two",
         ksctest::rowSeparators({{10, 0}, {100, 0}}),
         ksctest::columnSeparators({{20, 0}, {200, 0}}),
         {{20, 10, 200, 100}}},
        {"three by three, row by row",
         ksctest::rowSeparators({{10, 0}, {100, 0}, {190, 0}}),
         ksctest::columnSeparators({{20, 0}, {110, 0}, {200, 0}}),
         {{20, 10, 110, 100}, {110, 10, 200, 100}, {20, 100, 110, 190}, {110, 100, 200, 190}}},
        // Rows y = 10 + x / 5 and y = 100 + x / 5, columns x = 20 + y / 5 and x = 200 + y / 5:
        // the corners (22.9, 14.6) and (229.2, 145.8); the edges' means would give x0 32.
        {"skewed",
         {{0, 10, 300, 70, 0}, {0, 100, 300, 160, 0}},
         {{20, 0, 80, 300, 0}, {200, 0, 260, 300, 0}},
         {{23, 15, 229, 146}}},
    };
    for (const Case &c : cases) {
        Context ctx;
        ASSERT_TRUE(ksctest::fill(ctx.get(), {{}, c.rows, c.columns}));
        ASSERT_EQ(eng::buildSeparatorGridH_KSC(ctx.get()), 1) << c.what;
        ASSERT_NE(ctx->grid, nullptr) << c.what;
        EXPECT_EQ(cellsOf(ctx.get(), static_cast<int32_t>(c.cells.size())), c.cells) << c.what;
    }
    // The engine's name reaches the Korean grid in this build.
    Context ctx;
    // The skewed case is used because it is the one whose crossings differ from the means of the
    // edges; the straight cases would give the same cells either way and could not tell the two
    // grids apart.
    ASSERT_TRUE(ksctest::fill(ctx.get(), {{}, cases[2].rows, cases[2].columns}));
    ASSERT_EQ(buildSeparatorGridH(ctx.get()), 1);
    EXPECT_EQ(cellsOf(ctx.get(), 1), cases[2].cells);
}

// One separator in either array keeps the grid; its users then read no cell of it (a grid of
// one cell under counts that would reach four).
TEST_F(KscBlocksFields, OneSeparatorKeepsTheGridAndItsUsersReadNoCell) {
    vqtest::Pict page = vqtest::makeBits(400, 300, 250);
    // Five separators one way bound four cells, so a reader that trusted this count alone would
    // step past the single cell allocated below.
    const auto five = {std::pair<int32_t, int16_t>{10, 0}, {100, 0}, {190, 0}, {280, 0}, {290, 0}};
    const auto one = {std::pair<int32_t, int16_t>{10, 0}};
    // The shortage is tried in the rows and then in the columns, since either array alone must be
    // enough to stop the grid from being used.
    for (const bool oneRow : {true, false}) {
        Context ctx;
        ctx->pict = page.get();
        ctx->gapX = ctx->gapY = 5;
        ctx->lineH = 20;
        ASSERT_TRUE(ksctest::fill(ctx.get(), {{},
                                              ksctest::rowSeparators(oneRow ? one : five),
                                              ksctest::columnSeparators(oneRow ? five : one),
                                              20,
                                              20}));
        ctx->charW = ctx->charH = 20;
        // The grid is put in by hand with room for exactly one cell, so it stands for one left
        // from earlier work and any index above 0 lies outside it.
        ctx->grid = static_cast<GRID_CELL *>(CALLOC(1, sizeof(GRID_CELL)));
        ASSERT_NE(ctx->grid, nullptr);
        // The address is remembered to show that the builder neither released nor replaced the
        // grid, although it reports success.
        GRID_CELL *kept = ctx->grid;
        // The first block has boxes ending at 49 and starting at 120, a gap of about 70 against
        // characters of 20, and the second block lies right below it. That offers the splitting
        // pass a wide gap and the merging pass a neighbour, so an unchanged count of two means
        // something.
        ASSERT_TRUE(enginetest::addTrees(
            &ctx->compList,
            {enginetest::groupOf(
                 {enginetest::groupOf({{{30, 20, 49, 39}, {}}, {{120, 20, 139, 39}, {}}})}),
             enginetest::groupOf({enginetest::groupOf({{{30, 50, 49, 69}, {}}})})}));
        EXPECT_EQ(eng::buildSeparatorGridH_KSC(ctx.get()), 1);
        EXPECT_EQ(ctx->grid, kept);
        EXPECT_EQ(eng::splitBlocksAtWideGapsH_KSC(ctx.get()), 1);
        EXPECT_EQ(eng::mergeBlocksInGridCellsH_KSC(ctx.get()), 1);
        EXPECT_EQ(countBoxList(ctx->compList), 2) << oneRow;
        // Released here with the size it was allocated with, and cleared on the next line so that
        // the context does not go out of scope holding a freed pointer.
        FREE(ctx->grid, sizeof(GRID_CELL));
        ctx->grid = nullptr;
    }
}

#ifdef VQ_FAULT_INJECTION
TEST_F(KscBlocksFields, ARefusedGridLeavesNoGrid) {
    enginetest::PoolScope pools;
    Context ctx;
    ASSERT_TRUE(ksctest::fill(ctx.get(), {{},
                                          ksctest::rowSeparators({{10, 0}, {100, 0}}),
                                          ksctest::columnSeparators({{20, 0}, {200, 0}})}));
    // A good grid is built first, so the refused call starts with a grid in place and the null
    // checked below shows that the old one does not survive the failure.
    ASSERT_EQ(eng::buildSeparatorGridH_KSC(ctx.get()), 1);
    // The refusal is armed for this one call and switched off before any check, because the trees
    // and fields built afterwards need allocations that succeed. The status is kept in a variable
    // for the same reason.
    vktalloc9FailAfter(0);
    const int status = eng::buildSeparatorGridH_KSC(ctx.get());
    vktalloc9FailAfter(-1);
    EXPECT_EQ(status, -111);
    EXPECT_EQ(ctx->grid, nullptr);
    // Its users see no grid: the blocks of one grid cell stay apart, a table's cell unplaced.
    vqtest::Pict page = vqtest::makeBits(400, 300, 250);
    ctx->pict = page.get();
    ctx->charW = ctx->charH = 20;
    // Both blocks lie within 20..200 by 10..100, the one cell this grid would have had, so with a
    // grid they would be candidates for merging.
    ASSERT_TRUE(enginetest::addTrees(
        &ctx->compList, {enginetest::groupOf({enginetest::groupOf({{{30, 20, 49, 39}, {}}})}),
                         enginetest::groupOf({enginetest::groupOf({{{30, 50, 49, 69}, {}}})})}));
    EXPECT_EQ(eng::mergeBlocksInGridCellsH_KSC(ctx.get()), 1);
    EXPECT_EQ(eng::splitBlocksAtWideGapsH_KSC(ctx.get()), 1);
    EXPECT_EQ(countBoxList(ctx->compList), 2);
    FLD *fields = nullptr;
    FLD *table = enginetest::addFld(&fields, 0, 0, 300, 200, 255, 102);
    ASSERT_NE(enginetest::addFld(&table->subfld, 30, 20, 60, 40, 255, 103), nullptr);
    EXPECT_EQ(eng::assignTableCellsFromGrid_KSC(fields, ctx.get()), 1);
    // Placed cells are numbered from 1, so row 0 means that the cell was given no position, even
    // though the call itself returned 1.
    EXPECT_EQ(table->subfld->Np->row, 0);
    freeFldList(&fields);
}
#endif

// ---- Profile valleys ----

TEST_F(KscBlocksFields, ProfileValleys) {
    // A profile of n values, 10 everywhere but 0 at the given rows.
    const auto profile = [](int n, std::vector<int> zeros) {
        std::vector<int32_t> p(static_cast<size_t>(n), 10);
        for (int z : zeros) p[static_cast<size_t>(z)] = 0;
        return p;
    };
    // Valleys at 10, 20 and so on up to 1090: 109 of them, more than the result is expected to
    // hold.
    std::vector<int> regular;
    for (int y = 10; y < 1100; y += 10) regular.push_back(y);
    // The expected rows are 110, 120 up to 1100. With the group's top at 100 the last one is the
    // valley at index 1000, so the first hundred valleys are reported and the remaining nine are
    // dropped without an error.
    std::vector<int32_t> hundred;
    for (int k = 1; k <= 100; ++k) hundred.push_back(100 + 10 * k);
    struct Case {
        const char *what;
        int32_t lineH;
        std::vector<int32_t> values;
        int status;
        std::vector<int32_t> rows;  // from the group's top, 100
    };
    // Zeros at 9 and 10 tie and the later wins, giving 100 + 10 = 110. A zero at 23 among 30
    // values is 7 from the end, under 80 % of the line height 10, and is left out. The status
    // tells two empty results apart: 1 when there are too few values to search, 0 when a profile
    // was searched and had no valley.
    const std::vector<Case> cases = {
        {"equal minima: the last", 10, profile(30, {9, 10, 19, 20}), 1, {110, 120}},
        {"109 regular valleys", 10, profile(1105, regular), 1, hundred},
        {"no values", 10, {}, 1, {}},
        {"shorter than one window", 10, profile(13, {10}), 1, {}},
        {"no valley deep enough", 10, std::vector<int32_t>(30, 10), 0, {}},
        {"a valley within 80 % of a line of the end", 10, profile(30, {10, 23}), 1, {110}},
        {"line height 2", 2, {5, 5, 0, 5, 0}, 1, {102, 104}},
        {"line height 2, the window at the end", 2, {5, 5}, 1, {}},
    };
    Context ctx;
    COMP_BOX group{};
    // Only the top edge of the group is set; it is the offset that turns an index in the profile
    // into a row of the page.
    group.box[1] = 100;
    for (const Case &c : cases) {
        ctx->lineH = c.lineH;
        // Exactly as long as the profile, so that a read past it is caught.
        auto *values = new int32_t[c.values.size() + (c.values.empty() ? 1 : 0)];
        std::copy(c.values.begin(), c.values.end(), values);
        // Both outputs start with impossible values, a pointer of 1 and a count of -1, so the
        // function has to write them on every path, the ones without a valley included. A value
        // left alone would break the range built from them below.
        int32_t *rows = reinterpret_cast<int32_t *>(1);
        int32_t count = -1;
        EXPECT_EQ(
            eng::findProjectionValleys_KSC(
                &rows, &count, values, static_cast<int32_t>(c.values.size()), &group, ctx.get()),
            c.status)
            << c.what;
        EXPECT_EQ(std::vector<int32_t>(rows, rows + count), c.rows) << c.what;
        // An empty result has to come back as a null pointer and not as an allocated array of
        // length 0.
        EXPECT_EQ(rows == nullptr, c.rows.empty()) << c.what;
        FREE(rows, 0);
        delete[] values;
    }
}

// ---- Lone characters ----

// A block of one line of one square box at 100, 100 (20 x 20), and a line of two boxes.
void loneCharBlock(Context &ctx, CPict *page) {
    ctx->pict = page;
    ctx->charW = ctx->charH = 20;
    // A failing ASSERT returns from this helper and not from the test that called it, and the
    // macro needs a function returning void, so the block is handed over through the context.
    ASSERT_TRUE(enginetest::addTrees(
        &ctx->compList,
        {enginetest::groupOf(
            {enginetest::groupOf({{{100, 100, 119, 119}, {}}}),
             enginetest::groupOf({{{100, 130, 119, 149}, {}}, {{125, 130, 144, 149}, {}}})})}));
}

// The lines of the first block (-1: no block).
int linesOf(const Context &ctx) {
    const COMP_BOX *blocks = ctx.ctx->compList;
    // The lists are rings with a head node, so the first block is the one after the head. The
    // count is checked first because in an empty ring that next node would be the head itself,
    // which has no lines to count.
    if (countBoxList(blocks) == 0) return -1;
    return countBoxList(blocks->next->memberList);
}

// The limit is exclusive: a distance of 1701 removes the line with the single box and one line
// remains, while 1700 leaves both. The line of two boxes stays in either case, since it is no lone
// character. After the deletion the block starts at 130, the top of the line that is left.
TEST_F(KscBlocksFields, ALoneCharacterOver1700IsDeleted) {
    vqtest::Pict page = vqtest::makeBits(300, 300, 250);
    eng::chnState().classifierMode = 300;
    script.active = true;
    for (const auto &[dist, lines] : {std::pair{1701, 1}, {1700, 2}}) {
        Context ctx;
        loneCharBlock(ctx, page.get());
        // One scripted candidate, its code and its distance; the distance is the part that decides
        // here.
        script.readings = {{0xB0A1, static_cast<int16_t>(dist)}};
        // The records are emptied for each pass, otherwise the second one would also show the
        // request of the first.
        doubles.subsets.clear();
        ASSERT_EQ(eng::verifyIsolatedCharsByRecognition_KSC(ctx.get()), 1);
        EXPECT_EQ(linesOf(ctx), lines) << dist;
        EXPECT_EQ(doubles.subsets, (std::vector<int32_t>{0})) << "a classifier mode: subset 0";
        // The block's rectangle follows its lines.
        EXPECT_EQ(ctx->compList->next->box[1], lines == 1 ? 130 : 100);
    }
}

// A classifier mode brings a request for subset 0, and recogLang 1 or charKind 1 brings one for
// subset 2. With a mode of 300 and recogLang 1 both are made in that order, {0, 2}, and 2 is the
// one that stays in force after the pass.
TEST_F(KscBlocksFields, TheReadingPathOfALoneCharacter) {
    vqtest::Pict page = vqtest::makeBits(300, 300, 250);
    script.active = true;
    struct Case {
        const char *what;
        int32_t classifierMode;
        uint8_t recogLang;
        int16_t charKind;
        std::vector<int32_t> subsets;
    };
    const std::vector<Case> cases = {
        {"recogLang 0, charKind 1, no classifier mode", 0, 0, 1, {2}},
        {"recogLang 1", 0, 1, 0, {2}},
        {"recogLang 1, a classifier mode", 300, 1, 0, {0, 2}},
        {"recogLang 0, charKind 0, a classifier mode", 300, 0, 0, {0}},
    };
    for (const Case &c : cases) {
        Context ctx;
        loneCharBlock(ctx, page.get());
        eng::chnState().classifierMode = c.classifierMode;
        // The mode record keeps the value that the cases call recogLang in modeSpareA.
        ctx->fmode.modeSpareA = c.recogLang;
        ctx->fmode.charKind = c.charKind;
        script.calls = 0;
        // 1800 is over the limit of 1700, so the single line goes on every path; a count of one
        // line below therefore shows that the reading was really used, whichever subset led to it.
        script.readings = {{0xA3C1, 1800}};
        doubles.subsets.clear();
        ASSERT_EQ(eng::verifyIsolatedCharsByRecognition_KSC(ctx.get()), 1) << c.what;
        EXPECT_EQ(script.calls, 1) << c.what << ": read by the classifier";
        EXPECT_EQ(doubles.subsets, c.subsets) << c.what;
        // The pass does not put the earlier subset back: the last one asked for remains selected
        // when it returns.
        EXPECT_EQ(eng::chnState().classifierSubset, c.subsets.back()) << c.what << ": kept";
        EXPECT_EQ(linesOf(ctx), 1) << c.what;
    }
}

// Statuses -110 and -111 both end the pass and reach the caller as -111. The others tried, 0 and
// -5, only mean that this character has no reading, and the pass goes on to return 1. No status
// deletes a line, so a failed reading leaves both lines in place.
TEST_F(KscBlocksFields, AFailingReadingEndsThePass) {
    vqtest::Pict page = vqtest::makeBits(300, 300, 250);
    eng::chnState().classifierMode = 300;
    script.active = true;
    for (const auto &[status, want] : {std::pair{-110, -111}, {-111, -111}, {0, 1}, {-5, 1}}) {
        Context ctx;
        loneCharBlock(ctx, page.get());
        script.status = status;
        EXPECT_EQ(eng::verifyIsolatedCharsByRecognition_KSC(ctx.get()), want) << status;
        EXPECT_EQ(linesOf(ctx), 2) << status;
    }
}

// A line whose boxes cover under 35 % of it, over a large box of kind 101, goes when the
// region classifier calls it a picture (101 or 104).
TEST_F(KscBlocksFields, ASparseLineOverALargeBox) {
    // The kind of the large box and its overlap are tested before the region classifier is asked,
    // which the call counts show.
    vqtest::Pict page = vqtest::makeBits(300, 300, 250);
    ksctest::regionTypeScript.active = true;
    struct Case {
        const char *what;
        uint16_t regionClass;
        BoxRow large;
        int lines, calls;
    };
    // In the last two cases the classifier would answer 101, a picture, so a surviving line
    // together with 0 calls shows that the box was ruled out earlier: by its kind 100, or because
    // it starts at 160, below the line that ends at 149.
    const std::vector<Case> cases = {
        // The block goes with its only line when the group boxes are refreshed.
        {"a picture", 101, {0, 120, 200, 200, 101}, -1, 1},
        {"a second kind of picture", 104, {0, 120, 200, 200, 101}, -1, 1},
        {"text", 100, {0, 120, 200, 200, 101}, 1, 1},
        {"a large box of another kind", 101, {0, 120, 200, 200, 100}, 1, 0},
        {"no overlap", 101, {0, 160, 200, 200, 101}, 1, 0},
    };
    for (const Case &c : cases) {
        Context ctx;
        ctx->pict = page.get();
        ctx->charW = ctx->charH = 20;
        // A line 100 x 30 with two boxes of 10 x 10: 6.6 % covered.
        TreeRow line =
            enginetest::groupOf({{{100, 120, 109, 129}, {}}, {{190, 140, 199, 149}, {}}});
        ASSERT_TRUE(enginetest::addTrees(&ctx->compList, {enginetest::groupOf({line})}));
        ASSERT_NE(enginetest::addBox(&ctx->largeList, c.large), nullptr);
        ksctest::regionTypeScript.regionClass = c.regionClass;
        // The counter is cleared for each case, because the script object lives as long as the
        // test.
        ksctest::regionTypeScript.calls = 0;
        ASSERT_EQ(eng::verifyIsolatedCharsByRecognition_KSC(ctx.get()), 1) << c.what;
        EXPECT_EQ(linesOf(ctx), c.lines) << c.what;
        EXPECT_EQ(ksctest::regionTypeScript.calls, c.calls) << c.what;
    }
    // Two large boxes over the line: the classifier is asked once, for the first.
    Context ctx;
    ctx->pict = page.get();
    ctx->charW = ctx->charH = 20;
    ASSERT_TRUE(enginetest::addTrees(
        &ctx->compList, {enginetest::groupOf({enginetest::groupOf(
                            {{{100, 120, 109, 129}, {}}, {{190, 140, 199, 149}, {}}})})}));
    ASSERT_TRUE(enginetest::addBoxes(&ctx->largeList,
                                     {{0, 120, 200, 200, 101}, {150, 100, 300, 200, 101}}));
    // The answer is text, so the line survives the first large box and is still there when the
    // second one, which also overlaps it, comes up. One call in total then shows that the question
    // is not repeated for it.
    ksctest::regionTypeScript.regionClass = 100;
    ksctest::regionTypeScript.calls = 0;
    ASSERT_EQ(eng::verifyIsolatedCharsByRecognition_KSC(ctx.get()), 1);
    EXPECT_EQ(ksctest::regionTypeScript.calls, 1);
}

// ---- Block direction marks ----

// A block of one line of two characters, with its mark.
TreeRow markedBlock(int l, int t, int r, int b) {
    // The halves meet without overlapping, since the second starts one pixel after mid: 90..140
    // gives 90..115 and 116..140. Together they span exactly the rectangle passed in, so the
    // block's box equals the arguments.
    const int mid = (l + r) / 2;
    return enginetest::groupOf(
        {enginetest::groupOf({{{l, t, mid, b}, {}}, {{mid + 1, t, r, b}, {}}})});
}

// What a test compares of a block: its rectangle, how many lines it kept and its direction mark,
// where 1 is vertical and 0 horizontal. The line count tells an absorption that drops the lines
// from a merge that keeps them.
struct Marked {
    std::vector<int32_t> box;
    int lines;
    uint8_t dir;
    bool operator==(const Marked &) const = default;
};
void PrintTo(const Marked &m, std::ostream *os) {
    *os << "(" << m.box[0] << "," << m.box[1] << "," << m.box[2] << "," << m.box[3] << " lines "
        << m.lines << " dir " << int{m.dir} << ")";
}
// Walks the ring from the node after the head until it is back at the head, so the result is in
// list order, and the expected vectors depend on that order.
std::vector<Marked> markedOf(const LayoutContext_KSC *ctx) {
    std::vector<Marked> out;
    for (const COMP_BOX *b = ctx->compList->next; b != ctx->compList; b = b->next) {
        out.push_back(
            {{b->box[0], b->box[1], b->box[2], b->box[3]}, countBoxList(b->memberList), b->dir});
    }
    return out;
}

TEST_F(KscBlocksFields, MixedWritingAbsorbsSmallBlocksIntoVerticalOnes) {
    // With the re-layout scripted, the marks set by hand below are what the merging rules work on.
    doubles.mixedScripted = true;
    vqtest::Pict page = vqtest::makeBits(400, 300, 250);
    // B: vertical, 100 x 200 (a fifth: 4000). Sizes 20: 230 % is 46, the close reach 28.
    const TreeRow b = markedBlock(0, 0, 99, 199);
    struct Case {
        const char *what;
        TreeRow other;
        uint8_t otherDir;
        BoxRow hRule;  // none when left is -1
        std::vector<Marked> want;
    };
    const BoxRow none{-1, 0, 0, 0};
    // An example of the limits: 90..160 by 100..150 is 71 x 51 = 3621 pixels, under a fifth of B,
    // yet both sides exceed 46 and it stays, while 90..140 by 150..170 is 51 x 21 and goes in
    // because one side is short enough. Of the two blocks beside B, the one of 21 x 21 is merged
    // and the one 40 wide is not.
    const std::vector<Case> cases = {
        {"small and horizontal: absorbed, its lines dropped",
         markedBlock(90, 150, 140, 170),
         0,
         none,
         {{{0, 0, 140, 199}, 1, 1}}},
        {"vertical: merged first by the engine's pass, lines and all",
         markedBlock(90, 100, 160, 150),
         1,
         none,
         {{{0, 0, 160, 199}, 2, 1}}},
        {"230 % both ways: kept",
         markedBlock(90, 100, 160, 150),
         0,
         none,
         {{{0, 0, 99, 199}, 1, 1}, {{90, 100, 160, 150}, 1, 0}}},
        {"a horizontal ruled line across the union",
         markedBlock(90, 150, 140, 170),
         0,
         {-5, 160, 200, 160},
         {{{0, 0, 99, 199}, 1, 1}, {{90, 150, 140, 170}, 1, 0}}},
        {"close: merged with its lines",
         markedBlock(105, 10, 125, 30),
         0,
         none,
         {{{0, 0, 125, 199}, 2, 1}}},
        {"beside: kept",
         markedBlock(101, 150, 140, 170),
         0,
         none,
         {{{0, 0, 99, 199}, 1, 1}, {{101, 150, 140, 170}, 1, 0}}},
    };
    for (const Case &c : cases) {
        Context ctx;
        ctx->pict = page.get();
        ctx->charW = ctx->charH = 20;
        // A letterDir of 2 is what asks for mixed writing, the only setting in which blocks are
        // absorbed or merged here.
        ctx->fmode.letterDir = 2;
        ASSERT_TRUE(enginetest::addTrees(&ctx->compList, {b, c.other}));
        // The marks are set on the list after it is built, so the first block must be B and the
        // second the other one, in the order they were added.
        ctx->compList->next->dir = 1;
        ctx->compList->next->next->dir = c.otherDir;
        // -1 as the left edge means that the case has no ruled line. The real one starts at -5, so
        // the two cannot be confused.
        if (c.hRule.left != -1) {
            ASSERT_NE(enginetest::addBox(&ctx->hRuleList, c.hRule), nullptr);
        }
        ASSERT_EQ(eng::decideBlockDirectionsH_KSC(ctx.get()), 1) << c.what;
        EXPECT_EQ(markedOf(ctx.get()), c.want) << c.what;
    }
}

// Outside mixed writing the mark depends on the two mode values alone: with formStyle 0 it is 0
// for the letterDir values tried, with 255 it is 1 for letterDir 1 and 3. A letterDir of 2 under
// formStyle 255 does not count as mixed writing, so it gives 0 and merges nothing.
TEST_F(KscBlocksFields, MarksOutsideMixedWriting) {
    struct Case {
        uint8_t formStyle, letterDir, dir;
    };
    for (const Case &c : std::vector<Case>{
             {0, 0, 0}, {0, 1, 0}, {0, 3, 0}, {255, 1, 1}, {255, 3, 1}, {255, 2, 0}}) {
        Context ctx;
        ctx->charW = ctx->charH = 20;
        ctx->fmode.formStyle = c.formStyle;
        ctx->fmode.letterDir = c.letterDir;
        // Two blocks that mixed writing would merge: outside it they stay.
        ASSERT_TRUE(enginetest::addTrees(
            &ctx->compList, {markedBlock(0, 0, 99, 199), markedBlock(105, 10, 125, 30)}));
        // 7 is neither of the marks expected, so a block that the function passed over would show
        // up as 7.
        ctx->compList->next->dir = 7;
        ASSERT_EQ(eng::decideBlockDirectionsH_KSC(ctx.get()), 1);
        const std::vector<Marked> got = markedOf(ctx.get());
        ASSERT_EQ(got.size(), 2u);
        for (const Marked &m : got)
            EXPECT_EQ(m.dir, c.dir) << int{c.formStyle} << " " << int{c.letterDir};
    }
}

// ---- Table cells ----

struct Placed {
    // Position on the grid, counted from 1; the fields that were never placed keep 0.
    int32_t row, col;
    int32_t l, t, r, b;
    bool lines;
    bool operator==(const Placed &) const = default;
};
void PrintTo(const Placed &p, std::ostream *os) {
    *os << "(" << p.row << "," << p.col << " " << p.l << "," << p.t << "," << p.r << "," << p.b
        << (p.lines ? " text)" : " empty)");
}

TEST_F(KscBlocksFields, EveryTableCellIsPlacedOnTheGrid) {
    enginetest::PoolScope pools;
    // The same table is placed once through the Korean function and once through the engine's
    // plain name, and both must give the same cells.
    for (const bool engineName : {false, true}) {
        Context ctx;
        ASSERT_TRUE(
            ksctest::fill(ctx.get(), {{},
                                      ksctest::rowSeparators({{0, 0}, {100, 0}, {200, 0}}),
                                      ksctest::columnSeparators({{0, 0}, {150, 0}, {300, 0}}),
                                      20,
                                      20}));
        ctx->gapX = 5;
        ctx->lineH = 30;
        // The grid has to be built before any cell is assigned, since the assignment looks its
        // positions up there; the separators give two rows of cells 100 high and two columns 150
        // wide.
        ASSERT_EQ(eng::buildSeparatorGridH_KSC(ctx.get()), 1);
        FLD *fields = nullptr;
        FLD *table = enginetest::addFld(&fields, 0, 0, 300, 200, 255, 102);
        ASSERT_NE(table, nullptr);
        // Empty cells in grid cells (1, 2) and (1, 1), a second empty one in (1, 1), and one
        // with a line in (2, 2).
        ASSERT_NE(enginetest::addFld(&table->subfld, 170, 10, 280, 90, 255, 103), nullptr);
        // This cell and the next both fall into (1, 1). As neither has text, one is enough: the
        // expected list keeps this one and drops the other.
        ASSERT_NE(enginetest::addFld(&table->subfld, 20, 20, 60, 40, 255, 103), nullptr);
        ASSERT_NE(enginetest::addFld(&table->subfld, 30, 30, 70, 50, 255, 103), nullptr);
        // The only cell with a line of text, which has to come through with its rectangle and its
        // line unchanged.
        FLD *text = enginetest::addFld(&table->subfld, 160, 110, 180, 130, 255, 103);
        ASSERT_NE(enginetest::addLine(&text->Lp, 160, 110, 180, 130), nullptr);
        ASSERT_EQ(engineName ? assignTableCellsFromGrid(fields, ctx.get())
                             : eng::assignTableCellsFromGrid_KSC(fields, ctx.get()),
                  1);
        std::vector<Placed> placed;
        // The pointer in subfld is the head of a ring, so the walk starts after it and stops on
        // reaching it again. The cells were added with (1, 2) first, but are expected by row and
        // then by column. In the new cell (2, 1), 30 % of 150 is 45 and 30 % of 100 is 30, hence
        // 45..105 by 130..170.
        for (const FLD *c = table->subfld->Np; c != table->subfld; c = c->Np) {
            placed.push_back(
                {c->row, c->col, c->Fbox[0], c->Fbox[1], c->Fbox[2], c->Fbox[3], c->Lp != nullptr});
        }
        // (2, 1) had no cell: a new empty one 30 % in from its grid edges.
        EXPECT_EQ(placed, (std::vector<Placed>{{1, 1, 20, 20, 60, 40, false},
                                               {1, 2, 170, 10, 280, 90, false},
                                               {2, 1, 45, 130, 105, 170, false},
                                               {2, 2, 160, 110, 180, 130, true}}))
            << (engineName ? "the engine's name" : "the Korean name");
        // The fields do not belong to the context, so they are released by hand in each round.
        freeFldList(&fields);
    }
}

// ---- Bracketed text ----

// The mean distance between the brackets leaves the KS X 1001 blank out: two Hangul at 1400
// and a blank at 100 are read again (mean 1400), two Hangul at 1400 and one at 100 are not
// (mean 966).
TEST_F(KscBlocksFields, TheBlankIsLeftOutOfABracketedStretch) {
    constexpr uint16_t kOpen = 0x8169, kClose = 0x816A, kHangul = 0xB0A1;
    vqtest::PageComposer composer(800, 200, 300);
    composer.row("8E08H8", 60, 50, 30, 30, 40, 4);
    vqtest::Pict page = composer.render();
    enginetest::PoolScope pools;
    // The reading itself is scripted, so the number of calls tells whether the stretch was judged
    // poor enough to be read again.
    doubles.fieldsScripted = true;
    struct Case {
        const char *what;
        uint16_t between;
        int calls;
    };
    for (const Case &c : std::vector<Case>{{"the KS blank", 0xA1A1, 1},
                                           {"a Hangul at 100 in its place", kHangul, 0}}) {
        FLD *fields = nullptr;
        FLD *field = enginetest::addFld(&fields, 50, 40, 400, 90);
        CLInitFMode(&field->mode);
        field->mode.areaType = 100;
        LINE_FLD *line = enginetest::addLine(&field->Lp, 60, 50, 290, 80);
        int x = 60;
        // Five characters side by side, 30 wide and 40 apart, from 60 to 250, all inside the line
        // that ends at 290. The two rounds differ only in the middle code, with the same distance
        // of 100, so the different outcome comes from the code and not from the distance.
        for (const auto &[code, dist] : std::vector<std::pair<uint16_t, int16_t>>{
                 {kOpen, 100}, {kHangul, 1400}, {c.between, 100}, {kHangul, 1400}, {kClose, 100}}) {
            RECG *r = enginetest::addRecg(&line->Rrp, x, 50, x + 30, 80, code);
            // The distance of the first candidate is the one averaged, and it counts only with at
            // least one candidate declared.
            r->candCount = 1;
            r->dist[0] = dist;
            x += 40;
        }
        doubles.fieldCalls = 0;
        // The status is 1 with or without a new reading, so it cannot serve as the verdict; the
        // call count below does.
        EXPECT_EQ(eng::rerecognizeBracketedText_KSC(field, page.get(), nullptr), 1) << c.what;
        EXPECT_EQ(doubles.fieldCalls, c.calls) << c.what;
        freeFldList(&fields);
    }
}

// ---- The re-read around one character ----

// The area of one character is read with the classifier subset of the caller's kind set (digits,
// mail, web and address, telephone numbers) and subset 0 after it; another kind set selects none
// before the reading. The scripted reading finds nothing, so the character stays.
TEST_F(KscBlocksFields, TheReReadAroundACharacterReadsWithTheSubsetOfItsKindSet) {
    vqtest::PageComposer composer(400, 200, 300);
    composer.row("8", 60, 50, 30, 40, 40, 4);
    vqtest::Pict page = composer.render();
    enginetest::PoolScope pools;
    doubles.fieldsScripted = true;
    struct Case {
        int32_t kindSet;
        std::vector<int32_t> asked;  // the subsets selected, in order
        int32_t whileRead;
    };
    // Kind sets 5, 33, 34 and 35 select subsets 5, 1, 2 and 3 before the reading. 36 and 20 select
    // none, so the reading runs with the 4 left over from before, a number that no kind set in
    // this table asks for. A request for subset 0 closes each case.
    const std::vector<Case> cases = {
        {5, {5, 0}, 5},  {33, {1, 0}, 1}, {34, {2, 0}, 2},
        {35, {3, 0}, 3}, {36, {0}, 4},    {20, {0}, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kindSet);
        FLD *fields = nullptr;
        FLD *field = enginetest::addFld(&fields, 50, 40, 200, 100);
        LINE_FLD *line = enginetest::addLine(&field->Lp, 60, 50, 90, 90);
        RECG *recg = enginetest::addRecg(&line->Rrp, 60, 50, 90, 90, 0xB0A1);
        recg->candCount = 1;
        recg->dist[0] = 1900;
        // A subset left from before: the kind sets without a subset read with it.
        eng::chnState().classifierSubset = 4;
        doubles.subsets.clear();
        doubles.subsetsWhileRead.clear();
        doubles.fieldCalls = 0;
        // 0 reports that no character was replaced, which fits a reading that finds nothing,
        // although the area was read once.
        EXPECT_EQ(rerecognizeAroundRecg(fields, recg, page.get(), c.kindSet, 1900), 0);
        EXPECT_EQ(doubles.fieldCalls, 1);
        EXPECT_EQ(doubles.subsetsWhileRead, std::vector<int32_t>{c.whileRead});
        EXPECT_EQ(doubles.subsets, c.asked);
        // Subset 0 is in force afterwards even where nothing was selected beforehand, so the
        // leftover 4 does not outlive the call.
        EXPECT_EQ(eng::chnState().classifierSubset, 0);
        // The head leads to the character and the character back to the head: it is still the only
        // one in the ring, neither replaced nor joined by another.
        EXPECT_EQ(line->Rrp->Np, recg);
        EXPECT_EQ(recg->Np, line->Rrp);
        freeFldList(&fields);
    }
}

// ---- Nested runs ----

#ifdef VQ_FAULT_INJECTION
// A block of one line: a tall initial and three rows of eight characters beside it.
TreeRow initialBlock() {
    // The initial is 60 x 90 and the rows start at 0, 35 and 70, so the last row ends at 89
    // together with the initial. All of it is put into one line, which leaves the separation into
    // three rows to the code under test.
    std::vector<TreeRow> chars = {{{0, 0, 59, 89}, {}}};
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < 8; ++i) {
            const int x = 70 + 25 * i, y = 35 * row;
            chars.push_back({{x, y, x + 19, y + 19}, {}});
        }
    }
    return enginetest::groupOf({enginetest::groupOf(chars)});
}

// A block of one line of two rows of eight characters, a tall stroke and a speck.
TreeRow twoRowBlock() {
    // Rows at 120..139 and 150..169, again given as a single line. The stroke at 200 spans both
    // rows, and the speck at 141..143 lies in the gap between them, so neither belongs clearly to
    // one row.
    std::vector<TreeRow> chars;
    for (int i = 0; i < 8; ++i) chars.push_back({{i * 25, 120, i * 25 + 19, 139}, {}});
    for (int i = 0; i < 8; ++i) chars.push_back({{i * 25, 150, i * 25 + 19, 169}, {}});
    chars.push_back({{200, 120, 204, 169}, {}});
    chars.push_back({{210, 141, 212, 143}, {}});
    return enginetest::groupOf({enginetest::groupOf(chars)});
}

// Each nested run with every allocation refused in turn: -111 each time, and once the caller's
// context is freed the pools hold as many free nodes as after a run that went through.
TEST_F(KscBlocksFields, NestedRunsReleaseTheirListsOnEveryWayOut) {
    vqtest::PageComposer composer(800, 600, 250);
    composer.block(112, 2, 10, 12);
    composer.block(130, 4, 12, 12);
    for (int row = 0; row < 3; ++row) composer.blockRow(8, 100, 300 + row * 40, 20, 20, 25);
    vqtest::Pict page = composer.render();
    enginetest::PoolScope pools;
    // The function is a plain pointer, so the lambdas in the table must not capture anything; what
    // they need arrives as the context and the page.
    struct Run {
        const char *name;
        TreeRow block;
        int (*run)(LayoutContext_KSC *ctx, CPict *page);
    };
    const std::vector<Run> runs = {
        {"relayoutBlocksH_KSC", initialBlock(),
         [](LayoutContext_KSC *c, CPict *) { return eng::relayoutBlocksH_KSC(c); }},
        {"relayoutBlocksByBaselines_KSC", twoRowBlock(),
         [](LayoutContext_KSC *c, CPict *) {
             // Replaces the line height of 20 set by the common preparation with 30, the distance
             // between the tops of the two rows in this block.
             c->lineH = 30;
             c->fmode.modeSpareA = 1;
             return eng::relayoutBlocksByBaselines_KSC(c);
         }},
        {"layoutOneField_KSC", initialBlock(),
         [](LayoutContext_KSC *c, CPict *p) {
             // The field is hung on the context's own list, so it is released with the context on
             // every way out, refused allocations included. Its area of 90..330 by 290..400 takes
             // in the three rows drawn at 300, 340 and 380.
             FLD *f = enginetest::addFld(&c->delfld, 90, 290, 330, 400, 2, 100);
             if (f == nullptr) return -111;
             CLInitFMode(&f->mode);
             f->mode.formStyle = 2;
             const int status = eng::layoutOneField_KSC(f, p, nullptr);
             // A success that left no characters in delp is turned into 0. The caller insists on
             // 1, so the run cannot pass by having found nothing to lay out.
             return status == 1 && countRecg(f->delp) == 0 ? 0 : status;
         }},
    };
    for (const Run &r : runs) {
        // The context is created inside the lambda and is gone when it returns, so the pools are
        // counted only after the caller's lists have been given back.
        auto call = [&]() -> int16_t {
            Context ctx;
            ctx->pict = page.get();
            ctx->altPict = page.get();
            CLInitFMode(&ctx->fmode);
            ctx->fmode.formStyle = 0;
            ctx->charW = ctx->charH = 20;
            ctx->gapX = ctx->gapY = 5;
            ctx->lineH = ctx->columnW = 20;
            ctx->lineSpace = ctx->columnSpace = 30;
            scaleLayoutParams(0, 250);
            // The preparation allocates too and can be the part that is refused, so it answers
            // with the same -111. It also gives the caller a deleted field and a deleted character
            // of its own, so the nested run starts with lists that are not empty.
            if (enginetest::addFld(&ctx->delfld, 1, 2, 3, 4) == nullptr ||
                enginetest::addRecg(&ctx->delp, 1, 2, 3, 4) == nullptr ||
                !enginetest::addTrees(&ctx->compList, {r.block})) {
                return -111;
            }
            return static_cast<int16_t>(r.run(ctx.get(), page.get()));
        };
        // One complete run comes before the first count, so nodes that the pools gained in it
        // appear in both counts and are not taken for a difference.
        ASSERT_EQ(call(), 1) << r.name;
        const std::vector<eng::EnginePool> kinds = {eng::EnginePool::Box, eng::EnginePool::Fld,
                                                    eng::EnginePool::LineFld,
                                                    eng::EnginePool::Recg};
        std::vector<int> before;
        // A node that a failed run forgot to return would be missing from the free nodes
        // afterwards, so comparing the four kinds before and after finds a leak on any of the ways
        // out.
        for (eng::EnginePool k : kinds) before.push_back(enginetest::freeNodes(k));
        int refusals = 0;
        // The allocations are refused one after another until a run gets through. The callback
        // sees the status of each refused run, and the status of the run that succeeded is
        // returned.
        const int16_t status = vqtest::runUntilNoRefusal(400, 1, call, [&](int16_t s, long n) {
            ++refusals;
            EXPECT_EQ(s, -111) << r.name << " refusal " << n;
        });
        EXPECT_EQ(status, 1) << r.name;
        // Without a single refusal the loop would have checked nothing, so at least one is
        // demanded.
        EXPECT_GT(refusals, 0) << r.name;
        std::vector<int> after;
        for (eng::EnginePool k : kinds) after.push_back(enginetest::freeNodes(k));
        EXPECT_EQ(after, before) << r.name;
    }
}
#endif

// ---- Composed Korean cards through the region layout of this build ----

// Three blocks of Korean card text (one, two and three lines) set in a face at a resolution,
// laid out by the engine's region layout on the Korean record (the Korean grid, valleys and
// table cells through the build's form): one text field per block, its lines in order.
TEST_F(KscBlocksFields, AComposedKoreanCardGivesOneFieldPerBlock) {
    const std::vector<std::vector<std::string>> blocks = {
        {"주식회사 한빛전자"},
        {"영업부 과장", "김민준"},
        {"서울특별시 강남구 테헤란로 123", "전화 02-555-1234", "팩스 02-555-1235"}};
    // Character heights and block tops at 300 dpi. Two lines of 40 with a gap of 10 starting at
    // 300 end near 390, well above the next block at 560, so the space between blocks is many
    // times the space between lines.
    const int sizes[] = {56, 40, 30};
    const int tops[] = {50, 300, 560};
    for (const char *family : {"Noto Sans CJK KR", "Noto Serif CJK KR"}) {
        for (const int16_t dpi : {300, 600}) {
            SCOPED_TRACE(std::string(family) + " " + std::to_string(dpi));
            // The card is designed for 300 dpi and all lengths are multiplied by k, so 600 dpi
            // gives the same card with twice the pixels; the tolerances below grow in the same
            // way.
            const int k = dpi / 300;
            vqtest::PageComposer c(1300 * k, 800 * k, dpi);
            std::vector<std::vector<vqtest::PageBox>> truth;
            for (size_t b = 0; b < blocks.size(); ++b) {
                truth.emplace_back();
                int32_t top = tops[b] * k;
                for (const std::string &text : blocks[b]) {
                    // The composer returns the box it really drew, and that box, not the nominal
                    // size, is the truth compared later. The next line starts a quarter of the
                    // character height below it.
                    const auto drawn = c.text(family, text, 70 * k, top, sizes[b] * k);
                    // Skipping returns from the whole test, so the fonts and resolutions after
                    // this one are not tried either.
                    if (!drawn) GTEST_SKIP() << family << " is not installed";
                    truth.back().push_back(drawn->box);
                    top = drawn->box.bottom + sizes[b] * k / 4;
                }
            }
            regiontest::PageInfo info(c.render());
            Context ctx;
            CellStruct out;
            InitCellStruct(&out);
            fmode mode;
            CLInitFMode(&mode);
            mode.letterDir = 0;
            mode.formStyle = 0;
            mode.columnN = 0;
            const int32_t w = info.page()->width, h = info.page()->height;
            // The rectangle of the whole page, given twice in a row, with inclusive right and
            // bottom edges, hence the - 1.
            const int32_t rects[8] = {0, 0, w - 1, h - 1, 0, 0, w - 1, h - 1};
            ASSERT_EQ(cardLayoutRegion(rects, &out, info.page(), nullptr, nullptr, &mode, nullptr,
                                       nullptr, 0, ctx.get(), nullptr),
                      1);
            const auto fields = regiontest::textFields(out.layoutFld);
            // The counts are asserted before any indexing, because the loops below use the indexes
            // of the truth on the fields and lines found. This also fixes the order: field b must
            // be block b.
            ASSERT_EQ(fields.size(), truth.size());
            for (size_t b = 0; b < truth.size(); ++b) {
                const auto &f = fields[b];
                ASSERT_EQ(f.lines.size(), truth[b].size()) << "block " << b;
                for (size_t l = 0; l < truth[b].size(); ++l) {
                    const vqtest::PageBox &t = truth[b][l], &got = f.lines[l];
                    // The line found lies over the line set (its ink within a few pixels).
                    EXPECT_LE(std::abs(got.top - t.top), 3 * k) << b << "," << l;
                    EXPECT_LE(std::abs(got.bottom - t.bottom), 3 * k) << b << "," << l;
                    EXPECT_LE(std::abs(got.left - t.left), 3 * k) << b << "," << l;
                    EXPECT_LE(std::abs(got.right - t.right), 3 * k) << b << "," << l;
                }
            }
            ClearCellStruct(&out);
        }
    }
}

// A ruled 3 x 3 table with a Korean word in every cell, laid out as a table field through the
// engine's user-field layout on the Korean record: one table field whose nine cells lie on
// their grid positions, each holding the text of its cell (a word may still come in two lines
// there, its syllables apart).
TEST_F(KscBlocksFields, AComposedRuledTableGivesNineCellsOnTheGrid) {
    const char *words[3][3] = {
        {"성명", "직위", "부서"}, {"김민준", "과장", "영업부"}, {"이서연", "대리", "기획부"}};
    vqtest::PageComposer c(1200, 700, 300);
    const vqtest::DrawnTable drawn = c.table(100, 100, {300, 300, 300}, {140, 140, 140}, 3);
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) {
            const vqtest::PageBox &cell = drawn.cells[r][k];
            // At 40 pixels a word of three syllables is about 120 wide, so with an inset of 40 it
            // ends well inside a cell 300 wide and keeps clear of the ruled lines.
            if (!c.text("Noto Sans CJK KR", words[r][k], cell.left + 40, cell.top + 45, 40)) {
                GTEST_SKIP() << "Noto Sans CJK KR is not installed";
            }
        }
    }
    vqtest::Pict page = c.render();
    ImageInfo info;
    InitImageInfo(&info, 300);
    CellStruct cells;
    InitCellStruct(&cells);
    CPict text;
    InitCPictInfo(&text);
    ASSERT_EQ(cloneCPict(page.get(), &info.pict[0]), 1);
    ASSERT_EQ(cloneCPict(page.get(), &text), 1);
    // The clone keeps the dimensions of the page while its bits are all cleared, over cje bytes
    // for each of the height rows. The cast comes first so that the product is computed as size_t.
    std::memset(text.data, 0, static_cast<size_t>(text.cje) * text.height);
    RuledLinePair *lines = nullptr;
    // The reduced images are made from info.pict[0] first, then the ruled lines are extracted; the
    // lines found are handed to the field layout below.
    ASSERT_EQ(make_shrink_image_all(&info), 1);
    ASSERT_EQ(ExtractLines(&info, &lines), 1);
    FLD *field = appendFld(&cells.userFld);
    ASSERT_NE(field, nullptr);
    // Two pixels more on each side, so that the outer ruled lines of the table lie inside the
    // field and not on its edge.
    const int32_t box[4] = {drawn.box.left - 2, drawn.box.top - 2, drawn.box.right + 2,
                            drawn.box.bottom + 2};
    std::copy(box, box + 4, field->Fbox);
    CLInitFMode(&field->mode);
    field->mode.formStyle = 255;
    field->mode.letterDir = 0;
    field->mode.judgeKeisen = 1;
    field->mode.hline = 0;
    field->mode.vline = 0;
    field->mode.cellConnect = 0;
    ASSERT_EQ(layoutEachUserField(&cells, &info, &text, lines, 0, nullptr), 1);
    const FLD *table = nullptr;
    // The list may be missing altogether, and otherwise it is a ring that ends at its head. A
    // field counts as the table when its type is 102 and it has cells; should several match, the
    // last one is kept.
    for (const FLD *f = cells.layoutFld != nullptr ? cells.layoutFld->Np : nullptr;
         f != nullptr && f != cells.layoutFld; f = f->Np) {
        if (f->mode.areaType == 102 && countFld(f->subfld) > 0) table = f;
    }
    ASSERT_NE(table, nullptr);
    std::vector<Placed> placed;
    for (const FLD *cell = table->subfld->Np; cell != table->subfld; cell = cell->Np) {
        placed.push_back({cell->row, cell->col, cell->Fbox[0], cell->Fbox[1], cell->Fbox[2],
                          cell->Fbox[3], countLineFld(cell->Lp) > 0});
    }
    // Checked before the loop, which indexes exactly nine entries.
    ASSERT_EQ(placed.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        const Placed &p = placed[static_cast<size_t>(i)];
        // The index runs along the rows: i = 5 is the drawn cell [1][2] and must carry row 2 and
        // column 3, since the engine counts from 1. The list itself therefore has to be in row
        // order.
        const vqtest::PageBox &g = drawn.cells[i / 3][i % 3];
        EXPECT_EQ(p.row, i / 3 + 1) << i;
        EXPECT_EQ(p.col, i % 3 + 1) << i;
        EXPECT_TRUE(p.lines) << i << ": the cell's text";
        // The cell found may reach up to 4 pixels beyond the drawn one on each side, but it may be
        // smaller by any amount, so this checks containment and not size.
        EXPECT_TRUE(p.l >= g.left - 4 && p.r <= g.right + 4 && p.t >= g.top - 4 &&
                    p.b <= g.bottom + 4)
            << i << ": inside its drawn cell";
    }
    // The horizontal and vertical lines are separate lists and are released one by one; the
    // structures initialised by hand above follow with their own release calls.
    freeRuledLineList(&lines->horizontal);
    freeRuledLineList(&lines->vertical);
    ClearCellStruct(&cells);
    releaseCPict(&text);
    ClearImageInfo(&info);
}

}  // namespace
