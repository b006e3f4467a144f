/*
 * binarize_bench.cpp: binarisations and the skew estimate of a 600-dpi grey card against
 * OpenCV on the same image.
 *
 *   CardThreshold        method 7, CLMakeBinDataFromGrayscaleData
 *   BlockAdaptive        method 4, MakeBinDataFromGrayscaleData
 *   FixedDivision        method 2, VIDevideFixedGrayImage2
 *   TwoPassCard          CLMakeBinDataFromGrayscaleData2 (a sparse card: one pass and the
 *                        reversed-region search)
 *   SkewEstimate         VIAutoSkewWhole on a level card: the fixed-division working copy and
 *                        the estimate, nothing rotated
 *   OpenCvOtsu           cv::threshold with THRESH_OTSU, one thread
 *   OpenCvAdaptiveMean   cv::adaptiveThreshold, mean of 81 x 81 windows, one thread
 *
 * The card is a synthetic 600-dpi colour card of 2150 x 1300 pixels turned grey. After the runs
 * the report prints each time and the ratios.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "synthetic_images.h"
#include "vktimgio.h"

#ifdef VQ_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using vqbench::greyCard;

template <class Binarize>
void runBinarization(benchmark::State &state, Binarize binarize) {
    for (auto _ : state) {
        CPict out;
        InitCPictInfo(&out);
        if (binarize(&out) != VI_OK) state.SkipWithError("binarisation failed");
        benchmark::DoNotOptimize(out.data);
        ClearCPictInfo(&out);
    }
}

void CardThreshold(benchmark::State &state) {
    runBinarization(state,
                    [](CPict *out) { return CLMakeBinDataFromGrayscaleData(&greyCard(), out, 0); });
}

void BlockAdaptive(benchmark::State &state) {
    runBinarization(
        state, [](CPict *out) { return MakeBinDataFromGrayscaleData(&greyCard(), out, 0, 0); });
}

void FixedDivision(benchmark::State &state) {
    CPict view = greyCard();  // shares the pixels
    runBinarization(state, [&view](CPict *out) { return VIDevideFixedGrayImage2(&view, out, 0); });
}

void TwoPassCard(benchmark::State &state) {
    runBinarization(
        state, [](CPict *out) { return CLMakeBinDataFromGrayscaleData2(&greyCard(), out, 0); });
}

void SkewEstimate(benchmark::State &state) {
    for (auto _ : state) {
        CPict out;
        InitCPictInfo(&out);
        double angle = 0;
        const int16_t status = VIAutoSkewWhole(&greyCard(), &out, 0, 2, &angle, VI_CANVAS_ENLARGE);
        if (status == VI_ERR_MEMORY) state.SkipWithError("skew estimate failed");
        benchmark::DoNotOptimize(angle);
        ClearCPictInfo(&out);
    }
}

#ifdef VQ_BENCH_OPENCV
cv::Mat cardMat() {
    return vqbench::greyMat(greyCard());
}

void OpenCvOtsu(benchmark::State &state) {
    cv::setNumThreads(1);
    const cv::Mat source = cardMat();
    cv::Mat result;
    for (auto _ : state) {
        cv::threshold(source, result, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
        benchmark::DoNotOptimize(result.data);
    }
}

void OpenCvAdaptiveMean(benchmark::State &state) {
    cv::setNumThreads(1);
    const cv::Mat source = cardMat();
    cv::Mat result;
    for (auto _ : state) {
        cv::adaptiveThreshold(source, result, 255, cv::ADAPTIVE_THRESH_MEAN_C,
                              cv::THRESH_BINARY_INV, 81, 10);
        benchmark::DoNotOptimize(result.data);
    }
}
#endif

}  // namespace

BENCHMARK(CardThreshold)->Unit(benchmark::kMillisecond);
BENCHMARK(BlockAdaptive)->Unit(benchmark::kMillisecond);
BENCHMARK(FixedDivision)->Unit(benchmark::kMillisecond);
BENCHMARK(TwoPassCard)->Unit(benchmark::kMillisecond);
BENCHMARK(SkewEstimate)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvOtsu)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvAdaptiveMean)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    const CPict &g = greyCard();
    std::printf("card: %d x %d grey, 600 dpi\n", g.width, g.height);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("card threshold (method 7) / OpenCV Otsu", "CardThreshold", "OpenCvOtsu",
                        "goal: at most 1.5; two half-page histograms against one");
    reporter.printRatio("block-adaptive (method 4) / OpenCV adaptive", "BlockAdaptive",
                        "OpenCvAdaptiveMean", "goal: at most 1.5");
    reporter.printRatio("block-adaptive (method 4) / OpenCV Otsu", "BlockAdaptive", "OpenCvOtsu",
                        "two passes: block statistics, packing");
    reporter.printRatio("fixed division (method 2) / OpenCV adaptive", "FixedDivision",
                        "OpenCvAdaptiveMean", "goal: at most 1.5; builds a threshold surface");
    reporter.printRatio("two-pass card / OpenCV adaptive", "TwoPassCard", "OpenCvAdaptiveMean",
                        "does more: also labels black and white components");
    reporter.printRatio("skew estimate / OpenCV adaptive", "SkewEstimate", "OpenCvAdaptiveMean",
                        "no OpenCV peer: fixed division, labelling, angle search");
    benchmark::Shutdown();
    return 0;
}
