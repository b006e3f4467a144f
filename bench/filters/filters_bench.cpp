/*
 * filters_bench.cpp: the neighbourhood filters on a 600-dpi grey card, against OpenCV.
 *
 *   Median3x3 / OpenCvMedianBlur          VIMedianFilter, cv::medianBlur with aperture 3
 *   Blur3x3 / OpenCvGaussianBlur3x3       VIBlurFilter radius 1 sigma 1, cv::GaussianBlur 3 x 3
 *   Blur7x7 / OpenCvGaussianBlur7x7       VIBlurFilter radius 0 sigma 1 (7 x 7), the same in
 *                                         OpenCV
 *
 * The card is a synthetic 600-dpi colour card of 2150 x 1300 pixels turned grey in memory.
 * OpenCV runs with one thread. Each of our filters gives its target a new zero-filled buffer
 * holding a copy of the source (the specified contract; the border keeps the source values)
 * and releases it after the run; OpenCV writes into the same matrix every time. After the runs
 * the report prints each time and the ratios.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench_ratio.h"
#include "synthetic_images.h"
#include "vktimgio.h"

#ifdef VQ_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

const CPict &grayCard() {
    static vqtest::Pict grey = [] {
        vqtest::Pict card = vqtest::makeColorCard(2150, 1300, 600, 1);
        vqtest::Pict p;
        if (Convert24BitColorImageTo8BitGrayscaleImage(card.get(), p.get()) != VI_OK) {
            std::abort();
        }
        return p;
    }();
    return *grey;
}

template <class Filter>
void runFilter(benchmark::State &state, Filter filter) {
    const CPict &grey = grayCard();
    for (auto _ : state) {
        CPict out;
        InitCPictInfo(&out);
        if (filter(&grey, &out) != VI_OK) state.SkipWithError("filter failed");
        benchmark::DoNotOptimize(out.data);
        ClearCPictInfo(&out);
    }
}

void Median3x3(benchmark::State &state) {
    runFilter(state, VIMedianFilter);
}

void Blur3x3(benchmark::State &state) {
    runFilter(state, [](const CPict *s, CPict *d) { return VIBlurFilter(s, d, 1, 1); });
}

void Blur7x7(benchmark::State &state) {
    runFilter(state, [](const CPict *s, CPict *d) { return VIBlurFilter(s, d, 0, 1); });
}

#ifdef VQ_BENCH_OPENCV
template <class Op>
void runOpenCv(benchmark::State &state, Op op) {
    cv::setNumThreads(1);
    const CPict &grey = grayCard();
    cv::Mat source(grey.height, grey.width, CV_8UC1, grey.data, static_cast<size_t>(grey.cje));
    cv::Mat result;
    for (auto _ : state) {
        op(source, result);
        benchmark::DoNotOptimize(result.data);
    }
}

void OpenCvMedianBlur(benchmark::State &state) {
    runOpenCv(state, [](const cv::Mat &s, cv::Mat &d) { cv::medianBlur(s, d, 3); });
}

void OpenCvGaussianBlur3x3(benchmark::State &state) {
    runOpenCv(state, [](const cv::Mat &s, cv::Mat &d) { cv::GaussianBlur(s, d, {3, 3}, 1.0); });
}

void OpenCvGaussianBlur7x7(benchmark::State &state) {
    runOpenCv(state, [](const cv::Mat &s, cv::Mat &d) { cv::GaussianBlur(s, d, {7, 7}, 1.0); });
}
#endif

}  // namespace

BENCHMARK(Median3x3)->Unit(benchmark::kMillisecond);
BENCHMARK(Blur3x3)->Unit(benchmark::kMillisecond);
BENCHMARK(Blur7x7)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvMedianBlur)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvGaussianBlur3x3)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvGaussianBlur7x7)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("card: %d x %d grey at 600 dpi\n", grayCard().width, grayCard().height);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("3 x 3 median / OpenCV medianBlur", "Median3x3", "OpenCvMedianBlur",
                        "goal: at most 1.5; ours also allocates and copies the target");
    reporter.printRatio("3 x 3 Gaussian / OpenCV GaussianBlur", "Blur3x3", "OpenCvGaussianBlur3x3",
                        "goal: at most 1.5; ours is exact to the double-precision window sum");
    reporter.printRatio("7 x 7 Gaussian / OpenCV GaussianBlur", "Blur7x7", "OpenCvGaussianBlur7x7",
                        "goal: at most 1.5; ours is exact to the double-precision window sum");
    benchmark::Shutdown();
    return 0;
}
