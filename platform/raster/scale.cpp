/*
 * scale.cpp: an image stretched to another size.
 *
 *   Entry             scaleImage
 *   Weights           AxisTaps: nearest, bilinear and area taps of one axis
 *   Passes            scaleRows (each result row: the source rows summed, then the columns)
 *
 * The scaling is separable. For each axis a table gives, for every result index, the source
 * indices it reads and their weights (14 bits, summing to 16384). Each result row first sums its
 * source rows into 32-bit channel sums (contiguous, so the compiler vectorises it), then each
 * result pixel sums its columns of that row in 64 bits. Only one row of sums is held besides
 * the source and the result (and a premultiplied copy of a source with transparency).
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "pixel_math.h"
#include "platform/raster.h"

namespace platform::raster {
namespace {

constexpr int kWeightBits = 14;
constexpr uint32_t kWeightOne = 1u << kWeightBits;

// The source indices and weights of every result index along one axis.
struct AxisTaps {
    std::vector<int> first;         // first source index of result index d
    std::vector<int> count;         // how many consecutive source indices it reads
    std::vector<uint32_t> weights;  // count[d] weights from offset[d]
    std::vector<size_t> offset;

    void add(int firstIndex, const std::vector<uint32_t> &taps) {
        first.push_back(firstIndex);
        count.push_back(int(taps.size()));
        offset.push_back(weights.size());
        weights.insert(weights.end(), taps.begin(), taps.end());
    }
};

// Weights from real shares summing to 1: each the rounded running total less the previous one,
// so they sum to exactly kWeightOne; leading and trailing zero weights are dropped.
void addShares(AxisTaps &taps, int firstIndex, const std::vector<double> &shares) {
    std::vector<uint32_t> weights;
    double total = 0;
    uint32_t given = 0;
    for (size_t i = 0; i < shares.size(); ++i) {
        total += shares[i];
        const uint32_t upTo =
            i + 1 == shares.size() ? kWeightOne : uint32_t(std::min(1.0, total) * kWeightOne + 0.5);
        weights.push_back(upTo - std::min(upTo, given));
        given = std::max(given, upTo);
    }
    size_t begin = 0, end = weights.size();
    while (begin + 1 < end && weights[begin] == 0) ++begin;
    while (end > begin + 1 && weights[end - 1] == 0) --end;
    taps.add(firstIndex + int(begin),
             std::vector<uint32_t>(weights.begin() + long(begin), weights.begin() + long(end)));
}

// The taps of an axis of `source` pixels scaled to `target` pixels.
AxisTaps axisTaps(int source, int target, Sampling sampling) {
    AxisTaps taps;
    const double ratio = double(source) / target;  // source pixels per result pixel
    const bool area = sampling == Sampling::HighQuality && target < source;
    for (int d = 0; d < target; ++d) {
        if (sampling == Sampling::Nearest) {
            const int index = std::min(source - 1, int((d + 0.5) * ratio));
            taps.add(index, {kWeightOne});
        } else if (area) {
            // The source interval [start, end) the result pixel covers, shared by overlap.
            const double start = d * ratio, end = (d + 1) * ratio;
            const int firstIndex = int(start);
            const int lastIndex = std::min(source - 1, int(std::ceil(end)) - 1);
            std::vector<double> shares;
            for (int i = firstIndex; i <= lastIndex; ++i) {
                shares.push_back((std::min(end, i + 1.0) - std::max(start, double(i))) / ratio);
            }
            addShares(taps, firstIndex, shares);
        } else {
            // Between the two pixel centres around the result pixel's centre, edges extended.
            const double centre = (d + 0.5) * ratio - 0.5;
            if (centre <= 0) {
                taps.add(0, {kWeightOne});
            } else if (centre >= source - 1) {
                taps.add(source - 1, {kWeightOne});
            } else {
                const int index = int(centre);
                const double fraction = centre - index;
                addShares(taps, index, {1 - fraction, fraction});
            }
        }
    }
    return taps;
}

// Every result row from the premultiplied (or opaque) source.
void scaleRows(const Image &source, Image &result, const AxisTaps &columns, const AxisTaps &rows) {
    const size_t sourceRow = size_t(source.width()) * 4;
    std::vector<uint32_t> sums(sourceRow);
    const uint8_t *pixels = source.pixels().data();
    uint8_t *target = result.pixels().data();
    for (int y = 0; y < result.height(); ++y) {
        const int firstRow = rows.first[size_t(y)];
        const uint32_t *rowWeights = rows.weights.data() + rows.offset[size_t(y)];
        {
            const uint8_t *from = pixels + size_t(firstRow) * sourceRow;
            const uint32_t weight = rowWeights[0];
            for (size_t i = 0; i < sourceRow; ++i) sums[i] = from[i] * weight;
        }
        for (int k = 1; k < rows.count[size_t(y)]; ++k) {
            const uint8_t *from = pixels + size_t(firstRow + k) * sourceRow;
            const uint32_t weight = rowWeights[k];
            for (size_t i = 0; i < sourceRow; ++i) sums[i] += from[i] * weight;
        }
        // Each sum is a channel times 2^14; the columns add another 14 bits.
        constexpr uint64_t kHalf = uint64_t(1) << (2 * kWeightBits - 1);
        for (int x = 0; x < result.width(); ++x, target += 4) {
            const uint32_t *at = sums.data() + size_t(columns.first[size_t(x)]) * 4;
            const uint32_t *weights = columns.weights.data() + columns.offset[size_t(x)];
            uint64_t red = kHalf, green = kHalf, blue = kHalf, alpha = kHalf;
            for (int k = 0; k < columns.count[size_t(x)]; ++k, at += 4) {
                const uint64_t weight = weights[k];
                red += at[0] * weight;
                green += at[1] * weight;
                blue += at[2] * weight;
                alpha += at[3] * weight;
            }
            target[0] = uint8_t(red >> (2 * kWeightBits));
            target[1] = uint8_t(green >> (2 * kWeightBits));
            target[2] = uint8_t(blue >> (2 * kWeightBits));
            target[3] = uint8_t(alpha >> (2 * kWeightBits));
        }
    }
}

}  // namespace

Image scaleImage(const Image &image, int width, int height, Sampling sampling) {
    Image result(width, height);
    if (image.empty() || result.empty()) return result;
    if (width == image.width() && height == image.height()) return image;
    const AxisTaps columns = axisTaps(image.width(), width, sampling);
    const AxisTaps rows = axisTaps(image.height(), height, sampling);
    if (image.isOpaque()) {
        scaleRows(image, result, columns, rows);
        return result;
    }
    Image premultipliedImage = image;
    premultiplyPixels(premultipliedImage.pixels().data(), premultipliedImage.pixels().size() / 4);
    scaleRows(premultipliedImage, result, columns, rows);
    unpremultiplyPixels(result.pixels().data(), result.pixels().size() / 4);
    return result;
}

}  // namespace platform::raster
