/*
 * card_layout_bench.cpp: the whole-card layout of a black-and-white card page.
 *
 *   CardLayoutAll        the card divided into user fields (labelling, the page box set, the
 *                        regions with their splits, merges and roles)
 *   OpenCvComponents     cv::connectedComponentsWithStats, 8-connected, one thread (when built
 *                        with OpenCV): the labelling every layout starts with, the floor
 *   TesseractLayout      Tesseract's page layout analysis (InitForAnalysePage, AnalyseLayout) on
 *                        the same page as grey bytes (when built with Tesseract)
 *
 * The page is a 600-dpi card of 91 x 55 mm set from the installed fonts: a logo, a name in
 * large type, a title and a block of three address lines, in Japanese. Before timing, the
 * layout is checked once: every line of the card lies within one user field, the logo's field
 * is a picture and the name's carries the largest-character mark; Tesseract must find at least
 * one block. After the runs the report prints the median time per page and the ratios.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "enomen.h"
#include "page_composer.h"

#ifdef VQ_BENCH_TESSERACT
#include <tesseract/baseapi.h>
#include <tesseract/pageiterator.h>
#endif

namespace {

vqtest::Pict g_page;
std::vector<vqtest::PageBox> g_lines;
vqtest::PageBox g_logo, g_name;

bool composeCard() {
    vqtest::PageComposer sizes(1, 1, 600);
    vqtest::PageComposer c(sizes.mm(91), sizes.mm(55), 600);
    const auto mm = [&](double v) { return c.mm(v); };
    using vqtest::TextFont;
    g_logo = c.logo(mm(4), mm(4), mm(12), mm(10));
    const auto name = c.text(TextFont::Japanese, "山田太郎", mm(25), mm(8), mm(7));
    const auto title = c.text(TextFont::Japanese, "営業部長", mm(25), mm(22), mm(3));
    const auto address =
        c.textBlock(TextFont::Japanese,
                    {"東京都千代田区丸の内一丁目", "電話〇三一二三四五六七八", "info@example.jp"},
                    mm(10), mm(36), mm(3), mm(1.2));
    if (!name || !title || !address) return false;
    g_name = name->box;
    g_lines = {name->box, title->box};
    g_lines.insert(g_lines.end(), address->lines.begin(), address->lines.end());
    g_page = c.render();
    return true;
}

struct Field {
    int32_t box[4];
    int formStyle, charKind;
};

int layOut(std::vector<Field> *fields) {
    ImageInfo info{};
    info.pict[0] = *g_page.get();
    FLD *user = nullptr;
    const int status = CardLayoutAll(&user, &info, nullptr, nullptr);
    if (fields != nullptr && user != nullptr) {
        for (const FLD *f = user->Np; f != user; f = f->Np)
            fields->push_back({{f->Fbox[0], f->Fbox[1], f->Fbox[2], f->Fbox[3]},
                               f->mode.formStyle,
                               f->mode.charKind});
    }
    freeFldList(&user);
    return status;
}

const Field *holding(const std::vector<Field> &fields, const vqtest::PageBox &b) {
    for (const Field &f : fields)
        if (f.box[0] <= b.left && f.box[1] <= b.top && b.right <= f.box[2] && b.bottom <= f.box[3])
            return &f;
    return nullptr;
}

std::string checkLayout() {
    initNodePools();
    std::vector<Field> fields;
    const int status = layOut(&fields);
    freeAllNodePools();
    std::printf("CardLayoutAll: %d, %zu fields\n", status, fields.size());
    if (status != 1) return "CardLayoutAll failed";
    for (const auto &line : g_lines)
        if (holding(fields, line) == nullptr) return "a line lies in no field";
    const Field *logo = holding(fields, g_logo);
    if (logo == nullptr || logo->formStyle != 254) return "the logo is no picture field";
    const Field *name = holding(fields, g_name);
    if (name == nullptr || name->charKind != 21) return "the name has no largest-character mark";
    return "";
}

void CardLayout(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "layout", checkLayout)) return;
    initNodePools();
    for (auto _ : state) {
        if (layOut(nullptr) != 1) state.SkipWithError("layout failed");
    }
    freeAllNodePools();
}

#ifdef VQ_BENCH_OPENCV
void OpenCvComponents(benchmark::State &state) {
    vqbench::openCvComponents(state, *g_page);
}
#endif

#ifdef VQ_BENCH_TESSERACT
// The page as grey bytes, 0 black and 255 white.
std::vector<unsigned char> greyBytes() {
    std::vector<unsigned char> bytes(static_cast<size_t>(g_page->width) * g_page->height);
    for (int32_t y = 0; y < g_page->height; ++y) {
        const unsigned char *row = g_page->data + static_cast<size_t>(y) * g_page->cje;
        for (int32_t x = 0; x < g_page->width; ++x)
            bytes[static_cast<size_t>(y) * g_page->width + x] =
                (row[x >> 3] >> (7 - (x & 7))) & 1 ? 0 : 255;
    }
    return bytes;
}

int tesseractBlocks(tesseract::TessBaseAPI &api, const std::vector<unsigned char> &bytes) {
    api.SetImage(bytes.data(), g_page->width, g_page->height, 1, g_page->width);
    api.SetSourceResolution(600);
    tesseract::PageIterator *it = api.AnalyseLayout();
    int blocks = 0;
    if (it != nullptr) {
        do {
            ++blocks;
        } while (it->Next(tesseract::RIL_BLOCK));
        delete it;
    }
    return blocks;
}

void TesseractLayout(benchmark::State &state) {
    tesseract::TessBaseAPI api;
    api.InitForAnalysePage();
    const std::vector<unsigned char> bytes = greyBytes();
    const auto check = [&]() -> std::string {
        const int blocks = tesseractBlocks(api, bytes);
        std::printf("Tesseract: %d blocks\n", blocks);
        return blocks > 0 ? "" : "Tesseract found no block";
    };
    if (!vqbench::checkOnce(state, "tesseract", check)) return;
    for (auto _ : state) benchmark::DoNotOptimize(tesseractBlocks(api, bytes));
    api.End();
}
#endif

}  // namespace

BENCHMARK(CardLayout)->Unit(benchmark::kMillisecond);
#ifdef VQ_BENCH_OPENCV
BENCHMARK(OpenCvComponents)->Unit(benchmark::kMillisecond);
#endif
#ifdef VQ_BENCH_TESSERACT
BENCHMARK(TesseractLayout)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    if (!composeCard()) {
        std::fprintf(stderr, "the card's fonts are not installed\n");
        return 1;
    }
    std::printf("page: %d x %d at 600 dpi, 1 bit\n", g_page->width, g_page->height);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("CardLayoutAll / OpenCV components", "CardLayout", "OpenCvComponents",
                        "the labelling floor plus the page box set and the regions");
    reporter.printRatio("CardLayoutAll / Tesseract layout", "CardLayout", "TesseractLayout",
                        "both divide the page into blocks");
    benchmark::Shutdown();
    return reporter.exitStatus();
}
