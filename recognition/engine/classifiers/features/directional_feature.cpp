/*
 * directional_feature.cpp: the directional feature of a character box.
 *
 *   Normalisation   normalisationBitPhase, normaliseCharNonlinear
 *   Features        computeContourHistogram, computeOutlineProfiles, computeOutlineProfilesEx,
 *                   computeDirectionalFeatureOfBox
 *
 * The box is spread by line density (each pixel weighted by the runs it lies in, so that
 * dense strokes get room) onto a 48 x 48 area of a 60 x 60 grid; the grid's outline is then
 * counted in 8 directions over 7 x 7 blocks (392 values) and measured from the four sides (64
 * values).
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "char_features.h"
#include "feature_tables.h"
#include "base/char_records_stage.h"

// The density's roots are compiled three times on x86-64 with GCC, for the base instruction
// set, AVX2 and x86-64-v4, the loader picking the best copy the processor runs.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define FEATURE_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define FEATURE_VECTOR_CLONES
#endif

namespace eng {

namespace {

using Doubles4 = double __attribute__((vector_size(32)));
using Longs4 = int32_t __attribute__((vector_size(16)));

/* Boxes are bounded to this many pixels a side before the density computation. */
constexpr int32_t kWorkSide = 320;

inline bool bitAt(const uint8_t *row, int32_t bit) {
    return (row[bit / 8] >> (7 - bit % 8)) & 1;
}

inline uint32_t isqrt(uint32_t v) {
    return static_cast<uint32_t>(std::sqrt(static_cast<double>(v)));
}

/* The work bitmap: one byte per pixel, W x H. */
struct WorkBitmap {
    std::vector<uint8_t> px;
    int32_t W = 0, H = 0;
    bool at(int32_t x, int32_t y) const { return px[static_cast<size_t>(y) * W + x] != 0; }
};

/* The normalisation's working arrays, kept from box to box (one normalisation runs at a time
 * on a thread): a box of up to 320 x 320 pixels needs over a megabyte of them, which fresh
 * memory would fault in page by page on every call. Each call sizes and fills what it uses. */
struct NormaliseScratch {
    WorkBitmap wb;
    std::vector<uint8_t> sampled;
    std::vector<int32_t> xs, ys, cols, rows;
    std::vector<uint32_t> r, d, m;
    std::vector<uint64_t> hx, hy;
};

NormaliseScratch &normaliseScratch() {
    thread_local NormaliseScratch scratch;
    return scratch;
}

/* Positions of an axis of n pixels: 320 spread ones when n is longer, else every one. */
void axisPositions(int32_t n, std::vector<int32_t> *pos) {
    pos->clear();
    if (n > kWorkSide) {
        for (int32_t i = 0; i < kWorkSide; ++i) pos->push_back(i * (n - 1) / (kWorkSide - 1));
    } else {
        for (int32_t i = 0; i < n; ++i) pos->push_back(i);
    }
}

/* Builds the work bitmap of the box; sampled and cropped to its ink when it exceeds 320. */
void makeWorkBitmap(const uint8_t *boxByte, int32_t cje, int32_t bitOffset, int32_t W, int32_t H,
                    NormaliseScratch *scratch) {
    WorkBitmap *wb = &scratch->wb;
    auto row = [&](int32_t y) { return boxByte + static_cast<size_t>(y) * cje; };
    if (W + bitOffset <= kWorkSide && H <= kWorkSide) {
        wb->W = W;
        wb->H = H;
        wb->px.assign(static_cast<size_t>(W) * H, 0);
        // Through plain pointers: the bitmap lives in thread-local storage, whose address the
        // compiler would otherwise look up again for every byte stored.
        uint8_t *px = wb->px.data();
        for (int32_t y = 0; y < H; ++y) {
            const uint8_t *src = row(y);
            uint8_t *out = px + static_cast<size_t>(y) * W;
            for (int32_t x = 0; x < W; ++x) out[x] = bitAt(src, bitOffset + x) ? 1 : 0;
        }
        return;
    }
    std::vector<int32_t> &xs = scratch->xs, &ys = scratch->ys;
    axisPositions(W, &xs);
    axisPositions(H, &ys);
    const int32_t sw = static_cast<int32_t>(xs.size()), sh = static_cast<int32_t>(ys.size());
    std::vector<uint8_t> &s = scratch->sampled;
    s.assign(static_cast<size_t>(sw) * sh, 0);
    int32_t x0 = sw, x1 = -1, y0 = sh, y1 = -1;
    for (int32_t j = 0; j < sh; ++j) {
        for (int32_t i = 0; i < sw; ++i) {
            const bool b = bitAt(row(ys[j]), bitOffset + xs[i]);
            s[static_cast<size_t>(j) * sw + i] = b;
            if (b) {
                x0 = std::min(x0, i);
                x1 = std::max(x1, i);
                y0 = std::min(y0, j);
                y1 = std::max(y1, j);
            }
        }
    }
    if (x1 < 0) { /* no ink: keep the sampled size (the black count refuses it) */
        x0 = 0, x1 = sw - 1, y0 = 0, y1 = sh - 1;
    }
    wb->W = x1 - x0 + 1;
    wb->H = y1 - y0 + 1;
    wb->px.assign(static_cast<size_t>(wb->W) * wb->H, 0);
    for (int32_t y = 0; y < wb->H; ++y) {
        for (int32_t x = 0; x < wb->W; ++x) {
            wb->px[static_cast<size_t>(y) * wb->W + x] =
                s[static_cast<size_t>(y + y0) * sw + x + x0];
        }
    }
}

// K and the divisors are below 2^31, so the double quotient truncates to the integer one (the
// quotient lies at least 1 / divisor below the next integer, far more than half a unit in its
// last place), and the roots are those of the scalar isqrt, four at a time.
FEATURE_VECTOR_CLONES void densityRootsInVectors(const uint32_t *divisor, uint32_t K, size_t n,
                                                 uint32_t *d) {
    size_t i = 0;
    const double k = static_cast<double>(K);
    for (; i + 4 <= n; i += 4) {
        Longs4 m, old;
        std::memcpy(&m, divisor + i, sizeof m);
        std::memcpy(&old, d + i, sizeof old);
        const Longs4 used = m != 0;
        const Longs4 safe = used ? m : Longs4{1, 1, 1, 1};
        const Doubles4 q = k / __builtin_convertvector(safe, Doubles4);
        const Doubles4 whole =
            __builtin_convertvector(__builtin_convertvector(q, Longs4), Doubles4);
        const Doubles4 root = {__builtin_sqrt(whole[0]), __builtin_sqrt(whole[1]),
                               __builtin_sqrt(whole[2]), __builtin_sqrt(whole[3])};
        const Longs4 out = used ? __builtin_convertvector(root, Longs4) : old;
        std::memcpy(d + i, &out, sizeof out);
    }
    for (; i < n; ++i) {
        if (divisor[i] != 0) d[i] = isqrt(K / divisor[i]);
    }
}

/* The 48 source positions of one axis from its density projection. */
void densityTable(const uint64_t *proj, int32_t n, uint64_t total, int32_t samples,
                  int32_t *table) {
    const uint64_t step = (15 * static_cast<uint64_t>(n) + total) / samples;
    uint64_t target = step / 2;
    int32_t x = 0;
    uint64_t c = proj[0] + 15;
    for (int32_t k = 0; k < samples; ++k) {
        while (c < target && x < n - 1) {
            ++x;
            c += proj[x] + 15;
        }
        table[k] = x;
        target += step;
    }
}

}  // namespace

void densityRoots(const uint32_t *divisor, uint32_t K, size_t n, uint32_t *d) {
    densityRootsInVectors(divisor, K, n, d);
}

int32_t normalisationBitPhase(int32_t left, int32_t w) {
    return w + 7 > kWorkSide && w <= kWorkSide ? left % 8 : 0;
}

int normaliseCharNonlinear(const uint8_t *boxByte, int32_t cje, int32_t bitOffset, int32_t,
                           int32_t W, int32_t H, int32_t *grid, int32_t gridW, int32_t gridH,
                           int32_t marginX, int32_t marginY, int32_t sampleW, int32_t sampleH,
                           int32_t density) {
    std::memset(grid, 0, sizeof(int32_t) * gridW * gridH);
    if (W <= 0 || H <= 0) return -1;
    NormaliseScratch &scratch = normaliseScratch();
    makeWorkBitmap(boxByte, cje, bitOffset, W, H, &scratch);
    W = scratch.wb.W;
    H = scratch.wb.H;
    // Plain pointers from here: the arrays live beyond the call, so the compiler could not keep
    // their addresses in registers across the byte stores otherwise.
    const uint8_t *px = scratch.wb.px.data();
    auto inked = [px, W](int32_t x, int32_t y) { return px[static_cast<size_t>(y) * W + x] != 0; };

    const uint32_t K = 900u * static_cast<uint32_t>(W) * static_cast<uint32_t>(H);
    const uint32_t rhoBlack = isqrt(K / static_cast<uint32_t>(density * density));
    const size_t n = static_cast<size_t>(W) * H;
    scratch.r.assign(n, 0);
    scratch.d.assign(n, 0);
    scratch.m.assign(n, 0);
    uint32_t *r = scratch.r.data(), *d = scratch.d.data(), *m = scratch.m.data();

    /* Row pass. */
    int32_t blacks = 0;
    for (int32_t y = 0; y < H; ++y) {
        uint32_t *rv = &r[static_cast<size_t>(y) * W];
        int32_t first = -1, last = -1;
        for (int32_t x = 0; x < W; ++x) {
            if (inked(x, y)) {
                if (first < 0) first = x;
                last = x;
                ++blacks;
            }
        }
        if (first < 0) {
            for (int32_t x = 0; x < W; ++x) rv[x] = 4u * W;
            continue;
        }
        for (int32_t x = 0; x < first; ++x) rv[x] = 2u * W;
        for (int32_t x = last + 1; x < W; ++x) rv[x] = 2u * W;
        int32_t x = first;
        while (x <= last) {
            if (inked(x, y)) {
                rv[x] = rhoBlack;
                ++x;
                continue;
            }
            int32_t e = x;
            while (!inked(e, y)) ++e;
            for (int32_t k = x; k < e; ++k) rv[k] = static_cast<uint32_t>(e - x + 2);
            x = e;
        }
    }
    if (blacks < 10) return -1;

    /* Column pass: each pixel's divisor of K, the roots then taken over the whole box. */
    const uint32_t twoH = 2u * H, fourH = 4u * H;
    for (int32_t x = 0; x < W; ++x) {
        auto at = [&](int32_t y) -> size_t { return static_cast<size_t>(y) * W + x; };
        bool seen = false;
        int32_t runStart = 0;
        for (int32_t y = 0; y < H; ++y) {
            if (!inked(x, y)) continue;
            if (!seen) {
                for (int32_t k = 0; k < y; ++k) m[at(k)] = twoH * r[at(k)];
            } else {
                const uint32_t len = static_cast<uint32_t>(y - runStart);
                for (int32_t k = runStart; k < y; ++k) m[at(k)] = (len + 2) * r[at(k)];
            }
            d[at(y)] = rhoBlack;
            m[at(y)] = 0;
            seen = true;
            runStart = y + 1;
        }
        if (seen) {
            for (int32_t k = runStart; k < H; ++k) m[at(k)] = twoH * r[at(k)];
        } else {
            for (int32_t k = 0; k < H; ++k) {
                const bool empty = r[at(k)] == 4u * W;
                d[at(k)] = 0;
                m[at(k)] = empty ? 0 : fourH * r[at(k)];
            }
        }
    }
    densityRoots(m, K, n, d);

    /* Projections and the two position tables. */
    scratch.hx.assign(W, 0);
    scratch.hy.assign(H, 0);
    uint64_t *hx = scratch.hx.data(), *hy = scratch.hy.data();
    uint64_t T = 0;
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            const uint32_t v = d[static_cast<size_t>(y) * W + x];
            hx[x] += v;
            hy[y] += v;
            T += v;
        }
    }
    scratch.cols.assign(sampleW, 0);
    scratch.rows.assign(sampleH, 0);
    int32_t *cols = scratch.cols.data(), *rows = scratch.rows.data();
    densityTable(hx, W, T, sampleW, cols);
    densityTable(hy, H, T, sampleH, rows);

    // A sample is inked when its pixel is, or the pixel left of it when the previous column
    // sample lies further left, or the one above it when the previous row sample lies further
    // up. The bitmap's bytes are 0 or 1, so the three are or-ed; an unused neighbour is read
    // as the pixel itself, which leaves the result alone and keeps the loop free of branches.
    for (int32_t k = 0; k < sampleH; ++k) {
        const int32_t rk = rows[k];
        const uint8_t *line = px + static_cast<size_t>(rk) * W;
        const uint8_t *above = k > 0 && rk - 1 > rows[k - 1] ? line - W : line;
        int32_t *out = grid + (marginY + k) * gridW + marginX;
        for (int32_t m = 0; m < sampleW; ++m) {
            const int32_t cm = cols[m];
            const int32_t left = m > 0 && cm - 1 > cols[m - 1] ? 1 : 0;
            out[m] = line[cm] | line[cm - left] | above[cm];
        }
    }
    return 0;
}

void computeContourHistogram(const int32_t *grid, int32_t size, uint8_t *out, int32_t limit) {
    if (size != kSampleSide) return; /* the 5 x 5 block variant has no caller */
    const ContourWindowTables &t = contourWindowTables();
    int32_t counts[392] = {};
    const int32_t margin = (kGridSide - kSampleSide) / 2; /* 6 */
    constexpr int32_t kPositions = kSampleSide + 2;
    int32_t blockCount[kPositions], blocks[kPositions][2];
    for (int32_t p = 0; p < kPositions; ++p) blockCount[p] = blocksOfPosition(p, blocks[p]);
    // The ink of the three cells of column x around row cy, as the window's bits of one column
    // (bit 3 x dy of the window for row cy + dy - 1).
    auto column = [grid](int32_t cy, int32_t x) {
        const int32_t *c = grid + (cy - 1) * kGridSide + x;
        return (c[0] != 0 ? 1 : 0) | (c[kGridSide] != 0 ? 8 : 0) | (c[2 * kGridSide] != 0 ? 64 : 0);
    };
    // The columns of a band of three rows are made first, in a loop without branches.
    constexpr int32_t kFirstColumn = margin - 2, kColumns = kSampleSide + 4;
    int32_t columns[kColumns];
    for (int32_t cy = margin - 1; cy <= margin + kSampleSide; ++cy) {
        const int32_t *rowBlocks = blocks[cy - (margin - 1)];
        const int32_t nr = blockCount[cy - (margin - 1)];
        for (int32_t i = 0; i < kColumns; ++i) columns[i] = column(cy, kFirstColumn + i);
        for (int32_t cx = margin - 1; cx <= margin + kSampleSide; ++cx) {
            const int32_t *c = columns + (cx - 1 - kFirstColumn);
            const int32_t w = c[0] | c[1] << 1 | c[2] << 2;
            const int32_t weight = t.weight[w];
            if (weight == 0) continue;
            const int32_t *colBlocks = blocks[cx - (margin - 1)];
            const int32_t nc = blockCount[cx - (margin - 1)];
            for (int32_t i = 0; i < nc; ++i) {
                for (int32_t j = 0; j < nr; ++j) {
                    counts[t.offset[w] + kBlockSide * colBlocks[i] + rowBlocks[j]] += weight;
                }
            }
        }
    }
    for (int32_t i = 0; i < 392; ++i) out[i] = static_cast<uint8_t>(std::min(counts[i], limit));
}

void computeOutlineProfiles(const int32_t *grid, int32_t size, uint8_t *out) {
    const int32_t margin = (kGridSide - kSampleSide) / 2;
    auto cell = [&](int32_t row, int32_t col) {
        return grid[(margin + row) * kGridSide + margin + col] != 0;
    };
    int32_t left[kSampleSide], right[kSampleSide], top[kSampleSide], bottom[kSampleSide];
    const int32_t last = size - 1;
    for (int32_t i = 0; i < size; ++i) {
        left[i] = right[i] = top[i] = bottom[i] = last;
        for (int32_t c = 0; c < size; ++c) {
            if (cell(i, c)) {
                left[i] = c;
                break;
            }
        }
        for (int32_t c = last; c >= 0; --c) {
            if (cell(i, c)) {
                right[i] = last - c;
                break;
            }
        }
        for (int32_t r = 0; r < size; ++r) {
            if (cell(r, i)) {
                top[i] = r;
                break;
            }
        }
        for (int32_t r = last; r >= 0; --r) {
            if (cell(r, i)) {
                bottom[i] = last - r;
                break;
            }
        }
    }
    const int32_t *profiles[4] = {left, right, top, bottom};
    for (int32_t p = 0; p < 4; ++p) {
        for (int32_t q = 0; q < size / 3; ++q) {
            const int32_t *v = profiles[p] + 3 * q;
            out[16 * p + q] = static_cast<uint8_t>(std::min(12 * (v[0] + v[1] + v[2]), 255));
        }
    }
}

void computeOutlineProfilesEx(const int32_t *grid, int32_t size, uint8_t *out, int32_t value) {
    computeOutlineProfiles(grid, size, out);
    out[64] = static_cast<uint8_t>(std::clamp(value, 0, 255));
}

int computeDirectionalFeatureOfBox(const uint8_t *data, int32_t cje, int32_t left, int32_t top,
                                   int32_t w, int32_t h, int32_t *grid, uint8_t *feature) {
    if (w <= 0 || h <= 0) return ENG_NO_CHARACTER;
    const uint8_t *boxByte = data + static_cast<size_t>(top) * cje + left / 8;
    normaliseCharNonlinear(boxByte, cje, left % 8, 0, w, h, grid, kGridSide, kGridSide, 6, 6,
                           kSampleSide, kSampleSide, 21);
    computeContourHistogram(grid, kSampleSide, feature, 127);
    computeOutlineProfiles(grid, kSampleSide, feature + 392);
    return kFeatureOk;
}

}  // namespace eng
