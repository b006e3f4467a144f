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
 * holding a copy of the source (the filters' contract; the border keeps the source values)
 * and releases it after the run; OpenCV writes into the same matrix every time. Before it is
 * timed each filter checks its result once: the median equals OpenCV's inside the border (where
 * OpenCV replicates the edge and ours keeps the source), the Gaussians lie within one level of
 * OpenCV's there (ours rounds the exact window sum, OpenCV its fixed-point one), and every result
 * has the hash recorded from the plain loops. After the runs the report prints the median times
 * and their ratios.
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
using Filter = int16_t (*)(const CPict *, CPict *);

#ifdef VQ_BENCH_OPENCV
// OpenCV's result of op on the card, for the checks.
template <class Op>
cv::Mat peerOf(Op op) {
    cv::setNumThreads(1);
    cv::Mat result;
    op(vqbench::greyMat(greyCard()), result);
    return result;
}
#endif

// Times a filter after checking once that its result has the recorded hash and, inside a
// border of h pixels, lies within tolerance of the peer's.
template <class F, class Peer>
void runFilter(benchmark::State &state, const char *key, F filter, uint64_t recorded,
               [[maybe_unused]] Peer peer, [[maybe_unused]] int tolerance, [[maybe_unused]] int h) {
    const CPict &grey = greyCard();
    const bool good = vqbench::checkOnce(state, key, [&] {
        vqtest::Pict out;
        std::string verdict = vqbench::hashCheck(filter(&grey, out.get()), *out, recorded);
#ifdef VQ_BENCH_OPENCV
        if (verdict.empty()) {
            const cv::Mat theirs = peerOf(peer);
            const cv::Mat inner = theirs(cv::Rect(h, h, grey.width - 2 * h, grey.height - 2 * h));
            CPict view = *out;  // the same pixels inside the border
            view.data += static_cast<size_t>(h) * view.cje + h;
            view.width -= 2 * h;
            view.height -= 2 * h;
            verdict = vqbench::peerCheck(view, inner, tolerance);
        }
#endif
        return verdict;
    });
    if (!good) return;
    for (auto _ : state) {
        CPict out;
        InitCPictInfo(&out);
        if (filter(&grey, &out) != VI_OK) state.SkipWithError("filter failed");
        benchmark::DoNotOptimize(out.data);
        ClearCPictInfo(&out);
    }
}

#ifdef VQ_BENCH_OPENCV
const auto kMedianPeer = [](const cv::Mat &s, cv::Mat &d) { cv::medianBlur(s, d, 3); };
const auto kBlur3Peer = [](const cv::Mat &s, cv::Mat &d) { cv::GaussianBlur(s, d, {3, 3}, 1.0); };
const auto kBlur7Peer = [](const cv::Mat &s, cv::Mat &d) { cv::GaussianBlur(s, d, {7, 7}, 1.0); };
#else
constexpr int kMedianPeer = 0, kBlur3Peer = 0, kBlur7Peer = 0;
#endif

void Median3x3(benchmark::State &state) {
    runFilter(state, "median", VIMedianFilter, 0x6a62a5294c070fb5ULL, kMedianPeer, 0, 1);
}

void Blur3x3(benchmark::State &state) {
    runFilter(
        state, "blur3", [](const CPict *s, CPict *d) { return VIBlurFilter(s, d, 1, 1); },
        0xc84106b42cffc0bbULL, kBlur3Peer, 1, 1);
}

void Blur7x7(benchmark::State &state) {
    runFilter(
        state, "blur7", [](const CPict *s, CPict *d) { return VIBlurFilter(s, d, 0, 1); },
        0xb5a4afc0ffd965a4ULL, kBlur7Peer, 1, 3);
}

#ifdef VQ_BENCH_OPENCV
template <class Op>
void runOpenCv(benchmark::State &state, const char *key, Op op) {
    if (!vqbench::checkOnce(state, key, [&]() -> std::string {
            return peerOf(op).empty() ? "OpenCV gave no result" : "";
        })) {
        return;
    }
    cv::setNumThreads(1);
    const cv::Mat source = vqbench::greyMat(greyCard());
    cv::Mat result;
    for (auto _ : state) {
        op(source, result);
        benchmark::DoNotOptimize(result.data);
    }
}

void OpenCvMedianBlur(benchmark::State &state) {
    runOpenCv(state, "peer/median", kMedianPeer);
}

void OpenCvGaussianBlur3x3(benchmark::State &state) {
    runOpenCv(state, "peer/blur3", kBlur3Peer);
}

void OpenCvGaussianBlur7x7(benchmark::State &state) {
    runOpenCv(state, "peer/blur7", kBlur7Peer);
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
    vqbench::initialize(&argc, argv);
    std::printf("card: %d x %d grey at 600 dpi\n", greyCard().width, greyCard().height);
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
    return reporter.exitStatus();
}
