/*
 * ksc_direction_bench.cpp: the Korean writing-direction probe of a 600-dpi Korean card, which
 * no export reaches alone, on libeNomenLibKSC1's static archive alone, beside OpenCV's
 * labelling of the same page in the same run.
 *
 *   KoreanWritingDirection   eng::detectWritingDirection_KSC
 *   OpenCvComponents         cv::connectedComponentsWithStats, 8-connected, one thread
 *
 * Before timing the probe is checked once to find the card horizontal (2). The probe changes
 * no pixel. It labels the page and lays it out up to its lines and large regions; the report
 * says so beside the ratio.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "enomen.h"
#include "enomen_pools.h"
#include "korean_card.h"
#include "ksc_layout.h"

namespace {

std::string horizontal() {
    CPict page = kscbench::koreanCard();
    int16_t result = 0;
    const int status = eng::detectWritingDirection_KSC(&result, &page);
    if (status != 1 || result != 2) {
        return "status " + std::to_string(status) + ", answer " + std::to_string(result);
    }
    return {};
}

void KoreanWritingDirection(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "direction", horizontal)) return;
    CPict page = kscbench::koreanCard();
    int16_t result = 0;
    for (auto _ : state) {
        if (eng::detectWritingDirection_KSC(&result, &page) != 1) {
            state.SkipWithError("the probe failed");
        }
        benchmark::DoNotOptimize(result);
    }
}

#ifdef VQ_BENCH_OPENCV
void OpenCvComponents(benchmark::State &state) {
    vqbench::openCvComponents(state, kscbench::koreanCard());
}
#endif

}  // namespace

BENCHMARK(KoreanWritingDirection)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvComponents)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    initNodePools();
    eng::initLayoutParams_KSC();
    const CPict &card = kscbench::koreanCard();
    std::printf("card: %d x %d black and white, 600 dpi, Hangul in Noto Sans CJK KR\n",
                card.width, card.height);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
#ifdef VQ_BENCH_OPENCV
    reporter.printRatio("Korean writing-direction probe / OpenCV labelling",
                        "KoreanWritingDirection", "OpenCvComponents",
                        "ours labels and lays the page out up to lines and large regions");
#endif
    freeAllNodePools();
    return reporter.exitStatus();
}
