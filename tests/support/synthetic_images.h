/*
 * synthetic_images.h: synthetic CPict records for tests, tools and benchmarks.
 *
 *   Random numbers   vqtest::Random
 *   Ownership        vqtest::Pict
 *   Plain records    makeImage, makeGray, makeGrayRamp, setPalette
 *   Colour tables    IndexRect, makePaletteImage, ColorRect, makeRgbImage
 *   Page-like        makeTextBlobs (grey text lines), makeColorCard (24-bit business card)
 *   Bit images       makeRandomBits
 *   Files            scratchPath, readFileBytes, writeFileBytes
 *
 * Every maker is deterministic: the same arguments (and seed) give the same pixels. Pixel
 * buffers and palettes come from the image allocator, as the library's own records do.
 */
#ifndef VQTEST_SYNTHETIC_IMAGES_H
#define VQTEST_SYNTHETIC_IMAGES_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vktimgio.h"

namespace vqtest {

// SplitMix64: a small deterministic generator, the same on every platform.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n).
    int32_t below(int32_t n) { return n <= 0 ? 0 : static_cast<int32_t>(next() % n); }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
    // A byte from the top bits.
    uint8_t byte() { return static_cast<uint8_t>(next() >> 56); }

private:
    uint64_t state_;
};

// A CPict that is initialised on construction and cleared on destruction.
class Pict {
public:
    Pict() { InitCPictInfo(&pict_); }
    ~Pict() { ClearCPictInfo(&pict_); }
    Pict(Pict &&other) noexcept;
    Pict &operator=(Pict &&other) noexcept;
    Pict(const Pict &) = delete;
    Pict &operator=(const Pict &) = delete;

    CPict *get() { return &pict_; }
    const CPict *get() const { return &pict_; }
    CPict *operator->() { return &pict_; }
    const CPict *operator->() const { return &pict_; }
    CPict &operator*() { return pict_; }
    const CPict &operator*() const { return pict_; }
    unsigned char *row(int32_t y) { return pict_.data + static_cast<size_t>(y) * pict_.cje; }
    const unsigned char *row(int32_t y) const {
        return pict_.data + static_cast<size_t>(y) * pict_.cje;
    }

private:
    CPict pict_;
};

// A zero-filled record of the size and depth (CreateNewImageToCPictInfo) with both
// resolutions set to dpi.
Pict makeImage(int32_t width, int32_t height, int16_t depth, int16_t dpi = 300);

// An 8-bit grey record whose pixel (x, y) is level(x, y); the padding stays 0.
Pict makeGray(int32_t width, int32_t height, const std::function<uint8_t(int32_t, int32_t)> &level,
              int16_t dpi = 300);

// A horizontal grey ramp from 0 at the left to 255 at the right.
Pict makeGrayRamp(int32_t width, int32_t height, int16_t dpi = 300);

// Gives the record a palette (image allocator); a palette it had is released.
void setPalette(CPict &pict, const std::vector<PaletteEntry> &entries);

// A rectangle (inclusive) of one palette index, or of one colour.
struct IndexRect {
    int32_t left, top, right, bottom;
    uint8_t index;
};
struct ColorRect {
    int32_t left, top, right, bottom;
    uint8_t r, g, b;
};

// An 8-bit palette record of the background index with the rectangles painted over it in
// order.
Pict makePaletteImage(int32_t width, int32_t height, const std::vector<PaletteEntry> &palette,
                      uint8_t background, const std::vector<IndexRect> &rects, int16_t dpi = 300);

// A 24-bit record (R, G, B bytes) of the background colour with the rectangles painted over it
// in order.
Pict makeRgbImage(int32_t width, int32_t height, const ColorRect &background,
                  const std::vector<ColorRect> &rects, int16_t dpi = 300);

// A grey page of paper level with text-like lines of ink-level glyphs (strokes in character
// cells of about 3 mm at the resolution), margins of about 4 mm.
Pict makeTextBlobs(int32_t width, int32_t height, int16_t dpi, uint8_t paper, uint8_t ink,
                   uint32_t seed);

// A 1-bit record whose bits are set with the given probability.
Pict makeRandomBits(int32_t width, int32_t height, uint32_t seed, double density = 0.5);

// A 24-bit business card: off-white paper with a faint gradient and grain, a coloured logo
// and band, and dark text lines.
Pict makeColorCard(int32_t width, int32_t height, int16_t dpi, uint32_t seed);

// A path for a scratch file below $HOME (the test entry point makes HOME a fresh folder per
// test process).
std::string scratchPath(const std::string &name);

std::vector<uint8_t> readFileBytes(const std::string &path);
bool writeFileBytes(const std::string &path, const std::vector<uint8_t> &bytes);

}  // namespace vqtest

#endif
