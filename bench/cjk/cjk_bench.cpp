/*
 * cjk_bench.cpp: the Chinese build's CJK classifier reading one character box.
 *
 *   ClassifierBox    recognizeBoxByClassifier_CHN: the features, the projection, the
 *                    preselection over every class, the fine distance of about 200 and the check
 *                    of the best
 *   BruteForceFine   the same features and projection (the library's), then the fine distance
 *                    to every class the search admits, and the best 50 taken
 *
 * The characters are 200 level-1 hanzi of GB2312 (every 18th) rendered in Noto Sans CJK SC at
 * 30 and 56 pixels: a training face of the set at sizes no training sample has (in-sample
 * faces). The set is the generated ci folder's "_CHN" GB set. Before timing, each side checks
 * once that its first code is the rendered one for at least 90 % of the characters. The report
 * prints the median time per character of both, their ratio and the preselection's recall: the
 * share of characters whose brute-force best class the preselection keeps.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "chn_stage.h"
#include "cjk_classifier.h"
#include "enomen_chn.h"
#include "gold/gold_classifier.h"
#include "platform/fonts.h"
#include "platform/text.h"

namespace {

struct Line {
    std::vector<uint8_t> bytes;
    CPict page{};
    std::vector<platform::fonts::GlyphInk> glyphs;
};

struct Glyph {
    uint16_t code;
    const Line *line;
    size_t index;
};

std::vector<Line> g_lines;
std::vector<Glyph> g_glyphs;

bool prepare() {
    if (InitRecgLibrary_CHN(DICGEN_CI_FOLDER_CHN "/") != ENG_OK ||
        eng::getLoadedClassifierSet() != 100) {
        std::fprintf(stderr, "no GB set in %s\n", DICGEN_CI_FOLDER_CHN);
        return false;
    }
    const auto face = platform::fonts::Face::fromFamily("Noto Sans CJK SC");
    if (!face || face->family() != "Noto Sans CJK SC") {
        std::fprintf(stderr, "Noto Sans CJK SC is not installed\n");
        return false;
    }
    std::string text;
    std::vector<uint16_t> codes;
    for (int32_t i = 0; i < 3755 && codes.size() < 100; i += 18) {
        const uint8_t b[2] = {static_cast<uint8_t>(0xB0 + i / 94),
                              static_cast<uint8_t>(0xA1 + i % 94)};
        const auto utf8 = platform::text::decode(b, 2, platform::text::CodePage::Gbk);
        if (!utf8) continue;
        text += *utf8;
        codes.push_back(static_cast<uint16_t>(b[0] << 8 | b[1]));
    }
    g_lines.reserve(2);
    for (int32_t px : {30, 56}) {
        auto bitmap = face->render(text, px);
        if (!bitmap || bitmap->glyphs.size() != codes.size()) return false;
        Line &line = g_lines.emplace_back();
        const int32_t cje = (bitmap->bytesPerRow + 3) / 4 * 4;
        line.bytes.assign(static_cast<size_t>(cje) * bitmap->height, 0);
        for (int32_t y = 0; y < bitmap->height; ++y) {
            std::copy_n(bitmap->rows.begin() + static_cast<ptrdiff_t>(y) * bitmap->bytesPerRow,
                        bitmap->bytesPerRow, line.bytes.begin() + static_cast<ptrdiff_t>(y) * cje);
        }
        line.page.data = line.bytes.data();
        line.page.width = bitmap->width;
        line.page.cje = cje;
        line.page.height = bitmap->height;
        line.page.depth = 1;
        line.glyphs = bitmap->glyphs;
    }
    for (const Line &line : g_lines) {
        for (size_t k = 0; k < codes.size(); ++k) g_glyphs.push_back({codes[k], &line, k});
    }
    return true;
}

// The library's box reader: the first code, 0 when none.
uint16_t classifierBox(const Glyph &g) {
    const auto &ink = g.line->glyphs[g.index];
    RECG recg{};
    recg.box[0] = ink.left;
    recg.box[1] = ink.top;
    recg.box[2] = ink.right;
    recg.box[3] = ink.bottom;
    if (recognizeBoxByClassifier_CHN(const_cast<CPict *>(&g.line->page), &recg) != 1) return 0;
    return recg.candCount > 0 ? recg.code[0] : 0;
}

// The values of the box through the library's features and projection; false when the
// features fail.
bool valuesOf(const Glyph &g, int32_t *values) {
    const auto &ink = g.line->glyphs[g.index];
    uint8_t features[eng::kGoldFeatureBytes];
    if (eng::goldFeaturesOfRect(g.line->page.data, ink.left, ink.top, ink.right, ink.bottom,
                                g.line->page.cje, features, eng::kCjkFeatureParams) != 0) {
        return false;
    }
    eng::projectCjkFeatures(features, *eng::cjkFeatureState(), values);
    return true;
}

// Every admitted class's fine distance: the class of the best, -1 when none.
int32_t bruteForceClass(const Glyph &g) {
    int32_t values[eng::kCjkAxes];
    if (!valuesOf(g, values)) return -1;
    const eng::ClassifierDicSet &set = eng::classifierSet();
    static std::vector<std::pair<int32_t, int32_t>> all;
    all.clear();
    for (int32_t c = 0; c < set.classCount; ++c) {
        if (eng::classAdmitted(set, c)) all.emplace_back(eng::classFineDistance(set, c, values), c);
    }
    if (all.empty()) return -1;
    const size_t kept = std::min<size_t>(all.size(), eng::kCjkCandidates);
    std::partial_sort(all.begin(), all.begin() + static_cast<ptrdiff_t>(kept), all.end());
    return all[0].second;
}

uint16_t bruteForce(const Glyph &g) {
    const int32_t c = bruteForceClass(g);
    return c < 0 ? 0 : eng::classifierSet().codes[c];
}

template <class Run>
std::string checkTop1(Run run) {
    int32_t right = 0;
    for (const Glyph &g : g_glyphs) right += run(g) == g.code;
    if (right * 10 < static_cast<int32_t>(g_glyphs.size()) * 9) {
        return "first code right for only " + std::to_string(right) + " of " +
               std::to_string(g_glyphs.size());
    }
    return "";
}

void ClassifierBox(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "box", [] { return checkTop1(classifierBox); })) return;
    for (auto _ : state) {
        for (const Glyph &g : g_glyphs) benchmark::DoNotOptimize(classifierBox(g));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_glyphs.size()));
}

void BruteForceFine(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "brute", [] { return checkTop1(bruteForce); })) return;
    for (auto _ : state) {
        for (const Glyph &g : g_glyphs) benchmark::DoNotOptimize(bruteForce(g));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_glyphs.size()));
}

// The share of characters whose brute-force best class the preselection keeps.
double preselectionRecall() {
    const eng::ClassifierDicSet &set = eng::classifierSet();
    std::vector<int32_t> distances(static_cast<size_t>(set.classCount));
    int32_t kept = 0, counted = 0;
    for (const Glyph &g : g_glyphs) {
        int32_t values[eng::kCjkAxes];
        const int32_t best = bruteForceClass(g);
        if (best < 0 || !valuesOf(g, values)) continue;
        int32_t coarse[eng::kCjkCoarseValues];
        for (int32_t j = 0; j < eng::kCjkCoarseValues; ++j) coarse[j] = values[j] / 2;
        int32_t selected[eng::kCjkPreselected];
        const int32_t n = eng::preselectClassifierClasses(set, coarse, selected, distances.data());
        ++counted;
        kept += std::find(selected, selected + n, best) != selected + n;
    }
    return counted == 0 ? 0.0 : 100.0 * kept / counted;
}

}  // namespace

BENCHMARK(ClassifierBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BruteForceFine)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    if (!prepare()) return 1;
    std::printf(
        "%zu characters, Noto Sans CJK SC (a training face) at 30 and 56 pixels (untrained "
        "sizes); times are per %zu characters\n",
        g_glyphs.size(), g_glyphs.size());
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("CJK classifier / brute-force fine distance", "ClassifierBox",
                        "BruteForceFine",
                        "the preselection leaves about 200 of the set's classes to the fine one");
    std::printf("preselection recall of the brute force's best class: %.2f %%\n",
                preselectionRecall());
    benchmark::Shutdown();
    TerminateRecgLibrary_CHN();
    return reporter.exitStatus();
}
