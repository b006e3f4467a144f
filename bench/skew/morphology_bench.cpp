/*
 * morphology_bench.cpp: erosion and dilation of the 600-dpi card page by the 3 x 3 element,
 * packed bits against OpenCV on the page unpacked to bytes (part of vq3_bench_skew).
 *
 *   ErodeBin, DilateBin        eng::erodeBinImage, eng::dilateBinImage on packed rows
 *   OpenCvErode, OpenCvDilate  cv::erode, cv::dilate (3 x 3, outside the page white), one thread
 *
 * Before it is timed each operation checks once that its result equals OpenCV's on every pixel
 * of the page (the bits past the width left out: ours dilates into them, as they are part of
 * the row).
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "enomen.h"
#include "heading_chars.h"
#include "synthetic_images.h"

#ifdef VQ_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

const unsigned char kOnes[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};

const CPict &morphologyPage() {
    static vqtest::Pict page = [] {
        vqtest::Pict p;
        if (!vqbench::makeCardPage(p)) std::abort();
        return p;
    }();
    return *page;
}

unsigned char *runOurs(bool erode, const CPict &p) {
    return erode ? eng::erodeBinImage(p.data, p.cje, p.height, kOnes, 3, 3)
                 : eng::dilateBinImage(p.data, p.cje, p.height, kOnes, 3, 3);
}

#ifdef VQ_BENCH_OPENCV
cv::Mat runPeer(bool erode, const cv::Mat &bytes) {
    cv::Mat out;
    const cv::Mat kernel = cv::Mat::ones(3, 3, CV_8U);
    if (erode) {
        cv::erode(bytes, out, kernel, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar(0));
    } else {
        cv::dilate(bytes, out, kernel, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar(0));
    }
    return out;
}

// "" when our packed result equals OpenCV's bytes over the page's width, else the first pixel
// that differs.
std::string check(bool erode) {
    const CPict &p = morphologyPage();
    cv::setNumThreads(1);
    const cv::Mat peer = runPeer(erode, vqbench::unpackedBits(p));
    unsigned char *ours = runOurs(erode, p);
    if (ours == nullptr) return "the operation failed";
    std::string verdict;
    for (int32_t y = 0; y < p.height && verdict.empty(); ++y) {
        const unsigned char *row = ours + static_cast<size_t>(y) * p.cje;
        for (int32_t x = 0; x < p.width; ++x) {
            const int bit = (row[x >> 3] >> (7 - (x & 7))) & 1;
            if (bit != peer.at<uint8_t>(y, x)) {
                verdict = "pixel " + std::to_string(x) + "," + std::to_string(y) +
                          " differs from OpenCV's";
                break;
            }
        }
    }
    FREE(ours, 0);
    return verdict;
}
#else
std::string check(bool) {
    return "";
}
#endif

void runBin(benchmark::State &state, bool erode) {
    if (!vqbench::checkOnce(state, erode ? "erode" : "dilate", [erode] { return check(erode); })) {
        return;
    }
    const CPict &p = morphologyPage();
    for (auto _ : state) {
        unsigned char *out = runOurs(erode, p);
        benchmark::DoNotOptimize(out);
        FREE(out, 0);
    }
}

void ErodeBin(benchmark::State &state) {
    runBin(state, true);
}
void DilateBin(benchmark::State &state) {
    runBin(state, false);
}

#ifdef VQ_BENCH_OPENCV
void runPeerBench(benchmark::State &state, bool erode) {
    cv::setNumThreads(1);
    const cv::Mat bytes = vqbench::unpackedBits(morphologyPage());
    for (auto _ : state) {
        cv::Mat out = runPeer(erode, bytes);
        benchmark::DoNotOptimize(out.data);
    }
}

void OpenCvErode(benchmark::State &state) {
    runPeerBench(state, true);
}
void OpenCvDilate(benchmark::State &state) {
    runPeerBench(state, false);
}
#endif

}  // namespace

BENCHMARK(ErodeBin)->Unit(benchmark::kMillisecond);
BENCHMARK(DilateBin)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvErode)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvDilate)->Unit(benchmark::kMillisecond);
#endif
