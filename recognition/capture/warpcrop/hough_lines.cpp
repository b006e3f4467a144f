/*
 * hough_lines.cpp: the dominant-line search of the corner search (edge_lines.h).
 *
 *   Fixed-point tables   houghCosine, houghSine
 *   Line search          cap::findDominantLineByHough
 *   Seed point           cap::findProjectionPeakPoint
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "capture_helpers.h"
#include "edge_lines.h"
#include "scratch_block.h"

namespace cap {

namespace {

// Finds the straight line that most points agree on by voting over angles, then projecting the
// points across the winner. findDominantLineByHough shuffles the points and feeds them in chunks
// to one vote per angle, using the shared fixed-point tables. findProjectionPeakPoint then picks a
// seed point in floating point through countProjectionPeak, and the spread of near-best angles
// decides acceptance. Angles are those of the line's normal, so the line's own direction is the
// voted angle minus 90.
constexpr int kTableSize = 601;  // 60.0 .. 120.0 degrees in tenths
constexpr int kChunk = 256;
constexpr uint32_t kLineSeed = 11;

struct TrigTables {
    int32_t cosine[kTableSize];
    int32_t sine[kTableSize];
    TrigTables() {
        for (int i = 0; i < kTableSize; ++i) {
            const double radians = (600 + i) / 10.0 * M_PI / 180.0;
            cosine[i] = static_cast<int32_t>(std::cos(radians) * 65536.0);
            sine[i] = static_cast<int32_t>(std::sin(radians) * 65536.0);
        }
        // The cosines of 60 and 120 degrees times 65536 sit at whole numbers, where a rounding
        // error decides what truncation gives, so both end entries are set explicitly.
        cosine[0] = 32767;
        cosine[kTableSize - 1] = -32768;
    }
};

const TrigTables &trigTables() {
    static const TrigTables tables;
    return tables;
}

// The angles of a family as tenths of a degree from its start: true for the two families.
bool familyOf(double start, double end, double step, bool *acrossColumns) {
    if (std::fabs(step - 0.1) > 1e-9) return false;
    if (std::fabs(start - 60.0) < 1e-9 && std::fabs(end - 120.0) < 1e-9) {
        *acrossColumns = false;
        return true;
    }
    if (std::fabs(start - 150.0) < 1e-9 && std::fabs(end - 210.0) < 1e-9) {
        *acrossColumns = true;
        return true;
    }
    return false;
}

}  // namespace

// index counts tenths of a degree from 60 and must lie in 0 .. 600; 300 stands for 90 degrees.
int32_t houghCosine(int index) {
    return trigTables().cosine[index];
}
int32_t houghSine(int index) {
    return trigTables().sine[index];
}

// The vote needed to stop early is 15, scaled up by the aspect ratio when the line runs along the
// longer side: 1200 x 800 with a near-horizontal line gives 1.5 x 15, cut to 22.
int houghEarlyStop(int width, int height, bool nearVertical) {
    if (!nearVertical && width >= height) return static_cast<int>(double(width) / height * 15);
    if (nearVertical && width < height) return static_cast<int>(double(height) / width * 15);
    return 15;
}

// Returns 1 for an accepted line, 0 for too few points or too vague a peak, or an error code.
// *angle is 0 unless the result is 1, but *seed may be written even when it is 0.
int findDominantLineByHough(double *angle, const VIPoint *points, int count, VIPoint *seed,
                            int width, int height, double start, double end, double step) {
    *angle = 0.0;
    if (count < 2) return 0;
    bool vertical = false;
    if (!familyOf(start, end, step, &vertical) || width <= 0 || height <= 0) return VI_ERR_PARAM;

    // Points inside the image keep every projection within the histogram (|rho| <= w + h).
    for (int i = 0; i < count; ++i)
        if (points[i].x < 0 || points[i].x > width || points[i].y < 0 || points[i].y > height)
            return VI_ERR_PARAM;
    const long offset = static_cast<long>(width) + height;
    ScratchBlock<int32_t> order(count), remaining(count), projection(kChunk);
    ScratchBlock<int32_t> accumulator(kTableSize), histogram(2 * offset + 1);
    if (!order.get() || !remaining.get() || !projection.get() || !accumulator.get() ||
        !histogram.get())
        return VI_ERR_MEMORY;
    std::memset(accumulator.get(), 0, sizeof(int32_t) * kTableSize);
    std::memset(histogram.get(), 0, sizeof(int32_t) * static_cast<size_t>(2 * offset + 1));

    // The random order of the points, the same for the same count at every call.
    engine_common::RandomState random;
    engine_common::seedRandomState(&random, kLineSeed);
    for (int i = 0; i < count; ++i) remaining[i] = i;
    // Each draw picks among the count - j unused indices and refills its slot with the last of
    // them, so no point repeats. The first chunk thus samples the whole list, not just its head.
    for (int j = 0; j < count; ++j) {
        const uint32_t r = engine_common::drawRandom(&random) % static_cast<uint32_t>(count - j);
        order[count - 1 - j] = remaining[r];
        remaining[r] = remaining[count - 1 - j];
    }

    const int threshold = houghEarlyStop(width, height, vertical);

    const TrigTables &t = trigTables();
    int32_t *hist = histogram.get() + offset;  // index rho
    int32_t best = 0;
    int bestIndex = 0;
    for (int from = 0; from < count; from += kChunk) {
        const int n = std::min(kChunk, count - from);
        const int32_t *chunk = order.get() + from;
        // Each angle gains the count of the chunk's fullest rho bin. Bins are not carried between
        // chunks, so 600 points add at most three partial peaks per angle.
        for (int a = 0; a < kTableSize; ++a) {
            // The 150 .. 210 family: cos(t + 90) = -sin t, sin(t + 90) = cos t.
            const int64_t c = vertical ? -int64_t(t.sine[a]) : t.cosine[a];
            const int64_t s = vertical ? t.cosine[a] : t.sine[a];
            int32_t peak = 0;
            for (int i = 0; i < n; ++i) {
                const VIPoint &p = points[chunk[i]];
                // The product needs 64 bits: 65536 x 40000 already exceeds a 32-bit integer.
                const int32_t rho = static_cast<int32_t>((s * p.y + c * p.x) >> 16);
                projection[i] = rho;
                peak = std::max(peak, ++hist[rho]);
            }
            // Only the bins counted here are non-zero: clearing them clears the histogram.
            for (int i = 0; i < n; ++i) hist[projection[i]] = 0;
            accumulator[a] += peak;
            // Ties go to the later angle. Each chunk adds at least 1 to every vote, so after a
            // full pass best is the maximum and bestIndex the last angle holding it.
            if (accumulator[a] >= best) {
                best = accumulator[a];
                bestIndex = a;
            }
        }
        if (best > threshold) break;
    }
    const bool strong = best > 5;
    const double first = start;  // angle of index 0
    const double bestAngle = first + bestIndex * step;

    const int status = findProjectionPeakPoint(seed, points, count, bestAngle, bestAngle, step);
    if (status != 1) return status;

    // The spread of the angles whose accumulator is within 1 of the best, in steps.
    int lo = bestIndex, hi = bestIndex;
    int32_t lastHeld = 0;
    for (int a = 0; a < kTableSize; ++a) {
        if (accumulator[a] < best - 1) continue;
        if (a < lo) lo = a;
        if (a > hi) {
            hi = a;
            lastHeld = accumulator[a];
        }
    }
    // Spreads of 6 and 56 steps are 0.6 and 5.6 degrees (compared in steps, free of the
    // rounding of 0.1).
    if (hi - lo <= 6 && strong) {
        *angle = ((first + lo * step) + (first + hi * step)) * 0.5 - 90.0;
        return 1;
    }
    // bestIndex is the last maximum, so a near-best angle above it holds exactly best - 1. With
    // best above 5 that is at least 5, hence lastHeld <= 4 means no higher angle came within 1.
    if (hi - lo <= 56 || (lastHeld <= 4 && strong)) {
        *angle = bestAngle - 90.0;
        return 1;
    }
    return 0;
}

// Projects twice: first for the range of rho, so the bins span just that range, then to count.
// Both passes must truncate alike or an index could leave the bins. The lowest rho wins a tie.
int countProjectionPeak(const VIPoint *points, int count, double degrees, int32_t *peak,
                        long *rho) {
    const double radians = degrees * M_PI / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    long lo = 0, hi = 0;
    for (int i = 0; i < count; ++i) {
        const long r = static_cast<long>(points[i].y * s + points[i].x * c);
        if (i == 0 || r < lo) lo = r;
        if (i == 0 || r > hi) hi = r;
    }
    ScratchBlock<int32_t> bins(hi - lo + 1);
    if (!bins.get()) return VI_ERR_MEMORY;
    std::memset(bins.get(), 0, sizeof(int32_t) * static_cast<size_t>(hi - lo + 1));
    for (int i = 0; i < count; ++i)
        ++bins[static_cast<long>(points[i].y * s + points[i].x * c) - lo];
    long best = 0;
    for (long b = 1; b <= hi - lo; ++b)
        if (bins[b] > bins[best]) best = b;
    *peak = bins[best];
    *rho = lo + best;
    return VI_OK;
}

int findProjectionPeakPoint(VIPoint *point, const VIPoint *points, int count, double start,
                            double end, double step) {
    if (count < 1) return 0;
    // The added 0.5 absorbs a quotient just under a whole number; 60 to 61 by 0.1 gives 11 angles.
    const int angles = step > 0 ? static_cast<int>((end - start) / step + 0.5) + 1 : 1;
    int32_t bestPeak = -1;
    double bestDegrees = start;
    long bestRho = 0;
    for (int a = 0; a < angles; ++a) {
        int32_t peak = 0;
        long rho = 0;
        if (countProjectionPeak(points, count, start + a * step, &peak, &rho) != VI_OK)
            return VI_ERR_MEMORY;
        if (peak >= bestPeak) {
            bestPeak = peak;
            bestDegrees = start + a * step;
            bestRho = rho;
        }
    }
    const double radians = bestDegrees * M_PI / 180.0;
    const double bestCos = std::cos(radians), bestSin = std::sin(radians);
    long nearest = -1;
    for (int i = 0; i < count; ++i) {
        // Distances are cut to whole pixels, so points less than 1 away all count as 0 and the
        // first of them in the list is kept.
        const long d =
            static_cast<long>(std::fabs(bestRho - (points[i].y * bestSin + points[i].x * bestCos)));
        if (nearest < 0 || d < nearest) {
            nearest = d;
            *point = points[i];
        }
    }
    return 1;
}

}  // namespace cap
