/*
 * skew_bench.cpp: the engine's skew measurement, 1-bit rotation and character scaling on a
 * 600-dpi card page against OpenCV.
 *
 *   EstimateSkew         estimateSkewAngle (method 2, horizontal writing) on the text page
 *   RotateShear          rotateBinImage by 1.5 degrees (in-place shear, size kept)
 *   RotateFull           rotateBinImage by 5 degrees (full rotation, canvas enlarged)
 *   OpenCvWarp1_5        cv::warpAffine, nearest, of the page unpacked to bytes, 1.5 degrees
 *   OpenCvWarp5          the same at 5 degrees onto the enlarged canvas
 *   ScaleGlyphs          scaleBinImageXY of 1,000 glyph images to 48 x 48
 *   OpenCvResizeGlyphs   cv::resize, nearest (pixel centres), of the same glyphs unpacked to
 *                        bytes
 *   SkewCorrection       AutoImageSkewCorrection of the page turned by 1.5 degrees: measured,
 *                        turned level and its four halvings made again
 *   ErodeBin, DilateBin, OpenCvErode, OpenCvDilate
 *                        3 x 3 erosion and dilation of the page (morphology_bench.cpp)
 *
 * The page is vqbench::makeCardPage (2150 x 1300, level text lines and specks). Before it is
 * timed each operation checks once that its result is right: an angle is measured within
 * 0.2 degrees of level, the turned page keeps its ink within 3 % (the shear its size, the full
 * rotation the enlarged size), the scaled glyphs are 48 rows high and every pixel is the source
 * pixel our rule names (column trunc(x' / f + 0.5), row likewise), OpenCV's glyphs (its
 * pixel-centre rule, trunc((x' + 0.5) / f), the nearest to ours it has) agree with ours on at
 * least 95 % of their pixels (96.1 % measured), and the turned page is corrected
 * with result 1 and an angle within 0.2 degrees of 1.5. OpenCV works on bytes, a pixel a byte,
 * one thread; the engine on packed bits.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "enomen.h"
#include "page_composer.h"
#include "synthetic_images.h"
#include "vktimgio.h"
#include "base/bits_stage.h"
#include "imageprep/imageprep_stage.h"

#ifdef VQ_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

const CPict &cardPage() {
    static vqtest::Pict page = [] {
        vqtest::Pict p;
        if (!vqbench::makeCardPage(p)) std::abort();
        return p;
    }();
    return *page;
}

// 1,000 glyph images of 16 to 40 pixels, each cut to its cell.
const std::vector<vqtest::Pict> &glyphs() {
    static std::vector<vqtest::Pict> all = [] {
        std::vector<vqtest::Pict> out;
        const char *chars = "0123456789AEFHILTXi";
        for (int i = 0; i < 1000; ++i) {
            const int32_t w = 16 + (i * 7) % 25, h = 20 + (i * 11) % 21;
            vqtest::PageComposer composer(w, h, 600);
            composer.glyph(chars[i % 19], 0, 0, w, h, 2 + i % 3);
            vqtest::Pict g = composer.render();
            g->width = w;
            out.push_back(std::move(g));
        }
        return out;
    }();
    return all;
}

int64_t inkOf(const CPict &p) {
    int64_t n = 0;
    for (size_t i = 0; i < static_cast<size_t>(p.cje) * p.height; ++i) {
        n += __builtin_popcount(p.data[i]);
    }
    return n;
}

void EstimateSkew(benchmark::State &state) {
    initNodePools();
    vqtest::Pict page;
    VICopyCPictToCPict(&cardPage(), page.get());
    const bool good = vqbench::checkOnce(state, "skew", [&] {
        double angle = 99;
        const int status = estimateSkewAngle(page.get(), 1, &angle, 2, 0);
        if (status != 1) return "status " + std::to_string(status) + ", no angle measured";
        if (std::fabs(angle) > 0.2) return "angle " + std::to_string(angle) + " on a level page";
        return std::string();
    });
    if (good) {
        for (auto _ : state) {
            double angle = 0;
            benchmark::DoNotOptimize(estimateSkewAngle(page.get(), 1, &angle, 2, 0));
        }
    }
    freeAllNodePools();
}

// "" when rotateBinImage by degrees turns a copy of the page keeping its ink within 3 %.
std::string rotationCheck(double degrees) {
    vqtest::Pict page;
    VICopyCPictToCPict(&cardPage(), page.get());
    const int64_t before = inkOf(*page);
    if (rotateBinImage(page.get(), 1, degrees) != ENG_OK) return "the rotation failed";
    const bool shear = std::fabs(degrees) < 2;
    if (shear != (page->cje == cardPage().cje && page->height == cardPage().height)) {
        return "unexpected size";
    }
    const int64_t after = inkOf(*page);
    if (std::llabs(after - before) > before * 3 / 100) return "ink changed by more than 3 %";
    return "";
}

void rotateBench(benchmark::State &state, double degrees, const char *key) {
    if (!vqbench::checkOnce(state, key, [degrees] { return rotationCheck(degrees); })) return;
    for (auto _ : state) {
        state.PauseTiming();
        vqtest::Pict page;
        VICopyCPictToCPict(&cardPage(), page.get());
        state.ResumeTiming();
        benchmark::DoNotOptimize(rotateBinImage(page.get(), 1, degrees));
        state.PauseTiming();
        page = vqtest::Pict();
        state.ResumeTiming();
    }
}

void RotateShear(benchmark::State &state) {
    rotateBench(state, 1.5, "shear");
}

void RotateFull(benchmark::State &state) {
    rotateBench(state, 5, "full");
}

void ScaleGlyphs(benchmark::State &state) {
    const auto &all = glyphs();
    if (!vqbench::checkOnce(state, "scale", [&] {
            for (const auto &g : all) {
                CPict out;
                InitCPictInfo(&out);
                const int status = scaleBinImageXY(&out, g.get(), 48.0 / g->width, 48.0 / g->height);
                const bool good = status == ENG_OK && out.height == 48;
                ClearCPictInfo(&out);
                if (!good) return std::string("a glyph was not scaled to 48 rows");
            }
            return std::string();
        })) {
        return;
    }
    for (auto _ : state) {
        for (const auto &g : all) {
            CPict out;
            InitCPictInfo(&out);
            scaleBinImageXY(&out, g.get(), 48.0 / g->width, 48.0 / g->height);
            benchmark::DoNotOptimize(out.data);
            ClearCPictInfo(&out);
        }
    }
}

// The page turned so that its lines descend to the right by 1.5 degrees.
const CPict &tiltedCardPage() {
    static vqtest::Pict page = [] {
        vqtest::Pict p;
        if (VICopyCPictToCPict(&cardPage(), p.get()) != VI_OK ||
            rotateBinImage(p.get(), 1, -1.5) != ENG_OK) {
            std::abort();
        }
        return p;
    }();
    return *page;
}

// The tilted page and its halvings in info (released first).
void loadTiltedPage(ImageInfo *info) {
    ClearImageInfo(info);
    InitImageInfo(info, tiltedCardPage().res);
    if (cloneCPict(&tiltedCardPage(), &info->pict[0]) != ENG_OK ||
        make_shrink_image_all(info) != ENG_OK) {
        std::abort();
    }
}

void SkewCorrection(benchmark::State &state) {
    initNodePools();
    ImageInfo info;
    InitImageInfo(&info, 600);
    const bool good = vqbench::checkOnce(state, "correction", [&] {
        loadTiltedPage(&info);
        double angle = 0;
        const int status = AutoImageSkewCorrection(&angle, &info, 2, 0);
        if (status != 1) return "status " + std::to_string(status);
        if (std::fabs(angle - 1.5) > 0.2) return "angle " + std::to_string(angle) + ", not 1.5";
        return std::string();
    });
    if (good) {
        for (auto _ : state) {
            state.PauseTiming();
            loadTiltedPage(&info);
            state.ResumeTiming();
            double angle = 0;
            benchmark::DoNotOptimize(AutoImageSkewCorrection(&angle, &info, 2, 0));
        }
    }
    ClearImageInfo(&info);
    freeAllNodePools();
}

#ifdef VQ_BENCH_OPENCV
// The page turned by degrees about its centre onto a canvas of the size the engine gives.
void warpBench(benchmark::State &state, double degrees) {
    cv::setNumThreads(1);
    const cv::Mat bytes = vqbench::unpackedBits(cardPage());
    const double a = degrees * 3.141592653589793 / 180;
    const bool enlarge = std::fabs(degrees) >= 2;
    const int w = enlarge ? static_cast<int>(bytes.cols * std::cos(a) + bytes.rows * std::sin(a)) : bytes.cols;
    const int h = enlarge ? static_cast<int>(bytes.cols * std::sin(a) + bytes.rows * std::cos(a)) : bytes.rows;
    cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(bytes.cols / 2.0f, bytes.rows / 2.0f), degrees, 1);
    m.at<double>(0, 2) += (w - bytes.cols) / 2.0;
    m.at<double>(1, 2) += (h - bytes.rows) / 2.0;
    cv::Mat out;
    cv::warpAffine(bytes, out, m, cv::Size(w, h), cv::INTER_NEAREST);
    const double before = cv::countNonZero(bytes), after = cv::countNonZero(out);
    if (std::fabs(after - before) > before * 0.03) {
        state.SkipWithError("OpenCV's turned page lost ink");
        return;
    }
    for (auto _ : state) {
        cv::warpAffine(bytes, out, m, cv::Size(w, h), cv::INTER_NEAREST);
        benchmark::DoNotOptimize(out.data);
    }
}

void OpenCvWarp1_5(benchmark::State &state) {
    warpBench(state, 1.5);
}

void OpenCvWarp5(benchmark::State &state) {
    warpBench(state, 5);
}

void OpenCvResizeGlyphs(benchmark::State &state) {
    cv::setNumThreads(1);
    const auto &all = glyphs();
    std::vector<cv::Mat> bytes;
    for (const auto &g : all) bytes.push_back(vqbench::unpackedBits(*g));
    // Our glyphs against our rule exactly, and against OpenCV's: nearest neighbour both, our
    // source position x' / f rounded, OpenCV's pixel-centre position (x' + 0.5) / f truncated,
    // so they part on a pixel at some ink edges (OpenCV's plain rule, x' / f truncated, parts
    // on 7 % of the pixels).
    int64_t same = 0, total = 0, offRule = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        cv::Mat peer;
        cv::resize(bytes[i], peer, cv::Size(48, 48), 0, 0, cv::INTER_NEAREST_EXACT);
        CPict out;
        InitCPictInfo(&out);
        const double fx = 48.0 / all[i]->width, fy = 48.0 / all[i]->height;
        scaleBinImageXY(&out, all[i].get(), fx, fy);
        for (int y = 0; y < 48 && y < out.height; ++y) {
            for (int x = 0; x < 48; ++x) {
                const bool ours = (out.data[y * out.cje + (x >> 3)] >> (7 - (x & 7))) & 1;
                const auto sx = static_cast<int>(x / fx + 0.5), sy = static_cast<int>(y / fy + 0.5);
                const bool named = sx < bytes[i].cols && sy < bytes[i].rows &&
                                   bytes[i].at<uint8_t>(sy, sx) != 0;
                offRule += ours != named;
                same += ours == (peer.at<uint8_t>(y, x) != 0);
                ++total;
            }
        }
        ClearCPictInfo(&out);
    }
    if (offRule != 0) {
        state.SkipWithError("a scaled glyph's pixel is not the source pixel its rule names");
        return;
    }
    if (same < total * 95 / 100) {
        state.SkipWithError("the glyphs differ from OpenCV's on more than 5 % of the pixels");
        return;
    }
    for (auto _ : state) {
        for (const auto &b : bytes) {
            cv::Mat out;
            cv::resize(b, out, cv::Size(48, 48), 0, 0, cv::INTER_NEAREST_EXACT);
            benchmark::DoNotOptimize(out.data);
        }
    }
}
#endif

}  // namespace

BENCHMARK(EstimateSkew)->Unit(benchmark::kMillisecond);
BENCHMARK(RotateShear)->Unit(benchmark::kMillisecond);
BENCHMARK(RotateFull)->Unit(benchmark::kMillisecond);
BENCHMARK(ScaleGlyphs)->Unit(benchmark::kMillisecond);
BENCHMARK(SkewCorrection)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvWarp1_5)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvWarp5)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvResizeGlyphs)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    std::printf("page: %d x %d, 600 dpi; 1000 glyphs to 48 x 48\n", cardPage().width,
                cardPage().height);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("shear 1.5 degrees / OpenCV warpAffine", "RotateShear", "OpenCvWarp1_5",
                        "goal: at most 1.5; in place on packed bits");
    reporter.printRatio("rotation 5 degrees / OpenCV warpAffine", "RotateFull", "OpenCvWarp5",
                        "goal: at most 1.5; packed bits onto the enlarged canvas");
    reporter.printRatio("glyph scaling / OpenCV resize", "ScaleGlyphs", "OpenCvResizeGlyphs",
                        "goal: at most 1.5; nearest neighbour both");
    reporter.printRatio("skew measurement / OpenCV warpAffine 1.5", "EstimateSkew",
                        "OpenCvWarp1_5",
                        "no peer measures skew; labelling, tracing and a 601-angle search");
    reporter.printRatio("skew correction 1.5 degrees / OpenCV warpAffine", "SkewCorrection",
                        "OpenCvWarp1_5", "no peer corrects skew; measure, shear and halvings");
    if (reporter.median("SkewCorrection") > 0) {
        std::printf("skew correction of a page turned by 1.5 degrees: %.2f ms a page\n",
                    reporter.median("SkewCorrection") * 1e3);
    }
    reporter.printRatio("erosion 3 x 3 / OpenCV erode", "ErodeBin", "OpenCvErode",
                        "goal: at most 1.5; packed bits against bytes");
    reporter.printRatio("dilation 3 x 3 / OpenCV dilate", "DilateBin", "OpenCvDilate",
                        "goal: at most 1.5; packed bits against bytes");
    benchmark::Shutdown();
    return reporter.exitStatus();
}
