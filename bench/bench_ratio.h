/*
 * bench_ratio.h: a console reporter that also keeps each benchmark's mean time per iteration,
 * so a program can print the ratios to its peers after the runs.
 *
 *   vqbench::RatioReporter
 */
#ifndef VQ_BENCH_RATIO_H
#define VQ_BENCH_RATIO_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vqbench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            seconds[run.run_name.function_name] = run.real_accumulated_time / run.iterations;
        }
    }

    // One line: both times and numerator / denominator, with a note; nothing when either
    // benchmark did not run.
    void printRatio(const char *what, const char *numerator, const char *denominator,
                    const char *note) const {
        auto n = seconds.find(numerator);
        auto d = seconds.find(denominator);
        if (n == seconds.end() || d == seconds.end() || d->second <= 0) return;
        std::printf("%-44s %8.2f ms / %8.2f ms = %5.2f x   (%s)\n", what, n->second * 1e3,
                    d->second * 1e3, n->second / d->second, note);
    }
};

}  // namespace vqbench

#endif
