// Underlines: the solid-line test, attachment in Latin mode and separation with the real line
// deletion of the ruled-line folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "enomen.h"
#include "bit_images.h"
#include "layout_fixture.h"
#include "layout_steps.h"
#include "page_composer.h"
#include "rules_test_support.h"
#include "test_lists.h"
#include "base/boxes_stage.h"

namespace {

using enginetest::boxesOf;
using enginetest::BoxRow;
using enginetest::LineRow;
using enginetest::linesOf;
using enginetest::makeLinePair;

TEST(SolidLine, MoreThanNinetyFivePercentOfARowIsSolid) {
    for (const int black : {96, 95}) {
        vqtest::Pict page = vqtest::makeBits(200, 40, 250);
        vqtest::fillBits(*page, 0, 20, black - 1, 20);
        EXPECT_EQ(isSolidHLineSegment(0, 99, 18, 18, page.get()), black == 96 ? 1 : 0) << black;
        // Two rows away still counts, three do not.
        EXPECT_EQ(isSolidHLineSegment(99, 0, 22, 22, page.get()), black == 96 ? 1 : 0);
        EXPECT_EQ(isSolidHLineSegment(0, 99, 23, 23, page.get()), 0);
    }
}

// Whole bytes count: bits just outside the segment in its edge bytes add to the row.
TEST(SolidLine, EdgeBytesCountWhole) {
    vqtest::Pict page = vqtest::makeBits(200, 40, 250);
    vqtest::fillBits(*page, 0, 20, 99, 20);
    EXPECT_EQ(isSolidHLineSegment(5, 94, 20, 20, page.get()), 1);  // bytes 0..11: 96 of 90
    EXPECT_EQ(isSolidHLineSegment(100, 199, 20, 20, page.get()), 0);
}

// A 250-dpi region, charW and charH 40, Latin mode.
class Underlines : public testing::Test {
protected:
    Underlines() : r(800, 600, 250) {
        ctx.charW = ctx.charH = 40;
        ctx.gapX = ctx.gapY = 6;
        ctx.fmode.modeSpareA = 1; /* latinLayout */
    }
    ~Underlines() override { enginetest::freeLinePair(lines); }
    layouttest::Region r;
    LayoutContext &ctx = r.ctx;
    RuledLinePair lines{};
};

// The window of the line under a component spanning 100 to 200 with bottom 300 (a row black
// from the byte of column 101 to that of column 199 at y 306): y 305 matches (5 < 8), 308 does
// not.
TEST_F(Underlines, TheUnderlineWindow) {
    vqtest::fillBits(*r.page(), 101, 306, 199, 306);
    for (const int y : {305, 308}) {
        r.boxes({{100, 260, 200, 300}});
        lines = makeLinePair({{101, y, 199, y}}, {});
        ASSERT_EQ(attachUnderlinesToBoxes(&lines, &ctx), 1);
        EXPECT_EQ(boxesOf(ctx.compList)[0].group, y == 305 ? 1 : 0) << y;
        EXPECT_EQ(linesOf(lines.horizontal)[0].state, y == 305 ? 0 : 1) << y;
        freeLayoutContextLists(&ctx);
        enginetest::freeLinePair(lines);
    }
}

// A large box lower than 2 x charH (bottom - top) with its underline becomes an underlined
// component; one of exactly 2 x charH stays a large box. Outside Latin mode nothing happens.
TEST_F(Underlines, LowLargeBoxesBecomeUnderlinedComponents) {
    struct Row {
        int span;
        uint8_t latinLayout;
        int16_t charKind;
        bool taken;
    };
    for (const Row &row :
         {Row{79, 1, 0, true}, Row{80, 1, 0, false}, Row{79, 0, 1, true}, Row{79, 0, 0, false}}) {
        ctx.fmode.modeSpareA = row.latinLayout;
        ctx.fmode.charKind = row.charKind;
        const int bottom = 200 + row.span;
        vqtest::Pict page = vqtest::makeBits(800, 600, 250);
        vqtest::fillBits(*page, 100, bottom + 2, 400, bottom + 3);
        ctx.pict = page.get();
        enginetest::addBox(&ctx.largeList, {100, 200, 400, bottom, 101, 553});
        r.boxes({{500, 100, 539, 139}});
        lines = makeLinePair({{100, bottom + 2, 400, bottom + 2}}, {});
        ASSERT_EQ(attachUnderlinesToBoxes(&lines, &ctx), 1);
        if (row.taken) {
            EXPECT_EQ(ctx.largeList == nullptr ? 0 : countBoxList(ctx.largeList), 0);
            EXPECT_EQ(boxesOf(ctx.compList),
                      (std::vector<BoxRow>{{500, 100, 539, 139}, {100, 200, 400, bottom, -1, 1}}));
        } else {
            EXPECT_EQ(countBoxList(ctx.largeList), 1) << row.span;
            EXPECT_EQ(countBoxList(ctx.compList), 1) << row.span;
        }
        ctx.pict = r.page();
        freeLayoutContextLists(&ctx);
        enginetest::freeLinePair(lines);
    }
}

// Lines wholly outside the labelling window are switched off, in both lists.
TEST_F(Underlines, LinesOutsideTheWindowGoOff) {
    const int32_t window[4] = {100, 100, 500, 400};
    r.setWindow(window);
    lines = makeLinePair({{10, 50, 90, 50}, {10, 200, 300, 200}}, {{600, 100, 600, 300}});
    ASSERT_EQ(attachUnderlinesToBoxes(&lines, &ctx), 1);
    EXPECT_EQ(linesOf(lines.horizontal)[0].state, 0);
    EXPECT_EQ(linesOf(lines.horizontal)[1].state, 1);
    EXPECT_EQ(linesOf(lines.vertical)[0].state, 0);
}

// An underlined name of capitals touching its underline, on a card with the page's ruled
// line for it, and the page that receives the restored characters.
class UnderlinedName : public testing::Test {
protected:
    void SetUp() override {
        vqtest::PageComposer c(900, 300, 250);
        const auto name = c.text(vqtest::TextFont::Latin, "HELLO WORLD", 100, 100, 48);
        if (!name.has_value()) GTEST_SKIP() << "no Latin font";
        rule = c.underline(name->box, 0, 3);
        page = c.render();
        org = c.render();
        const int y = (rule.top + rule.bottom) / 2;
        lines = makeLinePair({{rule.left, y, rule.right, y}}, {});
    }
    void TearDown() override { enginetest::freeLinePair(lines); }
    // A fresh run: the restored page as the page, the components labelled.
    int prepare(rulestest::Bare &run) {
        rulestest::copyPixels(*page, *org);
        if (!run.ready()) return ENG_ERR_MEMORY;
        run.ctx.orgPict = org.get();
        run.ctx.ruledLines = &lines;
        run.ctx.charW = run.ctx.charH = 40;
        run.ctx.gapY = 6;
        return labelComponentBoxes(&run.ctx.compList, page.get(), run.ctx.labelRect, 1, 0, 1000000,
                                   1);
    }
    // Whether some component reaches down into the underline and across most of it.
    bool lineHeld(const LayoutContext &ctx) const {
        for (const BoxRow &b : boxesOf(ctx.compList)) {
            if (b.bottom >= rule.top && b.right - b.left > (rule.right - rule.left) / 2)
                return true;
        }
        return false;
    }

    enginetest::PoolScope pools;
    vqtest::Pict page, org;
    vqtest::PageBox rule{};
    RuledLinePair lines{};
};

TEST_F(UnderlinedName, SeparationErasesTheLineAndRelabelsTheLetters) {
    rulestest::Bare run(page.get());
    ASSERT_EQ(prepare(run), 1);
    ASSERT_TRUE(lineHeld(run.ctx)) << "the letters touch their underline";
    const int before = countBoxList(run.ctx.compList);
    CellStruct cells{};
    ASSERT_EQ(separateUnderlinesFromChars(&run.ctx, &cells), 1);
    EXPECT_FALSE(lineHeld(run.ctx));
    EXPECT_GE(countBoxList(run.ctx.compList), before) << "the letters come back one by one";
    for (const BoxRow &b : boxesOf(run.ctx.compList)) EXPECT_LT(b.bottom, rule.top + 1) << b;
    const std::vector<enginetest::FldRow> restored = enginetest::fldsOf(cells.restoreFld);
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_LE(restored[0].left, rule.left);
    EXPECT_GE(restored[0].right, rule.right);
    EXPECT_GE(restored[0].bottom, rule.bottom);
    // The restored page has the line erased between the letters; the page's own pair is
    // unchanged.
    const int y = (rule.top + rule.bottom) / 2;
    int black = 0;
    for (int x = rule.left; x <= rule.right; ++x) black += vqtest::bitAt(*org, x, y) ? 1 : 0;
    EXPECT_LT(black, (rule.right - rule.left + 1) / 2);
    EXPECT_EQ(linesOf(lines.horizontal)[0].state, 1);
    freeCellStructLists(&cells);
}

TEST_F(UnderlinedName, NoSeparationInTableModeOrWhenNotAsked) {
    for (const auto &[style, separate] : {std::pair{255, 1}, std::pair{2, 0}}) {
        rulestest::Bare run(page.get());
        ASSERT_EQ(prepare(run), 1);
        run.ctx.fmode.formStyle = static_cast<uint8_t>(style);
        run.ctx.fmode.modeSpareF = static_cast<uint8_t>(separate); /* underlineSeparate */
        CellStruct cells{};
        ASSERT_EQ(separateUnderlinesFromChars(&run.ctx, &cells), 1);
        EXPECT_TRUE(lineHeld(run.ctx));
        EXPECT_EQ(cells.restoreFld, nullptr);
    }
}

#ifdef VQ_FAULT_INJECTION
TEST(UnderlineFaults, AttachmentRefusalsGiveMinusOneAndNodesBack) {
    enginetest::PoolScope pools;
    vqtest::Pict page = vqtest::makeBits(800, 600, 250);
    vqtest::fillBits(*page, 100, 302, 400, 303);
    layouttest::expectRefusalsGiveNodesBack(
        "attachment",
        [&] {
            rulestest::Bare run(page.get());
            LayoutContext &ctx = run.ctx;
            ctx.charW = ctx.charH = 40;
            ctx.fmode.modeSpareA = 1; /* latinLayout */
            RuledLinePair lines{};
            const bool made =
                run.ready() && rulestest::linePair(lines, {{100, 302, 400, 302}}, {}) &&
                enginetest::addBoxes(&ctx.largeList, {{100, 250, 400, 300, 101, 553}}) &&
                enginetest::addBoxes(&ctx.compList, {{500, 100, 539, 139}});
            int status = made ? attachUnderlinesToBoxes(&lines, &ctx) : -111;
            if (status == 1 && countBoxList(ctx.compList) != 2) status = 0;
            enginetest::freeLinePair(lines);
            return static_cast<int16_t>(status);
        },
        {eng::EnginePool::Box, eng::EnginePool::RuledLine});
}
#endif

#ifdef VQ_FAULT_INJECTION
TEST_F(UnderlinedName, RefusalsGiveMinusOneAndNodesBack) {
    layouttest::expectRefusalsGiveNodesBack(
        "separation",
        [&] {
            rulestest::Bare run(page.get());
            CellStruct out{};
            int status = prepare(run);
            if (status == 1) status = separateUnderlinesFromChars(&run.ctx, &out);
            freeCellStructLists(&out);
            return static_cast<int16_t>(status);
        },
        {eng::EnginePool::Box, eng::EnginePool::Fld, eng::EnginePool::RuledLine});
}
#endif

}  // namespace
