/*
 * bilinear_sampling.cpp: bilinear sampling of a source through an inverse transform.
 *
 *   Entry             sampleBilinear
 *   Rows              RowWalk (a row's source positions), insideSpan, sampleRow
 *   One pixel         bilinearPixel (64-bit lanes), bilinearPixelSse2, edgePixel
 *
 * Source positions are walked along each result row in fixed point with 32 fractional bits
 * (index coordinates: pixel centres at whole numbers), so a row costs two additions a pixel.
 * The weights are the top 7 bits of the fractions. Where all four neighbours lie inside the
 * source (a span found once a row) a pixel is read without checks, with SSE2 where the
 * processor has it; elsewhere neighbours outside count as transparent. Both forms compute the
 * exact sum of the four weighted pixels before one rounding, so they give the same bytes.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "bilinear_sampling.h"
#include "pixel_math.h"

namespace platform::raster {
namespace {

constexpr int kFractionBits = 32;
constexpr int64_t kOne = int64_t(1) << kFractionBits;
// Rows whose positions reach this many pixels are not walked in fixed point (it could
// overflow).
constexpr double kWalkLimit = double(1 << 30);

// A pixel spread into four 16-bit lanes: red, green, blue, alpha from the low end.
inline uint64_t spread(uint32_t pixel) {
    uint64_t lanes = pixel;
    lanes = (lanes | lanes << 16) & 0x0000FFFF0000FFFFull;
    return (lanes | lanes << 8) & 0x00FF00FF00FF00FFull;
}

// The premultiplied pixel between four others, weights wx and wy of 0..128 towards the second
// column and the second row. Each lane holds at most 255 * 128 after the horizontal step; the
// vertical step widens red and blue, green and alpha to 32-bit lanes.
inline uint32_t bilinearPixel(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t wx,
                              uint32_t wy) {
    const uint64_t top = spread(p00) * (128 - wx) + spread(p01) * wx;
    const uint64_t bottom = spread(p10) * (128 - wx) + spread(p11) * wx;
    constexpr uint64_t kLow = 0x0000FFFF0000FFFFull;
    constexpr uint64_t kHalf = 8192ull | 8192ull << 32;
    const uint64_t redBlue = (top & kLow) * (128 - wy) + (bottom & kLow) * wy + kHalf;
    const uint64_t greenAlpha =
        ((top >> 16) & kLow) * (128 - wy) + ((bottom >> 16) & kLow) * wy + kHalf;
    // Each 32-bit lane holds its channel times 2^14.
    return uint32_t(redBlue >> 14 & 0xFF) | uint32_t(greenAlpha >> 14 & 0xFF) << 8 |
           uint32_t(redBlue >> 46 & 0xFF) << 16 | uint32_t(greenAlpha >> 46 & 0xFF) << 24;
}

#if defined(__SSE2__)
// The same from two rows of two adjacent pixels: the columns' vertical sums first (16-bit
// pairs of top and bottom against 128 - wy and wy), then the horizontal one.
inline uint32_t bilinearPixelSse2(const uint8_t *top, const uint8_t *bottom, uint32_t wx,
                                  uint32_t wy) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i rows =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(top)),
                          _mm_loadl_epi64(reinterpret_cast<const __m128i *>(bottom)));
    const __m128i vertical = _mm_set1_epi32(int(wy << 16 | (128 - wy)));
    const __m128i left = _mm_madd_epi16(_mm_unpacklo_epi8(rows, zero), vertical);
    const __m128i right = _mm_madd_epi16(_mm_unpackhi_epi8(rows, zero), vertical);
    const __m128i columns = _mm_packs_epi32(left, right);
    const __m128i pairs = _mm_unpacklo_epi16(columns, _mm_srli_si128(columns, 8));
    __m128i sum = _mm_madd_epi16(pairs, _mm_set1_epi32(int(wx << 16 | (128 - wx))));
    sum = _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(8192)), 14);
    sum = _mm_packs_epi32(sum, sum);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
}
#endif

// A premultiplied pixel made straight, when it is not opaque.
inline uint32_t straight(uint32_t pixel) {
    const uint8_t alpha = uint8_t(pixel >> 24);
    if (alpha == 255) return pixel;
    uint8_t bytes[4];
    storePixel(bytes, pixel);
    unpremultiplyPixels(bytes, 1);
    return loadPixel(bytes);
}

// The source positions of one result row: position of column 0 and the step per column, in
// fixed point.
struct RowWalk {
    int64_t x, y, stepX, stepY;

    int64_t xAt(int u) const { return x + stepX * u; }
    int64_t yAt(int u) const { return y + stepY * u; }
};

int64_t fixedPoint(double value) {
    return int64_t(std::llround(value * double(kOne)));
}

// The columns [first, last) whose four neighbours all lie inside the source: the position
// within [0, size - 1) on both axes. Estimated in reals, then held to the fixed-point test
// (the test is convex along the row, so its two ends settle it).
void insideSpan(const RowWalk &walk, int width, int sourceWidth, int sourceHeight, int &first,
                int &last) {
    const int64_t limitX = int64_t(sourceWidth - 1) << kFractionBits;
    const int64_t limitY = int64_t(sourceHeight - 1) << kFractionBits;
    auto inside = [&](int u) {
        const int64_t x = walk.xAt(u), y = walk.yAt(u);
        return x >= 0 && x < limitX && y >= 0 && y < limitY;
    };
    double low = 0, high = width;
    auto bound = [&](int64_t start, int64_t step, int64_t limit) {
        if (step == 0) {
            if (start < 0 || start >= limit) high = low;
            return;
        }
        const double a = -double(start) / double(step), b = double(limit - start) / double(step);
        low = std::max(low, std::min(a, b));
        high = std::min(high, std::max(a, b));
    };
    bound(walk.x, walk.stepX, limitX);
    bound(walk.y, walk.stepY, limitY);
    first = int(std::clamp(std::ceil(low), 0.0, double(width)));
    last = std::max(first, int(std::clamp(std::ceil(high), 0.0, double(width))));
    while (first < last && !inside(first)) ++first;
    while (last > first && !inside(last - 1)) --last;
}

void sampleRow(const Image &image, const RowWalk &walk, int width, uint8_t *target) {
    const int sourceWidth = image.width(), sourceHeight = image.height();
    const size_t sourceRow = size_t(sourceWidth) * 4;
    const uint8_t *source = image.pixels().data();
    auto fetch = [&](int64_t x, int64_t y) -> uint32_t {
        if (x < 0 || y < 0 || x >= sourceWidth || y >= sourceHeight) return 0;
        return loadPixel(source + size_t(y) * sourceRow + size_t(x) * 4);
    };
    // Near the source's border: neighbours outside are transparent; a point a pixel or more
    // outside leaves the pixel as it is.
    auto edgePixel = [&](int u) {
        const int64_t x = walk.xAt(u), y = walk.yAt(u);
        if (x <= -kOne || y <= -kOne || x >= (int64_t(sourceWidth) << kFractionBits) ||
            y >= (int64_t(sourceHeight) << kFractionBits)) {
            return;
        }
        const int64_t ix = x >> kFractionBits, iy = y >> kFractionBits;
        const uint32_t wx = uint32_t(x >> (kFractionBits - 7)) & 127;
        const uint32_t wy = uint32_t(y >> (kFractionBits - 7)) & 127;
        storePixel(target + size_t(u) * 4,
                   straight(bilinearPixel(fetch(ix, iy), fetch(ix + 1, iy), fetch(ix, iy + 1),
                                          fetch(ix + 1, iy + 1), wx, wy)));
    };
    int first = 0, last = 0;
    insideSpan(walk, width, sourceWidth, sourceHeight, first, last);
    for (int u = 0; u < first; ++u) edgePixel(u);
    int64_t x = walk.xAt(first), y = walk.yAt(first);
    for (int u = first; u < last; ++u, x += walk.stepX, y += walk.stepY) {
        const uint32_t wx = uint32_t(x >> (kFractionBits - 7)) & 127;
        const uint32_t wy = uint32_t(y >> (kFractionBits - 7)) & 127;
        const uint8_t *p =
            source + size_t(y >> kFractionBits) * sourceRow + size_t(x >> kFractionBits) * 4;
#if defined(__SSE2__)
        const uint32_t pixel = bilinearPixelSse2(p, p + sourceRow, wx, wy);
#else
        const uint32_t pixel =
            bilinearPixel(loadPixel(p), loadPixel(p + 4), loadPixel(p + sourceRow),
                          loadPixel(p + sourceRow + 4), wx, wy);
#endif
        storePixel(target + size_t(u) * 4, straight(pixel));
    }
    for (int u = last; u < width; ++u) edgePixel(u);
}

}  // namespace

void sampleBilinear(const Image &source, Image &result, const Affine &inverse) {
    const int width = result.width();
    const double sourceWidth = source.width(), sourceHeight = source.height();
    for (int v = 0; v < result.height(); ++v) {
        uint8_t *target = result.pixels().data() + size_t(v) * size_t(width) * 4;
        // Index coordinates of column 0's centre, and the step per column.
        const double x = inverse.xx * 0.5 + inverse.xy * (v + 0.5) + inverse.x0 - 0.5;
        const double y = inverse.yx * 0.5 + inverse.yy * (v + 0.5) + inverse.y0 - 0.5;
        const double reachX = std::abs(inverse.xx) * width, reachY = std::abs(inverse.yx) * width;
        if (std::abs(x) + reachX < kWalkLimit && std::abs(y) + reachY < kWalkLimit) {
            const RowWalk walk{fixedPoint(x), fixedPoint(y), fixedPoint(inverse.xx),
                               fixedPoint(inverse.yx)};
            sampleRow(source, walk, width, target);
            continue;
        }
        // Steps too long to walk in fixed point: each pixel whose point lies near the source
        // on its own (a row that stays far outside draws nothing).
        for (int u = 0; u < width; ++u) {
            const double px = x + inverse.xx * u, py = y + inverse.yx * u;
            if (px > -1 && px < sourceWidth && py > -1 && py < sourceHeight) {
                sampleRow(source, RowWalk{fixedPoint(px), fixedPoint(py), 0, 0}, 1,
                          target + size_t(u) * 4);
            }
        }
    }
}

}  // namespace platform::raster
