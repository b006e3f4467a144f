/*
 * ksc_layout_bench.cpp: the Korean layout road of a card page.
 *
 *   KoreanLayout   the Korean build (libeNomenLibKSC1, started on a written "_KRN" folder):
 *                  the page pyramid, CardLayoutAll_KSC, ExtractLines_KSC and
 *                  CLGetLayoutfldFromUserfld_KSC with the Korean line and block chains
 *   EngineLayout   the engine's make_shrink_image_all, CardLayoutAll, ExtractLines and
 *                  CLGetLayoutfldFromUserfld on the same page (libeNomenLib12)
 *
 * Both builds run through their shared libraries, as the front end links them, on the 600-dpi
 * Korean card of the probe benchmarks (nine lines of Hangul in Noto Sans CJK KR, 50 to 110
 * pixels per em). Before timing each road is checked once: it succeeds, leaves no user region
 * and finds every drawn line as one text line (a line of the card lies in exactly one LINE_FLD).
 * The report prints the time per card of each and the ratio.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "enomen.h"
#include "enomen_ksc.h"
#include "korean_card.h"
#include "ksc_folder.h"

namespace {

// One build's entries of the road.
struct Build {
    void (*initInfo)(ImageInfo *, int16_t);
    void (*clearInfo)(ImageInfo *);
    void (*initCells)(CellStruct *);
    void (*clearCells)(CellStruct *);
    int (*shrink)(ImageInfo *);
    int (*cardLayout)(FLD **, ImageInfo *, const int32_t *, FLD *);
    int (*extract)(ImageInfo *, RuledLinePair **);
    int16_t (*userFields)(CellStruct *, ImageInfo *, CPict *, RuledLinePair *, FLD *);
};

const Build kKorean = {InitImageInfo_KSC,   ClearImageInfo_KSC,           InitCellStruct_KSC,
                       ClearCellStruct_KSC, make_shrink_image_all_KSC,    CardLayoutAll_KSC,
                       ExtractLines_KSC,    CLGetLayoutfldFromUserfld_KSC};
const Build kEngine = {InitImageInfo,   ClearImageInfo,           InitCellStruct,
                       ClearCellStruct, make_shrink_image_all,    CardLayoutAll,
                       ExtractLines,    CLGetLayoutfldFromUserfld};

struct Box {
    int32_t left, top, right, bottom;
};

// The text lines of a road, when asked for; the road's status (2: a user region was left).
int road(const Build &build, std::vector<Box> *lines) {
    const CPict &card = kscbench::koreanCard();
    ImageInfo info;
    build.initInfo(&info, card.res);
    CellStruct cells;
    build.initCells(&cells);
    CPict text;
    InitCPictInfo(&text);
    RuledLinePair *ruled = nullptr;
    int status = VICopyCPictToCPict(&card, &info.pict[0]) == VI_OK ? 1 : -1;
    if (status == 1) status = VICopyCPictToCPict(&card, &text) == VI_OK ? 1 : -1;
    if (status == 1) {
        std::memset(text.data, 0, static_cast<size_t>(text.cje) * text.height);
        status = build.shrink(&info);
    }
    if (status == 1) status = build.cardLayout(&cells.userFld, &info, nullptr, nullptr);
    if (status == 1) status = build.extract(&info, &ruled);
    if (status == 1) status = build.userFields(&cells, &info, &text, ruled, nullptr);
    if (status == 1 && cells.userFld != nullptr && cells.userFld->Np != cells.userFld) status = 2;
    const FLD *head = cells.layoutFld;
    for (const FLD *f = head != nullptr ? head->Np : nullptr;
         lines != nullptr && f != nullptr && f != head; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np)
            lines->push_back({l->box[0], l->box[1], l->box[2], l->box[3]});
    }
    build.clearCells(&cells);
    ClearCPictInfo(&text);
    ClearCPictInfo(&info.pict[0]);
    build.clearInfo(&info);
    return status;
}

// The ink rows of the card's drawn lines: runs of rows holding black pixels.
std::vector<Box> drawnLines() {
    const CPict &card = kscbench::koreanCard();
    std::vector<Box> out;
    bool inside = false;
    for (int32_t y = 0; y <= card.height; ++y) {
        int32_t left = card.width, right = -1;
        if (y < card.height) {
            const uint8_t *row = card.data + static_cast<size_t>(y) * card.cje;
            for (int32_t x = 0; x < card.width; ++x) {
                if ((row[x / 8] & (0x80 >> (x % 8))) == 0) continue;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (right >= 0) {
            if (!inside) out.push_back({left, y, right, y});
            Box &b = out.back();
            b.left = std::min(b.left, left);
            b.right = std::max(b.right, right);
            b.bottom = y;
            inside = true;
        } else {
            inside = false;
        }
    }
    return out;
}

// "" when the road succeeds and every drawn line's middle lies in exactly one text line.
std::string checkRoad(const Build &build, const char *name) {
    std::vector<Box> lines;
    const int status = road(build, &lines);
    std::printf("%s: status %d, %zu text lines\n", name, status, lines.size());
    if (status != 1) return std::string(name) + ": the road failed";
    for (const Box &d : drawnLines()) {
        const int32_t x = (d.left + d.right) / 2, y = (d.top + d.bottom) / 2;
        int holding = 0;
        for (const Box &l : lines) {
            holding += l.left <= x && x <= l.right && l.top <= y && y <= l.bottom ? 1 : 0;
        }
        if (holding != 1) return std::string(name) + ": a drawn line is not one text line";
    }
    return "";
}

void roadBench(benchmark::State &state, const Build &build, const char *name) {
    if (!vqbench::checkOnce(state, name, [&] { return checkRoad(build, name); })) return;
    for (auto _ : state) {
        if (road(build, nullptr) != 1) state.SkipWithError("the road failed");
    }
}

void KoreanLayout(benchmark::State &state) {
    roadBench(state, kKorean, "KoreanLayout");
}

void EngineLayout(benchmark::State &state) {
    roadBench(state, kEngine, "EngineLayout");
}

}  // namespace

BENCHMARK(KoreanLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineLayout)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    const CPict &card = kscbench::koreanCard();
    std::printf("page: %d x %d at %d dpi, 1 bit, %zu drawn lines\n", card.width, card.height,
                card.res, drawnLines().size());
    const std::string folder =
        (std::filesystem::temp_directory_path() / "vq3_bench_layout_KRN").string();
    const ksctest::KoreanFolder korean(folder);
    if (InitRecgLibrary_KSC(korean.path().c_str()) != 1) {
        std::fprintf(stderr, "the Korean build did not start on %s\n", folder.c_str());
        return 1;
    }
    initNodePools();  // the engine's pools (the Korean build's come with its start)
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("Korean layout road / engine's", "KoreanLayout", "EngineLayout",
                        "Korean line and block chains, syllable gathering, lone-character "
                        "readings against the engine's chains");
    benchmark::Shutdown();
    freeAllNodePools();
    TerminateRecgLibrary_KSC();
    std::filesystem::remove_all(folder);
    return reporter.exitStatus();
}
