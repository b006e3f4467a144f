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
 * The page is the 600-dpi card of 2150 x 1300 pixels of bench_pages.h. Before it is timed each
 * analysis checks its result once: the run components are as many as the page's 8-connected
 * components (3898, OpenCV's count where it is built in), the turned runs as many as the page's
 * vertical runs counted plainly, and the stroke width is the one recorded from the plain loops.
 * After the runs the report prints the median time per page and the ratios.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "enomen.h"
#include "base/run_analysis_stage.h"

namespace {

vqtest::Pict g_page;

// The page's 8-connected components, counted by OpenCV when this was written.
constexpr int kPageComponents = 3898;
// The stroke width of the page, recorded from the plain loops.
constexpr double kPageStrokeWidth = 7.314516129032258;

// "" when got is expected, else both.
std::string expectCount(const char *what, long got, long expected) {
    if (got == expected) return "";
    char text[128];
    std::snprintf(text, sizeof text, "%s: %ld, expected %ld", what, got, expected);
    return text;
}

// The vertical runs of black pixels of the page, counted column by column.
long verticalRuns() {
    long count = 0;
    for (int32_t x = 0; x < g_page->width; ++x) {
        bool black = false;
        for (int32_t y = 0; y < g_page->height; ++y) {
            const bool now = (g_page.row(y)[x >> 3] >> (7 - (x & 7))) & 1;
            count += now && !black;
            black = now;
        }
    }
    return count;
}

int runComponentCount() {
    RunCompStruct ctx{};
    initRunCompStructClipped(g_page.get(), 0, 0, 0, 0, 600, &ctx);
    int count = -1;
    if (extractBlackRuns(g_page.get(), &ctx) == ENG_OK && buildRunCompsFromPairs(&ctx) == ENG_OK &&
        buildRunCompsFromFreeRuns(&ctx) == ENG_OK) {
        count = 0;
        for (const RUN_COMP *c = ctx.comps; c != nullptr; c = c->next) ++count;
    }
    freeRunCompStruct(&ctx);
    return count;
}

void RunComponents(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "comps", [] {
            return expectCount("run components", runComponentCount(), kPageComponents);
        })) {
        return;
    }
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
    if (!vqbench::checkOnce(state, "turned", [] {
            RunCompStruct ctx{};
            initRunCompStructClipped(g_page.get(), 0, 0, 0, 0, 600, &ctx);
            long count = -1;
            if (extractBlackRunsRotated(g_page.get(), &ctx) == ENG_OK) {
                count = 0;
                for (const RUN_NODE *r = ctx.runs; r != nullptr; r = r->next) ++count;
            }
            freeRunCompStruct(&ctx);
            return expectCount("turned runs", count, verticalRuns());
        })) {
        return;
    }
    for (auto _ : state) {
        RunCompStruct ctx{};
        initRunCompStructClipped(g_page.get(), 0, 0, 0, 0, 600, &ctx);
        if (extractBlackRunsRotated(g_page.get(), &ctx) != ENG_OK) state.SkipWithError("failed");
        freeRunCompStruct(&ctx);
    }
}

void StrokeWidth(benchmark::State &state) {
    double width = 0;
    if (!vqbench::checkOnce(state, "stroke", [&]() -> std::string {
            int32_t rect[4] = {0, 0, 0, 0};
            if (CalculateStrokeWidth(g_page.get(), rect, &width) == ENG_OK &&
                width == kPageStrokeWidth) {
                return "";
            }
            char text[96];
            std::snprintf(text, sizeof text, "stroke width %.17g, recorded %.17g", width,
                          kPageStrokeWidth);
            return text;
        })) {
        return;
    }
    for (auto _ : state) {
        int32_t rect[4] = {0, 0, 0, 0};
        if (CalculateStrokeWidth(g_page.get(), rect, &width) != ENG_OK)
            state.SkipWithError("failed");
    }
    state.counters["width"] = width;
}

#ifdef VQ_BENCH_OPENCV
void OpenCvComponents(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "opencv", [] {
            cv::setNumThreads(1);
            cv::Mat labels;
            return expectCount(
                "OpenCV components",
                cv::connectedComponents(vqbench::unpackedBits(*g_page), labels, 8, CV_32S) - 1,
                kPageComponents);
        })) {
        return;
    }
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
    vqbench::initialize(&argc, argv);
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
    return reporter.exitStatus();
}
