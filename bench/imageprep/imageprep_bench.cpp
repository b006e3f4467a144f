/*
 * imageprep_bench.cpp: the engine's camera binarisation and block Otsu binarisation of a
 * 600-dpi card against OpenCV on the same grey image.
 *
 *   LocalMeanDiffer      LocalMeanDifferBinarize on the colour card: the grey conversion, the
 *                        image type, a provisional page and its character resolution, then the
 *                        local mean differences over windows of 57 x 57 at eight points
 *   BlockOtsu            binarizeGrayBlockOtsu on the grey card
 *   OpenCvAdaptiveMean   cv::adaptiveThreshold, mean of 57 x 57 windows, offset 10, one thread
 *   OpenCvOtsu           cv::threshold with THRESH_OTSU, one thread
 *
 * The card is the synthetic 600-dpi colour card of 2150 x 1300 pixels (vqtest::makeColorCard);
 * the peers get its grey form. Before it is timed each binarisation checks once that its
 * result has the hash recorded from the plain loops; OpenCV's results are checked for their
 * size, and the report says how many pixels the camera page and OpenCV's adaptive page share.
 * After the runs the report prints the median times and their ratios.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "enomen.h"
#include "synthetic_images.h"
#include "vktimgio.h"
#include "imageprep/imageprep_stage.h"

#ifdef VQ_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using vqbench::colourCard;
using vqbench::greyCard;

void LocalMeanDiffer(benchmark::State &state) {
    initNodePools();
    const bool good = vqbench::checkOnce(state, "camera", [] {
        vqtest::Pict source, out;
        VICopyCPictToCPict(&colourCard(), source.get());
        const auto status = static_cast<int16_t>(LocalMeanDifferBinarize(source.get(), out.get()));
        return vqbench::hashCheck(status, *out, 0x40a63a8ca766c9bcULL);
    });
    if (good) {
        vqtest::Pict source;
        VICopyCPictToCPict(&colourCard(), source.get());
        for (auto _ : state) {
            CPict out;
            InitCPictInfo(&out);
            if (LocalMeanDifferBinarize(source.get(), &out) != ENG_OK) {
                state.SkipWithError("binarisation failed");
            }
            benchmark::DoNotOptimize(out.data);
            ClearCPictInfo(&out);
        }
    }
    freeAllNodePools();
}

void BlockOtsu(benchmark::State &state) {
    vqtest::Pict grey;
    VICopyCPictToCPict(&greyCard(), grey.get());
    if (!vqbench::checkOnce(state, "block", [&] {
            vqtest::Pict out;
            const auto status = static_cast<int16_t>(binarizeGrayBlockOtsu(grey.get(), out.get()));
            return vqbench::hashCheck(status, *out, 0xbd1372ca5eaca7a4ULL);
        })) {
        return;
    }
    for (auto _ : state) {
        CPict out;
        InitCPictInfo(&out);
        if (binarizeGrayBlockOtsu(grey.get(), &out) != ENG_OK) {
            state.SkipWithError("binarisation failed");
        }
        benchmark::DoNotOptimize(out.data);
        ClearCPictInfo(&out);
    }
}

#ifdef VQ_BENCH_OPENCV
// False (and the benchmark failed) when OpenCV's result is not a grey image of the card's size.
bool peerGood(benchmark::State &state, const cv::Mat &source, const cv::Mat &result) {
    if (!result.empty() && result.size() == source.size() && result.type() == CV_8UC1) return true;
    state.SkipWithError("OpenCV gave no result of the card's size");
    return false;
}

void OpenCvAdaptiveMean(benchmark::State &state) {
    cv::setNumThreads(1);
    const cv::Mat source = vqbench::greyMat(greyCard());
    cv::Mat result;
    cv::adaptiveThreshold(source, result, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV,
                          57, 10);
    if (!peerGood(state, source, result)) return;
    for (auto _ : state) {
        cv::adaptiveThreshold(source, result, 255, cv::ADAPTIVE_THRESH_MEAN_C,
                              cv::THRESH_BINARY_INV, 57, 10);
        benchmark::DoNotOptimize(result.data);
    }
}

void OpenCvOtsu(benchmark::State &state) {
    cv::setNumThreads(1);
    const cv::Mat source = vqbench::greyMat(greyCard());
    cv::Mat result;
    cv::threshold(source, result, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    if (!peerGood(state, source, result)) return;
    for (auto _ : state) {
        cv::threshold(source, result, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
        benchmark::DoNotOptimize(result.data);
    }
}

// The share of the card's pixels on which the camera page and OpenCV's adaptive page agree.
void printAgreement() {
    initNodePools();
    vqtest::Pict source, page;
    VICopyCPictToCPict(&colourCard(), source.get());
    LocalMeanDifferBinarize(source.get(), page.get());
    freeAllNodePools();
    cv::Mat adaptive;
    cv::adaptiveThreshold(vqbench::greyMat(greyCard()), adaptive, 1, cv::ADAPTIVE_THRESH_MEAN_C,
                          cv::THRESH_BINARY_INV, 57, 10);
    const cv::Mat ours = vqbench::unpackedBits(*page);
    const double same =
        1.0 - cv::countNonZero(ours != adaptive) / static_cast<double>(ours.rows) / ours.cols;
    std::printf("camera page and OpenCV's adaptive page agree on %.2f %% of the pixels\n",
                100 * same);
}
#endif

}  // namespace

BENCHMARK(LocalMeanDiffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BlockOtsu)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvAdaptiveMean)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvOtsu)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    const CPict &c = colourCard();
    std::printf("card: %d x %d colour, 600 dpi\n", c.width, c.height);
#ifdef VQ_BENCH_OPENCV
    printAgreement();
#endif
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("camera binarisation / OpenCV adaptive", "LocalMeanDiffer",
                        "OpenCvAdaptiveMean",
                        "does more: grey conversion, image type, a provisional page and its "
                        "character resolution, eight window tests a pixel");
    reporter.printRatio("block Otsu / OpenCV adaptive", "BlockOtsu", "OpenCvAdaptiveMean",
                        "goal: at most 1.5; builds a threshold surface");
    reporter.printRatio("block Otsu / OpenCV Otsu", "BlockOtsu", "OpenCvOtsu",
                        "block statistics, surface, comparison against one histogram");
    benchmark::Shutdown();
    return reporter.exitStatus();
}
