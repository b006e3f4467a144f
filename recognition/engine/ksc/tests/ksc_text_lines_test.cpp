// The Korean horizontal text lines on the Korean record: the flat-piece limit of the box
// classification, the thin groups that are no text line, the line and block grouping, the
// large regions with their sample-reading check, the underlines, the column separators, and
// the writing-direction and character-size probes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bit_images.h"
#include "common_boxes.h"
#include "enomen.h"
#include "fault_runs.h"
#include "ksc_layout.h"
#include "hangul_text.h"
#include "ksc_layout_context.h"
#include "ksc_region_type_script.h"
#include "page_composer.h"
#include "platform/fonts.h"
#include "synthetic_images.h"
#include "test_lists.h"
#include "base/boxes_stage.h"
#include "base/pool_stats.h"
#include "imageprep/imageprep_stage.h"
#include "layout/layout_stage.h"
#include "layout/layout_steps.h"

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

// ---- Line grouping, large regions, underlines and the probes ----

namespace {

// The region classifier and the sample-reading check of large regions, scripted while active
// (classifyRegionType and confirmTextBlockBySampleRecognition are wrapped); the dot-cluster
// removals counted.
struct RegionScript {
    bool active = false;
    int16_t answer = 101;
    int checks = 0;
};
RegionScript regionScript;
int dotClusterRemovals = 0;

}  // namespace

ksctest::RegionTypeScript ksctest::regionTypeScript;

extern "C" int __real_classifyRegionType(uint16_t *regionClass, const CPict *image,
                                         const int32_t *rect, double *score1, double *score2);
extern "C" int __wrap_classifyRegionType(uint16_t *regionClass, const CPict *image,
                                         const int32_t *rect, double *score1, double *score2) {
    ksctest::RegionTypeScript &typeScript = ksctest::regionTypeScript;
    if (!typeScript.active) {
        return __real_classifyRegionType(regionClass, image, rect, score1, score2);
    }
    ++typeScript.calls;
    *regionClass = typeScript.regionClass;
    *score1 = typeScript.score;
    *score2 = 0;
    return 1;
}

// The check has C++ linkage: its wrap goes by the mangled name.
extern "C" int __real__Z35confirmTextBlockBySampleRecognitionPsPK13LayoutContextP5CPictPKi(int16_t *regionClass, const LayoutContext *ctx, CPict *page,
                         const int32_t *rect);
extern "C" int __wrap__Z35confirmTextBlockBySampleRecognitionPsPK13LayoutContextP5CPictPKi(int16_t *regionClass, const LayoutContext *ctx, CPict *page,
                         const int32_t *rect) {
    if (!regionScript.active) return __real__Z35confirmTextBlockBySampleRecognitionPsPK13LayoutContextP5CPictPKi(regionClass, ctx, page, rect);
    ++regionScript.checks;
    *regionClass = regionScript.answer;
    return 1;
}

extern "C" int __real_removeDotClusterBoxes(LayoutContext *ctx, const LayoutContext *rectCtx,
                                            int32_t keep);
extern "C" int __wrap_removeDotClusterBoxes(LayoutContext *ctx, const LayoutContext *rectCtx,
                                            int32_t keep) {
    ++dotClusterRemovals;
    return __real_removeDotClusterBoxes(ctx, rectCtx, keep);
}

// The Korean table-rule test, counted and answered "no rule missing" while ruleTestsCounted
// (C++ linkage: wrapped by its mangled name).
bool ruleTestsCounted = false;
int ruleTests = 0;
extern "C" int __real__ZN3eng24detectTableRuleKinds_KSCEPhS0_PKiP13LayoutContextS0_(uint8_t *h, uint8_t *v, const int32_t *rect, LayoutContext *ctx,
                         uint8_t *direction);
extern "C" int __wrap__ZN3eng24detectTableRuleKinds_KSCEPhS0_PKiP13LayoutContextS0_(uint8_t *h, uint8_t *v, const int32_t *rect, LayoutContext *ctx,
                         uint8_t *direction) {
    if (!ruleTestsCounted) return __real__ZN3eng24detectTableRuleKinds_KSCEPhS0_PKiP13LayoutContextS0_(h, v, rect, ctx, direction);
    ++ruleTests;
    *h = *v = 0;
    return 1;
}

namespace ksctest {
extern void (*labellingSeen)(const CPict *image, const int32_t *rect, int32_t minSize,
                             int32_t maxCount, int32_t keep);
}  // namespace ksctest

namespace {

class KscScriptedRegions : public testing::Test {
protected:
    void SetUp() override {
        regionScript = RegionScript{};
        regionScript.active = true;
        ksctest::regionTypeScript = ksctest::RegionTypeScript{};
        ksctest::regionTypeScript.active = true;
    }
    void TearDown() override {
        regionScript = RegionScript{};
        ksctest::regionTypeScript = ksctest::RegionTypeScript{};
    }
};

std::vector<BoxRow> rectsOf(const COMP_BOX *head) {
    std::vector<BoxRow> out;
    if (head == nullptr) return out;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        out.push_back({b->box[0], b->box[1], b->box[2], b->box[3]});
    }
    return out;
}

TEST(KscLineGrouping, TableModeJoinsStackedGroupsUntilTheJointHeightReachesCharH) {
    // charH 40: pieces 10 high stacked 10 apart (farther apart than the letters of a syllable
    // lie, which the grouping gathers first); a piece beside them along the row.
    const std::vector<BoxRow> pieces = {{100, 100, 129, 109}, {100, 120, 129, 129},
                                        {100, 140, 129, 149}, {100, 160, 129, 169},
                                        {300, 110, 329, 119}};
    struct Case {
        const char *what;
        uint8_t formStyle;
        std::vector<BoxRow> lines;
    };
    const std::vector<Case> cases = {
        // The first takes the second (joint height 30) and stops at the third (50); the third
        // takes the fourth; the piece aside overlaps none along the row.
        {"table mode", 255, {{100, 100, 129, 129}, {300, 110, 329, 119}, {100, 140, 129, 169}}},
        {"text mode",
         2,
         {pieces[0], pieces[4], pieces[1], pieces[2], pieces[3]}},
    };
    vqtest::Pict page = vqtest::makeBits(600, 400, 250);
    eng::initLayoutParams_KSC();
    scaleLayoutParams(0, 250);
    for (const Case &c : cases) {
        Context ctx;
        ctx->pict = page.get();
        ctx->charW = ctx->charH = 40;
        ctx->fmode.formStyle = c.formStyle;
        for (const BoxRow &b : pieces) ASSERT_NE(enginetest::addBox(&ctx->compList, b), nullptr);
        ASSERT_EQ(eng::groupCharsIntoLinesH_KSC(ctx.get(), 20), 1) << c.what;
        EXPECT_EQ(rectsOf(ctx->compList), c.lines) << c.what;
    }
}

TEST(KscLineGrouping, TheSplitDriverGroupsByThePlainPasses) {
    // A row of characters with a box four character heights tall standing in it, and a long
    // low box under the row: the split passes would cut the row at the tall box and take the
    // low box in by its length.
    auto fill = [](Context &ctx, CPict *page) {
        ctx->pict = page;
        ctx->charW = ctx->charH = 30;
        for (int x = 100; x <= 420; x += 40) {
            const BoxRow b = x == 260 ? BoxRow{260, 60, 289, 179} : BoxRow{x, 100, x + 29, 129};
            if (enginetest::addBox(&ctx->compList, b) == nullptr) return false;
        }
        return enginetest::addBox(&ctx->compList, {100, 140, 339, 147}) != nullptr;
    };
    vqtest::Pict page = vqtest::makeBits(600, 400, 250);
    eng::initLayoutParams_KSC();
    scaleLayoutParams(0, 250);
    Context plain, split;
    ASSERT_TRUE(fill(plain, page.get()));
    ASSERT_TRUE(fill(split, page.get()));
    ASSERT_EQ(eng::groupCharsIntoLinesH_KSC(plain.get(), 100), 1);
    ASSERT_EQ(groupCharsIntoLinesSplitH(split.get(), 100), 1);
    EXPECT_EQ(rectsOf(split->compList), rectsOf(plain->compList));
    EXPECT_LT(rectsOf(plain->compList).size(), 10u) << "some boxes grouped";
}

TEST_F(KscScriptedRegions, AnAmbiguousPictureLikeBoxIsAlwaysRead) {
    // Score 0.5, class 101 (picture), every pixel of the box counted black.
    ksctest::regionTypeScript.regionClass = 101;
    ksctest::regionTypeScript.score = 0.5;
    vqtest::Pict page = vqtest::makeBits(1000, 800, 250);
    for (const int16_t answer : {101, 100}) {
        regionScript.answer = answer;
        regionScript.checks = 0;
        Context ctx;
        ctx->pict = page.get();
        ctx->charW = ctx->charH = 30;
        ASSERT_NE(enginetest::addBox(&ctx->largeList, solid(100, 100, 299, 199)), nullptr);
        ASSERT_EQ(eng::classifyLargeRegions_KSC(ctx.get()), 1) << answer;
        EXPECT_EQ(regionScript.checks, 1) << answer;
        if (answer == 101) {
            ASSERT_EQ(rectsOf(ctx->largeList), (std::vector<BoxRow>{{100, 100, 299, 199}}));
            EXPECT_EQ(ctx->largeList->next->kind, 101);
        }
    }
}

TEST_F(KscScriptedRegions, UnlikeNeighboursMergeWhenTheChineseCheckCallsTheirUnionAPicture) {
    // Two clear pictures (score 0.9) 11 pixels apart; the second is unlike the first in width
    // (1.3) and height (0.8), the first is not unlike the second in height (1.25 the other
    // way round is 0.8): one pair is weighed.
    ksctest::regionTypeScript.regionClass = 101;
    ksctest::regionTypeScript.score = 0.9;
    vqtest::Pict page = vqtest::makeBits(1000, 800, 250);
    const struct {
        int16_t answer;
        std::vector<BoxRow> boxes;
        int checks;
    } cases[] = {
        {101, {{100, 100, 339, 199}}, 1},
        {100, {{100, 100, 199, 199}, {210, 100, 339, 179}}, 1},
    };
    for (const auto &c : cases) {
        regionScript.answer = c.answer;
        regionScript.checks = 0;
        Context ctx;
        ctx->pict = page.get();
        ctx->charW = ctx->charH = 30;
        ASSERT_TRUE(enginetest::addBoxes(&ctx->largeList,
                                         {solid(100, 100, 199, 199), solid(210, 100, 339, 179)}));
        ASSERT_EQ(eng::classifyLargeRegions_KSC(ctx.get()), 1);
        EXPECT_EQ(rectsOf(ctx->largeList), c.boxes) << c.answer;
        EXPECT_EQ(regionScript.checks, c.checks) << c.answer;
    }
}

TEST_F(KscScriptedRegions, ALargeBoxAtALinesFootLosesItsUnderlineAndItsSpecks) {
    // A text line 50 .. 79 high, a large box (the line glued to its rule) 52 .. 86, the rule
    // at 82 .. 84 under the characters; a one-pixel speck among the characters.
    ksctest::regionTypeScript.regionClass = 100;
    vqtest::Pict page = vqtest::makeBits(400, 200, 250);
    vqtest::Pict text = vqtest::makeBits(400, 200, 250);
    const std::vector<BoxRow> characters = {
        {60, 52, 79, 78}, {100, 52, 119, 78}, {140, 52, 159, 78}, {200, 52, 219, 78}};
    for (const BoxRow &b : characters) vqtest::fillBits(*page, b.left, b.top, b.right, b.bottom);
    vqtest::fillBits(*page, 60, 82, 240, 84);
    vqtest::fillBits(*page, 185, 60, 185, 60);
    Context ctx;
    ctx->pict = page.get();
    ctx->orgPict = text.get();
    ctx->charW = ctx->charH = 30;
    RuledLinePair lines = enginetest::makeLinePair({{60, 82, 240, 84}});
    ctx->ruledLines = &lines;
    eng::initLayoutParams_KSC();
    scaleLayoutParams(0, 250);
    ASSERT_NE(enginetest::addBox(&ctx->compList, {50, 50, 249, 79}), nullptr);
    ASSERT_NE(enginetest::addBox(&ctx->largeList, {50, 52, 249, 86}), nullptr);
    CellStruct cells;
    InitCellStruct(&cells);
    EXPECT_EQ(eng::splitUnderlinedLargeBoxesH_KSC(ctx.get(), &cells), 1);
    EXPECT_EQ(countFld(cells.restoreFld), 1);
    EXPECT_EQ(countBoxList(ctx->largeList), 0);
    ASSERT_EQ(countBoxList(ctx->compList), 1);
    EXPECT_EQ(rectsOf(ctx->compList->next->memberList), characters);
    EXPECT_FALSE(vqtest::bitAt(*text, 185, 60)) << "the speck is erased";
    EXPECT_FALSE(vqtest::bitAt(*text, 90, 83)) << "the rule is not restored";
    EXPECT_TRUE(vqtest::bitAt(*text, 70, 70)) << "the characters are";
    ClearCellStruct(&cells);
    enginetest::freeLinePair(lines);
}

TEST(KscTableLines, ATableRegionAsksTheKoreanTableRuleTest) {
    // Table mode makes the region a table; without judgeKeisen the rule test decides its code.
    vqtest::Pict page = vqtest::makeBits(600, 400, 250);
    Context ctx;
    ctx->pict = page.get();
    ctx->charW = ctx->charH = 30;
    ctx->fmode.formStyle = 255;
    const int32_t rect[4] = {50, 50, 449, 349};
    int16_t regionClass = 0, ruleCode = 0;
    uint8_t direction = 0;
    ruleTestsCounted = true;
    ruleTests = 0;
    const int status =
        eng::findTableLinesInRegion_KSC(&regionClass, &ruleCode, rect, ctx.get(), &direction);
    ruleTestsCounted = false;
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ruleTests, 1);
    EXPECT_EQ(regionClass, 103);
    EXPECT_EQ(ruleCode, 1) << "no rule missing";
}

TEST(KscColumnSeparators, FindingStartsFromAnEmptyArray) {
    Context ctx;
    vqtest::Pict page = vqtest::makeBits(600, 400, 250);
    ctx->pict = page.get();
    ctx->charW = ctx->charH = 30;
    ctx->colSepCount = 5;
    for (int32_t i = 0; i < 5; ++i) ctx->colSeps[i] = {i * 10, 0, i * 10, 300, 30, 0};
    EXPECT_EQ(eng::findColumnSeparatorsH_KSC(ctx.get(), 0), 1);
    EXPECT_EQ(ctx->colSepCount, 0) << "no line: no separator, the old entries gone";
}

// ---- The probes ----

TEST(KscProbes, TheAnswerWeighsTheLineAreaAgainstFourSquareInchesAndTheTables) {
    const double r2 = 300.0 * 300.0;
    const struct {
        double lines, tables;
        int16_t answer;
    } cases[] = {
        {3 * r2, 6 * r2, -1},    {3.6 * r2, 6 * r2, 2}, {4 * r2, 100 * r2, -1},
        {4 * r2 + 1, 100 * r2, 2}, {0, 0, 2},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(eng::writingDirectionFromAreas(c.lines, c.tables, 300), c.answer)
            << c.lines / r2 << " against " << c.tables / r2;
    }
}

struct SeenLabelling {
    const unsigned char *data;
    std::array<int32_t, 4> rect;
    int32_t minSize, maxCount, keep;
};
std::vector<SeenLabelling> seenLabellings;

void recordLabelling(const CPict *image, const int32_t *rect, int32_t minSize, int32_t maxCount,
                     int32_t keep) {
    seenLabellings.push_back(
        {image->data, {rect[0], rect[1], rect[2], rect[3]}, minSize, maxCount, keep});
}

// Records the labellings of the call's pages while it runs.
template <class Call>
std::vector<SeenLabelling> labellingsOf(Call call) {
    seenLabellings.clear();
    ksctest::labellingSeen = recordLabelling;
    call();
    ksctest::labellingSeen = nullptr;
    return seenLabellings;
}

TEST(KscProbes, ThePageIsProbedInsideItsMarginsOrOverItsWholeExtent) {
    // 250 dpi: margins of 15 on a page whose rows hold at least 400 pixels (8 x bytes per
    // row; rows of 4-byte multiples) and which is at least 200 high.
    const struct {
        int32_t width, height;
        std::array<int32_t, 4> window;
    } cases[] = {
        {384, 190, {0, 0, 383, 189}},
        {416, 190, {15, 0, 401, 189}},
        {384, 200, {0, 15, 383, 185}},
        {608, 300, {15, 15, 593, 285}},
    };
    for (const auto &c : cases) {
        vqtest::Pict page = vqtest::makeBits(c.width, c.height, 250);
        ASSERT_EQ(page->cje * 8, c.width);
        for (int x = 20; x + 30 < c.width; x += 40) vqtest::fillBits(*page, x, 40, x + 29, 69);
        int16_t result = 0;
        const auto seen = labellingsOf([&] {
            EXPECT_EQ(eng::detectWritingDirection_KSC(&result, page.get()), 1);
        });
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front().rect, c.window) << c.width << " x " << c.height;
        EXPECT_EQ(seen.front().keep, 1);
    }
}

TEST(KscProbes, ABlankPageIsHorizontal) {
    vqtest::Pict page = vqtest::makeBits(800, 500, 300);
    int16_t result = 0;
    EXPECT_EQ(eng::detectWritingDirection_KSC(&result, page.get()), 1);
    EXPECT_EQ(result, 2);
    double lines = -1, tables = -1;
    fmode mode{};
    const int32_t rect[4] = {0, 0, 799, 499};
    EXPECT_EQ(eng::measureLayoutBoxAreas_KSC(&lines, &tables, rect, page.get(), &mode), 0);
    int32_t size = -1;
    EXPECT_EQ(eng::measureCharSizeForVirtualDpi_KSC(&size, page.get()), 0);
    EXPECT_EQ(size, -1) << "nothing measured: the size is not set";
}

// A page of 92 x 92 dots of 16 x 16 every 20 pixels (8,281 inside the margins of the
// writing-direction probe), with a 2 x 2 speck in every tenth gap.
vqtest::Pict dottedPage(std::vector<std::pair<int, int>> &specks) {
    vqtest::Pict page = vqtest::makeBits(1840, 1840, 250);
    for (int y = 0; y < 92; ++y) {
        for (int x = 0; x < 92; ++x) {
            vqtest::fillBits(*page, x * 20, y * 20, x * 20 + 15, y * 20 + 15);
            if ((x + y) % 10 == 0) {
                vqtest::fillBits(*page, x * 20 + 17, y * 20 + 17, x * 20 + 18, y * 20 + 18);
                specks.emplace_back(x * 20 + 17, y * 20 + 17);
            }
        }
    }
    return page;
}

std::vector<unsigned char> bytesOf(const CPict &p) {
    return {p.data, p.data + static_cast<size_t>(p.cje) * p.height};
}

TEST(KscProbes, OverEightThousandComponentsTheDotClustersGoFirst) {
    std::vector<std::pair<int, int>> specks;
    vqtest::Pict page = dottedPage(specks);
    const std::vector<unsigned char> before = bytesOf(*page);

    dotClusterRemovals = 0;
    int16_t result = 0;
    EXPECT_EQ(eng::detectWritingDirection_KSC(&result, page.get()), 1);
    EXPECT_EQ(dotClusterRemovals, 1);
    EXPECT_TRUE(bytesOf(*page) == before) << "the writing-direction probe changes no pixel";

    dotClusterRemovals = 0;
    int32_t size = 0;
    const auto seen = labellingsOf(
        [&] { EXPECT_EQ(eng::measureCharSizeForVirtualDpi_KSC(&size, page.get()), 1); });
    EXPECT_EQ(dotClusterRemovals, 1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].maxCount, 20000);
    EXPECT_EQ(seen[1].keep, 0);
    EXPECT_GT(size, 0);
    for (const auto &[x, y] : specks) {
        ASSERT_FALSE(vqtest::bitAt(*page, x, y)) << "speck at " << x << ", " << y;
    }
    EXPECT_TRUE(vqtest::bitAt(*page, 0, 0)) << "the dots stay";
}

#ifdef VQ_FAULT_INJECTION
TEST(KscProbes, RefusedAllocationsGiveMinus111AndHoldNothing) {
    vqtest::Pict page = vqtest::makeBits(600, 300, 250);
    for (int x = 40; x + 30 < 560; x += 40) {
        vqtest::fillBits(*page, x, 60, x + 29, 89);
        vqtest::fillBits(*page, x, 120, x + 29, 149);
    }
    // A first run grows the pools; the refused runs then find them as it left them.
    int16_t result = 0;
    int32_t size = 0;
    ASSERT_EQ(eng::detectWritingDirection_KSC(&result, page.get()), 1);
    ASSERT_EQ(eng::measureCharSizeForVirtualDpi_KSC(&size, page.get()), 1);
    const int free = enginetest::freeNodes(eng::EnginePool::Box);
    vqtest::runUntilNoRefusal(
        200, 7,
        [&] {
            result = 77;
            return static_cast<int16_t>(eng::detectWritingDirection_KSC(&result, page.get()));
        },
        [&](int16_t status, long at) {
            EXPECT_EQ(status, -111) << at;
            EXPECT_EQ(result, 77) << at << ": the result is not set";
            EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Box), free) << at;
        });
    vqtest::runUntilNoRefusal(
        200, 7,
        [&] { return static_cast<int16_t>(eng::measureCharSizeForVirtualDpi_KSC(&size, page.get())); },
        [&](int16_t status, long at) {
            EXPECT_EQ(status, -111) << at;
            EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Box), free) << at;
        });
}
#endif

}  // namespace

// ---- Composed Korean cards ----

namespace {

// A card of two blocks of Hangul lines and the ink boxes of its characters, line by line.
struct ComposedCard {
    vqtest::Pict page;
    std::vector<std::vector<BoxRow>> lines;  // the characters of each line
    std::vector<int> blockOf;                // the block of each line
};

// The second block's lines are set 48 pixels apart at 300 dpi (1.4 times their size), or 39
// (tight: 1.15 times, the letters of one line a few pixels from those of the next).
bool composeCard(ComposedCard &card, const platform::fonts::Face &face, int16_t dpi,
                 bool tight = false) {
    const int32_t k = dpi / 300;
    card.page = vqtest::makeBits(1050 * k, 600 * k, dpi);
    const int32_t pitch = tight ? 39 : 48;
    // (block, pixel size at 300 dpi, left, top, characters)
    const struct {
        int block;
        int32_t size, left, top, count;
    } rows[] = {{0, 48, 60, 50, 8},   {0, 48, 60, 115, 10}, {1, 34, 60, 300, 16},
                {1, 34, 60, 300 + pitch, 18}, {1, 34, 60, 300 + 2 * pitch, 14}};
    int first = 0;
    for (const auto &r : rows) {
        const auto bitmap = face.render(ksctest::hangulText(first, r.count), r.size * k,
                                        platform::fonts::Direction::Horizontal, 0, 0);
        first += r.count;
        if (!bitmap) return false;
        const int32_t left = r.left * k, top = r.top * k;
        for (int32_t y = 0; y < bitmap->height; ++y) {
            for (int32_t x = 0; x < bitmap->width; ++x) {
                if (bitmap->at(x, y)) vqtest::setBitAt(*card.page, left + x, top + y);
            }
        }
        std::vector<BoxRow> characters;
        for (const platform::fonts::GlyphInk &g : bitmap->glyphs) {
            if (!g.empty()) {
                characters.push_back(
                    {left + g.left, top + g.top, left + g.right, top + g.bottom});
            }
        }
        card.lines.push_back(characters);
        card.blockOf.push_back(r.block);
    }
    return true;
}

// The truth line of a component: the line one of whose characters holds its centre; -1 none.
int truthLineOf(const ComposedCard &card, const int32_t *box) {
    const int32_t cx = (box[0] + box[2]) / 2, cy = (box[1] + box[3]) / 2;
    for (size_t l = 0; l < card.lines.size(); ++l) {
        for (const BoxRow &c : card.lines[l]) {
            if (cx >= c.left && cx <= c.right && cy >= c.top && cy <= c.bottom) {
                return static_cast<int>(l);
            }
        }
    }
    return -1;
}

// The layout of the page up to its line groups, as the region layout runs it, then its blocks.
void layOut(LayoutContext_KSC *ctx, CPict *page) {
    ctx->pict = page;
    const int32_t rect[4] = {0, 0, page->width - 1, page->height - 1};
    std::copy(rect, rect + 4, ctx->labelRect);
    std::copy(rect, rect + 4, ctx->regionRect);
    eng::initLayoutParams_KSC();
    scaleLayoutParams(0, page->res);
    ASSERT_EQ(labelComponentBoxes(&ctx->compList, page, rect, 1, LayoutParams[LP_minCompSpan],
                                  1000000, 1),
              1);
    ASSERT_EQ(eng::estimateCharSizeAndDirection_KSC(ctx, rect), 1);
    ASSERT_EQ(eng::classifyBoxes_KSC(ctx), 1);
    sortBoxListByTop(ctx->largeList);
    deleteBoxesInsideBoxes(ctx);
    eng::mergeOverlappingBoxes_KSC(ctx->compList, ctx->gapY, LayoutParams[LP_mergeMinOverlap],
                                   LayoutParams[LP_mergeMaxSize]);
    deleteCoveredSmallBoxes(ctx);
    deleteLargeEnclosingBoxes(ctx);
    ASSERT_EQ(eng::classifyBoxes_KSC(ctx), 1);
    ASSERT_EQ(eng::groupCharsIntoLinesH_KSC(
                  ctx, (ctx->gapX + ctx->charW) * LayoutParams[LP_joinGapPercent] / 100),
              1);
}

void joinBlocks(LayoutContext_KSC *ctx) {
    if (estimateHLineHeight(ctx) != 1) ctx->lineH = ctx->charH;
    if (estimateHLineSpacing(ctx) != 1) ctx->lineSpace = ctx->gapY;
    if (ctx->lineSpace < ctx->gapY / 2) ctx->lineSpace = ctx->gapY * 80 / 100;
    ASSERT_EQ(joinCloseLinesH(ctx), 1);
    ASSERT_EQ(eng::groupLinesIntoBlocksH_KSC(ctx), 1);
}

// The truth lines of each group's members (components, or lines of components).
std::vector<std::set<int>> truthLinesOfGroups(const ComposedCard &card, const COMP_BOX *head,
                                              int depth) {
    std::vector<std::set<int>> out;
    for (const COMP_BOX *g = head->next; g != head; g = g->next) {
        std::set<int> lines;
        std::function<void(const COMP_BOX *, int)> walk = [&](const COMP_BOX *b, int d) {
            if (d == 0 || b->memberList == nullptr) {
                const int l = truthLineOf(card, b->box);
                if (l >= 0) lines.insert(l);
                return;
            }
            for (const COMP_BOX *m = b->memberList->next; m != b->memberList; m = m->next) {
                walk(m, d - 1);
            }
        };
        walk(g, depth);
        out.push_back(lines);
    }
    return out;
}

// What the composed cards show of the line and block grouping, at both resolutions, in both
// faces and with the second block's lines set apart or tight: the counts of groups (blocks) holding each truth line (block), and whether a group
// (block) holds two.
struct CardOutcome {
    std::vector<int> groupsOfLine, blocksOfBlock;
    bool groupOverTwoLines = false, blockOverTwoBlocks = false;
};

template <class Check>
void forEachComposedCard(Check check) {
    for (const char *family : {"Noto Sans CJK KR", "Noto Serif CJK KR"}) {
        const auto face = platform::fonts::Face::fromFamily(family);
        ASSERT_TRUE(face.has_value()) << family << " is not installed";
        for (const auto &[dpi, tight] :
             {std::pair<int16_t, bool>{300, false}, {600, false}, {300, true}, {600, true}}) {
            SCOPED_TRACE(std::string(family) + " at " + std::to_string(dpi) + " dpi" +
                         (tight ? ", tight lines" : ""));
            ComposedCard card;
            ASSERT_TRUE(composeCard(card, *face, dpi, tight));
            Context ctx;
            layOut(ctx.get(), card.page.get());
            if (testing::Test::HasFatalFailure()) return;
            CardOutcome out;
            out.groupsOfLine.assign(card.lines.size(), 0);
            for (const std::set<int> &lines : truthLinesOfGroups(card, ctx->compList, 1)) {
                out.groupOverTwoLines |= lines.size() > 1;
                for (int l : lines) ++out.groupsOfLine[l];
            }
            joinBlocks(ctx.get());
            if (testing::Test::HasFatalFailure()) return;
            out.blocksOfBlock.assign(2, 0);
            for (const std::set<int> &lines : truthLinesOfGroups(card, ctx->compList, 2)) {
                std::set<int> truthBlocks;
                for (int l : lines) truthBlocks.insert(card.blockOf[l]);
                out.blockOverTwoBlocks |= truthBlocks.size() > 1;
                for (int b : truthBlocks) ++out.blocksOfBlock[b];
            }
            check(out);
        }
    }
}

TEST(KscComposedCards, NoGroupJoinsTwoTruthLinesAndEachTruthBlockIsOneBlock) {
    forEachComposedCard([](const CardOutcome &out) {
        EXPECT_FALSE(out.groupOverTwoLines);
        EXPECT_FALSE(out.blockOverTwoBlocks);
        EXPECT_EQ(out.blocksOfBlock, (std::vector<int>{1, 1}));
    });
}

// The stacked letters of a syllable, gathered before the characters are sized and grouped, no
// longer stand in each other's way in the closing pass: no line breaks at such a syllable.
TEST(KscComposedCards, EveryTruthLineIsOneGroup) {
    forEachComposedCard([](const CardOutcome &out) {
        EXPECT_EQ(out.groupsOfLine, std::vector<int>(out.groupsOfLine.size(), 1));
    });
}

}  // namespace

namespace {

// The skew estimate of this build asks the Korean writing-direction probe: its first labelling
// is the probe's (the window inside the margins, 8 x the minimum size, specks kept).
TEST(KscProbes, TheSkewEstimateAsksTheKoreanProbe) {
    vqtest::Pict page = vqtest::makeBits(608, 300, 250);
    for (int x = 40; x + 30 < 560; x += 40) vqtest::fillBits(*page, x, 60, x + 29, 89);
    eng::initLayoutParams_KSC();
    scaleLayoutParams(0, 250);
    const int32_t probeMinimum = 8 * LayoutParams[LP_minCompSpan];
    double angle = 0;
    const auto seen = labellingsOf([&] { estimateSkewAngle(page.get(), 1, &angle, 0, 2); });
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().data, page->data);
    EXPECT_EQ(seen.front().rect, (std::array<int32_t, 4>{15, 15, 593, 285}));
    EXPECT_EQ(seen.front().minSize, probeMinimum);
    EXPECT_EQ(seen.front().keep, 1);
}

}  // namespace

namespace {

// An underlined word on a composed card: the rule touching the glyphs' feet glues them into
// one component; the separation erases the rule, gives back each glyph as its own component
// and erases from the text image the speck its relabelling drops.
TEST(KscUnderlines, AnUnderlinedWordComesBackAsItsCharacters) {
    vqtest::PageComposer composer(600, 300, 250);
    const std::vector<vqtest::PageBox> glyphs = composer.row("8E4L7H", 60, 80, 24, 36, 34, 4);
    const vqtest::PageBox word{glyphs.front().left, glyphs.front().top, glyphs.back().right,
                               glyphs.back().bottom};
    const vqtest::PageBox rule = composer.underline(word, 0, 3);
    composer.block(glyphs[2].right + 4, glyphs[2].bottom - 6, 1, 1, vqtest::kTextLayer);
    const int32_t speckX = glyphs[2].right + 4, speckY = glyphs[2].bottom - 6;
    vqtest::Pict page = composer.render();
    vqtest::Pict text = vqtest::makeBits(600, 300, 250);
    Context ctx;
    ctx->pict = page.get();
    ctx->orgPict = text.get();
    ctx->charW = 24;
    ctx->charH = 36;
    ctx->fmode.modeSpareF = 1; /* underlineSeparate */
    const int32_t all[4] = {0, 0, 599, 299};
    std::copy(all, all + 4, ctx->labelRect);
    std::copy(all, all + 4, ctx->regionRect);
    RuledLinePair lines = enginetest::makeLinePair({{rule.left, rule.top, rule.right, rule.bottom}});
    ctx->ruledLines = &lines;
    eng::initLayoutParams_KSC();
    scaleLayoutParams(0, 250);
    ASSERT_EQ(labelComponentBoxes(&ctx->compList, page.get(), all, 1, LayoutParams[LP_minCompSpan],
                                  1000000, 1),
              1);
    ASSERT_EQ(countBoxList(ctx->compList), 1) << "the word and its rule are one component";
    CellStruct cells;
    InitCellStruct(&cells);
    EXPECT_EQ(eng::separateUnderlinesFromChars_KSC(ctx.get(), &cells), 1);
    EXPECT_EQ(countFld(cells.restoreFld), 1);
    // Each glyph by itself, its foot at most the row next to the rule short (the erased band).
    std::vector<BoxRow> found = rectsOf(ctx->compList);
    std::sort(found.begin(), found.end(),
              [](const BoxRow &a, const BoxRow &b) { return a.left < b.left; });
    ASSERT_EQ(found.size(), glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const vqtest::PageBox &g = glyphs[i];
        EXPECT_EQ(found[i].left, g.left) << i;
        EXPECT_EQ(found[i].top, g.top) << i;
        EXPECT_EQ(found[i].right, g.right) << i;
        EXPECT_GE(found[i].bottom, g.bottom - 1) << i;
        EXPECT_LE(found[i].bottom, g.bottom) << i;
    }
    EXPECT_FALSE(vqtest::bitAt(*text, speckX, speckY)) << "the speck is erased";
    EXPECT_FALSE(vqtest::bitAt(*text, (glyphs[0].right + glyphs[1].left) / 2, rule.top + 1))
        << "the rule is gone";
    ClearCellStruct(&cells);
    enginetest::freeLinePair(lines);
}

}  // namespace
