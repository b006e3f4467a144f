// Grouping character boxes into lines: the passes' edge cases, the split pass, the table merge,
// the large boxes of line size, the rows of split characters and refused memory.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common_boxes.h"
#include "fault_runs.h"
#include "layout_fixture.h"
#include "layout_steps.h"
#include "page_composer.h"
#include "test_lists.h"
#include "base/boxes_stage.h"

namespace {

using enginetest::BoxRow;
using enginetest::dumpBoxTree;
using enginetest::TreeRow;
using layouttest::Region;

// A line group holding a copy of itself, as the drivers make them.
TreeRow single(int l, int t, int r, int b) {
    return {{l, t, r, b}, {{{l, t, r, b}, {}}}};
}

void addSingles(COMP_BOX **list, const std::vector<BoxRow> &rows) {
    std::vector<TreeRow> trees;
    for (const BoxRow &r : rows) trees.push_back(single(r.left, r.top, r.right, r.bottom));
    ASSERT_TRUE(enginetest::addTrees(list, trees));
}

// The rectangles of the lines and the number of members of each.
struct LineShape {
    BoxRow box;
    int members;
    bool operator==(const LineShape &) const = default;
};
std::ostream &operator<<(std::ostream &out, const LineShape &s) {
    return out << s.box << " x" << s.members;
}
std::vector<LineShape> shapes(const COMP_BOX *head) {
    std::vector<LineShape> out;
    if (head == nullptr) return out;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        out.push_back({{b->box[0], b->box[1], b->box[2], b->box[3], b->kind, b->group},
                       countBoxList(b->memberList)});
    }
    return out;
}

void measures(LayoutContext &ctx, int32_t charH, int32_t gapY) {
    ctx.charW = ctx.charH = charH;
    ctx.gapX = ctx.gapY = gapY;
}

TEST(LineGrouping, NoCharacterSizeTakesTheDefault) {
    Region region(800, 400, 250);
    addSingles(&region.ctx.compList, {{0, 100, 29, 139}, {35, 100, 64, 139}, {70, 100, 99, 139}});
    measures(region.ctx, 0, 10);
    // The first pass has the empty band: every box waits, the size becomes 30.
    EXPECT_EQ(groupCharsPassH(&region.ctx, 30, 0, 0), 1);
    EXPECT_EQ(countBoxList(region.ctx.compList), 3);
    EXPECT_EQ(region.ctx.charH, 30);

    region.ctx.charH = 0;
    EXPECT_EQ(groupCharsIntoLinesH(&region.ctx, 30), 1);
    EXPECT_EQ(region.ctx.charH, 30);
    // Pass 2 (30, 75) takes the 40-pixel boxes into one line.
    EXPECT_EQ(shapes(region.ctx.compList), (std::vector<LineShape>{{{0, 100, 99, 139}, 3}}));
}

TEST(LineGrouping, TheCentreBand) {
    // Line E of height 30 at rows 100-129: its first band is rows 110-118 in a banded pass and
    // 111-117 in the closing pass. D to its left ends at dBottom; its own band misses E.
    struct Case {
        int32_t dBottom;
        bool closing;
        bool joined;
    };
    for (const Case c : {Case{110, false, true}, Case{109, false, false}, Case{110, true, false},
                         Case{111, true, true}}) {
        Region region(800, 400, 250);
        addSingles(&region.ctx.compList, {{35, 70, 60, c.dBottom}, {0, 100, 29, 129}});
        measures(region.ctx, 30, 10);
        EXPECT_EQ(c.closing ? joinLinesClosingPassH(&region.ctx, 30)
                            : groupCharsPassH(&region.ctx, 30, 0, 100),
                  1);
        EXPECT_EQ(countBoxList(region.ctx.compList), c.joined ? 1 : 2)
            << c.dBottom << (c.closing ? " closing" : " banded");
    }
}

TEST(LineGrouping, AUnionOverTheBandWaitsForTheClosingPass) {
    for (const int32_t hi : {40, 50, 0}) {
        Region region(800, 400, 250);
        addSingles(&region.ctx.compList, {{0, 100, 29, 129}, {35, 110, 60, 145}});
        measures(region.ctx, 30, 10);
        // The union is 46 high; hi 0 stands for the closing pass, which has no limit.
        EXPECT_EQ(hi == 0 ? joinLinesClosingPassH(&region.ctx, 30)
                          : groupCharsPassH(&region.ctx, 30, 0, hi),
                  1);
        EXPECT_EQ(countBoxList(region.ctx.compList), hi == 40 ? 2 : 1) << hi;
    }
}

TEST(LineGrouping, ClosingPassNeedsAnEmptyUnion) {
    // Two tall boxes 40 apart reach each other (1.5 times the gap base); a speck between them,
    // outside their centre bands and too small to reach either, keeps them apart.
    for (const bool speck : {false, true}) {
        Region region(800, 400, 250);
        addSingles(&region.ctx.compList, {{0, 100, 29, 159}, {70, 100, 99, 159}});
        if (speck) addSingles(&region.ctx.compList, {{50, 102, 51, 103}});
        measures(region.ctx, 30, 10);
        EXPECT_EQ(joinLinesClosingPassH(&region.ctx, 30), 1);
        EXPECT_EQ(countBoxList(region.ctx.compList), speck ? 3 : 1);
    }
}

TEST(LineGrouping, RuledLinesBetweenCharacters) {
    struct Case {
        BoxRow rule;  // a vertical line box: x0, y0, x1, y1 and its group
        bool vertical;
        bool joined;
    };
    const std::vector<Case> cases = {
        {{35, 110, 35, 120, -1, 1}, false, false},  // short, but live
        {{35, 110, 35, 120, -1, 0}, false, true},   // short and of another group: ignored
        {{35, 0, 35, 300, -1, 0}, false, false},    // three times the union's height
        {{110, 35, 120, 35, -1, 1}, true, false},   // vertical writing: a horizontal line
        {{110, 35, 120, 35, -1, 0}, true, true},
    };
    for (const Case &c : cases) {
        Region region(800, 400, 250);
        if (c.vertical) {
            addSingles(&region.ctx.compList, {{100, 0, 129, 29}, {100, 40, 129, 69}});
            enginetest::addBox(&region.ctx.hRuleList, c.rule);
        } else {
            addSingles(&region.ctx.compList, {{0, 100, 29, 129}, {40, 100, 69, 129}});
            enginetest::addBox(&region.ctx.vRuleList, c.rule);
        }
        measures(region.ctx, 30, 10);
        EXPECT_EQ(c.vertical ? groupCharsPassV(&region.ctx, 30, 0, 100)
                             : groupCharsPassH(&region.ctx, 30, 0, 100),
                  1);
        EXPECT_EQ(countBoxList(region.ctx.compList), c.joined ? 1 : 2) << c.rule;
    }
}

TEST(LineGrouping, TableModeMergesStackedPiecesUnderOneCharacter) {
    enginetest::PoolScope pools;
    COMP_BOX *list = nullptr;
    ASSERT_TRUE(enginetest::addTrees(
        &list, {single(0, 0, 20, 5), single(100, 1, 120, 30), single(0, 8, 20, 12),
                single(0, 15, 20, 25), single(0, 16, 20, 18)}));
    EXPECT_EQ(joinOverlappingLinesTableH(&list, 20), 1);
    // The piece at 8 joins (joint height 13); the one at 15 (26) ends the walk, so the one at
    // 16 waits for it.
    EXPECT_EQ(shapes(list),
              (std::vector<LineShape>{
                  {{0, 0, 20, 12}, 2}, {{100, 1, 120, 30}, 1}, {{0, 15, 20, 25}, 2}}));
    freeBoxList(&list);

    ASSERT_TRUE(enginetest::addTrees(
        &list, {single(25, 0, 30, 20), single(10, 0, 20, 20), single(0, 0, 8, 20)}));
    EXPECT_EQ(joinOverlappingLinesTableV(&list, 25), 1);
    EXPECT_EQ(shapes(list), (std::vector<LineShape>{{{10, 0, 30, 20}, 2}, {{0, 0, 8, 20}, 1}}));
    freeBoxList(&list);
}

TEST(LineGrouping, SplitPassCutsLinesAtTallBoxes) {
    {
        // Characters both sides of a tall box, one wholly right of it: two lines.
        Region region(800, 400, 250);
        addSingles(&region.ctx.compList,
                   {{0, 100, 25, 129}, {30, 100, 55, 129}, {80, 100, 105, 129}, {60, 80, 70, 160}});
        measures(region.ctx, 30, 10);
        EXPECT_EQ(groupCharsPassSplitH(&region.ctx, 30, 0, 45), 1);
        EXPECT_EQ(shapes(region.ctx.compList),
                  (std::vector<LineShape>{
                      {{60, 80, 70, 160}, 1}, {{0, 100, 55, 129}, 2}, {{80, 100, 105, 129}, 1}}));
    }
    {
        // Three characters right of it: the near part, the overlapping one with all but the
        // last, and the last.
        Region region(800, 400, 250);
        addSingles(&region.ctx.compList, {{0, 100, 25, 129},
                                          {30, 100, 55, 129},
                                          {60, 100, 85, 129},
                                          {95, 100, 115, 129},
                                          {120, 100, 145, 129},
                                          {150, 100, 175, 129},
                                          {180, 100, 205, 129},
                                          {100, 60, 110, 170}});
        measures(region.ctx, 30, 10);
        EXPECT_EQ(groupCharsPassSplitH(&region.ctx, 30, 0, 45), 1);
        EXPECT_EQ(shapes(region.ctx.compList), (std::vector<LineShape>{{{100, 60, 110, 170}, 1},
                                                                       {{0, 100, 85, 129}, 3},
                                                                       {{95, 100, 175, 129}, 3},
                                                                       {{180, 100, 205, 129}, 1}}));
    }
    {
        // Without cutting boxes the split pass admits a low, wide dash to a line of the band.
        for (const bool split : {true, false}) {
            Region region(800, 400, 250);
            addSingles(&region.ctx.compList,
                       {{0, 100, 25, 129}, {30, 112, 62, 116}, {66, 100, 91, 129}});
            measures(region.ctx, 30, 10);
            EXPECT_EQ(split ? groupCharsPassSplitH(&region.ctx, 30, 20, 45)
                            : groupCharsPassH(&region.ctx, 30, 20, 45),
                      1);
            EXPECT_EQ(shapes(region.ctx.compList).size(), split ? 1u : 3u);
        }
    }
}

TEST(LineGrouping, LargeBoxesOfLineSize) {
    // A line of three characters and a large box of line height 181 wide beside it: wider than
    // three times its height, it joins only when the classifier takes it for text.
    for (const bool text : {true, false}) {
        vqtest::PageComposer c(600, 300, 250);
        c.blockRow(3, 0, 100, 25, 30, 35);
        if (text) {
            c.row("HELL0 1234 EH", 105, 100, 12, 30, 14, 3);
        } else {
            c.block(105, 100, 181, 30);
        }
        Region region(c.render());
        ASSERT_TRUE(enginetest::addTrees(
            &region.ctx.compList,
            {enginetest::groupOf(
                {{{0, 100, 24, 129}, {}}, {{35, 100, 59, 129}, {}}, {{70, 100, 94, 129}, {}}})}));
        enginetest::addBox(&region.ctx.largeList, {105, 100, 285, 129, 101, 553});
        measures(region.ctx, 30, 10);
        uint16_t cls = 0;
        double s1, s2;
        const int32_t rect[4] = {105, 100, 285, 129};
        ASSERT_EQ(classifyRegionType(&cls, region.page(), rect, &s1, &s2), 1);
        EXPECT_EQ(cls == 100 || cls == 103, text) << cls;
        EXPECT_EQ(attachLineSizeLargeBoxesH(&region.ctx), 1);
        if (text) {
            EXPECT_EQ(shapes(region.ctx.compList),
                      (std::vector<LineShape>{{{0, 100, 285, 129}, 4}}));
            EXPECT_EQ(countBoxList(region.ctx.largeList), 0);
        } else {
            EXPECT_EQ(shapes(region.ctx.compList),
                      (std::vector<LineShape>{{{0, 100, 94, 129}, 3}}));
            EXPECT_EQ(countBoxList(region.ctx.largeList), 1);
        }
    }
}

TEST(LineGrouping, ALargeBoxJoinsTwoLinesBesideIt) {
    // A box no longer than three heights needs no classifier; the line then takes the line of
    // its size on the box's other side.
    Region region(800, 300, 250);
    addSingles(&region.ctx.compList, {{0, 100, 24, 129}, {130, 102, 154, 131}});
    enginetest::addBox(&region.ctx.largeList, {30, 100, 120, 131, 101, 553});
    enginetest::addBox(&region.ctx.largeList, {0, 0, 700, 250, 101, 553});  // too large
    measures(region.ctx, 30, 10);
    EXPECT_EQ(attachLineSizeLargeBoxesH(&region.ctx), 1);
    EXPECT_EQ(shapes(region.ctx.compList), (std::vector<LineShape>{{{0, 100, 154, 131}, 3}}));
    EXPECT_EQ(enginetest::boxesOf(region.ctx.largeList),
              (std::vector<BoxRow>{{0, 0, 700, 250, 101, 553}}));
    const auto members = enginetest::boxesOf(region.ctx.compList->next->memberList);
    EXPECT_EQ(members[1], (BoxRow{30, 100, 120, 131})) << "members by left";
}

TEST(LineGrouping, DriversMakeGroupsAndSortTheirLines) {
    {
        Region region(800, 600, 250);
        // Two rows of characters given bottom first, and a vertical pair.
        enginetest::addBoxes(
            &region.ctx.compList,
            {{0, 200, 29, 229}, {40, 200, 69, 229}, {0, 100, 29, 129, -1, 5}, {40, 100, 69, 129}});
        measures(region.ctx, 30, 10);
        EXPECT_EQ(groupCharsIntoLinesH(&region.ctx, 30), 1);
        EXPECT_EQ(dumpBoxTree(region.ctx.compList),
                  "0 100 69 129 kind -1 group 0 dir 0 mark 0 members 2\n"
                  "  0 100 29 129 kind -1 group 5 dir 0 mark 0 members 0\n"
                  "  40 100 69 129 kind -1 group 0 dir 0 mark 0 members 0\n"
                  "0 200 69 229 kind -1 group 0 dir 0 mark 0 members 2\n"
                  "  0 200 29 229 kind -1 group 0 dir 0 mark 0 members 0\n"
                  "  40 200 69 229 kind -1 group 0 dir 0 mark 0 members 0\n");
    }
    Region vertical(800, 600, 250);
    enginetest::addBoxes(
        &vertical.ctx.compList,
        {{100, 0, 129, 29}, {200, 40, 229, 69}, {100, 40, 129, 69}, {200, 0, 229, 29}});
    measures(vertical.ctx, 30, 10);
    EXPECT_EQ(groupCharsIntoLinesSplitV(&vertical.ctx, 30), 1);
    EXPECT_EQ(shapes(vertical.ctx.compList),
              (std::vector<LineShape>{{{200, 0, 229, 69}, 2}, {{100, 0, 129, 69}, 2}}));
}

// A line of the members' rectangles (left, top, right, bottom), its box their union.
TreeRow lineOf(const std::vector<std::array<int, 4>> &members) {
    std::vector<TreeRow> rows;
    for (const auto &m : members) rows.push_back({{m[0], m[1], m[2], m[3]}, {}});
    return enginetest::groupOf(rows);
}

std::vector<std::array<int, 4>> shifted(std::vector<std::array<int, 4>> members, int dx, int dy) {
    for (auto &m : members) m = {m[0] + dx, m[1] + dy, m[2] + dx, m[3] + dy};
    return members;
}

// Two characters at 600 dpi, each an upper and a lower part with one white row through both:
// the upper parts (a wide piece, then three strokes) and the lower parts (a dot, a hook, a dot;
// a wide base) as the grouping leaves them, two lines of flat halves.
const std::vector<std::array<int, 4>> kUpperHalves = {
    {154, 364, 195, 398}, {216, 367, 220, 393}, {229, 364, 233, 395}, {237, 364, 269, 395}};
const std::vector<std::array<int, 4>> kLowerHalves = {
    {145, 405, 155, 421}, {161, 400, 193, 424}, {192, 404, 204, 420}, {211, 400, 270, 423}};

TEST(LineGrouping, StackedHalvesOfOneRow) {
    enginetest::PoolScope pools;
    using Members = std::vector<std::array<int, 4>>;
    struct Case {
        const char *what;
        Members a, b;
        bool stacked;
    };
    const std::vector<Case> cases = {
        {"halves of two split characters", kUpperHalves, kLowerHalves, true},
        {"the same taken lower first", kLowerHalves, kUpperHalves, true},
        // The lower halves 10 rows lower: a gap of 11 is more than an eighth of 70.
        {"halves too far apart", kUpperHalves, shifted(kLowerHalves, 0, 10), false},
        // Whole square characters one line above the other: 60 wide, 121 high together.
        {"two lines of whole characters",
         {{0, 0, 59, 59}, {70, 0, 129, 59}},
         {{0, 61, 59, 120}, {70, 61, 129, 120}},
         false},
        // The middle character is whole in the upper line: its run holds one line only.
        {"a character not split",
         {{0, 0, 59, 30}, {70, 0, 129, 59}, {140, 0, 199, 30}},
         {{0, 32, 59, 59}, {140, 32, 199, 59}},
         false},
        // The lower line runs on past the upper: they share less than three quarters.
        {"lines along apart",
         {{0, 0, 59, 30}, {70, 0, 129, 30}},
         {{70, 32, 129, 59}, {140, 32, 199, 59}},
         false},
        // Characters of the lower line stand between those of the upper: the runs span both.
        {"characters not one above the other",
         {{0, 0, 59, 30}, {70, 0, 129, 30}},
         {{30, 32, 99, 59}, {100, 32, 159, 59}},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        COMP_BOX *list = nullptr;
        ASSERT_TRUE(enginetest::addTrees(&list, {lineOf(c.a), lineOf(c.b)}));
        EXPECT_EQ(linesAreStackedHalvesH(list->next, list->next->next), c.stacked);
        freeBoxList(&list);
    }
}

TEST(LineGrouping, StackedHalvesJoinAsOneLine) {
    Region region(1200, 800, 600);
    // The split row, a line of whole characters below it and one to its right.
    ASSERT_TRUE(enginetest::addTrees(&region.ctx.compList,
                                     {lineOf(kUpperHalves), lineOf(kLowerHalves),
                                      lineOf({{145, 500, 204, 560}, {211, 500, 270, 560}}),
                                      lineOf(shifted(kUpperHalves, 400, 0))}));
    EXPECT_EQ(joinStackedHalfLinesH(&region.ctx), 1);
    EXPECT_EQ(shapes(region.ctx.compList), (std::vector<LineShape>{{{145, 364, 270, 424}, 8},
                                                                   {{145, 500, 270, 560}, 2},
                                                                   {{554, 364, 669, 398}, 4}}));
    // The joined line's members in reading order.
    const COMP_BOX *members = region.ctx.compList->next->memberList;
    std::vector<int> lefts;
    for (const COMP_BOX *m = members->next; m != members; m = m->next) lefts.push_back(m->box[0]);
    EXPECT_EQ(lefts, (std::vector<int>{145, 154, 161, 192, 211, 216, 229, 237}));
}

#ifdef VQ_FAULT_INJECTION
// Every driver and both spacing estimates give -111 at each refused allocation, and no box is
// lost: once the lists are freed, the pool's free count is where it was.
TEST(LineGrouping, RefusedMemory) {
    enginetest::PoolScope pools;
    // Warm the pool so the runs take nodes from its first block.
    COMP_BOX *warm = nullptr;
    for (int i = 0; i < 8; ++i) appendBoxNode(&warm);
    freeBoxList(&warm);
    const int freeBefore = enginetest::freeNodes(eng::EnginePool::Box);
    vqtest::PageComposer c(800, 600, 250);
    for (int y = 40; y < 500; y += 60) c.blockRow(12, 20, y, 25, 30, 35);
    c.block(20, 560, 200, 30);
    vqtest::Pict page = c.render();
    using Run = int (*)(LayoutContext *);
    const std::vector<std::pair<const char *, Run>> runs = {
        {"plain H", [](LayoutContext *x) { return groupCharsIntoLinesH(x, 30); }},
        {"plain V", [](LayoutContext *x) { return groupCharsIntoLinesV(x, 30); }},
        {"split H", [](LayoutContext *x) { return groupCharsIntoLinesSplitH(x, 30); }},
        {"split V", [](LayoutContext *x) { return groupCharsIntoLinesSplitV(x, 30); }},
        {"spacing H",
         [](LayoutContext *x) {
             const int status = groupCharsIntoLinesH(x, 30);
             return status == 1 ? estimateHLineSpacing(x) : status;
         }},
        {"width and spacing V",
         [](LayoutContext *x) {
             x->charW = 13;  // eight characters make a column over ten widths high
             int status = groupCharsIntoLinesV(x, 30);
             if (status == 1) status = estimateVLineWidth(x);
             return status == 1 ? estimateVLineSpacing(x) : status;
         }},
    };
    for (const auto &[name, run] : runs) {
        int refusals = 0;
        const int16_t status = vqtest::runUntilNoRefusal(
            400, 1,
            [&, run = run] {
                LayoutContext ctx{};
                ctx.pict = page.get();
                CLInitFMode(&ctx.fmode);
                ctx.charW = ctx.charH = 30;
                ctx.gapX = ctx.gapY = 10;
                ctx.lineH = ctx.columnW = 30;
                int status = labelComponentBoxes(&ctx.compList, page.get(),
                                                 std::array<int32_t, 4>{0, 0, 799, 599}.data(), 1,
                                                 0, 100000, 1);
                if (status == 1) {
                    // The solid block waits as a large box of line size.
                    COMP_BOX *last = ctx.compList->prev;
                    deleteBoxNode(last);
                    status = enginetest::addBox(&ctx.largeList, {20, 560, 219, 589, 101, 553})
                                 ? run(&ctx)
                                 : -111;
                }
                freeLayoutContextLists(&ctx);
                EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Box), freeBefore) << name;
                return static_cast<int16_t>(status);
            },
            [&](int16_t s, long n) {
                if (s == -111) ++refusals;
                EXPECT_EQ(s, -111) << name << " refusal " << n;
            });
        EXPECT_EQ(status, 1) << name;
        EXPECT_GT(refusals, 0) << name;
    }
}
#endif

}  // namespace
