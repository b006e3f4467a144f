/*
 * scaling_bench.cpp: enlarging and shrinking a 600-dpi grey card, and turning a black-and-white
 * page into grey at a quarter, against OpenCV's resize.
 *
 *   Expand1_5/modeN     MakeExpandImageFromPict by 1.5, modes 0 (nearest), 1 (cosine 2 x 2),
 *                       2 (Lagrange 3 x 3, doubles), 3 (Lagrange 3 x 3, fixed point)
 *   Shrink0_37/...      MakeShrinkImageFromPict by 0.37, sampling and 3 x 3 block averages
 *   Shrink0_5/...       the same by 0.5: sampling and the 2 x 2 mean
 *   BitsToGrey0_25      MakeShrink8BitPictFrom1BitPict by 0.25 on the black-and-white page
 *   OpenCvResize/...    cv::resize by 1.5 (INTER_NEAREST, INTER_LINEAR, INTER_CUBIC), by 0.37
 *                       and 0.5 (INTER_NEAREST, INTER_AREA), and by 0.25 (INTER_AREA) on the
 *                       page as bytes of 0 and 255
 *
 * The card is the synthetic 600-dpi colour card of 2150 x 1300 pixels turned grey, the page the
 * black-and-white card page of bench_pages.h; OpenCV runs on one thread. Before it is timed each
 * of our operations checks its result once: the sampling by 0.5 equals INTER_NEAREST, the 2 x 2
 * mean and the quarter grey lie within one level of INTER_AREA (which rounds where ours
 * truncates), all but the last column, where our blocks are held inside the image; every result
 * also has the hash recorded from the plain loops. The peers are the closest ones, not equal
 * work: the cosine mode weighs 2 x 2 pixels with raised-cosine weights where INTER_LINEAR weighs
 * them linearly; the Lagrange modes weigh 3 x 3 pixels where INTER_CUBIC weighs 4 x 4; INTER_AREA
 * averages the exact area of each result pixel where shrink mode 1 averages whole blocks of
 * trunc(1 / f + 0.5) pixels.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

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
using Operation = std::function<int16_t(CPict *)>;
using Extra = std::function<std::string(const CPict &)>;

constexpr double kEnlarge = 1.5;

vqtest::Pict g_page;

// Times op, after checking once that its result has the recorded hash and passes extra.
void runScaling(benchmark::State &state, const std::string &key, const Operation &op,
                uint64_t recorded, const Extra &extra = nullptr) {
    const bool good = vqbench::checkOnce(state, key, [&] {
        vqtest::Pict out;
        const int16_t status = op(out.get());
        std::string verdict = vqbench::hashCheck(status, *out, recorded);
        if (verdict.empty() && extra) verdict = extra(*out);
        return verdict;
    });
    if (!good) return;
    for (auto _ : state) {
        CPict out;
        InitCPictInfo(&out);
        if (op(&out) != VI_OK) state.SkipWithError("the operation failed");
        benchmark::DoNotOptimize(out.data);
        ClearCPictInfo(&out);
    }
}

Operation expandBy(int16_t mode) {
    return
        [mode](CPict *out) { return MakeExpandImageFromPict(&greyCard(), out, mode, 0, kEnlarge); };
}

Operation shrinkBy(int16_t mode, double factor) {
    return [mode, factor](CPict *out) {
        return MakeShrinkImageFromPict(&greyCard(), out, mode, factor);
    };
}

void Expand1_5(benchmark::State &state, int16_t mode, uint64_t recorded) {
    runScaling(state, "expand" + std::to_string(mode), expandBy(mode), recorded);
}

#ifdef VQ_BENCH_OPENCV
cv::Mat resized(const cv::Mat &source, double factor, int interpolation) {
    cv::Mat result;
    cv::resize(source, result, cv::Size(), factor, factor, interpolation);
    return result;
}

// Ours against the peer's result on the same source: within tolerance, all but the last column.
Extra nearPeer(const cv::Mat &source, double factor, int interpolation, int tolerance) {
    return [=](const CPict &ours) {
        cv::setNumThreads(1);
        return vqbench::peerCheck(ours, resized(source, factor, interpolation), tolerance, 1, 0);
    };
}
#endif

void Shrink0_37(benchmark::State &state, int16_t mode, uint64_t recorded) {
    runScaling(state, "shrink0.37/" + std::to_string(mode), shrinkBy(mode, 0.37), recorded);
}

void Shrink0_5(benchmark::State &state, int16_t mode, uint64_t recorded) {
#ifdef VQ_BENCH_OPENCV
    const cv::Mat source = vqbench::greyMat(greyCard());
    const Extra peer = mode == VI_SHRINK_AVERAGE ? nearPeer(source, 0.5, cv::INTER_AREA, 1)
                                                 : nearPeer(source, 0.5, cv::INTER_NEAREST, 0);
#else
    const Extra peer = nullptr;
#endif
    runScaling(state, "shrink0.5/" + std::to_string(mode), shrinkBy(mode, 0.5), recorded, peer);
}

void BitsToGrey0_25(benchmark::State &state) {
#ifdef VQ_BENCH_OPENCV
    const Extra peer = nearPeer(vqbench::paperBytes(*g_page), 0.25, cv::INTER_AREA, 1);
#else
    const Extra peer = nullptr;
#endif
    runScaling(
        state, "bitsToGrey",
        [](CPict *out) { return MakeShrink8BitPictFrom1BitPict(g_page.get(), out, 0.25); },
        0xd7072c3f49f93d15ULL, peer);
}

#ifdef VQ_BENCH_OPENCV
void runOpenCv(benchmark::State &state, const cv::Mat &source, double factor, int interpolation) {
    cv::setNumThreads(1);
    const bool good = vqbench::checkOnce(
        state, std::to_string(factor) + "/" + std::to_string(interpolation), [&]() -> std::string {
            const cv::Mat r = resized(source, factor, interpolation);
            return r.empty() || r.type() != CV_8UC1 ? "OpenCV gave no grey result" : "";
        });
    if (!good) return;
    for (auto _ : state) {
        cv::Mat result;  // a fresh result each time, as the library allocates its own
        cv::resize(source, result, cv::Size(), factor, factor, interpolation);
        benchmark::DoNotOptimize(result.data);
    }
}

void OpenCvResize(benchmark::State &state, double factor, int interpolation) {
    runOpenCv(state, vqbench::greyMat(greyCard()), factor, interpolation);
}

void OpenCvPageArea(benchmark::State &state) {
    runOpenCv(state, vqbench::paperBytes(*g_page), 0.25, cv::INTER_AREA);
}
#endif

}  // namespace

// The hashes were recorded from the straightforward loops the tuned ones replace.
BENCHMARK_CAPTURE(Expand1_5, mode0, 0, 0x4caa9f3ab0de2244ULL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Expand1_5, mode1, 1, 0xd006de823ae107b2ULL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Expand1_5, mode2, 2, 0xa6cea304b9a70ab1ULL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Expand1_5, mode3, 3, 0x4a21bc1b5e1354fdULL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Shrink0_37, sample, VI_SHRINK_SAMPLE, 0xcd6f1440ca1ba5f5ULL)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Shrink0_37, average, VI_SHRINK_AVERAGE, 0xf69073429fe9541cULL)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Shrink0_5, sample, VI_SHRINK_SAMPLE, 0x31a1f649549b6b1cULL)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Shrink0_5, average, VI_SHRINK_AVERAGE, 0x7732303ae0a31a47ULL)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BitsToGrey0_25)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK_CAPTURE(OpenCvResize, expandNearest, kEnlarge, cv::INTER_NEAREST)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCvResize, expandLinear, kEnlarge, cv::INTER_LINEAR)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCvResize, expandCubic, kEnlarge, cv::INTER_CUBIC)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCvResize, shrinkNearest0_37, 0.37, cv::INTER_NEAREST)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCvResize, shrinkArea0_37, 0.37, cv::INTER_AREA)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCvResize, shrinkNearest0_5, 0.5, cv::INTER_NEAREST)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCvResize, shrinkArea0_5, 0.5, cv::INTER_AREA)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvPageArea)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    if (!vqbench::makeCardPage(g_page)) return 1;
    const CPict &g = greyCard();
    std::printf("card: %d x %d grey, 600 dpi; page %d x %d, 1 bit\n", g.width, g.height,
                g_page->width, g_page->height);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("enlarge 1.5 mode 0 / INTER_NEAREST", "Expand1_5/mode0",
                        "OpenCvResize/expandNearest", "same work");
    reporter.printRatio("enlarge 1.5 mode 1 / INTER_LINEAR", "Expand1_5/mode1",
                        "OpenCvResize/expandLinear", "2 x 2 cosine weights vs linear");
    reporter.printRatio("enlarge 1.5 mode 2 / INTER_CUBIC", "Expand1_5/mode2",
                        "OpenCvResize/expandCubic", "3 x 3 in doubles vs 4 x 4 fixed");
    reporter.printRatio("enlarge 1.5 mode 3 / INTER_CUBIC", "Expand1_5/mode3",
                        "OpenCvResize/expandCubic", "3 x 3 fixed point vs 4 x 4 fixed");
    reporter.printRatio("shrink 0.37 sampling / INTER_NEAREST", "Shrink0_37/sample",
                        "OpenCvResize/shrinkNearest0_37", "same work");
    reporter.printRatio("shrink 0.37 averaging / INTER_AREA", "Shrink0_37/average",
                        "OpenCvResize/shrinkArea0_37", "3 x 3 blocks vs exact areas");
    reporter.printRatio("shrink 0.5 sampling / INTER_NEAREST", "Shrink0_5/sample",
                        "OpenCvResize/shrinkNearest0_5", "same work, equal results");
    reporter.printRatio("shrink 0.5 averaging / INTER_AREA", "Shrink0_5/average",
                        "OpenCvResize/shrinkArea0_5", "the 2 x 2 mean; ours truncates");
    reporter.printRatio("1 bit to grey at 0.25 / INTER_AREA", "BitsToGrey0_25", "OpenCvPageArea",
                        "packed bits vs a byte a pixel");
    benchmark::Shutdown();
    return reporter.exitStatus();
}
