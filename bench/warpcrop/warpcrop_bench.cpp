/*
 * warpcrop_bench.cpp: the card crop of libwarpcrop_smart on a 4000 x 3000 photo, against
 * OpenCV.
 *
 *   CardColour / OpenCvColour   perspectiveDistortionCorrectionAndCrop type 5 of the 24-bit
 *                               photo; cv::getPerspectiveTransform and cv::warpPerspective
 *                               (INTER_LINEAR) to the same output size
 *   CardGrey / OpenCvGrey       the same on the photo's 8-bit grey form
 *   HoughLine / OpenCvHough     the dominant near-horizontal line among the edge points of a
 *                               1280 x 960 card photo (findDominantLineByHough, 60 .. 120
 *                               degrees in steps of 0.1); cv::HoughLines over the same points
 *                               drawn into an image, the same angles, step and rho step 1
 *   LocalThreshold / OpenCvAdaptive  binarizeByLocalDeviation of the photo's gradient image
 *                               (step 20, a 14 x 14 window); cv::adaptiveThreshold (mean) over
 *                               the same image with the nearest odd window, 15
 *   CornersSmart / CornersHough / OpenCvCorners  searchTransformCoordinatesSmart of the 24-bit
 *                               photo in modes 0 and 1; cv::resize to 1280 x 960, cv::cvtColor
 *                               to grey, cv::Canny (50, 150) and cv::HoughLinesP (rho 1, 0.5
 *                               degrees, votes 80, length 100, gap 10): an edge-and-line
 *                               pipeline that finds segments but chooses no card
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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "camera_photos.h"
#include "card_geometry.h"
#include "edge_lines.h"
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

// The 1280 x 960 card photo of the line search: its gradient image and the points whose
// gradient passes 0.3 of the largest.
struct EdgeScene {
    vqtest::Pict gradient;
    std::vector<VIPoint> points;
    double angle = 0;  // the direction of the drawn top edge
};

const EdgeScene &edgeScene() {
    static const EdgeScene made = [] {
        vqtest::CameraView view;
        view.turn = 4;
        view.cardShare = 0.8;
        vqtest::CameraCardPhoto photo = vqtest::makeCardPhoto(view);
        EdgeScene s;
        s.gradient = vqtest::sobelGradient(photo.image);
        int largest = 0;
        for (int y = 0; y < s.gradient->height; ++y)
            for (int x = 0; x < s.gradient->width; ++x)
                largest = std::max<int>(largest, s.gradient.row(y)[x]);
        for (int y = 0; y < s.gradient->height; ++y)
            for (int x = 0; x < s.gradient->width; ++x)
                if (s.gradient.row(y)[x] > 0.3 * largest) s.points.push_back(VIPoint{x, y});
        s.angle = std::atan2(photo.Y[1] - photo.Y[0], photo.X[1] - photo.X[0]) * 180 / M_PI;
        return s;
    }();
    return made;
}

int houghOnce(double *angle) {
    const EdgeScene &s = edgeScene();
    VIPoint seed{};
    return cap::findDominantLineByHough(angle, s.points.data(), int(s.points.size()), &seed,
                                        s.gradient->width, s.gradient->height, 60, 120, 0.1);
}

void HoughLine(benchmark::State &state) {
    double angle = 0;
    if (!vqbench::checkOnce(state, "hough", [&]() -> std::string {
            if (houghOnce(&angle) != 1) return "no line found";
            const double a = edgeScene().angle;
            // Both the top and the bottom edge have the card's turn.
            if (std::fabs(angle - a) > 0.5) return "angle " + std::to_string(angle);
            return "";
        }))
        return;
    for (auto _ : state) {
        houghOnce(&angle);
        benchmark::DoNotOptimize(angle);
    }
}

int thresholdOnce(vqtest::Pict &bits) {
    return cap::binarizeByLocalDeviation(edgeScene().gradient.get(), bits.get(), -0.04, 100);
}

void LocalThreshold(benchmark::State &state) {
    vqtest::Pict bits;
    if (thresholdOnce(bits) != 1) {
        state.SkipWithError("the threshold failed");
        return;
    }
    for (auto _ : state) {
        thresholdOnce(bits);  // the destination is cleared and reused
        benchmark::DoNotOptimize(bits->data);
    }
}

#ifdef VQ_BENCH_OPENCV
cv::Mat gradientMat() {
    const vqtest::Pict &g = edgeScene().gradient;
    return cv::Mat(g->height, g->width, CV_8UC1, g->data, size_t(g->cje));
}

void OpenCvHough(benchmark::State &state) {
    cv::setNumThreads(1);
    const EdgeScene &s = edgeScene();
    cv::Mat drawn = cv::Mat::zeros(s.gradient->height, s.gradient->width, CV_8UC1);
    for (const VIPoint &p : s.points) drawn.at<unsigned char>(p.y, p.x) = 255;
    std::vector<cv::Vec2f> lines;
    const double step = 0.1 * CV_PI / 180, from = 60 * CV_PI / 180, to = 120 * CV_PI / 180;
    if (!vqbench::checkOnce(state, "opencv hough", [&]() -> std::string {
            cv::HoughLines(drawn, lines, 1, step, 100, 0, 0, from, to);
            if (lines.empty()) return "OpenCV found no line";
            const double a = lines[0][1] * 180 / CV_PI - 90;
            if (std::fabs(a - s.angle) > 0.5) return "OpenCV's angle " + std::to_string(a);
            return "";
        }))
        return;
    for (auto _ : state) {
        cv::HoughLines(drawn, lines, 1, step, 100, 0, 0, from, to);
        benchmark::DoNotOptimize(lines.data());
    }
}

void OpenCvAdaptive(benchmark::State &state) {
    cv::setNumThreads(1);
    const cv::Mat src = gradientMat();
    cv::Mat dst;
    if (!vqbench::checkOnce(state, "opencv adaptive", [&]() -> std::string {
            // Different thresholds (a mean-and-deviation level on a grid against a plain mean
            // per pixel): both must mark most pixels alike. OpenCV's inverted threshold marks
            // src <= mean - C; C = 1 makes it src < mean, as ours marks src < level.
            vqtest::Pict bits;
            thresholdOnce(bits);
            cv::adaptiveThreshold(src, dst, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV,
                                  15, 1);
            long same = 0;
            for (int y = 0; y < src.rows; ++y)
                for (int x = 0; x < src.cols; ++x) {
                    const bool ours = (bits.row(y)[x >> 3] >> (7 - (x & 7))) & 1;
                    same += ours == (dst.at<unsigned char>(y, x) != 0);
                }
            const double share = double(same) / (double(src.rows) * src.cols);
            std::printf("threshold agreement with OpenCV: %.3f\n", share);
            if (share < 0.7) return "agreement " + std::to_string(share);
            return "";
        }))
        return;
    for (auto _ : state) {
        cv::adaptiveThreshold(src, dst, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, 15,
                              1);
        benchmark::DoNotOptimize(dst.data);
    }
}
#endif

// Each corner of the search within 1 % of the photo's longer side (40 pixels) of the true one.
std::string checkCorners(double mode) {
    const Scene &s = scene();
    int32_t x[4], y[4];
    const int result = searchTransformCoordinatesSmart(s.colour.get(), x, y, nullptr, mode);
    if (result != 1) return "corner search result " + std::to_string(result);
    for (int k = 0; k < 4; ++k) {
        const double error = std::hypot(double(x[k] - s.x[k]), double(y[k] - s.y[k]));
        std::printf("mode %.0f corner %d error %.1f px\n", mode, k, error);
        if (error > 40) return "corner " + std::to_string(k) + " off by " + std::to_string(error);
    }
    return "";
}

void runCorners(benchmark::State &state, double mode, const char *key) {
    if (!vqbench::checkOnce(state, key, [mode] { return checkCorners(mode); })) return;
    const Scene &s = scene();
    for (auto _ : state) {
        int32_t x[4], y[4];
        benchmark::DoNotOptimize(
            searchTransformCoordinatesSmart(s.colour.get(), x, y, nullptr, mode));
        benchmark::DoNotOptimize(x);
    }
}

void CornersSmart(benchmark::State &state) {
    runCorners(state, 0.0, "corners mode 0");
}
void CornersHough(benchmark::State &state) {
    runCorners(state, 1.0, "corners mode 1");
}

#ifdef VQ_BENCH_OPENCV
void OpenCvCorners(benchmark::State &state) {
    cv::setNumThreads(1);
    const vqtest::Pict &c = scene().colour;
    const cv::Mat src(c->height, c->width, CV_8UC3, c->data, size_t(c->cje));
    cv::Mat small, grey, edges;
    std::vector<cv::Vec4i> lines;
    auto pipeline = [&] {
        cv::resize(src, small, cv::Size(1280, 960), 0, 0, cv::INTER_AREA);
        cv::cvtColor(small, grey, cv::COLOR_RGB2GRAY);
        cv::Canny(grey, edges, 50, 150);
        cv::HoughLinesP(edges, lines, 1, 0.5 * CV_PI / 180, 80, 100, 10);
    };
    if (!vqbench::checkOnce(state, "opencv corners", [&]() -> std::string {
            pipeline();
            std::printf("OpenCV segments: %zu\n", lines.size());
            return lines.size() >= 4 ? "" : "OpenCV found fewer than four segments";
        }))
        return;
    for (auto _ : state) {
        pipeline();
        benchmark::DoNotOptimize(lines.data());
    }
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
BENCHMARK(HoughLine)->Unit(benchmark::kMillisecond);
BENCHMARK(LocalThreshold)->Unit(benchmark::kMillisecond);
BENCHMARK(CornersSmart)->Unit(benchmark::kMillisecond);
BENCHMARK(CornersHough)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvCorners)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvColour)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvGrey)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvHough)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvAdaptive)->Unit(benchmark::kMillisecond);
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
    reporter.printRatio("corner search mode 0, 4000 x 3000 / OpenCV resize+Canny+HoughLinesP",
                        "CornersSmart", "OpenCvCorners",
                        "goal: at most 1.5; ours also thresholds locally, removes blobs, traces "
                        "lines, adds border lines and chooses the card");
    reporter.printRatio("corner search mode 1, 4000 x 3000 / OpenCV resize+Canny+HoughLinesP",
                        "CornersHough", "OpenCvCorners",
                        "goal: at most 1.5; ours fits one line per side and intersects them");
    reporter.printRatio("dominant line, 1280 x 960 edge points / OpenCV HoughLines", "HoughLine",
                        "OpenCvHough",
                        "goal: at most 1.5; ours stops early once the evidence suffices, where "
                        "HoughLines fills its whole accumulator");
    reporter.printRatio("local deviation threshold / OpenCV adaptiveThreshold (mean)",
                        "LocalThreshold", "OpenCvAdaptive",
                        "goal: at most 1.5; ours thresholds on a grid of step 20 and enlarges it");
    return reporter.exitStatus();
}
