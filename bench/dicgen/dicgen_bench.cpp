/*
 * dicgen_bench.cpp: recogCharBox per character at levels 1 and 2 over the data folder the
 * build generates (ci profile), beside a brute-force coarse scan of every blue template
 * (written here: the coarse feature, then the distance to each template the box's size allows).
 * The characters are in-sample IPAGothic renders at untrained sizes of every 8th level-1 kanji and
 * kana at 30 and 56 pixels. The check: the level-1 tree search finds the brute-force best code for
 * at least 99 % of them. The report gives characters per second and the ratios.
 */
#include <cstdio>
#include <vector>

#include "bench_ratio.h"
#include "check.h"
#include "code_set.h"
#include "enomen.h"

namespace {

std::vector<dicgen::HeldOutSample> g_samples;

bool prepare() {
    std::optional<dicgen::GlyphRenderer> font;
    for (const auto &f : dicgen::findFonts()) {
        if (f.name == "IPAGothic") font = dicgen::GlyphRenderer::open(f);
    }
    if (!font) {
        std::fprintf(stderr, "bench: IPAGothic is not installed\n");
        return false;
    }
    std::vector<dicgen::CodeEntry> codes;
    const auto all = dicgen::codeSet();
    for (size_t i = 0; i < all.size(); i += 8) {
        const auto script = dicgen::scriptOf(all[i].sjis);
        if (script == dicgen::Script::Kanji1 || script == dicgen::Script::Kana) {
            codes.push_back(all[i]);
        }
    }
    g_samples = dicgen::heldOutSamples(*font, codes);
    const int status = InitRecgLibrary(DICGEN_CI_FOLDER "/");
    if (status != 1) {
        std::fprintf(stderr, "bench: InitRecgLibrary on %s: %d\n", DICGEN_CI_FOLDER, status);
        return false;
    }
    std::printf("%zu characters\n", g_samples.size());
    return !g_samples.empty();
}

std::string checkTree() {
    size_t agree = 0;
    for (const auto &s : g_samples) {
        RECG r;
        if (dicgen::recognise(s, 1, &r) != 1) return "recogCharBox failed";
        agree += r.code[0] == dicgen::bruteForceBest(s);
    }
    if (agree * 100 < g_samples.size() * 99) return "the tree misses the brute-force best";
    return "";
}

void Recognise(benchmark::State &state, int16_t level) {
    if (!vqbench::checkOnce(state, "tree", checkTree)) return;
    for (auto _ : state) {
        for (const auto &s : g_samples) {
            RECG r;
            benchmark::DoNotOptimize(dicgen::recognise(s, level, &r));
        }
    }
}

void RecogCharBoxLevel1(benchmark::State &state) {
    Recognise(state, 1);
}

void RecogCharBoxLevel2(benchmark::State &state) {
    Recognise(state, 2);
}

void BruteForceCoarseScan(benchmark::State &state) {
    if (!vqbench::checkOnce(state, "tree", checkTree)) return;
    for (auto _ : state) {
        for (const auto &s : g_samples) benchmark::DoNotOptimize(dicgen::bruteForceBest(s));
    }
}

}  // namespace

BENCHMARK(RecogCharBoxLevel1)->Unit(benchmark::kMillisecond);
BENCHMARK(RecogCharBoxLevel2)->Unit(benchmark::kMillisecond);
BENCHMARK(BruteForceCoarseScan)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    int status = 1;
    if (prepare()) {
        vqbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("\n");
        for (const char *name :
             {"RecogCharBoxLevel1", "RecogCharBoxLevel2", "BruteForceCoarseScan"}) {
            const double seconds = reporter.median(name);
            if (seconds > 0) {
                std::printf("%-24s %10.0f characters per second\n", name,
                            static_cast<double>(g_samples.size()) / seconds);
            }
        }
        reporter.printRatio("recogCharBox level 1 / brute-force scan", "RecogCharBoxLevel1",
                            "BruteForceCoarseScan",
                            "time per character set; the scan computes the coarse feature and "
                            "every template's distance");
        reporter.printRatio("recogCharBox level 2 / brute-force scan", "RecogCharBoxLevel2",
                            "BruteForceCoarseScan", "level 2 adds the fine stage");
        status = reporter.exitStatus();
    }
    TerminateRecgLibrary();
    benchmark::Shutdown();
    return status;
}
