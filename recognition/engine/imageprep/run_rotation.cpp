/*
 * run_rotation.cpp: turning a 1-bit image run by run, so that turned strokes keep no holes.
 *
 *   rotateBinImageByRuns, rotateBinImageByRunsMerged
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "bin_image.h"
#include "enomen.h"
#include "pict_helpers.h"
#include "imageprep/imageprep_stage.h"

namespace {

using eng::roundUp4;

constexpr int32_t kManyRuns = 300;  // rows with more runs are merged first
constexpr int32_t kMergeGap = 3;    // runs this close (or closer) are joined

struct Turn {
    double C, S;
    double scx, scy, dcx, dcy;
    // Destination position of source position (sx, sy), both as continuous coordinates.
    void forward(double sx, double sy, double *x, double *y) const {
        const double a = sx - scx, b = sy - scy;
        *x = dcx + a * C + b * S - 1;
        *y = dcy - a * S + b * C - 1;
    }
};

// Fills the destination pixels covered by the parallelogram of corners q[4], column by column:
// at the centre of each column the covered stretch runs between the lowest and the highest
// crossing of its edges.
void fillQuad(CPict *dst, const double (*q)[2]) {
    double minX = q[0][0], maxX = q[0][0];
    for (int k = 1; k < 4; ++k) {
        minX = std::min(minX, q[k][0]);
        maxX = std::max(maxX, q[k][0]);
    }
    const int32_t w = dst->cje * 8;
    const int32_t first = std::max(0, static_cast<int32_t>(std::floor(minX)));
    const int32_t last = std::min(w - 1, static_cast<int32_t>(std::floor(maxX)));
    for (int32_t x = first; x <= last; ++x) {
        const double cx = std::clamp(x + 0.5, minX, maxX);
        double lo = 1e300, hi = -1e300;
        for (int k = 0; k < 4; ++k) {
            const double *a = q[k];
            const double *b = q[(k + 1) % 4];
            const double x0 = std::min(a[0], b[0]), x1 = std::max(a[0], b[0]);
            if (cx < x0 || cx > x1) continue;
            const double y =
                x1 - x0 < 1e-12 ? a[1] : a[1] + (cx - a[0]) * (b[1] - a[1]) / (b[0] - a[0]);
            if (x1 - x0 < 1e-12) {
                lo = std::min({lo, a[1], b[1]});
                hi = std::max({hi, a[1], b[1]});
            } else {
                lo = std::min(lo, y);
                hi = std::max(hi, y);
            }
        }
        if (lo > hi) continue;
        const int32_t top = std::max(0, static_cast<int32_t>(std::floor(lo)));
        const int32_t bottom = std::min(dst->height - 1, static_cast<int32_t>(std::floor(hi)));
        for (int32_t y = top; y <= bottom; ++y) {
            dst->data[static_cast<size_t>(y) * dst->cje + (x >> 3)] |=
                static_cast<unsigned char>(0x80 >> (x & 7));
        }
    }
}

int rotateByRuns(CPict *dst, const CPict *src, double angle, bool merge) {
    if (dst == nullptr || src == nullptr) return ENG_ERR_PARAM;
    dst->data = nullptr;
    if (eng::copyHeaderUnshared(src, dst) != ENG_OK) return ENG_ERR_MEMORY;
    dst->data = nullptr;
    if (angle == 0 || src->data == nullptr) return ENG_OK;
    const double radians = angle * std::numbers::pi / 180;
    const double C = std::cos(radians), S = std::sin(radians);
    const int32_t cje = src->cje, h = src->height;
    const int32_t outCje = roundUp4(
        static_cast<int32_t>((8.0 * cje * std::fabs(C) + h * std::fabs(S) + 0.5) * 0.125 + 0.5));
    const auto outH = static_cast<int32_t>(8.0 * cje * std::fabs(S) + h * std::fabs(C) + 0.5);
    dst->cje = outCje;
    dst->width = outCje * 8;
    dst->height = outH;
    const unsigned long bytes =
        static_cast<unsigned long>(outCje) * static_cast<unsigned long>(outH);
    dst->data = static_cast<unsigned char *>(ICALLOC(bytes > 0 ? bytes : 1, 1));
    if (dst->data == nullptr) return ENG_ERR_MEMORY;
    const int32_t w = 8 * cje;
    auto *runs =
        static_cast<int32_t *>(MALLOC(sizeof(int32_t) * static_cast<unsigned long>(w + 2)));
    if (runs == nullptr) {
        IFREE(dst->data, bytes);
        dst->data = nullptr;
        return ENG_ERR_MEMORY;
    }
    const Turn t{C,
                 S,
                 8.0 * (cje / 2),
                 static_cast<double>(h / 2),
                 8.0 * (outCje / 2),
                 static_cast<double>(outH / 2)};
    for (int32_t y = 0; y < h; ++y) {
        const unsigned char *row = src->data + static_cast<size_t>(y) * cje;
        int32_t n = 0;  // runs as start, end pairs (end exclusive)
        for (int32_t x = 0; x < w;) {
            if ((x & 7) == 0 && row[x >> 3] == 0) {
                x += 8;
                continue;
            }
            if ((row[x >> 3] & (0x80 >> (x & 7))) == 0) {
                ++x;
                continue;
            }
            const int32_t start = x;
            while (x < w && (row[x >> 3] & (0x80 >> (x & 7))) != 0) ++x;
            runs[n++] = start;
            runs[n++] = x;
        }
        if (merge && n / 2 > kManyRuns) {
            int32_t m = 0;
            for (int32_t k = 0; k < n; k += 2) {
                if (m > 0 && runs[k] - runs[m - 1] <= kMergeGap) {
                    runs[m - 1] = runs[k + 1];
                } else {
                    runs[m++] = runs[k];
                    runs[m++] = runs[k + 1];
                }
            }
            n = m;
        }
        for (int32_t k = 0; k < n; k += 2) {
            double q[4][2];
            t.forward(runs[k], y, &q[0][0], &q[0][1]);
            t.forward(runs[k + 1], y, &q[1][0], &q[1][1]);
            t.forward(runs[k + 1], y + 1, &q[2][0], &q[2][1]);
            t.forward(runs[k], y + 1, &q[3][0], &q[3][1]);
            fillQuad(dst, q);
        }
    }
    FREE(runs, 0);
    return ENG_OK;
}

}  // namespace

/*
 * rotateBinImageByRuns
 * Notes:
 *   1. The canvas is enlarged as rotateBinImageFull's mode 1. Each black run, a parallelogram
 *      one row high, is mapped through the forward turn about the two centres and the pixels
 *      it covers are filled column by column. An angle of 0 or a source without pixels ends at
 *      once (dst then keeps the header only).
 */
int rotateBinImageByRuns(CPict *dst, const CPict *src, double angle) {
    return rotateByRuns(dst, src, angle, false);
}

/* The same, rows of more than 300 runs first joining runs 3 pixels apart or less. */
int rotateBinImageByRunsMerged(CPict *dst, const CPict *src, double angle) {
    return rotateByRuns(dst, src, angle, true);
}
