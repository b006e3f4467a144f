/*
 * transform.cpp: an image drawn through an affine transform onto a new transparent image.
 *
 *   Entry             transformImage
 *   Whole pixels      gridMove, moveWholePixels (quarter turns, mirrors, whole translations),
 *                     quarterTurn (4 x 4 blocks with SSE2)
 *   Sampling          sampleNearest (bilinear sampling: bilinear_sampling.cpp)
 *
 * Each result pixel looks up the source at the inverse image of its centre. The whole-pixel
 * path copies pixels in tiles, so that a quarter turn reads the source in cache-sized blocks.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "bilinear_sampling.h"
#include "pixel_math.h"
#include "platform/raster.h"

namespace platform::raster {
namespace {

// An inverse that sends result pixel (u, v) to source pixel (x, y) = (xx u + xy v + x0,
// yx u + yy v + y0) with whole coefficients.
struct GridMove {
    int xx, xy, yx, yy;
    long long x0, y0;
};

// The whole-pixel form of an inverse transform, when it has one: a signed permutation matrix
// whose translation sends pixel centres onto pixel centres.
std::optional<GridMove> gridMove(const Affine &inverse) {
    auto unit = [](double value) { return value == 0 || value == 1 || value == -1; };
    if (!unit(inverse.xx) || !unit(inverse.xy) || !unit(inverse.yx) || !unit(inverse.yy)) {
        return std::nullopt;
    }
    if (std::abs(inverse.xx) + std::abs(inverse.xy) != 1 ||
        std::abs(inverse.yx) + std::abs(inverse.yy) != 1) {
        return std::nullopt;
    }
    // Source index of result pixel (0, 0): the centre (0.5, 0.5) mapped, less 0.5.
    const double x0 = inverse.xx * 0.5 + inverse.xy * 0.5 + inverse.x0 - 0.5;
    const double y0 = inverse.yx * 0.5 + inverse.yy * 0.5 + inverse.y0 - 0.5;
    if (!(std::abs(x0) < 1e9) || !(std::abs(y0) < 1e9) || x0 != std::floor(x0) ||
        y0 != std::floor(y0)) {
        return std::nullopt;
    }
    return GridMove{int(inverse.xx), int(inverse.xy), int(inverse.yx),
                    int(inverse.yy), (long long)x0,   (long long)y0};
}

// The range [first, last) of u in [0, width) for which coefficient * u + base lies in
// [0, size).
void clampRange(int coefficient, long long base, long long size, long long &first,
                long long &last) {
    if (coefficient == 0) {
        if (base < 0 || base >= size) last = first;
    } else if (coefficient == 1) {
        first = std::max(first, -base);
        last = std::min(last, size - base);
    } else {
        first = std::max(first, base - size + 1);
        last = std::min(last, base + 1);
    }
}

#if defined(__SSE2__)
// A quarter turn (source x from v, source y from u) in blocks of 4 x 4 pixels: four source rows
// of four pixels read, turned in registers, and written as four result rows of four.
void quarterTurn(const Image &image, Image &result, const GridMove &move) {
    constexpr int kTile = 64;
    const size_t sourceRow = size_t(image.width()) * 4, resultRow = size_t(result.width()) * 4;
    const uint8_t *source = image.pixels().data();
    uint8_t *target = result.pixels().data();
    // The result rectangle whose source lies inside: u reaches the rows, v the columns.
    long long uFirst = 0, uLast = result.width(), vFirst = 0, vLast = result.height();
    clampRange(move.yx, move.y0, image.height(), uFirst, uLast);
    clampRange(move.xy, move.x0, image.width(), vFirst, vLast);
    auto sourceOf = [&](long long u, long long v) {
        return source + size_t(move.yx * u + move.y0) * sourceRow +
               size_t(move.xy * v + move.x0) * 4;
    };
    auto copyPixel = [&](long long u, long long v) {
        storePixel(target + size_t(v) * resultRow + size_t(u) * 4, loadPixel(sourceOf(u, v)));
    };
    for (long long tileTop = vFirst; tileTop < vLast; tileTop += kTile) {
        const long long tileBottom = std::min(vLast, tileTop + kTile);
        for (long long tileLeft = uFirst; tileLeft < uLast; tileLeft += kTile) {
            const long long tileRight = std::min(uLast, tileLeft + kTile);
            long long v = tileTop;
            for (; v + 4 <= tileBottom; v += 4) {
                // The leftmost of the four source columns these rows take.
                const long long firstColumn = move.xy > 0 ? v : v + 3;
                long long u = tileLeft;
                for (; u + 4 <= tileRight; u += 4) {
                    __m128i r[4];
                    for (int k = 0; k < 4; ++k) {
                        r[k] = _mm_loadu_si128(
                            reinterpret_cast<const __m128i *>(sourceOf(u + k, firstColumn)));
                    }
                    const __m128i t0 = _mm_unpacklo_epi32(r[0], r[1]);
                    const __m128i t1 = _mm_unpacklo_epi32(r[2], r[3]);
                    const __m128i t2 = _mm_unpackhi_epi32(r[0], r[1]);
                    const __m128i t3 = _mm_unpackhi_epi32(r[2], r[3]);
                    const __m128i columns[4] = {
                        _mm_unpacklo_epi64(t0, t1), _mm_unpackhi_epi64(t0, t1),
                        _mm_unpacklo_epi64(t2, t3), _mm_unpackhi_epi64(t2, t3)};
                    for (int i = 0; i < 4; ++i) {
                        _mm_storeu_si128(reinterpret_cast<__m128i *>(
                                             target + size_t(v + i) * resultRow + size_t(u) * 4),
                                         columns[move.xy > 0 ? i : 3 - i]);
                    }
                }
                for (; u < tileRight; ++u) {
                    for (int i = 0; i < 4; ++i) copyPixel(u, v + i);
                }
            }
            for (; v < tileBottom; ++v) {
                for (long long u = tileLeft; u < tileRight; ++u) copyPixel(u, v);
            }
        }
    }
}
#endif

void moveWholePixels(const Image &image, Image &result, const GridMove &move) {
#if defined(__SSE2__)
    if (move.xx == 0) {
        quarterTurn(image, result, move);
        return;
    }
#endif
    constexpr int kTile = 64;
    const long long sourceWidth = image.width(), sourceHeight = image.height();
    const size_t sourceRow = size_t(image.width()) * 4;
    const long long step = (long long)move.xx * 4 + (long long)move.yx * (long long)sourceRow;
    const uint8_t *source = image.pixels().data();
    uint8_t *target = result.pixels().data();
    for (int tileTop = 0; tileTop < result.height(); tileTop += kTile) {
        const int tileBottom = std::min(result.height(), tileTop + kTile);
        for (int tileLeft = 0; tileLeft < result.width(); tileLeft += kTile) {
            const int tileRight = std::min(result.width(), tileLeft + kTile);
            for (int v = tileTop; v < tileBottom; ++v) {
                // Source pixel of u = 0 on this row, and the u whose source lies inside.
                const long long baseX = move.xy * (long long)v + move.x0;
                const long long baseY = move.yy * (long long)v + move.y0;
                long long first = tileLeft, last = tileRight;
                clampRange(move.xx, baseX, sourceWidth, first, last);
                clampRange(move.yx, baseY, sourceHeight, first, last);
                if (first >= last) continue;
                const long long x = move.xx * first + baseX, y = move.yx * first + baseY;
                const uint8_t *from = source + size_t(y) * sourceRow + size_t(x) * 4;
                uint8_t *to = target + (size_t(v) * size_t(result.width()) + size_t(first)) * 4;
                if (step == 4) {
                    std::memcpy(to, from, size_t(last - first) * 4);
                    continue;
                }
                for (long long u = first; u < last; ++u, to += 4, from += step) {
                    storePixel(to, loadPixel(from));
                }
            }
        }
    }
}

// Source index coordinates (pixel centres at whole numbers) of every result pixel: the u part
// for each column, the v part per row.
struct SourceCoordinates {
    std::vector<double> columnX, columnY;
    Affine inverse;

    SourceCoordinates(const Affine &inverted, int width) : inverse(inverted) {
        columnX.resize(size_t(width));
        columnY.resize(size_t(width));
        for (int u = 0; u < width; ++u) {
            columnX[size_t(u)] = inverse.xx * (u + 0.5);
            columnY[size_t(u)] = inverse.yx * (u + 0.5);
        }
    }
    double rowX(int v) const { return inverse.xy * (v + 0.5) + inverse.x0 - 0.5; }
    double rowY(int v) const { return inverse.yy * (v + 0.5) + inverse.y0 - 0.5; }
};

void sampleNearest(const Image &image, Image &result, const Affine &inverse) {
    const SourceCoordinates at(inverse, result.width());
    const double width = image.width(), height = image.height();
    const uint8_t *source = image.pixels().data();
    uint8_t *target = result.pixels().data();
    for (int v = 0; v < result.height(); ++v) {
        // The pixel under the point: the index coordinate plus 0.5, floored.
        const double rowX = at.rowX(v) + 0.5, rowY = at.rowY(v) + 0.5;
        for (int u = 0; u < result.width(); ++u, target += 4) {
            const double x = at.columnX[size_t(u)] + rowX, y = at.columnY[size_t(u)] + rowY;
            if (!(x >= 0 && x < width && y >= 0 && y < height)) continue;
            const size_t index = size_t(y) * size_t(image.width()) + size_t(x);
            storePixel(target, loadPixel(source + index * 4));
        }
    }
}

}  // namespace

Image transformImage(const Image &image, int width, int height, const Affine &transform,
                     Sampling sampling) {
    Image result(width, height);
    const std::optional<Affine> inverse = transform.inverse();
    if (image.empty() || result.empty() || !inverse) return result;
    if (const std::optional<GridMove> move = gridMove(*inverse)) {
        moveWholePixels(image, result, *move);
        return result;
    }
    if (sampling == Sampling::Nearest) {
        sampleNearest(image, result, *inverse);
        return result;
    }
    if (image.isOpaque()) {
        sampleBilinear(image, result, *inverse);
    } else {
        Image premultipliedImage = image;
        premultiplyPixels(premultipliedImage.pixels().data(),
                          premultipliedImage.pixels().size() / 4);
        sampleBilinear(premultipliedImage, result, *inverse);
    }
    return result;
}

}  // namespace platform::raster
