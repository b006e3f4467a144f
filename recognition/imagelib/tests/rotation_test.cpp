// Rotation by an angle: the extending rotation, the in-place shears and the region forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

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

// Writes pixel x of a row even past the width (the rotations fill 1-bit and 8-bit padding).
void putRaw(CPict &p, int32_t x, int32_t y, uint32_t v) {
    unsigned char *row = p.data + static_cast<size_t>(y) * p.cje;
    if (p.depth == 1) {
        // Bits are set and never cleared, so the target must start out as zeros. The leftmost
        // pixel is the highest bit: x = 10 goes to byte 1 with mask 0x20.
        if (v != 0) row[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
    } else if (p.depth == 8) {
        row[x] = static_cast<unsigned char>(v);
    } else {
        // The other depths go through setPixel, which is enough because the caller stays within
        // the width for them.
        vqtest::setPixel(p, x, y, v);
    }
}

// The extending rotation by its formula, target pixel by target pixel.
Pict expectedExtend(const CPict &src, int16_t mode, double angle, uint32_t background) {
    const double t = angle * 3.141592653589793 / 180.0;
    const double c = std::cos(t), s = std::sin(t);
    const int32_t w = src.width, h = src.height;
    int32_t tw = w, th = h;
    // Mode 1 enlarges the canvas to the bounding box of the turned image, rounded to whole pixels.
    // At 90 degrees a 30 by 20 source gives 20 by 30. Any other mode keeps the source size.
    if (mode == 1) {
        tw = static_cast<int32_t>(h * std::fabs(s) + w * std::fabs(c) + 0.5);
        th = static_cast<int32_t>(w * std::fabs(s) + h * std::fabs(c) + 0.5);
    }
    Pict out = vqtest::makeImage(tw, th, src.depth);
    // The number of positions written per row depends on the depth: every bit of the row at 1 bit,
    // every byte at 8 bits, and only the real pixels at 4 and 24 bits. The comparison includes the
    // padding, so this must match exactly.
    const int32_t count = src.depth == 1 ? 8 * out->cje : src.depth == 8 ? out->cje : tw;
    // At 8 bits the centre is half the row length in bytes, not half the width. A row of 3 pixels
    // stored in 4 bytes turns about column 2 instead of 1. Using w / 2 would shift the expected
    // image for such widths.
    const int32_t scx = src.depth == 8 ? src.cje / 2 : w / 2;
    const int32_t tcx = src.depth == 8 ? out->cje / 2 : tw / 2;
    for (int32_t y = 0; y < th; ++y) {
        for (int32_t x = 0; x < count; ++x) {
            // The mapping runs backwards: the offset of the target pixel from the target centre is
            // rotated and added to the source centre. Each target pixel thus gets one value and no
            // holes appear.
            const double dx = x - tcx, dy = y - th / 2;
            // The cast truncates toward zero, it does not round down. A position of -1.2 becomes
            // -0.7 after adding 0.5 and then 0, so it still counts as column 0 and not as
            // background.
            const auto xs = static_cast<int32_t>(dx * c - dy * s + scx + 0.5);
            const auto ys = static_cast<int32_t>(dx * s + dy * c + h / 2 + 0.5);
            const bool inside = xs >= 0 && xs < w && ys >= 0 && ys < h;
            putRaw(*out, x, y, inside ? pixelAt(src, xs, ys) : background);
        }
    }
    return out;
}

uint32_t whiteOf(int16_t depth) {
    // At 1 bit a set bit is ink, so white is 0. The 4-bit value is also 0, which is the background
    // expected for a 4-bit image without a palette.
    return depth == 1 ? 0 : depth == 24 ? 0xFFFFFF : depth == 8 ? 255 : 0;
}

TEST(ExtendRotation, CanvasByMode) {
    Pict src = vqtest::makeRandomPixels(30, 20, 8, 1);
    Pict turned, kept;
    ASSERT_EQ(VIExtendRotation(src.get(), turned.get(), VI_CANVAS_ENLARGE, 90.0), VI_OK);
    // Cosine is practically 0 and sine 1, so the sides change places: 20 x 1 + 0.5 truncates to 20
    // and 30 x 1 + 0.5 to 30.
    EXPECT_EQ(turned->width, 20);
    EXPECT_EQ(turned->height, 30);
    EXPECT_EQ(turned->cje, 20);
    ASSERT_EQ(VIExtendRotation(src.get(), kept.get(), VI_CANVAS_KEEP, 90.0), VI_OK);
    EXPECT_EQ(kept->width, 30);
    EXPECT_EQ(kept->height, 20);
    Pict wide;
    ASSERT_EQ(VIExtendRotation(src.get(), wide.get(), VI_CANVAS_ENLARGE, 30.0), VI_OK);
    // The sum is 10 + 25.98 + 0.5 = 36.48, which truncates to 36.
    EXPECT_EQ(wide->width,
              static_cast<int32_t>(20 * 0.5 + 30 * std::cos(3.141592653589793 / 6) + 0.5));
}

TEST(ExtendRotation, AngleZeroKeepsEveryPixel) {
    for (int16_t depth : vqtest::kPixelDepths) {
        Pict src = vqtest::makeRandomPixels(10, 7, depth, depth);
        if (depth == 4 || depth == 8) vqtest::setPalette(*src, {{0, 0, 0}, {9, 9, 9}});
        // With angle 0 both modes compute the same canvas and the same centres, so every target
        // position maps back to itself.
        for (int16_t mode : {0, 1}) {
            Pict out;
            ASSERT_EQ(VIExtendRotation(src.get(), out.get(), mode, 0.0), VI_OK);
            ASSERT_EQ(out->width, 10);
            for (int32_t y = 0; y < 7; ++y) {
                for (int32_t x = 0; x < 10; ++x) {
                    ASSERT_EQ(pixelAt(*out, x, y), pixelAt(*src, x, y))
                        << "depth " << depth << " mode " << mode << " at " << x << "," << y;
                }
            }
            if (depth == 4 || depth == 8) {
                ASSERT_EQ(out->palnum, 2);
                // The result needs its own palette, so that releasing one image does not affect
                // the other.
                EXPECT_NE(out->palette, src->palette);
            }
        }
    }
}

TEST(ExtendRotation, EveryDepthFollowsTheFormula) {
    for (int16_t depth : vqtest::kPixelDepths) {
        Pict src = vqtest::makeRandomPixels(37, 23, depth, 40 + depth);
        // For 8 bits this is only a starting value, and the scan below replaces it. The other
        // depths use their fixed white.
        const uint32_t bg = depth == 8 ? 255 : whiteOf(depth);
        // The angles cover both directions, a right angle, a half turn, one beyond 90 degrees and
        // one below a degree, so all four combinations of signs of sine and cosine are met.
        for (double angle : {7.5, -12.0, 33.0, 90.0, 180.0, -135.0, 0.7}) {
            for (int16_t mode : {0, 1}) {
                Pict out;
                ASSERT_EQ(VIExtendRotation(src.get(), out.get(), mode, angle), VI_OK);
                // Random 8-bit borders: the background is the brightest border level.
                uint32_t background = bg;
                if (depth == 8) {
                    background = 0;
                    for (int32_t y = 0; y < 23; ++y) {
                        for (int32_t x = 0; x < 37; ++x) {
                            // Only the outer ring counts: rows 0 and 22, columns 0 and 36. The
                            // scan does not model an all-black border, for which the Backgrounds
                            // test expects 255.
                            if (y == 0 || y == 22 || x == 0 || x == 36) {
                                background = std::max(background, pixelAt(*src, x, y));
                            }
                        }
                    }
                }
                Pict want = expectedExtend(*src, mode, angle, background);
                EXPECT_TRUE(vqtest::buffersEqual(*out, *want))
                    << "depth " << depth << " angle " << angle << " mode " << mode;
            }
        }
    }
}

TEST(ExtendRotation, Backgrounds) {
    // Each case fills the whole image with one value, so a target pixel is either that value or
    // the background. In the 8-bit palette, entry 1 (90, 90, 90) is preferred to the red (200, 10,
    // 10), and of the equal entries 1 and 3 the first one wins. Without a palette only 8-bit
    // images look at the border.
    struct Case {
        const char *name;
        int16_t depth;
        std::vector<PaletteEntry> palette;
        uint32_t border;  // the value of every pixel
        uint32_t background;
    } cases[] = {
        {"grey, white border", 8, {}, 255, 255},
        {"grey, black border", 8, {}, 0, 255},
        {"grey, border 200", 8, {}, 200, 200},
        {"8-bit palette", 8, {{0, 0, 0}, {90, 90, 90}, {200, 10, 10}, {90, 90, 90}}, 0, 1},
        {"4-bit palette", 4, {{10, 10, 10}, {1, 2, 3}, {255, 255, 255}}, 0, 2},
        {"4-bit grey", 4, {}, 3, 0},
        {"colour", 24, {}, 0x102030, 0xFFFFFF},
        {"bits", 1, {}, 1, 0},
    };
    for (const Case &c : cases) {
        Pict src = vqtest::makePixels(20, 20, c.depth, [&](int32_t, int32_t) { return c.border; });
        if (!c.palette.empty()) vqtest::setPalette(*src, c.palette);
        Pict out;
        ASSERT_EQ(VIExtendRotation(src.get(), out.get(), VI_CANVAS_ENLARGE, 45.0), VI_OK);
        // At 45 degrees 20 by 20 grows to 28 by 28. The corner lies 14 left of and 14 above the
        // centre, nearly 20 pixels away, which is outside the source. The centre (14,14) maps to
        // source (10,10).
        EXPECT_EQ(pixelAt(*out, 0, 0), c.background) << c.name;
        EXPECT_EQ(pixelAt(*out, out->width / 2, out->height / 2), c.border) << c.name;
    }
}

TEST(ExtendRotation, FourAndTwentyFourBitsLeaveThePaddingAlone) {
    for (int16_t depth : {4, 24}) {
        Pict src = vqtest::makeRandomPixels(13, 9, depth, 3);
        Pict out;
        ASSERT_EQ(VIExtendRotation(src.get(), out.get(), VI_CANVAS_KEEP, 20.0), VI_OK);
        for (int32_t y = 0; y < out->height; ++y) {
            for (unsigned char b : vqtest::paddingOf(*out, y)) {
                ASSERT_EQ(b, 0) << depth;
            }
            if (depth == 4) {
                // Thirteen 4-bit pixels fill six and a half bytes, so the low half of byte 6
                // belongs to no pixel and must stay 0.
                ASSERT_EQ(out.row(y)[6] & 0x0F, 0);  // the odd width's last nibble
            }
        }
    }
}

// The two shears by their description, pixel by pixel.
Pict expectedShear(const CPict &src, double angle, uint32_t background) {
    // The shear slope is kept as a whole number: at 2 degrees the cotangent is 28.6, so b is 28
    // and the shift grows by one pixel every 28 columns or rows. Truncation is part of the
    // expected result. An angle steep enough to give b = 0 would make the divisions below fail.
    const auto b = static_cast<int32_t>(1.0 / std::tan(angle * 3.1415926535 / 180.0));
    const int32_t step = std::abs(b);
    const int32_t w = src.width, h = src.height;
    // The centre column is a multiple of 8, so at 1 bit it falls on a byte boundary. A width of
    // 121 gives 128 / 16 x 8 = 64, while at 4 bits it gives 122 / 16 x 8 = 56.
    const int32_t n = src.depth == 4 ? (w + 1) / 16 * 8 : (w + 7) / 16 * 8;
    const int32_t m = h / 2;
    const int32_t sign = b > 0 ? 1 : -1;
    auto columnShift = [&](int32_t x) {
        // Counting starts at the centre on both sides, so the nearest columns stay put and each
        // further group of step columns moves one row more, in opposite directions left and right.
        return x < n ? sign * ((n - 1 - x) / step) : -sign * ((x - n) / step);
    };
    auto rowShift = [&](int32_t y) {
        // Rows shift with the opposite sign to the columns. It is this pairing that turns two
        // shears into an approximate rotation.
        return y < m ? -sign * ((m - 1 - y) / step) : sign * ((y - m) / step);
    };
    auto sheared = [&](int32_t x, int32_t y) -> uint32_t {
        // This gives the value after the column shear alone, found by looking back to the source
        // row that moved here.
        const int32_t sy = y - columnShift(x);
        return sy >= 0 && sy < h ? pixelAt(src, x, sy) : background;
    };
    Pict out = copyOf(src);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // The row shear reads the output of the column shear, not the source. The order
            // matters: background brought in by the first pass is moved along by the second.
            const int32_t sx = x - rowShift(y);
            vqtest::setPixel(*out, x, y, sx >= 0 && sx < w ? sheared(sx, y) : background);
        }
    }
    return out;
}

TEST(SimpleRotation, AngleThresholds) {
    Pict src = vqtest::makeRandomPixels(1300, 12, 8, 7);
    Pict img = copyOf(*src);
    // Angles up to 0.1 degrees in either direction succeed without changing a pixel, so img can be
    // reused for the next call.
    ASSERT_EQ(VISimpleRotation(img.get(), 0.1), VI_OK);
    EXPECT_TRUE(vqtest::buffersEqual(*img, *src));
    ASSERT_EQ(VISimpleRotation(img.get(), -0.1), VI_OK);
    EXPECT_TRUE(vqtest::buffersEqual(*img, *src));

    // 0.101 degrees: b = 567, so the columns 567 or more from the centre move one row.
    ASSERT_EQ(VISimpleRotation(img.get(), 0.101), VI_OK);
    EXPECT_FALSE(vqtest::buffersEqual(*img, *src));
    // The background is the brightest level on the rim: rows 0 and 11 in full, then the first and
    // last column of the rows between.
    uint32_t border = 0;
    for (int32_t x = 0; x < 1300; ++x)
        border = std::max({border, pixelAt(*src, x, 0), pixelAt(*src, x, 11)});
    for (int32_t y = 1; y < 11; ++y)
        border = std::max({border, pixelAt(*src, 0, y), pixelAt(*src, 1299, y)});
    EXPECT_TRUE(vqtest::buffersEqual(*img, *expectedShear(*src, 0.101, border)));
    // The centre column is 1307 / 16 x 8 = 648. Column 40 gives (647 - 40) / 567 = 1, so its
    // pixels moved down one row.
    EXPECT_EQ(pixelAt(*img, 40, 5), pixelAt(*src, 40, 4));  // 608 columns left of the centre

    // 3 degrees goes through the extending rotation on the same canvas.
    Pict big = copyOf(*src);
    Pict extended;
    ASSERT_EQ(VIExtendRotation(src.get(), extended.get(), VI_CANVAS_KEEP, 3.0), VI_OK);
    ASSERT_EQ(VISimpleRotation(big.get(), 3.0), VI_OK);
    // The raw rows are compared over the full buffer, padding included, because the in-place
    // result must take over the extended image byte for byte.
    EXPECT_TRUE(std::equal(big->data, big->data + big->cje * big->height, extended->data));
}

TEST(SimpleRotation, EveryDepthShearsExactly) {
    for (int16_t depth : vqtest::kPixelDepths) {
        // 2.99 is just below the 3 degrees at which the extending rotation takes over, so all of
        // these angles go through the shears.
        for (double angle : {2.5, -2.5, 1.0, -0.5, 2.99}) {
            Pict src = vqtest::makeRandomPixels(121, 77, depth, 9 + depth);
            // Entry 1 is the brightest, which is why the expected background at 4 and 8 bits is
            // index 1.
            vqtest::setPalette(*src, {{0, 0, 0}, {250, 250, 250}, {9, 9, 9}});
            // The palette is removed at 1 and 24 bits, where the background is a fixed white and
            // not a palette index.
            if (depth == 1 || depth == 24) freeCPictPalette(src.get());
            const uint32_t background = depth == 1 ? 0 : depth == 24 ? 0xFFFFFF : 1;
            Pict img = copyOf(*src);
            ASSERT_EQ(VISimpleRotation(img.get(), angle), VI_OK);
            EXPECT_TRUE(vqtest::buffersEqual(*img, *expectedShear(*src, angle, background)))
                << "depth " << depth << " angle " << angle;
        }
    }
    // A grey image rotates onto its brightest border level, as with larger angles.
    Pict grey = vqtest::makePixels(60, 60, 8, [](int32_t, int32_t) { return 180u; });
    ASSERT_EQ(VISimpleRotation(grey.get(), 2.0), VI_OK);
    // Corner (0,0) really is background: the row shear reads column 1, and the column shear there
    // would need row -1. The value 180 therefore comes from the border and not from the source
    // pixel.
    EXPECT_EQ(pixelAt(*grey, 0, 0), 180u);
    EXPECT_EQ(pixelAt(*grey, 59, 59), 180u);
}

TEST(SimpleRotation, Refusals) {
    Pict odd = vqtest::makeImage(8, 8, 8);
    odd->depth = 16;
    // The unsupported depth is tried at 1 and at 10 degrees, because the two angles take different
    // routes and each has to refuse it.
    EXPECT_EQ(VISimpleRotation(odd.get(), 1.0), VI_ERR_PARAM);
    EXPECT_EQ(VISimpleRotation(odd.get(), 10.0), VI_ERR_PARAM);
    Pict out;
    EXPECT_EQ(VIExtendRotation(odd.get(), out.get(), 0, 10.0), VI_ERR_PARAM);
    Pict img = vqtest::makeImage(8, 8, 8);
    // NaN fails every ordered comparison, so angle limits alone would not catch it and it could
    // reach the conversion to an integer.
    EXPECT_EQ(VISimpleRotation(img.get(), std::nan("")), VI_ERR_PARAM);
    EXPECT_EQ(VIExtendRotation(img.get(), out.get(), 1, INFINITY), VI_ERR_PARAM);
    Pict empty;
    EXPECT_EQ(VISimpleRotation(empty.get(), 1.0), VI_ERR_PARAM);
    EXPECT_EQ(out->data, nullptr);
}

TEST(RegionRotation, CutTurnAndPasteBack) {
    for (bool extending : {false, true}) {
        Pict img = vqtest::makeRandomPixels(60, 40, 8, 5);
        Pict want = copyOf(*img);
        // The corners are given in reverse order, right before left and bottom before top. The
        // region call must sort them and write the result back, which is why left is 10
        // afterwards.
        VIRect rect{50, 30, 10, 5};
        {
            // The manual steps work on their own copy of the rectangle, so that rect still reaches
            // the region call unsorted.
            VIRect same = rect;
            Pict cut, turned;
            ASSERT_EQ(MakeSubPictImageFromPict(want.get(), &same, cut.get()), VI_OK);
            // The simple rotation changes the cut piece in place, whereas the extending one
            // delivers a second image. The pointer lets both be pasted by the same call. Canvas
            // mode 0 keeps the turned piece the size of the hole.
            CPict *piece = cut.get();
            if (extending) {
                ASSERT_EQ(VIExtendRotation(cut.get(), turned.get(), 0, 10.0), VI_OK);
                piece = turned.get();
            } else {
                ASSERT_EQ(VISimpleRotation(cut.get(), 2.0), VI_OK);
            }
            ASSERT_EQ(CreateBlendImage(want.get(), &same, piece, VI_BLEND_PASTE, 0), VI_OK);
        }
        const int16_t status = extending ? VIExtendRotationByRegion(img.get(), &rect, 10.0)
                                         : VISimpleRotationByRegion(img.get(), &rect, 2.0);
        ASSERT_EQ(status, VI_OK);
        EXPECT_EQ(rect.left, 10);
        EXPECT_TRUE(vqtest::buffersEqual(*img, *want)) << extending;
    }
}

TEST(RegionRotation, SkewHalvesStopAtTheFirstFailure) {
    Pict img = vqtest::makeRandomPixels(60, 40, 24, 6);
    Pict original = copyOf(*img);
    VIRect lower{0, 20, 59, 39};
    VIRect outside{100, 100, 120, 120};
    // The lower rectangle is valid, yet it must not be turned once the upper one has failed. The
    // comparison below would show any change there.
    EXPECT_EQ(VISimpleSkewHalf(img.get(), &outside, &lower, 1.0, 2.0), VI_ERR_PARAM);
    outside = {100, 100, 120, 120};  // the refusal wrote the clamped (empty) rectangle back
    EXPECT_EQ(VIExtendSkewHalf(img.get(), &outside, &lower, 5.0, 5.0), VI_ERR_PARAM);
    EXPECT_TRUE(vqtest::buffersEqual(*img, *original));

    VIRect upper{0, 0, 59, 19};
    // With 0 degrees for the upper half its pixels must survive, as row 5 shows, while 10 degrees
    // has to alter the lower half.
    ASSERT_EQ(VIExtendSkewHalf(img.get(), &upper, &lower, 0.0, 10.0), VI_OK);
    for (int32_t x = 0; x < 60; ++x) ASSERT_EQ(pixelAt(*img, x, 5), pixelAt(*original, x, 5));
    EXPECT_FALSE(vqtest::buffersEqual(*img, *original));
}

// ---- progress ----

std::vector<std::vector<int32_t>> g_rotationCalls;

int recordRotationProgress(int32_t phase, int32_t current, int32_t total) {
    g_rotationCalls.push_back({phase, current, total});
    return 1;
}

TEST(RotationProgress, ShearsReportHalvesExtendingRowsReportTheCanvas) {
    VISetProgressCallback(recordRotationProgress, nullptr);
    Pict bits = vqtest::makeRandomPixels(100, 30, 1, 1);
    g_rotationCalls.clear();
    ASSERT_EQ(VISimpleRotation(bits.get(), 2.0), VI_OK);
    // Centre column (100 + 7) / 16 x 8 = 48, counted in bytes at 1 bit: 6; centre row 15.
    const std::vector<std::vector<int32_t>> want = {{0, 0, 130},  {1, 6, 130},  {1, 12, 130},
                                                    {1, 27, 130}, {1, 42, 130}, {2, 130, 130}};
    EXPECT_EQ(g_rotationCalls, want);

    Pict grey = vqtest::makeRandomPixels(30, 20, 8, 2);
    Pict out;
    g_rotationCalls.clear();
    ASSERT_EQ(VIExtendRotation(grey.get(), out.get(), VI_CANVAS_ENLARGE, 90.0), VI_OK);
    // One start call, one step for each of the 30 canvas rows and one end call make 32. Start and
    // end carry 50, the sum of both sides, while the steps count rows out of 30.
    ASSERT_EQ(g_rotationCalls.size(), 32u);
    EXPECT_EQ(g_rotationCalls.front(), (std::vector<int32_t>{0, 0, 50}));
    EXPECT_EQ(g_rotationCalls[30], (std::vector<int32_t>{1, 29, 30}));
    EXPECT_EQ(g_rotationCalls.back(), (std::vector<int32_t>{2, 50, 50}));

    VISetProgressCallback(
        [](int32_t phase, int32_t current, int32_t) { return phase == 1 && current == 3 ? 9 : 1; },
        nullptr);
    Pict stopped;
    // The answer 9 given at row 3 comes back as the return value, as it does for the right-angle
    // turns.
    EXPECT_EQ(VIExtendRotation(grey.get(), stopped.get(), VI_CANVAS_KEEP, 10.0), 9);
    // This test has no fixture, so it must remove the callback itself before other tests run.
    VIResetProgressCallback();
}

#ifdef VQ_FAULT_INJECTION
TEST(GeometryFaults, RotationsWithoutMemory) {
    Pict img = vqtest::makeRandomPixels(30, 20, 8, 1);
    vqtest::setPalette(*img, {{1, 2, 3}});
    Pict original = copyOf(*img);
    for (int failAt : {0, 1}) {
        Pict out;
        vktalloc9FailAfter(failAt);
        EXPECT_EQ(VIExtendRotation(img.get(), out.get(), 1, 10.0), VI_ERR_MEMORY);
        // The failure count is not set again between the two calls, so this one relies on
        // allocations continuing to fail. Ten degrees takes the extending route, and the image
        // must be kept when no result can be built.
        EXPECT_EQ(VISimpleRotation(img.get(), 10.0), VI_ERR_MEMORY);
        vktalloc9FailAfter(-1);
        EXPECT_TRUE(vqtest::buffersEqual(*img, *original));
    }
}
#endif

}  // namespace
