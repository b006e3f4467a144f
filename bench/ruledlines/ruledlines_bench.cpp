/*
 * ruledlines_bench.cpp: the ruled-line extraction of a card page.
 *
 *   ExtractLines            ExtractLines on the page: run candidates, filters, the settlement
 *                           by a reduced layout (labelling, character size, table-mode
 *                           classification), band tests, joins and bridges
 *   OpenCvMorphologyLines   the usual morphological extraction with OpenCV, one thread (when
 *                           built with OpenCV): an opening with a long horizontal and a long
 *                           vertical kernel (hMinLength and vMinLength), then
 *                           connectedComponentsWithStats of each result
 *
 * The page is a composed 600-dpi card of 2149 x 1299 pixels with a 3 x 4 ruled table, a frame,
 * underlined text, a dashed rule and large glyphs. The extraction does more than the peer (it
 * settles the lines against the characters, which the opening cannot); the ratio says what
 * that costs. Before timing, both are checked once: every rule drawn is found by ExtractLines
 * within its thickness plus 2 pixels and nothing else, and the peer finds a component over
 * every rule drawn.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "enomen.h"
#include "ruled_line_cards.h"

namespace {

linetest::RuledCard *g_card = nullptr;
vqtest::Pict g_page;

// The page's ImageInfo over its own copy of the pixels, with its halvings.
struct CardInfo {
    ImageInfo info;
    CardInfo() {
        InitImageInfo(&info, g_page->res);
        if (VICopyCPictToCPict(g_page.get(), &info.pict[0]) != VI_OK) std::abort();
    }
    ~CardInfo() { ClearImageInfo(&info); }
};

void ExtractLinesBench(benchmark::State &state) {
    initNodePools();
    CardInfo card;
    RuledLinePair *lines = nullptr;
    for (auto _ : state) {
        if (make_shrink_image_all(&card.info) != ENG_OK ||
            ExtractLines(&card.info, &lines) != ENG_OK) {
            state.SkipWithError("extraction failed");
        }
    }
    freeAllNodePools();
    if (lines != nullptr) *lines = RuledLinePair{nullptr, nullptr};
}

// "" when every drawn rule is found and every line lies on one.
std::string checkExtraction() {
    initNodePools();
    CardInfo card;
    RuledLinePair *lines = nullptr;
    std::string problem;
    if (make_shrink_image_all(&card.info) != ENG_OK || ExtractLines(&card.info, &lines) != ENG_OK) {
        problem = "ExtractLines failed";
    }
    std::vector<bool> found(g_card->rules.size(), false);
    int count = 0;
    for (const bool horizontal : {true, false}) {
        const RULED_LINE *head =
            problem.empty() ? (horizontal ? lines->horizontal : lines->vertical) : nullptr;
        for (const RULED_LINE *l = head != nullptr ? head->next : nullptr;
             l != nullptr && l != head; l = l->next) {
            ++count;
            bool on = false;
            for (size_t i = 0; i < g_card->rules.size(); ++i) {
                const linetest::DrawnRule &r = g_card->rules[i];
                if (r.horizontal == horizontal && linetest::onRule(r, l->x0, l->y0, l->x1, l->y1)) {
                    found[i] = true;
                    on = true;
                }
            }
            if (!on && problem.empty()) problem = "a line on no drawn rule";
        }
    }
    for (size_t i = 0; i < found.size() && problem.empty(); ++i) {
        if (!found[i]) problem = "a drawn rule not found";
    }
    std::printf("ExtractLines: %d lines for %zu drawn rules\n", count, g_card->rules.size());
    freeAllNodePools();
    if (lines != nullptr) *lines = RuledLinePair{nullptr, nullptr};
    return problem;
}

#ifdef VQ_BENCH_OPENCV
struct MorphologyResult {
    int horizontal = 0, vertical = 0;
    cv::Mat hStats, vStats;
};

MorphologyResult morphologyLines(const cv::Mat &bytes) {
    MorphologyResult out;
    const int hLength = static_cast<int>(60 * g_page->res * 4 / 100.0 / 10.0);
    const cv::Mat hKernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(hLength, 1));
    const cv::Mat vKernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(1, hLength));
    cv::Mat h, v, labels, centroids;
    cv::morphologyEx(bytes, h, cv::MORPH_OPEN, hKernel);
    cv::morphologyEx(bytes, v, cv::MORPH_OPEN, vKernel);
    out.horizontal =
        cv::connectedComponentsWithStats(h, labels, out.hStats, centroids, 8, CV_32S) - 1;
    out.vertical =
        cv::connectedComponentsWithStats(v, labels, out.vStats, centroids, 8, CV_32S) - 1;
    return out;
}

void OpenCvMorphologyLines(benchmark::State &state) {
    cv::setNumThreads(1);
    const cv::Mat bytes = vqbench::unpackedBits(*g_page);
    int found = 0;
    for (auto _ : state) {
        const MorphologyResult r = morphologyLines(bytes);
        found = r.horizontal + r.vertical;
        benchmark::DoNotOptimize(found);
    }
    state.counters["components"] = found;
}

// "" when a component of the right direction covers the middle of every drawn rule.
std::string checkPeer() {
    cv::setNumThreads(1);
    const MorphologyResult r = morphologyLines(vqbench::unpackedBits(*g_page));
    for (const linetest::DrawnRule &rule : g_card->rules) {
        const cv::Mat &stats = rule.horizontal ? r.hStats : r.vStats;
        const int mid = (rule.from + rule.to) / 2;
        const int x = rule.horizontal ? mid : rule.at, y = rule.horizontal ? rule.at : mid;
        bool covered = false;
        for (int k = 1; k < stats.rows && !covered; ++k) {
            const int left = stats.at<int>(k, cv::CC_STAT_LEFT),
                      top = stats.at<int>(k, cv::CC_STAT_TOP);
            covered = x >= left && x < left + stats.at<int>(k, cv::CC_STAT_WIDTH) && y >= top &&
                      y < top + stats.at<int>(k, cv::CC_STAT_HEIGHT);
        }
        if (!covered) return "the peer misses a drawn rule";
    }
    return "";
}
#endif

}  // namespace

BENCHMARK(ExtractLinesBench)->Name("ExtractLines")->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvMorphologyLines)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    linetest::RuledCard card(600);
    g_card = &card;
    g_page = card.composer.render();
    std::printf("page: %d x %d at 600 dpi, 1 bit\n", g_page->width, g_page->height);
    std::string problem = checkExtraction();
#ifdef VQ_BENCH_OPENCV
    if (problem.empty()) problem = checkPeer();
#endif
    if (!problem.empty()) {
        std::fprintf(stderr, "check failed: %s\n", problem.c_str());
        return 1;
    }
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("ExtractLines / OpenCV morphology", "ExtractLines", "OpenCvMorphologyLines",
                        "runs, settlement by a reduced layout, band tests; the peer opens only");
    benchmark::Shutdown();
    return reporter.exitStatus();
}
