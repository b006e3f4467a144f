/*
 * card_tools_bench.cpp: the card search's image tools against OpenCV on the same images: the
 * interpolated rotation of a 600-dpi card (warpAffine) and the seed fill of a platen scan's
 * background (floodFill).
 *
 *   AntiAliasBilinearGrey, AntiAliasBicubicGrey     AntiAliasRotation by 7.3 degrees, in place
 *                                                   on a fresh copy of the grey card
 *   AntiAliasBilinearColour, AntiAliasBicubicColour the same on the colour card (24 bits)
 *   CopyGrey, CopyColour                            the copy each in-place turn starts from
 *   OpenCvLinearGrey ... OpenCvCubicColour          cv::warpAffine with INTER_LINEAR and
 *                                                   INTER_CUBIC, one thread, into a new image
 *   FloodFillPlaten, CopyPlaten, OpenCvFloodFill    the white background of a 300-dpi platen
 *                                                   scan (2550 x 3510, three cards) filled black
 *                                                   from a corner on a fresh copy, and the copy
 *                                                   alone; cv::floodFill, 4-connected
 *
 * Before it is timed each turn is checked once against warpAffine with the same mapping (the
 * engine reads the source at (x + 1, y + 1) about the centres): inside the card, away from its
 * turned edges, bilinear samples differ by at most 8 levels and 1 on average (OpenCV
 * interpolates in 1/32 pixel steps, which moves a sample on a sharp edge by up to 255 / 32) and
 * bicubic ones by at most 2 on average (OpenCV's kernel is a = -0.75, the engine's a = -1).
 * The fill is checked to equal OpenCV's.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "capture_helpers.h"
#include "enomen.h"
#include "platen_images.h"
#include "synthetic_images.h"

#ifdef VQ_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr double kAngle = 7.3;
constexpr double kPi = 3.141592653589793;

using vqbench::colourCard;
using vqbench::greyCard;

void copyInto(CPict &work, const CPict &card) {
    std::memcpy(work.data, card.data, static_cast<size_t>(card.cje) * card.height);
}

#ifdef VQ_BENCH_OPENCV
// The engine's mapping as warpAffine's inverse map: destination (x, y) reads the source at
// centre_src + (x + 1 - centre_dst) (c, s) + (y + 1 - centre_dst) (-s, c).
cv::Mat engineMap(const CPict &card) {
    const double c = std::cos(kAngle * kPi / 180), s = std::sin(kAngle * kPi / 180);
    const double cx = card.width / 2, cy = card.height / 2;
    cv::Mat m = (cv::Mat_<double>(2, 3) << c, -s, cx + (1 - cx) * c - (1 - cy) * s, s, c,
                 cy + (1 - cx) * s + (1 - cy) * c);
    return m;
}

cv::Mat matOf(const CPict &card) {
    return card.depth == 24 ? vqbench::colourMat(card) : vqbench::greyMat(card);
}

cv::Mat openCvTurn(const CPict &card, int interpolation) {
    cv::setNumThreads(1);
    cv::Mat result;
    cv::warpAffine(matOf(card), result, engineMap(card), cv::Size(card.width, card.height),
                   interpolation | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT,
                   cv::Scalar::all(255));
    return result;
}

// "" when ours matches the peer inside the card (source positions 4 pixels from every edge).
std::string compareInside(const CPict &ours, const cv::Mat &peer, bool bicubic) {
    const double c = std::cos(kAngle * kPi / 180), s = std::sin(kAngle * kPi / 180);
    const int channels = ours.depth == 24 ? 3 : 1;
    const int w = ours.width, h = ours.height, cx = w / 2, cy = h / 2;
    long count = 0;
    double sum = 0;
    int worst = 0;
    for (int y = 0; y < h; ++y) {
        const unsigned char *a = ours.data + static_cast<size_t>(y) * ours.cje;
        const unsigned char *b = peer.ptr<unsigned char>(y);
        for (int x = 0; x < w; ++x) {
            const double u = x + 1 - cx, v = y + 1 - cy;
            const double sx = cx + u * c - v * s, sy = cy + u * s + v * c;
            if (sx < 4 || sx > w - 5 || sy < 4 || sy > h - 5) continue;
            for (int k = 0; k < channels; ++k) {
                const int d = std::abs(a[channels * x + k] - b[channels * x + k]);
                worst = std::max(worst, d);
                sum += d;
                ++count;
            }
        }
    }
    const double mean = count > 0 ? sum / count : 1e9;
    char text[160];
    if (bicubic ? mean <= 2 : worst <= 8 && mean <= 1) return "";
    std::snprintf(text, sizeof text, "differs from warpAffine: worst %d, mean %.2f", worst, mean);
    return text;
}
#endif

void runTurn(benchmark::State &state, const CPict &card, int16_t mode) {
    vqtest::Pict work;
    VICopyCPictToCPict(&card, work.get());
    const std::string key = std::to_string(card.depth) + "/" + std::to_string(mode);
    if (!vqbench::checkOnce(state, key, [&] {
            const int32_t status = AntiAliasRotation(work.get(), mode, kAngle);
            if (status != 1) return std::string("the turn failed with ") + std::to_string(status);
#ifdef VQ_BENCH_OPENCV
            return compareInside(*work, openCvTurn(card, mode == 2 ? cv::INTER_CUBIC
                                                                   : cv::INTER_LINEAR),
                                 mode == 2);
#else
            return std::string();
#endif
        })) {
        return;
    }
    for (auto _ : state) {
        // The turn gives the image a new buffer of the same size; refill it from the card.
        copyInto(*work, card);
        if (AntiAliasRotation(work.get(), mode, kAngle) != 1) state.SkipWithError("turn failed");
        benchmark::DoNotOptimize(work->data);
    }
}

void runCopy(benchmark::State &state, const CPict &card) {
    vqtest::Pict work;
    VICopyCPictToCPict(&card, work.get());
    for (auto _ : state) {
        copyInto(*work, card);
        benchmark::DoNotOptimize(work->data);
    }
}

void AntiAliasBilinearGrey(benchmark::State &state) { runTurn(state, greyCard(), 1); }
void AntiAliasBicubicGrey(benchmark::State &state) { runTurn(state, greyCard(), 2); }
void AntiAliasBilinearColour(benchmark::State &state) { runTurn(state, colourCard(), 1); }
void AntiAliasBicubicColour(benchmark::State &state) { runTurn(state, colourCard(), 2); }
void CopyGrey(benchmark::State &state) { runCopy(state, greyCard()); }
void CopyColour(benchmark::State &state) { runCopy(state, colourCard()); }

// The platen scan: three cards, one turned, on the white lid.
const CPict &platen() {
    static vqtest::Pict scan = vqtest::makePlatenScan(
        2550, 3510, 300, true,
        {{91, 55, 700, 600, 0, 6}, {91, 55, 1800, 1500, 8, 6}, {55, 91, 900, 2700, -3, 6}});
    return *scan;
}

void FloodFillPlaten(benchmark::State &state) {
    vqtest::Pict work;
    VICopyCPictToCPict(&platen(), work.get());
    if (!vqbench::checkOnce(state, "fill", [&] {
            if (engine_common::floodFillImage(work.get(), 0, 0, 0) != 1)
                return std::string("the fill failed");
#ifdef VQ_BENCH_OPENCV
            cv::Mat peer = vqbench::greyMat(platen()).clone();
            cv::floodFill(peer, cv::Point(0, 0), cv::Scalar(0), nullptr, cv::Scalar(), cv::Scalar(),
                          4);
            return vqbench::peerCheck(*work, peer, 0);
#else
            return std::string();
#endif
        })) {
        return;
    }
    for (auto _ : state) {
        copyInto(*work, platen());
        engine_common::floodFillImage(work.get(), 0, 0, 0);
        benchmark::DoNotOptimize(work->data);
    }
}

void CopyPlaten(benchmark::State &state) { runCopy(state, platen()); }

#ifdef VQ_BENCH_OPENCV
void OpenCvFloodFill(benchmark::State &state) {
    cv::setNumThreads(1);
    const cv::Mat source = vqbench::greyMat(platen());
    cv::Mat work = source.clone();
    for (auto _ : state) {
        source.copyTo(work);
        cv::floodFill(work, cv::Point(0, 0), cv::Scalar(0), nullptr, cv::Scalar(), cv::Scalar(), 4);
        benchmark::DoNotOptimize(work.data);
    }
}

void runOpenCv(benchmark::State &state, const CPict &card, int interpolation) {
    cv::setNumThreads(1);
    const cv::Mat source = matOf(card), map = engineMap(card);
    cv::Mat result;
    for (auto _ : state) {
        cv::warpAffine(source, result, map, source.size(), interpolation | cv::WARP_INVERSE_MAP,
                       cv::BORDER_CONSTANT, cv::Scalar::all(255));
        benchmark::DoNotOptimize(result.data);
    }
}

void OpenCvLinearGrey(benchmark::State &state) { runOpenCv(state, greyCard(), cv::INTER_LINEAR); }
void OpenCvCubicGrey(benchmark::State &state) { runOpenCv(state, greyCard(), cv::INTER_CUBIC); }
void OpenCvLinearColour(benchmark::State &state) {
    runOpenCv(state, colourCard(), cv::INTER_LINEAR);
}
void OpenCvCubicColour(benchmark::State &state) { runOpenCv(state, colourCard(), cv::INTER_CUBIC); }
#endif

}  // namespace

BENCHMARK(AntiAliasBilinearGrey)->Unit(benchmark::kMillisecond);
BENCHMARK(AntiAliasBicubicGrey)->Unit(benchmark::kMillisecond);
BENCHMARK(AntiAliasBilinearColour)->Unit(benchmark::kMillisecond);
BENCHMARK(AntiAliasBicubicColour)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyGrey)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyColour)->Unit(benchmark::kMillisecond);
BENCHMARK(FloodFillPlaten)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyPlaten)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvFloodFill)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvLinearGrey)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvCubicGrey)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvLinearColour)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvCubicColour)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    const CPict &g = greyCard();
    std::printf("card: %d x %d, 600 dpi, turned by %.1f degrees\n", g.width, g.height, kAngle);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const char *note = "goal: at most 1.5; ours includes the copy of Copy*";
    reporter.printRatio("bilinear grey / warpAffine linear", "AntiAliasBilinearGrey",
                        "OpenCvLinearGrey", note);
    reporter.printRatio("bicubic grey / warpAffine cubic", "AntiAliasBicubicGrey",
                        "OpenCvCubicGrey", note);
    reporter.printRatio("bilinear colour / warpAffine linear", "AntiAliasBilinearColour",
                        "OpenCvLinearColour", note);
    reporter.printRatio("bicubic colour / warpAffine cubic", "AntiAliasBicubicColour",
                        "OpenCvCubicColour", note);
    reporter.printRatio("seed fill / floodFill", "FloodFillPlaten", "OpenCvFloodFill",
                        "goal: at most 1.5; both include the copy of CopyPlaten");
    benchmark::Shutdown();
    return reporter.exitStatus();
}
