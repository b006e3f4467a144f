/*
 * zq_image_blank.cpp: whether a scanned side is blank, and the grey histogram behind it.
 *
 *   Blank test        ZQImage::isBlankImage
 *   Histogram         ZQImage::makeGrayMap
 *
 * The test reads a copy shrunk to at most 400 x 240 pixels inside a 5 % margin, so at most
 * 360 x 200 pixels whatever the scan's size.
 */
#include <algorithm>
#include <cmath>

#include "vq/zq_image.h"
#include "zq_image_pixels.h"

namespace vq {

namespace {

constexpr int64_t kBlankWidth = 400, kBlankHeight = 240;
constexpr int64_t kBlankTone = 3;
constexpr double kBlankMargin = 0.05;
constexpr double kBlankPercent = 99.5;

}  // namespace

bool ZQImage::isBlankImage(const ImageHold &image) {
    if (!image) return true;
    const ImageHold small = resizeImage(image, kBlankWidth, kBlankHeight);
    if (!small) return false;  // too thin to shrink: nothing to count
    const int64_t margin = int64_t(std::trunc(small->width() * kBlankMargin));
    const std::map<int64_t, int64_t> levels = makeGrayMap(small, kBlankTone, margin);
    int64_t largest = 0, sum = 0;
    for (const auto &[level, count] : levels) {
        largest = std::max(largest, count);
        sum += count;
    }
    if (sum == 0) return false;
    return double(largest) / double(sum) * 100 > kBlankPercent;
}

std::map<int64_t, int64_t> ZQImage::makeGrayMap(const ImageHold &image, int64_t tone,
                                                int64_t margin) {
    std::map<int64_t, int64_t> levels;
    if (!image || margin < 0) return levels;
    const int64_t W = image->width(), H = image->height();
    if (margin >= W || margin >= H || W - 2 * margin <= 0 || H - 2 * margin <= 0) return levels;
    // Per brightness first, then into levels.
    int64_t counts[256] = {};
    for (int64_t y = margin; y < H - margin; ++y) {
        const uint8_t *pixel =
            image->pixels().data() + (size_t(y) * size_t(W) + size_t(margin)) * 4;
        for (int64_t x = margin; x < W - margin; ++x, pixel += 4) {
            ++counts[image_pixels::brightness(pixel)];
        }
    }
    for (int grey = 0; grey < 256; ++grey) {
        if (counts[grey] == 0) continue;
        int64_t level = grey;
        if (tone > 0) {
            // floor(256 / tone) is 0 beyond a tone of 256, so the level stays within 0..255.
            level =
                int64_t(std::floor(256.0 / double(tone)) * std::floor(grey / 256.0 * double(tone)));
        }
        levels[level] += counts[grey];
    }
    return levels;
}

}  // namespace vq
