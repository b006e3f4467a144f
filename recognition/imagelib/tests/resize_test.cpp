// The public enlarging, shrinking and scaling operations: arguments, results, resolutions.
#include <gtest/gtest.h>

#include <vector>

#include "bit_images.h"
#include "pixels.h"
#include "synthetic_images.h"
#include "vktimgio.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using vqtest::Pict;
using vqtest::pixelAt;

// Gathers row y from left to right as pixelAt values, so one EXPECT_EQ against a literal vector
// checks both the length and the contents of a row.
std::vector<uint32_t> rowOf(const CPict &p, int32_t y) {
    std::vector<uint32_t> v;
    for (int32_t x = 0; x < p.width; ++x) v.push_back(pixelAt(p, x, y));
    return v;
}

// The three multipliers make a wrong index show up as a wrong colour. 37 is odd, so for up to 256
// entries no red value comes twice. Entry 3, for instance, is red 111, green 273 % 256 = 17 and
// blue 255 - 39 = 216.
std::vector<PaletteEntry> someColours(int count) {
    std::vector<PaletteEntry> palette;
    for (int i = 0; i < count; ++i) {
        palette.push_back(
            {int16_t(i * 37 % 256), int16_t(i * 91 % 256), int16_t(255 - i * 13 % 256)});
    }
    return palette;
}

TEST(Expand, CosineRowOfTwoGreys) {
    Pict src = vqtest::makePixels(2, 1, 8, [](int32_t x, int32_t) { return x == 0 ? 100u : 200u; });
    Pict out;
    // Results 0 and 2 land on the source pixels and keep 100 and 200. Result 1 lies between them
    // and is expected at 147, not at the plain mean 150. Result 3 has no right neighbour. The
    // expected 97 is under half of 200, so the last pixel is not repeated past the border.
    ASSERT_EQ(MakeXYExpandImageFromPict(src.get(), out.get(), VI_RESIZE_COSINE, 0, 2, 1), VI_OK);
    EXPECT_EQ(rowOf(*out, 0), (std::vector<uint32_t>{100, 147, 200, 97}));
}

// The two-factor call accepts 1 x 1, which the single-factor call refuses, so it can serve as a
// pure copy. That makes it a check of pixel addressing at each depth without any interpolation in
// the way.
TEST(Expand, FactorOneCopiesEveryMode) {
    for (int16_t depth : vqtest::kPixelDepths) {
        Pict src = vqtest::makeRandomPixels(9, 7, depth, 4);
        if (depth == 4) vqtest::setPalette(*src, someColours(16));
        // 4-bit windows are held inside the image, so only mode 0 copies there.
        for (int16_t mode = 0; mode <= (depth == 4 ? 0 : 3); ++mode) {
            Pict out;
            ASSERT_EQ(MakeXYExpandImageFromPict(src.get(), out.get(), mode, 0, 1, 1), VI_OK);
            // Both sizes are asserted before the loops, because pixelAt is then called on out for
            // the full 9 x 7 area.
            ASSERT_EQ(out->width, 9);
            ASSERT_EQ(out->height, 7);
            for (int32_t y = 0; y < 7; ++y) {
                for (int32_t x = 0; x < 9; ++x) {
                    uint32_t expected = pixelAt(*src, x, y);
                    if (depth == 4) {
                        // A 4-bit source comes out as 24-bit colour, so the palette index has to
                        // be turned into its colour before comparing. Red goes into the top byte:
                        // index 1 of someColours is 37, 91, 242 and is expected as 0x255BF2.
                        const PaletteEntry &e = src->palette[expected];
                        expected = uint32_t(e.red << 16 | e.green << 8 | e.blue);
                    }
                    ASSERT_EQ(pixelAt(*out, x, y), expected) << depth << " mode " << mode;
                }
            }
        }
    }
}

TEST(Expand, ArgumentsAndResults) {
    Pict grey = vqtest::makeRandomPixels(10, 6, 8, 1);
    Pict out;
    // A single factor must be above 1; exactly 1.0 is refused as well as 0.5.
    EXPECT_EQ(MakeExpandImageFromPict(grey.get(), out.get(), 1, 0, 1.0), VI_ERR_PARAM);
    EXPECT_EQ(MakeExpandImageFromPict(grey.get(), out.get(), 1, 0, 0.5), VI_ERR_PARAM);
    // Source and result must be different images, so enlarging in place is refused.
    EXPECT_EQ(MakeExpandImageFromPict(grey.get(), grey.get(), 1, 0, 2.0), VI_ERR_PARAM);
    EXPECT_EQ(MakeExpandImageFromPict(nullptr, out.get(), 1, 0, 2.0), VI_ERR_PARAM);
    // Each axis is checked on its own: a good factor across does not make up for 0.9 down.
    EXPECT_EQ(MakeXYExpandImageFromPict(grey.get(), out.get(), 1, 0, 2.0, 0.9), VI_ERR_PARAM);
    // Ten pixels times 1e12 does not fit a 32-bit width, so the call has to refuse the factor
    // before it asks for any pixels.
    EXPECT_EQ(MakeExpandImageFromPict(grey.get(), out.get(), 1, 0, 1e12), VI_ERR_PARAM);
    EXPECT_EQ(out->data, nullptr);
    // A mode outside 0..3: -132 after the result's pixels were released.
    Pict held = vqtest::makeImage(3, 3, 8);
    EXPECT_EQ(MakeExpandImageFromPict(grey.get(), held.get(), 4, 0, 2.0), VI_ERR_PARAM);
    EXPECT_EQ(held->data, nullptr);
    // Palette sources give 24 bits without palette; the others keep their depth.
    Pict pal = vqtest::makeRandomPixels(5, 5, 8, 2);
    vqtest::setPalette(*pal, someColours(256));
    // The palette is resolved while enlarging, since interpolated colours need not exist among the
    // 256 entries. The result therefore has to drop both the palette and its count.
    ASSERT_EQ(MakeExpandImageFromPict(pal.get(), out.get(), 3, 0, 1.5), VI_OK);
    EXPECT_EQ(out->depth, 24);
    EXPECT_EQ(out->palnum, 0);
    EXPECT_EQ(out->palette, nullptr);
    // The same out is used again and goes from 24 bits to 8, so each call has to replace whatever
    // the result held before. 10 x 2.5 gives 25 columns and 6 x 2.5 gives 15 rows; the 28 expected
    // in cje is 25 one-byte pixels rounded up to a multiple of 4.
    ASSERT_EQ(MakeExpandImageFromPict(grey.get(), out.get(), 2, 0, 2.5), VI_OK);
    EXPECT_EQ(out->depth, 8);
    EXPECT_EQ(out->width, 25);
    EXPECT_EQ(out->height, 15);
    EXPECT_EQ(out->cje, 28);
}

TEST(Expand, ResolutionsFollowTheFactors) {
    // Different resolutions across and down, together with different factors, tell the axes apart.
    // 300 x 1.5 = 450 and 200 x 2 = 400. The single res value follows the factor across: with the
    // other factor it would be 600.
    Pict src = vqtest::makeRandomPixels(8, 8, 24, 3);
    src->xres = 300;
    src->yres = 200;
    src->res = 300;
    Pict out;
    ASSERT_EQ(MakeXYExpandImageFromPict(src.get(), out.get(), 0, 0, 1.5, 2), VI_OK);
    EXPECT_EQ(out->xres, 450);
    EXPECT_EQ(out->yres, 400);
    EXPECT_EQ(out->res, 450);
    // A failing enlargement leaves the resolutions alone.
    out->xres = 7;
    // Mode 9 is outside 0..3. The 7 written just before is a marker that no factor here would
    // produce, so it proves the resolution is only set after success.
    EXPECT_EQ(MakeExpandImageFromPict(src.get(), out.get(), 9, 0, 2), VI_ERR_PARAM);
    EXPECT_EQ(out->xres, 7);
}

TEST(Expand, BlacknessThresholdOutsideOneTo254Is144) {
    Pict bits = vqtest::makeNoise(30, 20, 8, 0.4);
    Pict reference;
    ASSERT_EQ(MakeExpandImageFromPict(bits.get(), reference.get(), 1, 144, 2.5), VI_OK);
    // 0 and 255 are the nearest values outside the range, -1 and 1000 lie far out. Each has to
    // give the same bits as an explicit 144.
    for (int16_t threshold : {0, 255, -1, 1000}) {
        Pict out;
        ASSERT_EQ(MakeExpandImageFromPict(bits.get(), out.get(), 1, threshold, 2.5), VI_OK);
        EXPECT_TRUE(vqtest::sameBits(*out, *reference)) << threshold;
    }
    // Threshold 1 blackens every pixel that any black neighbour touches.
    Pict low;
    // 1 is the lowest threshold that is used as given. If it too were replaced by 144, both counts
    // would be equal and the strict comparison below would fail.
    ASSERT_EQ(MakeExpandImageFromPict(bits.get(), low.get(), 1, 1, 2.5), VI_OK);
    EXPECT_GT(vqtest::countBits(*low), vqtest::countBits(*reference));
}

TEST(Expand, OnePixelWideOrHighInEveryMode) {
    // Under the sanitizers: nothing is read outside the source.
    for (auto [w, h] : {std::pair{1, 5}, std::pair{6, 1}, std::pair{1, 1}}) {
        Pict bits = vqtest::makeNoise(w, h, 3, 0.5);
        for (int16_t mode = 0; mode <= 3; ++mode) {
            Pict out, grey;
            ASSERT_EQ(MakeExpandImageFromPict(bits.get(), out.get(), mode, 0, 3.3), VI_OK);
            // Sizes are rounded to the nearest integer: width 1 gives 3.3 + 0.5 = 3.8, so 3, and
            // width 6 gives 19.8 + 0.5 = 20.3, so 20.
            EXPECT_EQ(out->width, int32_t(w * 3.3 + 0.5));
            ASSERT_EQ(MakeExpand8BitImageFrom1BitPict(bits.get(), grey.get(), mode, 3.3), VI_OK);
            EXPECT_EQ(grey->depth, 8);
        }
    }
}

TEST(Expand, BitsToGrayDarkenTowardTheEdge) {
    Pict white = vqtest::makeBits(4, 4);  // all white
    Pict grey;
    // 4 x 4 at factor 2 gives 8 x 8. Result pixel 0,0 falls on a source pixel and stays pure
    // white, while 7,7 lies past the last source row and column.
    ASSERT_EQ(MakeExpand8BitImageFrom1BitPict(white.get(), grey.get(), 1, 2), VI_OK);
    EXPECT_EQ(pixelAt(*grey, 0, 0), 255u);
    EXPECT_LT(pixelAt(*grey, 7, 7), 128u);  // the missing neighbours count as black
    Pict bits;
    ASSERT_EQ(MakeExpandImageFromPict(white.get(), bits.get(), 1, 0, 2), VI_OK);
    EXPECT_EQ(vqtest::countBits(*bits), 0);  // as 1-bit results they count as white
    // The first call is refused for its 8-bit source, the second for a mode outside 0..3. Since
    // bits still held the enlargement made above, the null pointer afterwards shows that a refusal
    // released those pixels.
    EXPECT_EQ(MakeExpand8BitImageFrom1BitPict(grey.get(), bits.get(), 1, 2), VI_ERR_PARAM);
    EXPECT_EQ(MakeExpand8BitImageFrom1BitPict(white.get(), bits.get(), 7, 2), VI_ERR_PARAM);
    EXPECT_EQ(bits->data, nullptr);
}

TEST(Shrink, HalvingOddSizes) {
    // 17 x 5 halves to 9 x 3, because 8.5 and 2.5 are rounded up. The three black pixels fall into
    // separate blocks: 16,4 into 8,2, then 3,1 into 1,0 and 9,2 into 4,1.
    Pict src = vqtest::makeBits(17, 5);
    vqtest::setBitAt(*src, 16, 4);  // the last pixel: alone in its 2 x 2 block
    vqtest::setBitAt(*src, 3, 1);
    vqtest::setBitAt(*src, 9, 2);
    Pict out;
    ASSERT_EQ(MakeShrinkImageFromPict(src.get(), out.get(), 0, 0.5), VI_OK);
    ASSERT_EQ(out->width, 9);
    ASSERT_EQ(out->height, 3);
    EXPECT_TRUE(vqtest::bitAt(*out, 8, 2));
    EXPECT_TRUE(vqtest::bitAt(*out, 1, 0));
    EXPECT_TRUE(vqtest::bitAt(*out, 4, 1));
    EXPECT_EQ(vqtest::countBits(*out), 3);
    // Against the OR of each 2 x 2 block on noise, with stray bits in the row padding.
    Pict noise = vqtest::makeNoise(37, 9, 5, 0.1, true);
    ASSERT_EQ(MakeShrinkImageFromPict(noise.get(), out.get(), 0, 0.5), VI_OK);
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 19; ++x) {
            bool any = false;
            for (int32_t dy = 0; dy < 2; ++dy) {
                for (int32_t dx = 0; dx < 2; ++dx) {
                    // Blocks at the right and bottom edge are cut off at the image. Result column
                    // 18 covers source column 36 only; column 37 is already padding, and a stray
                    // bit there must not blacken the result.
                    if (2 * y + dy < 9 && 2 * x + dx < 37)
                        any |= vqtest::bitAt(*noise, 2 * x + dx, 2 * y + dy);
                }
            }
            ASSERT_EQ(vqtest::bitAt(*out, x, y), any) << x << "," << y;
        }
    }
}

TEST(Shrink, DensityHalvingUsesBlocksBeforeTheEdge) {
    // Mode 1: 2 x 2 blocks, black with 1 of 4. An even width's last result column covers source
    // columns W - 4 and W - 3.
    Pict src = vqtest::makeBits(12, 4);
    // Result column 5 would start at source column 10, but is held at 12 - 4 = 8 and so covers
    // columns 8 and 9. Black in columns 10 and 11 belongs to no block and vanishes.
    vqtest::setBitAt(*src, 11, 0);
    vqtest::setBitAt(*src, 10, 0);
    Pict out;
    ASSERT_EQ(MakeShrinkImageFromPict(src.get(), out.get(), 1, 0.5), VI_OK);
    ASSERT_EQ(out->width, 6);
    EXPECT_EQ(vqtest::countBits(*out), 0);
    // Column 9 lies in the block that result column 4 reaches normally and column 5 reaches by
    // being held back, so this one pixel blackens both.
    vqtest::setBitAt(*src, 9, 1);
    ASSERT_EQ(MakeShrinkImageFromPict(src.get(), out.get(), 1, 0.5), VI_OK);
    EXPECT_TRUE(vqtest::bitAt(*out, 5, 0));
    EXPECT_TRUE(vqtest::bitAt(*out, 4, 0));
}

TEST(Shrink, FactorOneAcrossRepeatsColumnWMinus3) {
    for (int16_t depth : vqtest::kPixelDepths) {
        Pict src = vqtest::makeRandomPixels(10, 6, depth, 8);
        if (depth == 4) vqtest::setPalette(*src, someColours(16));
        Pict out;
        ASSERT_EQ(MakeXYShrinkImageFromPict(src.get(), out.get(), 0, 1, 0.5), VI_OK);
        ASSERT_EQ(out->width, 10);
        ASSERT_EQ(out->depth, depth);
        // The last start column differs by depth for width 10. At 4 bits it is 8, so only column 9
        // is a repeat; at the other depths it is 7, so columns 8 and 9 both repeat column 7.
        const int32_t held = depth == 4 ? 8 : 7;
        for (int32_t y = 0; y < out->height; ++y) {
            // Halving down samples source rows 0, 2 and 4: result row 2 gives 4.5, truncated to 4.
            const int32_t from = std::min(int32_t(y / 0.5 + 0.5), 4);
            for (int32_t x = 0; x < 10; ++x) {
                ASSERT_EQ(pixelAt(*out, x, y), pixelAt(*src, std::min(x, held), from))
                    << depth << " at " << x << "," << y;
            }
        }
    }
    // The same through the combined scaling (enlarge across, then shrink down).
    Pict grey = vqtest::makeRandomPixels(10, 6, 8, 9);
    Pict out;
    // The shrink step sees the enlarged width of 20, so the held column is 20 - 3 = 17 and column
    // 19 repeats it. The limit does not come from the source width of 10.
    ASSERT_EQ(MakeXYScalingImageFromPict(grey.get(), out.get(), 0, 0, 0, 2, 0.5), VI_OK);
    EXPECT_EQ(out->width, 20);
    EXPECT_EQ(out->height, 3);
    EXPECT_EQ(pixelAt(*out, 19, 0), pixelAt(*out, 17, 0));
}

TEST(Shrink, AliasingShrinkBlackensAnyInkInEightByEight) {
    Pict src = vqtest::makeBits(64, 32, 600);
    // One black pixel is 1/64 of an 8 x 8 block, about 0.0156, which is just above the 0.01 passed
    // below. Pixel 13,5 lies in block 1,0 and pixel 40,27 in block 5,3. The resolution shrinks
    // along: 600 x 0.125 = 75.
    vqtest::setBitAt(*src, 13, 5);
    vqtest::setBitAt(*src, 40, 27);
    Pict out;
    ASSERT_EQ(VIMakeAliasingShrink1BitPict(src.get(), out.get(), 0.125, 0.125, 0.01), VI_OK);
    ASSERT_EQ(out->width, 8);
    ASSERT_EQ(out->height, 4);
    EXPECT_TRUE(vqtest::bitAt(*out, 1, 0));
    EXPECT_TRUE(vqtest::bitAt(*out, 5, 3));
    EXPECT_EQ(vqtest::countBits(*out), 2);
    EXPECT_EQ(out->xres, 75);
    Pict grey = vqtest::makeImage(8, 8, 8);
    EXPECT_EQ(VIMakeAliasingShrink1BitPict(grey.get(), out.get(), 0.5, 0.5, 0.01), VI_ERR_PARAM);
}

TEST(Shrink, BitsToGrayShareOfWhite) {
    Pict src = vqtest::makeBits(8, 4);
    vqtest::fillBits(*src, 0, 0, 1, 1);  // four black pixels in the first 4 x 4 block
    Pict out;
    ASSERT_EQ(MakeShrink8BitPictFrom1BitPict(src.get(), out.get(), 0.25), VI_OK);
    ASSERT_EQ(out->depth, 8);
    EXPECT_EQ(pixelAt(*out, 0, 0), 191u);  // 255 x 12 / 16
    EXPECT_EQ(pixelAt(*out, 1, 0), 255u);
    // As with enlarging, the single-factor call refuses 1 while the two-factor call accepts 1 x 1
    // and then only changes the depth.
    EXPECT_EQ(MakeShrink8BitPictFrom1BitPict(src.get(), out.get(), 1), VI_ERR_PARAM);
    ASSERT_EQ(MakeXYShrink8BitPictFrom1BitPict(src.get(), out.get(), 1, 1), VI_OK);
}

TEST(Shrink, AveragesAndSamplesByDepth) {
    // 0.37 gives blocks of 3 x 3; the averages are truncated integer means.
    Pict grey = vqtest::makeRandomPixels(20, 14, 8, 10);
    Pict out;
    ASSERT_EQ(MakeShrinkImageFromPict(grey.get(), out.get(), 1, 0.37), VI_OK);
    ASSERT_EQ(out->width, 7);
    ASSERT_EQ(out->height, 5);
    for (int32_t i = 0; i < 5; ++i) {
        for (int32_t j = 0; j < 7; ++j) {
            // A block start is the rounded source position, limited so that the block stays
            // inside. Rows stop at 14 - 3 = 11; columns stop two earlier than needed, at 15.
            // Result column 6 would start at int(16.2 + 0.5) = 16 and is held at 15.
            const int32_t r = std::min(int32_t(i / 0.37 + 0.5), 14 - 3);
            const int32_t c = std::min(int32_t(j / 0.37 + 0.5), 20 - 3 - 2);
            uint32_t sum = 0;
            for (int32_t dy = 0; dy < 3; ++dy) {
                for (int32_t dx = 0; dx < 3; ++dx) sum += pixelAt(*grey, c + dx, r + dy);
            }
            ASSERT_EQ(pixelAt(*out, j, i), sum / 9) << j << "," << i;
        }
    }
    // Palette sources: averaged into 24 bits, sampled with a copy of the palette.
    Pict pal = vqtest::makeRandomPixels(12, 12, 8, 11);
    vqtest::setPalette(*pal, someColours(256));
    ASSERT_EQ(MakeShrinkImageFromPict(pal.get(), out.get(), 1, 0.5), VI_OK);
    EXPECT_EQ(out->depth, 24);
    EXPECT_EQ(out->palnum, 0);
    // The expected red is the mean over the colours of the first 2 x 2 block. Averaging the
    // indices first and looking up the colour afterwards would give an unrelated value.
    const PaletteEntry *e[4] = {
        &pal->palette[pixelAt(*pal, 0, 0)], &pal->palette[pixelAt(*pal, 1, 0)],
        &pal->palette[pixelAt(*pal, 0, 1)], &pal->palette[pixelAt(*pal, 1, 1)]};
    EXPECT_EQ(pixelAt(*out, 0, 0) >> 16,
              uint32_t(e[0]->red + e[1]->red + e[2]->red + e[3]->red) / 4);
    // Sampling creates no new colours, so the indices and the 8-bit depth can stay. The palette
    // has to be a separate copy, as source and result are released independently.
    ASSERT_EQ(MakeShrinkImageFromPict(pal.get(), out.get(), 0, 0.5), VI_OK);
    EXPECT_EQ(out->depth, 8);
    ASSERT_EQ(out->palnum, 256);
    EXPECT_NE(out->palette, pal->palette);
    EXPECT_EQ(out->palette[200].green, pal->palette[200].green);
    EXPECT_EQ(pixelAt(*out, 1, 1), pixelAt(*pal, 2, 2));
    // 4 bits without palette: sampled nibbles with the grey ramp.
    Pict nib = vqtest::makeRandomPixels(9, 4, 4, 12);
    ASSERT_EQ(MakeShrinkImageFromPict(nib.get(), out.get(), 0, 0.5), VI_OK);
    EXPECT_EQ(out->depth, 4);
    ASSERT_EQ(out->palnum, 16);
    // The ramp is 16 times the index, so its brightest entry is 240 and not 255.
    EXPECT_EQ(out->palette[15].red, 240);
    // Row 1 samples source row 2. The last result column would start at 8 but is held at 6, which
    // is why that pixel comes twice.
    EXPECT_EQ(rowOf(*out, 1),
              (std::vector<uint32_t>{pixelAt(*nib, 0, 2), pixelAt(*nib, 2, 2), pixelAt(*nib, 4, 2),
                                     pixelAt(*nib, 6, 2), pixelAt(*nib, 6, 2)}));
    // 4 bits averaged with blocks wider than the row's end: only pixels inside count.
    Pict wide = vqtest::makePixels(12, 2, 4, [](int32_t x, int32_t) { return uint32_t(x % 16); });
    ASSERT_EQ(MakeXYShrinkImageFromPict(wide.get(), out.get(), 1, 1.0 / 7, 1), VI_OK);
    ASSERT_EQ(out->width, 2);
    // Block 2 starts at min(7, 12 - 3 - 2) = 7 and holds pixels 7..11 of the row: grey 16 k.
    EXPECT_EQ(pixelAt(*out, 1, 0) >> 16, uint32_t(16 * (7 + 8 + 9 + 10 + 11) / 5));
}

TEST(Shrink, ArgumentsAndResolutions) {
    Pict src = vqtest::makeRandomPixels(40, 40, 24, 1);
    src->xres = src->yres = src->res = 600;
    Pict out;
    // The single factor must lie strictly between 0 and 1; the two-factor call also takes 1 on
    // either axis, but nothing above it.
    EXPECT_EQ(MakeShrinkImageFromPict(src.get(), out.get(), 0, 1), VI_ERR_PARAM);
    EXPECT_EQ(MakeShrinkImageFromPict(src.get(), out.get(), 0, 0), VI_ERR_PARAM);
    EXPECT_EQ(MakeXYShrinkImageFromPict(src.get(), out.get(), 0, 1, 1.01), VI_ERR_PARAM);
    EXPECT_EQ(MakeShrinkImageFromPict(src.get(), out.get(), 0, 0.001), VI_ERR_PARAM);  // no pixels
    ASSERT_EQ(MakeXYShrinkImageFromPict(src.get(), out.get(), 0, 1, 1), VI_OK);
    ASSERT_EQ(MakeShrinkImageFromPict(src.get(), out.get(), 1, 0.125), VI_OK);
    EXPECT_EQ(out->xres, 75);
    EXPECT_EQ(out->yres, 75);
    src->xres = src->yres = src->res = 300;
    ASSERT_EQ(MakeShrinkImageFromPict(src.get(), out.get(), 0, 0.3), VI_OK);
    EXPECT_EQ(out->res, 90);
    // Another depth: -132 and the result untouched.
    Pict odd = vqtest::makeImage(8, 8, 8);
    odd->depth = 16;
    Pict held = vqtest::makeImage(2, 2, 8);
    // Remembering the pointer shows that the old pixels are still in place. This differs from the
    // enlarging calls, which release the result's pixels when the mode is bad.
    unsigned char *pixels = held->data;
    EXPECT_EQ(MakeShrinkImageFromPict(odd.get(), held.get(), 0, 0.5), VI_ERR_PARAM);
    EXPECT_EQ(held->data, pixels);
}

TEST(Scaling, DispatchAndArguments) {
    Pict grey = vqtest::makeRandomPixels(20, 10, 8, 2);
    Pict out, manual, wide;
    // Scaling by 1 on both axes is refused, unlike in the separate enlarging and shrinking calls.
    // A negative factor is refused even if the other one is usable.
    EXPECT_EQ(MakeXYScalingImageFromPict(grey.get(), out.get(), 0, 1, 0, 1, 1), VI_ERR_PARAM);
    EXPECT_EQ(MakeXYScalingImageFromPict(grey.get(), out.get(), 0, 1, 0, -1, 2), VI_ERR_PARAM);
    // The first number after the images is the mode for shrinking, the second the mode for
    // enlarging. With both factors below 1 only the first counts, and with factors of 1 and above
    // only the second, as the next comparison shows.
    ASSERT_EQ(MakeXYScalingImageFromPict(grey.get(), out.get(), 1, 1, 0, 0.5, 0.5), VI_OK);
    ASSERT_EQ(MakeXYShrinkImageFromPict(grey.get(), manual.get(), 1, 0.5, 0.5), VI_OK);
    EXPECT_TRUE(vqtest::buffersEqual(*out, *manual));
    ASSERT_EQ(MakeXYScalingImageFromPict(grey.get(), out.get(), 1, 2, 0, 1.5, 1), VI_OK);
    ASSERT_EQ(MakeXYExpandImageFromPict(grey.get(), manual.get(), 2, 0, 1.5, 1), VI_OK);
    EXPECT_TRUE(vqtest::buffersEqual(*out, *manual));
    // Mixed: enlarge down, then shrink across.
    ASSERT_EQ(MakeXYScalingImageFromPict(grey.get(), out.get(), 1, 3, 0, 0.5, 2), VI_OK);
    // The manual steps fix the order. Enlarging comes first and gives 20 x 20, then shrinking
    // gives 10 x 20; the other order would interpolate already averaged pixels.
    ASSERT_EQ(MakeXYExpandImageFromPict(grey.get(), wide.get(), 3, 0, 1, 2), VI_OK);
    ASSERT_EQ(MakeXYShrinkImageFromPict(wide.get(), manual.get(), 1, 0.5, 1), VI_OK);
    EXPECT_TRUE(vqtest::buffersEqual(*out, *manual));
    EXPECT_EQ(out->width, 10);
    EXPECT_EQ(out->height, 20);
}

TEST(Scaling, BitsToGrayInEveryDirection) {
    Pict bits = vqtest::makeNoise(16, 12, 4, 0.3);
    Pict out;
    EXPECT_EQ(MakeXYScaling8BitImageFrom1BitPict(bits.get(), out.get(), 1, 1, 1), VI_ERR_PARAM);
    Pict grey = vqtest::makeImage(4, 4, 8);
    EXPECT_EQ(MakeXYScaling8BitImageFrom1BitPict(grey.get(), out.get(), 1, 2, 2), VI_ERR_PARAM);
    ASSERT_EQ(MakeXYScaling8BitImageFrom1BitPict(bits.get(), out.get(), 1, 0.5, 0.5), VI_OK);
    EXPECT_EQ(out->depth, 8);
    ASSERT_EQ(MakeXYScaling8BitImageFrom1BitPict(bits.get(), out.get(), 1, 2, 1.5), VI_OK);
    EXPECT_EQ(out->depth, 8);
    // One axis up, the other down: grey throughout, its blocks averaged.
    ASSERT_EQ(MakeXYScaling8BitImageFrom1BitPict(bits.get(), out.get(), 0, 2, 0.5), VI_OK);
    ASSERT_EQ(out->depth, 8);
    ASSERT_EQ(out->width, 32);
    ASSERT_EQ(out->height, 6);
    const int32_t r = 2;  // result row 1 averages source rows 2 and 3
    // Averaging two pixels of 255 or 0 gives 255, 127 or 0. The middle value, 255 / 2 truncated,
    // can only come from a grey intermediate image.
    const uint32_t white =
        (vqtest::bitAt(*bits, 0, r) ? 0 : 255) + (vqtest::bitAt(*bits, 0, r + 1) ? 0 : 255);
    EXPECT_EQ(pixelAt(*out, 0, 1), white / 2);
}

#ifdef VQ_FAULT_INJECTION
TEST(Resize, NoMemoryLeavesNoPixels) {
    Pict grey = vqtest::makeRandomPixels(20, 10, 8, 2);
    Pict bits = vqtest::makeNoise(20, 10, 2, 0.5);
    for (int which = 0; which < 4; ++which) {
        Pict out = vqtest::makeImage(3, 3, 8);
        // Set after all images exist, so the refusal hits the operation and not the preparation.
        // out starts with pixels of its own, so a null pointer afterwards means they were
        // released.
        vktalloc9FailAfter(0);
        int16_t status = which == 0   ? MakeExpandImageFromPict(grey.get(), out.get(), 1, 0, 2)
                         : which == 1 ? MakeShrinkImageFromPict(bits.get(), out.get(), 0, 0.5)
                         : which == 2
                             ? MakeExpand8BitImageFrom1BitPict(bits.get(), out.get(), 2, 2)
                             : MakeXYScalingImageFromPict(grey.get(), out.get(), 0, 1, 0, 2, 0.5);
        // Refusals are switched off before the checks, so that neither the messages nor the next
        // round's image run into them.
        vktalloc9FailAfter(-1);
        EXPECT_EQ(status, VI_ERR_MEMORY) << which;
        EXPECT_EQ(out->data, nullptr) << which;
    }
}
#endif

}  // namespace
