/*
 * colour_bench.cpp: the engine's representative colours and Sobel edge image on a 600-dpi
 * colour card against OpenCV on the same card.
 *
 *   KMeans2, KMeans4     RepresentativeColorExtranction with k = 2 and k = 4 over the whole
 *                        card in its 8-bit palette form: the palette's YIQ tables, the 16 x 16
 *                        x 16 histogram, k-means from 10 (or 50) random starts and the list
 *   Auto                 RepresentativeColorExtranctionAuto over the 24-bit card: the
 *                        histogram, its peaks, their merging and the list
 *   SobelEdge            makeSobelEdgeImage of the 24-bit card with its level
 *   OpenCvKMeans2, 4     cv::calcHist into 16 x 16 x 16 bins of the 24-bit card, then
 *                        cv::kmeans on the occupied bins (10 attempts), one thread
 *   OpenCvSobel          cv::Sobel in x and in y of the 24-bit card and cv::convertScaleAbs
 *                        of both, one thread
 *
 * The card is the synthetic 600-dpi colour card of 2150 x 1300 pixels (vqtest::makeColorCard)
 * and its median-cut palette form. Before it is timed each extraction checks once that it
 * returns k colours (Auto: at least one, the first near the paper); the edge image is checked
 * against OpenCV's own Sobel sums (the largest channel's |Gx| + |Gy|, / 6), pixel for pixel.
 * The extractions also build the palette's YIQ tables and the colour list, which the peer does
 * not; the Auto extraction has no peer of its own and is set beside the k = 2 clustering.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "capture_helpers.h"
#include "color_cards.h"
#include "enomen.h"
#include "synthetic_images.h"

#ifdef VQ_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using vqbench::colourCard;

const CPict &paletteCard() {
    static vqtest::Pict palette = vqtest::toPaletteImage(colourCard());
    return *palette;
}

int countColours(const repre_info *list) {
    int n = 0;
    if (list != nullptr)
        for (const repre_color *c = list->next; c != list; c = c->next) ++n;
    return n;
}

void kMeans(benchmark::State &state, int16_t k) {
    CPict &image = const_cast<CPict &>(paletteCard());
    const bool good = vqbench::checkOnce(state, "kmeans" + std::to_string(k), [&]() -> std::string {
        repre_info *list = nullptr;
        int32_t rect[4] = {0, 0, 0, 0};
        const int status = RepresentativeColorExtranction(&image, rect, k, &list);
        const int n = countColours(list);
        free_repre_info(&list);
        if (status != ENG_OK || n != k)
            return "status " + std::to_string(status) + ", " + std::to_string(n) + " colours";
        return "";
    });
    if (!good) return;
    for (auto _ : state) {
        repre_info *list = nullptr;
        int32_t rect[4] = {0, 0, 0, 0};
        if (RepresentativeColorExtranction(&image, rect, k, &list) != ENG_OK)
            state.SkipWithError("extraction failed");
        free_repre_info(&list);
    }
}

void KMeans2(benchmark::State &state) {
    kMeans(state, 2);
}
void KMeans4(benchmark::State &state) {
    kMeans(state, 4);
}

void Auto(benchmark::State &state) {
    CPict &image = const_cast<CPict &>(colourCard());
    const bool good = vqbench::checkOnce(state, "auto", [&]() -> std::string {
        repre_info *list = nullptr;
        int32_t rect[4] = {0, 0, 0, 0};
        int16_t count = 0;
        const int status = RepresentativeColorExtranctionAuto(&image, rect, &count, nullptr, &list);
        const bool paperFirst = list != nullptr && list->next != list && list->next->r > 200 &&
                                list->next->g > 200 && list->next->b > 200;
        free_repre_info(&list);
        if (status != ENG_OK || count < 1 || !paperFirst)
            return "status " + std::to_string(status) + ", " + std::to_string(count) +
                   " colours, paper first: " + (paperFirst ? "yes" : "no");
        return "";
    });
    if (!good) return;
    for (auto _ : state) {
        repre_info *list = nullptr;
        int32_t rect[4] = {0, 0, 0, 0};
        int16_t count = 0;
        if (RepresentativeColorExtranctionAuto(&image, rect, &count, nullptr, &list) != ENG_OK)
            state.SkipWithError("extraction failed");
        free_repre_info(&list);
    }
}

#ifdef VQ_BENCH_OPENCV
// OpenCV's Sobel sums of the card in our edge image's terms: per pixel the largest channel's
// |Gx| + |Gy|, / 6, held at 255, border 0.
cv::Mat peerEdges(const cv::Mat &card) {
    cv::Mat gx, gy;
    cv::Sobel(card, gx, CV_16S, 1, 0, 3);
    cv::Sobel(card, gy, CV_16S, 0, 1, 3);
    cv::Mat edges(card.rows, card.cols, CV_8UC1, cv::Scalar(0));
    for (int y = 1; y + 1 < card.rows; ++y) {
        for (int x = 1; x + 1 < card.cols; ++x) {
            int strongest = 0;
            for (int ch = 0; ch < 3; ++ch) {
                const int s =
                    std::abs(gx.at<cv::Vec3s>(y, x)[ch]) + std::abs(gy.at<cv::Vec3s>(y, x)[ch]);
                strongest = std::max(strongest, s);
            }
            edges.at<uint8_t>(y, x) = static_cast<uint8_t>(std::min(255, strongest / 6));
        }
    }
    return edges;
}
#endif

void SobelEdge(benchmark::State &state) {
    const CPict &card = colourCard();
#ifdef VQ_BENCH_OPENCV
    const bool good = vqbench::checkOnce(state, "sobel", [&]() -> std::string {
        vqtest::Pict edge;
        int level = 0;
        if (engine_common::makeSobelEdgeImage(&card, edge.get(), &level) != 1)
            return "no edge image";
        return vqbench::peerCheck(*edge, peerEdges(vqbench::colourMat(card)), 0, 0, 0);
    });
    if (!good) return;
#endif
    for (auto _ : state) {
        CPict edge;
        InitCPictInfo(&edge);
        int level = 0;
        if (engine_common::makeSobelEdgeImage(&card, &edge, &level) != 1)
            state.SkipWithError("no edge image");
        benchmark::DoNotOptimize(edge.data);
        ClearCPictInfo(&edge);
    }
}

#ifdef VQ_BENCH_OPENCV
// The occupied bins of the card's 16 x 16 x 16 histogram clustered into k, as the peer does.
int peerKMeans(const cv::Mat &card, int k) {
    const int channels[] = {0, 1, 2};
    const int sizes[] = {16, 16, 16};
    const float range[] = {0, 256};
    const float *ranges[] = {range, range, range};
    cv::Mat hist;
    cv::calcHist(&card, 1, channels, cv::Mat(), hist, 3, sizes, ranges);
    cv::Mat points(0, 3, CV_32F);
    for (int r = 0; r < 16; ++r)
        for (int g = 0; g < 16; ++g)
            for (int b = 0; b < 16; ++b)
                if (hist.at<float>(r, g, b) > 0) {
                    const float p[3] = {static_cast<float>(r), static_cast<float>(g),
                                        static_cast<float>(b)};
                    points.push_back(cv::Mat(1, 3, CV_32F, const_cast<float *>(p)));
                }
    if (points.rows < k) return 0;
    cv::Mat labels, centres;
    cv::kmeans(points, k, labels,
               cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 100, 0.001), 10,
               cv::KMEANS_RANDOM_CENTERS, centres);
    return centres.rows;
}

void openCvKMeans(benchmark::State &state, int k) {
    cv::setNumThreads(1);
    const cv::Mat card = vqbench::colourMat(colourCard());
    if (peerKMeans(card, k) != k) {
        state.SkipWithError("OpenCV gave no clusters");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(peerKMeans(card, k));
}

void OpenCvKMeans2(benchmark::State &state) {
    openCvKMeans(state, 2);
}
void OpenCvKMeans4(benchmark::State &state) {
    openCvKMeans(state, 4);
}

void OpenCvSobel(benchmark::State &state) {
    cv::setNumThreads(1);
    const cv::Mat card = vqbench::colourMat(colourCard()).clone();  // rows without padding
    cv::Mat gx, gy, ax, ay;
    for (auto _ : state) {
        cv::Sobel(card, gx, CV_16S, 1, 0, 3);
        cv::Sobel(card, gy, CV_16S, 0, 1, 3);
        cv::convertScaleAbs(gx, ax);
        cv::convertScaleAbs(gy, ay);
        benchmark::DoNotOptimize(ax.data);
        benchmark::DoNotOptimize(ay.data);
    }
}
#endif

}  // namespace

BENCHMARK(KMeans2)->Unit(benchmark::kMillisecond);
BENCHMARK(KMeans4)->Unit(benchmark::kMillisecond);
BENCHMARK(Auto)->Unit(benchmark::kMillisecond);
BENCHMARK(SobelEdge)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvKMeans2)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvKMeans4)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvSobel)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    const CPict &c = colourCard();
    std::printf("card: %d x %d colour, 600 dpi; palette form of %d colours\n", c.width, c.height,
                paletteCard().palnum);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
#ifdef VQ_BENCH_OPENCV
    std::printf("target: at most 1.5 x OpenCV with one thread\n");
    reporter.printRatio("k-means, k = 2 / calcHist + kmeans", "KMeans2", "OpenCvKMeans2",
                        "ours also builds the palette's YIQ tables and the list");
    reporter.printRatio("k-means, k = 4 / calcHist + kmeans", "KMeans4", "OpenCvKMeans4",
                        "ours also builds the palette's YIQ tables and the list");
    reporter.printRatio("automatic colours / calcHist + kmeans k = 2", "Auto", "OpenCvKMeans2",
                        "peaks and merging in place of clustering; no peer of its own");
    reporter.printRatio("Sobel edge image / Sobel x, y + convertScaleAbs", "SobelEdge",
                        "OpenCvSobel", "ours also takes the largest channel and the level");
#endif
    benchmark::Shutdown();
    return reporter.exitStatus();
}
