/*
 * distances_bench.cpp: the classifiers' template distances, as a card's search runs them.
 *
 *   CoarseDistance / CoarsePlain   the coarse distance (196 bytes) of one box to 40,000
 *                                  templates, unbounded; ours (eng::coarseDistance) against the
 *                                  group-by-group loop written here
 *   FineLanes / FinePlain          the fine distance (400 floats) to 20,000 templates (32 MB,
 *                                  more than the caches hold, as the fine dictionary), eight side
 *                                  by side (eng::fineDistances) against one plain loop at a time
 *   FivesLanes / FivesPlain        the same for the five-value distance (Latin classifier, 200
 *                                  floats)
 *
 * The values are fixed pseudo-random. Before timing, each side checks once that its distances
 * equal the plain loops' bit for bit (unbounded, and bounded at the median distance, where the
 * loops stop part way). The report prints the median times and ours / plain.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "char_features.h"

namespace {

constexpr int32_t kCoarseSize = 196;
constexpr int32_t kCoarseCount = 40000;
constexpr int32_t kFineSize = 400;
constexpr int32_t kFineCount = 20000;
constexpr int32_t kFivesSize = 200;

uint32_t next(uint32_t &state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

struct Data {
    std::vector<uint8_t> coarseBox, coarse;
    std::vector<float> fineBox, fine;
    std::vector<const float *> fineRows, fivesRows;
    Data() {
        uint32_t s = 31;
        coarseBox.resize(kCoarseSize);
        for (uint8_t &v : coarseBox) v = static_cast<uint8_t>(next(s));
        coarse.resize(static_cast<size_t>(kCoarseSize) * kCoarseCount);
        for (uint8_t &v : coarse) v = static_cast<uint8_t>(next(s));
        fineBox.resize(kFineSize);
        for (float &v : fineBox) v = static_cast<float>(next(s) % 2001) * 0.01f - 10.0f;
        fine.resize(static_cast<size_t>(kFineSize) * kFineCount);
        for (float &v : fine) v = static_cast<float>(next(s) % 2001) * 0.01f - 10.0f;
        for (int32_t k = 0; k < kFineCount; ++k) {
            fineRows.push_back(fine.data() + static_cast<size_t>(k) * kFineSize);
            fivesRows.push_back(fine.data() + static_cast<size_t>(k) * kFineSize + 3);
        }
    }
};

const Data &data() {
    static const Data d;
    return d;
}

int32_t coarsePlain(const uint8_t *a, const uint8_t *b, int32_t count, int32_t bound) {
    int32_t sum = 0, i = 0;
    for (; i + 8 <= count; i += 8) {
        for (int32_t k = i; k < i + 8; ++k) sum += (a[k] - b[k]) * (a[k] - b[k]);
        if (sum > bound) return sum;
    }
    for (; i < count; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

float finePlain(const float *a, const float *b, int32_t count, float bound) {
    float sum = 0;
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        for (int32_t k = i; k < i + 8; ++k) sum += (a[k] - b[k]) * (a[k] - b[k]);
        if (sum > bound) return sum;
    }
    for (; i < count; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

float fivesPlain(const float *p, const float *q, int32_t n, float bound) {
    if (!(bound > 0)) return 0;
    float sum = 0;
    int32_t i = 0;
    for (; i < n % 5; ++i) {
        sum += (p[i] - q[i]) * (p[i] - q[i]);
        if (sum >= bound) return sum;
    }
    for (; i < n; i += 5) {
        for (int32_t k = i; k < i + 5; ++k) sum += (p[k] - q[k]) * (p[k] - q[k]);
        if (sum >= bound) return sum;
    }
    return sum;
}

// Every template's coarse distance, by ours or the plain loop.
std::vector<int32_t> coarseAll(bool ours, int32_t bound) {
    const Data &d = data();
    std::vector<int32_t> out(kCoarseCount);
    for (int32_t k = 0; k < kCoarseCount; ++k) {
        const uint8_t *t = d.coarse.data() + static_cast<size_t>(k) * kCoarseSize;
        out[k] = ours ? eng::coarseDistance(d.coarseBox.data(), t, kCoarseSize, bound)
                      : coarsePlain(d.coarseBox.data(), t, kCoarseSize, bound);
    }
    return out;
}

// Every template's fine or five-value distance, eight side by side or one at a time.
std::vector<float> floatAll(bool fives, bool ours, float bound) {
    const Data &d = data();
    const std::vector<const float *> &rows = fives ? d.fivesRows : d.fineRows;
    const int32_t size = fives ? kFivesSize : kFineSize;
    std::vector<float> out(rows.size());
    for (size_t k = 0; k < rows.size(); k += 8) {
        if (ours) {
            (fives ? eng::fivesDistances : eng::fineDistances)(d.fineBox.data(), rows.data() + k, 8,
                                                               size, bound, out.data() + k);
            continue;
        }
        for (size_t l = k; l < k + 8; ++l) {
            out[l] = fives ? fivesPlain(d.fineBox.data(), rows[l], size, bound)
                           : finePlain(d.fineBox.data(), rows[l], size, bound);
        }
    }
    return out;
}

template <class T>
T medianOf(std::vector<T> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Empty when ours equals the plain loop bit for bit, unbounded and at the median.
std::string checkCoarse() {
    const int32_t median = medianOf(coarseAll(false, INT32_MAX));
    for (int32_t bound : {INT32_MAX, median}) {
        if (coarseAll(true, bound) != coarseAll(false, bound)) return "coarse distances differ";
    }
    return "";
}

std::string checkFloats(bool fives) {
    const float median = medianOf(floatAll(fives, false, 3.0e38f));
    for (float bound : {3.0e38f, median}) {
        const std::vector<float> a = floatAll(fives, true, bound),
                                 b = floatAll(fives, false, bound);
        if (std::memcmp(a.data(), b.data(), sizeof(float) * a.size()) != 0) {
            return fives ? "five-value distances differ" : "fine distances differ";
        }
    }
    return "";
}

void runCoarse(benchmark::State &state, bool ours) {
    if (!vqbench::checkOnce(state, "coarse", checkCoarse)) return;
    for (auto _ : state) benchmark::DoNotOptimize(coarseAll(ours, INT32_MAX));
    state.SetItemsProcessed(state.iterations() * kCoarseCount);
}

void runFloats(benchmark::State &state, bool fives, bool ours) {
    if (!vqbench::checkOnce(state, fives ? "fives" : "fine", [&] { return checkFloats(fives); }))
        return;
    for (auto _ : state) benchmark::DoNotOptimize(floatAll(fives, ours, 3.0e38f));
    state.SetItemsProcessed(state.iterations() * kFineCount);
}

void CoarseDistance(benchmark::State &state) {
    runCoarse(state, true);
}
void CoarsePlain(benchmark::State &state) {
    runCoarse(state, false);
}
void FineLanes(benchmark::State &state) {
    runFloats(state, false, true);
}
void FinePlain(benchmark::State &state) {
    runFloats(state, false, false);
}
void FivesLanes(benchmark::State &state) {
    runFloats(state, true, true);
}
void FivesPlain(benchmark::State &state) {
    runFloats(state, true, false);
}

}  // namespace

BENCHMARK(CoarseDistance)->Unit(benchmark::kMillisecond);
BENCHMARK(CoarsePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(FineLanes)->Unit(benchmark::kMillisecond);
BENCHMARK(FinePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(FivesLanes)->Unit(benchmark::kMillisecond);
BENCHMARK(FivesPlain)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    vqbench::initialize(&argc, argv);
    vqbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("coarse distance / plain loop", "CoarseDistance", "CoarsePlain",
                        "40,000 templates of 196 bytes");
    reporter.printRatio("fine distances side by side / plain loop", "FineLanes", "FinePlain",
                        "20,000 templates of 400 floats, 32 MB");
    reporter.printRatio("five-value distances side by side / plain loop", "FivesLanes",
                        "FivesPlain", "20,000 templates of 200 floats");
    benchmark::Shutdown();
    return reporter.exitStatus();
}
