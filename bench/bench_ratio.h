/*
 * bench_ratio.h: how the benchmark programs run and report.
 *
 *   vqbench::initialize       the benchmark library's start, with five repetitions interleaved
 *                             at random unless the command line says otherwise
 *   vqbench::checkOnce        a benchmark's check of its result, run once before it is timed
 *   vqbench::RatioReporter    a console reporter that keeps each benchmark's wall and CPU time
 *                             per iteration of every repetition, and prints the median ratios
 *                             to the peers, of both
 *
 * Repetitions of different benchmarks are interleaved, so that a peer and ours see the same load
 * of a shared machine; the ratio takes the median of each side's repetitions. A benchmark whose
 * check failed is reported as failed, its ratio lines say so, and the program exits with 1.
 */
#ifndef VQ_BENCH_RATIO_H
#define VQ_BENCH_RATIO_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace vqbench {

// Initialises the benchmark library; without a repetition count on the command line every
// benchmark runs five times, interleaved at random with the others.
inline void initialize(int *argc, char **argv) {
    static std::vector<char *> args;
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.assign(argv, argv + *argc);
    const bool given = std::any_of(args.begin(), args.end(), [](const char *a) {
        return std::strncmp(a, "--benchmark_repetitions", 23) == 0;
    });
    if (!given) {
        args.push_back(repetitions);
        args.push_back(interleave);
    }
    args.push_back(nullptr);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
}

// The verdict of check() for key, computed on the first call only; a false verdict marks the
// benchmark failed (state.SkipWithError) so that the caller returns before timing.
template <class Check>
bool checkOnce(benchmark::State &state, const std::string &key, Check check) {
    static std::map<std::string, std::string> verdicts;  // key: empty when the check passed
    auto it = verdicts.find(key);
    if (it == verdicts.end()) it = verdicts.emplace(key, check()).first;
    if (it->second.empty()) return true;
    state.SkipWithError(it->second.c_str());
    return false;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Shows single runs and the median of repeated ones; keeps every repetition's time.
    void ReportRuns(const std::vector<Run> &runs) override {
        std::vector<Run> shown;
        for (const Run &run : runs) {
            const std::string &name = run.run_name.function_name;
            if (run.error_occurred) {
                failed_[name] = run.error_message;
                shown.push_back(run);
            } else if (run.run_type == Run::RT_Iteration) {
                if (run.iterations > 0) {
                    const auto n = static_cast<double>(run.iterations);
                    seconds_[name].push_back(run.real_accumulated_time / n);
                    cpuSeconds_[name].push_back(run.cpu_accumulated_time / n);
                }
                if (run.repetitions <= 1) shown.push_back(run);
            } else if (run.aggregate_name == "median") {
                shown.push_back(run);
            }
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }

    // The median wall time per iteration of a benchmark's repetitions; 0 when it did not run.
    double median(const std::string &name) const { return medianOf(seconds_, name); }
    // The same for the CPU time (the main thread's, or the process's for a benchmark that
    // measures the process's CPU time).
    double medianCpu(const std::string &name) const { return medianOf(cpuSeconds_, name); }

    // One line: both median wall times and numerator / denominator, the ratio of the median
    // CPU times beside it, with a note. A failed check on either side prints the failure
    // instead; nothing when either benchmark was not selected.
    void printRatio(const char *what, const char *numerator, const char *denominator,
                    const char *note) {
        for (const char *name : {numerator, denominator}) {
            auto f = failed_.find(name);
            if (f != failed_.end()) {
                std::printf("%-44s FAILED: %s: %s\n", what, name, f->second.c_str());
                return;
            }
        }
        const double n = median(numerator);
        const double d = median(denominator);
        if (n <= 0 || d <= 0) return;
        const double nCpu = medianCpu(numerator), dCpu = medianCpu(denominator);
        std::printf("%-44s %8.2f ms / %8.2f ms = %5.2f x   cpu %5.2f x   (%s)\n", what, n * 1e3,
                    d * 1e3, n / d, dCpu > 0 ? nCpu / dCpu : 0.0, note);
    }

    // 1 when any benchmark failed its check or its run, else 0.
    int exitStatus() const { return failed_.empty() ? 0 : 1; }

private:
    static double medianOf(const std::map<std::string, std::vector<double>> &times,
                           const std::string &name) {
        auto it = times.find(name);
        if (it == times.end() || it->second.empty()) return 0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 != 0 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    std::map<std::string, std::vector<double>> seconds_;
    std::map<std::string, std::vector<double>> cpuSeconds_;
    std::map<std::string, std::string> failed_;
};

}  // namespace vqbench

#endif
