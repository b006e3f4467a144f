/*
 * ruledlines_bench.cpp: the ruled-line extraction of a card page.
 *
 *   ExtractLines            ExtractLines on the page: run candidates, filters, the settlement
 *                           by a reduced layout (labelling, character size, table-mode
 *                           classification), band tests, joins and bridges
 *   OpenCvMorphologyLines   the usual morphological extraction with OpenCV, one thread (when
 *                           built with OpenCV): an opening with a long horizontal and a long
 *                           vertical kernel (hMinLength and vMinLength), then
 *                           connectedComponentsWithStats of each result
 *
 * The page is a composed 600-dpi card of 2149 x 1299 pixels with a 3 x 4 ruled table, a frame,
 * underlined text, a dashed rule and large glyphs. The extraction does more than the peer (it
 * settles the lines against the characters, which the opening cannot); the ratio says what
 * that costs. Before timing, both are checked once: every rule drawn is found by ExtractLines
 * within its thickness plus 2 pixels and nothing else, and the peer finds a component over
 * every rule drawn.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "enomen.h"
#include "ruled_line_cards.h"
#include "ruled_line_checks.h"

namespace {

linetest::RuledCard *g_card = nullptr;
vqtest::Pict g_page;

// The page's ImageInfo over its own copy of the pixels, with its halvings.
struct CardInfo {
    ImageInfo info;
    CardInfo() {
        InitImageInfo(&info, g_page->res);
        if (VICopyCPictToCPict(g_page.get(), &info.pict[0]) != VI_OK) std::abort();
    }
    ~CardInfo() { ClearImageInfo(&info); }
};

void ExtractLinesBench(benchmark::State &state) {
    initNodePools();
    CardInfo card;
    RuledLinePair *lines = nullptr;
    for (auto _ : state) {
        if (make_shrink_image_all(&card.info) != ENG_OK ||
            ExtractLines(&card.info, &lines) != ENG_OK) {
            state.SkipWithError("extraction failed");
        }
    }
    freeAllNodePools();
    if (lines != nullptr) *lines = RuledLinePair{nullptr, nullptr};
}

// "" when every drawn rule is found and every line lies on one.
std::string checkExtraction() {
    initNodePools();
    CardInfo card;
    RuledLinePair *lines = nullptr;
    std::string problem;
    int count = 0;
    if (make_shrink_image_all(&card.info) != ENG_OK || ExtractLines(&card.info, &lines) != ENG_OK) {
        problem = "ExtractLines failed";
    } else {
        problem = vqbench::linesOnRules(g_card->rules, *lines, &count);
    }
    std::printf("ExtractLines: %d lines for %zu drawn rules\n", count, g_card->rules.size());
    freeAllNodePools();
    if (lines != nullptr) *lines = RuledLinePair{nullptr, nullptr};
    return problem;
}

#ifdef VQ_BENCH_OPENCV
int kernelLength() {
    return static_cast<int>(60 * g_page->res * 4 / 100.0 / 10.0);
}

void OpenCvMorphologyLines(benchmark::State &state) {
    cv::setNumThreads(1);
    const cv::Mat bytes = vqbench::unpackedBits(*g_page);
    int found = 0;
    for (auto _ : state) {
        const vqbench::MorphologyLines r = vqbench::morphologyLines(bytes, kernelLength());
        found = r.horizontal + r.vertical;
        benchmark::DoNotOptimize(found);
    }
    state.counters["components"] = found;
}

// "" when a component of the right direction covers the middle of every drawn rule.
std::string checkPeer() {
    cv::setNumThreads(1);
    return vqbench::morphologyCoversRules(
        g_card->rules, vqbench::morphologyLines(vqbench::unpackedBits(*g_page), kernelLength()));
}
#endif

}  // namespace

BENCHMARK(ExtractLinesBench)->Name("ExtractLines")->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvMorphologyLines)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    linetest::RuledCard card(600);
    g_card = &card;
    g_page = card.composer.render();
    std::printf("page: %d x %d at 600 dpi, 1 bit\n", g_page->width, g_page->height);
    std::string problem = checkExtraction();
#ifdef VQ_BENCH_OPENCV
    if (problem.empty()) problem = checkPeer();
#endif
    if (!problem.empty()) {
        std::fprintf(stderr, "check failed: %s\n", problem.c_str());
        return 1;
    }
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("ExtractLines / OpenCV morphology", "ExtractLines", "OpenCvMorphologyLines",
                        "runs, settlement by a reduced layout, band tests; the peer opens only");
    benchmark::Shutdown();
    return reporter.exitStatus();
}
