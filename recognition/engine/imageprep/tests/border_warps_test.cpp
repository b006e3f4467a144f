// The bilinear and twelve-point warps and the barrel correction: a rectangle reproduced, the
// twelve-point map of straight edges against the bilinear one, depths, corners outside the
// source, the coefficient's scaling, the output rules per depth and refused memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "border_lines.h"
#include "fault_runs.h"
#include "owned_images.h"
#include "synthetic_images.h"

namespace {

using preptest::bytesOf;
using preptest::pattern;
using vqtest::Pict;

// Builds a 24-bit image whose three channels differ, so a swapped channel or swapped axes show up
// as wrong bytes. Channel 1 is channel 0 with x and y exchanged, and channel 2 is x * 5 + y cut to
// eight bits: at (60, 10) the sum 310 is stored as 54.
Pict colourPattern(int32_t W, int32_t H) {
    Pict rgb = vqtest::makeImage(W, H, 24);
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            unsigned char *p = rgb.row(y) + 3 * x;
            p[0] = pattern(x, y);
            p[1] = pattern(y, x);
            p[2] = static_cast<uint8_t>(x * 5 + y);
        }
    }
    return rgb;
}

// The bilinear sample of one byte of a pixel at (X, Y), truncated: the reference the warps
// are measured against.
int sampleAt(const CPict &s, double X, double Y, int channel) {
    // Depths other than 24 are read as one byte per pixel, so the helper suits 8-bit and 24-bit
    // images.
    const int bpp = s.depth == 24 ? 3 : 1;
    // The cast equals rounding down for positions that are not negative. The neighbours at x + 1
    // and y + 1 are read without a bounds check, so a position must lie before the last column and
    // row.
    const auto x = static_cast<int32_t>(X), y = static_cast<int32_t>(Y);
    const double fx = X - x, fy = Y - y;
    const auto at = [&](int32_t cx, int32_t cy) {
        return s.data[static_cast<size_t>(cy) * s.cje + static_cast<size_t>(cx) * bpp + channel];
    };
    // Interpolates along x in both rows first, then between the rows. The test compares for
    // equality after truncation, so another order of the arithmetic could round differently and
    // land one level off.
    const double upper = at(x, y) * (1 - fx) + at(x + 1, y) * fx;
    const double lower = at(x, y + 1) * (1 - fx) + at(x + 1, y + 1) * fx;
    return static_cast<int>(fy * lower + (1 - fy) * upper);
}

TEST(BilinearWarp, ARectangleIsReproducedSampledUpToItsLastFractionAcross) {
    const int32_t W = 61, H = 33;
    Pict grey = vqtest::makeGray(W, H, pattern);
    Pict rgb = colourPattern(W, H);
    for (Pict *source : {&grey, &rgb}) {
        // Corners run clockwise from the top left: top left, top right, bottom right, bottom left.
        int x[4] = {5, 40, 40, 5}, y[4] = {3, 3, 28, 28};
        Pict out;
        ASSERT_EQ(bilinearDistortionCorrection(source->get(), out.get(), x, y), 1);
        // Both end pixels count: 40 - 5 + 1 = 36 across and 28 - 3 + 1 = 26 down.
        const int32_t Wr = 36, Hr = 26;
        ASSERT_EQ(out->width, Wr);
        ASSERT_EQ(out->height, Hr);
        const CPict &s = **source;
        const int bpp = s.depth == 24 ? 3 : 1;
        int32_t wrong = 0;
        for (int32_t i = 0; i < Hr; ++i) {
            for (int32_t j = 0; j < Wr; ++j) {
                // a = j / Wr of the way from left to right: the last column at (Wr - 1) / Wr.
                const double X = 5 + j * (1.0 / Wr) * 35, Y = 3 + i * (1.0 / Hr) * 25;
                for (int k = 0; k < bpp; ++k) {
                    // Differences are counted and checked once per image, which gives one message
                    // per depth instead of one per byte.
                    wrong += out->data[static_cast<size_t>(i) * out->cje + j * bpp + k] !=
                             sampleAt(s, X, Y, k);
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "depth " << s.depth;
        // The last column lies short of the rectangle's right edge.
        EXPECT_LT(5 + (Wr - 1) * (1.0 / Wr) * 35, 40);
    }
}

TEST(CurvedQuadWarp, StraightEdgesAtExactThirdsGiveTheBilinearMap) {
    // Corners whose edge differences divide by 3, and the edge points at the thirds.
    const int cx[4] = {9, 99, 96, 3}, cy[4] = {6, 12, 81, 69};
    // Multiplies before dividing, so the whole-number division is exact for these corners. One
    // third of the way from corner 0 to corner 1 gives x = 9 + 90 * 1 / 3 = 39 and y = 6 + 6 * 1 /
    // 3 = 8.
    const auto at = [&](int from, int to, int thirds, int *px, int *py) {
        *px = cx[from] + (cx[to] - cx[from]) * thirds / 3;
        *py = cy[from] + (cy[to] - cy[from]) * thirds / 3;
    };
    int x[12], y[12];
    for (int k = 0; k < 4; ++k) {
        x[k] = cx[k];
        y[k] = cy[k];
    }
    // The edge points go on clockwise after the four corners: 4 and 5 along the top, 6 and 7 down
    // the right, 8 and 9 back along the bottom, 10 and 11 up the left.
    at(0, 1, 1, &x[4], &y[4]);
    at(0, 1, 2, &x[5], &y[5]);
    at(1, 2, 1, &x[6], &y[6]);
    at(1, 2, 2, &x[7], &y[7]);
    // Measured from corner 3, but point 8 comes first on the way back from corner 2, so it takes
    // two thirds: (65, 77). Point 9 then takes one third: (34, 73).
    at(3, 2, 2, &x[8], &y[8]);
    at(3, 2, 1, &x[9], &y[9]);
    // The left edge is also walked backwards: point 10 is the lower one at (5, 48) and point 11
    // the upper one at (7, 27).
    at(0, 3, 2, &x[10], &y[10]);
    at(0, 3, 1, &x[11], &y[11]);
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            double bx, by, qx, qy;
            // The last two arguments are the fractions across and down, from 0 to 1 in tenths, so
            // the corners, the edges and the inside are all compared.
            eng::applyBilinearQuadTransform(cx, cy, &bx, &by, j / 10.0, i / 10.0);
            eng::applyCurvedQuadTransform(x, y, &qx, &qy, j / 10.0, i / 10.0);
            EXPECT_NEAR(qx, bx, 1e-9) << "a " << j << " b " << i;
            EXPECT_NEAR(qy, by, 1e-9) << "a " << j << " b " << i;
        }
    }
    // The whole frame as the region reproduces the image (within a level: the map reaches
    // each whole position only to within rounding, and the sample is truncated).
    const int32_t W = 31, H = 16;
    Pict grey = vqtest::makeGray(W, H, pattern);
    // The same clockwise numbering. With 30 and 15 as the last column and row, the thirds fall on
    // whole pixels: 10 and 20 across, 5 and 10 down.
    int fx[12] = {0, 30, 30, 0, 10, 20, 30, 30, 20, 10, 0, 0};
    int fy[12] = {0, 0, 15, 15, 0, 0, 5, 10, 15, 15, 10, 5};
    Pict out;
    ASSERT_EQ(eng::curvedQuadDistortionCorrection(grey.get(), out.get(), fx, fy), 1);
    int32_t wrong = 0;
    // The last row and column are left out, since a position there has no neighbour to the right
    // or below to interpolate with.
    for (int32_t i = 0; i < H - 1; ++i) {
        for (int32_t j = 0; j < W - 1; ++j) wrong += std::abs(out.row(i)[j] - grey.row(i)[j]) > 1;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(BilinearWarp, OneAndFourBitSourcesAreRefused) {
    for (const int16_t depth : {int16_t{1}, int16_t{4}}) {
        Pict source = vqtest::makeImage(40, 30, depth);
        Pict out;
        // The points are valid for a 40 x 30 image, which leaves the depth as the reason for the
        // refusal. The first four are the corners, so both warps can take the same arrays.
        int x[12] = {0, 39, 39, 0, 13, 26, 39, 39, 26, 13, 0, 0};
        int y[12] = {0, 0, 29, 29, 0, 0, 10, 20, 29, 29, 20, 10};
        EXPECT_EQ(bilinearDistortionCorrection(source.get(), out.get(), x, y), -132);
        EXPECT_EQ(eng::curvedQuadDistortionCorrection(source.get(), out.get(), x, y), -132);
        // A refusal must come before the output gets pixels, so the caller has nothing to release.
        EXPECT_EQ(out->data, nullptr);
    }
}

TEST(BilinearWarp, CornersOutsideTheSourceGiveWhite) {
    const int32_t W = 40, H = 30;
    Pict grey = vqtest::makeGray(W, H, pattern);
    Pict rgb = colourPattern(W, H);
    for (Pict *source : {&grey, &rgb}) {
        // The corners keep their clockwise order but lie beyond the image on all four sides; the
        // top edge alone spans 60 columns.
        int x[4] = {-10, W + 10, W + 25, -30}, y[4] = {-8, -20, H + 9, H + 30};
        Pict out;
        ASSERT_EQ(bilinearDistortionCorrection(source->get(), out.get(), x, y), 1);
        // The expected output has the source's 40 x 30, although the corners span more than that.
        ASSERT_EQ(out->width, W);
        ASSERT_EQ(out->height, H);
        // Output pixel (0, 0) samples at the first corner, (-10, -8), and the start of the last
        // row samples near the fourth, far below the source. Both positions have no source pixel
        // and come out white.
        EXPECT_EQ(out.row(0)[0], 255);
        EXPECT_EQ(out.row(H - 1)[0], 255);
    }
    int cx[12] = {-5, W + 5, W + 5, -5, 8, 30, W + 5, W + 5, 30, 8, -5, -5};
    int cy[12] = {-5, -5, H + 5, H + 5, -5, -5, 8, 20, H + 5, H + 5, 20, 8};
    Pict out;
    ASSERT_EQ(eng::curvedQuadDistortionCorrection(grey.get(), out.get(), cx, cy), 1);
    EXPECT_EQ(out.row(0)[0], 255);
}

TEST(BarrelCorrection, TheCoefficientIsAWholeMultipleUpTo3000Pixels) {
    const double k = -3.5;
    // The multiple behaves like the whole-number quotient 3000 / size: 1 for 1600 and for 3000, 2
    // for 1500.
    EXPECT_EQ(eng::barrelCoefficient(k, 1600), eng::barrelCoefficient(k, 3000));
    EXPECT_EQ(eng::barrelCoefficient(k, 1600), k * 1e-8);
    EXPECT_EQ(eng::barrelCoefficient(k, 1500), 2 * k * 1e-8);
    // Beyond 3000 the factor becomes the fraction 3000 / size. The product and quotient here can
    // round, so the comparison allows a few units in the last place.
    EXPECT_DOUBLE_EQ(eng::barrelCoefficient(k, 3001),
                     eng::barrelCoefficient(k, 3000) * 3000 / 3001);
}

TEST(BarrelCorrection, StrengthZeroReproducesTheRectangleButTheLastColumnAndRow) {
    const int32_t W = 50, H = 40;
    Pict grey = vqtest::makeGray(W, H, pattern);
    Pict rgb = colourPattern(W, H);
    // Left, top, right and bottom, with right and bottom included.
    int whole[4] = {0, 0, W - 1, H - 1};
    Pict out8;
    ASSERT_EQ(BarrelDistortionCorrection(grey.get(), out8.get(), whole, 0), 1);
    EXPECT_EQ(bytesOf(*out8), bytesOf(*grey));  // the last column and row kept from the copy
    Pict out24;
    ASSERT_EQ(BarrelDistortionCorrection_eco(rgb.get(), out24.get(), whole, 0), 1);
    int32_t wrong = 0;
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W * 3; ++x) {
            // x counts bytes, so x / 3 is the pixel column. In the 24-bit output the last column
            // and row come out white, where the 8-bit output above keeps the source's pixels.
            const uint8_t want = (y == H - 1 || x / 3 == W - 1) ? 255 : rgb.row(y)[x];
            wrong += out24.row(y)[x] != want;
        }
    }
    EXPECT_EQ(wrong, 0);
    // A sub-rectangle reaching the last column: that column stays 0 in a new 8-bit output.
    int right[4] = {30, 10, W - 1, 29};
    Pict part;
    ASSERT_EQ(BarrelDistortionCorrection(grey.get(), part.get(), right, 0), 1);
    // Columns 30 to 49 make 20, and so do rows 10 to 29. Output column 19 is therefore source
    // column 49, and output (3, y) is source (33, y + 10).
    ASSERT_EQ(part->width, 20);
    for (int32_t y = 0; y < 20; ++y) {
        EXPECT_EQ(part.row(y)[19], 0);
        EXPECT_EQ(part.row(y)[3], grey.row(y + 10)[33]);
    }
}

TEST(BarrelCorrection, OutsidePositionsPerDepthAndOutput) {
    const int32_t W = 60, H = 50;
    // The levels are kept away from 0, so a 0 in the output can't be mistaken for a copied source
    // pixel.
    Pict grey = vqtest::makeGray(
        W, H, [](int32_t x, int32_t y) { return static_cast<uint8_t>(1 + pattern(x, y) % 250); });
    Pict rgb = colourPattern(W, H);
    const double strong = 100000;  // the corners sample far outside the source
    int sub[4] = {10, 10, 49, 39};
    Pict part;
    ASSERT_EQ(BarrelDistortionCorrection(grey.get(), part.get(), sub, strong), 1);
    // An 8-bit output smaller than the source holds 0 where the sample falls outside.
    EXPECT_EQ(part.row(0)[0], 0);
    EXPECT_EQ(part.row(29)[39], 0);
    // The centre (30, 25) maps onto itself.
    EXPECT_EQ(part.row(15)[20], grey.row(25)[30]);
    int whole[4] = {0, 0, W - 1, H - 1};
    Pict full;
    ASSERT_EQ(BarrelDistortionCorrection(grey.get(), full.get(), whole, strong), 1);
    // With the rectangle covering the whole image, an 8-bit output keeps the source's own pixel at
    // such a position instead of 0.
    EXPECT_EQ(full.row(0)[0], grey.row(0)[0]);
    EXPECT_EQ(full.row(H - 1)[W - 1], grey.row(H - 1)[W - 1]);
    Pict colour;
    ASSERT_EQ(BarrelDistortionCorrection(rgb.get(), colour.get(), sub, strong), 1);
    // A 24-bit output is white there, in its first and third bytes alike.
    EXPECT_EQ(colour.row(0)[0], 255);
    EXPECT_EQ(colour.row(0)[2], 255);
}

TEST(BarrelCorrection, AnOutputOfAnotherSizeIsRefusedUntouched) {
    Pict grey = vqtest::makeGray(40, 30, pattern);
    Pict other = vqtest::makeImage(20, 30, 8);
    // Fills the padding bytes too, since the comparison below covers the whole buffer of cje *
    // height bytes.
    std::memset(other->data, 77, static_cast<size_t>(other->cje) * other->height);
    int whole[4] = {0, 0, 39, 29};
    // The rectangle asks for 40 x 30 while the output already holds 20 x 30. The call must return
    // -132 and neither resize the output nor write to it.
    EXPECT_EQ(BarrelDistortionCorrection(grey.get(), other.get(), whole, -2), -132);
    const std::vector<uint8_t> kept(static_cast<size_t>(other->cje) * 30, 77);
    EXPECT_EQ(bytesOf(*other), kept);
    Pict bits = vqtest::makeImage(40, 30, 1);
    Pict out;
    EXPECT_EQ(BarrelDistortionCorrection(bits.get(), out.get(), whole, -2), -132);
}

TEST(BarrelCorrection, APaletteSourceCutSmallerGivesAnOutputWithoutPalette) {
    std::vector<PaletteEntry> entries(16);
    for (int k = 0; k < 16; ++k) {
        entries[static_cast<size_t>(k)] = {static_cast<int16_t>(k * 16),
                                           static_cast<int16_t>(k * 16),
                                           static_cast<int16_t>(k * 16)};
    }
    Pict palette = vqtest::makePaletteImage(40, 30, entries, 3, {{5, 5, 20, 20, 9}});
    // Asks for 30 x 20 pixels out of 40 x 30, which is the case that loses the palette.
    int sub[4] = {2, 2, 31, 21};
    Pict out;
    ASSERT_EQ(BarrelDistortionCorrection(palette.get(), out.get(), sub, 0), 1);
    EXPECT_EQ(out->palette, nullptr);
    EXPECT_EQ(out->palnum, 0);
    EXPECT_EQ(out.row(5)[5], 9);  // the nearest pixel, (7, 7) of the source
    int whole[4] = {0, 0, 39, 29};
    Pict same;
    ASSERT_EQ(BarrelDistortionCorrection(palette.get(), same.get(), whole, 0), 1);
    // An output of the source's full size keeps all 16 entries.
    EXPECT_EQ(same->palnum, 16);
}

#ifdef VQ_FAULT_INJECTION
TEST(BorderWarps, RefusedMemoryGivesTheFailureAndLeaksNothing) {
    Pict grey = vqtest::makeGray(60, 40, pattern);
    int x[4] = {3, 50, 55, 1}, y[4] = {2, 5, 38, 35};
    int rect[4] = {5, 5, 44, 34};
    Pict out;
    // The second lambda sees the status of a refused run and demands -111; the value returned at
    // the end must be the 1 of a run that got its memory.
    const auto bilinear = vqtest::runUntilNoRefusal(
        10, 1,
        [&] {
            return static_cast<int16_t>(bilinearDistortionCorrection(grey.get(), out.get(), x, y));
        },
        [&](int16_t s, long n) { EXPECT_EQ(s, -111) << "refused from " << n; });
    EXPECT_EQ(bilinear, 1);
    const auto barrel = vqtest::runUntilNoRefusal(
        10, 1,
        [&] {
            // Each attempt starts with an empty output. Without this the bilinear result would
            // still be in out, and an output of another size is answered with -132 instead of
            // -111.
            ClearCPictInfo(out.get());
            return static_cast<int16_t>(
                BarrelDistortionCorrection(grey.get(), out.get(), rect, -3));
        },
        [&](int16_t s, long n) {
            EXPECT_EQ(s, -111) << "refused from " << n;
            EXPECT_EQ(out->data, nullptr);
        });
    EXPECT_EQ(barrel, 1);
}
#endif

}  // namespace
