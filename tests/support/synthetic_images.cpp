/*
 * synthetic_images.cpp: makers of synthetic records.
 *
 *   Ownership      vqtest::Pict
 *   Plain          makeImage, makeGray, makeGrayRamp, setPalette
 *   Text           makeTextBlobs (and the glyph layout shared with the card)
 *   Bits           makeRandomBits
 *   Card           makeColorCard
 *   Files          scratchPath, readFileBytes, writeFileBytes
 */
#include "synthetic_images.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace vqtest {

namespace {

// Builds synthetic images for tests and reads and writes whole files. Each image maker starts from
// makeImage, directly or through makeGray, which sizes and allocates the record, and then paints
// pixels through row(y). makeTextBlobs and makeColorCard share layOutText, which only chooses the
// strokes and leaves painting and clipping to the callback it is given. The random makers draw
// from one generator in a fixed order, so adding, removing or moving a draw changes everything
// drawn after it for the same seed.
struct Box {
    int32_t left, top, right, bottom;  // right and bottom exclusive
};

// Calls paint(box) for each stroke of text-like lines laid out in the area: glyphs of a few
// strokes in cells of the given height, words of 2..8 glyphs, lines 1.7 cells apart.
template <typename Paint>
void layOutText(const Box &area, int32_t cell, Random &random, Paint paint) {
    // The least cell, 4, gives an advance of 3 and a line step of 6. A cell of 0 would give steps
    // of 0 and the loops would not end.
    cell = std::max<int32_t>(cell, 4);
    const int32_t stroke = std::max<int32_t>(1, cell / 7);
    const int32_t advance = cell * 4 / 5;
    for (int32_t top = area.top; top + cell <= area.bottom; top += cell * 17 / 10) {
        // Gives a ragged right edge: a line stops up to about a third of the width short.
        int32_t lineEnd = area.right - random.below((area.right - area.left) / 3 + 1);
        int32_t x = area.left;
        while (x + advance <= lineEnd) {
            int32_t glyphs = 2 + random.below(7);
            // The line end is tested for each glyph too, so a word can be cut short there.
            for (int32_t g = 0; g < glyphs && x + advance <= lineEnd; ++g, x += advance) {
                // The part of the advance left free separates the glyphs: an advance of 28 gives
                // strokes 24 wide.
                const int32_t w = advance - std::max<int32_t>(1, advance / 6);
                const int32_t strokes = 2 + random.below(3);
                for (int32_t s = 0; s < strokes; ++s) {
                    if (random.below(2) == 0) {  // vertical stroke
                        int32_t sx = x + random.below(std::max<int32_t>(1, w - stroke));
                        paint(Box{sx, top, sx + stroke, top + cell});
                    } else {  // horizontal stroke at the top, middle or bottom
                        // Multiplying before halving puts the lowest stroke exactly on the cell's
                        // bottom: cell 10 and stroke 1 give offsets 0, 4 and 9, where halving
                        // first would give 8.
                        int32_t sy = top + random.below(3) * (cell - stroke) / 2;
                        paint(Box{x, sy, x + w, sy + stroke});
                    }
                }
            }
            x += advance;  // word gap
        }
    }
}

// Pixels of a length at the resolution (300 dpi when the record has none).
int32_t millimetres(int16_t dpi, double mm) {
    // Rounded down but at least one pixel: 3 mm at 300 dpi is 35.4, so 35.
    return std::max<int32_t>(1, static_cast<int32_t>((dpi > 0 ? dpi : 300) * mm / 25.4));
}

}  // namespace

// The copy takes over the pointers in the record, palette included, so the source must be reset
// afterwards or both would hold the same buffers.
Pict::Pict(Pict &&other) noexcept : pict_(other.pict_) {
    InitCPictInfo(&other.pict_);
}

Pict &Pict::operator=(Pict &&other) noexcept {
    // On self-assignment the clearing below would destroy the very record about to be copied.
    if (this != &other) {
        // The old contents go first, since the copy overwrites the pointers to them.
        ClearCPictInfo(&pict_);
        pict_ = other.pict_;
        InitCPictInfo(&other.pict_);
    }
    return *this;
}

Pict makeImage(int32_t width, int32_t height, int16_t depth, int16_t dpi) {
    Pict pict;
    // Size, depth and resolution must be set before the allocation call, which is given nothing
    // but the record.
    pict->width = width;
    pict->height = height;
    pict->depth = depth;
    pict->xres = pict->yres = pict->res = dpi;
    // Failure ends the process, so callers get an image without having to test for one.
    if (CreateNewImageToCPictInfo(pict.get()) != VI_OK) std::abort();
    return pict;
}

Pict makeGray(int32_t width, int32_t height, const std::function<uint8_t(int32_t, int32_t)> &level,
              int16_t dpi) {
    Pict pict = makeImage(width, height, 8, dpi);
    for (int32_t y = 0; y < height; ++y) {
        unsigned char *row = pict.row(y);
        // level is called once per pixel, row by row from the top and left to right, which matters
        // to a function that keeps state.
        for (int32_t x = 0; x < width; ++x) row[x] = level(x, y);
    }
    return pict;
}

Pict makeGrayRamp(int32_t width, int32_t height, int16_t dpi) {
    // Dividing by width - 1 makes the last column 255: width 5 gives 0, 63, 127, 191, 255. A width
    // of 1 divides by 1 and gives 0.
    const int32_t span = std::max<int32_t>(1, width - 1);
    return makeGray(
        width, height, [span](int32_t x, int32_t) { return static_cast<uint8_t>(x * 255 / span); },
        dpi);
}

void setPalette(CPict &pict, const std::vector<PaletteEntry> &entries) {
    freeCPictPalette(&pict);
    // An empty list removes the palette and adds none.
    if (entries.empty()) return;
    // The record takes over this block; the next setPalette call releases it through
    // freeCPictPalette.
    pict.palette = static_cast<PaletteEntry *>(ICALLOC(entries.size(), sizeof(PaletteEntry)));
    if (pict.palette == nullptr) std::abort();
    std::memcpy(pict.palette, entries.data(), entries.size() * sizeof(PaletteEntry));
    pict.palnum = static_cast<int16_t>(entries.size());
}

Pict makePaletteImage(int32_t width, int32_t height, const std::vector<PaletteEntry> &palette,
                      uint8_t background, const std::vector<IndexRect> &rects, int16_t dpi) {
    Pict pict = makeImage(width, height, 8, dpi);
    setPalette(*pict, palette);
    for (int32_t y = 0; y < height; ++y) std::memset(pict.row(y), background, width);
    for (const IndexRect &r : rects) {
        // Right and bottom are inclusive here, unlike in Box: left 0 and right 9 paint ten pixels.
        // Parts outside the image are clipped, and later rectangles cover earlier ones.
        for (int32_t y = std::max(0, r.top); y <= std::min(height - 1, r.bottom); ++y)
            for (int32_t x = std::max(0, r.left); x <= std::min(width - 1, r.right); ++x)
                pict.row(y)[x] = r.index;
    }
    return pict;
}

Pict makeRgbImage(int32_t width, int32_t height, const ColorRect &background,
                  const std::vector<ColorRect> &rects, int16_t dpi) {
    Pict pict = makeImage(width, height, 24, dpi);
    auto paint = [&](const ColorRect &r) {
        for (int32_t y = std::max(0, r.top); y <= std::min(height - 1, r.bottom); ++y) {
            for (int32_t x = std::max(0, r.left); x <= std::min(width - 1, r.right); ++x) {
                unsigned char *p = pict.row(y) + 3 * x;
                p[0] = r.r;
                p[1] = r.g;
                p[2] = r.b;
            }
        }
    };
    // Only the colour of background is used; its own edges are ignored. It must be painted before
    // the rectangles or it would cover them.
    paint({0, 0, width - 1, height - 1, background.r, background.g, background.b});
    for (const ColorRect &r : rects) paint(r);
    return pict;
}

Pict makeTextBlobs(int32_t width, int32_t height, int16_t dpi, uint8_t paper, uint8_t ink,
                   uint32_t seed) {
    Pict pict = makeGray(
        width, height, [paper](int32_t, int32_t) { return paper; }, dpi);
    Random random(seed);
    const int32_t margin = millimetres(dpi, 4);
    const Box area{margin, margin, width - margin, height - margin};
    layOutText(area, millimetres(dpi, 3), random, [&](const Box &b) {
        // Strict upper bounds fit the exclusive edges of Box, and the clipping keeps strokes
        // inside the rows.
        for (int32_t y = std::max(b.top, 0); y < std::min(b.bottom, height); ++y) {
            unsigned char *row = pict.row(y);
            for (int32_t x = std::max(b.left, 0); x < std::min(b.right, width); ++x) row[x] = ink;
        }
    });
    return pict;
}

Pict makeRandomBits(int32_t width, int32_t height, uint32_t seed, double density) {
    Pict pict = makeImage(width, height, 1);
    Random random(seed);
    for (int32_t y = 0; y < height; ++y) {
        unsigned char *row = pict.row(y);
        for (int32_t x = 0; x < width; ++x) {
            // The leftmost pixel is the highest bit: x = 10 is mask 0x20 of byte 1. Bits are only
            // ever set, so the image must start zeroed. Each pixel takes one draw whatever the
            // density, so with the same seed a higher density keeps the set bits and adds more.
            if (random.unit() < density) row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        }
    }
    return pict;
}

Pict makeColorCard(int32_t width, int32_t height, int16_t dpi, uint32_t seed) {
    Pict pict = makeImage(width, height, 24, dpi);
    Random random(seed);
    // Clamps the colour but not the position; callers must keep x and y inside the image.
    auto put = [&](int32_t x, int32_t y, int r, int g, int b) {
        unsigned char *p = pict.row(y) + 3 * x;
        p[0] = static_cast<unsigned char>(std::clamp(r, 0, 255));
        p[1] = static_cast<unsigned char>(std::clamp(g, 0, 255));
        p[2] = static_cast<unsigned char>(std::clamp(b, 0, 255));
    };
    // Paper with a faint top-to-bottom gradient and grain.
    for (int32_t y = 0; y < height; ++y) {
        // Runs from 0 to 9: at height 1000, row 500 is darkened by 5 and row 999 by 9.
        const int shade = static_cast<int>(10 * y / std::max<int32_t>(1, height));
        for (int32_t x = 0; x < width; ++x) {
            // One draw serves all three channels, so the grain changes brightness and hardly the
            // tint.
            const int grain = random.below(5) - 2;
            put(x, y, 247 - shade + grain, 245 - shade + grain, 238 - shade + grain);
        }
    }
    // Logo: a blue disc at the top left.
    const int32_t margin = millimetres(dpi, 5);
    const int32_t radius = millimetres(dpi, 6);
    // The disc touches the margin at the left and top: at 300 dpi margin 59 and radius 70 put the
    // centre at 129.
    const int32_t cx = margin + radius;
    const int32_t cy = margin + radius;
    for (int32_t y = cy - radius; y <= cy + radius && y < height; ++y) {
        for (int32_t x = cx - radius; x <= cx + radius && x < width; ++x) {
            const int64_t dx = x - cx;
            const int64_t dy = y - cy;
            if (x >= 0 && y >= 0 && dx * dx + dy * dy <= int64_t{radius} * radius) {
                put(x, y, 30, 80, 160);
            }
        }
    }
    // A red band along the bottom edge.
    const int32_t band = millimetres(dpi, 2);
    // At 300 dpi and height 600 the band covers rows 518 to 540. On an image no higher than the
    // margin nothing is painted.
    for (int32_t y = std::max(0, height - margin - band); y < height - margin && y >= 0; ++y) {
        for (int32_t x = margin; x < width - margin; ++x) put(x, y, 190, 40, 45);
    }
    // Text: a large name line beside the logo, then smaller lines.
    auto paint = [&](const Box &b) {
        for (int32_t y = std::max(b.top, 0); y < std::min(b.bottom, height); ++y) {
            for (int32_t x = std::max(b.left, 0); x < std::min(b.right, width); ++x) {
                put(x, y, 35, 35, 55);
            }
        }
    };
    const int32_t textLeft = cx + radius + margin;
    // The area is 8 mm high for 6 mm letters, so a second line, 1.7 cells down, does not fit.
    layOutText(Box{textLeft, margin, width - margin, margin + millimetres(dpi, 8)},
               millimetres(dpi, 6), random, paint);
    layOutText(
        Box{textLeft, margin + millimetres(dpi, 14), width - margin, height - 2 * margin - band},
        millimetres(dpi, 2.6), random, paint);
    return pict;
}

std::string scratchPath(const std::string &name) {
    const char *home = std::getenv("HOME");
    // HOME can be unset, and a string must not be built from the null that getenv then returns.
    return std::string(home != nullptr ? home : "/tmp") + "/" + name;
}

std::vector<uint8_t> readFileBytes(const std::string &path) {
    // Opened at the end so that tellg gives the size; the seek below goes back to the start before
    // reading.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // A file that cannot be opened looks the same to the caller as an empty one.
    if (!in) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Drops the unfilled tail when fewer bytes arrive than the size promised.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

bool writeFileBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // False as well when the file could not be opened, since the write then fails on the stream.
    return static_cast<bool>(out);
}

}  // namespace vqtest
