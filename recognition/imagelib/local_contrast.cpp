/*
 * local_contrast.cpp: pixels darker than the mean of their surroundings.
 *
 *   Shared rule        vi::markDarkerThanSurroundings
 *   Mask               vi::makeDarkDetailMask
 *
 * The window means are box sums: each row's running sums along the row, then running sums
 * of those down each column, with the points outside the image counting as the image's mean
 * level. No caller in the system uses the mask; the local-mean binarisation uses the rule.
 */
#include "local_contrast.h"

#include <cstring>

#include "record_helpers.h"
#include "scratch.h"

namespace {

constexpr int kMaskMargin = 10;

// The rounded mean of all cje x height bytes, held to 0..255.
int meanOfAllBytes(const CPict *grey) {
    const size_t bytes = vi::pixelBytes(grey);
    uint64_t sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum += grey->data[i];
    const auto mean = static_cast<int64_t>(static_cast<double>(sum) / bytes + 0.5);
    return mean > 255 ? 255 : static_cast<int>(mean);
}

// Sums along row y of the 2r + 1 values centred on each pixel (points outside the image
// count as outside; a row outside the image is all outside).
void rowWindowSums(const CPict *grey, int32_t y, int32_t r, int outside, int32_t *sums) {
    const int32_t w = grey->width;
    const int32_t side = 2 * r + 1;
    if (y < 0 || y >= grey->height) {
        for (int32_t x = 0; x < w; ++x) sums[x] = side * outside;
        return;
    }
    const unsigned char *row = grey->data + static_cast<size_t>(y) * grey->cje;
    auto at = [&](int64_t x) { return x >= 0 && x < w ? row[x] : outside; };
    int32_t sum = 0;
    for (int32_t i = -r; i <= r; ++i) sum += at(i);
    for (int32_t x = 0; x < w; ++x) {
        sums[x] = sum;
        sum += at(static_cast<int64_t>(x) + r + 1) - at(static_cast<int64_t>(x) - r);
    }
}

}  // namespace

namespace vi {

int16_t markDarkerThanSurroundings(const CPict *grey, CPict *bin, int32_t radius, int32_t diagonal,
                                   int margin) {
    const int32_t w = grey->width, h = grey->height, r = radius;
    const int outside = meanOfAllBytes(grey);
    Scratch<float, Heap::Image> means(static_cast<size_t>(w) * static_cast<size_t>(h));
    Scratch<int32_t, Heap::Image> entering(static_cast<size_t>(w)), leaving(static_cast<size_t>(w));
    Scratch<int64_t, Heap::Image> column(static_cast<size_t>(w));
    if (!means || !entering || !leaving || !column) return VI_ERR_MEMORY;

    // Column sums of the row sums of rows -r .. r, then moved down one row at a time.
    for (int32_t y = -r; y <= r; ++y) {
        rowWindowSums(grey, y, r, outside, entering.get());
        for (int32_t x = 0; x < w; ++x) column[x] += entering[x];
    }
    const float area = static_cast<float>(2 * static_cast<int64_t>(r) + 1) *
                       static_cast<float>(2 * static_cast<int64_t>(r) + 1);
    for (int32_t y = 0; y < h; ++y) {
        float *m = means.get() + static_cast<size_t>(y) * w;
        for (int32_t x = 0; x < w; ++x) m[x] = static_cast<float>(column[x]) / area;
        if (y + 1 == h) break;
        rowWindowSums(grey, static_cast<int32_t>(y + r + 1), r, outside, entering.get());
        rowWindowSums(grey, static_cast<int32_t>(y - r), r, outside, leaving.get());
        for (int32_t x = 0; x < w; ++x) column[x] += entering[x] - leaving[x];
    }

    const auto limit = static_cast<float>(margin);
    const int32_t a = diagonal;
    for (int32_t y = 0; y < h; ++y) {
        const unsigned char *row = grey->data + static_cast<size_t>(y) * grey->cje;
        unsigned char *out = bin->data + static_cast<size_t>(y) * bin->cje;
        for (int32_t x = 0; x < w; ++x) {
            const int v = row[x];
            // Darker by more than the margin than the surroundings at (dx, dy)?
            auto darker = [&](int64_t dx, int64_t dy) {
                const int64_t px = x + dx, py = y + dy;
                if (px < 0 || px >= w || py < 0 || py >= h) return 255 - v > margin;
                return means[static_cast<size_t>(py) * w + static_cast<size_t>(px)] -
                           static_cast<float>(v) >
                       limit;
            };
            const bool axis = (darker(r, 0) && darker(-r, 0)) || (darker(0, -r) && darker(0, r));
            if (!axis) continue;
            if ((darker(-a, -a) && darker(a, a)) || (darker(a, -a) && darker(-a, a))) {
                out[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
            }
        }
    }
    return VI_OK;
}

int16_t makeDarkDetailMask(const CPict *src, CPict *dst) {
    int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (src->depth != 8 || hasPalette(src) || dst == nullptr || dst == src || src->res < 0 ||
        src->width < 0 || src->cje < src->width) {
        return VI_ERR_PARAM;
    }
    if (src->height <= 0) return VI_OK;
    const int32_t cje = CalculateCje(src->width, 1);
    unsigned char *pixels = allocatePixels(cje, src->height);
    if (pixels == nullptr) return VI_ERR_MEMORY;
    *dst = *src;
    dst->depth = 1;
    dst->cje = cje;
    dst->data = pixels;
    dst->palnum = 0;
    dst->palette = nullptr;
    const auto r = static_cast<int32_t>(src->res * 18.0 * 4 / 100 / 10);
    const auto a = static_cast<int32_t>(0.707 * r + 0.5);
    return markDarkerThanSurroundings(src, dst, r, a, kMaskMargin);
}

}  // namespace vi
