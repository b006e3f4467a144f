/*
 * warpcrop_bench.cpp: the card crop of libwarpcrop_smart on a 4000 x 3000 photo, against
 * OpenCV.
 *
 *   CardColour / OpenCvColour   perspectiveDistortionCorrectionAndCrop type 5 of the 24-bit
 *                               photo; cv::getPerspectiveTransform and cv::warpPerspective
 *                               (INTER_LINEAR) to the same output size
 *   CardGrey / OpenCvGrey       the same on the photo's 8-bit grey form
 *
 * The photo is a text card tilted by 22 and 14 degrees about the two axes and turned by 6
 * (vqtest::makeCardPhoto); its true corners rounded to pixels are the crop's corners. OpenCV
 * runs with one thread and maps the same four corners onto the same output rectangle as ours.
 * Before it is timed each side is checked once: the two results have the same size and differ
 * by at most 1.5 levels on average inside a 2-pixel border (OpenCV interpolates with 5-bit
 * weights, ours with 8-bit ones at 24 bits and doubles at 8 bits). Ours also estimates the
 * card's proportions and the output size from the corners; that is counted in its time.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "bench_ratio.h"
#include "camera_photos.h"
#include "card_geometry.h"
#include "warpcrop_smart.h"

#ifdef VQ_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

struct Scene {
    vqtest::Pict colour, grey;
    int32_t x[4], y[4];
};

const Scene &scene() {
    static const Scene made = [] {
        vqtest::CameraView view;
        view.width = 4000;
        view.height = 3000;
        view.tiltX = 22;
        view.tiltY = 14;
        view.turn = 6;
        vqtest::CameraCardPhoto photo = vqtest::makeCardPhoto(view);
        Scene s;
        for (int k = 0; k < 4; ++k) {
            s.x[k] = static_cast<int32_t>(std::lround(photo.X[k]));
            s.y[k] = static_cast<int32_t>(std::lround(photo.Y[k]));
        }
        s.grey = vqtest::inForm(photo.image, vqtest::PhotoForm::Grey);
        s.colour = std::move(photo.image);
        return s;
    }();
    return made;
}

int cropCard(const vqtest::Pict &src, CPict *dst) {
    const Scene &s = scene();
    return perspectiveDistortionCorrectionAndCrop(src.get(), dst, s.x, s.y, WC_CROP_CARD, nullptr);
}

void runOurs(benchmark::State &state, const vqtest::Pict &src) {
    for (auto _ : state) {
        CPict out;
        InitCPictInfo(&out);
        if (cropCard(src, &out) != WC_OK) state.SkipWithError("the crop failed");
        benchmark::DoNotOptimize(out.data);
        ClearCPictInfo(&out);
    }
}

#ifdef VQ_BENCH_OPENCV
// OpenCV's warp of the same corners onto our output rectangle.
struct Peer {
    cv::Mat src, dst, matrix;
    cv::Size size;
};

Peer makePeer(const vqtest::Pict &src) {
    const Scene &s = scene();
    vqtest::Pict ours;
    cropCard(src, ours.get());
    // Our output rectangle in the target plane: the card's mapped corners, whose first is the
    // output's origin.
    const cap::QuadRect box = cap::calcQuadBoundingRect(s.x, s.y);
    double a, b;
    cap::estimateCardAspect(s.x, s.y, &a, &b, box.width(), box.height(), src->width, src->height);
    const double r = double(box.width()) / double(box.height());
    const double aspect = cap::aspectFromStretch(r, a, b);
    double right = double(box.right), bottom = double(box.bottom);
    if (aspect < r) {
        bottom = std::trunc(double(box.width()) / aspect + double(box.top));
    } else {
        right = std::trunc(double(box.height()) * aspect + double(box.left));
    }
    Peer p;
    const int type = src->depth == 24 ? CV_8UC3 : CV_8UC1;
    p.src = cv::Mat(src->height, src->width, type, src->data, size_t(src->cje));
    p.size = cv::Size(ours->width, ours->height);
    // Ours starts at the truncated mapped corner 0, which equals the box's corner to within a
    // pixel: take the same origin.
    const double ox = double(box.left), oy = double(box.top);
    const cv::Point2f from[4] = {{float(s.x[0]), float(s.y[0])},
                                 {float(s.x[1]), float(s.y[1])},
                                 {float(s.x[2]), float(s.y[2])},
                                 {float(s.x[3]), float(s.y[3])}};
    const cv::Point2f to[4] = {{float(box.left - ox), float(box.top - oy)},
                               {float(right - ox), float(box.top - oy)},
                               {float(right - ox), float(bottom - oy)},
                               {float(box.left - ox), float(bottom - oy)}};
    p.matrix = cv::getPerspectiveTransform(from, to);
    return p;
}

std::string compare(const vqtest::Pict &src) {
    vqtest::Pict ours;
    if (cropCard(src, ours.get()) != WC_OK) return "our crop failed";
    Peer p = makePeer(src);
    cv::warpPerspective(p.src, p.dst, p.matrix, p.size, cv::INTER_LINEAR);
    if (p.dst.cols != ours->width || p.dst.rows != ours->height) return "sizes differ";
    const int channels = src->depth / 8;
    double sum = 0;
    long n = 0;
    for (int32_t i = 2; i < ours->height - 2; ++i) {
        const unsigned char *a = ours.row(i);
        const unsigned char *b = p.dst.ptr<unsigned char>(i);
        for (int32_t j = 2 * channels; j < (ours->width - 2) * channels; ++j, ++n) {
            sum += std::abs(int(a[j]) - int(b[j]));
        }
    }
    const double mean = sum / double(n);
    if (mean > 1.5) return "mean difference to OpenCV " + std::to_string(mean);
    return "";
}

void runPeer(benchmark::State &state, const vqtest::Pict &src, const char *key) {
    cv::setNumThreads(1);
    if (!vqbench::checkOnce(state, key, [&] { return compare(src); })) return;
    const Scene &s = scene();
    Peer p = makePeer(src);
    const cv::Point2f from[4] = {{float(s.x[0]), float(s.y[0])},
                                 {float(s.x[1]), float(s.y[1])},
                                 {float(s.x[2]), float(s.y[2])},
                                 {float(s.x[3]), float(s.y[3])}};
    std::vector<cv::Point2f> to(4);
    cv::perspectiveTransform(std::vector<cv::Point2f>(from, from + 4), to, p.matrix);
    for (auto _ : state) {
        const cv::Mat m = cv::getPerspectiveTransform(from, to.data());
        cv::warpPerspective(p.src, p.dst, m, p.size, cv::INTER_LINEAR);
        benchmark::DoNotOptimize(p.dst.data);
    }
}

void OpenCvColour(benchmark::State &state) {
    runPeer(state, scene().colour, "colour");
}
void OpenCvGrey(benchmark::State &state) {
    runPeer(state, scene().grey, "grey");
}
#endif

void CardColour(benchmark::State &state) {
#ifdef VQ_BENCH_OPENCV
    if (!vqbench::checkOnce(state, "colour", [] { return compare(scene().colour); })) return;
#endif
    runOurs(state, scene().colour);
}

void CardGrey(benchmark::State &state) {
#ifdef VQ_BENCH_OPENCV
    if (!vqbench::checkOnce(state, "grey", [] { return compare(scene().grey); })) return;
#endif
    runOurs(state, scene().grey);
}

}  // namespace

BENCHMARK(CardColour)->Unit(benchmark::kMillisecond);
BENCHMARK(CardGrey)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvColour)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvGrey)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    std::printf("photo: 4000 x 3000, a text card tilted 22 and 14 degrees, turned 6\n");
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("card crop type 5, colour / OpenCV warpPerspective", "CardColour",
                        "OpenCvColour",
                        "goal: at most 1.5; ours also estimates the card's proportions");
    reporter.printRatio("card crop type 5, grey / OpenCV warpPerspective", "CardGrey", "OpenCvGrey",
                        "goal: at most 1.5; ours interpolates grey in doubles");
    return reporter.exitStatus();
}
