/*
 * layout_bench.cpp: the card layout's whole-page services on a black-and-white card page.
 *
 *   VirtualDpi              getVirtualDpi: labelling at 150 dpi, the character size, the
 *                           TEXT_MODE classification and clean-up, the size again
 *   DetectWritingDirection  detectWritingDirection: labelling, size and direction, the
 *                           classification and clean-up passes (the later stages are the
 *                           engine's stand-ins for now)
 *   OpenCvComponents        cv::connectedComponentsWithStats, 8-connected, one thread (when
 *                           built with OpenCV), the peer both are compared with: their work
 *                           starts with one such labelling
 *
 * The page is the synthetic 600-dpi card of 2150 x 1300 pixels (text-like lines and about 4000
 * specks). Each run works on a fresh copy of the page, since the resolution measure may erase
 * dot clusters from it. Before timing, both services are checked once on the page: the
 * measured character (a tenth of the virtual resolution) lies within 10 % of the median larger
 * side of the page's components of width plus height 10 or more (a flood-fill count), and the
 * page is taken for text.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "bit_images.h"
#include "enomen.h"
#include "synthetic_images.h"
#include "vktimgio.h"
#include "layout/layout_stage.h"

namespace {

vqtest::Pict g_page;

// A copy of the page's pixels into a record of the same geometry.
void refresh(vqtest::Pict &copy) {
    std::memcpy(copy->data, g_page->data, static_cast<size_t>(g_page->cje) * g_page->height);
}

vqtest::Pict copyOfPage() {
    vqtest::Pict copy;
    if (VICopyCPictToCPict(g_page.get(), copy.get()) != VI_OK) std::abort();
    return copy;
}

void VirtualDpi(benchmark::State &state) {
    initNodePools();
    vqtest::Pict copy = copyOfPage();
    int16_t dpi = -1;
    for (auto _ : state) {
        refresh(copy);
        if (getVirtualDpi(&dpi, copy.get()) != ENG_OK) state.SkipWithError("measure failed");
    }
    state.counters["virtual dpi"] = dpi;
    freeAllNodePools();
}

void DetectWritingDirection(benchmark::State &state) {
    initNodePools();
    vqtest::Pict copy = copyOfPage();
    int16_t answer = 0;
    for (auto _ : state) {
        refresh(copy);
        if (detectWritingDirection(&answer, copy.get()) != ENG_OK) {
            state.SkipWithError("detection failed");
        }
    }
    state.counters["answer"] = answer;
    freeAllNodePools();
}

#ifdef VQ_BENCH_OPENCV
void OpenCvComponents(benchmark::State &state) {
    vqbench::openCvComponents(state, *g_page);
}
#endif

// The median larger side of the page's components that the measure keeps (width plus height
// 10 or more), from a plain flood fill.
int32_t medianCharacter() {
    std::vector<int32_t> sides;
    for (const auto &c :
         vqtest::floodComponents(*g_page, 0, 0, g_page->width - 1, g_page->height - 1)) {
        const int32_t w = c.right - c.left + 1, h = c.bottom - c.top + 1;
        if (w + h >= 10) sides.push_back(std::max(w, h));
    }
    if (sides.empty()) return 0;
    std::nth_element(sides.begin(), sides.begin() + sides.size() / 2, sides.end());
    return sides[sides.size() / 2];
}

// The services give the page's answers: its character size, and text.
bool checkOnce() {
    initNodePools();
    vqtest::Pict copy = copyOfPage();
    int16_t dpi = -1, answer = 0;
    const int measured = getVirtualDpi(&dpi, copy.get());
    refresh(copy);
    const int detected = detectWritingDirection(&answer, copy.get());
    freeAllNodePools();
    const int32_t median = medianCharacter();
    std::printf(
        "getVirtualDpi: %d, %d dpi (median component %d); detectWritingDirection: %d, "
        "answer %d\n",
        measured, dpi, median, detected, answer);
    const int32_t size = dpi / 10;
    return measured == ENG_OK && size * 10 >= median * 9 && size * 10 <= median * 11 &&
           detected == ENG_OK && answer == 2;
}

}  // namespace

BENCHMARK(VirtualDpi)->Unit(benchmark::kMillisecond);
BENCHMARK(DetectWritingDirection)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvComponents)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (!vqbench::makeCardPage(g_page)) return 1;
    std::printf("page: %d x %d at 600 dpi, 1 bit\n", g_page->width, g_page->height);
    if (!checkOnce()) {
        std::fprintf(stderr, "the services do not give the page's answers\n");
        return 1;
    }
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("getVirtualDpi / OpenCV components", "VirtualDpi", "OpenCvComponents",
                        "labelling plus size estimates, classification and clean-up");
    reporter.printRatio("detectWritingDirection / OpenCV components", "DetectWritingDirection",
                        "OpenCvComponents", "labelling plus the first layout stages");
    benchmark::Shutdown();
    return 0;
}
