/*
 * lines_bench.cpp: grouping the characters of a dense card into text lines.
 *
 *   GroupCharsIntoLinesH    the plain horizontal driver (five banded passes, the closing pass,
 *                           contained lines, large boxes of line size) on the labelled
 *                           components of the page, copied into a fresh list each time
 *   OpenCvComponents        cv::connectedComponentsWithStats, 8-connected, one thread, on the
 *                           same page (when built with OpenCV): the labelling that comes before
 *                           the grouping, as the peer of comparable work
 *
 * The page is a 600-dpi card of 2150 x 1300 pixels holding 25 lines of 60 stroke glyphs
 * (1,500 characters, 30 pixels high). Before timing, the grouping is checked once: it makes
 * exactly the 25 drawn lines, each holding the components of its glyphs.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "page_composer.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

constexpr int kLines = 25;
constexpr int kPerLine = 60;

vqtest::Pict g_page;
std::vector<vqtest::PageBox> g_truth;  // the ink of each drawn line

void composePage() {
    vqtest::PageComposer c(2150, 1300, 600);
    const std::string glyphs = "HELT0123FA456X789IEH";
    for (int l = 0; l < kLines; ++l) {
        std::string text;
        for (int i = 0; i < kPerLine; ++i) text += glyphs[(i + l) % glyphs.size()];
        const std::vector<vqtest::PageBox> ink = c.row(text, 40, 30 + 50 * l, 22, 30, 34, 3);
        vqtest::PageBox u = ink.front();
        for (const auto &b : ink) {
            u = {std::min(u.left, b.left), std::min(u.top, b.top), std::max(u.right, b.right),
                 std::max(u.bottom, b.bottom)};
        }
        g_truth.push_back(u);
    }
    g_page = c.render();
}

// A layout context over the page with its components labelled and measured.
struct Grouping {
    LayoutContext ctx;
    COMP_BOX *components = nullptr;
    int32_t gapBase = 0;

    Grouping() {
        initNodePools();
        initLayoutContext(&ctx);
        ctx.pict = g_page.get();
        CLInitFMode(&ctx.fmode);
        ctx.fmode.letterDir = 0;
        const int32_t window[4] = {0, 0, g_page->width - 1, g_page->height - 1};
        for (int i = 0; i < 4; ++i) ctx.labelRect[i] = ctx.regionRect[i] = window[i];
        scaleLayoutParams(0, g_page->res);
        scaleVLayoutParams(0, g_page->res);
        labelComponentBoxes(&ctx.compList, g_page.get(), window, 1, LayoutParams[LP_minCompSpan],
                            1000000, 1);
        sortBoxListByTop(ctx.compList);
        estimateCharSizeAndDirection(&ctx, ctx.regionRect);
        gapBase = (ctx.gapX + ctx.charW) * LayoutParams[LP_joinGapPercent] / 100;
        components = ctx.compList;
        ctx.compList = nullptr;
    }
    ~Grouping() {
        freeBoxList(&components);
        freeLayoutContext(&ctx);
        freeAllNodePools();
    }
    int run() {
        freeBoxList(&ctx.compList);
        if (copyBoxList(components, &ctx.compList) != ENG_OK) return ENG_ERR_MEMORY;
        return groupCharsIntoLinesH(&ctx, gapBase);
    }
};

// Empty when the grouping makes exactly the drawn lines with all their components.
std::string checkGrouping() {
    Grouping g;
    if (g.run() != ENG_OK) return "the grouping failed";
    std::vector<vqtest::PageBox> seen;
    int members = 0;
    for (const COMP_BOX *l = g.ctx.compList->next; l != g.ctx.compList; l = l->next) {
        seen.push_back({l->box[0], l->box[1], l->box[2], l->box[3]});
        members += countBoxList(l->memberList);
    }
    std::printf("lines: %zu of %d, components in them: %d of %d\n", seen.size(), kLines, members,
                countBoxList(g.components));
    if (seen.size() != g_truth.size()) return "not one group per drawn line";
    for (size_t i = 0; i < seen.size(); ++i) {
        const auto &a = seen[i], &b = g_truth[i];
        if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) {
            return "a line differs from the drawn one";
        }
    }
    if (members != countBoxList(g.components)) return "components left out of the lines";
    return "";
}

void GroupCharsIntoLinesH(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "grouping", checkGrouping)) return;
    Grouping g;
    for (auto _ : state) {
        if (g.run() != ENG_OK) state.SkipWithError("grouping failed");
    }
    state.counters["lines"] = countBoxList(g.ctx.compList);
}

#ifdef VQ_BENCH_OPENCV
void OpenCvComponents(benchmark::State &state) {
    vqbench::openCvComponents(state, *g_page);
}
#endif

}  // namespace

BENCHMARK(GroupCharsIntoLinesH)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvComponents)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    composePage();
    std::printf("page: %d x %d at 600 dpi, %d lines of %d glyphs\n", g_page->width, g_page->height,
                kLines, kPerLine);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("groupCharsIntoLinesH / OpenCV components", "GroupCharsIntoLinesH",
                        "OpenCvComponents",
                        "grouping of labelled boxes (list copy included) beside a labelling");
    benchmark::Shutdown();
    return reporter.exitStatus();
}
