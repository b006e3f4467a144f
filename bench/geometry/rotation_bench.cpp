/*
 * rotation_bench.cpp: rotations of a 600-dpi grey card against OpenCV on the same image.
 *
 *   ExtendRotation1_5      VIExtendRotation by 1.5 degrees, same canvas, into a second record
 *   SimpleRotation1_5      VISimpleRotation by 1.5 degrees in place (two shears), on a copy
 *   CopyForSimple          the copy the in-place rotation starts from each time, alone
 *   Copy90                 Copy90DegreeRotatedImage
 *   Copy90Colour           the same on the card in colour, 24 bits
 *   OpenCvWarpNearest      cv::warpAffine by 1.5 degrees, nearest neighbour, one thread
 *   OpenCvRotate90         cv::rotate clockwise, one thread
 *   OpenCvRotate90Colour   the same on the card in colour (three channels)
 *
 * The card is a synthetic 600-dpi colour card of 2150 x 1300 pixels, turned grey for all but the
 * colour turns. Before it is timed each benchmark checks its result once: the quarter turns equal
 * OpenCV's, the rotations by an angle have the hash recorded from the plain loops (their corner
 * rule differs from warpAffine's). After the runs the report prints the median times and their
 * ratios.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

constexpr double kAngle = 1.5;

using vqbench::colourCard;
using vqbench::greyCard;

void ExtendRotation1_5(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "extend", [] {
            vqtest::Pict out;
            const int16_t status = VIExtendRotation(&greyCard(), out.get(), VI_CANVAS_KEEP, kAngle);
            return vqbench::hashCheck(status, *out, 0xeee96a2746d35fcfULL);
        })) {
        return;
    }
    for (auto _ : state) {
        CPict out;
        InitCPictInfo(&out);
        if (VIExtendRotation(&greyCard(), &out, VI_CANVAS_KEEP, kAngle) != VI_OK) {
            state.SkipWithError("rotation failed");
        }
        benchmark::DoNotOptimize(out.data);
        ClearCPictInfo(&out);
    }
}

// The in-place rotation needs a fresh image each time: the copy is timed with it, and
// CopyForSimple times the copy alone so that the report can take it off.
void copyCard(CPict &work) {
    const CPict &g = greyCard();
    std::memcpy(work.data, g.data, static_cast<size_t>(g.cje) * g.height);
}

void SimpleRotation1_5(benchmark::State &state) {
    vqtest::Pict work;
    VICopyCPictToCPict(&greyCard(), work.get());
    if (!vqbench::checkOnce(state, "simple", [&] {
            const int16_t status = VISimpleRotation(work.get(), kAngle);
            return vqbench::hashCheck(status, *work, 0x1a1a228efbfd1357ULL);
        })) {
        return;
    }
    for (auto _ : state) {
        copyCard(*work);
        if (VISimpleRotation(work.get(), kAngle) != VI_OK) state.SkipWithError("rotation failed");
        benchmark::DoNotOptimize(work->data);
    }
}

void CopyForSimple(benchmark::State &state) {
    vqtest::Pict work;
    VICopyCPictToCPict(&greyCard(), work.get());
    for (auto _ : state) {
        copyCard(*work);
        benchmark::DoNotOptimize(work->data);
    }
}

#ifdef VQ_BENCH_OPENCV
cv::Mat rotated(const cv::Mat &source) {
    cv::setNumThreads(1);
    cv::Mat result;
    cv::rotate(source, result, cv::ROTATE_90_CLOCKWISE);
    return result;
}
#endif

// Times the quarter turn of card after checking once that it equals OpenCV's.
void runQuarterTurn(benchmark::State &state, const CPict &card) {
    if (!vqbench::checkOnce(state, std::to_string(card.depth), [&] {
            vqtest::Pict out;
            const int16_t status = Copy90DegreeRotatedImage(&card, out.get());
            if (status != VI_OK) return std::string("the turn failed");
#ifdef VQ_BENCH_OPENCV
            const cv::Mat source =
                card.depth == 24 ? vqbench::colourMat(card) : vqbench::greyMat(card);
            return vqbench::peerCheck(*out, rotated(source), 0);
#else
            return std::string();
#endif
        })) {
        return;
    }
    for (auto _ : state) {
        CPict out;
        InitCPictInfo(&out);
        if (Copy90DegreeRotatedImage(&card, &out) != VI_OK) state.SkipWithError("turn failed");
        benchmark::DoNotOptimize(out.data);
        ClearCPictInfo(&out);
    }
}

void Copy90(benchmark::State &state) {
    runQuarterTurn(state, greyCard());
}

void Copy90Colour(benchmark::State &state) {
    runQuarterTurn(state, colourCard());
}

#ifdef VQ_BENCH_OPENCV
cv::Mat cardMat() {
    return vqbench::greyMat(greyCard());
}

void OpenCvWarpNearest(benchmark::State &state) {
    cv::setNumThreads(1);
    const cv::Mat source = cardMat();
    const cv::Mat turn =
        cv::getRotationMatrix2D(cv::Point2f(source.cols / 2.0f, source.rows / 2.0f), kAngle, 1.0);
    cv::Mat result;
    for (auto _ : state) {
        cv::warpAffine(source, result, turn, source.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT,
                       cv::Scalar(255));
        benchmark::DoNotOptimize(result.data);
    }
}

void runOpenCvRotate(benchmark::State &state, const cv::Mat &source) {
    if (rotated(source).empty()) {
        state.SkipWithError("OpenCV gave no result");
        return;
    }
    cv::setNumThreads(1);
    cv::Mat result;
    for (auto _ : state) {
        cv::rotate(source, result, cv::ROTATE_90_CLOCKWISE);
        benchmark::DoNotOptimize(result.data);
    }
}

void OpenCvRotate90(benchmark::State &state) {
    runOpenCvRotate(state, cardMat());
}

void OpenCvRotate90Colour(benchmark::State &state) {
    runOpenCvRotate(state, vqbench::colourMat(colourCard()));
}
#endif

}  // namespace

BENCHMARK(ExtendRotation1_5)->Unit(benchmark::kMillisecond);
BENCHMARK(SimpleRotation1_5)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyForSimple)->Unit(benchmark::kMillisecond);
BENCHMARK(Copy90)->Unit(benchmark::kMillisecond);
BENCHMARK(Copy90Colour)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvWarpNearest)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvRotate90)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvRotate90Colour)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    const CPict &g = greyCard();
    std::printf("card: %d x %d grey, 600 dpi\n", g.width, g.height);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("extending rotation 1.5 / OpenCV warpAffine", "ExtendRotation1_5",
                        "OpenCvWarpNearest", "goal: at most 1.5; nearest neighbour both");
    reporter.printRatio("in-place shears 1.5 (with copy) / warpAffine", "SimpleRotation1_5",
                        "OpenCvWarpNearest", "in place, includes the copy of CopyForSimple");
    reporter.printRatio("quarter turn / OpenCV rotate", "Copy90", "OpenCvRotate90",
                        "goal: at most 1.5; equal results");
    reporter.printRatio("colour quarter turn / OpenCV rotate", "Copy90Colour",
                        "OpenCvRotate90Colour", "goal: at most 1.5; equal results");
    benchmark::Shutdown();
    return reporter.exitStatus();
}
