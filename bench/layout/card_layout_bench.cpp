/*
 * card_layout_bench.cpp: the whole-card layout of a black-and-white card page.
 *
 *   CardLayoutAll        the card divided into user fields (labelling, the page box set, the
 *                        regions with their splits, merges and roles)
 *   Road                 the road from the page to layout fields: the halved images, the
 *                        whole-card layout, the ruled lines (ExtractLines) and the layout of
 *                        every user field with the text-only image (CLGetLayoutfldFromUserfld)
 *   OpenCvComponents     cv::connectedComponentsWithStats, 8-connected, one thread (when built
 *                        with OpenCV): the labelling every layout starts with, the floor
 *   TesseractLayout      Tesseract's page layout analysis (InitForAnalysePage, AnalyseLayout) on
 *                        the same page as grey bytes (when built with Tesseract)
 *
 * The page is a 600-dpi card of 91 x 55 mm set from the installed fonts: a logo, a name in
 * large type, a title and a block of three address lines, in Japanese. Before timing, the
 * layout is checked once: every line of the card lies within one user field, the logo's field
 * is a picture and the name's carries the largest-character mark; the road is checked once:
 * every line of the card lies in exactly one text line of the layout fields, each text line
 * holds one line of the card, and the logo is a picture field. Tesseract must find at least one
 * block. After the runs the report prints the median time per page and the ratios.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_pages.h"
#include "bench_ratio.h"
#include "enomen.h"
#include "page_composer.h"
#include "base/bits_stage.h"
#include "ruledlines/ruledlines_stage.h"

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

// The road on a fresh pyramid of the page; the boxes of the text lines and of the picture
// fields when asked for.
int road(std::vector<vqtest::PageBox> *lines, std::vector<vqtest::PageBox> *pictures) {
    ImageInfo info;
    InitImageInfo(&info, g_page->res);
    CellStruct cells;
    InitCellStruct(&cells);
    CPict text;
    InitCPictInfo(&text);
    RuledLinePair *ruled = nullptr;
    int status = cloneCPict(g_page.get(), &info.pict[0]);
    if (status == 1) status = cloneCPict(g_page.get(), &text);
    if (status == 1) {
        std::memset(text.data, 0, static_cast<size_t>(text.cje) * text.height);
        status = make_shrink_image_all(&info);
    }
    if (status == 1) status = CardLayoutAll(&cells.userFld, &info, nullptr, nullptr);
    if (status == 1) status = ExtractLines(&info, &ruled);
    if (status == 1) status = CLGetLayoutfldFromUserfld(&cells, &info, &text, ruled, nullptr);
    const FLD *head = cells.layoutFld;
    for (const FLD *f = head != nullptr ? head->Np : nullptr; f != nullptr && f != head;
         f = f->Np) {
        const vqtest::PageBox box{f->Fbox[0], f->Fbox[1], f->Fbox[2], f->Fbox[3]};
        if (f->mode.areaType == 101 && pictures != nullptr) pictures->push_back(box);
        if (f->mode.areaType != 100 || f->Lp == nullptr || lines == nullptr) continue;
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np)
            lines->push_back({l->box[0], l->box[1], l->box[2], l->box[3]});
    }
    if (ruled != nullptr) {
        freeRuledLineList(&ruled->horizontal);
        freeRuledLineList(&ruled->vertical);
    }
    ClearCellStruct(&cells);
    releaseCPict(&text);
    ClearImageInfo(&info);
    return status;
}

bool within(const vqtest::PageBox &outer, const vqtest::PageBox &inner) {
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string checkRoad() {
    initNodePools();
    std::vector<vqtest::PageBox> lines, pictures;
    const int status = road(&lines, &pictures);
    freeAllNodePools();
    std::printf("road: %d, %zu text lines, %zu pictures\n", status, lines.size(), pictures.size());
    if (status != 1) return "the road failed";
    for (const auto &truth : g_lines) {
        int holding = 0;
        for (const auto &l : lines) holding += within(l, truth) ? 1 : 0;
        if (holding != 1) return "a line of the card is not in exactly one text line";
    }
    for (const auto &l : lines) {
        int held = 0;
        for (const auto &truth : g_lines) held += within(l, truth) ? 1 : 0;
        if (held != 1) return "a text line does not hold exactly one line of the card";
    }
    if (pictures.size() != 1 || !within(pictures[0], g_logo)) return "the logo is no picture field";
    return "";
}

void Road(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "road", checkRoad)) return;
    initNodePools();
    for (auto _ : state) {
        if (road(nullptr, nullptr) != 1) state.SkipWithError("the road failed");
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
BENCHMARK(Road)->Unit(benchmark::kMillisecond);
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
    reporter.printRatio("Road / OpenCV components", "Road", "OpenCvComponents",
                        "the labelling floor; the road labels the page several times over");
    reporter.printRatio("Road / Tesseract layout", "Road", "TesseractLayout",
                        "the road also finds the ruled lines and every text line");
    benchmark::Shutdown();
    return reporter.exitStatus();
}
