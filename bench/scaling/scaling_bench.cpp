/*
 * scaling_bench.cpp: enlarging and shrinking a 600-dpi grey card against OpenCV's resize.
 *
 *   Expand1_5/modeN     MakeExpandImageFromPict by 1.5, modes 0 (nearest), 1 (cosine 2 x 2),
 *                       2 (Lagrange 3 x 3, doubles), 3 (Lagrange 3 x 3, fixed point)
 *   Shrink0_37/modeN    MakeShrinkImageFromPict by 0.37, modes 0 (sampling), 1 (3 x 3 block
 *                       averages)
 *   OpenCvResize/...    cv::resize by 1.5 (INTER_NEAREST, INTER_LINEAR, INTER_CUBIC) and by
 *                       0.37 (INTER_NEAREST, INTER_AREA)
 *
 * The card is a synthetic 600-dpi colour card of 2150 x 1300 pixels turned grey; OpenCV runs on
 * one thread. After the runs the report prints each pair's ratio. The peers are the closest ones,
 * not equal work: the cosine mode weighs 2 x 2 pixels through a product table like INTER_LINEAR
 * but with raised-cosine weights; the Lagrange modes weigh 3 x 3 pixels where INTER_CUBIC weighs
 * 4 x 4; INTER_AREA averages the exact area of each result pixel where mode 1 averages whole
 * blocks of trunc(1 / f + 0.5) pixels.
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

constexpr double kEnlarge = 1.5;
constexpr double kShrink = 0.37;

const CPict &greyCard() {
    static vqtest::Pict grey = [] {
        vqtest::Pict card = vqtest::makeColorCard(2150, 1300, 600, 1);
        vqtest::Pict g;
        if (Convert24BitColorImageTo8BitGrayscaleImage(card.get(), g.get()) != VI_OK) std::abort();
        return g;
    }();
    return *grey;
}

void Expand1_5(benchmark::State &state, int16_t mode) {
    for (auto _ : state) {
        CPict out;
        InitCPictInfo(&out);
        if (MakeExpandImageFromPict(&greyCard(), &out, mode, 0, kEnlarge) != VI_OK) {
            state.SkipWithError("enlargement failed");
        }
        benchmark::DoNotOptimize(out.data);
        ClearCPictInfo(&out);
    }
}

void Shrink0_37(benchmark::State &state, int16_t mode) {
    for (auto _ : state) {
        CPict out;
        InitCPictInfo(&out);
        if (MakeShrinkImageFromPict(&greyCard(), &out, mode, kShrink) != VI_OK) {
            state.SkipWithError("shrink failed");
        }
        benchmark::DoNotOptimize(out.data);
        ClearCPictInfo(&out);
    }
}

#ifdef VQ_BENCH_OPENCV
cv::Mat cardMat() {
    const CPict &g = greyCard();
    return cv::Mat(g.height, g.width, CV_8UC1, g.data, static_cast<size_t>(g.cje));
}

void OpenCvResize(benchmark::State &state, double factor, int interpolation) {
    cv::setNumThreads(1);
    const cv::Mat source = cardMat();
    for (auto _ : state) {
        cv::Mat result;  // a fresh result each time, as the library allocates its own
        cv::resize(source, result, cv::Size(), factor, factor, interpolation);
        benchmark::DoNotOptimize(result.data);
    }
}
#endif

}  // namespace

BENCHMARK_CAPTURE(Expand1_5, mode0, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Expand1_5, mode1, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Expand1_5, mode2, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Expand1_5, mode3, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Shrink0_37, mode0, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Shrink0_37, mode1, 1)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK_CAPTURE(OpenCvResize, expandNearest, kEnlarge, cv::INTER_NEAREST)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCvResize, expandLinear, kEnlarge, cv::INTER_LINEAR)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCvResize, expandCubic, kEnlarge, cv::INTER_CUBIC)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCvResize, shrinkNearest, kShrink, cv::INTER_NEAREST)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCvResize, shrinkArea, kShrink, cv::INTER_AREA)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    const CPict &g = greyCard();
    std::printf("card: %d x %d grey, 600 dpi\n", g.width, g.height);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("enlarge 1.5 mode 0 / INTER_NEAREST", "Expand1_5/mode0",
                        "OpenCvResize/expandNearest", "same work");
    reporter.printRatio("enlarge 1.5 mode 1 / INTER_LINEAR", "Expand1_5/mode1",
                        "OpenCvResize/expandLinear", "2 x 2 cosine table vs linear");
    reporter.printRatio("enlarge 1.5 mode 2 / INTER_CUBIC", "Expand1_5/mode2",
                        "OpenCvResize/expandCubic", "3 x 3 in doubles vs 4 x 4 fixed");
    reporter.printRatio("enlarge 1.5 mode 3 / INTER_CUBIC", "Expand1_5/mode3",
                        "OpenCvResize/expandCubic", "3 x 3 fixed point vs 4 x 4 fixed");
    reporter.printRatio("shrink 0.37 mode 0 / INTER_NEAREST", "Shrink0_37/mode0",
                        "OpenCvResize/shrinkNearest", "same work");
    reporter.printRatio("shrink 0.37 mode 1 / INTER_AREA", "Shrink0_37/mode1",
                        "OpenCvResize/shrinkArea", "3 x 3 blocks vs exact areas");
    benchmark::Shutdown();
    return 0;
}
