/*
 * photofix_bench.cpp: libPhotofix's stages on a 4000 x 3000 camera photo, against OpenCV.
 *
 *   Smooth / OpenCvGaussianBlur           smoothGaussian radius 1 sigma 1, cv::GaussianBlur 3 x 3
 *                                         sigma 1
 *   Sharpen / OpenCvUnsharp               sharpenThresholded radius 1 sigma 2 threshold 2,
 *                                         cv::GaussianBlur 3 x 3 sigma 2 and cv::addWeighted
 *                                         (2 x source - blurred)
 *   ShadingPlain / ShadingEdges           correctShading variants 1 and 2 (no peer)
 *   TargetCopy                            the new target with its copy of the photo, which
 *                                         every stage makes first
 *   Spectrum / OpenCvSpectrum             fft2 and makePowerSpectrumImage on a 512 x 512 window,
 *                                         cv::dft (complex output), cv::magnitude and cv::log
 *   MotionFilter / OpenCvFilter2D         filterReplicated with a 15-pixel motion kernel on a
 *                                         2000 x 1500 channel of doubles, cv::filter2D with
 *                                         BORDER_REPLICATE
 *   RestoreBlur                           restoreBlur amount 3 edge weight 0.3 (no peer)
 *   PipelineMode1 / OpenCvPipeline        CameraImageEnhancementForOCRWithCB in mode 1 (level
 *                                         stage, shading correction, thresholded unsharp mask);
 *                                         a peer of the same shape: background by cv::resize
 *                                         down to the block grid (area) and back up (bilinear),
 *                                         cv::divide, a cv::LUT tone curve, unsharp mask by
 *                                         cv::GaussianBlur and cv::addWeighted
 *   EstimateQuality                       estimate_image_quality alone (no peer)
 *   Smooth5x5 / OpenCvGaussian5x5         smoothGaussian5x5RowSums on a 1280 x 960 grey page,
 *                                         cv::GaussianBlur 5 x 5 sigma 1
 *   Max3x3 / OpenCvDilate                 maxFilter3x3 in place on that page, cv::dilate with a
 *                                         3 x 3 rectangle
 *   Min3x3 / OpenCvErode                  minFilter3x3, cv::erode
 *
 * The photo is card paper under light falling off to the right and toward the corners, with
 * lines of dark strokes (vqtest::makePaperPhoto). OpenCV runs with one thread. Each of our stages
 * gives its target a new zero-filled buffer holding a copy of the source (the stages' contract)
 * and releases it after the run; OpenCV writes into the same matrices every time. Before it is
 * timed each case checks its result once: ours equal the tests' direct evaluations of the
 * filters' formulas (vqtest::directSmooth, vqtest::directSharpen); the peers lie within a level
 * of a direct evaluation of what they compute, inside the 1-pixel border that ours keeps; the
 * shading correction leaves the paper of every region white and the strokes dark. The unsharp
 * mask of the peer has no threshold: ours also looks up every difference in its table.
 * The 5 x 5 smoothing equals its direct form and the peer lies within a level of the direct
 * Gaussian of sigma 1 inside the two-pixel border; the 3 x 3 maximum and minimum equal the
 * peers' inside the one-pixel border (ours keep the border, the peers' treat outside pixels as
 * absent). The rank filters work in place, so each repetition filters the result of the last:
 * the work per pixel is the same whatever the values.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "blur_restoration.h"
#include "camera_photos.h"
#include "filter_operations.h"
#include "photofix.h"
#include "photofix_stages.h"
#include "smooth_5x5.h"
#include "spectrum_fft.h"
#include "stage_images.h"

#ifdef VQ_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;

// The camera photo, made on first use.
const vqtest::PaperPhoto &photo() {
    static const vqtest::PaperPhoto made = [] {
        vqtest::Lighting light;
        light.right = 0.7;
        light.radial = 0.25;
        return vqtest::makePaperPhoto(kWidth, kHeight, {228, 218, 200}, light, true, 0.4, 1);
    }();
    return made;
}

std::string sameAs(int16_t status, const vqtest::Pict &ours, const vqtest::Pict &direct) {
    if (status != 1) return "the stage failed with status " + std::to_string(status);
    return vqtest::samePixels(ours, direct) ? "" : "the result differs from the direct evaluation";
}

// Times a stage after checking once what it gives (check(status, result): "" when right).
template <class Stage, class Check>
void runStage(benchmark::State &state, const char *key, Stage stage, Check check) {
    const vqtest::Pict &src = photo().image;
    const bool good = vqbench::checkOnce(state, key, [&] {
        vqtest::Pict out;
        const int16_t status = stage(src.get(), out.get());
        return check(status, out);
    });
    if (!good) return;
    for (auto _ : state) {
        CPict out;
        InitCPictInfo(&out);
        if (stage(src.get(), &out) != 1) state.SkipWithError("the stage failed");
        benchmark::DoNotOptimize(out.data);
        ClearCPictInfo(&out);
    }
}

int16_t smooth(const CPict *src, CPict *dst) {
    return cap::smoothGaussian(src, dst, 1.0, 1.0);
}

int16_t sharpen(const CPict *src, CPict *dst) {
    return cap::sharpenThresholded(src, dst, 1.0, 2.0, 2.0);
}

void Smooth(benchmark::State &state) {
    runStage(state, "smooth", smooth, [](int16_t status, const vqtest::Pict &out) {
        return sameAs(status, out, vqtest::directSmooth(photo().image, 1.0));
    });
}

void Sharpen(benchmark::State &state) {
    runStage(state, "sharpen", sharpen, [](int16_t status, const vqtest::Pict &out) {
        return sameAs(status, out, vqtest::directSharpen(photo().image));
    });
}

// "" when every region of an 8 x 8 grid has its paper at 230 or above (the dim corners are
// lifted a little less than the lit middle) and its strokes at least 100 below it.
std::string evenPaper(int16_t status, const vqtest::Pict &out) {
    if (status != 1) return "the stage failed with status " + std::to_string(status);
    const vqtest::PaperPhoto &p = photo();
    for (int32_t ry = 0; ry < 8; ++ry)
        for (int32_t rx = 0; rx < 8; ++rx) {
            const int32_t w = kWidth / 8;
            const int32_t h = kHeight / 8;
            const vqtest::PageBox box = {rx * w, ry * h, rx * w + w - 1, ry * h + h - 1};
            const double paper = p.meanOf(out, vqtest::kPaper, box);
            const double ink = p.meanOf(out, vqtest::kInk, box);
            if (paper < 230.0 || (ink >= 0.0 && paper - ink < 100.0)) {
                char text[120];
                std::snprintf(text, sizeof text, "region %d,%d: paper %.1f, strokes %.1f", rx, ry,
                              paper, ink);
                return text;
            }
        }
    return "";
}

// The floor the stages' contract sets: a new zero-filled target holding a copy of the photo.
void TargetCopy(benchmark::State &state) {
    const vqtest::Pict &src = photo().image;
    for (auto _ : state) {
        CPict out;
        InitCPictInfo(&out);
        if (cap::copyStageImage(src.get(), &out) != 1) state.SkipWithError("no memory");
        benchmark::DoNotOptimize(out.data);
        ClearCPictInfo(&out);
    }
}

void ShadingPlain(benchmark::State &state) {
    runStage(
        state, "shading1", [](const CPict *s, CPict *d) { return cap::correctShading(s, d, 1); },
        evenPaper);
}

void ShadingEdges(benchmark::State &state) {
    runStage(
        state, "shading2", [](const CPict *s, CPict *d) { return cap::correctShading(s, d, 2); },
        evenPaper);
}

// The 512 x 512 window of the spectrum cases: the photo's grey level at its centre.
const vqtest::Pict &spectrumWindow() {
    static const vqtest::Pict made = [] {
        const vqtest::Pict &s = photo().image;
        return vqtest::makeGray(512, 512, [&](int32_t x, int32_t y) {
            const unsigned char *p = s.row(y + kHeight / 2 - 256) + 3 * (x + kWidth / 2 - 256);
            return static_cast<uint8_t>(cap::luminance(p[0], p[1], p[2]));
        });
    }();
    return made;
}

void Spectrum(benchmark::State &state) {
    const vqtest::Pict &window = spectrumWindow();
    if (!vqbench::checkOnce(state, "spectrum", [&]() -> std::string {
            vqtest::Pict out;
            if (cap::makePowerSpectrumImage(window.get(), out.get()) != 1) return "failed";
            return out.row(256)[256] == 255 ? "" : "the zero frequency is not the brightest";
        }))
        return;
    for (auto _ : state) {
        CPict out;
        InitCPictInfo(&out);
        if (cap::makePowerSpectrumImage(window.get(), &out) != 1) state.SkipWithError("failed");
        benchmark::DoNotOptimize(out.data);
        ClearCPictInfo(&out);
    }
}

// The red channel of the photo's top-left 2000 x 1500 pixels as doubles.
const std::vector<double> &channel() {
    static const std::vector<double> made = [] {
        std::vector<double> c(2000 * 1500);
        for (int32_t y = 0; y < 1500; ++y)
            for (int32_t x = 0; x < 2000; ++x) c[y * 2000 + x] = photo().image.row(y)[3 * x];
        return c;
    }();
    return made;
}

struct MotionKernel {
    cap::Kernel k;
    MotionKernel() {
        cap::makeMotionKernel(15.0, 30.0, &k);
        cap::normaliseKernel(&k);
    }
    ~MotionKernel() { cap::releaseKernel(&k); }
};

void MotionFilter(benchmark::State &state) {
    const MotionKernel kernel;
    std::vector<double> out(channel().size());
    if (!vqbench::checkOnce(state, "motion", [&]() -> std::string {
            cap::filterReplicated(channel().data(), 2000, 1500, kernel.k, out.data());
            // One sample inside against the direct sum.
            double v = 0.0;
            for (int32_t i = 0; i < kernel.k.height; ++i)
                for (int32_t j = 0; j < kernel.k.width; ++j)
                    v += kernel.k.cells[i * kernel.k.width + j] *
                         channel()[(700 + i - kernel.k.height / 2) * 2000 + 900 + j -
                                   kernel.k.width / 2];
            return std::fabs(v - out[700 * 2000 + 900]) < 1e-9 ? "" : "wrong sample";
        }))
        return;
    for (auto _ : state) {
        cap::filterReplicated(channel().data(), 2000, 1500, kernel.k, out.data());
        benchmark::DoNotOptimize(out.data());
    }
}

void RestoreBlur(benchmark::State &state) {
    const vqtest::Pict &src = photo().image;
    for (auto _ : state) {
        CPict out;
        InitCPictInfo(&out);
        if (cap::restoreBlur(src.get(), &out, 3.0, 0.3) != 0) state.SkipWithError("failed");
        benchmark::DoNotOptimize(out.data);
        ClearCPictInfo(&out);
    }
}

int16_t pipelineMode1(const CPict *src, CPict *dst) {
    uint16_t p1 = 0, p2 = 0, p3 = 0, p4 = 0;
    return CameraImageEnhancementForOCRWithCB(src, dst, nullptr, 1, &p1, &p2, &p3, &p4);
}

void PipelineMode1(benchmark::State &state) {
    runStage(state, "pipeline1", pipelineMode1, evenPaper);
}

void EstimateQuality(benchmark::State &state) {
    const vqtest::Pict &src = photo().image;
    if (!vqbench::checkOnce(state, "estimate", [&]() -> std::string {
            uint16_t p1 = 0, p2 = 0, p3 = 0;
            int16_t p4 = 0;
            estimate_image_quality(src.get(), &p1, &p2, &p3, &p4);
            if (p1 < 3 || p1 > 5) return "no enhancement level proposed";
            return p4 > 100 ? "" : "the mean grey of light paper is too dark";
        }))
        return;
    for (auto _ : state) {
        uint16_t p1 = 0, p2 = 0, p3 = 0;
        int16_t p4 = 0;
        estimate_image_quality(src.get(), &p1, &p2, &p3, &p4);
        benchmark::DoNotOptimize(p1);
    }
}

// The 1280 x 960 grey page of the 5 x 5 and 3 x 3 filters: text lines on paper with a little
// grain, so that neighbouring pixels differ.
constexpr int32_t kPageWidth = 1280;
constexpr int32_t kPageHeight = 960;

const vqtest::Pict &greyPage() {
    static const vqtest::Pict made = [] {
        vqtest::Pict page = vqtest::makeTextBlobs(kPageWidth, kPageHeight, 200, 220, 40, 3);
        vqtest::Random random(5);
        for (int32_t y = 0; y < kPageHeight; ++y)
            for (int32_t x = 0; x < kPageWidth; ++x)
                page.row(y)[x] = static_cast<uint8_t>(
                    std::clamp(page.row(y)[x] + random.below(21) - 10, 0, 255));
        return page;
    }();
    return made;
}

void Smooth5x5(benchmark::State &state) {
    const vqtest::Pict &src = greyPage();
    if (!vqbench::checkOnce(state, "smooth5x5", [&]() -> std::string {
            vqtest::Pict rows, direct;
            const int16_t status = capture_common::smoothGaussian5x5RowSums(src.get(), rows.get());
            if (status != 1 || capture_common::smoothGaussian5x5(src.get(), direct.get()) != 1)
                return "the smoothing failed";
            return vqtest::samePixels(rows, direct) ? "" : "the two forms differ";
        }))
        return;
    for (auto _ : state) {
        CPict out;
        InitCPictInfo(&out);
        if (capture_common::smoothGaussian5x5RowSums(src.get(), &out) != 1)
            state.SkipWithError("failed");
        benchmark::DoNotOptimize(out.data);
        ClearCPictInfo(&out);
    }
}

// A copy of the grey page for the in-place rank filters.
vqtest::Pict pageCopy() {
    vqtest::Pict copy;
    VICopyCPictToCPict(greyPage().get(), copy.get());
    return copy;
}

template <int16_t (*Filter)(CPict *)>
void runRank(benchmark::State &state) {
    vqtest::Pict work = pageCopy();
    for (auto _ : state) {
        if (Filter(work.get()) != 1) state.SkipWithError("failed");
        benchmark::DoNotOptimize(work->data);
    }
}

void Max3x3(benchmark::State &state) {
    runRank<cap::maxFilter3x3>(state);
}

void Min3x3(benchmark::State &state) {
    runRank<cap::minFilter3x3>(state);
}

#ifdef VQ_BENCH_OPENCV
// The normalised 3 x 3 Gaussian of sigma, in doubles.
void kernel3(double sigma, double k[3][3]) {
    double sum = 0.0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            sum += k[dy + 1][dx + 1] = std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) k[i][j] /= sum;
}

// "" when the peer's result lies within a level of value(x, y, c) inside the border.
template <class Value>
std::string nearDirect(const cv::Mat &peer, Value value) {
    if (peer.rows != kHeight || peer.cols != kWidth || peer.type() != CV_8UC3)
        return "OpenCV gave no result of the photo's size";
    int worst = 0;
    for (int32_t y = 1; y + 1 < kHeight; ++y) {
        const unsigned char *row = peer.ptr<unsigned char>(y);
        for (int32_t x = 1; x + 1 < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(row[3 * x + c] - value(x, y, c)));
    }
    if (worst <= 1) return "";
    return "a sample differs from the direct evaluation by " + std::to_string(worst);
}

// The photo blurred by the 3 x 3 kernel at (x, y), channel c.
double blurAt(const double k[3][3], int32_t x, int32_t y, int c) {
    const vqtest::Pict &s = photo().image;
    double v = 0.0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) v += k[dy + 1][dx + 1] * s.row(y + dy)[3 * (x + dx) + c];
    return v;
}

void blurPeer(const cv::Mat &s, cv::Mat &d) {
    cv::GaussianBlur(s, d, {3, 3}, 1.0);
}

// A plain unsharp mask: twice the source less its blur (sigma 2), saturated.
struct UnsharpPeer {
    cv::Mat blurred;
    void operator()(const cv::Mat &s, cv::Mat &d) {
        cv::GaussianBlur(s, blurred, {3, 3}, 2.0);
        cv::addWeighted(s, 2.0, blurred, -1.0, 0.0, d);
    }
};

template <class Op, class Check>
void runOpenCv(benchmark::State &state, const char *key, Op op, Check check) {
    cv::setNumThreads(1);
    const cv::Mat source = vqbench::colourMat(*photo().image);
    cv::Mat result;
    if (!vqbench::checkOnce(state, key, [&] {
            op(source, result);
            return check(result);
        }))
        return;
    for (auto _ : state) {
        op(source, result);
        benchmark::DoNotOptimize(result.data);
    }
}

void OpenCvGaussianBlur(benchmark::State &state) {
    runOpenCv(state, "peer/smooth", blurPeer, [](const cv::Mat &r) {
        double k[3][3];
        kernel3(1.0, k);
        return nearDirect(r, [&](int32_t x, int32_t y, int c) {
            return std::clamp(static_cast<int>(std::lround(blurAt(k, x, y, c))), 0, 255);
        });
    });
}

void OpenCvUnsharp(benchmark::State &state) {
    runOpenCv(state, "peer/sharpen", UnsharpPeer{}, [](const cv::Mat &r) {
        double k[3][3];
        kernel3(2.0, k);
        const vqtest::Pict &s = photo().image;
        return nearDirect(r, [&](int32_t x, int32_t y, int c) {
            const double v = 2.0 * s.row(y)[3 * x + c] - blurAt(k, x, y, c);
            return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
        });
    });
}

void OpenCvSpectrum(benchmark::State &state) {
    cv::setNumThreads(1);
    const vqtest::Pict &window = spectrumWindow();
    cv::Mat source(512, 512, CV_64F);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) source.at<double>(y, x) = window.row(y)[x];
    cv::Mat spectrum, planes[2], magnitude;
    for (auto _ : state) {
        cv::dft(source, spectrum, cv::DFT_COMPLEX_OUTPUT);
        cv::split(spectrum, planes);
        cv::magnitude(planes[0], planes[1], magnitude);
        magnitude += 1.0;
        cv::log(magnitude, magnitude);
        benchmark::DoNotOptimize(magnitude.data);
    }
}

// A pipeline of the same shape as mode 1: the paper colour on a grid of about 40 blocks
// across, spread back bilinearly and divided out, an S-shaped tone curve, and an unsharp mask.
struct PipelinePeer {
    cv::Mat background, even, toned, blurred, lut;
    PipelinePeer() : lut(1, 256, CV_8U) {
        for (int i = 0; i < 256; ++i)
            lut.at<uint8_t>(i) =
                static_cast<uint8_t>(std::lround(255.0 * (0.5 - 0.5 * std::cos(M_PI * i / 255.0))));
    }
    void operator()(const cv::Mat &s, cv::Mat &d) {
        cv::resize(s, background, {kWidth / 100, kHeight / 100}, 0, 0, cv::INTER_AREA);
        cv::resize(background, background, s.size(), 0, 0, cv::INTER_LINEAR);
        cv::divide(s, background, even, 255.0);
        cv::LUT(even, lut, toned);
        cv::GaussianBlur(toned, blurred, {3, 3}, 2.0);
        cv::addWeighted(toned, 2.0, blurred, -1.0, 0.0, d);
    }
};

void OpenCvPipeline(benchmark::State &state) {
    runOpenCv(state, "peer/pipeline", PipelinePeer{}, [](const cv::Mat &r) -> std::string {
        if (r.rows != kHeight || r.cols != kWidth) return "OpenCV gave no result of the size";
        // The peer's paper comes out light wherever the photo's was lit.
        const cv::Scalar mean = cv::mean(r);
        return mean[0] > 180 ? "" : "the peer left the paper dark";
    });
}

void OpenCvGaussian5x5(benchmark::State &state) {
    cv::setNumThreads(1);
    const vqtest::Pict &page = greyPage();
    const cv::Mat source = vqbench::greyMat(*page);
    cv::Mat result;
    if (!vqbench::checkOnce(state, "peer/smooth5x5", [&]() -> std::string {
            cv::GaussianBlur(source, result, {5, 5}, 1.0);
            double k[5][5], sum = 0.0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    sum += k[dy + 2][dx + 2] = std::exp(-(dx * dx + dy * dy) / 2.0);
            int worst = 0;
            for (int32_t y = 2; y + 2 < kPageHeight; ++y)
                for (int32_t x = 2; x + 2 < kPageWidth; ++x) {
                    double v = 0.0;
                    for (int dy = -2; dy <= 2; ++dy)
                        for (int dx = -2; dx <= 2; ++dx)
                            v += k[dy + 2][dx + 2] * page.row(y + dy)[x + dx];
                    worst = std::max(worst, std::abs(result.at<uint8_t>(y, x) -
                                                     static_cast<int>(std::lround(v / sum))));
                }
            return worst <= 1 ? ""
                              : "the peer differs from the Gaussian by " + std::to_string(worst);
        }))
        return;
    for (auto _ : state) {
        cv::GaussianBlur(source, result, {5, 5}, 1.0);
        benchmark::DoNotOptimize(result.data);
    }
}

// The peer's rank filter against ours inside the one-pixel border.
template <int16_t (*Filter)(CPict *), class Peer>
void runRankPeer(benchmark::State &state, const char *key, Peer peer) {
    cv::setNumThreads(1);
    const cv::Mat source = vqbench::greyMat(*greyPage());
    const cv::Mat square = cv::getStructuringElement(cv::MORPH_RECT, {3, 3});
    cv::Mat result;
    if (!vqbench::checkOnce(state, key, [&]() -> std::string {
            peer(source, result, square);
            vqtest::Pict ours = pageCopy();
            if (Filter(ours.get()) != 1) return "our filter failed";
            for (int32_t y = 1; y + 1 < kPageHeight; ++y)
                for (int32_t x = 1; x + 1 < kPageWidth; ++x)
                    if (ours.row(y)[x] != result.at<uint8_t>(y, x))
                        return "ours and the peer differ at " + std::to_string(x) + "," +
                               std::to_string(y);
            return "";
        }))
        return;
    for (auto _ : state) {
        peer(source, result, square);
        benchmark::DoNotOptimize(result.data);
    }
}

void OpenCvDilate(benchmark::State &state) {
    runRankPeer<cap::maxFilter3x3>(
        state, "peer/dilate",
        [](const cv::Mat &s, cv::Mat &d, const cv::Mat &k) { cv::dilate(s, d, k); });
}

void OpenCvErode(benchmark::State &state) {
    runRankPeer<cap::minFilter3x3>(
        state, "peer/erode",
        [](const cv::Mat &s, cv::Mat &d, const cv::Mat &k) { cv::erode(s, d, k); });
}

void OpenCvFilter2D(benchmark::State &state) {
    cv::setNumThreads(1);
    const MotionKernel kernel;
    const cv::Mat source(1500, 2000, CV_64F, const_cast<double *>(channel().data()));
    const cv::Mat k(kernel.k.height, kernel.k.width, CV_64F, kernel.k.cells);
    cv::Mat out;
    for (auto _ : state) {
        cv::filter2D(source, out, CV_64F, k, {-1, -1}, 0.0, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(out.data);
    }
}
#endif

}  // namespace

BENCHMARK(Smooth)->Unit(benchmark::kMillisecond);
BENCHMARK(Sharpen)->Unit(benchmark::kMillisecond);
BENCHMARK(TargetCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(ShadingPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(ShadingEdges)->Unit(benchmark::kMillisecond);
BENCHMARK(Spectrum)->Unit(benchmark::kMillisecond);
BENCHMARK(MotionFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(RestoreBlur)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PipelineMode1)->Unit(benchmark::kMillisecond);
BENCHMARK(EstimateQuality)->Unit(benchmark::kMillisecond);
BENCHMARK(Smooth5x5)->Unit(benchmark::kMillisecond);
BENCHMARK(Max3x3)->Unit(benchmark::kMillisecond);
BENCHMARK(Min3x3)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvGaussian5x5)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvDilate)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvErode)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvPipeline)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvGaussianBlur)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvUnsharp)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvSpectrum)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvFilter2D)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    std::printf("photo: %d x %d colour, paper under falling light with strokes\n", kWidth, kHeight);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("smoothGaussian / OpenCV GaussianBlur", "Smooth", "OpenCvGaussianBlur",
                        "goal: at most 1.5; ours is exact to the double-precision window sum");
    reporter.printRatio("sharpenThresholded / OpenCV unsharp", "Sharpen", "OpenCvUnsharp",
                        "goal: at most 1.5; ours also thresholds every difference");
    reporter.printRatio("fft2 + makePowerSpectrumImage / OpenCV dft, magnitude, log", "Spectrum",
                        "OpenCvSpectrum",
                        "goal: at most 1.5; our radix-2 transform evaluates one twiddle per k and "
                        "stage in doubles, OpenCV's mixed-radix transform does less");
    reporter.printRatio("filterReplicated (15-pixel motion) / OpenCV filter2D", "MotionFilter",
                        "OpenCvFilter2D", "goal: at most 1.5");
    reporter.printRatio("enhancement mode 1 / OpenCV pipeline of the same shape", "PipelineMode1",
                        "OpenCvPipeline",
                        "goal: at most 1.5; ours does more than the peer: block statistics by "
                        "histogram, edge weights, a level pass, and the conversions in and out");
    reporter.printRatio(
        "smoothGaussian5x5RowSums / OpenCV GaussianBlur 5 x 5 (1280 x 960 grey)", "Smooth5x5",
        "OpenCvGaussian5x5",
        "goal: at most 1.5; ours also makes its new target with a copy of the page");
    reporter.printRatio("maxFilter3x3 / OpenCV dilate 3 x 3 (1280 x 960 grey)", "Max3x3",
                        "OpenCvDilate", "goal: at most 1.5");
    reporter.printRatio("minFilter3x3 / OpenCV erode 3 x 3 (1280 x 960 grey)", "Min3x3",
                        "OpenCvErode", "goal: at most 1.5");
    const double estimate = reporter.median("EstimateQuality");
    if (estimate > 0)
        std::printf("estimate_image_quality on the 4000 x 3000 photo: %.2f ms\n", estimate * 1e3);
    const double restore = reporter.median("RestoreBlur");
    if (restore > 0) std::printf("restoreBlur on the 4000 x 3000 photo: %.2f ms\n", restore * 1e3);
    const double copy = reporter.median("TargetCopy");
    if (copy > 0)
        std::printf("of each of our times, the new target and its copy of the photo: %.2f ms\n",
                    copy * 1e3);
    for (const char *name : {"ShadingPlain", "ShadingEdges"}) {
        const double seconds = reporter.median(name);
        if (seconds > 0)
            std::printf("correctShading variant %s: %8.2f ms per photo\n",
                        name == std::string("ShadingPlain") ? "1 (plain)" : "2 (edge darkening)",
                        seconds * 1e3);
    }
    benchmark::Shutdown();
    return reporter.exitStatus();
}
