// The writing direction of every block: plain and table writing, the cheap tests and the
// measures of a block laid out again, the merge of close blocks of the other direction and
// the fragments dropped inside them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "enomen.h"
#include "block_test_support.h"
#include "layout_steps.h"
#include "page_composer.h"
#include "base/boxes_stage.h"

namespace {

using blocktest::block;
using enginetest::BoxRow;
using enginetest::TreeRow;
using layoutdouble::RegionCall;

// rows x cols solid squares of size s from (x, y), pitches px and py, drawn on the page; the
// block of them, its lines the rows (columns: the columns, right to left).
TreeRow squares(vqtest::PageComposer &page, int x, int y, int rows, int cols, int s, int px, int py,
                bool columns = false) {
    // Each square is both drawn and entered in the tree, so the picture and the boxes agree. The
    // edges are inclusive: five 30-pixel squares from 100 at a pitch of 40 end at 100 + 4 x 40 +
    // 29 = 289, the figure the merge test expects.
    std::vector<TreeRow> lines;
    if (!columns) {
        for (int r = 0; r < rows; ++r) {
            std::vector<TreeRow> chars;
            for (int c = 0; c < cols; ++c) {
                const vqtest::PageBox b = page.block(x + c * px, y + r * py, s, s);
                chars.push_back({{b.left, b.top, b.right, b.bottom}, {}});
            }
            lines.push_back(enginetest::groupOf(chars));
        }
    } else {
        // The list runs from the last column to the first. With a single column, as in the merge
        // tests, the flag still matters: five squares become one line of five characters, where
        // the row form would give five lines of one.
        for (int c = cols - 1; c >= 0; --c) {
            std::vector<TreeRow> chars;
            for (int r = 0; r < rows; ++r) {
                const vqtest::PageBox b = page.block(x + c * px, y + r * py, s, s);
                chars.push_back({{b.left, b.top, b.right, b.bottom}, {}});
            }
            lines.push_back(enginetest::groupOf(chars));
        }
    }
    return block(lines);
}

// A block of one line of one box, not drawn.
TreeRow lone(int l, int t, int r, int b) {
    // The box is nested as block, line and character, the same shape squares() gives, but the page
    // stays blank beneath it.
    return block({enginetest::groupOf({{{l, t, r, b}, {}}})});
}

// A region over the composed page: 30-pixel characters, the mode's letterDir and form style.
struct DirRegion : layouttest::Region {
    // The page is rendered here, in the base constructor, so everything the test wants drawn must
    // be on the composer before the region is made.
    DirRegion(const vqtest::PageComposer &page, uint8_t letterDir, uint8_t formStyle = 2)
        : Region(page.render()) {
        // 30 is the side of the squares the tests draw, and 10 is the gap left between them at a
        // pitch of 40. The limits in the cases below are multiples of this 30, such as 1.4 x 30 =
        // 42 for the merge.
        ctx.charW = ctx.charH = 30;
        ctx.gapX = ctx.gapY = 10;
        ctx.fmode.letterDir = letterDir;
        ctx.fmode.formStyle = formStyle;
    }
    // Adds the blocks, each with the dir given (their order).
    bool add(const std::vector<TreeRow> &blocks, const std::vector<uint8_t> &dirs = {}) {
        if (!enginetest::addTrees(&ctx.compList, blocks)) return false;
        size_t i = 0;
        // The list is a ring closed by its head, so the walk ends on coming back to compList. When
        // dirs is shorter than the list, the remaining blocks keep the dir they were created with.
        for (COMP_BOX *b = ctx.compList->next; b != ctx.compList && i < dirs.size(); b = b->next) {
            b->dir = dirs[i++];
        }
        return true;
    }
    std::vector<int> dirs() const {
        std::vector<int> out;
        for (const COMP_BOX *b = ctx.compList->next; b != ctx.compList; b = b->next)
            out.push_back(b->dir);
        return out;
    }
    // The blocks' rectangles.
    std::vector<std::array<int, 4>> blocks() const {
        std::vector<std::array<int, 4>> out;
        for (const BoxRow &b : enginetest::boxesOf(ctx.compList))
            out.push_back({b.left, b.top, b.right, b.bottom});
        return out;
    }
};

TEST(BlockDirections, PlainAndTableWritingSetEveryBlock) {
    struct Case {
        const char *what;
        bool vertical;
        uint8_t letterDir, formStyle;
        int want;
    };
    // With formStyle 2 the pipeline called decides: 0 from decideBlockDirectionsH, 1 from
    // decideBlockDirectionsV. With formStyle 255 letterDir decides instead, which is why the table
    // cases call the pipeline of the opposite direction: 0 and 2 must give 0 even in V, 1 and 3
    // must give 1 even in H.
    const Case cases[] = {
        {"horizontal", false, 0, 2, 0},
        {"unknown, H pipeline", false, 4, 2, 0},
        {"mixed V in the H pipeline", false, 3, 2, 0},
        {"vertical, V pipeline", true, 1, 2, 1},
        {"mixed H in the V pipeline", true, 2, 2, 1},
        {"table, horizontal", true, 0, 255, 0},
        {"table, vertical", false, 1, 255, 1},
        {"table, mixed V", false, 3, 255, 1},
        {"table, mixed H", true, 2, 255, 0},
    };
    for (const Case &c : cases) {
        vqtest::PageComposer page(400, 300, 250);
        DirRegion r(page, c.letterDir, c.formStyle);
        // Both blocks start at 7, which is neither direction, so a block the step passes over
        // shows up in the comparison.
        ASSERT_TRUE(r.add({lone(10, 10, 40, 40), lone(100, 10, 300, 40)}, {7, 7}));
        EXPECT_EQ(c.vertical ? decideBlockDirectionsV(&r.ctx) : decideBlockDirectionsH(&r.ctx), 1);
        EXPECT_EQ(r.dirs(), (std::vector<int>{c.want, c.want})) << c.what;
        // An empty record means no trial layout was run: the direction has to follow from the mode
        // alone.
        EXPECT_TRUE(layoutdouble::state().regions.empty()) << c.what;
    }
    // A list that holds nothing but its head must also succeed, even under letterDir 2, mixed
    // writing.
    DirRegion empty(vqtest::PageComposer(100, 100, 250), 2);
    EXPECT_EQ(decideBlockDirectionsH(&empty.ctx), 1);
}

TEST(BlockDirections, OneCharacterAndOneShortLineNeedNoMeasure) {
    struct Case {
        const char *what;
        uint8_t letterDir;
        TreeRow blk;
        uint8_t before;
        int want;
    };
    // The starting dir is the opposite of the wanted one in each case, so a dir left unwritten
    // fails. A single box takes the direction of the mode whatever its shape: the one 191 wide and
    // 30 high still becomes vertical under mixed V.
    const Case cases[] = {
        {"one box, mixed H", 2, lone(10, 10, 39, 39), 1, 0},
        {"one box, mixed V", 3, lone(10, 10, 39, 39), 0, 1},
        {"one wide box, mixed V", 3, lone(10, 10, 200, 39), 0, 1},
        // 5 boxes under 190 / 30 x 3 + 3 = 21: the shape, no page to measure.
        {"wide short line, mixed H", 2, block({blocktest::line(10, 10, 199, 39, 1, 5)}), 1, 0},
        {"tall short column, mixed V", 3, block({blocktest::column(10, 10, 39, 199, 1, 5)}), 0, 1},
    };
    for (const Case &c : cases) {
        vqtest::PageComposer page(400, 300, 250);
        DirRegion r(page, c.letterDir);
        ASSERT_TRUE(r.add({c.blk}, {c.before}));
        // Calling relayoutBlockMixed on the one block keeps the merging and dropping done by
        // decideBlockDirectionsH and decideBlockDirectionsV out of the result.
        EXPECT_EQ(relayoutBlockMixed(r.ctx.compList->next, &r.ctx), 1) << c.what;
        EXPECT_EQ(r.dirs(), std::vector<int>{c.want}) << c.what;
        EXPECT_TRUE(layoutdouble::state().regions.empty()) << c.what;
    }
}

// The measured direction of a 4 x 4 grid of 30-pixel squares by its pitches.
TEST(BlockDirections, GapsDecideAMeasuredBlock) {
    struct Case {
        const char *what;
        uint8_t letterDir;
        int px, py;
        uint8_t transaction;
        int want;
        size_t trials;
    };
    // The pitch less the 30 of a square is the clear gap: 50 leaves 20, 80 leaves 50 and 37 leaves
    // 7. Equal wide gaps give 0 under mixed V as well, so that tie does not follow letterDir. Only
    // the close grid outside template mode goes on to the two trials.
    const Case cases[] = {
        {"equal wide gaps: m = 1", 2, 50, 50, 0, 0, 0},
        {"equal wide gaps, mixed V", 3, 50, 50, 0, 0, 0},
        {"wide rows apart: m under 0.7", 2, 50, 80, 0, 0, 0},
        {"wide columns apart: m over 1.43", 2, 80, 50, 0, 1, 0},
        {"close equal gaps: the trials (heights spread more)", 2, 37, 37, 0, 1, 2},
        {"close equal gaps, template mode: m = 1", 2, 37, 37, 2, 0, 0},
    };
    for (const Case &c : cases) {
        vqtest::PageComposer page(500, 500, 250);
        const TreeRow grid = squares(page, 20, 20, 4, 4, 30, c.px, c.py);
        DirRegion r(page, c.letterDir);
        r.ctx.fmode.transaction = c.transaction;
        ASSERT_TRUE(r.add({grid}, {5}));
        // Stands in for the trial layout and makes the vertical one look better. The horizontal
        // trial gets lines of height 20 (0 .. 19) and 60 (40 .. 99), the other one two lines of 30
        // (0 .. 29 and 40 .. 69). The direction with the uneven heights loses, so the wanted
        // result is 1.
        layoutdouble::state().regionRun = [](const RegionCall &call) {
            FLD *text = enginetest::addFld(&call.out->layoutFld, 0, 0, 500, 500, 2, 100);
            const bool horizontal = call.mode.letterDir == 0;
            enginetest::addLine(&text->Lp, 0, 0, 99, horizontal ? 19 : 29);
            enginetest::addLine(&text->Lp, 0, 40, 99, horizontal ? 99 : 69);
            return 1;
        };
        EXPECT_EQ(relayoutBlockMixed(r.ctx.compList->next, &r.ctx), 1) << c.what;
        EXPECT_EQ(r.dirs(), std::vector<int>{c.want}) << c.what;
        // The count is per case, so the record has to be empty at the start of each round: the
        // last case expects 0 straight after one that made two trials.
        const auto &trials = layoutdouble::state().regions;
        ASSERT_EQ(trials.size(), c.trials) << c.what;
        if (c.trials == 0) continue;
        const COMP_BOX *b = r.ctx.compList->next;
        // The trial receives the block's own box twice over, as two rectangles of four values.
        const std::array<int32_t, 8> twice = {b->box[0], b->box[1], b->box[2], b->box[3],
                                              b->box[0], b->box[1], b->box[2], b->box[3]};
        EXPECT_EQ(trials[0].rects, twice);
        EXPECT_EQ(trials[0].mode.forceConnect, 1);
        // A trial must work in a context of its own, because the caller's compList still holds the
        // block being measured.
        EXPECT_NE(trials[0].ctx, &r.ctx);
        // The caller's lists are left as they were.
        EXPECT_EQ(countBoxList(r.ctx.compList->next->memberList), 4);
    }
}

// Two columns 30 pixels apart (under 1.4 x 30) and a third far off, in mixed horizontal
// writing; in vertical writing the same with rows.
TEST(BlockDirections, CloseBlocksOfTheOtherDirectionMerge) {
    struct Case {
        const char *what;
        bool vertical;
        BoxRow rule;   // a ruled line along the writing (0 size: none)
        BoxRow table;  // a table box (0 size: none)
        int blocks;
    };
    // The columns cover 100 .. 129 and 160 .. 189, and the third starts 210 pixels further on. The
    // rule at y = 200 crosses both columns. The table box, 140 .. 150 x 250 .. 260, touches
    // neither and lies in the gap between them, so the merge has to test the union 100 .. 189 x
    // 100 .. 289 and not just the two blocks.
    const Case cases[] = {
        {"columns merge", false, {0, 0, 0, 0}, {0, 0, 0, 0}, 2},
        {"a horizontal rule across", false, {80, 200, 300, 200}, {0, 0, 0, 0}, 3},
        {"a table over the union", false, {0, 0, 0, 0}, {140, 250, 150, 260}, 3},
        {"rows merge", true, {0, 0, 0, 0}, {0, 0, 0, 0}, 2},
        {"a vertical rule across", true, {200, 80, 200, 300}, {0, 0, 0, 0}, 3},
    };
    for (const Case &c : cases) {
        vqtest::PageComposer page(600, 600, 250);
        std::vector<TreeRow> blocks;
        if (!c.vertical) {
            blocks = {squares(page, 100, 100, 5, 1, 30, 40, 40, true),
                      squares(page, 160, 100, 5, 1, 30, 40, 40, true),
                      squares(page, 400, 100, 5, 1, 30, 40, 40, true)};
        } else {
            blocks = {squares(page, 100, 100, 1, 5, 30, 40, 40),
                      squares(page, 100, 160, 1, 5, 30, 40, 40),
                      squares(page, 100, 400, 1, 5, 30, 40, 40)};
        }
        DirRegion r(page, c.vertical ? 3 : 2);
        ASSERT_TRUE(r.add(blocks));
        // A right edge of 0 marks a case without the box, so a new case needs a right edge above 0
        // to take effect. The rule goes into the list of its own orientation.
        if (c.rule.right > 0)
            enginetest::addBox(c.vertical ? &r.ctx.vRuleList : &r.ctx.hRuleList, c.rule);
        if (c.table.right > 0) enginetest::addBox(&r.ctx.tableList, c.table);
        ASSERT_EQ(c.vertical ? decideBlockDirectionsV(&r.ctx) : decideBlockDirectionsH(&r.ctx), 1);
        EXPECT_EQ(r.blocks().size(), static_cast<size_t>(c.blocks)) << c.what;
        // Each block left, merged or not, must carry the direction opposite to the writing:
        // columns in mixed horizontal writing give 1, rows in mixed vertical writing give 0.
        const int other = c.vertical ? 0 : 1;
        EXPECT_EQ(r.dirs(), std::vector<int>(c.blocks, other)) << c.what;
        if (c.blocks == 2) {
            const COMP_BOX *merged = r.ctx.compList->next;
            // The merged box is the union of the two: 160 + 29 = 189 across and 100 + 4 x 40 + 29
            // = 289 along. The count of 2 members shows that the columns stay separate lines
            // inside it.
            const std::array<int, 4> want = c.vertical ? std::array<int, 4>{100, 100, 289, 189}
                                                       : std::array<int, 4>{100, 100, 189, 289};
            EXPECT_EQ(r.blocks()[0], want) << c.what;
            EXPECT_EQ(countBoxList(merged->memberList), 2) << c.what;
        }
    }
}

// Inside the two merged columns (100 .. 189 x 100 .. 409, a fifth of it 5580): a small
// horizontal block goes with its characters, and one 69 x 60 (under 2.3 character sizes high);
// one 69 x 69 stays however small its area; a large box over the columns keeps all.
TEST(BlockDirections, SmallFragmentsInsideAVerticalBlockAreDropped) {
    for (bool large : {false, true}) {
        vqtest::PageComposer page(600, 600, 250);
        const TreeRow a = squares(page, 100, 100, 8, 1, 30, 40, 40, true);
        const TreeRow b = squares(page, 160, 100, 8, 1, 30, 40, 40, true);
        DirRegion r(page, 2);
        // The small block stands between the two columns in the list, so the merge has to reach
        // past it to find b. The merged block is expected at the front, in the place of a.
        ASSERT_TRUE(r.add(
            {a, lone(140, 150, 150, 160), b, lone(110, 150, 178, 218), lone(110, 230, 178, 289)}));
        // The large box overlaps only the corner of the merged block, 100 .. 120 both ways, and
        // none of the fragments, which start at y = 150. Meeting the vertical block is therefore
        // enough to keep them.
        if (large) enginetest::addBox(&r.ctx.largeList, {50, 50, 120, 120});
        ASSERT_EQ(decideBlockDirectionsH(&r.ctx), 1);
        // The area of the survivor, 69 x 69 = 4761, is also under 5580, so it is the height that
        // saves it: 69 is not under 2.3 x 30 = 69, while 60 is.
        std::vector<std::array<int, 4>> want = {{100, 100, 189, 409}, {110, 150, 178, 218}};
        if (large) {
            want = {{100, 100, 189, 409},
                    {140, 150, 150, 160},
                    {110, 150, 178, 218},
                    {110, 230, 178, 289}};
        }
        EXPECT_EQ(r.blocks(), want) << (large ? "a large box" : "no large box");
        EXPECT_EQ(r.dirs().front(), 1);
    }
}

#ifdef VQ_FAULT_INJECTION
TEST(BlockDirections, RefusedAllocationsGiveMemoryFailuresAndFreeEverything) {
    vqtest::PageComposer page(600, 600, 250);
    // The trees bring together the work of the tests above: a grid at the close pitch of 37, two
    // columns 30 apart, and later a small block lying between them. Page and trees are built once,
    // outside the call, so the allocations made for them are not part of the runs.
    const TreeRow grid = squares(page, 20, 20, 4, 4, 30, 37, 37);
    const TreeRow a = squares(page, 300, 100, 5, 1, 30, 40, 40, true);
    const TreeRow b = squares(page, 360, 100, 5, 1, 30, 40, 40, true);
    vqtest::Pict pict = page.render();
    enginetest::PoolScope pools;
    for (bool vertical : {false, true}) {
        auto call = [&]() -> int16_t {
            // The double keeps its state between calls, so each run clears it and installs the
            // layout again.
            layoutdouble::reset();
            layoutdouble::state().regionRun = [](const RegionCall &c) -> int {
                FLD *text = enginetest::addFld(&c.out->layoutFld, 0, 0, 500, 500, 2, 100);
                // A node refused inside the double is reported as a memory failure too, so the
                // step under test must pass on a failure that comes from a trial.
                if (text == nullptr || enginetest::addLine(&text->Lp, 0, 0, 99, 19) == nullptr)
                    return ENG_ERR_MEMORY;
                return 1;
            };
            LayoutContext ctx;
            initLayoutContext(&ctx);
            // The status starts as the memory failure, so a run whose setup is refused, before the
            // step is reached, reports the same value as one refused inside it.
            int status = -111;
            if (layoutContextReady(&ctx)) {
                ctx.pict = pict.get();
                CLInitFMode(&ctx.fmode);
                ctx.fmode.letterDir = vertical ? 3 : 2;
                ctx.charW = ctx.charH = 30;
                scaleLayoutParams(0, 250);
                if (enginetest::addTrees(&ctx.compList, {grid, a, lone(320, 150, 330, 160), b}) &&
                    enginetest::addFld(&ctx.delfld, 1, 2, 3, 4) != nullptr &&
                    enginetest::addRecg(&ctx.delp, 1, 2, 3, 4) != nullptr) {
                    status = vertical ? decideBlockDirectionsV(&ctx) : decideBlockDirectionsH(&ctx);
                }
            }
            // Reached on every path, including a context that never became ready, since the nodes
            // taken by a half-finished setup must go back as well.
            freeLayoutContext(&ctx);
            return static_cast<int16_t>(status);
        };
        layouttest::expectRefusalsGiveNodesBack(
            vertical ? "decideBlockDirectionsV" : "decideBlockDirectionsH", call,
            {eng::EnginePool::Box, eng::EnginePool::Fld, eng::EnginePool::LineFld,
             eng::EnginePool::Recg});
    }
}
#endif

}  // namespace
