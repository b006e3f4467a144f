/*
 * cardboxes_bench.cpp: the cards of a platen scan.
 *
 *   extractNameCardBoxesByTrackingAndDivision   division on, on the A4 300-dpi grey scan
 *                                               with four cards turned by up to 10 degrees
 *   OpenCvContourCardBoxes                      the usual contour pipeline with OpenCV, one
 *                                               thread (when built with OpenCV): resize to
 *                                               100 dpi, Otsu threshold, outer contours, the
 *                                               minimum-area rectangle of each large one
 *
 * Before timing, both are checked once: four cards, each corner within 2 mm of the true one.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "enomen.h"
#include "platen_images.h"

#ifdef VQ_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// Set once in main before the benchmarks run and read by the checks and the timed functions; it
// points at a local of main, so it is valid only while main is running.
vqtest::PlatenScan *g_scan = nullptr;
// 2 mm in pixels of the 300-dpi scan: 2 * 300 / 25.4 is about 23.6.
constexpr double kTwoMm = 2 * 300 / 25.4;

// Compares corner k of a found box with corner k of the true card, so a box with the right outline
// but another corner order fails. An empty string means success.
std::string checkOurs() {
    CARD_POSITION p{};
    if (extractNameCardBoxesByTrackingAndDivision(g_scan->image.get(), &p, 1) != 1)
        return "no cards found";
    std::vector<std::vector<std::pair<double, double>>> quads;
    for (int i = 0; i < p.count; ++i) {
        std::vector<std::pair<double, double>> q;
        // The result arrays are indexed by corner first and by card second.
        for (int k = 0; k < 4; ++k) q.emplace_back(p.x[k][i], p.y[k][i]);
        quads.push_back(q);
    }
    // With the counts equal, surplus boxes are ruled out, and the loop below need only look for a
    // match for each true card.
    if (quads.size() != g_scan->corners.size()) return "wrong number of cards";
    for (const auto &c : g_scan->corners) {
        bool matched = false;
        for (const auto &q : quads) {
            double worst = 0;
            for (int k = 0; k < 4; ++k)
                worst = std::max(worst, std::hypot(q[k].first - c.x[k], q[k].second - c.y[k]));
            // The farthest of the four corners decides, so a single bad corner rejects the box.
            matched = matched || worst < kTwoMm;
        }
        if (!matched) return "a card's corners are more than 2 mm off";
    }
    return "";
}

void CardBoxesBench(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "ours", checkOurs)) return;
    for (auto _ : state) {
        // A zeroed result for each pass, so nothing carries over from the pass before.
        CARD_POSITION p{};
        benchmark::DoNotOptimize(
            extractNameCardBoxesByTrackingAndDivision(g_scan->image.get(), &p, 1));
    }
}

#ifdef VQ_BENCH_OPENCV
std::vector<cv::RotatedRect> contourCards(const cv::Mat &scan) {
    cv::Mat small, bits;
    // A third of 300 dpi is 100 dpi; INTER_AREA averages each 3 x 3 block.
    cv::resize(scan, small, cv::Size(), 1 / 3.0, 1 / 3.0, cv::INTER_AREA);
    // Otsu picks the threshold, so the 0 is ignored. The cards must be brighter than the platen to
    // come out as the foreground that findContours traces.
    cv::threshold(small, bits, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(bits, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    std::vector<cv::RotatedRect> cards;
    for (const auto &c : contours) {
        // Half the area of a 91 x 55 mm card at 100 dpi: 0.5 * 5005 * 15.5 is about 38,800 square
        // pixels. Smaller contours are dropped as specks.
        if (cv::contourArea(c) < 0.5 * 91 * 55 * (100 / 25.4) * (100 / 25.4)) continue;
        cards.push_back(cv::minAreaRect(c));
    }
    return cards;
}

// Wraps the scan's pixels without copying them, with cje as the row stride, so the Mat must not
// outlive the scan.
cv::Mat scanMat() {
    const CPict &s = *g_scan->image;
    return cv::Mat(s.height, s.width, CV_8UC1, s.data, static_cast<size_t>(s.cje));
}

std::string checkPeer() {
    cv::setNumThreads(1);
    const std::vector<cv::RotatedRect> cards = contourCards(scanMat());
    if (cards.size() != g_scan->corners.size()) return "wrong number of cards";
    for (const auto &c : g_scan->corners) {
        bool matched = false;
        for (const cv::RotatedRect &r : cards) {
            cv::Point2f q[4];
            r.points(q);
            double worst = 0;
            for (int k = 0; k < 4; ++k) {
                double nearest = 1e18;
                // The corner that points() starts from depends on the rectangle's angle, so each
                // true corner takes its nearest one; the factor 3 brings 100-dpi positions back to
                // the 300-dpi scan.
                for (const cv::Point2f &pt : q)
                    nearest = std::min(nearest, std::hypot(3 * pt.x - c.x[k], 3 * pt.y - c.y[k]));
                worst = std::max(worst, nearest);
            }
            matched = matched || worst < kTwoMm;
        }
        if (!matched) return "a card's corners are more than 2 mm off";
    }
    return "";
}

void OpenCvContourCardBoxes(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "peer", checkPeer)) return;
    cv::setNumThreads(1);
    const cv::Mat scan = scanMat();
    for (auto _ : state) {
        std::vector<cv::RotatedRect> cards = contourCards(scan);
        benchmark::DoNotOptimize(cards.data());
    }
}
#endif

}  // namespace

// printRatio in main looks the result up by this name, so the two strings must stay equal.
BENCHMARK(CardBoxesBench)
    ->Name("extractNameCardBoxesByTrackingAndDivision")
    ->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvContourCardBoxes)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    vqtest::PlatenLayout layout;
    // contourCards relies on the dark platen to separate the cards.
    layout.whiteBackground = false;
    // Each entry starts with the card's size in mm and ends with its angle in degrees; the last
    // card stands upright.
    layout.cards = {{91, 55, 700, 600, 10},
                    {91, 55, 1850, 650, -4},
                    {91, 55, 700, 1900, -10},
                    {55, 91, 1750, 2500, 1.5}};
    vqtest::PlatenScan scan = vqtest::composePlatenScan(layout);
    g_scan = &scan;
    std::printf("scan: %d x %d at 300 dpi, 8-bit grey, 4 cards on a dark platen\n",
                scan.image->width, scan.image->height);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("card boxes / OpenCV contours (target 1.5 x)",
                        "extractNameCardBoxesByTrackingAndDivision", "OpenCvContourCardBoxes",
                        "ours also clears the background from the corners, fills corners, "
                        "divides touching cards and fits each edge by angle votes");
    benchmark::Shutdown();
    return reporter.exitStatus();
}
