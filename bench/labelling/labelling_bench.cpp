/*
 * labelling_bench.cpp: connected-component labelling of a black-and-white card page.
 *
 *   EngineLabelling       labelComponentBoxes (the engine's labeller), whole page, every
 *                         component kept with its box and pixel count
 *   ImageLibLabelling     VINoiseReduction with size 0 (the image library's labeller with its
 *                         pool set-up and release; nothing is erased)
 *   UnionFindTwoPass      a plain two-pass union-find labelling of the same page, written here:
 *                         pixel by pixel, boxes and pixel counts in the second pass
 *   RunLabelling          labelRunComponentsInRect (the segmentation's run-length labelling,
 *                         4-connected), whole page, components kept as strips of runs, released
 *                         after each run
 *   OpenCvComponents      cv::connectedComponentsWithStats, 8-connected, one thread (when built
 *                         with OpenCV; it reads one byte a pixel, unpacked beforehand)
 *   OpenCvComponents4     the same 4-connected, the peer of RunLabelling
 *   OpenCvLabels          cv::connectedComponents, the labels alone, the same way
 *
 * The page is a synthetic 600-dpi card of 2150 x 1300 pixels covered with text-like lines,
 * binarised at a fixed threshold, with about 4000 scattered specks as a scan leaves them (fewer
 * than the 5000 of one size class at which the labellers drop a flood of specks). Before it is
 * timed each labelling checks once that it finds as many components as the union-find
 * labelling (and OpenCV's), the run-length labelling as many as a 4-connected flood fill (and
 * OpenCV's 4-connected labelling), and the image library's that it erases nothing. After the runs
 * the report prints the median time per page and the ratios.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "bit_images.h"
#include "enomen.h"
#include "common_boxes.h"
#include "synthetic_images.h"
#include "vktimgio.h"
#include "segmentation/segmentation_stage.h"
#include "base/boxes_stage.h"

namespace {

vqtest::Pict g_page;

bool bitAt(const CPict &p, int32_t x, int32_t y) {
    return (p.data[static_cast<size_t>(y) * p.cje + (x >> 3)] >> (7 - (x & 7))) & 1;
}

// A plain two-pass labelling: provisional labels from the four neighbours above and to the
// left, joined with union-find; the second pass resolves them and collects the boxes.
class UnionFind {
public:
    struct Box {
        int32_t left, top, right, bottom, pixels;
    };

    size_t label(const CPict &p) {
        const int32_t w = p.width, h = p.height;
        labels_.assign(static_cast<size_t>(w) * h, 0);
        parent_.assign(1, 0);
        for (int32_t y = 0; y < h; ++y) {
            uint32_t *row = &labels_[static_cast<size_t>(y) * w];
            const uint32_t *up = y > 0 ? row - w : nullptr;
            for (int32_t x = 0; x < w; ++x) {
                if (!bitAt(p, x, y)) continue;
                uint32_t l = 0;
                auto join = [&](uint32_t n) {
                    if (n == 0) return;
                    l = l == 0 ? n : unite(l, n);
                };
                if (x > 0) join(row[x - 1]);
                if (up != nullptr) {
                    if (x > 0) join(up[x - 1]);
                    join(up[x]);
                    if (x + 1 < w) join(up[x + 1]);
                }
                if (l == 0) {
                    l = static_cast<uint32_t>(parent_.size());
                    parent_.push_back(l);
                }
                row[x] = l;
            }
        }
        std::vector<int32_t> index(parent_.size(), -1);
        boxes_.clear();
        for (int32_t y = 0; y < h; ++y) {
            const uint32_t *row = &labels_[static_cast<size_t>(y) * w];
            for (int32_t x = 0; x < w; ++x) {
                if (row[x] == 0) continue;
                const uint32_t r = find(row[x]);
                if (index[r] < 0) {
                    index[r] = static_cast<int32_t>(boxes_.size());
                    boxes_.push_back({x, y, x, y, 0});
                }
                Box &b = boxes_[index[r]];
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.bottom = y;
                ++b.pixels;
            }
        }
        return boxes_.size();
    }

private:
    uint32_t find(uint32_t a) {
        while (parent_[a] != a) {
            parent_[a] = parent_[parent_[a]];
            a = parent_[a];
        }
        return a;
    }
    uint32_t unite(uint32_t a, uint32_t b) {
        a = find(a);
        b = find(b);
        if (a == b) return a;
        if (a > b) std::swap(a, b);
        parent_[b] = a;
        return a;
    }

    std::vector<uint32_t> labels_;
    std::vector<uint32_t> parent_;
    std::vector<Box> boxes_;
};

const int32_t *wholePage() {
    static int32_t rect[4];
    rect[0] = 0;
    rect[1] = 0;
    rect[2] = g_page->cje * 8 - 1;
    rect[3] = g_page->height - 1;
    return rect;
}

// The components of the page by the union-find labelling, counted once.
size_t unionFindCount() {
    static const size_t count = [] {
        UnionFind uf;
        return uf.label(*g_page);
    }();
    return count;
}

// "" when count is the union-find labelling's count, else both.
std::string sameCount(const char *who, size_t count) {
    if (count == unionFindCount() && count > 0) return "";
    char text[128];
    std::snprintf(text, sizeof text, "%s found %zu components, the union-find labelling %zu", who,
                  count, unionFindCount());
    return text;
}

int engineCount() {
    COMP_BOX *list = nullptr;
    if (labelComponentBoxes(&list, g_page.get(), wholePage(), 1, 0, 1000000, 1) != ENG_OK) {
        return -1;
    }
    const int count = countBoxList(list);
    freeBoxList(&list);
    return count;
}

void EngineLabelling(benchmark::State &state) {
    initNodePools();
    const bool good = vqbench::checkOnce(state, "engine", [] {
        const int count = engineCount();
        return count < 0 ? std::string("labelling failed")
                         : sameCount("the engine", static_cast<size_t>(count));
    });
    if (!good) {
        freeAllNodePools();
        return;
    }
    int count = 0;
    for (auto _ : state) {
        COMP_BOX *list = nullptr;
        if (labelComponentBoxes(&list, g_page.get(), wholePage(), 1, 0, 1000000, 1) != ENG_OK) {
            state.SkipWithError("labelling failed");
        }
        count = countBoxList(list);
        freeBoxList(&list);
    }
    freeAllNodePools();
    state.counters["components"] = count;
}

void ImageLibLabelling(benchmark::State &state) {
    vqtest::Pict work;
    if (VICopyCPictToCPict(g_page.get(), work.get()) != VI_OK) state.SkipWithError("copy failed");
    const size_t bytes = static_cast<size_t>(g_page->cje) * g_page->height;
    if (!vqbench::checkOnce(state, "imagelib", [&]() -> std::string {
            if (VINoiseReduction(work.get(), nullptr, 0) != VI_OK) return "labelling failed";
            return std::memcmp(work->data, g_page->data, bytes) == 0
                       ? ""
                       : "the labelling with size 0 changed the page";
        })) {
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(work->data, g_page->data, bytes);
        state.ResumeTiming();
        if (VINoiseReduction(work.get(), nullptr, 0) != VI_OK)
            state.SkipWithError("labelling failed");
    }
}

// The components of the page by a 4-connected flood fill, counted once.
size_t fourConnectedCount() {
    static const size_t count =
        vqtest::floodComponents(*g_page, 0, 0, g_page->cje * 8 - 1, g_page->height - 1, true)
            .size();
    return count;
}

int runLabellingCount() {
    const int32_t *rect = wholePage();
    if (labelRunComponentsInRect(g_page->data, g_page->cje, g_page->height, rect) != ENG_OK) {
        freeRunComponentList(runComponentList);
        runComponentList = nullptr;
        return -1;
    }
    int count = 0;
    if (runComponentList != nullptr) {
        for (RL_COMP *c = runComponentList->next; c != runComponentList; c = c->next) ++count;
    }
    freeRunComponentList(runComponentList);
    runComponentList = nullptr;
    return count;
}

void RunLabelling(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "runs", []() -> std::string {
            const int count = runLabellingCount();
            if (count < 0) return "labelling failed";
            if (static_cast<size_t>(count) == fourConnectedCount() && count > 0) return "";
            char text[128];
            std::snprintf(text, sizeof text,
                          "the run labelling found %d components, the 4-connected fill %zu", count,
                          fourConnectedCount());
            return text;
        })) {
        return;
    }
    const int32_t *rect = wholePage();
    for (auto _ : state) {
        if (labelRunComponentsInRect(g_page->data, g_page->cje, g_page->height, rect) != ENG_OK) {
            state.SkipWithError("labelling failed");
        }
        benchmark::DoNotOptimize(runComponentList);
        freeRunComponentList(runComponentList);
        runComponentList = nullptr;
    }
    state.counters["components"] = static_cast<double>(fourConnectedCount());
}

void UnionFindTwoPass(benchmark::State &state) {
    UnionFind uf;
    if (unionFindCount() == 0) {
        state.SkipWithError("the union-find labelling found nothing");
        return;
    }
    size_t count = 0;
    for (auto _ : state) count = uf.label(*g_page);
    state.counters["components"] = static_cast<double>(count);
}

#ifdef VQ_BENCH_OPENCV
void OpenCvComponents(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "opencv", [] {
            cv::setNumThreads(1);
            cv::Mat labels, stats, centroids;
            const int n = cv::connectedComponentsWithStats(vqbench::unpackedBits(*g_page), labels,
                                                           stats, centroids, 8, CV_32S);
            return sameCount("OpenCV", static_cast<size_t>(n - 1));
        })) {
        return;
    }
    vqbench::openCvComponents(state, *g_page);
}

void OpenCvComponents4(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "opencv4", [] {
            cv::setNumThreads(1);
            cv::Mat labels, stats, centroids;
            const int n = cv::connectedComponentsWithStats(vqbench::unpackedBits(*g_page), labels,
                                                           stats, centroids, 4, CV_32S);
            if (static_cast<size_t>(n - 1) == fourConnectedCount()) return std::string();
            return std::string("OpenCV's 4-connected count differs from the flood fill's");
        })) {
        return;
    }
    vqbench::openCvComponents(state, *g_page, 4);
}

void OpenCvLabels(benchmark::State &state) {
    cv::setNumThreads(1);
    const cv::Mat bytes = vqbench::unpackedBits(*g_page);
    cv::Mat labels;
    if (!vqbench::checkOnce(state, "opencvLabels", [&] {
            return sameCount("OpenCV", static_cast<size_t>(
                                           cv::connectedComponents(bytes, labels, 8, CV_32S) - 1));
        })) {
        return;
    }
    int count = 0;
    for (auto _ : state) {
        count = cv::connectedComponents(bytes, labels, 8, CV_32S);
        benchmark::DoNotOptimize(labels.data);
    }
    state.counters["components"] = count - 1;
}
#endif

}  // namespace

BENCHMARK(EngineLabelling)->Unit(benchmark::kMillisecond);
BENCHMARK(ImageLibLabelling)->Unit(benchmark::kMillisecond);
BENCHMARK(UnionFindTwoPass)->Unit(benchmark::kMillisecond);
BENCHMARK(RunLabelling)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvComponents)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvComponents4)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvLabels)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    if (!vqbench::makeCardPage(g_page)) return 1;
    std::printf("page: %d x %d at 600 dpi, 1 bit\n", g_page->width, g_page->height);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("engine labeller / two-pass union-find", "EngineLabelling",
                        "UnionFindTwoPass", "runs on packed bits; boxes and pixel counts");
    reporter.printRatio("image library labeller / two-pass union-find", "ImageLibLabelling",
                        "UnionFindTwoPass", "with its pools set up and freed; boxes only");
    reporter.printRatio("engine labeller / OpenCV components", "EngineLabelling",
                        "OpenCvComponents", "goal: at most 1.5; OpenCV reads unpacked bytes");
    reporter.printRatio("engine labeller / OpenCV labels alone", "EngineLabelling", "OpenCvLabels",
                        "OpenCV without statistics; ours keeps boxes and counts");
    reporter.printRatio("run-length labelling / OpenCV components, 4-connected", "RunLabelling",
                        "OpenCvComponents4",
                        "goal: at most 1.5; ours keeps every run in its strip and component");
    benchmark::Shutdown();
    return reporter.exitStatus();
}
