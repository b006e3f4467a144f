// Table detection in a large region, the rule kinds by a trial layout (the double's) and the
// band counts of a trial's separators.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "enomen.h"
#include "common_boxes.h"
#include "layout_fixture.h"
#include "layout_steps.h"
#include "page_composer.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

using layoutdouble::RegionCall;
using layouttest::Region;

// A 250-dpi page with a ruled table of 4 x 3 cells, "8E" in every cell. compList holds the
// characters only; the rules are line boxes (their two ends) in hRuleList and vRuleList when
// ruled is set.
class RuledTable : public testing::Test {
protected:
    RuledTable() : region(compose()) {
        // The text layer is labelled instead of the full page, so compList gets the characters
        // without the drawn rules. That lets a test decide through rules() whether the region has
        // any.
        EXPECT_EQ(labelComponentBoxes(&region.ctx.compList, text.get(), region.ctx.labelRect, 1, 0,
                                      1000000, 1),
                  1);
        sortBoxListByTop(region.ctx.compList);
        // The character size matches the 16 by 22 passed to row() in compose(). The size limits in
        // the tests below are worked out from it.
        region.ctx.charW = 16;
        region.ctx.charH = 22;
    }
    // Returns the full page for region, and as a side effect fills table and text, which the
    // constructor body and the tests read later.
    vqtest::Pict compose() {
        vqtest::PageComposer c(400, 250, 250);
        table = c.table(20, 20, {60, 60, 60, 60}, {40, 40, 40}, 2);
        for (const auto &cells : table.cells) {
            for (const vqtest::PageBox &cell : cells) {
                c.row("8E", cell.left + 10, cell.top + 8, 16, 22, 20, 3);
            }
        }
        text = c.render(vqtest::kTextLayer);
        return c.render();
    }
    // Positions follow from the drawing: the first rule is at 20 and the pitch is 60 + 2 across
    // and 40 + 2 down, giving 82, 144 and so on, and 62, 104 and so on. Change them together with
    // the table in compose().
    void rules() {
        for (int y : {20, 62, 104, 146}) {
            enginetest::addBox(&region.ctx.hRuleList, {table.box.left, y, table.box.right, y + 1});
        }
        for (int x : {20, 82, 144, 206, 268}) {
            enginetest::addBox(&region.ctx.vRuleList, {x, table.box.top, x + 1, table.box.bottom});
        }
    }
    int detect(int16_t &cls, int16_t &code) {
        const int32_t rect[4] = {table.box.left, table.box.top, table.box.right, table.box.bottom};
        // Clearing both results first keeps values from an earlier call in the same test from
        // satisfying the next check.
        cls = code = 0;
        uint8_t direction = 9;
        return findTableLinesInRegion(&cls, &code, rect, &region.ctx, &direction);
    }

    vqtest::Pict text;
    vqtest::DrawnTable table;
    // Must stay declared after text and table. Members are initialised in declaration order, and
    // this one's initialiser runs compose(), which assigns to both.
    Region region;
};

TEST_F(RuledTable, RuledTextIsATableAndTheSameTextAloneIsNot) {
    int16_t cls = 0, code = 0;
    ASSERT_EQ(detect(cls, code), 1);
    EXPECT_EQ(cls, 100) << "no rules";
    rules();
    ASSERT_EQ(detect(cls, code), 1);
    EXPECT_EQ(cls, 103);
    EXPECT_EQ(code, 4) << "judgeKeisen 1 with HLINE_NO and VLINE_NO";
    // The rules inside the inner rectangle made the long rules; the border ones did not.
    std::vector<int> groups;
    for (const auto &b : enginetest::boxesOf(region.ctx.hRuleList)) groups.push_back(b.group);
    // The inner rectangle runs from 32 to 135 in height, so the rules at 62 and 104 fall inside it
    // and those at 20 and 146 outside.
    EXPECT_EQ(groups, (std::vector<int>{0, 1, 1, 0}));
    EXPECT_TRUE(layoutdouble::state().regions.empty());
}

TEST_F(RuledTable, HandSetRulesGiveTheRuleCode) {
    rules();
    // The expected code is 1 + 2 * hline + vline, so hline 1 with vline 0 gives 3.
    const struct {
        uint8_t hline, vline;
        int16_t code;
    } cases[] = {{0, 0, 1}, {0, 1, 2}, {1, 0, 3}, {1, 1, 4}};
    for (const auto &c : cases) {
        region.ctx.fmode.hline = c.hline;
        region.ctx.fmode.vline = c.vline;
        int16_t cls = 0, code = 0;
        ASSERT_EQ(detect(cls, code), 1);
        EXPECT_EQ(cls, 103);
        EXPECT_EQ(code, c.code) << int{c.hline} << int{c.vline};
    }
}

TEST_F(RuledTable, TableModeMakesEveryLargeEnoughRegionATable) {
    // rules() is not called here, so class 103 can come only from the mode and not from lines
    // found.
    region.ctx.fmode.formStyle = 255;
    int16_t cls = 0, code = 0;
    ASSERT_EQ(detect(cls, code), 1);
    EXPECT_EQ(cls, 103);
    // The square is 41 pixels each way, while three characters take 48 across and 66 down.
    const int32_t small[4] = {20, 20, 60, 60};  // under three characters each way
    uint8_t direction = 0;
    ASSERT_EQ(findTableLinesInRegion(&cls, &code, small, &region.ctx, &direction), 1);
    EXPECT_EQ(cls, 100);
}

TEST_F(RuledTable, RulesOnTheInnerBorderDoNotCount) {
    // Inner rectangle: 45, 32 .. 244, 135. Two full rules are needed beside the text.
    const int32_t in[4] = {45, 32, 244, 135};
    enginetest::addBox(&region.ctx.hRuleList, {in[0], in[1], in[2], in[1]});  // on the border
    enginetest::addBox(&region.ctx.hRuleList, {in[0], 80, in[2], 80});
    int16_t cls = 0, code = 0;
    ASSERT_EQ(detect(cls, code), 1);
    EXPECT_EQ(cls, 100);
    // Setting both ends to 33 moves the border rule one pixel inside. With the one at 80 there are
    // now two that count, and the class changes.
    region.ctx.hRuleList->next->box[1] = region.ctx.hRuleList->next->box[3] = in[1] + 1;
    ASSERT_EQ(detect(cls, code), 1);
    EXPECT_EQ(cls, 103);
}

TEST_F(RuledTable, AutomaticRulesComeFromTheTrial) {
    rules();
    // With judgeKeisen 0 the call runs a trial layout to find the rule kinds, where the tests
    // above got their answer without one.
    region.ctx.fmode.judgeKeisen = 0;
    region.ctx.fmode.letterDir = 2;
    // The trial finds vertical rules missing: no column separator along a rule, white-space
    // ones instead, and the table's rows along rules.
    layoutdouble::state().regionRun = [](const RegionCall &call) {
        LayoutContext *s = call.ctx;
        s->fmode.letterDir = 0;
        const int32_t rowsAt[4] = {20, 62, 104, 146};
        for (int i = 0; i < 4; ++i) s->rowSeps[i] = {20, rowsAt[i], 269, rowsAt[i], 30, 0};
        s->rowSepCount = 4;
        // Only the middle column separator is not a border, and its kind 10 marks white space, so
        // nothing supports vertical rules.
        s->colSeps[0] = {20, 20, 20, 147, 40, 0};
        s->colSeps[1] = {82, 20, 82, 147, 10, 0};
        s->colSeps[2] = {269, 20, 269, 147, 40, 0};
        s->colSepCount = 3;
        // The centres lie at x 50 and 160 and at y 40, 82 and 124, one in each of the six cells,
        // so no row or column band is left empty.
        for (int i = 0; i < 3; ++i) {
            enginetest::addBox(&s->compList, {40, 30 + 42 * i, 60, 50 + 42 * i});
            enginetest::addBox(&s->compList, {150, 30 + 42 * i, 170, 50 + 42 * i});
        }
        return 1;
    };
    int16_t cls = 0, code = 0;
    const int32_t rect[4] = {table.box.left, table.box.top, table.box.right, table.box.bottom};
    uint8_t direction = 9;
    ASSERT_EQ(findTableLinesInRegion(&cls, &code, rect, &region.ctx, &direction), 1);
    EXPECT_EQ(cls, 103);
    EXPECT_EQ(code, 2) << "horizontal rules present, vertical ones missing";
    EXPECT_EQ(direction, 0);
    const auto &calls = layoutdouble::state().regions;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].runMode, 100);
    // The trial gets the table box, 20, 20 to 269, 147, widened by 10 pixels on each side.
    EXPECT_EQ(calls[0].rects, (std::array<int32_t, 8>{10, 10, 279, 157, 10, 10, 279, 157}));
    // Starts from the caller's settings, so a field not overridden below must reach the trial
    // unchanged. The comparison is bytewise, and letterDir 4 shows that the mode was recorded
    // before the callback set it to 0.
    fmode want = region.ctx.fmode;
    want.letterDir = 4;
    want.formStyle = 255;
    want.modeSpareB[0] = want.modeSpareB[1] = 0;
    want.judgeKeisen = 1;
    want.hline = want.vline = 1;
    want.keisenDelete = 0;
    want.modeSpareF = 0;
    EXPECT_EQ(std::memcmp(&calls[0].mode, &want, sizeof want), 0);
}

struct FlagCase {
    const char *what;
    uint8_t trialDir;
    // Kinds 10 and 20 stand for white space, 30 for a separator along a rule and 40 for a border.
    std::vector<int16_t> rowKinds;  // one row separator per kind, 40 pixels apart
    bool filled;                    // a component in every cell
    uint8_t hMissing;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FlagCase. Failures then show the description instead of raw bytes.
void PrintTo(const FlagCase &c, std::ostream *out) {
    *out << c.what;
}

const FlagCase kFlags[] = {
    {"no row separator, horizontal trial", 0, {}, true, 0},
    {"no row separator, vertical trial", 1, {}, true, 1},
    {"vertical trial without separators along rules", 3, {10, 20, 10}, true, 1},
    {"vertical trial with one along a rule", 1, {10, 30, 10}, true, 0},
    {"filled bands follow the rules", 0, {30, 30, 30, 30}, true, 0},
    {"empty bands, white-space separators outnumber", 0, {30, 10, 20, 40}, false, 1},
    {"empty bands, rules outnumber", 0, {30, 30, 30, 10}, false, 0},
};

class MissingRules : public testing::TestWithParam<FlagCase> {};

TEST_P(MissingRules, FromTheTrialsSeparators) {
    const FlagCase &c = GetParam();
    Region region(400, 300, 250);
    layoutdouble::state().regionRun = [&c](const RegionCall &call) {
        LayoutContext *s = call.ctx;
        s->fmode.letterDir = c.trialDir;
        for (size_t i = 0; i < c.rowKinds.size(); ++i) {
            const int32_t y = 10 + 40 * static_cast<int32_t>(i);
            s->rowSeps[i] = {10, y, 210, y, c.rowKinds[i], 0};
        }
        s->rowSepCount = static_cast<int32_t>(c.rowKinds.size());
        s->colSeps[0] = {10, 10, 10, 250, 40, 0};
        s->colSeps[1] = {210, 10, 210, 250, 40, 0};
        s->colSepCount = 2;
        // This component sits in the first band in all cases, so "empty bands" means the bands
        // after it.
        enginetest::addBox(&s->compList, {100, 15, 110, 25});
        // Starts at 1 because the first band is already filled, and stops one short because n
        // separators bound n - 1 bands. Four kinds add components at y 55 and 95. Writing i + 1 <
        // size() avoids the unsigned wrap that size() - 1 would give for an empty list.
        for (size_t i = 1; c.filled && i + 1 < c.rowKinds.size(); ++i) {
            const int32_t y = 10 + 40 * static_cast<int32_t>(i);
            enginetest::addBox(&s->compList, {100, y + 5, 110, y + 15});
        }
        return 1;
    };
    // 9 is not an expected result in any case, so an output left unwritten fails the checks.
    uint8_t h = 9, v = 9, direction = 9;
    const int32_t rect[4] = {10, 10, 210, 250};
    ASSERT_EQ(detectMissingTableRules(&h, &v, rect, &region.ctx, &direction), 1);
    EXPECT_EQ(h, c.hMissing);
    EXPECT_EQ(v, 0) << "no column separator along a rule is counted against none";
    EXPECT_EQ(direction, c.trialDir);
}

INSTANTIATE_TEST_SUITE_P(Flags, MissingRules, testing::ValuesIn(kFlags));

TEST(MissingRulesTrial, OutOfMemoryIsReturned) {
    Region region(400, 300, 250);
    layoutdouble::state().regionRun = [](const RegionCall &) { return ENG_ERR_MEMORY; };
    uint8_t h = 0, v = 0, direction = 0;
    const int32_t rect[4] = {10, 10, 210, 250};
    // The literal pins the numeric value of ENG_ERR_MEMORY as well as its return from the trial to
    // the caller.
    EXPECT_EQ(detectMissingTableRules(&h, &v, rect, &region.ctx, &direction), -111);
}

TEST(FilledBands, CellsHoldingACentreAreFilled) {
    Region region(400, 300, 250);
    LayoutContext &s = region.ctx;
    s.rowSeps[0] = {0, 0, 200, 0, 30, 0};
    s.rowSeps[1] = {0, 50, 200, 50, 10, 0};
    s.rowSeps[2] = {0, 100, 200, 100, 30, 0};
    s.rowSepCount = 3;
    s.colSeps[0] = {0, 0, 0, 100, 40, 0};
    s.colSeps[1] = {100, 0, 100, 100, 10, 0};
    s.colSeps[2] = {200, 0, 200, 100, 40, 0};
    s.colSepCount = 3;
    // Cells (0, 0), (0, 1) and (1, 0) hold a centre; a centre on a cell's edge counts.
    region.boxes({{40, 10, 60, 30}, {140, 10, 160, 30}, {40, 90, 60, 110}});
    int32_t counters[4];
    ASSERT_EQ(countFilledRowBands(counters, &s, 0, 0), 1);
    // The counters read as full bands, bands with a gap, filled cells and empty cells. The upper
    // band has both cells filled. The lower has only the left one, whose centre (50, 100) lies on
    // the bottom separator.
    EXPECT_EQ(std::vector<int32_t>(counters, counters + 4), (std::vector<int32_t>{1, 1, 3, 1}));
    ASSERT_EQ(countFilledColumnBands(counters, &s, 0, 0), 1);
    EXPECT_EQ(std::vector<int32_t>(counters, counters + 4), (std::vector<int32_t>{1, 1, 3, 1}));
    // Only the separators along rules and borders: one band of two cells, both filled.
    ASSERT_EQ(countFilledRowBands(counters, &s, 1, 1), 1);
    // Leaving out the kind 10 separators keeps rows 0 and 100 and columns 0 and 200, which bound a
    // single cell.
    EXPECT_EQ(std::vector<int32_t>(counters, counters + 4), (std::vector<int32_t>{1, 0, 1, 0}));
    // One column separator bounds no cell. That is a successful call with zero counts, and the
    // counters from the previous call must be cleared.
    s.colSepCount = 1;
    ASSERT_EQ(countFilledRowBands(counters, &s, 0, 0), 1);
    EXPECT_EQ(std::vector<int32_t>(counters, counters + 4), (std::vector<int32_t>{0, 0, 0, 0}));
}

}  // namespace
