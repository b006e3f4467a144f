// Components touching ruled lines on composed pages at 300 dpi: which line touches which
// component, the pieces a line split, the strokes rebuilt across the line, and the merge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "page_composer.h"
#include "run_test_support.h"
#include "touching_strokes.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#include "base/run_analysis_stage.h"
#endif

using enginetest::Context;
using vqtest::PageBox;
using vqtest::Pict;

namespace {

// The page is wider than high: the turned context's rows are its columns, and its turned x runs
// over the page's height.
constexpr int32_t kWidth = 480, kHeight = 400;
constexpr int32_t kLineTop = 300;  // the horizontal line: rows 300 .. 300 + thickness - 1
constexpr int32_t kLeftLine = 100; // the vertical line the E touches: from column 100
constexpr int32_t kBarLine = 300;  // the vertical line through the bar of a T: from column 300

struct Glyphs {
    PageBox t, plus, seven, e, tBar;
};

// A T, a + and a 7 cut by a horizontal line, an E touching a vertical line from its left and a
// T whose bar a vertical line cuts; lines of the thickness given.
Pict composedPage(Glyphs &g, int32_t thickness) {
    vqtest::PageComposer pc(kWidth, kHeight, 300);
    g.t = pc.glyph('T', 40, 270, 40, 60, 4);
    pc.line(140, 250, 140, 320, 4, vqtest::kTextLayer);
    pc.line(120, 270, 160, 270, 4, vqtest::kTextLayer);
    g.plus = {118, 248, 162, 322};
    g.seven = pc.glyph('7', 200, 270, 40, 60, 4);
    pc.hline(20, kLineTop, 360, thickness);
    g.e = pc.glyph('E', 60, 50, 40, 60, 4);
    pc.vline(kLeftLine, 20, 180, thickness);
    g.tBar = pc.glyph('T', 280, 80, 60, 60, 4);
    pc.vline(kBarLine, 20, 180, thickness);
    return pc.render();
}

// The page and the turned context with their lines, the turned lines erased from the page, the
// page context's components marked by the horizontal line.
struct Scene {
    Glyphs g;
    Pict page;
    Context h, v;
    LINE_CAND *hLine = nullptr, *leftLine = nullptr, *barLine = nullptr;
    int32_t t;

    explicit Scene(int16_t restoreMode = 0, int32_t thickness = 3)
        : page(composedPage(g, thickness)), t(thickness) {
        const auto f = static_cast<float>(t);
        EXPECT_EQ(enginetest::turnedContext(*page, v.ctx), ENG_OK);
        leftLine = enginetest::lineOfRuns(v.ctx, kLeftLine, kLeftLine + t - 1, 100, f);
        barLine = enginetest::lineOfRuns(v.ctx, kBarLine, kBarLine + t - 1, 100, f);
        eraseLineCandRunsRotated(page.get(), v.get());
        EXPECT_EQ(enginetest::straightContext(*page, h.ctx), ENG_OK);
        h->frameKind = FRAME_NONE;
        h->pipelineSwitch = restoreMode;
        hLine = enginetest::lineOfRuns(h.ctx, kLineTop, kLineTop + t - 1, 200, f);
        EXPECT_EQ(buildRunCompsFromPairs(h.get()), ENG_OK);
        EXPECT_EQ(buildRunCompsFromFreeRuns(h.get()), ENG_OK);
        markRunCompsTouchingLines(h.get());
    }
};

bool within(const RUN_COMP *k, const PageBox &b) {
    return k->x0 >= b.left && k->x1 <= b.right && k->y0 >= b.top && k->y1 <= b.bottom;
}

std::vector<RUN_COMP *> compsIn(RunCompStruct &ctx, const PageBox &b) {
    std::vector<RUN_COMP *> out;
    for (RUN_COMP *k = ctx.comps; k != nullptr; k = k->next) {
        if (within(k, b)) out.push_back(k);
    }
    return out;
}

int32_t cells(const RUN_CELL *list) {
    int32_t n = 0;
    for (; list != nullptr; list = list->next) ++n;
    return n;
}

// The components, with their rebuilt runs, painted on a white page: the 8-connected parts in b.
std::vector<vqtest::RefComponent> paintedParts(const RunCompStruct &ctx, const PageBox &b) {
    Pict out = vqtest::makeBits(kWidth, kHeight, 300);
    for (const RUN_COMP *k = ctx.comps; k != nullptr; k = k->next) {
        for (const RUN_LINK *l = k->runs; l != nullptr; l = l->next) {
            vqtest::fillBits(*out, l->run->x0, l->run->y0, l->run->x1, l->run->y1);
        }
        for (const RUN_NODE *r = k->ownRuns; r != nullptr; r = r->next) {
            vqtest::fillBits(*out, r->x0, r->y0, r->x1, r->y1);
        }
    }
    return vqtest::floodComponents(*out, b.left, b.top, b.right, b.bottom);
}

}  // namespace

TEST(TouchingLines, LinksKindsAndSides) {
    Scene s;
    ASSERT_NE(s.hLine, nullptr);
    ASSERT_NE(s.leftLine, nullptr);
    ASSERT_NE(s.barLine, nullptr);
    linkRunCompsToLines(s.h.get(), s.v.get());
    for (const PageBox &b : {s.g.t, s.g.plus, s.g.seven}) {
        const auto parts = compsIn(s.h.ctx, b);
        ASSERT_EQ(parts.size(), 2U) << b.left;
        for (const RUN_COMP *k : parts) {
            const bool upper = k->y1 < kLineTop;
            EXPECT_EQ(k->kind, upper ? RUN_COMP_LINE_BELOW : RUN_COMP_LINE_ABOVE) << b.left;
            EXPECT_EQ(upper ? k->lineBelow : k->lineAbove, s.hLine) << b.left;
            EXPECT_EQ(upper ? k->lineAbove : k->lineBelow, nullptr) << b.left;
            EXPECT_EQ(k->sideMark, 0) << b.left;
        }
    }
    const auto e = compsIn(s.h.ctx, s.g.e);
    ASSERT_EQ(e.size(), 1U);
    EXPECT_EQ(e[0]->sideMark, 2) << "the line lies on the E's right";
    EXPECT_EQ(e[0]->lineRight, s.leftLine);
    EXPECT_EQ(e[0]->lineLeft, nullptr);
    EXPECT_EQ(e[0]->kind, RUN_COMP_PLAIN);
    const auto bar = compsIn(s.h.ctx, s.g.tBar);
    ASSERT_EQ(bar.size(), 2U);
    for (const RUN_COMP *k : bar) {
        const bool left = k->x1 < kBarLine;
        EXPECT_EQ(k->sideMark, left ? 2 : 1);
        EXPECT_EQ(left ? k->lineRight : k->lineLeft, s.barLine);
    }
}

// The larger part takes the piece across the line; after the rebuilding every rebuilt run
// lies inside the line and the glyph is whole again; the merge leaves one component a glyph.
// Lines 2, 3 and 5 pixels thick.
class PiecesJoin : public ::testing::TestWithParam<int32_t> {};

TEST_P(PiecesJoin, AcrossTheLine) {
    Scene s(0, GetParam());
    linkRunCompsToLines(s.h.get(), s.v.get());
    ASSERT_EQ(pairSplitRunComps(s.h.get(), s.v.get()), ENG_OK);
    for (const PageBox &b : {s.g.t, s.g.plus, s.g.seven}) {
        auto parts = compsIn(s.h.ctx, b);
        ASSERT_EQ(parts.size(), 2U);
        RUN_COMP *big = parts[0], *small = parts[1];
        if ((big->y1 - big->y0) < (small->y1 - small->y0)) std::swap(big, small);
        EXPECT_EQ(big->mark, 0) << b.left;
        EXPECT_EQ(small->mark, 1) << b.left;
        RUN_CELL *pieces = big->y1 < kLineTop ? big->refsBottom : big->refsTop;
        ASSERT_EQ(cells(pieces), 1) << b.left;
        EXPECT_EQ(pieces->item, small);
    }
    auto bar = compsIn(s.h.ctx, s.g.tBar);
    ASSERT_EQ(bar.size(), 2U);
    RUN_COMP *right = bar[0]->x0 > kBarLine ? bar[0] : bar[1];
    ASSERT_EQ(cells(right->refsLeft), 1) << "the stem side takes the bar's end";

    ASSERT_EQ(rebuildTouchingStrokes(s.h.get(), s.v.get()), ENG_OK);
    for (const PageBox &b : {s.g.t, s.g.plus, s.g.seven}) {
        int32_t rebuilt = 0;
        for (const RUN_COMP *k : compsIn(s.h.ctx, b)) {
            for (const RUN_NODE *r = k->ownRuns; r != nullptr; r = r->next, ++rebuilt) {
                EXPECT_GE(r->y0, kLineTop) << b.left;
                EXPECT_LE(r->y1, kLineTop + s.t - 1) << b.left;
            }
        }
        EXPECT_GT(rebuilt, 0) << b.left;
        EXPECT_EQ(paintedParts(s.h.ctx, b).size(), 1U) << b.left;
    }
    int32_t rebuilt = 0;
    for (const RUN_NODE *r = right->ownRuns; r != nullptr; r = r->next, ++rebuilt) {
        EXPECT_GE(r->x0, kBarLine);
        EXPECT_LE(r->x1, kBarLine + s.t - 1);
    }
    EXPECT_GT(rebuilt, 0);
    EXPECT_EQ(paintedParts(s.h.ctx, s.g.tBar).size(), 1U);

    ASSERT_EQ(mergeRunCompPieces(s.h.get()), ENG_OK);
    for (const PageBox &b : {s.g.t, s.g.plus, s.g.seven, s.g.tBar}) {
        EXPECT_EQ(compsIn(s.h.ctx, b).size(), 1U) << b.left;
    }
}

INSTANTIATE_TEST_SUITE_P(Thickness, PiecesJoin, ::testing::Values(2, 3, 5));

// A stem crossing two lines: its middle touches both, is handled once per side, and a piece
// gets no matrix of its own. In restore mode 0 a middle without a piece above is left alone
// even with a piece below.
TEST(TouchingLines, BothSidesOncePerSide) {
    for (const int32_t top : {90, 103}) {
        vqtest::PageComposer pc(200, 200, 300);
        pc.block(50, top, 4, 181 - top, vqtest::kTextLayer);
        pc.hline(10, 100, 180, 3);
        pc.hline(10, 160, 180, 3);
        Pict page = pc.render();
        Context h, v;
        ASSERT_EQ(enginetest::straightContext(*page, h.ctx), ENG_OK);
        h->frameKind = FRAME_NONE;
        LINE_CAND *upper = enginetest::lineOfRuns(h.ctx, 100, 102, 100, 3);
        LINE_CAND *lower = enginetest::lineOfRuns(h.ctx, 160, 162, 100, 3);
        ASSERT_EQ(buildRunCompsFromPairs(h.get()), ENG_OK);
        ASSERT_EQ(buildRunCompsFromFreeRuns(h.get()), ENG_OK);
        markRunCompsTouchingLines(h.get());
        linkRunCompsToLines(h.get(), v.get());
        ASSERT_EQ(pairSplitRunComps(h.get(), v.get()), ENG_OK);
        RUN_COMP *middle = nullptr;
        for (RUN_COMP *k = h->comps; k != nullptr; k = k->next) {
            if (k->y0 == 103) middle = k;
        }
        ASSERT_NE(middle, nullptr);
        EXPECT_EQ(middle->kind, RUN_COMP_LINE_BOTH);
        EXPECT_EQ(middle->lineAbove, upper);
        EXPECT_EQ(middle->lineBelow, lower);
        ASSERT_EQ(rebuildTouchingStrokes(h.get(), v.get()), ENG_OK);
        std::vector<enginetest::RunKey> rebuilt;
        for (const RUN_NODE *r = middle->ownRuns; r != nullptr; r = r->next) {
            rebuilt.push_back(enginetest::keyOf(r));
        }
        std::sort(rebuilt.begin(), rebuilt.end(), [](const auto &a, const auto &b) {
            return std::get<2>(a) < std::get<2>(b);
        });
        if (top == 103) {
            EXPECT_TRUE(rebuilt.empty()) << "no piece above: the component is left alone";
            continue;
        }
        const std::vector<enginetest::RunKey> expected = {
            {50, 53, 100, 100}, {50, 53, 101, 101}, {50, 53, 102, 102},
            {50, 53, 160, 160}, {50, 53, 161, 161}, {50, 53, 162, 162}};
        EXPECT_EQ(rebuilt, expected);
        for (const RUN_COMP *k = h->comps; k != nullptr; k = k->next) {
            if (k == middle) continue;
            EXPECT_EQ(k->mark, 1);
            EXPECT_EQ(k->matrixRows, 0) << "a piece gets no matrix";
            EXPECT_EQ(k->ownRuns, nullptr);
        }
        ASSERT_EQ(mergeRunCompPieces(h.get()), ENG_OK);
        ASSERT_EQ(enginetest::countComps(h.ctx), 1);
        EXPECT_EQ(std::make_tuple(h->comps->y0, h->comps->y1), std::make_tuple(90, 180));
    }
}

#ifdef VQ_FAULT_INJECTION
// Every allocation of the three steps refused in turn (the scene built beforehand): -111 from
// the step that met the refusal, and the context releases everything (the sanitizers see no
// leak). Restore mode 0 makes no meeting ends, whose refusal is no failure.
TEST(TouchingLines, RefusedAllocations) {
    long runs = 0;
    for (long n = 0;; ++n, ++runs) {
        Scene s(0);
        vktalloc9FailAfter(n);
        linkRunCompsToLines(s.h.get(), s.v.get());
        int st = pairSplitRunComps(s.h.get(), s.v.get());
        if (st == ENG_OK) st = rebuildTouchingStrokes(s.h.get(), s.v.get());
        const long refused = vktalloc9FailedCount();
        vktalloc9FailAfter(-1);
        if (refused == 0) {
            EXPECT_EQ(st, ENG_OK);
            break;
        }
        EXPECT_EQ(st, ENG_ERR_MEMORY) << n;
    }
    EXPECT_GT(runs, 10);
}
#endif
