/*
 * glyph_bench.h: what the classifier benchmarks over rendered characters share (ce and gold).
 *
 *   vqbench::openIpaGothic     the IPAGothic renderer, or a message and nothing
 *   vqbench::firstCodeShare    the check that the first code is right for at least 90 %
 *   vqbench::runGlyphBench     the program's run: start, benchmarks, the ratio line, the end
 */
#ifndef VQ_BENCH_GLYPH_BENCH_H
#define VQ_BENCH_GLYPH_BENCH_H

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "bench_ratio.h"
#include "samples.h"

namespace vqbench {

// The IPAGothic renderer; a message on stderr and nothing when the font is not installed.
inline std::optional<dicgen::GlyphRenderer> openIpaGothic() {
    std::optional<dicgen::GlyphRenderer> font;
    for (const auto &f : dicgen::findFonts()) {
        if (f.name == "IPAGothic") font = dicgen::GlyphRenderer::open(f);
    }
    if (!font) std::fprintf(stderr, "IPAGothic is not installed\n");
    return font;
}

// Empty when right(i) holds for at least 90 % of the n characters, else why not.
template <class Right>
std::string firstCodeShare(size_t n, Right right) {
    int32_t count = 0;
    for (size_t i = 0; i < n; ++i) count += right(i) ? 1 : 0;
    if (count * 10 < static_cast<int32_t>(n) * 9) {
        return "first code right for only " + std::to_string(count) + " of " + std::to_string(n);
    }
    return "";
}

// The program's run: prepare() the characters, time the benchmarks and print the ratio of
// ours to peer (label and note as the reporter prints them); finish() after the benchmarks.
template <class Prepare, class Count, class Finish>
int runGlyphBench(int argc, char **argv, Prepare prepare, Count count, const char *label,
                  const char *ours, const char *peer, const char *note, Finish finish) {
    initialize(&argc, argv);
    if (!prepare()) return 1;
    std::printf("%zu characters, IPAGothic at 48 pixels; times are per %zu characters\n", count(),
                count());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio(label, ours, peer, note);
    benchmark::Shutdown();
    finish();
    return reporter.exitStatus();
}

}  // namespace vqbench

#endif
