/*
 * chn_lines_bench.cpp: a Chinese line cut and read through the segmentation's recognition
 * cache.
 *
 *   WithCache      the field of one line rebuilt from its components, cut by the build's
 *                  segmentation and read by the classifier line recogniser, every box the
 *                  stages read going through the cache
 *   WithoutCache   the same with the cache switched off (every reading goes to the classifier)
 *
 * The line is 20 characters of two addresses set in Noto Sans CJK SC at 42 pixels (a training
 * face of the set at a size no training sample has: in-sample face). The set is the generated
 * ci folder's "_CHN" GB set. Before timing, each side checks once that it reads the line as
 * the other does and at least 18 of its 20 characters right. The report prints the median
 * time per line of both, their ratio, and the share of the readings the cache answered.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "chn_line_recognition.h"
#include "chn_rendered_line.h"
#include "enomen_chn.h"
#include "platform/text.h"

namespace {

const std::string kText = "北京市海淀区中关村大街深圳市南山区科技园";

std::unique_ptr<chntest::RenderedField> g_field;
std::vector<uint16_t> g_expected;

bool prepare() {
    if (InitRecgLibrary_CHN(DICGEN_CI_FOLDER_CHN "/") != ENG_OK) {
        std::fprintf(stderr, "no Chinese folder at %s\n", DICGEN_CI_FOLDER_CHN);
        return false;
    }
    g_field = chntest::RenderedField::make("Noto Sans CJK SC", kText, 42);
    if (!g_field) {
        std::fprintf(stderr, "Noto Sans CJK SC is not installed\n");
        return false;
    }
    const auto units = platform::text::toUtf16(kText);
    if (!units) return false;
    for (char16_t u : *units) {
        const auto utf8 = platform::text::fromUtf16(std::u16string(1, u));
        const auto bytes =
            utf8 ? platform::text::encode(*utf8, platform::text::CodePage::Gbk) : std::nullopt;
        if (!bytes || bytes->size() != 2) return false;
        g_expected.push_back(static_cast<uint16_t>((*bytes)[0] << 8 | (*bytes)[1]));
    }
    return true;
}

// The line made anew, cut and read: its codes (empty on a failure).
std::vector<uint16_t> readLine() {
    if (!g_field->rebuild() || g_field->cut() != ENG_OK ||
        recognizeFieldLinesByClassifier(&g_field->page.pict, g_field->fld) != ENG_OK) {
        return {};
    }
    return g_field->resultCodes();
}

std::vector<uint16_t> readWith(bool cache) {
    eng::setRecognitionCacheEnabledForTests(cache);
    auto codes = readLine();
    eng::setRecognitionCacheEnabledForTests(true);
    return codes;
}

std::string check(bool cache) {
    const auto codes = readWith(cache);
    if (codes != readWith(!cache)) return "the cache changes what the line reads";
    int32_t right = 0;
    for (size_t i = 0; i < codes.size() && i < g_expected.size(); ++i)
        right += codes[i] == g_expected[i];
    if (codes.size() != g_expected.size() || right < 18) {
        return std::to_string(codes.size()) + " characters, " + std::to_string(right) + " right";
    }
    return "";
}

void run(benchmark::State &state, bool cache) {
    if (!vqbench::checkOnce(state, cache ? "cache" : "plain", [&] { return check(cache); })) return;
    eng::setRecognitionCacheEnabledForTests(cache);
    for (auto _ : state) benchmark::DoNotOptimize(readLine());
    eng::setRecognitionCacheEnabledForTests(true);
    state.SetItemsProcessed(state.iterations());
}

void WithCache(benchmark::State &state) {
    run(state, true);
}
void WithoutCache(benchmark::State &state) {
    run(state, false);
}

}  // namespace

BENCHMARK(WithCache)->Unit(benchmark::kMillisecond);
BENCHMARK(WithoutCache)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    if (!prepare()) return 1;
    std::printf(
        "a line of 20 characters, Noto Sans CJK SC (a training face) at 42 pixels "
        "(an untrained size); times are per line\n");
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("line with cache / without", "WithCache", "WithoutCache",
                        "the segmentation's recognition cache");
    eng::recognitionCacheCounts() = {};
    readWith(true);
    const eng::RecognitionCacheCounts &counts = eng::recognitionCacheCounts();
    const int64_t all = counts.hits + counts.reads;
    std::printf(
        "readings answered from the cache: %lld of %lld (%.1f %%)\n",
        static_cast<long long>(counts.hits), static_cast<long long>(all),
        all > 0 ? 100.0 * static_cast<double>(counts.hits) / static_cast<double>(all) : 0.0);
    g_field.reset();
    TerminateRecgLibrary_CHN();
    return reporter.exitStatus();
}
