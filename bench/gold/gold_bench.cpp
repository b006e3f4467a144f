/*
 * gold_bench.cpp: the gold classifier's search for one character.
 *
 *   GoldSearch        recogGoldCandidates: features, projection, the coarse stage over every
 *                     class and the fine distance of about 200
 *   BruteForceFine    the same features and projection (the engine's), then the fine distance
 *                     to every one of the 3,807 classes, written here, and the best 50 taken
 *
 * The characters are 200 level-1 kanji and kana rendered in IPAGothic at 48 pixels; the model is
 * the generated ci data folder's "quorv10gold.lin". Before timing, each side checks once that
 * its first code is the rendered one for at least 90 % of the characters, and the search that
 * it agrees with the brute force's first code for at least 97 % of them (the coarse stage may
 * leave the brute force's best class out). The report prints the median time per character of
 * both and their ratio.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "glyph_bench.h"
#include "code_set.h"
#include "gold/gold_classifier.h"
#include "samples.h"

namespace {

struct Glyph {
    uint16_t code;
    dicgen::GlyphImage image;
};

std::vector<Glyph> g_glyphs;

bool prepare() {
    setGoldDicFolder(DICGEN_CI_FOLDER);
    if (initGoldClassifier() != 0) {
        std::fprintf(stderr, "no gold model in %s\n", DICGEN_CI_FOLDER);
        return false;
    }
    auto font = vqbench::openIpaGothic();
    if (!font) return false;
    dicgen::RenderSetting setting;
    setting.pixelSize = 48;
    int32_t i = 0;
    for (const dicgen::CodeEntry &c : dicgen::codeSet()) {
        const bool wanted =
            (c.sjis >= 0x829F && c.sjis <= 0x8396) || (c.sjis >= 0x889F && c.sjis <= 0x9872);
        if (!wanted || i++ % 17 != 0) continue;
        auto image = font->render(c.character, setting);
        if (image) g_glyphs.push_back({c.sjis, std::move(*image)});
        if (g_glyphs.size() == 200) break;
    }
    return !g_glyphs.empty();
}

int search(const Glyph &g, uint16_t *codes, int32_t *dists) {
    const auto &im = g.image;
    return recogGoldCandidates(im.rows.data(), im.left, im.top, im.right, im.bottom, im.bytesPerRow,
                               codes, dists, nullptr, 3);
}

// Features and projection through the engine, then every class's fine distance: the best 50.
int bruteForce(const Glyph &g, uint16_t *codes, int32_t *dists) {
    const eng::GoldModel &m = *eng::goldModel();
    const auto &im = g.image;
    uint8_t features[eng::kGoldFeatureBytes];
    const int status = eng::goldFeaturesOfRect(im.rows.data(), im.left, im.top, im.right, im.bottom,
                                               im.bytesPerRow, features);
    if (status != 0) return status;
    uint8_t projected[eng::kGoldAxes];
    eng::projectGoldFeatures(features, m.projection, m.offsets, m.scales, projected);
    static std::vector<std::pair<int64_t, int32_t>> all(eng::kGoldClasses);
    for (int32_t c = 0; c < eng::kGoldClasses; ++c) {
        const int16_t *means = m.fineMeans + c * eng::kGoldAxes;
        const int16_t *weights = m.fineWeights + c * eng::kGoldAxes;
        int64_t d = m.constants[c];
        for (int32_t j = 0; j < eng::kGoldAxes; ++j) {
            const int64_t e = means[j] - 4 * projected[j];
            d += e * e * weights[j];
        }
        all[c] = {d, c};
    }
    std::partial_sort(all.begin(), all.begin() + eng::kGoldCandidates, all.end());
    for (int32_t k = 0; k < eng::kGoldCandidates; ++k) {
        codes[k] = m.codes[all[k].second];
        dists[k] = static_cast<int32_t>(all[k].first / 256);
    }
    return eng::kGoldCandidates;
}

template <class Run>
std::string checkTop1(Run run) {
    return vqbench::firstCodeShare(g_glyphs.size(), [&](size_t i) {
        uint16_t codes[50];
        int32_t dists[50];
        return run(g_glyphs[i], codes, dists) > 0 && codes[0] == g_glyphs[i].code;
    });
}

void GoldSearch(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "search", [] {
            std::string why = checkTop1(search);
            int32_t agree = 0;
            for (const Glyph &g : g_glyphs) {
                uint16_t a[50], b[50];
                int32_t da[50], db[50];
                agree += search(g, a, da) > 0 && bruteForce(g, b, db) > 0 && a[0] == b[0];
            }
            if (why.empty() && agree * 100 < static_cast<int32_t>(g_glyphs.size()) * 97) {
                why = "agrees with the brute force for only " + std::to_string(agree);
            }
            return why;
        })) {
        return;
    }
    uint16_t codes[50];
    int32_t dists[50];
    for (auto _ : state) {
        for (const Glyph &g : g_glyphs) benchmark::DoNotOptimize(search(g, codes, dists));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_glyphs.size()));
}

void BruteForceFine(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "brute", [] { return checkTop1(bruteForce); })) return;
    uint16_t codes[50];
    int32_t dists[50];
    for (auto _ : state) {
        for (const Glyph &g : g_glyphs) benchmark::DoNotOptimize(bruteForce(g, codes, dists));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_glyphs.size()));
}

}  // namespace

BENCHMARK(GoldSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BruteForceFine)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return vqbench::runGlyphBench(
        argc, argv, prepare, [] { return g_glyphs.size(); },
        "gold search / brute-force fine distance", "GoldSearch", "BruteForceFine",
        "the coarse stage leaves about 200 of 3,807 classes to the fine one", [] {});
}
