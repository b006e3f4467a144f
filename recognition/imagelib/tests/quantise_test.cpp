// Median-cut palettes of 24-bit images.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "pixels.h"
#include "synthetic_images.h"
#include "vktimgio.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using vqtest::Pict;
using vqtest::pixelAt;

// An image whose pixel i (row-major) has colour colors[i % size].
Pict colourImage(int32_t w, int32_t h, const std::vector<uint32_t> &colors) {
    // The index wraps, so the colours repeat along the rows: in an image 7 wide with 3 colours,
    // pixel (2, 1) is number 9 and takes colour 0.
    return vqtest::makePixels(w, h, 24, [&](int32_t x, int32_t y) {
        return colors[static_cast<size_t>(y * w + x) % colors.size()];
    });
}

PaletteEntry entryOf(const CPict &p, int32_t x, int32_t y) {
    return p.palette[pixelAt(p, x, y)];
}

// Entries hold multiples of 4: 200 and 100 survive as they are, but 50 / 4 is 12, and 12 * 4 gives
// the blue of 48.
TEST(Quantise, OneColourGivesOneEntry) {
    Pict src = colourImage(7, 5, {0xC86432});  // 200, 100, 50
    Pict out;
    ASSERT_EQ(Convert24BitColorImageTo8BitColorImage(src.get(), out.get()), VI_OK);
    ASSERT_EQ(out->palnum, 1);
    EXPECT_EQ(out->palette[0].red, 200);
    EXPECT_EQ(out->palette[0].green, 100);
    EXPECT_EQ(out->palette[0].blue, 48);
    EXPECT_EQ(out->depth, 8);
    // Seven pixels of one byte lie in a row of 8 bytes, which leaves the one padding byte checked
    // at the end.
    EXPECT_EQ(out->cje, 8);
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 7; ++x) ASSERT_EQ(pixelAt(*out, x, y), 0u);
    }
    EXPECT_EQ(out.row(4)[7], 0);  // padding: the brightest entry
}

// A cell spans 4 levels of a channel: 200 / 4 and 201 / 4 are both 50, while 204 / 4 is 51. In the
// third case only one pixel in four has the first colour, and it still gets its own entry.
TEST(Quantise, HistogramCellsDecideWhatIsOneColour) {
    struct Case {
        std::vector<uint32_t> colors;
        int16_t entries;
    } cases[] = {
        {{0xC80000, 0xCC0000}, 2},  // red 200 and 204: two cells
        {{0xC80000, 0xC90000}, 1},  // red 200 and 201: one cell
        {{0xC80000, 0xCC0000, 0xCC0000, 0xCC0000}, 2},
        {{0x000000, 0xFFFFFF}, 2},
    };
    for (const Case &c : cases) {
        Pict src = colourImage(8, 4, c.colors);
        Pict out;
        ASSERT_EQ(Convert24BitColorImageTo8BitColorImage(src.get(), out.get()), VI_OK);
        EXPECT_EQ(out->palnum, c.entries) << std::hex << c.colors[0] << " " << c.colors[1];
    }
}

TEST(Quantise, SeparatedColoursKeepTheirOwnEntries) {
    // 60 well separated colours: each gets an entry holding its levels times 4.
    std::vector<uint32_t> colors;
    // The three factors are odd, so no channel repeats a level within 60 steps modulo 256. For i =
    // 1 the colour is 37, 91, 61 and its entry must hold 36, 88, 60.
    for (uint32_t i = 0; i < 60; ++i) {
        colors.push_back(((i * 37) % 256) << 16 | ((i * 91) % 256) << 8 | ((i * 53 + 8) % 256));
    }
    Pict src = colourImage(30, 20, colors);
    Pict out;
    ASSERT_EQ(Convert24BitColorImageTo8BitColorImage(src.get(), out.get()), VI_OK);
    EXPECT_EQ(out->palnum, 60);
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 30; ++x) {
            const uint32_t c = pixelAt(*src, x, y);
            const PaletteEntry e = entryOf(*out, x, y);
            ASSERT_EQ(e.red, static_cast<int16_t>((c >> 16) / 4 * 4));
            ASSERT_EQ(e.green, static_cast<int16_t>(((c >> 8) & 0xFF) / 4 * 4));
            ASSERT_EQ(e.blue, static_cast<int16_t>((c & 0xFF) / 4 * 4));
        }
    }
}

// There are twice as many colours as entries, so colours have to share. Neighbouring levels are 36
// apart, from 0 to 252, and the limit of 40 lets an entry lie just over one such step away in each
// channel.
TEST(Quantise, ManyColoursGiveAFullPalette) {
    std::vector<uint32_t> colors;
    for (uint32_t r = 0; r < 8; ++r) {
        for (uint32_t g = 0; g < 8; ++g) {
            for (uint32_t b = 0; b < 8; ++b)
                colors.push_back((r * 36) << 16 | (g * 36) << 8 | b * 36);
        }
    }
    Pict src = colourImage(64, 16, colors);  // 512 colours, twice each
    Pict out;
    ASSERT_EQ(Convert24BitColorImageTo8BitColorImage(src.get(), out.get()), VI_OK);
    EXPECT_EQ(out->palnum, 256);
    std::set<uint32_t> used;
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            used.insert(pixelAt(*out, x, y));
            const uint32_t c = pixelAt(*src, x, y);
            const PaletteEntry e = entryOf(*out, x, y);
            // Every colour lands in a box whose mean is within one split of it.
            ASSERT_LE(std::abs(e.red - static_cast<int>(c >> 16)), 40);
            ASSERT_LE(std::abs(e.green - static_cast<int>((c >> 8) & 0xFF)), 40);
            ASSERT_LE(std::abs(e.blue - static_cast<int>(c & 0xFF)), 40);
        }
    }
    // The palette size alone would not show an entry that no pixel refers to, so the indices in
    // use are counted as well.
    EXPECT_EQ(used.size(), 256u);
    for (int i = 0; i < out->palnum; ++i) {
        EXPECT_EQ(out->palette[i].red % 4, 0);
        // 252 is 63 * 4, the highest multiple of 4 that fits a level of 0 to 255.
        EXPECT_LE(out->palette[i].blue, 252);
    }
}

TEST(Quantise, SplittingStopsAtSmallBoxes) {
    // Eight cells in a 2 x 2 x 2 cube: the first box splits once (along blue, which wins the
    // tie), and no box has a side of 3 levels to split further.
    std::vector<uint32_t> colors;
    // 40 / 4 is 10 and 44 / 4 is 11, so the cube is two cells wide each way. Blue changes fastest,
    // which makes colour 1 the triple 40, 40, 44 that the last check looks up at pixel (1, 0).
    for (uint32_t r : {40u, 44u}) {
        for (uint32_t g : {40u, 44u}) {
            for (uint32_t b : {40u, 44u}) colors.push_back(r << 16 | g << 8 | b);
        }
    }
    Pict src = colourImage(8, 8, colors);
    PaletteEntry *palette = nullptr;
    int16_t count = 0;
    // The palette comes back through the pointer without an image record around it, so the test
    // has to free it itself.
    ASSERT_EQ(Create8BitColorPaletteFrom24BitColorImage(src.get(), &palette, &count), VI_OK);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(palette[0].blue, 40);
    EXPECT_EQ(palette[1].blue, 44);
    EXPECT_EQ(palette[0].red, 40);  // the mean of 10 and 11 in levels, truncated: 10 x 4
    VIFreeMemory(palette);

    Pict out;
    ASSERT_EQ(Convert24BitColorImageTo8BitColorImage(src.get(), out.get()), VI_OK);
    EXPECT_EQ(out->palnum, 2);
    EXPECT_EQ(pixelAt(*out, 1, 0), 1u);  // blue 44
}

TEST(Quantise, ThroughTheDepthDispatch) {
    Pict src = colourImage(9, 3, {0xFF0000, 0x00FF00});
    Pict palette, grey;
    // The last argument picks the kind of 8-bit result: 2 gives a palette image, 1 a grey one
    // without a palette. Pure red turns into 0.299 * 255 = 76.2, stored as 76.
    ASSERT_EQ(VIConvertImageDepth(src.get(), palette.get(), 8, 2), VI_OK);
    EXPECT_EQ(palette->palnum, 2);
    ASSERT_EQ(VIConvertImageDepth(src.get(), grey.get(), 8, 1), VI_OK);
    EXPECT_EQ(grey->palette, nullptr);
    EXPECT_EQ(pixelAt(*grey, 0, 0), 76u);
}

// The refused inputs are a grey source, a record without pixels, a null palette pointer and a
// source that is also the destination. `out` goes through two of these calls and must still hold
// no pixels afterwards.
TEST(Quantise, Refusals) {
    Pict grey = vqtest::makeGrayRamp(4, 4);
    Pict out;
    PaletteEntry *palette = nullptr;
    int16_t count = 0;
    EXPECT_EQ(Convert24BitColorImageTo8BitColorImage(grey.get(), out.get()), VI_ERR_PARAM);
    EXPECT_EQ(Create8BitColorPaletteFrom24BitColorImage(grey.get(), &palette, &count),
              VI_ERR_PARAM);
    Pict empty;
    EXPECT_EQ(Convert24BitColorImageTo8BitColorImage(empty.get(), out.get()), VI_ERR_PARAM);
    Pict colour = vqtest::makeImage(2, 2, 24);
    EXPECT_EQ(Create8BitColorPaletteFrom24BitColorImage(colour.get(), nullptr, &count),
              VI_ERR_PARAM);
    EXPECT_EQ(Convert24BitColorImageTo8BitColorImage(colour.get(), colour.get()), VI_ERR_PARAM);
    EXPECT_EQ(out->data, nullptr);
}

#ifdef VQ_FAULT_INJECTION
// The suite name differs from the other tests here, so a filter on Quantise.* leaves this one out.
// Neither failure point may leave a half-built result: pixels and palette must both still be null.
TEST(GeometryFaults, QuantisationReportsNoMemory) {
    Pict src = colourImage(5, 5, {0x102030, 0x405060});
    for (int failAt : {0, 1}) {
        Pict out;
        vktalloc9FailAfter(failAt);
        EXPECT_EQ(Convert24BitColorImageTo8BitColorImage(src.get(), out.get()), VI_ERR_MEMORY);
        // Set back right after the call, so that the failure setting does not reach allocations
        // made later in the test.
        vktalloc9FailAfter(-1);
        EXPECT_EQ(out->data, nullptr);
        EXPECT_EQ(out->palette, nullptr);
    }
}
#endif

}  // namespace
