/*
 * line_deletion_bench.cpp: erasing the ruled lines of a card page while rebuilding the
 * characters they touch.
 *
 *   DeleteLineRestoreTouchedCharacter   restore mode 1 on the lines ExtractLines found (found
 *                                       once, before timing), into an empty out record
 *   OpenCvMorphologyLineRemoval         the usual morphological removal with OpenCV, one thread
 *                                       (when built with OpenCV): openings with a long
 *                                       horizontal and a long vertical kernel, the lines
 *                                       subtracted from the page, a 3 x 3 closing to mend the
 *                                       strokes they cut
 *
 * The page is the composed 600-dpi card of the extraction's benchmark. Before timing, both
 * are checked once: the middle of every drawn rule is white afterwards and ink is left.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "enomen.h"
#include "ruled_line_cards.h"

namespace {

linetest::RuledCard *g_card = nullptr;
vqtest::Pict g_page;
RuledLinePair *g_lines = nullptr;
ImageInfo g_info;

// "" when is(x, y) reports white at the middle of every drawn rule and some ink is left.
template <class Black>
std::string checkRulesGone(Black black, int64_t ink) {
    for (const linetest::DrawnRule &r : g_card->rules) {
        const int32_t mid = (r.from + r.to) / 2;
        for (int32_t k = 0; k < r.thickness; ++k) {
            const int32_t x = r.horizontal ? mid : r.at + k, y = r.horizontal ? r.at + k : mid;
            if (black(x, y)) return "a rule's middle is still black";
        }
    }
    return ink > 0 ? "" : "nothing left of the page";
}

bool deleteOnce(CPict &out) {
    InitCPictInfo(&out);
    int32_t rect[4] = {0, 0, 0, 0};
    const LineDeleteParams params{40, 40, 1};
    return DeleteLineRestoreTouchedCharacter(g_page.get(), g_lines, rect, &out, &params) == ENG_OK;
}

std::string checkOurs() {
    CPict out;
    if (!deleteOnce(out)) return "the deletion failed";
    int64_t ink = 0;
    for (int64_t i = 0; i < static_cast<int64_t>(out.cje) * out.height; ++i)
        ink += __builtin_popcount(out.data[i]);
    const std::string problem = checkRulesGone(
        [&](int32_t x, int32_t y) { return (out.data[y * out.cje + x / 8] >> (7 - x % 8)) & 1; },
        ink);
    ClearCPictInfo(&out);
    return problem;
}

void DeleteLinesBench(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "ours", checkOurs)) return;
    for (auto _ : state) {
        CPict out;
        if (!deleteOnce(out)) state.SkipWithError("deletion failed");
        ClearCPictInfo(&out);
    }
}

#ifdef VQ_BENCH_OPENCV
cv::Mat morphologyRemoval(const cv::Mat &bytes) {
    const int length = static_cast<int>(60 * g_page->res * 4 / 100.0 / 10.0);
    const cv::Mat hKernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(length, 1));
    const cv::Mat vKernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(1, length));
    const cv::Mat mend = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
    cv::Mat h, v, lines, rest;
    cv::morphologyEx(bytes, h, cv::MORPH_OPEN, hKernel);
    cv::morphologyEx(bytes, v, cv::MORPH_OPEN, vKernel);
    cv::bitwise_or(h, v, lines);
    cv::subtract(bytes, lines, rest);
    cv::morphologyEx(rest, rest, cv::MORPH_CLOSE, mend);
    return rest;
}

std::string checkPeer() {
    cv::setNumThreads(1);
    const cv::Mat rest = morphologyRemoval(vqbench::unpackedBits(*g_page));
    return checkRulesGone([&](int32_t x, int32_t y) { return rest.at<uint8_t>(y, x) != 0; },
                          cv::countNonZero(rest));
}

void OpenCvMorphologyLineRemoval(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "peer", checkPeer)) return;
    cv::setNumThreads(1);
    const cv::Mat bytes = vqbench::unpackedBits(*g_page);
    for (auto _ : state) {
        cv::Mat rest = morphologyRemoval(bytes);
        benchmark::DoNotOptimize(rest.data);
    }
}
#endif

}  // namespace

BENCHMARK(DeleteLinesBench)->Name("DeleteLineRestoreTouchedCharacter")->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvMorphologyLineRemoval)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    linetest::RuledCard card(600);
    g_card = &card;
    g_page = card.composer.render();
    std::printf("page: %d x %d at 600 dpi, 1 bit\n", g_page->width, g_page->height);
    initNodePools();
    InitImageInfo(&g_info, g_page->res);
    if (VICopyCPictToCPict(g_page.get(), &g_info.pict[0]) != VI_OK ||
        make_shrink_image_all(&g_info) != ENG_OK || ExtractLines(&g_info, &g_lines) != ENG_OK) {
        std::fprintf(stderr, "the lines could not be extracted\n");
        return 1;
    }
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("DeleteLineRestoreTouchedCharacter / OpenCV morphology",
                        "DeleteLineRestoreTouchedCharacter", "OpenCvMorphologyLineRemoval",
                        "lines found again in bands, strokes rebuilt; the peer opens and closes");
    benchmark::Shutdown();
    ClearImageInfo(&g_info);
    freeAllNodePools();
    return reporter.exitStatus();
}
