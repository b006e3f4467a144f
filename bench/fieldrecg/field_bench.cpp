/*
 * field_bench.cpp: the recognition of a laid-out card, field by field.
 *
 *   FieldDriver     Get_layoutfld_recog (language -1, no post steps) on the four card lines
 *                   rendered in IPAGothic at 42 pixels, one field per line holding the line's
 *                   components: box merges, sizes, cutting with its alternatives, whole-line
 *                   recognition, finishing and the slant measure of every line
 *   FinalBoxesOnly  recogCharBox on the boxes of the characters the driver finally chose, each
 *                   once
 *
 * The ratio is the cost of segmentation and of the alternatives over reading the right boxes
 * alone. Before timing, the driver checks once that every line reads exactly as its text, and
 * the box reading that its first codes are those texts for at least 90 % of the characters. The
 * report prints the median time per field and per character of the driver and the ratio.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "card_render.h"
#include "enomen.h"
#include "platform/text.h"
#include "text_block_run.h"
#include "classifiers/classifiers_stage.h"

namespace {

CPict g_page;
ImageInfo g_info;
FLD *g_fields = nullptr;           // the laid-out card, copied for each run
std::vector<RECG> g_finalBoxes;    // the boxes the driver chose
std::vector<uint16_t> g_expected;  // the card's codes, line after line

std::vector<uint16_t> sjisCodes(const std::string &text) {
    std::vector<uint16_t> codes;
    const auto bytes = platform::text::encode(text, platform::text::CodePage::ShiftJis);
    for (size_t i = 0; bytes && i + 1 < bytes->size(); i += 2) {
        codes.push_back(static_cast<uint16_t>((*bytes)[i] << 8 | (*bytes)[i + 1]));
    }
    return codes;
}

// The card's fields into g_fields: false when a line could not be made.
bool layOutCard() {
    for (const vq3recog::Box &box : vq3recog::profileLines(&g_page, false)) {
        FLD *fld = appendFld(&g_fields);
        if (fld == nullptr) return false;
        fmodeInit(&fld->mode);
        fld->mode.letterDir = 0;
        for (int i = 0; i < 4; ++i) fld->Fbox[i] = box[i];
        const int16_t height = static_cast<int16_t>(box[3] - box[1] + 1);
        fld->rectW = fld->rectH = fld->lineH = height;
        fld->interW = static_cast<int16_t>(height / 4);
        if (vq3recog::addComponentLine(fld, &g_page, box) != 1) return false;
    }
    return countFld(g_fields) == static_cast<int>(cardrender::cardLines().size());
}

// One run of the driver on a copy of the card: its status; cells keeps the result.
int runDriver(CellStruct *cells) {
    InitCellStruct(cells);
    if (copyFldListDeep(g_fields, &cells->layoutFld) != 1) return -111;
    fmode mode;
    fmodeInit(&mode);
    return Get_layoutfld_recog(cells, &g_info, &g_info, &mode, -1);
}

bool prepare() {
    if (InitRecgLibrary(DICGEN_CI_FOLDER "/") != 1) {
        std::fprintf(stderr, "the engine does not start on %s\n", DICGEN_CI_FOLDER);
        return false;
    }
    if (!cardrender::renderCard(&g_page, 42)) {
        std::fprintf(stderr, "IPAGothic is not installed\n");
        return false;
    }
    InitImageInfo(&g_info, 0);
    if (!layOutCard() || vq3recog::makePagePyramid(&g_page, &g_info) != 1) return false;
    for (const std::string &text : cardrender::cardLines()) {
        for (uint16_t c : sjisCodes(text)) g_expected.push_back(c);
    }
    return true;
}

// The driver's codes line after line, and its final boxes kept.
std::string checkDriver() {
    CellStruct cells;
    const int status = runDriver(&cells);
    std::vector<uint16_t> codes;
    if (status == 1 && cells.layoutFld != nullptr) {
        for (FLD *f = cells.layoutFld->Np; f != cells.layoutFld; f = f->Np) {
            for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
                for (RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                    codes.push_back(r->code[0]);
                    RECG box{};
                    for (int i = 0; i < 4; ++i) box.box[i] = r->box[i];
                    g_finalBoxes.push_back(box);
                }
            }
        }
    }
    freeCellStructLists(&cells);
    if (status != 1) return "Get_layoutfld_recog status " + std::to_string(status);
    return codes == g_expected ? "" : "the card does not read as its text";
}

void FieldDriver(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "driver", checkDriver)) return;
    for (auto _ : state) {
        CellStruct cells;
        benchmark::DoNotOptimize(runDriver(&cells));
        freeCellStructLists(&cells);
    }
}

void FinalBoxesOnly(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "driver", checkDriver)) return;
    CPict *page = &g_info.pict[0];
    const auto readAll = [page](std::vector<uint16_t> *codes) {
        for (RECG box : g_finalBoxes) {
            recogCharBox(page, &box, nullptr, 1);
            if (codes != nullptr) codes->push_back(box.code[0]);
        }
    };
    if (!vqbench::checkOnce(state, "boxes", [&] {
            std::vector<uint16_t> codes;
            readAll(&codes);
            size_t same = 0;
            for (size_t i = 0; i < codes.size() && i < g_expected.size(); ++i) {
                same += codes[i] == g_expected[i];
            }
            return same * 10 >= g_expected.size() * 9
                       ? std::string()
                       : "the boxes read right for only " + std::to_string(same);
        })) {
        return;
    }
    for (auto _ : state) readAll(nullptr);
}

}  // namespace

BENCHMARK(FieldDriver)->Unit(benchmark::kMillisecond);
BENCHMARK(FinalBoxesOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    if (!prepare()) return 1;
    const size_t fields = cardrender::cardLines().size();
    std::printf("%zu fields of %zu characters, IPAGothic at 42 pixels on a %d x %d page\n", fields,
                g_expected.size(), g_page.width, g_page.height);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const double driver = reporter.median("FieldDriver");
    if (driver > 0) {
        std::printf("Get_layoutfld_recog: %.3f ms per field, %.3f ms per character\n",
                    driver * 1e3 / static_cast<double>(fields),
                    driver * 1e3 / static_cast<double>(g_expected.size()));
    }
    reporter.printRatio("field driver / final boxes alone", "FieldDriver", "FinalBoxesOnly",
                        "the cost of segmentation and alternatives");
    benchmark::Shutdown();
    freeFldList(&g_fields);
    ClearImageInfo(&g_info);
    ClearCPictInfo(&g_page);
    TerminateRecgLibrary();
    return reporter.exitStatus();
}
