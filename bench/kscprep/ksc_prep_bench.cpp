/*
 * ksc_prep_bench.cpp: the Korean camera binarisation on a 600-dpi grey card, beside the
 * engine's and OpenCV's on the same image in the same run.
 *
 *   KoreanLocalMean      LocalMeanDifferBinarize_KSC (libeNomenLibKSC1)
 *   EngineLocalMean      LocalMeanDifferBinarize (libeNomenLib12)
 *   OpenCvAdaptiveMean   cv::adaptiveThreshold, mean of 57 x 57 windows (the camera
 *                        binarisation's window at 600 dpi), offset 10, one thread
 *
 * The card is the synthetic grey card of 2150 x 1300 pixels (vqbench::greyCard). Before it is
 * timed the Korean page is checked once to equal the engine's bit for bit (the two builds
 * compute the same page); OpenCV's result is checked for its size. The camera binarisation
 * does more than the peer (the image type, a provisional page and its character resolution,
 * the local mean differences at eight points); the report says so beside the ratios.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "enomen.h"
#include "enomen_ksc.h"
#include "synthetic_images.h"
#include "vktimgio.h"

#ifdef VQ_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using vqbench::greyCard;
using Binarize = int16_t (*)(CPict *, CPict *);

// The engine's and the Korean page of the card: empty when both are made and equal.
std::string samePages() {
    vqtest::Pict a, b, sa, sb;
    VICopyCPictToCPict(&greyCard(), sa.get());
    VICopyCPictToCPict(&greyCard(), sb.get());
    const int16_t engine = LocalMeanDifferBinarize(sa.get(), a.get());
    const int16_t korean = LocalMeanDifferBinarize_KSC(sb.get(), b.get());
    if (engine != ENG_OK || korean != ENG_OK) return "a binarisation failed";
    if (a->cje != b->cje || a->height != b->height ||
        std::memcmp(a->data, b->data, static_cast<size_t>(a->cje) * a->height) != 0) {
        return "the Korean page differs from the engine's";
    }
    return {};
}

void runCamera(benchmark::State &state, Binarize binarize) {
    if (!vqbench::checkOnce(state, "pages", samePages)) return;
    vqtest::Pict source;
    VICopyCPictToCPict(&greyCard(), source.get());
    for (auto _ : state) {
        CPict out;
        InitCPictInfo(&out);
        if (binarize(source.get(), &out) != ENG_OK) state.SkipWithError("binarisation failed");
        benchmark::DoNotOptimize(out.data);
        ClearCPictInfo(&out);
    }
}

void KoreanLocalMean(benchmark::State &state) {
    runCamera(state, LocalMeanDifferBinarize_KSC);
}

void EngineLocalMean(benchmark::State &state) {
    runCamera(state, LocalMeanDifferBinarize);
}

#ifdef VQ_BENCH_OPENCV
void OpenCvAdaptiveMean(benchmark::State &state) {
    cv::setNumThreads(1);
    const cv::Mat source = vqbench::greyMat(greyCard());
    cv::Mat result;
    cv::adaptiveThreshold(source, result, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV,
                          57, 10);
    if (result.empty() || result.size() != source.size() || result.type() != CV_8UC1) {
        state.SkipWithError("OpenCV gave no result of the card's size");
        return;
    }
    for (auto _ : state) {
        cv::adaptiveThreshold(source, result, 255, cv::ADAPTIVE_THRESH_MEAN_C,
                              cv::THRESH_BINARY_INV, 57, 10);
        benchmark::DoNotOptimize(result.data);
    }
}
#endif

}  // namespace

BENCHMARK(KoreanLocalMean)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineLocalMean)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvAdaptiveMean)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    const CPict &g = greyCard();
    std::printf("card: %d x %d grey, 600 dpi\n", g.width, g.height);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("Korean camera binarisation / the engine's", "KoreanLocalMean",
                        "EngineLocalMean", "the same page; goal: about 1");
#ifdef VQ_BENCH_OPENCV
    reporter.printRatio("Korean camera binarisation / OpenCV adaptive mean", "KoreanLocalMean",
                        "OpenCvAdaptiveMean",
                        "goal: at most 1.5; ours also types the image and measures its "
                        "character resolution");
    reporter.printRatio("engine camera binarisation / OpenCV adaptive mean", "EngineLocalMean",
                        "OpenCvAdaptiveMean", "the same goal");
#endif
    return reporter.exitStatus();
}
