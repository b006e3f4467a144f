// Pasting and blending, joining and dividing, and the operations built on them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bit_images.h"
#include "pixels.h"
#include "synthetic_images.h"
#include "vktimgio.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using vqtest::copyOf;
using vqtest::Pict;
using vqtest::pixelAt;

// dst with src pasted at (left, top), clipped, by the plain rule.
Pict expectedPaste(const CPict &dst, const CPict &src, int32_t left, int32_t top) {
    // Going pixel by pixel through the accessors keeps this reference independent of the byte and
    // bit shifting that the real paste needs. It works on a copy, so dst can still be handed to
    // the call under test.
    Pict want = copyOf(dst);
    for (int32_t y = 0; y < src.height; ++y) {
        for (int32_t x = 0; x < src.width; ++x) {
            // Clipping is decided on the destination side: with left = -3, source columns 0..2
            // fall away and column 3 lands on column 0.
            const int32_t dx = left + x, dy = top + y;
            if (dx >= 0 && dy >= 0 && dx < dst.width && dy < dst.height) {
                vqtest::setPixel(*want, dx, dy, pixelAt(src, x, y));
            }
        }
    }
    return want;
}

TEST(Blend, PasteIsClippedToTheDestination) {
    struct Case {
        int16_t depth;
        int32_t left, top;
    } cases[] = {{8, 95, 95}, {24, 95, 95}, {1, 95, 95}, {8, -3, -4}, {1, -5, 2},
                 {24, 2, -9}, {1, 3, 1},    {1, 13, 0},  {8, 100, 0}, {1, -10, 0}};
    // At 95,95 only 5 x 5 pixels land, and at -3,-4 only 7 x 6. The last two cases miss the
    // destination altogether, which still counts as success and changes nothing. The 1-bit
    // positions -5, 3 and 13 are not byte-aligned, so source bits have to be shifted.
    for (const Case &c : cases) {
        Pict dst = vqtest::makeRandomPixels(100, 100, c.depth, 1);
        Pict src = vqtest::makeRandomPixels(10, 10, c.depth, 2);
        Pict want = expectedPaste(*dst, *src, c.left, c.top);
        // Only the left and top of the rectangle matter. The size comes from the source, so right
        // and bottom can stay 0.
        VIRect at{c.left, c.top, 0, 0};
        ASSERT_EQ(CreateBlendImage(dst.get(), &at, src.get(), VI_BLEND_PASTE, 0), VI_OK);
        EXPECT_TRUE(vqtest::buffersEqual(*dst, *want))
            << "depth " << c.depth << " at " << c.left << "," << c.top;
    }
}

TEST(Blend, OneBitPasteKeepsTheBitsBesideTheArea) {
    Pict dst = vqtest::makePixels(16, 2, 1, [](int32_t, int32_t) { return 1u; });
    Pict src = vqtest::makeBits(5, 2);  // white
    VIRect at{3, 0, 0, 0};
    ASSERT_EQ(CreateBlendImage(dst.get(), &at, src.get(), VI_BLEND_PASTE, 0), VI_OK);
    // The five white pixels clear bits 3..7 of the first byte, 11111111 becoming 11100000. The
    // second byte lies outside the area and must not be rewritten.
    EXPECT_EQ(dst.row(0)[0], 0xE0);  // the three leftmost bits stay
    EXPECT_EQ(dst.row(1)[1], 0xFF);
}

TEST(Blend, ByteModesAndWeights) {
    // Weight 0 means plain arithmetic that wraps at 256: 200 + 100 = 300 gives 44, and 100 - 200 =
    // -100 gives 156. Any other weight is the destination's percentage, so 99 gives 198 + 1 = 199.
    // Pasting ignores the weight.
    struct Case {
        int32_t mode, weight;
        int d, s, r;
    } cases[] = {
        {VI_BLEND_ADD, 0, 200, 100, 44},
        {VI_BLEND_ADD, 50, 200, 100, 150},
        {VI_BLEND_ADD, 99, 200, 100, 199},
        {VI_BLEND_SUBTRACT, 0, 100, 200, 156},
        {VI_BLEND_SUBTRACT, 0, 200, 100, 100},
        // 255 - trunc(100 x 0.5 + 55 x 0.5) = 255 - 77
        {VI_BLEND_SUBTRACT, 50, 200, 100, 178},
        {VI_BLEND_PASTE, 70, 200, 100, 100},
    };
    for (const Case &c : cases) {
        for (int16_t depth : {8, 24}) {
            Pict dst = vqtest::makePixels(4, 3, depth, [&](int32_t, int32_t) {
                // Multiplying by 0x010101 puts the same value in all three channels, so one
                // expected byte serves both depths.
                return static_cast<uint32_t>(depth == 8 ? c.d : c.d * 0x010101);
            });
            Pict src = vqtest::makePixels(2, 2, depth, [&](int32_t, int32_t) {
                return static_cast<uint32_t>(depth == 8 ? c.s : c.s * 0x010101);
            });
            VIRect at{1, 1, 0, 0};
            ASSERT_EQ(CreateBlendImage(dst.get(), &at, src.get(), c.mode, c.weight), VI_OK);
            // Column 1 starts at byte 1 with 8 bits per pixel and at byte 3 with 24.
            EXPECT_EQ(dst.row(1)[depth == 8 ? 1 : 3], c.r)
                << "mode " << c.mode << " weight " << c.weight << " depth " << depth;
            EXPECT_EQ(dst.row(0)[0], c.d);  // outside the area
        }
    }
}

TEST(Blend, BitModesFollowTheirRules) {
    // Each (destination, source) pair on its own bit, and the result for mode and weight.
    struct Case {
        int32_t mode, weight;
        uint32_t r00, r01, r10, r11;  // result for (d, s)
    } cases[] = {
        {VI_BLEND_ADD, 0, 0, 1, 1, 1},       {VI_BLEND_SUBTRACT, 0, 0, 0, 1, 0},
        {VI_BLEND_ADD, 50, 0, 1, 1, 1},      {VI_BLEND_ADD, 70, 0, 0, 1, 1},
        {VI_BLEND_ADD, 20, 0, 1, 0, 1},      {VI_BLEND_SUBTRACT, 70, 0, 0, 1, 1},
        {VI_BLEND_SUBTRACT, 20, 1, 0, 1, 0},
    };
    // Unweighted, adding is d OR s and subtracting is d AND NOT s. With a weight the heavier side
    // decides alone: at 70 the destination stays, at 20 the source is taken, inverted for
    // subtraction. An even 50 adds as OR again.
    for (const Case &c : cases) {
        // The pairs start at the head of a byte, inside one, and at the head of the second byte,
        // so both aligned and shifted source bits are tried.
        for (int32_t left : {0, 3, 8}) {
            // Columns left .. left + 3 hold the pairs (0,0), (0,1), (1,0), (1,1).
            Pict dst = vqtest::makePixels(20, 1, 1, [&](int32_t x, int32_t) {
                return static_cast<uint32_t>(x == left + 2 || x == left + 3);
            });
            Pict src = vqtest::makePixels(4, 1, 1, [](int32_t x, int32_t) { return x & 1u; });
            VIRect at{left, 0, 0, 0};
            ASSERT_EQ(CreateBlendImage(dst.get(), &at, src.get(), c.mode, c.weight), VI_OK);
            const uint32_t want[4] = {c.r00, c.r01, c.r10, c.r11};
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(pixelAt(*dst, left + k, 0), want[k])
                    << "mode " << c.mode << " weight " << c.weight << " left " << left << " k "
                    << k;
            }
        }
    }
}

TEST(Blend, PaletteMerge) {
    // All source colours are in the destination's palette: the palette stays as it was.
    Pict dst = vqtest::makeImage(6, 4, 8);
    vqtest::setPalette(*dst, {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {255, 255, 255}});
    // The source pixels are 0, 1 in the first row and 2, 3 in the second, so each palette entry is
    // used once.
    Pict src = vqtest::makePixels(2, 2, 8, [](int32_t x, int32_t y) { return x + 2 * y; });
    vqtest::setPalette(*src, {{255, 255, 255}, {0, 255, 0}, {0, 0, 0}, {255, 0, 0}});
    VIRect at{1, 1, 0, 0};
    ASSERT_EQ(CreateBlendImage(dst.get(), &at, src.get(), VI_BLEND_PASTE, 0), VI_OK);
    ASSERT_EQ(dst->palnum, 4);
    EXPECT_EQ(dst->palette[1].red, 255);
    // Indices are translated by colour, not copied: source entry 0 is white, which is entry 3 in
    // the destination. Green maps to 2, black to 0 and red to 1.
    EXPECT_EQ(pixelAt(*dst, 1, 1), 3u);
    EXPECT_EQ(pixelAt(*dst, 2, 1), 2u);
    EXPECT_EQ(pixelAt(*dst, 1, 2), 0u);
    EXPECT_EQ(pixelAt(*dst, 2, 2), 1u);

    // A new colour is appended; the map takes the first equal entry.
    vqtest::setPalette(*src, {{9, 9, 9}, {0, 0, 0}, {9, 9, 9}, {0, 0, 255}});
    ASSERT_EQ(CreateBlendImage(dst.get(), &at, src.get(), VI_BLEND_PASTE, 0), VI_OK);
    // Entries 0 and 2 of the source are the same colour and share one new slot, 4. Black is found
    // at 0 and blue takes slot 5, so four source entries add only two.
    ASSERT_EQ(dst->palnum, 6);
    EXPECT_EQ(pixelAt(*dst, 1, 1), 4u);
    EXPECT_EQ(pixelAt(*dst, 1, 2), 4u);
    EXPECT_EQ(pixelAt(*dst, 2, 2), 5u);
    EXPECT_EQ(dst->palette[5].blue, 255);
}

TEST(Blend, GreySourceMergesAsGreyLevels) {
    // Sixteen grey entries: the grey levels fill the palette to 256 entries exactly.
    Pict dst = vqtest::makeImage(8, 8, 8);
    std::vector<PaletteEntry> greys;
    for (int i = 0; i < 16; ++i) {
        const auto v = static_cast<int16_t>(i * 17);
        greys.push_back({v, v, v});
    }
    vqtest::setPalette(*dst, greys);
    Pict src = vqtest::makePixels(4, 4, 8, [](int32_t x, int32_t y) { return 60u * x + 7u * y; });
    VIRect at{2, 2, 0, 0};
    ASSERT_EQ(CreateBlendImage(dst.get(), &at, src.get(), VI_BLEND_PASTE, 0), VI_OK);
    ASSERT_EQ(dst->depth, 8);
    // A source without a palette brings in all 256 grey levels, whether its pixels use them or
    // not. Sixteen are present already, so 16 + 240 = 256 just fits.
    EXPECT_EQ(dst->palnum, 256);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            // The merged palette is not in level order, so a pixel has to be looked up before its
            // level can be compared.
            const PaletteEntry &e = dst->palette[pixelAt(*dst, 2 + x, 2 + y)];
            EXPECT_EQ(e.red, static_cast<int16_t>(pixelAt(*src, x, y)));
            EXPECT_EQ(e.blue, e.red);
        }
    }

    // One colour beside the greys: the palette would pass 256 entries, so the image becomes
    // 24-bit, its old pixels in their colours and the pasted ones grey.
    greys[3] = {200, 0, 0};
    // With entry 3 now red, only 15 greys are shared: 16 + 241 = 257 entries, one too many.
    Pict coloured = vqtest::makeImage(8, 8, 8);
    vqtest::setPalette(*coloured, greys);
    coloured.row(0)[0] = 3;
    ASSERT_EQ(CreateBlendImage(coloured.get(), &at, src.get(), VI_BLEND_PASTE, 0), VI_OK);
    ASSERT_EQ(coloured->depth, 24);
    EXPECT_EQ(coloured->palette, nullptr);
    // This pixel had index 3 and now carries that entry's red, 200 = 0xC8, directly.
    EXPECT_EQ(pixelAt(*coloured, 0, 0), 0xC80000u);
    // Destination 3,4 is source 1,2 with the area starting at 2,2, so its level is 60 x 1 + 7 x 2
    // = 74 in all three channels.
    EXPECT_EQ(pixelAt(*coloured, 3, 4), (60u + 14u) * 0x010101u);
}

TEST(Blend, ConversionsOfTheSource) {
    // 24 bits into a palette image go through the median cut, then the merge.
    Pict dst = vqtest::makeImage(10, 10, 8);
    vqtest::setPalette(*dst, {{255, 255, 255}});
    Pict colour = vqtest::makePixels(
        4, 4, 24, [](int32_t x, int32_t) { return x < 2 ? 0xC80000u : 0x0000C8u; });
    VIRect at{0, 0, 0, 0};
    ASSERT_EQ(CreateBlendImage(dst.get(), &at, colour.get(), VI_BLEND_PASTE, 0), VI_OK);
    // The two source colours survive the cut exactly and join the single white entry. Which slot
    // each one gets is not fixed, so the checks below go through the pixels.
    ASSERT_EQ(dst->palnum, 3);
    const PaletteEntry &red = dst->palette[pixelAt(*dst, 0, 0)];
    const PaletteEntry &blue = dst->palette[pixelAt(*dst, 3, 0)];
    EXPECT_EQ(red.red, 200);
    EXPECT_EQ(blue.blue, 200);
    EXPECT_EQ(pixelAt(*dst, 5, 5), 0u);

    // A palette source into a grey destination gives the grey levels of its colours.
    Pict grey = vqtest::makeImage(4, 4, 8);
    Pict pal = vqtest::makePixels(2, 2, 8, [](int32_t x, int32_t) { return x; });
    vqtest::setPalette(*pal, {{255, 0, 0}, {255, 255, 255}});
    ASSERT_EQ(CreateBlendImage(grey.get(), &at, pal.get(), VI_BLEND_PASTE, 0), VI_OK);
    // Pure red weighs 0.299 in the grey level: 0.299 x 255 = 76.2.
    EXPECT_EQ(pixelAt(*grey, 0, 0), 76u);
    EXPECT_EQ(pixelAt(*grey, 1, 0), 255u);

    // A 1-bit source into grey: black 0, white 255.
    Pict bits = vqtest::makePixels(3, 1, 1, [](int32_t x, int32_t) { return x == 1; });
    ASSERT_EQ(CreateBlendImage(grey.get(), &at, bits.get(), VI_BLEND_PASTE, 0), VI_OK);
    // A set bit means black while grey level 0 means black, so the conversion has to turn the
    // values round as well as widen them.
    EXPECT_EQ(pixelAt(*grey, 1, 0), 0u);
    EXPECT_EQ(pixelAt(*grey, 2, 0), 255u);

    // A source that cannot be converted: its status, nothing changed.
    Pict four = vqtest::makeImage(2, 2, 4);
    Pict before = copyOf(*grey);
    // The conversion comes before any write to the destination, which is why a failure there
    // leaves the pixels intact.
    EXPECT_EQ(CreateBlendImage(grey.get(), &at, four.get(), VI_BLEND_PASTE, 0), VI_ERR_PARAM);
    EXPECT_TRUE(vqtest::buffersEqual(*grey, *before));
}

TEST(Blend, PastingAnImageIntoItself) {
    Pict img = vqtest::makeRandomPixels(12, 9, 8, 4);
    // The reference pastes from a copy and so always reads the old pixels.
    Pict want = expectedPaste(*img, *copyOf(*img), 3, 2);
    VIRect at{3, 2, 0, 0};
    // Source and target areas overlap here. A plain forward copy would go wrong: pixel 6,4 takes
    // its value from 3,2, which has by then been overwritten by pixel 0,0.
    ASSERT_EQ(CreateBlendImage(img.get(), &at, img.get(), VI_BLEND_PASTE, 0), VI_OK);
    EXPECT_TRUE(vqtest::buffersEqual(*img, *want));
}

TEST(Blend, Refusals) {
    Pict dst = vqtest::makeRandomPixels(6, 6, 8, 1);
    Pict src = vqtest::makeRandomPixels(2, 2, 8, 2);
    Pict before = copyOf(*dst);
    VIRect at{1, 1, 0, 0};
    Pict four = vqtest::makeImage(6, 6, 4);
    Pict pal = vqtest::makeImage(6, 6, 8);
    vqtest::setPalette(*pal, {{0, 0, 0}});
    Pict empty;
    // Modes on either side of the valid ones are refused, and so are weights outside 0..99. A
    // palette destination takes pasting but not adding, since arithmetic on its indices would not
    // give colours.
    struct Case {
        CPict *dst;
        const VIRect *at;
        const CPict *src;
        int32_t mode, weight;
    } cases[] = {
        {dst.get(), &at, src.get(), 3, 0},
        {dst.get(), &at, src.get(), -1, 0},
        {dst.get(), &at, src.get(), 1, 100},
        {dst.get(), &at, src.get(), 1, -1},
        {dst.get(), nullptr, src.get(), 0, 0},
        {dst.get(), &at, empty.get(), 0, 0},
        {empty.get(), &at, src.get(), 0, 0},
        {four.get(), &at, src.get(), 0, 0},
        {pal.get(), &at, src.get(), VI_BLEND_ADD, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CreateBlendImage(c.dst, c.at, c.src, c.mode, c.weight), VI_ERR_PARAM)
            << "mode " << c.mode << " weight " << c.weight;
    }
    // dst is valid in the first six rows, so this shows that arguments are checked before pixels
    // are written.
    EXPECT_TRUE(vqtest::buffersEqual(*dst, *before));
}

TEST(ReversePartImageBW, InvertsTheRectangleWhicheverWayItIsGiven) {
    for (int16_t depth : {1, 8, 24}) {
        Pict a = vqtest::makeRandomPixels(21, 9, depth, 3);
        Pict b = copyOf(*a);
        Pict original = copyOf(*a);
        // Both name the same area by opposite corners. The call sorts the caller's rectangle in
        // place, so backward reads 3, 2, 14, 6 afterwards.
        VIRect forward{3, 2, 14, 6}, backward{14, 6, 3, 2};
        ASSERT_EQ(VIReversePartImageBW(a.get(), &forward), VI_OK);
        ASSERT_EQ(VIReversePartImageBW(b.get(), &backward), VI_OK);
        EXPECT_TRUE(vqtest::buffersEqual(*a, *b)) << depth;
        EXPECT_EQ(backward.left, 3);
        EXPECT_EQ(backward.bottom, 6);
        // ~v sets all the upper bits of the 32-bit value, so the result is cut back to the pixel's
        // own depth.
        const uint32_t mask = depth == 1 ? 1 : depth == 8 ? 0xFF : 0xFFFFFF;
        for (int32_t y = 0; y < 9; ++y) {
            for (int32_t x = 0; x < 21; ++x) {
                // All four edges belong to the area: columns 3..14 and rows 2..6.
                const bool inside = x >= 3 && x <= 14 && y >= 2 && y <= 6;
                const uint32_t v = pixelAt(*original, x, y);
                ASSERT_EQ(pixelAt(*a, x, y), inside ? ~v & mask : v)
                    << depth << " " << x << "," << y;
            }
        }
    }
}

// ---- joins and divides ----

TEST(Join, SideBySideOneBit) {
    // The seam falls at column 13, in the middle of a byte, so the right image has to be shifted
    // as it is copied in.
    Pict left = vqtest::makeRandomPixels(13, 7, 1, 5);
    Pict right = vqtest::makeRandomPixels(11, 5, 1, 6);
    left->xres = 200;
    Pict joined;
    ASSERT_EQ(MakeConnectPictFromLRImage(left.get(), right.get(), joined.get()), VI_OK);
    EXPECT_EQ(joined->width, 24);
    EXPECT_EQ(joined->height, 7);
    EXPECT_EQ(joined->depth, 1);
    EXPECT_EQ(joined->xres, 200);
    Pict want = vqtest::makePixels(24, 7, 1, [&](int32_t x, int32_t y) {
        if (x < 13) return pixelAt(*left, x, y);
        // The right image is two rows shorter, and the space below it is filled with 0, which is
        // white at 1 bit.
        return y < 5 ? pixelAt(*right, x - 13, y) : 0u;
    });
    EXPECT_TRUE(vqtest::buffersEqual(*joined, *want));
}

TEST(Join, DepthsOfTheResult) {
    struct Case {
        int16_t a, b;
        bool paletteA;
        int16_t depth;  // 0: refused
    } cases[] = {
        {1, 1, false, 1}, {1, 8, false, 8}, {8, 24, false, 24}, {8, 8, true, 24},
        {4, 4, false, 4}, {4, 8, false, 0}, {24, 1, false, 24},
    };
    // The deeper source sets the result, and the other is converted up to it. A palette on either
    // 8-bit source would not fit the other's pixels, so that join goes to 24 bits. Two 4-bit
    // images join as they are, but 4 bits cannot be converted to match 8.
    for (const Case &c : cases) {
        Pict a = vqtest::makeRandomPixels(7, 6, c.a, 1);
        Pict b = vqtest::makeRandomPixels(5, 4, c.b, 2);
        // The random pixels may hold any byte value, so the palette needs all 256 entries.
        if (c.paletteA) vqtest::setPalette(*a, std::vector<PaletteEntry>(256, {1, 2, 3}));
        for (bool sideBySide : {true, false}) {
            // Starting with an image in the destination shows that a refused join clears it,
            // unlike the refused divides further down.
            Pict joined = vqtest::makeImage(2, 2, 8);
            const int16_t status = sideBySide
                                       ? MakeConnectPictFromLRImage(a.get(), b.get(), joined.get())
                                       : MakeConnectPictFromULImage(a.get(), b.get(), joined.get());
            if (c.depth == 0) {
                EXPECT_NE(status, VI_OK);
                EXPECT_EQ(joined->data, nullptr);
                continue;
            }
            ASSERT_EQ(status, VI_OK) << c.a << "+" << c.b;
            EXPECT_EQ(joined->depth, c.depth);
            EXPECT_EQ(joined->palette, nullptr);
            // Side by side the widths add up, 7 + 5 = 12, and the larger height 6 counts. One
            // above the other it is width 7 and height 6 + 4 = 10.
            EXPECT_EQ(joined->width, sideBySide ? 12 : 7);
            EXPECT_EQ(joined->height, sideBySide ? 6 : 10);
        }
    }
}

TEST(Join, WhiteBesideTheSmallerImage) {
    Pict tall = vqtest::makeImage(6, 50, 8);
    Pict shortOne = vqtest::makeImage(4, 30, 8);
    Pict joined;
    ASSERT_EQ(MakeConnectPictFromLRImage(tall.get(), shortOne.get(), joined.get()), VI_OK);
    // Both images are black, so the white fill stands out. Row 29 is the last one of the short
    // image, and the fill starts right below it.
    EXPECT_EQ(pixelAt(*joined, 7, 29), 0u);
    for (int32_t y = 30; y < 50; ++y) {
        for (int32_t x = 6; x < 10; ++x) ASSERT_EQ(pixelAt(*joined, x, y), 255u);
    }
    EXPECT_EQ(pixelAt(*joined, 5, 49), 0u);

    Pict wide = vqtest::makeImage(9, 2, 24);
    Pict narrow = vqtest::makeImage(3, 2, 24);
    // joined still holds the first result and is replaced. The narrow image occupies rows 2 and 3,
    // with white from column 3 on.
    ASSERT_EQ(MakeConnectPictFromULImage(wide.get(), narrow.get(), joined.get()), VI_OK);
    EXPECT_EQ(pixelAt(*joined, 2, 3), 0u);
    EXPECT_EQ(pixelAt(*joined, 3, 3), 0xFFFFFFu);
    EXPECT_EQ(pixelAt(*joined, 8, 1), 0u);
}

// Divided at every column or row and joined again, an image comes back whole.
TEST(Divide, ThenJoinRestoresTheImage) {
    for (int16_t depth : {1, 4, 8, 24}) {
        Pict src = vqtest::makeRandomPixels(19, 6, depth, depth);
        // Bits behind the last pixel carry no meaning. They are cleared here and in each joined
        // image, so that comparing the buffers compares pixels only.
        clearRowPadding(src.get());
        // The given column is the last one of the left part. It stops at 17, because dividing at
        // 18 would leave nothing on the right. The run passes every bit position within a byte.
        for (int32_t column = 0; column < 18; ++column) {
            Pict left, right, joined;
            ASSERT_EQ(MakeDivideLRImageFromPict(src.get(), column, left.get(), right.get()), VI_OK);
            EXPECT_EQ(left->width, column + 1);
            EXPECT_EQ(right->width, 18 - column);
            ASSERT_EQ(MakeConnectPictFromLRImage(left.get(), right.get(), joined.get()), VI_OK);
            clearRowPadding(joined.get());
            EXPECT_TRUE(vqtest::buffersEqual(*joined, *src)) << depth << " at " << column;
        }
        for (int32_t row = 0; row < 5; ++row) {
            Pict upper, lower, joined;
            ASSERT_EQ(MakeDivideULImageFromPict(src.get(), row, upper.get(), lower.get()), VI_OK);
            EXPECT_EQ(upper->height, row + 1);
            // Dividing by rows keeps the row length, so the lower part has the same bytes per row
            // as the source.
            EXPECT_EQ(lower->cje, src->cje);
            ASSERT_EQ(MakeConnectPictFromULImage(upper.get(), lower.get(), joined.get()), VI_OK);
            clearRowPadding(joined.get());
            EXPECT_TRUE(vqtest::buffersEqual(*joined, *src)) << depth << " at row " << row;
        }
    }
}

TEST(Divide, PartsAndRefusals) {
    Pict src = vqtest::makeRandomPixels(100, 3, 24, 1);
    Pict left, right;
    ASSERT_EQ(MakeDivideLRImageFromPict(src.get(), 39, left.get(), right.get()), VI_OK);
    EXPECT_EQ(left->width, 40);
    EXPECT_EQ(right->width, 60);
    EXPECT_EQ(pixelAt(*right, 0, 2), pixelAt(*src, 40, 2));
    // Column 99 is the last of the 100 and would leave an empty right part, as row 2 of 3 would
    // leave an empty lower one. Both are refused like positions outside the image.
    for (int32_t column : {100, 99, -1, 1000}) {
        EXPECT_EQ(MakeDivideLRImageFromPict(src.get(), column, left.get(), right.get()),
                  VI_ERR_PARAM);
    }
    EXPECT_EQ(left->width, 40);  // untouched by the refusals
    for (int32_t row : {3, 2, -1}) {
        EXPECT_EQ(MakeDivideULImageFromPict(src.get(), row, left.get(), right.get()), VI_ERR_PARAM);
    }
    // One record cannot receive both parts.
    EXPECT_EQ(MakeDivideLRImageFromPict(src.get(), 5, left.get(), left.get()), VI_ERR_PARAM);

    Pict pal = vqtest::makeRandomPixels(8, 4, 8, 2);
    vqtest::setPalette(*pal, {{1, 2, 3}, {4, 5, 6}});
    ASSERT_EQ(MakeDivideULImageFromPict(pal.get(), 1, left.get(), right.get()), VI_OK);
    ASSERT_EQ(left->palnum, 2);
    ASSERT_EQ(right->palnum, 2);
    // Each part needs a palette of its own, so that releasing one does not take the colours from
    // the other.
    EXPECT_NE(left->palette, right->palette);
    EXPECT_EQ(right->palette[1].blue, 6);
}

TEST(RegionSave, WritesTheCutAndClearsTheTargetButItsName) {
    Pict grey = vqtest::makeGrayRamp(40, 30);
    std::string path = vqtest::scratchPath("region.jpg");
    Pict target;
    // The record only borrows the string's buffer, so path has to outlive its use and the pointer
    // is taken out again at the end.
    target->filename = path.data();
    target->format = VI_FORMAT_JPEG;
    // The corners are given in reverse. They are sorted in place to 5, 5, 20, 25, and with the
    // edges included the cut is 16 x 21.
    VIRect rect{20, 25, 5, 5};
    ASSERT_EQ(SaveRegionImageFileProc(grey.get(), &rect, target.get()), VI_OK);
    EXPECT_EQ(target->data, nullptr);
    EXPECT_EQ(target->width, 0);
    EXPECT_EQ(target->filename, path.data());
    EXPECT_EQ(rect.left, 5);
    Pict back;
    back->filename = path.data();
    // Reading the written file's header back checks the size on disk without depending on lossy
    // pixel values.
    ASSERT_EQ(LookImageInfo(back.get()), VI_FORMAT_JPEG);
    EXPECT_EQ(back->width, 16);
    EXPECT_EQ(back->height, 21);
    back->filename = nullptr;
    target->filename = nullptr;
}

#ifdef VQ_FAULT_INJECTION
TEST(GeometryFaults, BlendJoinAndDivideReportNoMemory) {
    Pict dst = vqtest::makeImage(6, 6, 8);
    vqtest::setPalette(*dst, {{0, 0, 0}});
    Pict src = vqtest::makePixels(2, 2, 8, [](int32_t, int32_t) { return 0u; });
    // A colour missing from the destination forces its palette to grow, and that takes memory. The
    // failure must leave both pixels and palette as they were.
    vqtest::setPalette(*src, {{9, 9, 9}});
    Pict before = copyOf(*dst);
    VIRect at{0, 0, 0, 0};
    vktalloc9FailAfter(0);
    EXPECT_EQ(CreateBlendImage(dst.get(), &at, src.get(), VI_BLEND_PASTE, 0), VI_ERR_MEMORY);
    vktalloc9FailAfter(-1);
    EXPECT_TRUE(vqtest::buffersEqual(*dst, *before));
    EXPECT_EQ(dst->palnum, 1);

    Pict a = vqtest::makeRandomPixels(5, 5, 8, 1);
    // The depths differ, so the join has to convert this image besides allocating the result. That
    // gives it more than one allocation to fail at.
    Pict b = vqtest::makeRandomPixels(5, 5, 1, 2);
    for (int failAt : {0, 1}) {
        Pict joined, left, right;
        // With 1, the join gets its first allocation and fails at a later one, so it must also
        // clean up what it already holds. The divide then runs with nothing left to allocate.
        vktalloc9FailAfter(failAt);
        EXPECT_EQ(MakeConnectPictFromLRImage(a.get(), b.get(), joined.get()), VI_ERR_MEMORY);
        EXPECT_EQ(MakeDivideLRImageFromPict(a.get(), 2, left.get(), right.get()), VI_ERR_MEMORY);
        vktalloc9FailAfter(-1);
        EXPECT_EQ(joined->data, nullptr);
        EXPECT_EQ(left->data, nullptr);
        EXPECT_EQ(right->data, nullptr);
    }
}
#endif

}  // namespace
