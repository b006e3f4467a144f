/*
 * ksc_bench.cpp: the Korean build's CJK classifier reading one character box.
 *
 *   ClassifierBox    recognizeBoxByClassifier_KSC: the features, the projection, the coarse
 *                    stage over all 7,475 classes, the fine distance of about 200 and the check
 *                    of every candidate
 *   BruteForceFine   the same features and projection (the library's), then the fine distance
 *                    to every class the search admits, and the best 50 taken
 *
 * The set is the tests' seeded full-size set (ksc_test_set.h: twenty classes trained from Noto
 * Sans CJK KR at 32, 48 and 64 pixels, seeded random prototypes for the rest), written to a
 * temporary folder. The characters are the twenty trained glyphs at 40 and 56 pixels: in-sample
 * glyphs at untrained sizes. Before timing, each side checks once that its first code is the
 * rendered one for every character. The report prints the median time per batch of both and
 * their ratio.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench_ratio.h"
#include "enomen_ksc.h"
#include "ksc_folder.h"
#include "ksc_stage.h"
#include "ksc_test_set.h"
#include "classifiers/gold/gold_classifier.h"

namespace {

struct Glyph {
    uint16_t code;
    ksctest::GlyphImage image;
    CPict page{};
};

std::vector<Glyph> g_glyphs;

bool prepare(const std::string &folder) {
    const ksctest::KoreanFolder krn(folder, ksctest::seededSet().folder);
    if (InitRecgLibrary_KSC(krn.path().c_str()) != ENG_OK || eng::getLoadedClassifierSet() != 300) {
        std::fprintf(stderr, "the Korean set did not load from %s\n", krn.path().c_str());
        return false;
    }
    g_glyphs.reserve(ksctest::kTrainedGlyphs.size() * 2);
    for (int32_t px : {40, 56}) {
        for (const auto &t : ksctest::kTrainedGlyphs) {
            Glyph &g = g_glyphs.emplace_back();
            g.code = t.code;
            g.image = ksctest::renderGlyph(t.utf8, px);
            g.page.data = g.image.rows.data();
            g.page.width = g.image.bytesPerRow * 8;
            g.page.cje = g.image.bytesPerRow;
            g.page.height = g.image.height;
            g.page.depth = 1;
        }
    }
    return true;
}

// The library's box reader: the first code, 0 when none.
uint16_t classifierBox(Glyph &g) {
    RECG recg{};
    std::copy(g.image.box.begin(), g.image.box.end(), recg.box);
    if (recognizeBoxByClassifier_KSC(&g.page, &recg) != 1) return 0;
    return recg.candCount > 0 ? recg.code[0] : 0;
}

// Every admitted class's fine distance over the library's features and projection; the best
// 50 taken: the first code, 0 when none.
uint16_t bruteForce(Glyph &g) {
    const auto &b = g.image.box;
    uint8_t features[eng::kGoldFeatureBytes];
    if (eng::goldFeaturesOfRect(g.page.data, b[0], b[1], b[2], b[3], g.page.cje, features,
                                eng::kKoreanCjkFeatureParams) != 0) {
        return 0;
    }
    int32_t values[eng::kCjkAxes];
    eng::projectCjkFeatures_KSC(features, values);
    const eng::ClassifierDicSet &set = eng::classifierSet();
    static std::vector<std::pair<int32_t, int32_t>> all;
    all.clear();
    for (int32_t c = 0; c < set.classCount; ++c) {
        if (eng::classAdmitted(set, c)) all.emplace_back(eng::classFineDistance(set, c, values), c);
    }
    if (all.empty()) return 0;
    const size_t kept = std::min<size_t>(all.size(), eng::kCjkCandidates);
    std::partial_sort(all.begin(), all.begin() + static_cast<ptrdiff_t>(kept), all.end());
    return set.codes[all[0].second];
}

template <class Run>
std::string checkTop1(Run run) {
    int32_t right = 0;
    for (Glyph &g : g_glyphs) right += run(g) == g.code;
    if (right != static_cast<int32_t>(g_glyphs.size())) {
        return "first code right for only " + std::to_string(right) + " of " +
               std::to_string(g_glyphs.size());
    }
    return "";
}

void ClassifierBox(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "box", [] { return checkTop1(classifierBox); })) return;
    for (auto _ : state) {
        for (Glyph &g : g_glyphs) benchmark::DoNotOptimize(classifierBox(g));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_glyphs.size()));
}

void BruteForceFine(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "brute", [] { return checkTop1(bruteForce); })) return;
    for (auto _ : state) {
        for (Glyph &g : g_glyphs) benchmark::DoNotOptimize(bruteForce(g));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_glyphs.size()));
}

}  // namespace

BENCHMARK(ClassifierBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BruteForceFine)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vq3_bench_ksc_" + std::to_string(getpid()));
    if (!prepare(folder.string())) return 1;
    std::printf(
        "%zu characters, the seeded set's twenty Noto Sans CJK KR glyphs (in-sample) at 40 and "
        "56 pixels (untrained sizes); times are per %zu characters\n",
        g_glyphs.size(), g_glyphs.size());
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("Korean CJK classifier / brute-force fine distance", "ClassifierBox",
                        "BruteForceFine",
                        "the coarse stage leaves about 200 of the 7,475 classes to the fine one");
    benchmark::Shutdown();
    TerminateRecgLibrary_KSC();
    std::filesystem::remove_all(folder);
    return reporter.exitStatus();
}
