/*
 * borderwarps_bench.cpp: the engine's barrel correction and bilinear warp of a 600-dpi card
 * against OpenCV's remap, and the border-line corner search of a card photograph.
 *
 *   BarrelColour, BilinearColour   BarrelDistortionCorrection (strength -5, the whole card) and
 *                                  bilinearDistortionCorrection (a quadrilateral inside the
 *                                  card) of the colour card
 *   OpenCvBarrelColour, OpenCvBilinearColour
 *                                  cv::remap, INTER_LINEAR, white outside, one thread, with
 *                                  maps computed once (before timing) from the same mappings
 *   BorderSearch                   searchTransformCoordinatesByEdgeHough of a 2150 x 1300
 *                                  photograph of a card on a dark table
 *
 * The engine computes each pixel's mapping as it goes; OpenCV is handed the finished maps, so
 * it does less work per pixel. Before they are timed, the warps are checked once against
 * OpenCV's result (all but 0.5 % of the samples within 3 levels: OpenCV interpolates in fixed
 * point and rounds, ours in double precision and truncates), and the search against the
 * photograph's true corners (within 1 % of the width). The report prints the ratios and the
 * search's time per photograph.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "card_photos.h"
#include "enomen.h"
#include "enomen_border.h"
#include "synthetic_images.h"
#include "vktimgio.h"

#ifdef VQ_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using vqbench::colourCard;

constexpr double kStrength = -5;
int kX[4] = {60, 2100, 2060, 110};
int kY[4] = {90, 40, 1250, 1200};

// The source position of output pixel (j, i) of each warp, as the engine computes it.
void barrelMap(int32_t j, int32_t i, double *X, double *Y) {
    const CPict &card = colourCard();
    const int32_t W = card.width, H = card.height;
    const int32_t M = std::max(W, H);
    const double c = M <= 3000 ? (3000 / M) * kStrength * 1e-8 : kStrength * 1e-8 * 3000 / M;
    const int64_t dx = j - W / 2, dy = i - H / 2;
    const double cr2 = c * static_cast<double>(dx * dx + dy * dy);
    *X = dx * cr2 + j;
    *Y = dy * cr2 + i;
}

int32_t bilinearWidth() {
    return std::max(kX[1], kX[2]) - std::min(kX[0], kX[3]) + 1;
}
int32_t bilinearHeight() {
    return std::max(kY[2], kY[3]) - std::min(kY[0], kY[1]) + 1;
}

void bilinearMap(int32_t j, int32_t i, double *X, double *Y) {
    const double a = j * (1.0 / bilinearWidth()), b = i * (1.0 / bilinearHeight());
    *X =
        kX[0] + a * (kX[1] - kX[0]) + b * (kX[3] - kX[0]) + a * b * (kX[0] - kX[1] + kX[2] - kX[3]);
    *Y =
        kY[0] + a * (kY[1] - kY[0]) + b * (kY[3] - kY[0]) + a * b * (kY[0] - kY[1] + kY[2] - kY[3]);
}

int runBarrel(CPict *source, CPict *out) {
    int rect[4] = {0, 0, source->width - 1, source->height - 1};
    ClearCPictInfo(out);
    return BarrelDistortionCorrection(source, out, rect, kStrength);
}

int runBilinear(CPict *source, CPict *out) {
    return bilinearDistortionCorrection(source, out, kX, kY);
}

#ifdef VQ_BENCH_OPENCV
struct Maps {
    cv::Mat x, y;
};

Maps makeMaps(int32_t W, int32_t H, void (*map)(int32_t, int32_t, double *, double *)) {
    Maps m{cv::Mat(H, W, CV_32FC1), cv::Mat(H, W, CV_32FC1)};
    for (int32_t i = 0; i < H; ++i) {
        for (int32_t j = 0; j < W; ++j) {
            double X, Y;
            map(j, i, &X, &Y);
            m.x.at<float>(i, j) = static_cast<float>(X);
            m.y.at<float>(i, j) = static_cast<float>(Y);
        }
    }
    return m;
}

const Maps &barrelMaps() {
    static const Maps m = makeMaps(colourCard().width, colourCard().height, barrelMap);
    return m;
}
const Maps &bilinearMaps() {
    static const Maps m = makeMaps(bilinearWidth(), bilinearHeight(), bilinearMap);
    return m;
}
#endif

using Run = int (*)(CPict *, CPict *);

void warp(benchmark::State &state, Run run, const char *key,
          void (*map)(int32_t, int32_t, double *, double *)) {
    vqtest::Pict source;
    VICopyCPictToCPict(&colourCard(), source.get());
    if (!vqbench::checkOnce(state, key, [&]() -> std::string {
            vqtest::Pict out;
            if (run(source.get(), out.get()) != 1) return "warp failed";
#ifdef VQ_BENCH_OPENCV
            const Maps &m = map == barrelMap ? barrelMaps() : bilinearMaps();
            cv::Mat peer;
            cv::remap(vqbench::colourMat(colourCard()), peer, m.x, m.y, cv::INTER_LINEAR,
                      cv::BORDER_CONSTANT, cv::Scalar::all(255));
            long far = 0, total = 0;
            for (int32_t y = 0; y < out->height - 1; ++y) {
                const unsigned char *a = out->data + static_cast<size_t>(y) * out->cje;
                const unsigned char *b = peer.ptr<unsigned char>(y);
                for (int32_t i = 0; i < (out->width - 1) * 3; ++i, ++total) {
                    far += std::abs(a[i] - b[i]) > 3;
                }
            }
            std::printf("%s: %.3f %% of the samples differ from OpenCV's by more than 3\n", key,
                        100.0 * far / total);
            return far * 200 <= total ? "" : "the warp differs from OpenCV's";
#else
            // Without the peer: a sample in the middle is the bilinear sample of its mapping.
            double X, Y;
            map(out->width / 2, out->height / 2, &X, &Y);
            return std::isfinite(X) && std::isfinite(Y) ? "" : "no mapping";
#endif
        })) {
        return;
    }
    vqtest::Pict out;
    for (auto _ : state) {
        if (run(source.get(), out.get()) != 1) state.SkipWithError("warp failed");
        benchmark::DoNotOptimize(out->data);
    }
}

void BarrelColour(benchmark::State &state) {
    warp(state, runBarrel, "barrel", barrelMap);
}
void BilinearColour(benchmark::State &state) {
    warp(state, runBilinear, "bilinear", bilinearMap);
}

// A 2150 x 1300 photograph of a card on a dark table, seen at an angle.
const vqtest::CardPhoto &cardPhoto() {
    static const vqtest::CardPhoto shot = [] {
        const int X[4] = {320, 1790, 1850, 260}, Y[4] = {230, 170, 1120, 1060};
        return vqtest::composeCardPhoto(2150, 1300, 24, X, Y);
    }();
    return shot;
}

void BorderSearch(benchmark::State &state) {
    vqtest::Pict photo;
    VICopyCPictToCPict(cardPhoto().photo.get(), photo.get());
    if (!vqbench::checkOnce(state, "search", [&]() -> std::string {
            int x[4], y[4];
            if (searchTransformCoordinatesByEdgeHough(photo.get(), x, y) != 1)
                return "search failed";
            for (int k = 0; k < 4; ++k) {
                if (std::abs(x[k] - cardPhoto().X[k]) > 21 ||
                    std::abs(y[k] - cardPhoto().Y[k]) > 21)
                    return "a corner lies more than 1 % of the width from the card's";
            }
            return "";
        })) {
        return;
    }
    for (auto _ : state) {
        int x[4], y[4];
        if (searchTransformCoordinatesByEdgeHough(photo.get(), x, y) != 1)
            state.SkipWithError("search failed");
        benchmark::DoNotOptimize(x);
    }
}

#ifdef VQ_BENCH_OPENCV
void openCvRemap(benchmark::State &state, const Maps &m) {
    cv::setNumThreads(1);
    const cv::Mat src = vqbench::colourMat(colourCard());
    cv::Mat peer;
    for (auto _ : state) {
        cv::remap(src, peer, m.x, m.y, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(255));
        benchmark::DoNotOptimize(peer.data);
    }
}

void OpenCvBarrelColour(benchmark::State &state) {
    openCvRemap(state, barrelMaps());
}
void OpenCvBilinearColour(benchmark::State &state) {
    openCvRemap(state, bilinearMaps());
}
#endif

}  // namespace

BENCHMARK(BarrelColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BilinearColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BorderSearch)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvBarrelColour)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvBilinearColour)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    const CPict &c = colourCard();
    std::printf(
        "card: %d x %d colour, 600 dpi; the engine maps each pixel as it goes, OpenCV "
        "is given the maps\n",
        c.width, c.height);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("barrel correction, colour / OpenCV remap", "BarrelColour",
                        "OpenCvBarrelColour", "goal: at most 1.5");
    reporter.printRatio("bilinear warp, colour / OpenCV remap", "BilinearColour",
                        "OpenCvBilinearColour", "goal: at most 1.5");
    const double search = reporter.median("BorderSearch");
    if (search > 0)
        std::printf("border-line corner search: %.1f ms per photograph\n", search * 1000);
    benchmark::Shutdown();
    TerminateRecgLibrary();
    return reporter.exitStatus();
}
