/*
 * distortion_bench.cpp: the engine's perspective warp of a 600-dpi card against OpenCV's
 * warpPerspective, and the automatic distortion correction of the card seen at an angle.
 *
 *   WarpGrey, WarpColour          perspectiveDistortionCorrection of the grey and the colour
 *                                 card, corners of a quadrilateral inside the card
 *   OpenCvWarpGrey, OpenCvWarpColour
 *                                 cv::warpPerspective, INTER_LINEAR, the same coefficients as a
 *                                 map from the output back into the source (WARP_INVERSE_MAP),
 *                                 white outside, one thread
 *   AutoCorrection                AutoDistortionCorrection of the colour card seen with its top
 *                                 edge at +3 degrees and its bottom edge at -2
 *
 * The card is the synthetic 600-dpi colour card of 2150 x 1300 pixels (vqtest::makeColorCard)
 * and its grey form. Before they are timed, the warps are checked once against OpenCV's result
 * (all but 0.5 % of the samples within 3 levels: OpenCV interpolates in fixed point and rounds,
 * ours in double precision and truncates); without OpenCV each warp checks that upright corners
 * give the card back. The correction checks that it corrected the card. After the runs the report
 * prints the median times, the ratios and the correction's time per card.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "capture_helpers.h"
#include "distortion_pages.h"
#include "enomen.h"
#include "synthetic_images.h"
#include "vktimgio.h"

#ifdef VQ_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using vqbench::colourCard;
using vqbench::greyCard;

// A quadrilateral inside the card whose middle rectangle is mapped onto it.
int kX[4] = {60, 2100, 2060, 110};
int kY[4] = {90, 40, 1250, 1200};

void warp(benchmark::State &state, const CPict &card, const char *key) {
    vqtest::Pict source;
    VICopyCPictToCPict(&card, source.get());
    if (!vqbench::checkOnce(state, key, [&]() -> std::string {
#ifdef VQ_BENCH_OPENCV
            vqtest::Pict out;
            if (perspectiveDistortionCorrection(source.get(), out.get(), kX, kY) != 1)
                return "warp failed";
            int rect[4] = {0, 0, 0, 0};
            rect[0] = std::min(kX[0], kX[3]) + std::abs(kX[0] - kX[3]) / 2;
            rect[1] = std::min(kY[0], kY[1]) + std::abs(kY[0] - kY[1]) / 2;
            rect[2] = std::max(kX[1], kX[2]) - std::abs(kX[1] - kX[2]) / 2;
            rect[3] = std::max(kY[2], kY[3]) - std::abs(kY[2] - kY[3]) / 2;
            const int u[4] = {rect[0], rect[2], rect[2], rect[0]};
            const int v[4] = {rect[1], rect[1], rect[3], rect[3]};
            double c[8];
            engine_common::solvePerspectiveCoefficients(u, v, kX, kY, c);
            const cv::Mat m =
                (cv::Mat_<double>(3, 3) << c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], 1);
            const bool colour = card.depth == 24;
            const cv::Mat src = colour ? vqbench::colourMat(card) : vqbench::greyMat(card);
            cv::Mat peer;
            cv::warpPerspective(src, peer, m, src.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                                cv::BORDER_CONSTANT, cv::Scalar::all(255));
            const int channels = colour ? 3 : 1;
            long far = 0, total = 0;
            for (int32_t y = 0; y < card.height - 1; ++y) {
                const unsigned char *a = out->data + static_cast<size_t>(y) * out->cje;
                const unsigned char *b = peer.ptr<unsigned char>(y);
                for (int32_t i = 0; i < (card.width - 1) * channels; ++i, ++total) {
                    far += std::abs(a[i] - b[i]) > 3;
                }
            }
            std::printf("%s warp: %.3f %% of the samples differ from OpenCV's by more than 3\n",
                        key, 100.0 * far / total);
            return far * 200 <= total ? "" : "the warp differs from OpenCV's";
#else
            vqtest::Pict out;
            int x[4] = {0, card.width - 1, card.width - 1, 0};
            int y[4] = {0, 0, card.height - 1, card.height - 1};
            if (perspectiveDistortionCorrection(source.get(), out.get(), x, y) != 1)
                return "warp failed";
            const int32_t bytes = (card.width - 1) * (card.depth / 8);
            for (int32_t row = 0; row < card.height - 1; ++row) {
                if (std::memcmp(out->data + static_cast<size_t>(row) * out->cje,
                                card.data + static_cast<size_t>(row) * card.cje, bytes) != 0)
                    return "upright corners do not give the card back";
            }
            return "";
#endif
        })) {
        return;
    }
    vqtest::Pict out;
    for (auto _ : state) {
        if (perspectiveDistortionCorrection(source.get(), out.get(), kX, kY) != 1)
            state.SkipWithError("warp failed");
        benchmark::DoNotOptimize(out->data);
    }
}

void WarpGrey(benchmark::State &state) {
    warp(state, greyCard(), "grey");
}
void WarpColour(benchmark::State &state) {
    warp(state, colourCard(), "colour");
}

// The colour card with its top edge seen at +3 degrees and its bottom edge at -2.
const CPict &seenCard() {
    static vqtest::Pict seen = [] {
        const CPict &card = colourCard();
        int X[4], Y[4];
        vqtest::obliqueQuad(card.width, card.height, 3, -2, 0, 0, 20, X, Y);
        return vqtest::forwardWarp(card, X, Y);
    }();
    return *seen;
}

void AutoCorrection(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "correction", [] {
            vqtest::Pict image;
            VICopyCPictToCPict(&seenCard(), image.get());
            if (AutoDistortionCorrection(image.get()) != 1) return "correction failed";
            const size_t bytes = static_cast<size_t>(image->cje) * image->height;
            return std::memcmp(image->data, seenCard().data, bytes) != 0
                       ? ""
                       : "no correction was found";
        })) {
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        CPict image;
        InitCPictInfo(&image);
        VICopyCPictToCPict(&seenCard(), &image);
        state.ResumeTiming();
        if (AutoDistortionCorrection(&image) != 1) state.SkipWithError("correction failed");
        benchmark::DoNotOptimize(image.data);
        state.PauseTiming();
        ClearCPictInfo(&image);
        state.ResumeTiming();
    }
}

#ifdef VQ_BENCH_OPENCV
void openCvWarp(benchmark::State &state, const CPict &card) {
    cv::setNumThreads(1);
    int rect[4];
    rect[0] = std::min(kX[0], kX[3]) + std::abs(kX[0] - kX[3]) / 2;
    rect[1] = std::min(kY[0], kY[1]) + std::abs(kY[0] - kY[1]) / 2;
    rect[2] = std::max(kX[1], kX[2]) - std::abs(kX[1] - kX[2]) / 2;
    rect[3] = std::max(kY[2], kY[3]) - std::abs(kY[2] - kY[3]) / 2;
    const int u[4] = {rect[0], rect[2], rect[2], rect[0]};
    const int v[4] = {rect[1], rect[1], rect[3], rect[3]};
    double c[8];
    engine_common::solvePerspectiveCoefficients(u, v, kX, kY, c);
    const cv::Mat m = (cv::Mat_<double>(3, 3) << c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], 1);
    const cv::Mat src = card.depth == 24 ? vqbench::colourMat(card) : vqbench::greyMat(card);
    cv::Mat peer;
    for (auto _ : state) {
        cv::warpPerspective(src, peer, m, src.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                            cv::BORDER_CONSTANT, cv::Scalar::all(255));
        benchmark::DoNotOptimize(peer.data);
    }
}

void OpenCvWarpGrey(benchmark::State &state) {
    openCvWarp(state, greyCard());
}
void OpenCvWarpColour(benchmark::State &state) {
    openCvWarp(state, colourCard());
}
#endif

}  // namespace

BENCHMARK(WarpGrey)->Unit(benchmark::kMillisecond);
BENCHMARK(WarpColour)->Unit(benchmark::kMillisecond);
BENCHMARK(AutoCorrection)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvWarpGrey)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvWarpColour)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    const CPict &c = colourCard();
    std::printf("card: %d x %d colour, 600 dpi\n", c.width, c.height);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("perspective warp, grey / OpenCV", "WarpGrey", "OpenCvWarpGrey",
                        "goal: at most 1.5");
    reporter.printRatio("perspective warp, colour / OpenCV", "WarpColour", "OpenCvWarpColour",
                        "goal: at most 1.5");
    const double correction = reporter.median("AutoCorrection");
    if (correction > 0) {
        std::printf("automatic distortion correction: %.1f ms per card\n", correction * 1000);
    }
    benchmark::Shutdown();
    TerminateRecgLibrary();
    return reporter.exitStatus();
}
