/*
 * ksc_vdpi_bench.cpp: the Korean virtual resolution of a 600-dpi Korean card beside the
 * engine's and OpenCV's labelling of the same page in the same run, the two engine libraries
 * linked shared (exports only).
 *
 *   KoreanVirtualDpi     getVirtualDpi_KSC (libeNomenLibKSC1, started on a small Korean folder)
 *   EngineVirtualDpi     getVirtualDpi (libeNomenLib12, its node pools prepared)
 *   OpenCvComponents     cv::connectedComponentsWithStats, 8-connected, one thread
 *
 * Before timing each measure is checked once to answer 1 with a resolution of at least 80.
 * The card holds under 8,000 components, so neither measure changes its pixels and every
 * iteration measures the same page. The measures label the page twice and classify and
 * merge its boxes; the report says so beside the ratios.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "enomen.h"
#include "enomen_ksc.h"
#include "enomen_layout.h"
#include "enomen_pools.h"
#include "korean_card.h"
#include "ksc_folder.h"

namespace {

using Measure = int (*)(int16_t *, CPict *);

std::string answers(Measure measure) {
    CPict page = kscbench::koreanCard();
    int16_t dpi = -1;
    const int status = measure(&dpi, &page);
    if (status != 1 || dpi < 80) {
        return "status " + std::to_string(status) + ", resolution " + std::to_string(dpi);
    }
    return {};
}

void runMeasure(benchmark::State &state, const char *key, Measure measure) {
    if (!vqbench::checkOnce(state, key, [&] { return answers(measure); })) return;
    CPict page = kscbench::koreanCard();
    int16_t dpi = -1;
    for (auto _ : state) {
        if (measure(&dpi, &page) != 1) state.SkipWithError("the measure failed");
        benchmark::DoNotOptimize(dpi);
    }
    state.counters["dpi"] = dpi;
}

void KoreanVirtualDpi(benchmark::State &state) {
    runMeasure(state, "korean", getVirtualDpi_KSC);
}

void EngineVirtualDpi(benchmark::State &state) {
    runMeasure(state, "engine", getVirtualDpi);
}

#ifdef VQ_BENCH_OPENCV
void OpenCvComponents(benchmark::State &state) {
    vqbench::openCvComponents(state, kscbench::koreanCard());
}
#endif

}  // namespace

BENCHMARK(KoreanVirtualDpi)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineVirtualDpi)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvComponents)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    const ksctest::KoreanFolder folder(
        (std::filesystem::temp_directory_path() / "vq3_bench_kscvdpi_KRN").string());
    if (InitRecgLibrary_KSC(folder.path().c_str()) != 1) {
        std::fprintf(stderr, "the Korean library does not start on %s\n", folder.path().c_str());
        return 1;
    }
    initNodePools();
    const CPict &card = kscbench::koreanCard();
    std::printf("card: %d x %d black and white, 600 dpi, Hangul in Noto Sans CJK KR\n",
                card.width, card.height);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("Korean virtual resolution / the engine's", "KoreanVirtualDpi",
                        "EngineVirtualDpi", "the same steps on the Korean record");
#ifdef VQ_BENCH_OPENCV
    reporter.printRatio("Korean virtual resolution / OpenCV labelling", "KoreanVirtualDpi",
                        "OpenCvComponents",
                        "ours labels twice, classifies, merges and measures the boxes");
    reporter.printRatio("engine virtual resolution / OpenCV labelling", "EngineVirtualDpi",
                        "OpenCvComponents", "the same work");
#endif
    freeAllNodePools();
    TerminateRecgLibrary_KSC();
    std::filesystem::remove_all(folder.path());
    return reporter.exitStatus();
}
