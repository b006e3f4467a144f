// Interpolated rotation: the workers' geometry, the Optimized choice, the Extend canvas, refusals
// and refused allocations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "antialias_rotation.h"
#include "bit_images.h"
#include "enomen.h"
#include "fault_runs.h"
#include "owned_images.h"
#include "synthetic_images.h"
#include "vktimgio_geometry.h"

namespace {

using preptest::bytesOf;
using vqtest::Pict;

// Turns work in place, so the tests turn a copy and keep the original to compare with. A failed
// copy is reported by EXPECT, because ASSERT leaves the function without a value and this one must
// return a Pict.
Pict copyOf(const CPict &p) {
    Pict copy;
    EXPECT_EQ(VICopyCPictToCPict(&p, copy.get()), VI_OK);
    return copy;
}

// A grey image of distinct levels: 1 + (x * 7 + y * 13) % 250.
Pict patterned(int32_t w, int32_t h) {
    // The levels run from 1 to 250, so no source pixel is 255 and the white fill at the borders
    // can't be mistaken for picture.
    return vqtest::makeGray(w, h, [](int32_t x, int32_t y) {
        return static_cast<uint8_t>(1 + (x * 7 + y * 13) % 250);
    });
}

TEST(AntiAliasRotation, ATurnByZeroMovesThePictureOnePixelUpAndLeft) {
    struct {
        int16_t mode;
        // Mode 1 fills two columns on the right: x = 17 still takes source column 18, and x = 18
        // is white though column 19 exists. Mode 2 also fills x = 0, and its last kept column is x
        // = 16, taken from 17. Rows follow the same counts.
        int32_t whiteLow, whiteHigh;  // white first and last columns (and rows)
    } cases[] = {{1, 0, 2}, {2, 1, 3}};
    for (const auto &c : cases) {
        const Pict source = patterned(20, 16);
        Pict image = copyOf(*source);
        ASSERT_EQ(AntiAliasRotation(image.get(), c.mode, 0.0), 1);
        ASSERT_EQ(image->width, 20);
        ASSERT_EQ(image->height, 16);
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 20; ++x) {
                const bool white = x < c.whiteLow || y < c.whiteLow || x >= 20 - c.whiteHigh ||
                                   y >= 16 - c.whiteHigh;
                // The white test comes first and keeps the read inside the source: the furthest
                // kept pixel in mode 1 is (17, 13), which reads row 14, column 18.
                const uint8_t want = white ? 255 : source.row(y + 1)[x + 1];
                EXPECT_EQ(image.row(y)[x], want) << "mode " << c.mode << " at " << x << "," << y;
            }
        }
    }
}

TEST(AntiAliasRotation, OneBitPixelsTurnAlikeAtEveryBitPosition) {
    // A 2 x 2 black block starting at each bit position of a byte turns as the same block does
    // on a grey image: a pixel is black where the grey result is 126 or darker and white where
    // it is 128 or lighter (127 may be either). 64 pixels wide, both have the same centres.
    int checked = 0;
    for (const int16_t mode : {int16_t{1}, int16_t{2}}) {
        for (const double angle : {0.0, 30.0, -100.0}) {
            for (int bit = 0; bit < 8; ++bit) {
                // With bit = 7 the block covers columns 23 and 24, so it lies in two bytes; the
                // other positions keep it within one.
                const auto black = [&](int32_t x, int32_t y) {
                    return x >= 16 + bit && x <= 17 + bit && y >= 30 && y <= 31;
                };
                Pict bits = vqtest::makeBits(64, 64, 300);
                Pict grey = vqtest::makeGray(64, 64, [&](int32_t x, int32_t y) {
                    return static_cast<uint8_t>(black(x, y) ? 0 : 255);
                });
                for (int32_t y = 0; y < 64; ++y) {
                    for (int32_t x = 0; x < 64; ++x) {
                        if (black(x, y)) vqtest::setBitAt(*bits, x, y);
                    }
                }
                ASSERT_EQ(AntiAliasRotation(bits.get(), mode, angle), 1);
                CPict turned;
                InitCPictInfo(&turned);
                const auto worker = mode == 2 ? eng::rotate8BitBicubic : eng::rotate8BitBilinear;
                ASSERT_EQ(worker(&turned, grey.get(), 0, angle, 0.5), 1);
                int blackPixels = 0;
                for (int32_t y = 0; y < 64; ++y) {
                    for (int32_t x = 0; x < 64; ++x) {
                        const uint8_t g = turned.data[y * turned.cje + x];
                        if (g == 127) continue;
                        blackPixels += g < 127;
                        EXPECT_EQ(vqtest::bitAt(*bits, x, y), g < 127)
                            << "mode " << mode << ", angle " << angle << ", bit " << bit << " at "
                            << x << "," << y;
                    }
                }
                // Two all-white results would agree everywhere; this makes sure that the block is
                // still in the picture for each mode, angle and bit position.
                EXPECT_GT(blackPixels, 0);
                checked += blackPixels;
                // Nothing releases a bare CPict by itself, so each of the 48 passes has to free
                // the worker's pixels.
                ClearCPictInfo(&turned);
            }
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(AntiAliasRotation, ALinearRampKeepsItsValueAtEachSourcePosition) {
    // Levels equal to x: interpolating a linear ramp gives the ramp's value at the source
    // position, on the image's own canvas and on the enlarged one.
    const int32_t w = 256, h = 120;
    const Pict ramp =
        vqtest::makeGray(w, h, [](int32_t x, int32_t) { return static_cast<uint8_t>(x); });
    const double angle = 7.3, c = std::cos(angle * std::numbers::pi / 180),
                 s = std::sin(angle * std::numbers::pi / 180);
    for (const bool extend : {false, true}) {
        for (const int16_t mode : {int16_t{1}, int16_t{2}}) {
            Pict image = copyOf(*ramp), turned;
            if (extend) {
                ASSERT_EQ(AntiAliasRotationExtend(ramp.get(), turned.get(), mode, angle), 1);
            } else {
                ASSERT_EQ(AntiAliasRotation(image.get(), mode, angle), 1);
            }
            const CPict &out = extend ? *turned : *image;
            // Interpolation near an edge needs neighbours that the source lacks, so pixels this
            // close are left out; bicubic reaches further and needs the wider margin.
            const int margin = mode == 2 ? 3 : 2;
            int inside = 0;
            for (int32_t y = 0; y < out.height; ++y) {
                for (int32_t x = 0; x < out.width; ++x) {
                    // The output pixel is taken relative to the centre, with 1 added for the shift
                    // that a turn by zero shows. The halves are integer divisions, here and for
                    // the source.
                    const double u = x + 1 - out.width / 2, v = y + 1 - out.height / 2;
                    // This maps an output pixel back into the source. On the 256 x 120 canvas,
                    // (127, 59) gives u = v = 0 and lands on (128, 60), so level 128 is expected.
                    // Pixel (0, 0) gives u = -127, v = -59 and lands near (9.5, -14.7), above the
                    // source, so it must be white.
                    const double sx = w / 2 + u * c - v * s, sy = h / 2 + u * s + v * c;
                    const uint8_t level = out.data[static_cast<size_t>(y) * out.cje + x];
                    if (sx < -1 || sx > w + 1 || sy < -1 || sy > h + 1) {
                        EXPECT_EQ(level, 255) << "outside at " << x << "," << y;
                        continue;
                    }
                    // Positions in the band between the margin and one pixel beyond the edge are
                    // not judged, since edge handling decides them.
                    if (sx < margin || sx > w - 1 - margin || sy < margin || sy > h - 1 - margin)
                        continue;
                    ++inside;
                    EXPECT_NEAR(level, sx, 1.0)
                        << "mode " << mode << ", extend " << extend << " at " << x << "," << y;
                }
            }
            EXPECT_GT(inside, w * h * 3 / 4);
        }
    }
}

TEST(AntiAliasRotation, ModesAndDepths) {
    // Only mode 2 is bicubic.
    const Pict source = patterned(40, 30);
    Pict bilinear = copyOf(*source), bicubic = copyOf(*source);
    ASSERT_EQ(AntiAliasRotation(bilinear.get(), 1, 12.0), 1);
    ASSERT_EQ(AntiAliasRotation(bicubic.get(), 2, 12.0), 1);
    // The two modes must differ on this picture, otherwise the match with bilinear below could not
    // tell which worker ran.
    EXPECT_NE(bytesOf(*bilinear), bytesOf(*bicubic));
    for (const int16_t mode : {int16_t{0}, int16_t{3}, int16_t{-5}}) {
        Pict image = copyOf(*source);
        ASSERT_EQ(AntiAliasRotation(image.get(), mode, 12.0), 1);
        EXPECT_EQ(bytesOf(*image), bytesOf(*bilinear)) << mode;
    }
    // 24 bits interpolate each byte as the grey worker does.
    Pict colour = vqtest::makeImage(40, 30, 24);
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            for (int ch = 0; ch < 3; ++ch) colour.row(y)[3 * x + ch] = source.row(y)[x];
        }
    }
    ASSERT_EQ(AntiAliasRotation(colour.get(), 2, 12.0), 1);
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            for (int ch = 0; ch < 3; ++ch)
                ASSERT_EQ(colour.row(y)[3 * x + ch], bicubic.row(y)[x]) << x << "," << y;
        }
    }
    // Refused: a palette, and depths other than 1, 8 and 24; nothing changes.
    Pict indexed = patterned(40, 30);
    vqtest::setPalette(*indexed, {{0, 0, 0}, {255, 255, 255}});
    const auto before = bytesOf(*indexed);
    Pict dst;
    EXPECT_EQ(AntiAliasRotation(indexed.get(), 1, 10.0), -1);
    EXPECT_EQ(AntiAliasRotation(indexed.get(), 2, 10.0), -1);
    EXPECT_EQ(AntiAliasRotationOptimized(indexed.get(), 10.0), -1);
    EXPECT_EQ(AntiAliasRotationExtend(indexed.get(), dst.get(), 1, 10.0), -1);
    EXPECT_EQ(AntiAliasRotationOptimizedExtend(indexed.get(), dst.get(), 10.0), -1);
    EXPECT_EQ(bytesOf(*indexed), before);
    EXPECT_EQ(indexed->palnum, 2);
    EXPECT_EQ(dst->data, nullptr);
    Pict nibbles = vqtest::makeImage(40, 30, 4);
    EXPECT_EQ(AntiAliasRotation(nibbles.get(), 1, 10.0), -1);
    // Near a right angle the Optimized form hands even a palette image to the plain rotation.
    EXPECT_GE(AntiAliasRotationOptimized(indexed.get(), 0.5), 0);
    // Without pixels nothing is turned.
    Pict empty;
    // With a supported depth set, the missing pixels decide the outcome: success, and still no
    // pixels. A null image is an error instead.
    empty->depth = 8;
    EXPECT_EQ(AntiAliasRotation(empty.get(), 1, 10.0), 1);
    EXPECT_EQ(empty->data, nullptr);
    EXPECT_EQ(AntiAliasRotation(nullptr, 1, 10.0), -132);
}

TEST(AntiAliasRotation, OptimizedLeavesTurnsNearARightAngleToThePlainRotation) {
    // The pairs 249/250 and 449/450 sit on both sides of a step: the limit goes from 1 to 2
    // degrees, and later from 4 to 6.
    EXPECT_EQ(eng::rotationThresholdForResolution(249), 1);
    EXPECT_EQ(eng::rotationThresholdForResolution(250), 2);
    EXPECT_EQ(eng::rotationThresholdForResolution(449), 4);
    EXPECT_EQ(eng::rotationThresholdForResolution(450), 6);
    struct {
        double angle;
        // What counts is the distance to the nearest multiple of 90: 1.5 and 88.5 are both 1.5
        // away and -89 is 1 away, within the limit, while 2.5 is outside it and 150 is 30 away
        // from 180.
        bool plain;
    } cases[] = {{2.5, false},   {1.5, true},   {88.5, true},   {-89.0, true},
                 {150.0, false}, {45.0, false}, {-120.0, false}};
    const Pict source = patterned(60, 40);
    for (const auto &c : cases) {
        Pict plain = copyOf(*source), interpolated = copyOf(*source), optimized = copyOf(*source);
        ASSERT_EQ(VISimpleRotation(plain.get(), c.angle), VI_OK);
        ASSERT_EQ(AntiAliasRotation(interpolated.get(), 1, c.angle), 1);
        ASSERT_GE(AntiAliasRotationOptimized(optimized.get(), c.angle), 0) << c.angle;
        const Pict &want = c.plain ? plain : interpolated;
        EXPECT_EQ(bytesOf(*optimized), bytesOf(*want)) << c.angle;
        // If both rotations gave the same bytes, the match above would say nothing about the
        // choice.
        EXPECT_NE(bytesOf(*plain), bytesOf(*interpolated)) << c.angle;

        Pict plainExtended, optimizedExtended;
        ASSERT_EQ(VIExtendRotation(source.get(), plainExtended.get(), 1, c.angle), VI_OK);
        ASSERT_GE(AntiAliasRotationOptimizedExtend(source.get(), optimizedExtended.get(), c.angle),
                  0);
        // On the enlarged canvas an interpolated turn is only required to differ from the plain
        // one; the in-place comparison above pins down its exact bytes.
        if (c.plain)
            EXPECT_EQ(bytesOf(*optimizedExtended), bytesOf(*plainExtended)) << c.angle;
        else
            EXPECT_NE(bytesOf(*optimizedExtended), bytesOf(*plainExtended)) << c.angle;
    }
    // The threshold follows the horizontal resolution: 1.5 degrees interpolates at 200 dpi.
    Pict low = copyOf(*source), interpolated = copyOf(*source);
    low->xres = 200;
    interpolated->xres = 200;
    ASSERT_EQ(AntiAliasRotationOptimized(low.get(), 1.5), 1);
    ASSERT_EQ(AntiAliasRotation(interpolated.get(), 1, 1.5), 1);
    EXPECT_EQ(bytesOf(*low), bytesOf(*interpolated));
}

TEST(AntiAliasRotation, ExtendTurnsOntoTheCanvasOfTheWholeTurn) {
    const Pict source = patterned(50, 30);
    Pict dst;
    ASSERT_EQ(AntiAliasRotationExtend(source.get(), dst.get(), 1, 90.0), 1);
    // The sums used for the 30 degree turn below give these sizes too, truncated: 50 * 0 + 30 * 1
    // + 1 = 31 columns, and 50 * 1 + 30 * 0 + 0.5 = 50.5, so 50 rows.
    EXPECT_EQ(dst->width, 31);
    EXPECT_EQ(dst->height, 50);
    EXPECT_EQ(dst->cje, CalculateCje(31, 8));
    EXPECT_EQ(dst->depth, 8);
    EXPECT_EQ(dst->xres, source->xres);
    // A destination still holding pixels is released first (the sanitizers see no leak), and
    // the source stays as it was.
    const auto sourceBytes = bytesOf(*source);
    ASSERT_EQ(AntiAliasRotationExtend(source.get(), dst.get(), 2, 30.0), 1);
    // 43.3 + 15 + 1 = 59.3 gives 59 columns; 25 + 25.98 + 0.5 = 51.48 gives 51 rows.
    EXPECT_EQ(dst->width,
              static_cast<int32_t>(50 * std::cos(std::numbers::pi / 6) + 30 * 0.5 + 1.0));
    EXPECT_EQ(dst->height,
              static_cast<int32_t>(50 * 0.5 + 30 * std::cos(std::numbers::pi / 6) + 0.5));
    EXPECT_EQ(bytesOf(*source), sourceBytes);
    // 1-bit: the canvas holds every black pixel of a centred block.
    Pict bits = vqtest::makeBits(80, 40, 300);
    for (int32_t y = 15; y < 25; ++y) {
        for (int32_t x = 30; x < 50; ++x) vqtest::setBitAt(*bits, x, y);
    }
    Pict turned;
    ASSERT_EQ(AntiAliasRotationExtend(bits.get(), turned.get(), 1, 45.0), 1);
    // The block has 10 x 20 = 200 pixels. Its slanted edges round pixels either way, so the count
    // is held only to within 30.
    EXPECT_NEAR(vqtest::countBits(*turned), 200, 30);
    EXPECT_EQ(AntiAliasRotationExtend(bits.get(), bits.get(), 1, 45.0), -132);
}

#ifdef VQ_FAULT_INJECTION
TEST(AntiAliasRotation, RefusedMemoryLeavesTheImageAsItWas) {
    const Pict source = patterned(70, 50);
    for (const int16_t mode : {int16_t{1}, int16_t{2}}) {
        // The same image serves for the repeated attempts, which works only because a refused turn
        // leaves it whole; the last attempt then turns it.
        Pict image = copyOf(*source);
        const auto status = vqtest::runUntilNoRefusal(
            20, 1, [&] { return static_cast<int16_t>(AntiAliasRotation(image.get(), mode, 9.0)); },
            [&](int16_t s, long n) {
                EXPECT_EQ(s, -111) << "refused from " << n;
                EXPECT_EQ(bytesOf(*image), bytesOf(*source)) << "refused from " << n;
            });
        EXPECT_EQ(status, 1);
        Pict dst;
        const auto extended = vqtest::runUntilNoRefusal(
            20, 1,
            [&] {
                return static_cast<int16_t>(
                    AntiAliasRotationExtend(source.get(), dst.get(), mode, 9.0));
            },
            [&](int16_t s, long n) {
                EXPECT_EQ(s, -111) << "refused from " << n;
                EXPECT_EQ(dst->data, nullptr);
                // The canvas size is already set when the memory is refused, so a width above 70
                // does not mean that there are pixels; data tells.
                EXPECT_GT(dst->width, 70);
            });
        EXPECT_EQ(extended, 1);
    }
}
#endif

}  // namespace
