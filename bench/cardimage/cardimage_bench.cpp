/*
 * cardimage_bench.cpp: the card-image toolbox (ZQImage) on a 600-dpi colour card scan, against
 * OpenCV on the same RGBA image.
 *
 *   BitmapBytes          getBitmapBytes: the scan stretched to 1600 x 1000, as bottom-up RGB
 *   BlankTest            isBlankImage: shrunk to fit 400 x 240, the grey histogram inside 5 %
 *   Rotate90, Rotate3    rotateImage by 90 degrees (exact) and by 3 degrees (bilinear)
 *   AdjustSlope          adjustSlope: two edge probes, the turn by the top edge, the crop
 *   OpenCvResizeArea     cv::resize to 1600 x 1000, INTER_AREA
 *   OpenCvResizeLinear   cv::resize to 1600 x 1000, INTER_LINEAR
 *   OpenCvResizeBlank    cv::resize to the blank test's 396 x 240, INTER_AREA
 *   OpenCvRotate90       cv::rotate clockwise
 *   OpenCvWarp3          cv::warpAffine by 3 degrees, bilinear, transparent border
 *
 * The scan: a synthetic colour card of 2000 x 1180 turned by 1.5 degrees on a dark 2150 x 1300
 * background. OpenCV runs on one thread and, like the toolbox, makes a new result each time.
 * Before timing, each operation is checked once against its peer (see checkResults); after the
 * runs the report prints the ratios.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bench_ratio.h"
#include "synthetic_images.h"
#include "vq/zq_image.h"

#ifdef VQ_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using platform::raster::Image;
using vq::ZQImage;

constexpr int kScanWidth = 2150, kScanHeight = 1300;
constexpr int kBitmapWidth = 1600, kBitmapHeight = 1000;  // getBitmapBytes of the scan

// The card turned onto the dark scanner background, made once.
const ZQImage::ImageHold &scan() {
    static const ZQImage::ImageHold made = [] {
        vqtest::Pict card = vqtest::makeColorCard(2000, 1180, 600, 1);
        Image cardImage(card->width, card->height);
        for (int y = 0; y < card->height; ++y) {
            const unsigned char *row = card.row(y);
            for (int x = 0; x < card->width; ++x) {
                cardImage.setPixel(x, y, {row[3 * x], row[3 * x + 1], row[3 * x + 2], 255});
            }
        }
        const platform::raster::Affine place =
            platform::raster::Affine::translation(-1000, -590)
                .then(platform::raster::Affine::rotation(1.5))
                .then(platform::raster::Affine::translation(kScanWidth / 2.0, kScanHeight / 2.0));
        Image turned = platform::raster::transformImage(cardImage, kScanWidth, kScanHeight, place,
                                                        platform::raster::Sampling::Bilinear);
        // Over the background: dark grey with a little noise, never above brightness 12.
        vqtest::Random random(7);
        uint8_t *pixel = turned.pixels().data();
        for (size_t i = 0; i < turned.pixels().size(); i += 4) {
            const unsigned alpha = pixel[i + 3], ground = 4 + unsigned(random.below(6));
            for (int c = 0; c < 3; ++c) {
                pixel[i + c] = uint8_t((pixel[i + c] * alpha + ground * (255 - alpha) + 127) / 255);
            }
            pixel[i + 3] = 255;
        }
        return std::make_shared<const Image>(std::move(turned));
    }();
    return made;
}

void BitmapBytes(benchmark::State &state) {
    for (auto _ : state) {
        int64_t width = 0, height = 0;
        ZQImage::Data bytes = ZQImage::getBitmapBytes(scan(), width, height);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void BlankTest(benchmark::State &state) {
    for (auto _ : state) benchmark::DoNotOptimize(ZQImage::isBlankImage(scan()));
}

void rotateBy(benchmark::State &state, int64_t angle) {
    for (auto _ : state) {
        ZQImage::ImageHold turned = ZQImage::rotateImage(scan(), angle);
        benchmark::DoNotOptimize(turned->pixels().data());
    }
}

void Rotate90(benchmark::State &state) {
    rotateBy(state, 90);
}

void Rotate3(benchmark::State &state) {
    rotateBy(state, 3);
}

void AdjustSlope(benchmark::State &state) {
    for (auto _ : state) {
        ZQImage::ImageHold card = ZQImage::adjustSlope(scan());
        benchmark::DoNotOptimize(card.get());
    }
}

// The size the blank test shrinks the scan to.
std::pair<int, int> blankSize() {
    const double k = std::min(400.0 / kScanWidth, 240.0 / kScanHeight);
    return {int(std::trunc(kScanWidth * k)), int(std::trunc(kScanHeight * k))};
}

#ifdef VQ_BENCH_OPENCV
cv::Mat scanMat() {
    const Image &image = *scan();
    return cv::Mat(image.height(), image.width(), CV_8UC4,
                   const_cast<uint8_t *>(image.pixels().data()));
}

// The 3-degree turn as OpenCV writes it: its angles run anticlockwise and its pixel centres lie
// on whole coordinates.
cv::Mat warpTurn() {
    return cv::getRotationMatrix2D(cv::Point2f((kScanWidth - 1) / 2.0f, (kScanHeight - 1) / 2.0f),
                                   -3.0, 1.0);
}

void resizeWith(benchmark::State &state, cv::Size size, int interpolation) {
    cv::setNumThreads(1);
    const cv::Mat source = scanMat();
    for (auto _ : state) {
        cv::Mat result;
        cv::resize(source, result, size, 0, 0, interpolation);
        benchmark::DoNotOptimize(result.data);
    }
}

void OpenCvResizeArea(benchmark::State &state) {
    resizeWith(state, {kBitmapWidth, kBitmapHeight}, cv::INTER_AREA);
}

void OpenCvResizeLinear(benchmark::State &state) {
    resizeWith(state, {kBitmapWidth, kBitmapHeight}, cv::INTER_LINEAR);
}

void OpenCvResizeBlank(benchmark::State &state) {
    resizeWith(state, {blankSize().first, blankSize().second}, cv::INTER_AREA);
}

void OpenCvRotate90(benchmark::State &state) {
    cv::setNumThreads(1);
    const cv::Mat source = scanMat();
    for (auto _ : state) {
        cv::Mat result;
        cv::rotate(source, result, cv::ROTATE_90_CLOCKWISE);
        benchmark::DoNotOptimize(result.data);
    }
}

void OpenCvWarp3(benchmark::State &state) {
    cv::setNumThreads(1);
    const cv::Mat source = scanMat(), turn = warpTurn();
    for (auto _ : state) {
        cv::Mat result;
        cv::warpAffine(source, result, turn, source.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                       cv::Scalar(0, 0, 0, 0));
        benchmark::DoNotOptimize(result.data);
    }
}

// The largest and the mean difference of the channels of two images of one size, over the
// pixels both have opaque.
struct Difference {
    int largest = 0;
    double mean = 0;
};

Difference compare(const uint8_t *a, const uint8_t *b, size_t pixels) {
    Difference d;
    size_t counted = 0;
    for (size_t i = 0; i < pixels; ++i, a += 4, b += 4) {
        if (a[3] != 255 || b[3] != 255) continue;
        for (int c = 0; c < 3; ++c) {
            const int step = std::abs(a[c] - b[c]);
            d.largest = std::max(d.largest, step);
            d.mean += step;
        }
        ++counted;
    }
    d.mean /= double(std::max<size_t>(1, counted) * 3);
    return d;
}

// Each timed result checked once against its peer; false (with a message) when one is off.
bool checkResults() {
    cv::setNumThreads(1);
    const cv::Mat source = scanMat();
    bool good = true;
    auto report = [&](const char *what, Difference d, int largest, double mean) {
        std::printf("check %-40s largest %3d, mean %.3f  (at most %d, %.2f)\n", what, d.largest,
                    d.mean, largest, mean);
        good = good && d.largest <= largest && d.mean <= mean;
    };

    // getBitmapBytes: the area resize, bottom row first, without alpha.
    int64_t width = 0, height = 0;
    const ZQImage::Data bytes = ZQImage::getBitmapBytes(scan(), width, height);
    cv::Mat area;
    cv::resize(source, area, {kBitmapWidth, kBitmapHeight}, 0, 0, cv::INTER_AREA);
    if (width != kBitmapWidth || height != kBitmapHeight) {
        std::printf("getBitmapBytes gave %lld x %lld\n", (long long)width, (long long)height);
        return false;
    }
    Image bitmap(kBitmapWidth, kBitmapHeight);
    for (int y = 0; y < kBitmapHeight; ++y) {
        const uint8_t *row = bytes.data() + size_t(kBitmapHeight - 1 - y) * kBitmapWidth * 3;
        for (int x = 0; x < kBitmapWidth; ++x, row += 3)
            bitmap.setPixel(x, y, {row[0], row[1], row[2], 255});
    }
    report("getBitmapBytes / resize INTER_AREA",
           compare(bitmap.pixels().data(), area.data, size_t(kBitmapWidth) * kBitmapHeight), 2,
           0.5);

    // The blank test's shrink against INTER_AREA to the same size, and its answer.
    const auto [blankWidth, blankHeight] = blankSize();
    const ZQImage::ImageHold small = ZQImage::resizeImage(scan(), 400, 240);
    cv::Mat smallPeer;
    cv::resize(source, smallPeer, {blankWidth, blankHeight}, 0, 0, cv::INTER_AREA);
    report("blank test's shrink / resize INTER_AREA",
           compare(small->pixels().data(), smallPeer.data, size_t(blankWidth) * blankHeight), 2,
           0.5);
    if (ZQImage::isBlankImage(scan())) {
        std::printf("the card was found blank\n");
        good = false;
    }

    // The quarter turn: exactly cv::rotate's.
    const ZQImage::ImageHold quarter = ZQImage::rotateImage(scan(), 90);
    cv::Mat rotated;
    cv::rotate(source, rotated, cv::ROTATE_90_CLOCKWISE);
    report("rotateImage 90 / rotate",
           compare(quarter->pixels().data(), rotated.data, size_t(kScanWidth) * kScanHeight), 0, 0);

    // The 3-degree turn: bilinear both, OpenCV with 5-bit positions, this with 7-bit ones.
    const ZQImage::ImageHold turned = ZQImage::rotateImage(scan(), 3);
    cv::Mat warped;
    cv::warpAffine(source, warped, warpTurn(), source.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                   cv::Scalar(0, 0, 0, 0));
    report("rotateImage 3 / warpAffine",
           compare(turned->pixels().data(), warped.data, size_t(kScanWidth) * kScanHeight), 8, 0.1);

    // adjustSlope: the card found, straightened and cut out (about 2000 x 1180 less insets).
    const ZQImage::ImageHold card = ZQImage::adjustSlope(scan());
    std::printf("check adjustSlope gives %d x %d\n", card ? card->width() : 0,
                card ? card->height() : 0);
    good =
        good && card && std::abs(card->width() - 1984) < 40 && std::abs(card->height() - 1166) < 40;
    return good;
}
#endif

}  // namespace

BENCHMARK(BitmapBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BlankTest)->Unit(benchmark::kMillisecond);
BENCHMARK(Rotate90)->Unit(benchmark::kMillisecond);
BENCHMARK(Rotate3)->Unit(benchmark::kMillisecond);
BENCHMARK(AdjustSlope)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvResizeArea)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvResizeLinear)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvResizeBlank)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvRotate90)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvWarp3)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("scan: %d x %d RGBA, 600 dpi, card turned 1.5 degrees on a dark background\n",
                scan()->width(), scan()->height());
#ifdef VQ_BENCH_OPENCV
    if (!checkResults()) {
        std::printf("a result differs from its peer beyond its tolerance\n");
        return 1;
    }
#endif
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("getBitmapBytes / OpenCV resize INTER_AREA", "BitmapBytes",
                        "OpenCvResizeArea", "goal: at most 1.5; plus the bottom-up RGB copy");
    reporter.printRatio("getBitmapBytes / OpenCV resize INTER_LINEAR", "BitmapBytes",
                        "OpenCvResizeLinear", "INTER_LINEAR reads 2 x 2 pixels, not the area");
    reporter.printRatio("isBlankImage / OpenCV resize INTER_AREA", "BlankTest", "OpenCvResizeBlank",
                        "goal: at most 1.5; plus the histogram");
    reporter.printRatio("rotateImage 90 / OpenCV rotate", "Rotate90", "OpenCvRotate90",
                        "goal: at most 1.5");
    reporter.printRatio("rotateImage 3 / OpenCV warpAffine", "Rotate3", "OpenCvWarp3",
                        "goal: at most 1.5; bilinear both");
    reporter.printRatio("adjustSlope / OpenCV warpAffine", "AdjustSlope", "OpenCvWarp3",
                        "adds two edge probes and the crop to the turn");
    benchmark::Shutdown();
    return 0;
}
