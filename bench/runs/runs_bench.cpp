/*
 * runs_bench.cpp: the run-length analysis of a black-and-white card page.
 *
 *   RunComponents      extractBlackRuns, buildRunCompsFromPairs, buildRunCompsFromFreeRuns and
 *                      the release, over the whole page: the runs, every touching link and
 *                      pair, and the components with their run lists
 *   TurnedRuns         extractBlackRunsRotated over the whole page (the runs of the page turned
 *                      a quarter, read 96 columns at a time)
 *   StrokeWidth        CalculateStrokeWidth over the whole page
 *   OpenCvComponents   cv::connectedComponentsWithStats, 8-connected, one thread (when built
 *                      with OpenCV; it reads one byte a pixel, unpacked beforehand)
 *
 * The page is the 600-dpi card of 2150 x 1300 pixels of bench_pages.h. After the runs the
 * report prints each time per page and the ratios.
 */
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "enomen.h"

namespace {

vqtest::Pict g_page;

void RunComponents(benchmark::State &state) {
    int count = 0;
    for (auto _ : state) {
        RunCompStruct ctx{};
        initRunCompStructClipped(g_page.get(), 0, 0, 0, 0, 600, &ctx);
        if (extractBlackRuns(g_page.get(), &ctx) != ENG_OK ||
            buildRunCompsFromPairs(&ctx) != ENG_OK || buildRunCompsFromFreeRuns(&ctx) != ENG_OK) {
            state.SkipWithError("analysis failed");
        }
        count = 0;
        for (const RUN_COMP *c = ctx.comps; c != nullptr; c = c->next) ++count;
        freeRunCompStruct(&ctx);
    }
    state.counters["components"] = count;
}

void TurnedRuns(benchmark::State &state) {
    for (auto _ : state) {
        RunCompStruct ctx{};
        initRunCompStructClipped(g_page.get(), 0, 0, 0, 0, 600, &ctx);
        if (extractBlackRunsRotated(g_page.get(), &ctx) != ENG_OK) state.SkipWithError("failed");
        freeRunCompStruct(&ctx);
    }
}

void StrokeWidth(benchmark::State &state) {
    double width = 0;
    for (auto _ : state) {
        int32_t rect[4] = {0, 0, 0, 0};
        if (CalculateStrokeWidth(g_page.get(), rect, &width) != ENG_OK)
            state.SkipWithError("failed");
    }
    state.counters["width"] = width;
}

#ifdef VQ_BENCH_OPENCV
void OpenCvComponents(benchmark::State &state) {
    vqbench::openCvComponents(state, *g_page);
}
#endif

}  // namespace

BENCHMARK(RunComponents)->Unit(benchmark::kMillisecond);
BENCHMARK(TurnedRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(StrokeWidth)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvComponents)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (!vqbench::makeCardPage(g_page)) return 1;
    std::printf("page: %d x %d at 600 dpi, 1 bit\n", g_page->width, g_page->height);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("run components / OpenCV components", "RunComponents", "OpenCvComponents",
                        "goal: at most 1.5; the analysis also links every touching pair of runs");
    reporter.printRatio("turned runs / straight run components", "TurnedRuns", "RunComponents",
                        "runs, links and pairs of the turned page");
    benchmark::Shutdown();
    return 0;
}
