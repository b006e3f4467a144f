/*
 * binarize_bench.cpp: binarisations and the skew estimate of a 600-dpi grey card against
 * OpenCV on the same image.
 *
 *   CardThreshold        method 7, CLMakeBinDataFromGrayscaleData
 *   BlockAdaptive        method 4, MakeBinDataFromGrayscaleData
 *   FixedDivision        method 2, VIDevideFixedGrayImage2
 *   TwoPassCard          CLMakeBinDataFromGrayscaleData2 (a sparse card: one pass and the
 *                        reversed-region search)
 *   SkewEstimate         VIAutoSkewWhole on a level card: the fixed-division working copy and
 *                        the estimate, nothing rotated
 *   OpenCvOtsu           cv::threshold with THRESH_OTSU, one thread
 *   OpenCvAdaptiveMean   cv::adaptiveThreshold, mean of 81 x 81 windows, one thread
 *
 * The card is a synthetic 600-dpi colour card of 2150 x 1300 pixels turned grey. Before it is
 * timed each binarisation checks once that its result has the hash recorded from the plain loops
 * and the skew estimate that it finds the recorded angle; OpenCV's results are checked for their
 * size. After the runs the report prints the median times and their ratios.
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

template <class Binarize>
void runBinarization(benchmark::State &state, const char *key, uint64_t recorded,
                     Binarize binarize) {
    if (!vqbench::checkOnce(state, key, [&] {
            vqtest::Pict out;
            const int16_t status = binarize(out.get());
            return vqbench::hashCheck(status, *out, recorded);
        })) {
        return;
    }
    for (auto _ : state) {
        CPict out;
        InitCPictInfo(&out);
        if (binarize(&out) != VI_OK) state.SkipWithError("binarisation failed");
        benchmark::DoNotOptimize(out.data);
        ClearCPictInfo(&out);
    }
}

void CardThreshold(benchmark::State &state) {
    runBinarization(state, "card", 0x21daabeb88d48f48ULL,
                    [](CPict *out) { return CLMakeBinDataFromGrayscaleData(&greyCard(), out, 0); });
}

void BlockAdaptive(benchmark::State &state) {
    runBinarization(state, "blocks", 0xbd1372ca5eaca7a4ULL, [](CPict *out) {
        return MakeBinDataFromGrayscaleData(&greyCard(), out, 0, 0);
    });
}

void FixedDivision(benchmark::State &state) {
    CPict view = greyCard();  // shares the pixels
    runBinarization(state, "division", 0xbd1372ca5eaca7a4ULL,
                    [&view](CPict *out) { return VIDevideFixedGrayImage2(&view, out, 0); });
}

void TwoPassCard(benchmark::State &state) {
    runBinarization(state, "twoPass", 0x71def49571a8f1a6ULL, [](CPict *out) {
        return CLMakeBinDataFromGrayscaleData2(&greyCard(), out, 0);
    });
}

// The angle the skew estimate finds on the level card (it turns nothing and answers -135): the
// angle search takes the directions of its best band as first + i x step, so a level card's
// band centred on 90 degrees gives exactly 0.
constexpr double kRecordedSkew = 0;

void SkewEstimate(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "skew", []() -> std::string {
            vqtest::Pict out;
            double angle = -1000;
            const int16_t status =
                VIAutoSkewWhole(&greyCard(), out.get(), 0, 2, &angle, VI_CANVAS_ENLARGE);
            if (status == VI_ERR_MEMORY || angle != kRecordedSkew) {
                char text[96];
                std::snprintf(text, sizeof text, "status %d, angle %.17g, recorded %.17g", status,
                              angle, kRecordedSkew);
                return text;
            }
            return "";
        })) {
        return;
    }
    for (auto _ : state) {
        CPict out;
        InitCPictInfo(&out);
        double angle = 0;
        const int16_t status = VIAutoSkewWhole(&greyCard(), &out, 0, 2, &angle, VI_CANVAS_ENLARGE);
        if (status == VI_ERR_MEMORY) state.SkipWithError("skew estimate failed");
        benchmark::DoNotOptimize(angle);
        ClearCPictInfo(&out);
    }
}

#ifdef VQ_BENCH_OPENCV
// The least share of pixels on which a binarisation and its peer must agree: the block-adaptive
// binarisation and the adaptive threshold nearly everywhere; the card threshold takes a
// threshold per half page with an offset where Otsu takes one, so edges of ink differ more.
constexpr double kLeastAdaptiveAgreement = 0.98;
constexpr double kLeastOtsuAgreement = 0.95;

cv::Mat cardMat() {
    return vqbench::greyMat(greyCard());
}

// The share of the card's pixels on which our 1-bit result (ink 1) and OpenCV's inverted
// binary result (ink 255) agree.
double agreement(const CPict &ours, const cv::Mat &peer) {
    const cv::Mat bits = vqbench::unpackedBits(ours);
    int64_t same = 0;
    for (int y = 0; y < bits.rows; ++y) {
        for (int x = 0; x < bits.cols; ++x) {
            same += (bits.at<uint8_t>(y, x) != 0) == (peer.at<uint8_t>(y, x) != 0);
        }
    }
    return static_cast<double>(same) / (static_cast<double>(bits.rows) * bits.cols);
}

// False (and the benchmark failed) when OpenCV's result is not a grey image of the card's size,
// or when it agrees with ours (made by binarize) on less than least of the pixels: the two
// compute comparable things, so their images must be nearly the same, not only of one size.
// The share is the counter "agreement".
template <class Binarize>
bool peerGood(benchmark::State &state, const cv::Mat &result, Binarize binarize, double least) {
    const cv::Mat source = cardMat();
    if (result.empty() || result.size() != source.size() || result.type() != CV_8UC1) {
        state.SkipWithError("OpenCV gave no result of the card's size");
        return false;
    }
    vqtest::Pict ours;
    if (binarize(ours.get()) != VI_OK || ours->width != result.cols ||
        ours->height != result.rows) {
        state.SkipWithError("our binarisation gave no result of the card's size");
        return false;
    }
    const double share = agreement(*ours, result);
    state.counters["agreement"] = share;
    if (share >= least) return true;
    static char text[96];
    std::snprintf(text, sizeof text, "ours and OpenCV's agree on %.4f of the pixels, below %.4f",
                  share, least);
    state.SkipWithError(text);
    return false;
}

void OpenCvOtsu(benchmark::State &state) {
    cv::setNumThreads(1);
    const cv::Mat source = cardMat();
    cv::Mat result;
    cv::threshold(source, result, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    const auto card = [](CPict *out) {
        return CLMakeBinDataFromGrayscaleData(&greyCard(), out, 0);
    };
    if (!peerGood(state, result, card, kLeastOtsuAgreement)) return;
    for (auto _ : state) {
        cv::threshold(source, result, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
        benchmark::DoNotOptimize(result.data);
    }
}

void OpenCvAdaptiveMean(benchmark::State &state) {
    cv::setNumThreads(1);
    const cv::Mat source = cardMat();
    cv::Mat result;
    cv::adaptiveThreshold(source, result, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV,
                          81, 10);
    const auto blocks = [](CPict *out) {
        return MakeBinDataFromGrayscaleData(&greyCard(), out, 0, 0);
    };
    if (!peerGood(state, result, blocks, kLeastAdaptiveAgreement)) return;
    for (auto _ : state) {
        cv::adaptiveThreshold(source, result, 255, cv::ADAPTIVE_THRESH_MEAN_C,
                              cv::THRESH_BINARY_INV, 81, 10);
        benchmark::DoNotOptimize(result.data);
    }
}
#endif

}  // namespace

BENCHMARK(CardThreshold)->Unit(benchmark::kMillisecond);
BENCHMARK(BlockAdaptive)->Unit(benchmark::kMillisecond);
BENCHMARK(FixedDivision)->Unit(benchmark::kMillisecond);
BENCHMARK(TwoPassCard)->Unit(benchmark::kMillisecond);
BENCHMARK(SkewEstimate)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvOtsu)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvAdaptiveMean)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    const CPict &g = greyCard();
    std::printf("card: %d x %d grey, 600 dpi\n", g.width, g.height);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("card threshold (method 7) / OpenCV Otsu", "CardThreshold", "OpenCvOtsu",
                        "goal: at most 1.5; two half-page histograms against one");
    reporter.printRatio("block-adaptive (method 4) / OpenCV adaptive", "BlockAdaptive",
                        "OpenCvAdaptiveMean", "goal: at most 1.5");
    reporter.printRatio("block-adaptive (method 4) / OpenCV Otsu", "BlockAdaptive", "OpenCvOtsu",
                        "two passes: block statistics, packing");
    reporter.printRatio("fixed division (method 2) / OpenCV adaptive", "FixedDivision",
                        "OpenCvAdaptiveMean", "goal: at most 1.5; builds a threshold surface");
    reporter.printRatio("two-pass card / OpenCV adaptive", "TwoPassCard", "OpenCvAdaptiveMean",
                        "does more: also labels black and white components");
    reporter.printRatio("skew estimate / OpenCV adaptive", "SkewEstimate", "OpenCvAdaptiveMean",
                        "no OpenCV peer: fixed division, labelling, angle search");
    benchmark::Shutdown();
    return reporter.exitStatus();
}
