/*
 * colourform_bench.cpp: the colour-form binarisation on a 600-dpi colour card against OpenCV's
 * inRange on the same card.
 *
 *   ColourForm24      ColorFormBinarization of the 24-bit card with offset 0: the automatic
 *                     extraction of the ground colour (histogram, peaks, merging), then every
 *                     pixel with a channel below the ground's - 30 black in a new 1-bit page
 *   ColourForm8       the same on the card's 8-bit palette form
 *   OpenCvInRange     cv::inRange of the 24-bit card between the same threshold colour and
 *                     white (the paper), one thread: the pixels outside are the ink
 *
 * The card is the synthetic 600-dpi colour card of 2150 x 1300 pixels (vqtest::makeColorCard)
 * and its median-cut palette form. Before it is timed, the 24-bit page is checked once against
 * inRange's mask pixel for pixel, and the palette page against the rule applied to each
 * pixel's palette colour. inRange is handed the threshold colour; ours finds the ground first.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "color_cards.h"
#include "enomen.h"
#include "synthetic_images.h"

#ifdef VQ_BENCH_OPENCV
#include <opencv2/core.hpp>
#endif

namespace {

using vqbench::colourCard;

const CPict &paletteCard() {
    static vqtest::Pict palette = vqtest::toPaletteImage(colourCard());
    return *palette;
}

// The threshold ColorFormBinarization takes for the image: the ground colour - 30; false when
// the extraction fails.
bool thresholdOf(const CPict &image, int threshold[3]) {
    RepreAutoParams params{image.depth == 8 ? 0.66 : 0.33, 0.1, 5};
    repre_info *list = nullptr;
    int32_t rect[4] = {0, 0, 0, 0};
    int16_t count = 0;
    const int status = RepresentativeColorExtranctionAuto(const_cast<CPict *>(&image), rect, &count,
                                                          &params, &list);
    const bool ok = status == ENG_OK && list != nullptr && list->next != list;
    if (ok) {
        threshold[0] = list->next->r - 30;
        threshold[1] = list->next->g - 30;
        threshold[2] = list->next->b - 30;
    }
    free_repre_info(&list);
    return ok;
}

bool black(const CPict &page, int32_t x, int32_t y) {
    return (page.data[static_cast<size_t>(y) * page.cje + (x >> 3)] & (0x80u >> (x & 7))) != 0;
}

// "" when every pixel of the page is black exactly where the colour has a channel below the
// threshold.
std::string checkPage(const CPict &image, const CPict &page, const int threshold[3]) {
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            int rgb[3];
            if (image.depth == 24) {
                const unsigned char *p = image.data + static_cast<size_t>(y) * image.cje + 3 * x;
                rgb[0] = p[0], rgb[1] = p[1], rgb[2] = p[2];
            } else {
                const PaletteEntry &e =
                    image.palette[image.data[static_cast<size_t>(y) * image.cje + x]];
                rgb[0] = e.red, rgb[1] = e.green, rgb[2] = e.blue;
            }
            const bool ink =
                rgb[0] < threshold[0] || rgb[1] < threshold[1] || rgb[2] < threshold[2];
            if (ink != black(page, x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " differs";
        }
    return "";
}

void colourForm(benchmark::State &state, const CPict &image, const char *key) {
    CPict &card = const_cast<CPict &>(image);
    const bool good = vqbench::checkOnce(state, key, [&]() -> std::string {
        int threshold[3];
        if (!thresholdOf(image, threshold)) return "no ground colour";
        if (threshold[0] < 170 || threshold[1] < 170 || threshold[2] < 170)
            return "the ground is not the paper";
        vqtest::Pict page;
        int32_t rect[4] = {0, 0, 0, 0};
        const int status = ColorFormBinarization(&card, rect, 0, page.get());
        if (status != ENG_OK) return "status " + std::to_string(status);
        std::string differs = checkPage(image, *page, threshold);
#ifdef VQ_BENCH_OPENCV
        if (differs.empty() && image.depth == 24) {
            cv::Mat paper;
            cv::inRange(vqbench::colourMat(image),
                        cv::Scalar(threshold[0], threshold[1], threshold[2]),
                        cv::Scalar(255, 255, 255), paper);
            const int apart = cv::countNonZero(vqbench::paperBytes(*page) != paper);
            if (apart != 0) differs = std::to_string(apart) + " pixels differ from inRange's";
        }
#endif
        return differs;
    });
    if (!good) return;
    for (auto _ : state) {
        CPict page;
        InitCPictInfo(&page);
        int32_t rect[4] = {0, 0, 0, 0};
        if (ColorFormBinarization(&card, rect, 0, &page) != ENG_OK) state.SkipWithError("failed");
        benchmark::DoNotOptimize(page.data);
        ClearCPictInfo(&page);
    }
}

void ColourForm24(benchmark::State &state) {
    colourForm(state, colourCard(), "24");
}
void ColourForm8(benchmark::State &state) {
    colourForm(state, paletteCard(), "8");
}

#ifdef VQ_BENCH_OPENCV
void OpenCvInRange(benchmark::State &state) {
    cv::setNumThreads(1);
    int threshold[3];
    if (!thresholdOf(colourCard(), threshold)) {
        state.SkipWithError("no ground colour");
        return;
    }
    const cv::Mat card = vqbench::colourMat(colourCard());
    const cv::Scalar low(threshold[0], threshold[1], threshold[2]), high(255, 255, 255);
    cv::Mat paper;
    for (auto _ : state) {
        cv::inRange(card, low, high, paper);
        benchmark::DoNotOptimize(paper.data);
    }
}
#endif

}  // namespace

BENCHMARK(ColourForm24)->Unit(benchmark::kMillisecond);
BENCHMARK(ColourForm8)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvInRange)->Unit(benchmark::kMillisecond);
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
    reporter.printRatio("colour form, 24-bit / inRange", "ColourForm24", "OpenCvInRange",
                        "ours also finds the ground colour (the automatic extraction), which "
                        "inRange is given, and packs a 1-bit page");
    reporter.printRatio("colour form, 8-bit palette / inRange", "ColourForm8", "OpenCvInRange",
                        "ours also finds the ground colour, which inRange is given");
#endif
    benchmark::Shutdown();
    return reporter.exitStatus();
}
