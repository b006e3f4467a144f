/*
 * colourlayers_bench.cpp: the engine's dominant-colour mask and value-run blobs against OpenCV.
 *
 *   DominantMask         dominantColorMask of the 600-dpi colour card (2150 x 1300, the
 *                        whole card): its palette form, the automatic colours, the reduction
 *                        and the mask
 *   ValueBlobs           buildValueRuns and classifyValueBlobs of a 600-dpi value image of 8
 *                        values (the card's palette form, each index scaled to 0..7)
 *   OpenCvDominantMask   cv::calcHist of the card into 16 x 16 x 16 bins, cv::kmeans (k = 2,
 *                        10 attempts) on the occupied bins, and the mask of the larger cluster
 *                        through a look-up table of the bins, one thread
 *   OpenCvValueBlobs     for each of the 8 values, the value's mask (cv::compare) and
 *                        cv::connectedComponentsWithStats of it, one thread
 *
 * Before they are timed, the mask is checked to mark the card's paper (a corner pixel 255, at
 * least half the card) and not its darkest text, and the blobs to cover every run with a label
 * and a class, each blob of one value. Ours also classifies the blobs by shape, which the peer
 * does not.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "color_cards.h"
#include "color_cluster.h"
#include "color_layers.h"
#include "enomen.h"
#include "synthetic_images.h"
#include "value_blobs.h"
#include "imageprep/imageprep_stage.h"

#ifdef VQ_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using vqbench::colourCard;

// The value image is built by the lambda on the first call and kept in a static, so each later
// call gets the same pixels and the returned reference stays valid until the program ends.
const CPict &valueImage() {
    static vqtest::Pict values = [] {
        vqtest::Pict palette = vqtest::toPaletteImage(colourCard());
        vqtest::Pict v = vqtest::makeImage(palette->width, palette->height, 8, 600);
        // At least 1, because the scaling below divides by it. With n = 256 colours, index 31
        // gives 248 / 256 = 0, index 32 gives 1 and index 255 gives 2040 / 256 = 7, so an index
        // below n can't exceed 7.
        const int n = std::max<int>(palette->palnum, 1);
        for (int32_t y = 0; y < v->height; ++y)
            for (int32_t x = 0; x < v->width; ++x)
                v->data[static_cast<size_t>(y) * v->cje + x] = static_cast<uint8_t>(
                    palette->data[static_cast<size_t>(y) * palette->cje + x] * 8 / n);
        return v;
    }();
    return *values;
}

void DominantMask(benchmark::State &state) {
    const CPict &card = colourCard();
    const bool good = vqbench::checkOnce(state, "mask", [&]() -> std::string {
        vqtest::Pict mask;
        // The corners are inclusive, hence the - 1: a card of 2150 x 1300 gives 0, 0, 2149, 1299.
        int32_t rect[4] = {0, 0, card.width - 1, card.height - 1};
        const int status = eng::dominantColorMask(&card, rect, mask.get());
        // Reset ahead of the status test, so that a failed call leaves no cluster state behind
        // either.
        resetColorClusterContext();
        if (status != 1) return "status " + std::to_string(status);
        long paper = 0;
        for (int32_t y = 0; y < mask->height; ++y)
            for (int32_t x = 0; x < mask->width; ++x)
                paper += mask->data[static_cast<size_t>(y) * mask->cje + x] == 255;
        if (mask->data[0] != 255) return "the corner is not paper";
        // Doubling the count avoids a division: 2150 x 1300 is 2795000 pixels, so at least 1397500
        // must be 255.
        if (paper * 2 < static_cast<long>(mask->width) * mask->height) return "paper under half";
        // The darkest pixel of the card is text, never paper.
        size_t darkest = 0;
        // One more than the sum of a white pixel (765), so the first pixel examined is taken
        // whatever its colour.
        int least = 3 * 255 + 1;
        for (int32_t y = 0; y < card.height; ++y)
            for (int32_t x = 0; x < card.width; ++x) {
                const unsigned char *p = card.data + static_cast<size_t>(y) * card.cje + 3 * x;
                if (p[0] + p[1] + p[2] < least) {
                    least = p[0] + p[1] + p[2];
                    // The offset uses the mask's row stride, not the card's, because it indexes
                    // mask->data below. The strict comparison keeps the first of several equally
                    // dark pixels.
                    darkest = static_cast<size_t>(y) * mask->cje + x;
                }
            }
        return mask->data[darkest] == 0 ? "" : "the darkest text is marked paper";
    });
    if (!good) return;
    // Setting up the mask, clearing it and resetting the cluster context all happen inside the
    // loop, so their cost is part of the measured time.
    for (auto _ : state) {
        CPict mask;
        InitCPictInfo(&mask);
        int32_t rect[4] = {0, 0, card.width - 1, card.height - 1};
        if (eng::dominantColorMask(&card, rect, &mask) != 1) state.SkipWithError("no mask");
        ClearCPictInfo(&mask);
        resetColorClusterContext();
    }
}

// Builds the runs of the whole image and then classifies them, returning 1 on success. A build
// result other than 1 is handed back unchanged and nothing is classified. The caller does the
// reset of the context.
int runBlobs(const CPict &v) {
    const int built = eng::buildValueRuns(&v, 0, 0, v.width - 1, v.height - 1);
    if (built != 1) return built;
    // classifyValueBlobs takes no arguments, so its input has to come from shared state; the
    // inclusive bounds are therefore stored before the call. They are 16-bit, which limits the
    // image to 32768 pixels a side.
    eng::colorContext.xmin = 0, eng::colorContext.ymin = 0;
    eng::colorContext.xmax = static_cast<int16_t>(v.width - 1);
    eng::colorContext.ymax = static_cast<int16_t>(v.height - 1);
    return eng::classifyValueBlobs();
}

void ValueBlobs(benchmark::State &state) {
    const CPict &v = valueImage();
    const bool good = vqbench::checkOnce(state, "blobs", [&]() -> std::string {
        if (runBlobs(v) != 1) return "classification failed";
        std::map<int32_t, int> valueOf;
        long runs = 0;
        for (int32_t y = 0; y < eng::valueRowCount(); ++y) {
            eng::VALUE_RUN *head = eng::valueRowTable()[y].runs;
            // Each row's runs form a ring closed by its head, which is not a run itself; an empty
            // row has head->next == head and is passed over.
            for (eng::VALUE_RUN *r = head->next; r != head; r = r->next, ++runs) {
                if (r->label < eng::kFirstBlobLabel) return "a run without a blob";
                // emplace leaves an existing entry alone and reports fresh as false, so the first
                // run of a label fixes its value. A label first met with value 3 and later on a
                // run of value 5 fails the check.
                const auto [it, fresh] = valueOf.emplace(r->label, r->value);
                if (!fresh && it->second != r->value) return "a blob of two values";
            }
        }
        std::printf("value image: %ld runs, %zu blob labels\n", runs, valueOf.size());
        // Only after the walk, which reads the runs through the engine's own row table.
        resetColorClusterContext();
        return "";
    });
    if (!good) return;
    for (auto _ : state) {
        if (runBlobs(v) != 1) state.SkipWithError("classification failed");
        resetColorClusterContext();
    }
}

#ifdef VQ_BENCH_OPENCV
void OpenCvDominantMask(benchmark::State &state) {
    cv::setNumThreads(1);
    const cv::Mat card = vqbench::colourMat(colourCard()).clone();
    // Maps a channel value to its bin of 16 levels, 200 to 12 and 255 to 15. This is the division
    // calcHist makes of 0..256 into 16 bins, so a pixel later finds the bin it was counted in.
    cv::Mat shift(1, 256, CV_8U);
    for (int k = 0; k < 256; ++k) shift.at<uint8_t>(k) = static_cast<uint8_t>(k >> 4);
    for (auto _ : state) {
        const int channels[] = {0, 1, 2};
        const int sizes[] = {16, 16, 16};
        const float range[] = {0, 256};
        const float *ranges[] = {range, range, range};
        cv::Mat hist;
        cv::calcHist(&card, 1, channels, cv::Mat(), hist, 3, sizes, ranges);
        cv::Mat points(0, 3, CV_32F);
        // Entry k belongs to row k of points, and so to row k of the labels kmeans returns.
        std::vector<int> bins;
        for (int r = 0; r < 16; ++r)
            for (int g = 0; g < 16; ++g)
                for (int b = 0; b < 16; ++b)
                    if (hist.at<float>(r, g, b) > 0) {
                        const float p[3] = {static_cast<float>(r), static_cast<float>(g),
                                            static_cast<float>(b)};
                        points.push_back(cv::Mat(1, 3, CV_32F, const_cast<float *>(p)));
                        // Packs the three 4-bit indices into 0..4095: (12, 3, 5) becomes 3072 + 48
                        // + 5 = 3125, and the shifts and masks below take it apart again.
                        bins.push_back(r * 256 + g * 16 + b);
                    }
        cv::Mat labels, centres;
        // Each occupied bin is one point however many pixels it holds. kmeans needs at least as
        // many points as clusters, so the card must fill two bins or more.
        cv::kmeans(points, 2, labels,
                   cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 100, 0.001),
                   10, cv::KMEANS_RANDOM_CENTERS, centres);
        // The cluster numbers are arbitrary after a random start, so the dominant one is found by
        // adding up the pixel counts of its bins, not the number of bins. A tie goes to cluster 0.
        double weight[2] = {0, 0};
        for (size_t k = 0; k < bins.size(); ++k)
            weight[labels.at<int>(static_cast<int>(k))] +=
                hist.at<float>(bins[k] >> 8, (bins[k] >> 4) & 15, bins[k] & 15);
        const int dominant = weight[1] > weight[0] ? 1 : 0;
        std::vector<uint8_t> table(4096, 0);
        for (size_t k = 0; k < bins.size(); ++k)
            if (labels.at<int>(static_cast<int>(k)) == dominant) table[bins[k]] = 255;
        cv::Mat reduced, mask(card.rows, card.cols, CV_8U);
        // The one-channel table is applied to all three channels.
        cv::LUT(card, shift, reduced);
        for (int y = 0; y < card.rows; ++y) {
            const cv::Vec3b *in = reduced.ptr<cv::Vec3b>(y);
            uint8_t *out = mask.ptr<uint8_t>(y);
            for (int x = 0; x < card.cols; ++x)
                out[x] = table[in[x][0] * 256 + in[x][1] * 16 + in[x][2]];
        }
        benchmark::DoNotOptimize(mask.data);
    }
}

void OpenCvValueBlobs(benchmark::State &state) {
    cv::setNumThreads(1);
    const CPict &v = valueImage();
    // Wraps the value image's own pixels without copying, with cje as the row step; the static
    // image outlives the Mat.
    const cv::Mat values(v.height, v.width, CV_8U, v.data, static_cast<size_t>(v.cje));
    cv::Mat mask, labels, stats, centroids;
    for (auto _ : state) {
        int total = 0;
        for (int value = 0; value < 8; ++value) {
            cv::compare(values, value, mask, cv::CMP_EQ);
            // Connectivity 4, so pixels touching only at a corner stay apart. The returned count
            // includes the background label, which adds one per value, 8 to each total.
            total += cv::connectedComponentsWithStats(mask, labels, stats, centroids, 4);
        }
        benchmark::DoNotOptimize(total);
    }
}
#endif

}  // namespace

BENCHMARK(DominantMask)->Unit(benchmark::kMillisecond);
BENCHMARK(ValueBlobs)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvDominantMask)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvValueBlobs)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    const CPict &c = colourCard();
    std::printf("card: %d x %d colour, 600 dpi; value image of 8 values of the same size\n",
                c.width, c.height);
    vqbench::RatioReporter reporter;
    // Must come before the ratios, which are taken from the results the reporter has gathered.
    benchmark::RunSpecifiedBenchmarks(&reporter);
#ifdef VQ_BENCH_OPENCV
    std::printf("target: at most 1.5 x OpenCV with one thread\n");
    // The names looked up here are those BENCHMARK registers, the function names, so renaming a
    // benchmark function means changing these strings too.
    reporter.printRatio("dominant-colour mask / calcHist + kmeans + LUT", "DominantMask",
                        "OpenCvDominantMask",
                        "ours also makes the palette form and reduces every pixel");
    reporter.printRatio("value-run blobs / compare + connectedComponentsWithStats x 8",
                        "ValueBlobs", "OpenCvValueBlobs", "ours also classifies the blobs by shape");
#endif
    benchmark::Shutdown();
    return reporter.exitStatus();
}
