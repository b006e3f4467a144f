// The table cells: ruled lines near tables, their thickness, the lines closing each side of a
// cell, connected cells, the text alignment, the grid positions and the relayouts of cells,
// table fields and blocks of the other writing direction (with the double's region layout).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "enomen.h"
#include "layout_fixture.h"
#include "page_composer.h"
#include "separator_steps.h"
#include "table_steps.h"

namespace {

using enginetest::addFld;
using enginetest::addLine;
using enginetest::addRecg;
using enginetest::PoolScope;
using layoutdouble::RegionCall;

// Passed as the fifth value to addFld for the ruled lines made here; tables and cells pass 255.
// The sixth value lands in mode.areaType, so the tests choose a line's kind bits there.
constexpr uint8_t kRule = 252;

// A cell of a table at (row, col) with its grid rectangle.
FLD *addCell(FLD *table, int32_t row, int32_t col, int32_t l, int32_t t, int32_t r, int32_t b) {
    // Fbox and the grid rectangle start out equal, and a test that wants text smaller than its
    // frame overwrites one of them afterwards. Box edges are inclusive, hence the + 1: l = 100 and
    // r = 299 give a tblWidth of 200. Callers rely on addFld appending, because cells are later
    // found by their place in the list.
    FLD *c = addFld(&table->subfld, l, t, r, b, 255, 103);
    c->row = row;
    c->col = col;
    c->tblX = l;
    c->tblY = t;
    c->tblWidth = r - l + 1;
    c->tblHeight = b - t + 1;
    c->rectW = c->rectH = 20;
    return c;
}

// ---- Ruled lines near tables ----

TEST(NearTables, TwentyFourPixelsOutsideStillCounts) {
    PoolScope pools;
    FLD *fields = nullptr;
    addFld(&fields, 100, 100, 300, 200, 255, 102);
    // The second rule ends at x 480, just 20 pixels left of this field, so it would be marked if
    // text fields counted. Its clear bit is what proves that they do not.
    addFld(&fields, 500, 100, 700, 200, 2, 100);  // a text field marks nothing
    FLD *rules = nullptr;
    // The table's right edge is 300, so 324 is the last x that is near and 325 the first that is
    // not. Below, 224 - 200 = 24 is near; above, 100 - 75 = 25 is not. The expected bits are thus
    // 1, 0, 1, 0 in list order.
    addFld(&rules, 324, 150, 480, 152, kRule, 2);  // 24 pixels right of the table
    addFld(&rules, 325, 170, 480, 172, kRule, 2);  // 25 pixels
    addFld(&rules, 100, 224, 300, 226, kRule, 2);  // 24 pixels below
    addFld(&rules, 100, 60, 300, 75, kRule, 2);    // 25 pixels above
    ASSERT_EQ(markFldsNearTables(rules, fields), 1);
    std::vector<int> bits;
    // Being near a table is recorded as bit 1 of areaType. The rules are made with kind 2, which
    // leaves that bit clear, so a 1 read here was set by the call.
    for (const FLD *r = rules->Np; r != rules; r = r->Np) bits.push_back(r->mode.areaType & 1);
    EXPECT_EQ(bits, (std::vector<int>{1, 0, 1, 0}));
    // A missing list on either side is an ordinary case with nothing to mark, and it still answers
    // 1.
    EXPECT_EQ(markFldsNearTables(nullptr, fields), 1);
    EXPECT_EQ(markFldsNearTables(rules, nullptr), 1);
    freeFldList(&fields);
    freeFldList(&rules);
}

// ---- Line thickness ----

class Thickness : public testing::Test {
protected:
    // A 900 x 300 page at 300 dpi (windows 12 pixels wide).
    Thickness() : composer(900, 300, 300) { InitCellStruct(&cells); }
    // The destructor body runs before the members are destroyed, so the lists are freed while
    // pools, the first member and therefore the last one destroyed, still exists.
    ~Thickness() override { freeCellStructLists(&cells); }
    // The page is rendered at the time of the call, so strokes must be drawn on the composer
    // before measure() and anything drawn later is not seen. The fields must be on the lists by
    // then too, since their boxes tell the measurement where to look.
    int measure() {
        page = composer.render();
        return measureLineThicknessOfFlds(&cells, page.get());
    }
    PoolScope pools;
    vqtest::PageComposer composer;
    vqtest::Pict page;
    CellStruct cells;
};

// Each field box covers its stroke exactly: 600 pixels from x 50 end at 649, and 3 pixels from y
// 100 end at 102. The horizontal line enters with 0x03 | 0x20, so the second check shows that a
// line measured as single does not lose a double bit it already had.
TEST_F(Thickness, SolidLinesMeasureTheirStroke) {
    composer.hline(50, 100, 600, 3);
    composer.vline(800, 20, 240, 3);
    addFld(&cells.hRuleFld, 50, 100, 649, 102, kRule, 3)->mode.areaType |= 0x20;
    addFld(&cells.vRuleFld, 800, 20, 802, 259, kRule, 3);
    ASSERT_EQ(measure(), 1);
    EXPECT_EQ(cells.hRuleFld->Np->lineThickness, 3);
    EXPECT_EQ(cells.hRuleFld->Np->mode.areaType & 0x20, 0x20) << "an earlier double bit stays";
    EXPECT_EQ(cells.vRuleFld->Np->lineThickness, 3);
}

// A real 3 pixel stroke lies under these fields, so a thickness of 0 comes from skipping the kind
// and not from missing ink. The starting values of 9 and 0x20 show that skipped lines are reset
// rather than left as they were.
TEST_F(Thickness, DottedAndLaterKindsAreNotMeasured) {
    composer.hline(50, 100, 600, 3);
    for (uint8_t kind : {0x12, 0x04, 0x08}) {
        addFld(&cells.hRuleFld, 50, 100, 649, 102, kRule, kind | 0x20)->lineThickness = 9;
    }
    ASSERT_EQ(measure(), 1);
    for (const FLD *l = cells.hRuleFld->Np; l != cells.hRuleFld; l = l->Np) {
        EXPECT_EQ(l->lineThickness, 0);
        EXPECT_EQ(l->mode.areaType & 0x20, 0);
    }
}

// Two strokes of 2 pixels, 2 apart, along the first windowsDouble of the five windows (at x
// 150, 250, ... of a line from 50 to 649); the upper stroke alone beyond.
TEST_F(Thickness, ADoubleLineNeedsTwoStrokesInFourWindows) {
    // The second stroke is 100 * n + 30 long from x 50. For 4 it ends at 479, past the window at
    // 450 and short of the one at 550; for 3 it ends at 379, past 350 and short of 450. Only the
    // count of windows with two strokes differs between the two passes.
    for (int windowsDouble : {4, 3}) {
        SCOPED_TRACE(windowsDouble);
        // A fresh composer drops the strokes of the previous pass; otherwise the longer second
        // stroke of the first pass would still be on the page when three windows are wanted. The
        // list is emptied as well, so that Np is the field added in this pass.
        composer = vqtest::PageComposer(900, 300, 300);
        freeFldList(&cells.hRuleFld);
        composer.hline(50, 100, 600, 2);
        composer.hline(50, 104, 100 * windowsDouble + 30, 2);
        addFld(&cells.hRuleFld, 50, 100, 649, 105, kRule, 3);
        ASSERT_EQ(measure(), 1);
        EXPECT_EQ(cells.hRuleFld->Np->mode.areaType & 0x20, windowsDouble == 4 ? 0x20 : 0);
    }
}

// ---- Enclosures ----

// A 2 x 2 table at 300 dpi: grid cells (100, 100)-(299, 199), (300, 100)-(500, 199) over
// (100, 200)-(299, 300), (300, 200)-(500, 300); rules along every grid line except the
// vertical one between the two top cells.
class Enclosures : public testing::Test {
protected:
    // The rules exist as fields on the lists and no stroke is drawn for them on the page. Cells
    // are added row by row, which is the order cell(n) counts in.
    Enclosures() : page(vqtest::makeBits(700, 500, 300)) {
        table = addFld(&fields, 100, 100, 500, 300, 255, 102);
        table->mode.letterDir = 0;
        addCell(table, 1, 1, 100, 100, 299, 199);
        addCell(table, 1, 2, 300, 100, 500, 199);
        addCell(table, 2, 1, 100, 200, 299, 300);
        addCell(table, 2, 2, 300, 200, 500, 300);
        // Each rule is 3 pixels thick and centred on its grid line, for example y 199 to 201 for
        // the line at 200. In 0x03 bit 1 is the table bit and bit 2 the kind.
        for (int y : {100, 200, 300}) rule(&hRules, 100, y - 1, 500, y + 1, 0x03);
        rule(&vRules, 99, 100, 101, 300, 0x03);
        // This rule starts at y 200, so it separates the two lower cells and leaves the upper two
        // open to each other. Its kind is bit 4 beside the table bit, which gives the value 2
        // instead of 1 for the sides it closes.
        rule(&vRules, 299, 200, 301, 300, 0x05);
        rule(&vRules, 499, 100, 501, 300, 0x03);
    }
    ~Enclosures() override {
        freeFldList(&fields);
        freeFldList(&hRules);
        freeFldList(&vRules);
    }
    // The thickness is filled in by hand because measureLineThicknessOfFlds is not run in these
    // tests. findCellEnclosures hands it on to the cell as cellThickness.
    FLD *rule(FLD **list, int l, int t, int r, int b, uint8_t bits) {
        FLD *f = addFld(list, l, t, r, b, kRule, bits);
        f->lineThickness = 3;
        return f;
    }
    // Counts from 1 in list order: 1 is top left, 2 top right, 3 bottom left and 4 bottom right.
    // The walk does not stop at the list head, so n must stay within 1 to 4.
    FLD *cell(int n) {
        FLD *c = table->subfld->Np;
        while (--n > 0) c = c->Np;
        return c;
    }
    // The two pointers select the vector's range constructor, so this copies the four sides in the
    // order top, right, bottom, left.
    std::vector<int16_t> enclose(int n) { return {cell(n)->enclose, cell(n)->enclose + 4}; }
    // May be called again after a rule has been moved: the sides are worked out afresh, so a side
    // closed by an earlier call goes back to 0 when its line no longer counts.
    int find() { return findCellEnclosures(fields, hRules, vRules, page.get()); }
    PoolScope pools;
    vqtest::Pict page;
    FLD *fields = nullptr, *hRules = nullptr, *vRules = nullptr;
    FLD *table;
};

TEST_F(Enclosures, EachSideTakesItsClosingLine) {
    // The middle rule is the bottom of cells 1 and 2 and the top of cells 3 and 4, so the one bit
    // shows up in four places, as kind value 1 plus 0x10 = 0x11.
    hRules->Np->Np->mode.areaType |= 0x20;  // the middle rule is double
    ASSERT_EQ(find(), 1);
    // top, right, bottom, left: kind bit 2 gives 1, kind bit 4 gives 2, double 0x10.
    EXPECT_EQ(enclose(1), (std::vector<int16_t>{1, 0, 0x11, 1}));
    EXPECT_EQ(enclose(2), (std::vector<int16_t>{1, 1, 0x11, 0}));
    EXPECT_EQ(enclose(3), (std::vector<int16_t>{0x11, 2, 1, 1}));
    EXPECT_EQ(enclose(4), (std::vector<int16_t>{0x11, 1, 1, 2}));
    // Side 1 is the right one, closed by the short vertical rule between the lower cells, whose
    // lineThickness of 3 is carried over.
    EXPECT_EQ(cell(3)->cellThickness[1], 3);
}

TEST_F(Enclosures, TheTopRowIsClosedByAnyLineAboveItsCentre) {
    FLD *top = hRules->Np;
    // The table starts at y 100 and its grown box at 76. A rule at 78 to 80 lies inside that box
    // and closes the top side although it does not touch the cell; one at 70 to 72 ends above 76.
    top->Fbox[1] = 78;  // 22 pixels above the table, inside its grown box
    top->Fbox[3] = 80;
    ASSERT_EQ(find(), 1);
    EXPECT_EQ(cell(1)->enclose[0], 1);
    top->Fbox[1] = 70;  // outside the grown box (24 pixels): skipped
    top->Fbox[3] = 72;
    ASSERT_EQ(find(), 1);
    EXPECT_EQ(cell(1)->enclose[0], 0);
}

// The three horizontal rules are the top of cell 1, the bottom of cell 1 and the bottom of cell 3.
// Both unusable rules leave a 0, exactly as if there were no line. The dotted rule that is allowed
// gives kind value 1 with 8 added, so 9.
TEST_F(Enclosures, LinesWithoutTheTableBitOrDottedDoNotClose) {
    hRules->Np->mode.areaType = 0x02;      // no table bit
    hRules->Np->Np->mode.areaType = 0x13;  // dotted, not allowed
    hRules->Np->Np->mode.hdottedSeparate = 0;
    hRules->Np->Np->Np->mode.areaType = 0x13;  // dotted, allowed by its mode
    hRules->Np->Np->Np->mode.hdottedSeparate = 1;
    ASSERT_EQ(find(), 1);
    EXPECT_EQ(cell(1)->enclose[0], 0);
    EXPECT_EQ(cell(1)->enclose[2], 0);
    EXPECT_EQ(cell(3)->enclose[2], 1 | 8);
}

// ---- Connected cells ----

// A table of rows x cols grid cells 100 x 50 from (0, 0), every side enclosed by kind-2 lines
// (1) unless opened.
struct Grid {
    // Starting from a fully closed table means that a test opens just the sides it is about.
    // Nothing here comes from findCellEnclosures; connectTableCells is driven by the row, col and
    // enclose values set by hand.
    Grid(int rows, int cols, uint8_t letterDir = 0) {
        table = addFld(&fields, 0, 0, cols * 100 - 1, rows * 50 - 1, 255, 102);
        table->mode.letterDir = letterDir;
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= cols; ++c) {
                FLD *cell =
                    addCell(table, r, c, (c - 1) * 100, (r - 1) * 50, c * 100 - 1, r * 50 - 1);
                cell->mode.letterDir = letterDir;
                for (int16_t &e : cell->enclose) e = 1;
            }
        }
    }
    ~Grid() { freeFldList(&fields); }
    // Gives nullptr when the table has no such cell, which the callers do not expect. openRight()
    // therefore needs a column after col, and openBelow() a row after row.
    FLD *at(int row, int col) {
        for (FLD *c = table->subfld->Np; c != table->subfld; c = c->Np) {
            if (c->row == row && c->col == col) return c;
        }
        return nullptr;
    }
    // No rule between (row, col) and its right neighbour, or the one below.
    void openRight(int row, int col) {
        // A missing rule shows on both cells that share it, as in the enclosure tests where cell 1
        // has right 0 and cell 2 has left 0. Both sides are cleared to give connectTableCells the
        // same picture.
        at(row, col)->enclose[1] = 0;
        at(row, col + 1)->enclose[3] = 0;
    }
    void openBelow(int row, int col) {
        at(row, col)->enclose[2] = 0;
        at(row + 1, col)->enclose[0] = 0;
    }
    // The numbers come in the order the cells were added, row by row: for a 2 x 3 grid the first
    // three belong to row 1. A 0 means that the cell is in no group.
    std::vector<int16_t> groups() {
        std::vector<int16_t> g;
        for (const FLD *c = table->subfld->Np; c != table->subfld; c = c->Np) {
            g.push_back(c->cellConnectGroup);
        }
        return g;
    }
    PoolScope pools;
    FLD *fields = nullptr;
    FLD *table;
};

// The two lines overlap in height (15 to 35 and 17 to 33), so once both are in the first cell they
// become one line from x 20 to 160 with both characters. The first cell keeps the text and its
// Fbox reaches to 160; the second is left without a line list. Row 2 stays closed and gets group
// 0.
TEST(Connect, TwoCellsOfARowWithoutARuleGatherTheirLines) {
    Grid g(2, 2);
    g.openRight(1, 1);
    FLD *a = g.at(1, 1), *b = g.at(1, 2);
    LINE_FLD *la = addLine(&a->Lp, 20, 15, 60, 35);
    addRecg(&la->Rp, 20, 15, 60, 35);
    LINE_FLD *lb = addLine(&b->Lp, 120, 17, 160, 33);
    addRecg(&lb->Rp, 120, 17, 160, 33);
    ASSERT_EQ(connectTableCells(g.fields), 1);
    EXPECT_EQ(g.groups(), (std::vector<int16_t>{1, 1, 0, 0}));
    EXPECT_EQ(b->Lp, nullptr);
    ASSERT_EQ(countLineFld(a->Lp), 1) << "one line once merged";
    EXPECT_EQ(countRecg(a->Lp->Np->Rp), 2);
    EXPECT_EQ(a->Lp->Np->box[0], 20);
    EXPECT_EQ(a->Lp->Np->box[2], 160);
    EXPECT_EQ(a->Fbox[2], 160);
}

TEST(Connect, AColumnJoinsOnlyWithHorizontalRulesOrAFrame) {
    struct Case {
        uint8_t hline, frame;
        std::vector<int16_t> groups;
    };
    // The missing rule between the two rows is the same in the three cases. Without hline it is
    // enough to join them, with hline it is not, and the frame switch brings the joining back.
    for (const Case &k : {Case{0, 0, {1, 1}}, Case{1, 0, {0, 0}}, Case{1, 1, {1, 1}}}) {
        Grid g(2, 1);
        g.openBelow(1, 1);
        g.table->mode.hline = k.hline;
        g.table->mode.modeSpareE = k.frame; /* regionIsFrame */
        ASSERT_EQ(connectTableCells(g.fields), 1);
        EXPECT_EQ(g.groups(), k.groups) << int(k.hline) << int(k.frame);
    }
}

TEST(Connect, GroupsLeftEmptyAreDissolvedAndTheNumbersCloseUp) {
    // Columns 1 and 2 open throughout, column 3 open down only: the column pass makes groups
    // 1, 2 and 3; the row pass folds group 2 into 1, leaving 2 empty; 3 becomes 2.
    Grid g(2, 3);
    // Followed through in list order, the column pass gives 1, 2, 3, 1, 2, 3. The row pass turns 2
    // into 1, giving 1, 1, 3, 1, 1, 3, and closing the gap turns 3 into 2. Group numbers must run
    // without holes.
    g.openBelow(1, 1);
    g.openBelow(1, 2);
    g.openBelow(1, 3);
    g.openRight(1, 1);
    g.openRight(2, 1);
    ASSERT_EQ(connectTableCells(g.fields), 1);
    EXPECT_EQ(g.groups(), (std::vector<int16_t>{1, 1, 2, 1, 1, 2}));
}

TEST(Connect, TablesWithBothLineSwitchesOrCellConnectAreLeftAlone) {
    for (int variant : {0, 1}) {
        Grid g(1, 2);
        g.openRight(1, 1);
        // A leftover number on the table itself. It has to be 0 afterwards even though the table
        // is skipped, so the clearing must come before the test that leaves the table alone or
        // happen on that path too.
        g.table->cellConnectGroup = 5;
        if (variant == 0) {
            g.table->mode.hline = g.table->mode.vline = 1;
        } else {
            g.table->mode.cellConnect = 1;
        }
        ASSERT_EQ(connectTableCells(g.fields), 1);
        EXPECT_EQ(g.groups(), (std::vector<int16_t>{0, 0})) << variant;
        EXPECT_EQ(g.table->cellConnectGroup, 0);
    }
}

TEST(Connect, VerticalGroupsOfSeveralTextCellsAreDissolved) {
    for (int texts : {1, 2}) {
        Grid g(1, 2, 1);
        // In vertical writing the next col is the cell below, so the sides that meet are the
        // bottom of the first and the top of the second, not right and left as openRight() would
        // clear. The boxes still lie side by side here; the grouping goes by row, col and enclose.
        g.at(1, 1)->enclose[2] = g.at(1, 2)->enclose[0] = 0;  // no rule between them
        addLine(&g.at(1, 1)->Lp, 10, 10, 20, 40);
        // With text in one cell the group of two survives; a second text cell makes it dissolve,
        // and both cells go back to 0.
        if (texts == 2) addLine(&g.at(1, 2)->Lp, 110, 10, 120, 40);
        ASSERT_EQ(connectTableCells(g.fields), 1);
        EXPECT_EQ(g.groups(),
                  (texts == 1 ? std::vector<int16_t>{1, 1} : std::vector<int16_t>{0, 0}));
    }
}

// ---- Alignment ----

TEST(Alignment, TheTextPositionInItsFrame) {
    // For alignX 0 is left, 1 centre and 2 right; for alignY 0 is top, 1 middle and 2 bottom. The
    // left limit is 0.8 * 20 = 16, so a start at 5 is left even with 299 - 294 = 5 pixels free on
    // the right. From 120 to 180 the margins are 120 and 119, which is centred; from 230 to 290
    // they are 230 and 9, which is right.
    struct Case {
        int left, right, top, bottom;
        int16_t alignX, alignY;
    };
    // Frame (0, 0)-(299, 99), characters 20 x 20.
    const Case cases[] = {
        {5, 105, 40, 60, 0, 1},    // starts under 0.8 widths from the left: left
        {5, 294, 40, 60, 0, 1},    // however small the right margin
        {120, 180, 40, 60, 1, 1},  // centred both ways
        {230, 290, 5, 25, 2, 0},   // right, top
        {230, 290, 70, 95, 2, 2},  // right, bottom
    };
    for (const Case &k : cases) {
        Grid g(1, 1);
        FLD *c = g.at(1, 1);
        // Grid makes cells of 100 x 50, so the frame is enlarged before the call. The frame lives
        // in the tbl values, while Fbox and the line both carry the box of the text.
        c->tblWidth = 300;
        c->tblHeight = 100;
        addLine(&c->Lp, k.left, k.top, k.right, k.bottom);
        c->Fbox[0] = k.left, c->Fbox[1] = k.top, c->Fbox[2] = k.right, c->Fbox[3] = k.bottom;
        // Set to 1 so that the checks below can show computeCellAlignment switching both off.
        g.table->mode.hline = g.table->mode.vline = 1;
        ASSERT_EQ(computeCellAlignment(g.fields), 1);
        EXPECT_EQ(c->alignX, k.alignX) << k.left << "," << k.top;
        EXPECT_EQ(c->alignY, k.alignY) << k.left << "," << k.top;
        EXPECT_EQ(g.table->mode.hline, 0);
        EXPECT_EQ(g.table->mode.vline, 0);
    }
}

// The two directions have different defaults: with no text to measure, x falls to 0 (left) but y
// to 2 (bottom), not to 0 (top).
TEST(Alignment, ACellWithoutTextIsLeftAndBottom) {
    Grid g(1, 1);
    ASSERT_EQ(computeCellAlignment(g.fields), 1);
    EXPECT_EQ(g.at(1, 1)->alignX, 0);
    EXPECT_EQ(g.at(1, 1)->alignY, 2);
}

TEST(Alignment, AGroupAlignsInTheUnionOfItsFrames) {
    Grid g(1, 2);
    FLD *c = g.at(1, 1);
    // The group number is written directly, without running connectTableCells. In the union 0 to
    // 199 the text has margins of 80 and 79 and is centred, whereas in its own frame it would run
    // past the right edge at 99.
    c->cellConnectGroup = g.at(1, 2)->cellConnectGroup = 1;
    addLine(&c->Lp, 80, 15, 120, 35);  // the middle of (0..199), not of (0..99)
    c->Fbox[0] = 80, c->Fbox[1] = 15, c->Fbox[2] = 120, c->Fbox[3] = 35;
    ASSERT_EQ(computeCellAlignment(g.fields), 1);
    EXPECT_EQ(c->alignX, 1);
}

// Bit 8 is exchanged for bit 4 and the table and dotted bits stay: 0x09 = 8 + 1 becomes 4 + 1 =
// 0x05. In 0x1A = 0x10 + 8 + 2 the kind bit 2 goes as well, leaving 0x10 + 4 = 0x14. A line
// without bit 8 keeps its value, and missing lists answer 1.
TEST(RuledLineFlags, KindEightBecomesKindFour) {
    PoolScope pools;
    FLD *h = nullptr, *v = nullptr;
    addFld(&h, 0, 0, 100, 2, kRule, 0x09);
    addFld(&h, 0, 10, 100, 12, kRule, 0x03);
    addFld(&v, 0, 0, 2, 100, kRule, 0x1A);
    ASSERT_EQ(promoteRuledLineFlags(h, v), 1);
    EXPECT_EQ(h->Np->mode.areaType, 0x05);
    EXPECT_EQ(h->Np->Np->mode.areaType, 0x03);
    EXPECT_EQ(v->Np->mode.areaType, 0x14);
    EXPECT_EQ(promoteRuledLineFlags(nullptr, nullptr), 1);
    freeFldList(&h);
    freeFldList(&v);
}

// ---- Cells from the grid ----

// A context whose grid comes from row separators at ys and column separators at xs.
class GridCells : public testing::Test {
public:
    // Public, unlike the rest of the fixture, because the free function PrintTo below has to name
    // it. The defaulted comparison lets whole vectors of cells be compared in one check.
    struct Placed {
        int row, col, l, t, r, b;
        bool lines;
        bool operator==(const Placed &) const = default;
    };

protected:
    // The sizes differ from one another so that a test can tell which one was copied: an empty
    // cell gets lineH 30 from the line height in horizontal writing and 26 from the column width
    // in vertical writing.
    GridCells() : region(700, 500, 300) {
        region.ctx.charW = 20;
        region.ctx.charH = 22;
        region.ctx.gapX = 4;
        region.ctx.gapY = 6;
        region.ctx.lineH = 30;
        region.ctx.columnW = 26;
        table = addFld(&fields, 0, 0, 300, 200, 255, 102);
    }
    ~GridCells() override { freeFldList(&fields); }
    // Has to run before assignTableCellsFromGrid, which reads the grid built here. The positions
    // are given in ascending order and include the outer edges, so n values make n - 1 rows or
    // columns: {0, 100, 200} gives two rows.
    void separators(const std::vector<int> &ys, const std::vector<int> &xs, bool vertical) {
        LayoutContext &c = region.ctx;
        c.rowSepCount = static_cast<int32_t>(ys.size());
        c.colSepCount = static_cast<int32_t>(xs.size());
        for (size_t i = 0; i < ys.size(); ++i) c.rowSeps[i] = {0, ys[i], 300, ys[i], 30, 0};
        for (size_t j = 0; j < xs.size(); ++j) c.colSeps[j] = {xs[j], 0, xs[j], 200, 30, 0};
        c.fmode.letterDir = vertical ? 1 : 0;
        ASSERT_EQ(vertical ? buildSeparatorGridV(&c) : buildSeparatorGridH(&c), 1);
    }
    // Row and col are not set, so they stay 0 until a grid position is assigned. The single line
    // is what makes this a text cell; a cell without one counts as empty.
    FLD *text(int l, int t, int r, int b) {
        FLD *c = addFld(&table->subfld, l, t, r, b, 255, 103);
        addLine(&c->Lp, l, t, r, b);
        return c;
    }
    std::vector<Placed> placed() {
        std::vector<Placed> out;
        for (const FLD *c = table->subfld->Np; c != table->subfld; c = c->Np) {
            out.push_back(
                {c->row, c->col, c->Fbox[0], c->Fbox[1], c->Fbox[2], c->Fbox[3], c->Lp != nullptr});
        }
        return out;
    }
    layouttest::Region region;
    FLD *fields = nullptr;
    FLD *table;
};

// Found by gtest through the type's namespace, so a mismatch prints as readable cells instead of
// raw bytes.
void PrintTo(const GridCells::Placed &p, std::ostream *os) {
    *os << "(" << p.row << "," << p.col << " " << p.l << "," << p.t << "," << p.r << "," << p.b
        << (p.lines ? " text)" : " empty)");
}

TEST_F(GridCells, EveryGridCellGetsACell) {
    // Edges at 0, 150, 300 and 0, 100, 200 make four grid cells, and the four texts below fall
    // into just two of them. The first text for a grid cell keeps it, and the result is ordered by
    // row and col, not by the order of adding.
    separators({0, 100, 200}, {0, 150, 300}, false);
    text(160, 110, 180, 130);  // centre (170, 120): row 2, col 2
    text(20, 20, 60, 40);      // row 1, col 1
    text(30, 30, 70, 50);      // the same grid cell: deleted with its lines
    text(140, 140, 160, 160);  // centre (150, 150), on the edge: row 2, col 2 already taken
    ASSERT_EQ(assignTableCellsFromGrid(fields, &region.ctx), 1);
    // Cells 2 and 3 are the ones made up. Their boxes leave three tenths of the grid cell free on
    // each side: in 150 to 300 by 0 to 100 that is 45 and 30 pixels, giving 195, 30, 255, 70.
    EXPECT_EQ(placed(), (std::vector<Placed>{{1, 1, 20, 20, 60, 40, true},
                                             {1, 2, 195, 30, 255, 70, false},
                                             {2, 1, 45, 130, 105, 170, false},
                                             {2, 2, 160, 110, 180, 130, true}}));
    // The second cell, row 1 and col 2. Its grid rectangle includes both separator positions, so
    // the width is 300 - 150 + 1 = 151 and the height 100 - 0 + 1 = 101. The character and line
    // sizes come from the context.
    const FLD *empty = table->subfld->Np->Np;
    EXPECT_EQ(empty->tblX, 150);
    EXPECT_EQ(empty->tblWidth, 151);
    EXPECT_EQ(empty->tblHeight, 101);
    EXPECT_EQ(empty->rectW, 20);
    EXPECT_EQ(empty->lineH, 30);
    EXPECT_EQ(empty->mode.areaType, 103);
    for (const FLD *c = table->subfld->Np; c != table->subfld; c = c->Np) EXPECT_EQ(c->flag, 0);
}

// A grid cell owns its left and top edge but not its right and bottom one. The centre (150, 100)
// sits on both inner edges and so goes to the fourth cell, never to two cells or to none.
TEST_F(GridCells, ACentreOnAnEdgeBelongsToTheNextGridCell) {
    separators({0, 100, 200}, {0, 150, 300}, false);
    text(140, 90, 160, 110);  // centre (150, 100)
    ASSERT_EQ(assignTableCellsFromGrid(fields, &region.ctx), 1);
    const std::vector<Placed> p = placed();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_TRUE(p[3].lines) << "row 2, col 2";
}

TEST_F(GridCells, OneRowSeparatorLeavesTheTableAlone) {
    separators({0, 200}, {0, 150, 300}, false);
    // Lowered after the grid has been built, so the count alone stops the work: one separator
    // bounds no row. The cell keeps row 0 and col 0, and no empty cells are added.
    region.ctx.rowSepCount = 1;
    text(20, 20, 60, 40);
    ASSERT_EQ(assignTableCellsFromGrid(fields, &region.ctx), 1);
    EXPECT_EQ(placed(), (std::vector<Placed>{{0, 0, 20, 20, 60, 40, true}}));
}

TEST_F(GridCells, InVerticalWritingTheRightmostColumnIsRowOne) {
    separators({0, 100, 200}, {0, 150, 300}, true);
    region.ctx.fmode.letterDir = 1;
    // Rows are numbered from the right and cols downwards, so the text at x 200 to 220, right of
    // the separator at 150, is in row 1, and its top band makes it col 1.
    text(200, 20, 220, 80);  // right column, top band
    ASSERT_EQ(assignTableCellsFromGrid(fields, &region.ctx), 1);
    const FLD *first = table->subfld->Np;
    EXPECT_EQ(first->row, 1);
    EXPECT_EQ(first->col, 1);
    EXPECT_NE(first->Lp, nullptr);
    EXPECT_EQ(first->interW, 0) << "a text cell keeps its own sizes";
    EXPECT_EQ(first->Np->lineH, 26) << "empty cells take the column width in vertical writing";
}

// The text cell moves the right edge from 200 to 250 and the bottom from 200 to 220. Had the empty
// cell at (0, 0) counted, the left and top edges would have dropped to 0.
TEST(GrowTables, TextCellsWidenTheTableEmptyOnesDoNot) {
    PoolScope pools;
    FLD *fields = nullptr;
    FLD *t = addFld(&fields, 100, 100, 200, 200, 255, 102);
    FLD *c = addFld(&t->subfld, 150, 150, 250, 220, 255, 103);
    addLine(&c->Lp, 150, 150, 250, 220);
    addFld(&t->subfld, 0, 0, 50, 50, 255, 103);
    ASSERT_EQ(growTablesToCells(fields), 1);
    EXPECT_EQ(std::vector<int32_t>(t->Fbox, t->Fbox + 4),
              (std::vector<int32_t>{100, 100, 250, 220}));
    freeFldList(&fields);
}

// ---- Nested relayouts, with the region layout scripted ----

class Nested : public testing::Test {
protected:
    Nested() : region(700, 500, 300), text(vqtest::makeBits(700, 500, 300)) {
        InitCellStruct(&cells);
        // The context borrows the picture; the member text keeps owning it for the length of the
        // test.
        region.ctx.orgPict = text.get();
    }
    ~Nested() override { freeCellStructLists(&cells); }
    layouttest::Region region;
    vqtest::Pict text;
    CellStruct cells;
};

TEST_F(Nested, ATallNarrowCellIsLaidOutAgainAsVerticalWriting) {
    for (int width : {29, 30}) {  // lines under 1.5 widths (30) go vertical
        SCOPED_TRACE(width);
        // Clears the script and the recorded calls of the previous pass, so that the empty call
        // list wanted for width 30 is not spoilt by the call made for width 29.
        layoutdouble::reset();
        freeCellStructLists(&cells);
        FLD *t = addFld(&cells.layoutFld, 100, 100, 400, 300, 255, 102);
        FLD *c = addCell(t, 1, 1, 100, 100, 150, 300);
        // The width that counts is right minus left: 139 - 110 = 29 is under 1.5 * 20 and goes
        // vertical, 140 - 110 = 30 does not. The cell itself is 50 by 200; the second cell holds
        // no text and causes no call.
        addLine(&c->Lp, 110, 110, 110 + width, 290);
        addCell(t, 1, 2, 151, 100, 400, 150);
        // Plays the nested layout by filling the caller's output lists and answering 1. Of the two
        // cells it returns, the one with a line replaces the original, which is why the table
        // still has two cells afterwards.
        layoutdouble::state().regionRun = [](const RegionCall &call) {
            FLD *table = addFld(&call.out->layoutFld, 100, 100, 150, 300, 255, 102);
            addFld(&table->subfld, 101, 101, 102, 102, 255, 103);  // no lines: not taken
            FLD *cell = addFld(&table->subfld, 105, 105, 140, 295, 255, 103);
            addLine(&cell->Lp, 105, 105, 140, 295);
            return 1;
        };
        ASSERT_EQ(relayoutTallTableCells(cells.layoutFld, &region.ctx), 1);
        const auto &calls = layoutdouble::state().regions;
        const FLD *first = t->subfld->Np;
        if (width == 29) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].mode.letterDir, 1);
            EXPECT_EQ(calls[0].mode.formStyle, 255);
            EXPECT_EQ(calls[0].mode.forceConnect, 1);
            EXPECT_EQ(calls[0].runMode, 1);
            EXPECT_EQ(first->Fbox[0], 105) << "the cell of the nested layout took its place";
        } else {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(first->Fbox[0], 100);
        }
        EXPECT_EQ(countFld(t->subfld), 2);
    }
}

TEST_F(Nested, ATableFieldIsReplacedByItsSecondLayoutOrRemoved) {
    addFld(&cells.layoutFld, 10, 10, 50, 50);
    addFld(&cells.layoutFld, 100, 100, 400, 300, 0, 102);
    addFld(&cells.layoutFld, 450, 100, 600, 300, 0, 102);
    addFld(&cells.hRuleFld, 0, 5, 600, 7, kRule, 2);
    layoutdouble::state().regionRun = [](const RegionCall &call) {
        // rects[4] holds the left edge of the region asked for, which is how the script tells the
        // two tables apart. Answering 1 with nothing added is a success without a table, and the
        // original field is then removed.
        if (call.rects[4] == 450) return 1;  // the second table: nothing found
        addFld(&call.out->layoutFld, 101, 101, 399, 299, 255, 102);
        // The second layout may also find other fields. This one must not reach the page's list:
        // the expected result has just the kept text field and the new table.
        addFld(&call.out->layoutFld, 1, 1, 2, 2);
        FLD *h = addFld(&call.out->hRuleFld, 100, 200, 400, 202, kRule, 3);
        addLine(&h->Lp, 100, 200, 400, 202);
        return 1;
    };
    ASSERT_EQ(relayoutTableFields(&cells, &region.ctx), 1);
    const auto &calls = layoutdouble::state().regions;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].mode.judgeKeisen, 1);
    EXPECT_EQ(calls[0].mode.formStyle, 255);
    EXPECT_EQ(enginetest::fldsOf(cells.layoutFld),
              (std::vector<enginetest::FldRow>{{10, 10, 50, 50, 2, 100},
                                               {101, 101, 399, 299, 255, 102}}));
    ASSERT_EQ(countFld(cells.hRuleFld), 2);
    // The nested rule is added behind the page's own one. Its row of 2 matches its place in the
    // joined list, its col is -1, and the line list it came with has been freed.
    EXPECT_EQ(cells.hRuleFld->Np->Np->row, 2);
    EXPECT_EQ(cells.hRuleFld->Np->Np->col, -1);
    EXPECT_EQ(cells.hRuleFld->Np->Np->Lp, nullptr);
}

TEST_F(Nested, MixedWritingReplacesAVerticalBlockByItsOwnFields) {
    FLD *keep = addFld(&cells.layoutFld, 10, 10, 50, 50);
    keep->mode.letterDir = 0;
    FLD *q = addFld(&cells.layoutFld, 100, 100, 150, 300);  // vertical: replaced by two
    q->mode.letterDir = 1;
    // Given values other than 0 so that the zeros in the recorded call prove that the nested
    // layout starts without the block's column settings.
    q->mode.modeValueB = 3; /* tableColumnN */
    q->mode.columnN = 2;
    FLD *gone = addFld(&cells.layoutFld, 200, 100, 250, 300);  // an empty list: disappears
    gone->mode.letterDir = 1;
    FLD *stays = addFld(&cells.layoutFld, 300, 100, 350, 300);  // no list: stays
    stays->mode.letterDir = 1;
    layoutdouble::state().regionRun = [](const RegionCall &call) {
        if (call.rects[4] == 100) {
            addFld(&call.out->layoutFld, 100, 100, 150, 190, 2, 100);
            addFld(&call.out->layoutFld, 100, 200, 150, 300, 2, 100);
        } else if (call.rects[4] == 200) {
            FLD *f = addFld(&call.out->layoutFld, 1, 1, 2, 2);
            // Deleting the sole field leaves a list that exists but is empty, which differs from
            // no list at all: here the block at x 200 disappears, while the block at 300, for
            // which nothing is made, stays.
            deleteFld(f);  // the head alone
        }
        return 1;
    };
    ASSERT_EQ(relayoutFieldsMixedH(&cells, &region.ctx), 1);
    const auto &calls = layoutdouble::state().regions;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].mode.columnN, 0);
    EXPECT_EQ(calls[0].mode.modeValueB, 0);
    EXPECT_EQ(calls[0].mode.charAuto, 0);
    EXPECT_EQ(calls[0].runMode, 1);
    std::vector<int> lefts, rows;
    for (const FLD *f = cells.layoutFld->Np; f != cells.layoutFld; f = f->Np) {
        // Packs left and top into one number, so 100200 is the field at (100, 200). The order
        // shows the two new fields standing where the old block was, and the rows are numbered
        // again from 1 over the whole list.
        lefts.push_back(f->Fbox[0] * 1000 + f->Fbox[1]);
        rows.push_back(f->row);
    }
    EXPECT_EQ(lefts, (std::vector<int>{10010, 100100, 100200, 300100}));
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(Nested, VerticalMixedWritingKeepsTheTableColumns) {
    FLD *q = addFld(&cells.layoutFld, 100, 100, 300, 150);
    q->mode.letterDir = 0;
    // Unlike the horizontal relayout, which sends 0, this one passes the value on, so 3 must
    // appear in the recorded call; columnN is 0 in both.
    q->mode.modeValueB = 3; /* tableColumnN */
    FLD *v = addFld(&cells.layoutFld, 400, 100, 450, 300);
    v->mode.letterDir = 1;  // already vertical: left alone
    ASSERT_EQ(relayoutFieldsMixedV(&cells, &region.ctx), 1);
    const auto &calls = layoutdouble::state().regions;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mode.modeValueB, 3);
    EXPECT_EQ(calls[0].mode.columnN, 0);
    EXPECT_EQ(countFld(cells.layoutFld), 2) << "no list: the field stays";
}

// ---- Splitting a field at x ----

TEST(SplitAtX, CharactersRightOfXMoveToANewField) {
    PoolScope pools;
    FLD *list = nullptr;
    FLD *f = addFld(&list, 0, 0, 300, 100);
    f->rectW = 20;
    f->flag = 7;
    for (int y : {0, 50}) {
        LINE_FLD *l = addLine(&f->Lp, 0, y, 300, y + 30);
        // Each character is 60 wide, so the centres are at x 30, 130 and 230. Splitting at 150
        // moves the third character of both lines and leaves two behind in each.
        for (int x : {0, 100, 200}) addRecg(&l->Rp, x, y, x + 60, y + 30);
    }
    EXPECT_EQ(splitFldAtX(f, &list, 301), 1);
    EXPECT_EQ(splitFldAtX(f, nullptr, 150), 1);
    EXPECT_EQ(countFld(list), 1) << "outside the field: nothing";
    ASSERT_EQ(splitFldAtX(f, &list, 150), 1);
    ASSERT_EQ(countFld(list), 2);
    const FLD *part = list->Np->Np;
    // The new field inherits the sizes and flags of the old one. Both boxes are then drawn tightly
    // round the characters they hold: the new one is 200 to 260 by 0 to 80, and the old right edge
    // falls from 300 to 160.
    EXPECT_EQ(part->rectW, 20);
    EXPECT_EQ(part->flag, 7);
    ASSERT_EQ(countLineFld(part->Lp), 2);
    EXPECT_EQ(countRecg(part->Lp->Np->Rp), 1);
    EXPECT_EQ(countRecg(f->Lp->Np->Rp), 2) << "centre 130 stays left of 150";
    EXPECT_EQ(std::vector<int32_t>(part->Fbox, part->Fbox + 4),
              (std::vector<int32_t>{200, 0, 260, 80}));
    EXPECT_EQ(f->Fbox[2], 160);
    freeFldList(&list);
    FLD *empty = nullptr;
    EXPECT_EQ(splitFldAtX(f, &empty, 150), 1);
    EXPECT_EQ(empty, nullptr);
}

#ifdef VQ_FAULT_INJECTION
// The nested relayouts, with every allocation refused in turn: -111, the lists consistent
// (freed without fault) and every node back in its pool. (The other operations take only pool
// nodes, which a first run leaves grown.)
TEST(TableRefusals, EachOperationGivesMinus111AndItsNodesBack) {
    // The page and the text image made once, before any refusal.
    layouttest::Region region(700, 500, 300);
    vqtest::Pict text = vqtest::makeBits(700, 500, 300);
    region.ctx.orgPict = text.get();
    const std::initializer_list<eng::EnginePool> kPools = {
        eng::EnginePool::Fld, eng::EnginePool::LineFld, eng::EnginePool::Recg};
    // A 1 x 2 table, each cell holding a line of one character.
    auto table = [](FLD **fields) -> FLD * {
        // Answers nullptr as soon as a node is refused. Whatever was made up to then hangs on the
        // caller's list, so the caller frees it in the usual way and reports -111.
        FLD *t = addFld(fields, 0, 0, 199, 49, 255, 102);
        if (t == nullptr) return nullptr;
        t->mode.hline = t->mode.vline = t->mode.cellConnect = 0;
        t->mode.letterDir = 0;
        for (int c = 1; c <= 2; ++c) {
            FLD *cell =
                addFld(&t->subfld, (c - 1) * 100 + 10, 10, (c - 1) * 100 + 60, 40, 255, 103);
            if (cell == nullptr) return nullptr;
            cell->row = 1;
            cell->col = c;
            LINE_FLD *l = addLine(&cell->Lp, cell->Fbox[0], 10, cell->Fbox[2], 40);
            if (l == nullptr || addRecg(&l->Rp, cell->Fbox[0], 10, cell->Fbox[2], 40) == nullptr) {
                return nullptr;
            }
        }
        return t;
    };
    layouttest::expectRefusalsGiveNodesBack(
        "relayoutTableFields",
        [&] {
            // The script allocates from the same pools, so refusals can strike inside the nested
            // layout too. It reports them as -111, which relayoutTableFields has to pass on after
            // cleaning up both lists.
            layoutdouble::state().regionRun = [](const RegionCall &call) {
                FLD *t = addFld(&call.out->layoutFld, 0, 0, 199, 49, 255, 102);
                FLD *h = addFld(&call.out->hRuleFld, 0, 20, 199, 22, kRule, 3);
                return t != nullptr && h != nullptr ? 1 : -111;
            };
            // The run builds its own fields because it is repeated for each refusal. A refusal
            // during the building gives the same -111 as one during the relayout, and the lists
            // are freed on both paths.
            CellStruct cells;
            InitCellStruct(&cells);
            int status = table(&cells.layoutFld) != nullptr ? 1 : -111;
            if (status == 1 && addFld(&cells.hRuleFld, 0, 5, 100, 7, kRule, 2) == nullptr) {
                status = -111;
            }
            if (status == 1) status = relayoutTableFields(&cells, &region.ctx);
            freeCellStructLists(&cells);
            return static_cast<int16_t>(status);
        },
        kPools);
    layouttest::expectRefusalsGiveNodesBack(
        "relayoutFieldsMixedH",
        [&] {
            layoutdouble::state().regionRun = [](const RegionCall &call) -> int {
                for (int i = 0; i < 2; ++i) {
                    FLD *f = addFld(&call.out->layoutFld, 100, 100 + i * 100, 150, 190 + i * 100);
                    if (f == nullptr || addLine(&f->Lp, 100, 100, 150, 190) == nullptr) {
                        return ENG_ERR_MEMORY;
                    }
                }
                return 1;
            };
            CellStruct cells;
            InitCellStruct(&cells);
            int status = -111;
            FLD *q = addFld(&cells.layoutFld, 100, 100, 150, 300);
            // The extra character on delp gives the block a list of its own that must go back to
            // the pool when two new fields take the block's place.
            if (q != nullptr && addRecg(&q->delp, 1, 2, 3, 4) != nullptr) {
                q->mode.letterDir = 1;
                status = relayoutFieldsMixedH(&cells, &region.ctx);
            }
            freeCellStructLists(&cells);
            return static_cast<int16_t>(status);
        },
        kPools);
}

// Every node of the field, line and character pools free.
bool everyNodeFree() {
    for (eng::EnginePool p :
         {eng::EnginePool::Fld, eng::EnginePool::LineFld, eng::EnginePool::Recg}) {
        // A pool owns blocks * perBlock nodes, so equality means that none is in use. A pool
        // without blocks passes as well, as 0 equals 0.
        const auto s = eng::enginePoolStats(p);
        if (s.freeNodes != s.blocks * s.perBlock) return false;
    }
    return true;
}

// The free nodes of the field, line and character pools taken into spare lists, so that the
// next node an operation takes makes its pool allocate a block, which a refusal can hit.
struct DrainedPools {
    DrainedPools() {
        // The count is looked at before each append, so the loop stops at zero instead of growing
        // the pool. A refused append ends it too.
        while (enginetest::freeNodes(eng::EnginePool::Fld) > 0 && appendFld(&flds) != nullptr) {
        }
        while (enginetest::freeNodes(eng::EnginePool::LineFld) > 0 &&
               appendLineFld(&lines) != nullptr) {
        }
        while (enginetest::freeNodes(eng::EnginePool::Recg) > 0 && appendRecg(&recgs) != nullptr) {
        }
    }
    ~DrainedPools() {
        freeFldList(&flds);
        freeLineFldList(&lines);
        freeRecgList(&recgs);
    }
    // A copy would hold the same three lists and free them a second time.
    DrainedPools(const DrainedPools &) = delete;
    DrainedPools &operator=(const DrainedPools &) = delete;
    FLD *flds = nullptr;
    LINE_FLD *lines = nullptr;
    RECG *recgs = nullptr;
};

// Runs call() once through, then with every allocation refused in turn: each refused run must
// give -111 (call() checks its lists and that every node is free again).
void expectEveryRefusalFails(const char *name, const std::function<int16_t()> &call) {
    // The plain run comes first, as a refused run says nothing about an operation that does not
    // work unhindered. At the end the status must be 1 again, from the run that met no refusal,
    // and at least one refusal must have happened, or the operation took no memory and nothing was
    // tested.
    ASSERT_EQ(call(), 1) << name;
    int refusals = 0;
    const int16_t status = vqtest::runUntilNoRefusal(400, 1, call, [&](int16_t s, long n) {
        ++refusals;
        EXPECT_EQ(s, -111) << name << " refusal " << n;
    });
    EXPECT_EQ(status, 1) << name;
    EXPECT_GT(refusals, 0) << name;
}

// The characters held by a table's cells, recognised or not.
int charactersOf(const FLD *table) {
    int n = 0;
    for (const FLD *c = table->subfld->Np; c != table->subfld; c = c->Np) {
        // Lp is the head of the line list and is read on the next line, so a cell without one has
        // to be skipped.
        if (c->Lp == nullptr) continue;
        for (const LINE_FLD *l = c->Lp->Np; l != c->Lp; l = l->Np) {
            n += countRecg(l->Rp) + countRecg(l->Rrp);
        }
    }
    return n;
}

// The cell steps that take memory, with the nodes they need coming from new pool blocks and
// every allocation refused in turn: -111, nothing lost, and every node free afterwards.
TEST(CellRefusals, TheCellStepsGiveMinus111AndTheirNodesBack) {
    PoolScope pools;
    // Gathering: the keeper of a two-cell group holds no line yet, and merging the gathered
    // lines moves recognised characters into a line that has none.
    expectEveryRefusalFails("connectTableCells", [] {
        int status;
        {
            // One row of two cells, enclosed all round but between them.
            FLD *fields = nullptr;
            FLD *table = addFld(&fields, 0, 0, 199, 49, 255, 102);
            table->mode.hline = table->mode.vline = table->mode.cellConnect = 0;
            table->mode.letterDir = 0;
            FLD *keeper = addCell(table, 1, 1, 0, 0, 99, 49);
            FLD *b = addCell(table, 1, 2, 100, 0, 199, 49);
            for (FLD *c : {keeper, b}) std::fill(c->enclose, c->enclose + 4, 1);
            keeper->enclose[1] = b->enclose[3] = 0;
            // The two lines overlap in height and are merged after moving. The second holds a
            // character on Rrp and the first has no such list, so the merge needs a new list
            // there, a further allocation that can be refused.
            LINE_FLD *first = addLine(&b->Lp, 120, 15, 150, 35);
            addRecg(&first->Rp, 120, 15, 150, 35);
            LINE_FLD *second = addLine(&b->Lp, 155, 16, 190, 34);
            addRecg(&second->Rp, 155, 16, 190, 34);
            addRecg(&second->Rrp, 155, 16, 190, 34);
            const int before = charactersOf(table);
            {
                // The inner scope gives the spare nodes back before anything is counted. The scope
                // around it frees the fields for the same reason: everyNodeFree() would otherwise
                // report nodes still held by the test.
                DrainedPools drained;
                status = connectTableCells(fields);
            }
            EXPECT_EQ(charactersOf(table), before) << "no character lost";
            // One of the two cells must end without a line list, whether the call succeeded or
            // not. A gathering stopped halfway, with lines in both cells, would fail here.
            EXPECT_TRUE(keeper->Lp == nullptr || b->Lp == nullptr) << "lines moved whole";
            freeFldList(&fields);
        }
        EXPECT_TRUE(everyNodeFree());
        return static_cast<int16_t>(status);
    });
    // Placing cells: the empty cell of the second grid cell.
    layouttest::Region region(700, 500, 300);
    LayoutContext &ctx = region.ctx;
    ctx.charW = ctx.charH = 20;
    // Two row and three column separators make one row of two grid cells. The text at (20, 20)
    // takes the first, so exactly one empty cell has to be made. The grid is built once, ahead of
    // the refusals, as it is not what is being tested.
    ctx.rowSepCount = 2;
    ctx.colSepCount = 3;
    ctx.rowSeps[0] = {0, 0, 300, 0, 30, 0};
    ctx.rowSeps[1] = {0, 200, 300, 200, 30, 0};
    for (int j = 0; j < 3; ++j) ctx.colSeps[j] = {j * 150, 0, j * 150, 200, 30, 0};
    ctx.fmode.letterDir = 0;
    ASSERT_EQ(buildSeparatorGridH(&ctx), 1);
    expectEveryRefusalFails("assignTableCellsFromGrid", [&ctx] {
        int status;
        {
            FLD *fields = nullptr;
            FLD *table = addFld(&fields, 0, 0, 300, 200, 255, 102);
            FLD *cell = addFld(&table->subfld, 20, 20, 60, 40, 255, 103);
            addLine(&cell->Lp, 20, 20, 60, 40);
            {
                DrainedPools drained;
                status = assignTableCellsFromGrid(fields, &ctx);
            }
            if (status != 1) {
                // After a refusal the table must look as it did before: its one text cell, and
                // flag back at 0 so that a later run does not start from a stale mark.
                EXPECT_EQ(countFld(table->subfld), 1) << "no empty cell left half made";
                EXPECT_EQ(cell->flag, 0);
            } else {
                EXPECT_EQ(countFld(table->subfld), 2);
            }
            freeFldList(&fields);
        }
        EXPECT_TRUE(everyNodeFree());
        return static_cast<int16_t>(status);
    });
}

// The thickness measure's projection arrays refused in turn: -111, nothing leaked.
TEST_F(Thickness, EveryRefusedProjectionGivesMinus111) {
    composer.hline(100, 100, 600, 3);
    composer.vline(800, 20, 250, 3);
    addFld(&cells.hRuleFld, 100, 100, 699, 102, kRule, 2);
    addFld(&cells.vRuleFld, 800, 20, 802, 269, kRule, 2);
    // Rendered once here instead of through measure(), so that the refusals hit the allocations of
    // the measurement and not those of drawing the page.
    page = composer.render();
    expectEveryRefusalFails("measureLineThicknessOfFlds", [this] {
        const int status = measureLineThicknessOfFlds(&cells, page.get());
        if (status == 1) {
            EXPECT_EQ(cells.hRuleFld->Np->lineThickness, 3);
            EXPECT_EQ(cells.vRuleFld->Np->lineThickness, 3);
        }
        return static_cast<int16_t>(status);
    });
}
#endif

}  // namespace
