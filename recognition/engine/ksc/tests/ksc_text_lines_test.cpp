// The Korean horizontal text lines on the Korean record: the flat-piece limit of the box
// classification, the thin groups that are no text line, and the crossing weighing of the
// column separators.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "bit_images.h"
#include "ksc_layout.h"
#include "ksc_layout_context.h"
#include "synthetic_images.h"
#include "test_lists.h"
#include "base/boxes_stage.h"

namespace {

using enginetest::BoxRow;
using enginetest::TreeRow;
using ksctest::Context;

// A solid box (every pixel black: no ink test keeps it apart from the shape test).
BoxRow solid(int l, int t, int r, int b) {
    return {l, t, r, b, -1, 0, (r - l + 1) * (b - t + 1)};
}

TEST(KscClassifyBoxes, AFlatPieceIsMeasuredAgainstTheCharacterWidthAlone) {
    // 250 dpi, the Korean defaults: a flat piece is longer than 300 % of charW and lower than
    // 40 % of the smaller character size.
    struct Case {
        const char *what;
        int32_t charW, charH;
        BoxRow piece;
        bool deleted;
    };
    const std::vector<Case> cases = {
        {"4 widths long, 6 high", 30, 30, solid(20, 100, 139, 105), true},
        {"3 widths long", 30, 30, solid(20, 100, 109, 105), false},
        {"just over 3 widths", 30, 30, solid(20, 100, 110, 105), true},
        {"4 widths long, 40 % high", 30, 30, solid(20, 100, 139, 111), false},
        // The engine would take the larger size, 45: 7.5 widths at its own ratio, 4.5 at 300 %.
        {"charH 1.5 charW, 4.5 widths long", 30, 45, solid(20, 100, 154, 105), true},
        {"charH 1.5 charW, 11 high: over 40 % of charW", 30, 45, solid(20, 100, 154, 111), false},
    };
    vqtest::Pict page = vqtest::makeBits(600, 400, 250);
    eng::initLayoutParams_KSC();
    scaleLayoutParams(0, 250);
    for (const Case &c : cases) {
        Context ctx;
        ctx->pict = page.get();
        ctx->charW = c.charW;
        ctx->charH = c.charH;
        const BoxRow character = solid(300, 100, 329, 129);
        ASSERT_TRUE(enginetest::addBoxes(&ctx->compList, {c.piece, character}));
        ASSERT_EQ(eng::classifyBoxes_KSC(ctx.get()), 1) << c.what;
        const std::vector<BoxRow> expected =
            c.deleted ? std::vector<BoxRow>{character} : std::vector<BoxRow>{c.piece, character};
        EXPECT_EQ(enginetest::boxesOf(ctx->compList), expected) << c.what;
        EXPECT_EQ(ctx->largeList, nullptr) << c.what;
    }
}

TEST(KscNonTextLines, EveryThinGroupGoesAndStrokesByTheirMembers) {
    // 400 dpi: thin under (int)(0.016 x 400) = 6 in either direction, whatever the other side;
    // charW = charH = 30: a member narrower than 9 is a stroke.
    struct Case {
        const char *what;
        BoxRow group;
        std::vector<BoxRow> members;  // none: the group has no member list
        bool kept;
    };
    const std::vector<Case> cases = {
        {"5 high, 100 wide", {100, 100, 199, 104}, {{100, 100, 199, 104}}, false},
        {"6 high, 100 wide", {100, 100, 199, 105}, {{100, 100, 199, 105}}, true},
        {"5 wide, 100 high, no members", {100, 100, 104, 199}, {}, false},
        {"one stroke 3.5 charH high", {100, 100, 107, 204}, {{100, 100, 107, 204}}, false},
        {"one stroke 3 charH high", {100, 100, 107, 189}, {{100, 100, 107, 189}}, true},
        {"the stroke's size without members", {100, 100, 107, 204}, {}, true},
        {"two strokes", {100, 100, 120, 129}, {{100, 100, 107, 129}, {113, 100, 120, 129}}, false},
        {"a text line", {100, 100, 399, 129}, {{100, 100, 129, 129}, {140, 100, 169, 129}}, true},
    };
    vqtest::Pict page = vqtest::makeBits(800, 600, 400);
    for (const Case &c : cases) {
        Context ctx;
        ctx->pict = page.get();
        ctx->charW = ctx->charH = 30;
        if (c.members.empty()) {
            ASSERT_NE(enginetest::addBox(&ctx->compList, c.group), nullptr);
        } else {
            std::vector<TreeRow> members;
            for (const BoxRow &m : c.members) members.push_back({m, {}});
            ASSERT_TRUE(enginetest::addTrees(&ctx->compList, {{c.group, members}}));
        }
        // One small box under the group, one far from it.
        ASSERT_TRUE(
            enginetest::addBoxes(&ctx->smallList, {{101, 101, 102, 102}, {700, 500, 701, 501}}));
        ctx->compList->next->group = 7;
        EXPECT_EQ(eng::deleteNonTextLines_KSC(ctx.get()), 1) << c.what;
        EXPECT_EQ(enginetest::boxesOf(ctx->compList).size(), c.kept ? 1u : 0u) << c.what;
        EXPECT_EQ(enginetest::boxesOf(ctx->smallList).size(), c.kept ? 2u : 1u) << c.what;
        if (c.kept) {
            EXPECT_EQ(ctx->compList->next->group, 0) << c.what << ": state word cleared";
        }
    }
}

TEST(KscColumnSeparators, CrossingSeparatorsAreWeighedAgainstTheRowBands) {
    // A group 100 .. 200 crossed by a separator at 150 (inside its middle three fifths).
    struct Case {
        const char *what;
        std::vector<ksctest::SeparatorRow> rows, columns;
        std::vector<int32_t> leftsAfter;
    };
    const auto cols = ksctest::columnSeparators({{0, 0}, {150, 0}, {300, 0}});
    const auto twoCols = ksctest::columnSeparators({{0, 0}, {150, 0}});
    const auto threeRows = ksctest::rowSeparators({{0, 0}, {150, 0}, {300, 0}});
    const auto oneRow = ksctest::rowSeparators({{0, 0}});
    const std::vector<Case> cases = {
        {"three columns, three rows: dropped", threeRows, cols, {0, 300}},
        {"one row separator: nothing weighed", oneRow, cols, {0, 150, 300}},
        {"no row separator", {}, cols, {0, 150, 300}},
        {"two column separators", threeRows, twoCols, {0, 150}},
    };
    for (const Case &c : cases) {
        Context ctx;
        ksctest::ContextTable table;
        table.rows = c.rows;
        table.columns = c.columns;
        table.boxes = {{100, 100, 200, 120}};
        ASSERT_TRUE(ksctest::fill(ctx.get(), table));
        EXPECT_EQ(eng::dropCrossingSeparatorsH_KSC(ctx.get()), 1) << c.what;
        std::vector<int32_t> lefts;
        for (int32_t i = 0; i < ctx->colSepCount; ++i) lefts.push_back(ctx->colSeps[i].x0);
        EXPECT_EQ(lefts, c.leftsAfter) << c.what;
    }
}

}  // namespace

namespace {

// A text line of one character-sized member per 40 pixels, 30 high from top.
TreeRow textLine(int left, int right, int top) {
    std::vector<TreeRow> members;
    for (int x = left; x + 29 <= right; x += 40)
        members.push_back({{x, top, x + 29, top + 29}, {}});
    return {{left, top, right, top + 29}, members};
}

TEST(KscLineBlocks, LinesJoinByTheirGapUnlessALineCrossesTheUnion) {
    // 250 dpi, no line spacing: the block distance is its floor 0.06 x 250 = 15.
    struct Case {
        const char *what;
        std::vector<TreeRow> lines;
        std::vector<BoxRow> vRules, vSeps, vFrames;
        std::vector<BoxRow> blocks;  // rectangles after the grouping
    };
    const TreeRow first = textLine(100, 299, 100);
    const std::vector<Case> cases = {
        {"gap 14: one block", {first, textLine(100, 299, 143)}, {}, {}, {}, {{100, 100, 299, 172}}},
        {"gap 15, the block distance: two blocks",
         {first, textLine(100, 299, 144)},
         {},
         {},
         {},
         {{100, 100, 299, 129}, {100, 144, 299, 173}}},
        {"shifted along the row, gap 5: one block",
         {first, textLine(260, 459, 135)},
         {},
         {},
         {},
         {{100, 100, 459, 164}}},
        {"three lines: the block grows downwards line by line",
         {first, textLine(100, 299, 140), textLine(100, 299, 180)},
         {},
         {},
         {},
         {{100, 100, 299, 209}}},
        {"no overlap along the row",
         {first, textLine(320, 419, 135)},
         {},
         {},
         {},
         {{100, 100, 299, 129}, {320, 135, 419, 164}}},
        {"a vertical ruled line across",
         {first, textLine(100, 299, 135)},
         {{200, 50, 201, 250}},
         {},
         {},
         {{100, 100, 299, 129}, {100, 135, 299, 164}}},
        {"a vertical separator box across",
         {first, textLine(100, 299, 135)},
         {},
         {{200, 50, 201, 250}},
         {},
         {{100, 100, 299, 129}, {100, 135, 299, 164}}},
        {"a vertical frame line across",
         {first, textLine(100, 299, 135)},
         {},
         {},
         {{200, 50, 201, 250}},
         {{100, 100, 299, 129}, {100, 135, 299, 164}}},
    };
    vqtest::Pict page = vqtest::makeBits(600, 400, 250);
    eng::initLayoutParams_KSC();
    scaleLayoutParams(0, 250);
    for (const Case &c : cases) {
        Context ctx;
        ctx->pict = page.get();
        ctx->charW = ctx->charH = 30;
        ctx->lineH = 30;
        ASSERT_TRUE(enginetest::addTrees(&ctx->compList, c.lines)) << c.what;
        for (const BoxRow &b : c.vRules) ASSERT_NE(enginetest::addBox(&ctx->vRuleList, b), nullptr);
        for (const BoxRow &b : c.vSeps) ASSERT_NE(enginetest::addBox(&ctx->vSepList, b), nullptr);
        for (const BoxRow &b : c.vFrames) {
            ASSERT_NE(enginetest::addBox(&ctx->vFrameList, b), nullptr);
        }
        ASSERT_EQ(eng::groupLinesIntoBlocksH_KSC(ctx.get()), 1) << c.what;
        std::vector<BoxRow> blocks;
        for (const COMP_BOX *b = ctx->compList->next; b != ctx->compList; b = b->next) {
            blocks.push_back({b->box[0], b->box[1], b->box[2], b->box[3]});
        }
        EXPECT_EQ(blocks, c.blocks) << c.what;
    }
}

}  // namespace

namespace {

TEST(KscBlockLines, EveryLineIsWeighedWhateverItsHeight) {
    // charW = charH = 30. A line 100 high (over 2 x 30 and 3 x 30) stands first by top; the
    // two pieces of one text line after it are weighed against each other past it and join; a
    // separator at x 330 keeps the tall line apart.
    const TreeRow tall = {{400, 50, 429, 149}, {{{400, 50, 429, 149}, {}}}};
    const TreeRow left = textLine(100, 179, 100);  // two members each
    const TreeRow right = textLine(190, 269, 101);
    const BoxRow blockBox{100, 50, 429, 149};
    for (const bool whole : {false, true}) {
        Context ctx;
        vqtest::Pict page = vqtest::makeBits(600, 400, 250);
        ctx->pict = page.get();
        ctx->charW = ctx->charH = 30;
        ASSERT_TRUE(enginetest::addTrees(&ctx->compList, {{blockBox, {tall, left, right}}}));
        COMP_BOX *separators = nullptr;
        ASSERT_NE(enginetest::addBox(&separators, {330, 0, 331, 300}), nullptr);
        if (whole) {
            EXPECT_EQ(eng::splitBlocksH_KSC(ctx.get(), nullptr, separators, nullptr), 1);
        } else {
            EXPECT_EQ(eng::splitBlockAtMisfitLines_KSC(ctx->compList->next, ctx.get(), nullptr,
                                                       separators, nullptr),
                      1);
        }
        freeBoxList(&separators);
        const std::vector<BoxRow> lines = enginetest::boxesOf(ctx->compList->next->memberList);
        std::vector<std::array<int, 4>> rects;
        for (const BoxRow &l : lines) rects.push_back({l.left, l.top, l.right, l.bottom});
        EXPECT_EQ(rects,
                  (std::vector<std::array<int, 4>>{{400, 50, 429, 149}, {100, 100, 269, 130}}))
            << (whole ? "splitBlocksH_KSC" : "splitBlockAtMisfitLines_KSC");
    }
}

}  // namespace

namespace {

TEST(KscColumnSeparators, AFullArrayTakesNoBorderSeparator) {
    // 250 dpi, frame mode 1: border separators (kind 40) go at the text area's edges 0 and 4000
    // when the outer separators lie 10 or more inside them, the right one first.
    struct Case {
        int32_t count;
        std::vector<int32_t> firstLefts;  // the first lefts after the step
        int32_t countAfter;
        int32_t lastLeft;
    };
    constexpr int32_t full = LAYOUT_SEPARATOR_CAPACITY;
    const std::vector<Case> cases = {
        {2, {0, 100, 200}, 4, 4000},
        {full - 1, {100, 101, 102}, full, 4000},
        {full, {100, 101, 102}, full, 3099},
    };
    vqtest::Pict page = vqtest::makeBits(600, 400, 250);
    for (const Case &c : cases) {
        Context ctx;
        ctx->pict = page.get();
        ctx->fmode.modeSpareE = 1;
        ctx->textArea[0] = 0;
        ctx->textArea[2] = 4000;
        ctx->textArea[3] = 300;
        ctx->colSepCount = c.count;
        for (int32_t i = 0; i < c.count; ++i) {
            const int32_t x = c.count == 2 ? 100 * (i + 1) : 100 + i;
            ctx->colSeps[i] = {x, 0, x, 300, 40, 0};
        }
        EXPECT_EQ(eng::removeEmptyColumnSeparatorsH_KSC(ctx.get()), 1);
        ASSERT_EQ(ctx->colSepCount, c.countAfter) << c.count;
        for (size_t i = 0; i < c.firstLefts.size(); ++i) {
            EXPECT_EQ(ctx->colSeps[i].x0, c.firstLefts[i]) << c.count << " entry " << i;
        }
        EXPECT_EQ(ctx->colSeps[c.countAfter - 1].x0, c.lastLeft) << c.count;
    }
}

}  // namespace
