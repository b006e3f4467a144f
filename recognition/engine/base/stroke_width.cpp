/*
 * stroke_width.cpp: how thick the character strokes of a rectangle of a 1-bit page are.
 *
 *   Estimate      CalculateStrokeWidth
 *   Steps         makeByteImageFromBinary, distanceMapInRect, buildStrokeComps, bytesPerLine
 *
 * Each black pixel gets its city-block distance to white; each character-sized component of the
 * rectangle is measured by the largest distance inside it, and the estimate is a trimmed mean of
 * these values.
 */
#include <algorithm>
#include <cstring>

#include "bin_image.h"
#include "enomen.h"
#include "base/run_analysis_stage.h"
#include "base/bits_stage.h"

namespace {

// The trimmed mean of a histogram of n values: plain mean under 10 values, else the values
// left after dropping about a tenth at the low end and keeping n - 2 x trunc(0.1 n) of them.
double trimmedMean(const int32_t histogram[256], int32_t n) {
    if (n == 0) return 0;
    double sum = 0;
    int32_t taken = 0;
    if (n < 10) {
        for (int32_t v = 0; v < 256; ++v) sum += static_cast<double>(histogram[v]) * v;
        return sum / n;
    }
    int32_t b = static_cast<int32_t>(0.1 * n), c = n - 2 * b;
    for (int32_t v = 0; v < 256; ++v) {
        const int32_t d = histogram[v];
        if (d == 0) continue;
        b -= d;
        if (b < 0 && c > 0) {
            sum += static_cast<double>(d) * v;
            taken += d;
            c -= d;
        }
    }
    return taken == 0 ? 0 : sum / taken;
}

}  // namespace

/*
 * bytesPerLine
 *   Return: the bytes of a row of width pixels at depth 1, 4, 8, 24 or 32, rounded up to a
 *           multiple of 4; 0 for any other depth
 */
int32_t bytesPerLine(int32_t width, int16_t depth) {
    const int32_t bytes = CalculateCje(width, depth);
    return bytes > 0 ? bytes : 0;
}

/*
 * makeByteImageFromBinary
 *   in:  image, 1-bit
 *   out: byteImage, its pixels released first, then 8-bit of the page's size and resolutions,
 *        rows of width rounded up to 4 bytes, 255 where the page is black and 0 where white
 *   Return: 1; -132 not a 1-bit image with pixels; -111
 */
int makeByteImageFromBinary(const CPict *image, CPict *byteImage) {
    if (image == nullptr || byteImage == nullptr || image->depth != 1 || image->data == nullptr ||
        image->width <= 0 || image->height <= 0) {
        return ENG_ERR_PARAM;
    }
    ClearCPictInfo(byteImage);
    byteImage->width = image->width;
    byteImage->height = image->height;
    byteImage->depth = 8;
    byteImage->xres = image->xres;
    byteImage->yres = image->yres;
    byteImage->res = image->res;
    byteImage->cje = bytesPerLine(image->width, 8);
    byteImage->data = static_cast<unsigned char *>(
        ICALLOC(static_cast<unsigned long>(byteImage->cje) * byteImage->height, 1));
    if (byteImage->data == nullptr) return ENG_ERR_MEMORY;
    for (int32_t y = 0; y < image->height; ++y) {
        const unsigned char *bits = eng::rowOf(image, y);
        unsigned char *out = eng::rowOf(byteImage, y);
        for (int32_t x = 0; x < image->width; ++x) {
            if ((bits[x >> 3] >> (7 - (x & 7))) & 1) out[x] = 255;
        }
    }
    return ENG_OK;
}

/*
 * distanceMapInRect: over rect's columns left..right and rows top..bottom (inside the image):
 * the top row and the left column become 1, then each non-zero pixel min(left, upper) + 1 when
 * not larger; the bottom row and the right column become 1, then each non-zero pixel
 * min(right, lower) + 1 when not larger. White pixels inside stay 0; the outline, white or
 * black, counts as distance 1.
 */
void distanceMapInRect(CPict *byteImage, const int32_t *rect) {
    if (byteImage == nullptr || byteImage->data == nullptr || rect == nullptr) return;
    const int32_t left = rect[0], top = rect[1], right = rect[2], bottom = rect[3];
    if (left > right || top > bottom) return;
    auto row = [byteImage](int32_t y) { return eng::rowOf(byteImage, y); };
    std::memset(row(top) + left, 1, static_cast<size_t>(right - left + 1));
    for (int32_t y = top + 1; y <= bottom; ++y) {
        unsigned char *p = row(y);
        const unsigned char *up = row(y - 1);
        p[left] = 1;
        for (int32_t x = left + 1; x <= right; ++x) {
            if (p[x] == 0) continue;
            const int v = std::min(p[x - 1], up[x]) + 1;
            if (v <= p[x]) p[x] = static_cast<unsigned char>(v);
        }
    }
    std::memset(row(bottom) + left, 1, static_cast<size_t>(right - left + 1));
    for (int32_t y = bottom - 1; y >= top; --y) {
        unsigned char *p = row(y);
        const unsigned char *down = row(y + 1);
        p[right] = 1;
        for (int32_t x = right - 1; x >= left; --x) {
            if (p[x] == 0) continue;
            const int v = std::min(p[x + 1], down[x]) + 1;
            if (v <= p[x]) p[x] = static_cast<unsigned char>(v);
        }
    }
}

/* buildStrokeComps: a context over rect with the image's xres, its runs, the components from
 * the pairs and then the free runs; the pairs are released. 1; -111 (everything released). */
int buildStrokeComps(const CPict *image, const int32_t *rect, RunCompStruct *ctx) {
    if (image == nullptr || rect == nullptr || ctx == nullptr) return ENG_ERR_PARAM;
    initRunCompStructClipped(image, rect[0], rect[2], rect[1], rect[3], image->xres, ctx);
    int status = extractBlackRuns(image, ctx);
    if (status == ENG_OK) status = buildRunCompsFromPairs(ctx);
    if (status == ENG_OK) status = buildRunCompsFromFreeRuns(ctx);
    if (status != ENG_OK) {
        freeRunCompStruct(ctx);
        return status;
    }
    freeRunPairPool(ctx);
    return ENG_OK;
}

/*
 * CalculateStrokeWidth
 * Notes:
 *   1. A component counts when (x1 - x0) + (y1 - y0) lies between 18 and 198; its value is the
 *      largest distance over the pixels of its runs, kept in its strokeValue while it exists.
 *   2. With n values: n = 0 gives 0; under 10 their mean; otherwise, with b = trunc(0.1 n) and
 *      c = n - 2b, the histogram is walked upwards taking a value's whole count once b, less the
 *      counts passed, has become negative and while c, less the counts taken, is positive.
 */
int CalculateStrokeWidth(const CPict *image, int32_t *rect, double *width) {
    if (image == nullptr || rect == nullptr || width == nullptr) return ENG_ERR_PARAM;
    normalizeRectToImage(image, rect);
    CPict map;
    InitCPictInfo(&map);
    int status = makeByteImageFromBinary(image, &map);
    if (status != ENG_OK) {
        ClearCPictInfo(&map);
        return status;
    }
    distanceMapInRect(&map, rect);
    RunCompStruct ctx{};
    if (buildStrokeComps(image, rect, &ctx) != ENG_OK) {
        ClearCPictInfo(&map);
        return ENG_ERR_MEMORY;
    }
    int32_t histogram[256] = {};
    int32_t n = 0;
    for (RUN_COMP *c = ctx.comps; c != nullptr; c = c->next) {
        const int32_t size = (c->x1 - c->x0) + (c->y1 - c->y0);
        if (size < 18 || size > 198) continue;
        int value = 0;
        for (const RUN_LINK *l = c->runs; l != nullptr; l = l->next) {
            const RUN_NODE *r = l->run;
            for (int32_t y = r->y0; y <= r->y1; ++y) {
                const unsigned char *p = eng::rowOf(&map, y);
                for (int32_t x = r->x0; x <= r->x1; ++x) value = std::max<int>(value, p[x]);
            }
        }
        ++histogram[value];
        ++n;
        c->strokeValue = static_cast<float>(value);
    }
    freeRunCompStruct(&ctx);
    ClearCPictInfo(&map);
    *width = trimmedMean(histogram, n);
    return ENG_OK;
}
