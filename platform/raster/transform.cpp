/*
 * transform.cpp: an image drawn through an affine transform onto a new transparent image.
 *
 *   Entry             transformImage
 *   Whole pixels      gridMove, moveWholePixels (quarter turns, mirrors, whole translations)
 *   Sampling          sampleNearest, sampleBilinear, bilinearPixel
 *
 * Each result pixel looks up the source at the inverse image of its centre. The whole-pixel
 * path copies pixels in tiles, so that a quarter turn reads the source in cache-sized blocks.
 * Bilinear sampling works on premultiplied pixels with 7-bit weights, four channels at a time in
 * the lanes of 64-bit words; pixels outside the source count as transparent.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "pixel_math.h"
#include "platform/raster.h"

namespace platform::raster {
namespace {

uint32_t load(const uint8_t *at) {
    uint32_t word;
    std::memcpy(&word, at, 4);
    return word;
}

void store(uint8_t *at, uint32_t word) {
    std::memcpy(at, &word, 4);
}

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

void moveWholePixels(const Image &image, Image &result, const GridMove &move) {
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
                    store(to, load(from));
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
            store(target, load(source + index * 4));
        }
    }
}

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

void sampleBilinear(const Image &image, Image &result, const Affine &inverse) {
    const SourceCoordinates at(inverse, result.width());
    const int width = image.width(), height = image.height();
    const size_t sourceRow = size_t(width) * 4;
    const uint8_t *source = image.pixels().data();
    uint8_t *target = result.pixels().data();
    // The source pixel at (x, y), transparent outside.
    auto fetch = [&](int x, int y) -> uint32_t {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return load(source + size_t(y) * sourceRow + size_t(x) * 4);
    };
    for (int v = 0; v < result.height(); ++v) {
        const double rowX = at.rowX(v), rowY = at.rowY(v);
        for (int u = 0; u < result.width(); ++u, target += 4) {
            const double x = at.columnX[size_t(u)] + rowX, y = at.columnY[size_t(u)] + rowY;
            if (!(x > -1 && x < width && y > -1 && y < height)) continue;
            // Positions in 1/128 pixel, floored (the coordinates are above -1).
            const int qx = int((x + 1) * 128) - 128, qy = int((y + 1) * 128) - 128;
            const int ix = qx >> 7, iy = qy >> 7;
            const uint32_t wx = uint32_t(qx & 127), wy = uint32_t(qy & 127);
            if (ix >= 0 && iy >= 0 && ix + 1 < width && iy + 1 < height) {
                const uint8_t *p = source + size_t(iy) * sourceRow + size_t(ix) * 4;
                store(target, bilinearPixel(load(p), load(p + 4), load(p + sourceRow),
                                            load(p + sourceRow + 4), wx, wy));
            } else {
                store(target, bilinearPixel(fetch(ix, iy), fetch(ix + 1, iy), fetch(ix, iy + 1),
                                            fetch(ix + 1, iy + 1), wx, wy));
            }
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
    unpremultiplyPixels(result.pixels().data(), result.pixels().size() / 4);
    return result;
}

}  // namespace platform::raster
