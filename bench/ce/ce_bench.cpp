/*
 * ce_bench.cpp: the ce classifier's reading of one character.
 *
 *   CeClassify      ceExtractAndClassify: features, projection, the three coarse stages over
 *                   every class, the fine distance of about 400 and the discriminant of ten
 *   BruteForceFine  the same features and projection (the engine's), then the fine distance to
 *                   every one of the 6,777 classes, written here, and the best 10 taken
 *
 * The characters are 200 kana and kanji of the classes rendered in IPAGothic at 48 pixels and
 * placed with placeGlyphImage; the model is the generated ci data folder's. Before timing, each
 * side checks once that its first code is the rendered one for at least 90 % of the characters.
 * The report prints the median time per character of both and their ratio.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "glyph_bench.h"
#include "ce/ce_classifier.h"
#include "ce_model.h"
#include "code_vocabulary.h"
#include "enomen.h"
#include "samples.h"

namespace {

struct Glyph {
    uint16_t code;
    std::vector<uint8_t> placed; /* the glyph image, before the features change it */
};

std::vector<Glyph> g_glyphs;
eng::CeWork g_work{};

bool prepare() {
    if (InitRecgLibrary(DICGEN_CI_FOLDER "/") != ENG_OK || eng::allocCeWork(&g_work) != ENG_OK) {
        std::fprintf(stderr, "the engine does not start on %s\n", DICGEN_CI_FOLDER);
        return false;
    }
    auto font = vqbench::openIpaGothic();
    if (!font) return false;
    /* Every code may be read. */
    eng::charKinds.active = nullptr;
    dicgen::RenderSetting setting;
    setting.pixelSize = 48;
    const auto classes = dicgen::ceClassCodes();
    for (size_t i = 0; i < classes.size() && g_glyphs.size() < 200; i += 23) {
        const auto image = font->render(classes[i].character, setting);
        if (!image) continue;
        CPict page;
        InitCPictInfo(&page);
        page.width = image->width;
        page.height = image->height;
        page.depth = 8;
        if (CreateNewImageToCPictInfo(&page) != 1) return false;
        for (int32_t y = 0; y < image->height; ++y) {
            for (int32_t x = 0; x < image->width; ++x)
                page.data[y * page.cje + x] = image->at(x, y);
        }
        Glyph g{classes[i].sjis, std::vector<uint8_t>(eng::kCeGlyphBytes)};
        int32_t h, w;
        double scale;
        const int placed = eng::placeGlyphImage(&page, image->top, image->bottom, image->left,
                                                image->right, g.placed.data(), &h, &w, &scale);
        ClearCPictInfo(&page);
        if (placed == 1) g_glyphs.push_back(std::move(g));
    }
    return !g_glyphs.empty();
}

// The code first in the final list.
int classify(const Glyph &g, uint16_t *first) {
    uint8_t glyph[eng::kCeGlyphBytes];
    std::memcpy(glyph, g.placed.data(), sizeof glyph);
    eng::CeGlyphStats stats{};
    double slant[2], density[2];
    eng::clearCeWork(&g_work);
    const int m = eng::ceExtractAndClassify(&stats, glyph, 1, &g_work, 10, 1, slant, density);
    *first = m > 0 ? eng::ceModel.codes[g_work.finalClasses[0]] : 0;
    return m;
}

// Features and projection through the engine, then every class's fine distance: the best 10.
int bruteForce(const Glyph &g, uint16_t *first) {
    static eng::CeContours contours;
    const eng::CeModel &m = eng::ceModel;
    uint8_t glyph[eng::kCeGlyphBytes];
    std::memcpy(glyph, g.placed.data(), sizeof glyph);
    eng::CeGlyphStats stats{};
    uint8_t features[eng::kCeFeatures], projected[eng::kCeAxes];
    if (eng::extractCeFeatures(glyph, 1, &stats, features, &contours) != 1) return -1;
    eng::ceProjectFeatures(features, projected);
    static std::vector<std::pair<int64_t, int32_t>> all(eng::kCeClasses);
    for (int32_t c = 0; c < eng::kCeClasses; ++c) {
        const int32_t *means = m.fineMeans + c * eng::kCeAxes;
        const int16_t *weights = m.fineWeights + c * eng::kCeAxes;
        int64_t d = m.fineBiases[c];
        for (int32_t j = 0; j < eng::kCeAxes; ++j) {
            const int64_t e = means[j] - 8192 - 4 * projected[j];
            d += e * e * weights[j];
        }
        all[c] = {d, c};
    }
    std::partial_sort(all.begin(), all.begin() + 10, all.end());
    *first = m.codes[all[0].second];
    return 10;
}

template <class Run>
std::string checkTop1(Run run) {
    return vqbench::firstCodeShare(g_glyphs.size(), [&](size_t i) {
        uint16_t first = 0;
        return run(g_glyphs[i], &first) > 0 && first == g_glyphs[i].code;
    });
}

void CeClassify(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "classify", [] { return checkTop1(classify); })) return;
    uint16_t first;
    for (auto _ : state) {
        for (const Glyph &g : g_glyphs) benchmark::DoNotOptimize(classify(g, &first));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_glyphs.size()));
}

void BruteForceFine(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "brute", [] { return checkTop1(bruteForce); })) return;
    uint16_t first;
    for (auto _ : state) {
        for (const Glyph &g : g_glyphs) benchmark::DoNotOptimize(bruteForce(g, &first));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_glyphs.size()));
}

}  // namespace

BENCHMARK(CeClassify)->Unit(benchmark::kMillisecond);
BENCHMARK(BruteForceFine)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return vqbench::runGlyphBench(
        argc, argv, prepare, [] { return g_glyphs.size(); },
        "ce classification / brute-force fine distance", "CeClassify", "BruteForceFine",
        "the coarse stages leave about 400 of 6,777 classes to the fine one; the classification "
        "adds the discriminant of ten",
        [] {
            eng::freeCeWork(&g_work);
            TerminateRecgLibrary();
        });
}
