/*
 * ksc_rules_bench.cpp: the Korean ruled-line extraction of a card page.
 *
 *   ExtractLines_KSC        the Korean build (libeNomenLibKSC1, started on a written "_KRN"
 *                           folder): byte-wise candidate scans, filters, the judging layout,
 *                           band tests, one-direction joins and gap joins
 *   ExtractLines            the engine's extraction of the same page (libeNomenLib12)
 *   OpenCvMorphologyLines   OpenCV, one thread (when built with OpenCV): openings with
 *                           horizontal and vertical line kernels of 0.16 x dpi, then
 *                           connectedComponentsWithStats of each result
 *
 * Both builds run through their shared libraries, as the front end links them. The page is the
 * composed 600-dpi card of the engine's extraction benchmark (a 3 x 4 table, a frame, an
 * underlined row, dashes, glyphs with bar strokes). Before timing, each is checked once: every
 * drawn rule is found within its thickness plus 2 pixels and every line lies on one (the
 * extractions), a component covers the middle of every drawn rule (the peer).
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "enomen.h"
#include "enomen_ksc.h"
#include "ksc_folder.h"
#include "ruled_line_cards.h"
#include "ruled_line_checks.h"

namespace {

linetest::RuledCard *g_card = nullptr;
vqtest::Pict g_page;

// One build's entries for the page's extraction.
struct Build {
    void (*initInfo)(ImageInfo *, int16_t);
    void (*clearInfo)(ImageInfo *);
    int (*shrink)(ImageInfo *);
    int (*extract)(ImageInfo *, RuledLinePair **);
};

const Build kKorean = {InitImageInfo_KSC, ClearImageInfo_KSC, make_shrink_image_all_KSC,
                       ExtractLines_KSC};
const Build kEngine = {InitImageInfo, ClearImageInfo, make_shrink_image_all, ExtractLines};

// The page's ImageInfo over its own copy of the pixels.
struct CardInfo {
    const Build &build;
    ImageInfo info;
    explicit CardInfo(const Build &b) : build(b) {
        build.initInfo(&info, g_page->res);
        if (VICopyCPictToCPict(g_page.get(), &info.pict[0]) != VI_OK) std::abort();
    }
    ~CardInfo() { build.clearInfo(&info); }
    CardInfo(const CardInfo &) = delete;
    CardInfo &operator=(const CardInfo &) = delete;
};

// "" when every drawn rule is found and every line lies on one.
std::string checkLines(const Build &build, const char *name) {
    CardInfo card(build);
    RuledLinePair *lines = nullptr;
    if (build.shrink(&card.info) != ENG_OK || build.extract(&card.info, &lines) != ENG_OK) {
        return std::string(name) + " failed";
    }
    int count = 0;
    const std::string problem = vqbench::linesOnRules(g_card->rules, *lines, &count);
    std::printf("%s: %d lines for %zu drawn rules\n", name, count, g_card->rules.size());
    return problem.empty() ? "" : std::string(name) + ": " + problem;
}

void extractBench(benchmark::State &state, const Build &build, const char *name) {
    if (!vqbench::checkOnce(state, name, [&] { return checkLines(build, name); })) return;
    CardInfo card(build);
    RuledLinePair *lines = nullptr;
    for (auto _ : state) {
        if (build.shrink(&card.info) != ENG_OK || build.extract(&card.info, &lines) != ENG_OK) {
            state.SkipWithError("extraction failed");
        }
    }
}

void KoreanExtractLines(benchmark::State &state) {
    extractBench(state, kKorean, "ExtractLines_KSC");
}

void EngineExtractLines(benchmark::State &state) {
    extractBench(state, kEngine, "ExtractLines");
}

#ifdef VQ_BENCH_OPENCV
// Line kernels of 0.16 x dpi.
int kernelLength() {
    return static_cast<int>(0.16 * g_page->res);
}

std::string checkPeer() {
    cv::setNumThreads(1);
    return vqbench::morphologyCoversRules(
        g_card->rules, vqbench::morphologyLines(vqbench::unpackedBits(*g_page), kernelLength()));
}

void OpenCvMorphologyLines(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "peer", checkPeer)) return;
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
#endif

}  // namespace

BENCHMARK(KoreanExtractLines)->Name("ExtractLines_KSC")->Unit(benchmark::kMillisecond);
BENCHMARK(EngineExtractLines)->Name("ExtractLines")->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvMorphologyLines)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    linetest::RuledCard card(600);
    g_card = &card;
    g_page = card.composer.render();
    std::printf("page: %d x %d at 600 dpi, 1 bit\n", g_page->width, g_page->height);
    const std::string folder = (std::filesystem::temp_directory_path() / "vq3_bench_KRN").string();
    const ksctest::KoreanFolder korean(folder);
    if (InitRecgLibrary_KSC(korean.path().c_str()) != ENG_OK) {
        std::fprintf(stderr, "the Korean build did not start on %s\n", folder.c_str());
        return 1;
    }
    initNodePools();  // the engine's pools (the Korean build's come with its start)
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("ExtractLines_KSC / ExtractLines", "ExtractLines_KSC", "ExtractLines",
                        "byte-wise scans and one-direction joins against the engine's stages");
    reporter.printRatio("ExtractLines_KSC / OpenCV morphology", "ExtractLines_KSC",
                        "OpenCvMorphologyLines",
                        "runs, the judging layout, band tests; the peer opens only");
    benchmark::Shutdown();
    freeAllNodePools();
    TerminateRecgLibrary_KSC();
    std::filesystem::remove_all(folder);
    return reporter.exitStatus();
}
