/*
 * otherbin_bench.cpp: three of the engine's further grey binarisations on a 600-dpi card
 * against OpenCV on the same grey image.
 *
 *   BiasedOtsu           binarizeGrayBiasedOtsu (mode 0, no polarity): one histogram, one
 *                        threshold, one comparison a pixel
 *   FixedBlocks          binarizeGrayFixedBlocks: statistics of 15-pixel blocks, a threshold
 *                        surface interpolated between their centres, one comparison a pixel
 *   EdgeImage            edgeImageOfGray: 255 - (|gx| + |gy|) of the 3 x 3 Sobel responses
 *   OpenCvOtsu           cv::threshold with THRESH_OTSU, one thread
 *   OpenCvAdaptiveMean   cv::adaptiveThreshold, mean of 15 x 15 windows, one thread
 *   OpenCvSobel          cv::Sobel in x and in y (16-bit) and cv::convertScaleAbs of each
 *
 * Before it is timed each of ours checks its result once: the biased page against a plain
 * threshold at the biased level, the fixed-block page against the hash recorded from a run
 * whose rules the unit tests check (a change of the result shows as a failed check), the edge
 * image's inner pixels against OpenCV's Sobel responses composed the same way.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "bit_images.h"
#include "enomen.h"
#include "engine_common.h"
#include "other_binarize.h"
#include "synthetic_images.h"
#include "imageprep/imageprep_stage.h"

#ifdef VQ_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using vqbench::greyCard;

template <class Run>
void timeInto(benchmark::State &state, Run run) {
    for (auto _ : state) {
        CPict out;
        InitCPictInfo(&out);
        if (run(&out) != ENG_OK) state.SkipWithError("the operation failed");
        benchmark::DoNotOptimize(out.data);
        ClearCPictInfo(&out);
    }
}

void BiasedOtsu(benchmark::State &state) {
    const CPict *grey = &greyCard();
    if (!vqbench::checkOnce(state, "biased", [grey]() -> std::string {
            vqtest::Pict out, plain;
            if (eng::binarizeGrayBiasedOtsu(grey, out.get(), 0, 0) != ENG_OK) return "failed";
            int16_t t = 0;
            eng::calcBiasedOtsuThresholdOfGray(&t, grey, nullptr, nullptr);
            makeBinImageByThreshold(grey, plain.get(), static_cast<uint8_t>(t));
            return vqtest::sameBits(*out, *plain) ? "" : "differs from a plain threshold";
        })) {
        return;
    }
    timeInto(state, [grey](CPict *out) { return eng::binarizeGrayBiasedOtsu(grey, out, 0, 0); });
}

void FixedBlocks(benchmark::State &state) {
    const CPict *grey = &greyCard();
    if (!vqbench::checkOnce(state, "fixed", [grey] {
            vqtest::Pict out;
            const auto status = static_cast<int16_t>(eng::binarizeGrayFixedBlocks(grey, out.get()));
            return vqbench::hashCheck(status, *out, 0x1e2867f8245b8a8fULL);
        })) {
        return;
    }
    timeInto(state, [grey](CPict *out) { return eng::binarizeGrayFixedBlocks(grey, out); });
}

#ifdef VQ_BENCH_OPENCV
// OpenCV's Sobel responses in x and y, each as its saturated absolute value.
void openCvSobel(const cv::Mat &source, cv::Mat &gx, cv::Mat &gy, cv::Mat &ax, cv::Mat &ay) {
    cv::Sobel(source, gx, CV_16S, 1, 0, 3);
    cv::Sobel(source, gy, CV_16S, 0, 1, 3);
    cv::convertScaleAbs(gx, ax);
    cv::convertScaleAbs(gy, ay);
}
#endif

void EdgeImage(benchmark::State &state) {
    const CPict *grey = &greyCard();
#ifdef VQ_BENCH_OPENCV
    if (!vqbench::checkOnce(state, "edges", [grey]() -> std::string {
            vqtest::Pict out;
            if (eng::edgeImageOfGray(grey, out.get()) != ENG_OK) return "failed";
            cv::Mat gx, gy, ax, ay, sum;
            openCvSobel(vqbench::greyMat(*grey), gx, gy, ax, ay);
            cv::add(ax, ay, sum);  // saturates at 255, as 255 - m stops at 0
            const cv::Mat expected = 255 - sum;
            const cv::Mat ours = vqbench::greyMat(*out);
            const cv::Rect inner(1, 1, grey->width - 2, grey->height - 2);
            return cv::countNonZero(ours(inner) != expected(inner)) == 0 ? ""
                                                                         : "differs from Sobel";
        })) {
        return;
    }
#endif
    timeInto(state, [grey](CPict *out) { return eng::edgeImageOfGray(grey, out); });
}

#ifdef VQ_BENCH_OPENCV
void OpenCvOtsu(benchmark::State &state) {
    cv::setNumThreads(1);
    const cv::Mat source = vqbench::greyMat(greyCard());
    cv::Mat result;
    for (auto _ : state) {
        cv::threshold(source, result, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
        benchmark::DoNotOptimize(result.data);
    }
}

void OpenCvAdaptiveMean(benchmark::State &state) {
    cv::setNumThreads(1);
    const cv::Mat source = vqbench::greyMat(greyCard());
    cv::Mat result;
    for (auto _ : state) {
        cv::adaptiveThreshold(source, result, 255, cv::ADAPTIVE_THRESH_MEAN_C,
                              cv::THRESH_BINARY_INV, 15, 0);
        benchmark::DoNotOptimize(result.data);
    }
}

void OpenCvSobel(benchmark::State &state) {
    cv::setNumThreads(1);
    const cv::Mat source = vqbench::greyMat(greyCard());
    cv::Mat gx, gy, ax, ay;
    for (auto _ : state) {
        openCvSobel(source, gx, gy, ax, ay);
        benchmark::DoNotOptimize(ax.data);
        benchmark::DoNotOptimize(ay.data);
    }
}
#endif

}  // namespace

BENCHMARK(BiasedOtsu)->Unit(benchmark::kMillisecond);
BENCHMARK(FixedBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(EdgeImage)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvOtsu)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvAdaptiveMean)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvSobel)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    const CPict &g = greyCard();
    std::printf("card: %d x %d grey, 600 dpi\n", g.width, g.height);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("biased Otsu / OpenCV Otsu", "BiasedOtsu", "OpenCvOtsu",
                        "goal: at most 1.5");
    reporter.printRatio("fixed blocks / OpenCV adaptive", "FixedBlocks", "OpenCvAdaptiveMean",
                        "goal: at most 1.5; interpolates a threshold surface between blocks");
    reporter.printRatio("edge image / OpenCV Sobel x, y", "EdgeImage", "OpenCvSobel",
                        "goal: at most 1.5; also composes 255 - (|gx| + |gy|)");
    benchmark::Shutdown();
    return reporter.exitStatus();
}
