// Cut-outs, mirrors, flips and pre-rotated cut-outs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry_internal.h"
#include "bit_images.h"
#include "pixels.h"
#include "synthetic_images.h"
#include "test_jpeg.h"
#include "vktimgio.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using vqtest::Pict;
using vqtest::pixelAt;

// What a cut-out of the rectangle must hold: the pixels, with the padding as clearRowPadding
// leaves it.
Pict expectedCut(const CPict &src, const VIRect &r) {
    // Rectangle edges are inclusive, hence the + 1: columns 2 to 10 make a width of 9. Fetching
    // single pixels through pixelAt gives a reference that does not depend on the byte shifting
    // done by the code under test.
    Pict want = vqtest::makePixels(
        r.right - r.left + 1, r.bottom - r.top + 1, src.depth,
        [&](int32_t x, int32_t y) { return pixelAt(src, r.left + x, r.top + y); });
    clearRowPadding(want.get());
    return want;
}

// Ordering has to come before clamping: {20, 20, -5, -5} first becomes -5 to 20 on both axes and
// then 0 to 9. Left and top are raised to 0, right and bottom lowered to size - 1.
TEST(OrderAndClampRect, OrdersThenClampsEachSide) {
    struct Case {
        VIRect in;
        int32_t width, height;
        VIRect out;
    } cases[] = {
        {{10, 5, 2, 1}, 20, 20, {2, 1, 10, 5}},   {{-5, -5, 20, 20}, 10, 10, {0, 0, 9, 9}},
        {{20, 20, -5, -5}, 10, 10, {0, 0, 9, 9}}, {{3, 4, 3, 4}, 10, 10, {3, 4, 3, 4}},
        {{15, 2, 12, 3}, 10, 10, {12, 2, 9, 3}},  // wholly right of the image: empty
    };
    for (const Case &c : cases) {
        VIRect r = c.in;
        vi::orderAndClampRect(&r, c.width, c.height);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
        // The case whose left starts at 15 is the empty one. It is ordered to columns 12 to 15,
        // then right drops to 9 while left stays at 12, and left beyond right marks a rectangle
        // with no pixels.
        EXPECT_EQ(vi::isEmptyRect(r), c.in.left == 15);
    }
}

// The rectangle is both input and output, so a caller learns from it which area was really cut.
// Here (10,5)-(2,1) comes back as (2,1)-(10,5), a cut-out of 9 x 5.
TEST(SubPict, ReversedRectangleIsOrderedAndWrittenBack) {
    Pict src = vqtest::makeRandomPixels(20, 12, 8, 1);
    VIRect rect{10, 5, 2, 1};
    Pict cut;
    ASSERT_EQ(MakeSubPictImageFromPict(src.get(), &rect, cut.get()), VI_OK);
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.top, 1);
    EXPECT_EQ(rect.right, 10);
    EXPECT_EQ(rect.bottom, 5);
    EXPECT_EQ(cut->width, 9);
    EXPECT_EQ(cut->height, 5);
    EXPECT_TRUE(vqtest::buffersEqual(*cut, *expectedCut(*src, rect)));

    VIRect all{-5, -5, 20, 20};
    Pict small = vqtest::makeRandomPixels(10, 10, 24, 2);
    // This cut-out covers the whole image and is compared with the source itself, so the source's
    // random padding must first be put in the form a cut-out has.
    clearRowPadding(small.get());
    ASSERT_EQ(MakeSubPictImageFromPict(small.get(), &all, cut.get()), VI_OK);
    EXPECT_EQ(all.right, 9);
    EXPECT_EQ(all.bottom, 9);
    EXPECT_TRUE(vqtest::buffersEqual(*cut, *small));
}

TEST(SubPict, EveryDepthAndOffsetCutsExactly) {
    for (int16_t depth : vqtest::kPixelDepths) {
        Pict src = vqtest::makeRandomPixels(53, 9, depth, 7 + depth);
        clearRowPadding(src.get());
        // Twelve start columns cover all eight bit positions of a 1-bit row and both halves of a
        // 4-bit byte, so each shift between source and destination bytes is met, including none.
        for (int32_t left = 0; left < 12; ++left) {
            // The widths end on and off byte borders, and 33 one-bit pixels just spill into a
            // second group of four bytes. The last width, 53 - left, runs to the final column,
            // where reading ahead for a shifted byte has no further pixel to fetch.
            for (int32_t width : {1, 3, 8, 10, 17, 33, 53 - left}) {
                if (left + width > 53) continue;
                VIRect rect{left, 2, left + width - 1, 7};
                Pict cut;
                ASSERT_EQ(MakeSubPictImageFromPict(src.get(), &rect, cut.get()), VI_OK);
                EXPECT_TRUE(vqtest::buffersEqual(*cut, *expectedCut(*src, rect)))
                    << "depth " << depth << " left " << left << " width " << width;
            }
        }
    }
}

TEST(SubPict, PartialBytesAndNibbles) {
    // 1 bit, width 10 from column 3: the second byte holds two pixels, bytes 2 and 3 are 0.
    Pict bits = vqtest::makePixels(24, 2, 1, [](int32_t, int32_t) { return 1u; });
    // Columns 13 to 23 of the source are ones too, so bits past the tenth pixel would show in
    // bytes 1 and 2 if they were not masked off.
    VIRect rect{3, 0, 12, 1};
    Pict cut;
    ASSERT_EQ(MakeSubPictImageFromPict(bits.get(), &rect, cut.get()), VI_OK);
    EXPECT_EQ(cut.row(0)[0], 0xFF);
    EXPECT_EQ(cut.row(0)[1], 0xC0);
    EXPECT_EQ(cut.row(0)[2], 0);
    EXPECT_EQ(cut.row(0)[3], 0);

    // 4 bits, width 3 from column 1 of 0x12 0x34: 0x23 0x40.
    Pict nibbles = vqtest::makeImage(4, 1, 4);
    nibbles.row(0)[0] = 0x12;
    nibbles.row(0)[1] = 0x34;
    // An odd start column moves everything by half a byte: the pixels 2, 3, 4 are packed as 0x23
    // and 0x40, with the unused low half 0.
    VIRect odd{1, 0, 3, 0};
    ASSERT_EQ(MakeSubPictImageFromPict(nibbles.get(), &odd, cut.get()), VI_OK);
    EXPECT_EQ(cut.row(0)[0], 0x23);
    EXPECT_EQ(cut.row(0)[1], 0x40);
}

TEST(SubPict, PaddingPaletteAndFields) {
    Pict pal = vqtest::makeRandomPixels(11, 4, 8, 3);
    // Entry 1 is the lightest without being pure white, and its index is what the three padding
    // bytes of each 5-pixel row must hold.
    vqtest::setPalette(*pal, {{0, 0, 0}, {250, 250, 250}, {10, 20, 30}});
    pal->xres = 200;
    pal->yres = 100;
    pal->res = 200;
    pal->pages = 3;
    Pict cut;
    std::string name = "kept.jpg";
    // File name and format belong to the destination and survive the cut, while resolution and
    // palette come from the source. The page count starts again at 1 although the source says 3.
    cut->filename = name.data();
    cut->format = VI_FORMAT_PNG;
    VIRect rect{1, 1, 5, 3};
    ASSERT_EQ(MakeSubPictImageFromPict(pal.get(), &rect, cut.get()), VI_OK);
    EXPECT_EQ(cut->cje, 8);
    EXPECT_EQ(vqtest::paddingOf(*cut, 0), (std::vector<unsigned char>{1, 1, 1}));
    ASSERT_EQ(cut->palnum, 3);
    EXPECT_NE(cut->palette, pal->palette);
    EXPECT_EQ(cut->palette[2].blue, 30);
    EXPECT_EQ(cut->xres, 200);
    EXPECT_EQ(cut->yres, 100);
    EXPECT_EQ(cut->pages, 1);
    EXPECT_EQ(cut->page, 1);
    EXPECT_EQ(cut->filename, name.data());
    EXPECT_EQ(cut->format, VI_FORMAT_PNG);
    // The string is declared after the record and so is destroyed before it; the pointer is taken
    // out so that the record does not outlive the characters it points to.
    cut->filename = nullptr;

    Pict colour = vqtest::makeRandomPixels(7, 2, 24, 4);
    VIRect three{0, 0, 2, 1};
    // The destination still holds the palette of the previous cut, so this also shows that a
    // 24-bit result drops it. Three pixels take 9 of 12 bytes, leaving three padding bytes of 255.
    ASSERT_EQ(MakeSubPictImageFromPict(colour.get(), &three, cut.get()), VI_OK);
    EXPECT_EQ(cut->palette, nullptr);
    EXPECT_EQ(cut->palnum, 0);
    EXPECT_EQ(vqtest::paddingOf(*cut, 1), (std::vector<unsigned char>{255, 255, 255}));
}

// A refusal must come before the destination is touched: the same pixel pointer is still in place
// after a rectangle that misses the 10 x 10 image.
TEST(SubPict, RefusalsLeaveEverythingAsItWas) {
    Pict src = vqtest::makeRandomPixels(10, 10, 8, 5);
    Pict held = vqtest::makeRandomPixels(3, 3, 8, 6);
    const unsigned char *before = held->data;
    VIRect outside{15, 15, 20, 20};
    EXPECT_EQ(MakeSubPictImageFromPict(src.get(), &outside, held.get()), VI_ERR_PARAM);
    EXPECT_EQ(held->data, before);

    Pict empty;
    VIRect rect{12, 1, 2, 3};
    EXPECT_EQ(MakeSubPictImageFromPict(empty.get(), &rect, held.get()), VI_ERR_PARAM);
    EXPECT_EQ(rect.left, 12);  // not even ordered
    EXPECT_EQ(MakeSubPictImageFromPict(src.get(), nullptr, held.get()), VI_ERR_PARAM);
    // This rectangle would be usable, as it orders and clamps to columns 2 to 9. The call is
    // refused because source and destination are the same record, unlike VICopyCPictToCPict, which
    // accepts that.
    EXPECT_EQ(MakeSubPictImageFromPict(src.get(), &rect, src.get()), VI_ERR_PARAM);
}

// The mirror of every depth and several widths, pixel by pixel, with clean padding.
TEST(Mirror, EveryDepthReversesEachRow) {
    for (int16_t depth : vqtest::kPixelDepths) {
        // At 1 bit, widths 8 and 16 reverse whole bytes, while the others leave a partly used last
        // byte, so the reversed bits must also be shifted to the left edge. At 4 bits the odd
        // widths do the same by half a byte.
        for (int32_t w : {1, 5, 8, 9, 10, 13, 16, 31}) {
            Pict src = vqtest::makeRandomPixels(w, 3, depth, 11 * w + depth);
            Pict out;
            ASSERT_EQ(MakeMirrorImageFromPict(src.get(), out.get()), VI_OK);
            Pict want = vqtest::makePixels(
                w, 3, depth, [&](int32_t x, int32_t y) { return pixelAt(*src, w - 1 - x, y); });
            EXPECT_TRUE(vqtest::buffersEqual(*out, *want)) << "depth " << depth << " width " << w;
        }
    }
    // The cases of the description: one black pixel; nibbles 1..5.
    Pict one = vqtest::makeBits(10, 1);
    // The set bit is column 0 of 10. Mirrored it lands in column 9, the second bit of byte 1,
    // which is 0x40.
    one.row(0)[0] = 0x80;
    Pict out;
    ASSERT_EQ(MakeMirrorImageFromPict(one.get(), out.get()), VI_OK);
    EXPECT_EQ(out.row(0)[0], 0x00);
    EXPECT_EQ(out.row(0)[1], 0x40);
    // The row 12 34 50 becomes 54 32 10: the order of the pixels is reversed and the spare half
    // byte stays at the end.
    Pict five = vqtest::makePixels(5, 1, 4, [](int32_t x, int32_t) { return x + 1u; });
    ASSERT_EQ(MakeMirrorImageFromPict(five.get(), out.get()), VI_OK);
    EXPECT_EQ(out.row(0)[0], 0x54);
    EXPECT_EQ(out.row(0)[1], 0x32);
    EXPECT_EQ(out.row(0)[2], 0x10);
}

TEST(Flip, RowsWithTheirPaddingAndThePalette) {
    Pict src = vqtest::makeRandomPixels(5, 4, 8, 9);
    // Byte 6 lies in the padding of a 5-pixel row. A different mark in each row shows that a flip
    // moves all 8 bytes of a row, where a cut-out would write the padding afresh.
    for (int32_t y = 0; y < 4; ++y) src.row(y)[6] = static_cast<unsigned char>(100 + y);
    vqtest::setPalette(*src, {{1, 2, 3}, {4, 5, 6}});
    Pict out;
    ASSERT_EQ(MakeUpsideDownImageFromPict(src.get(), out.get()), VI_OK);
    for (int32_t y = 0; y < 4; ++y) {
        EXPECT_TRUE(std::equal(out.row(y), out.row(y) + 8, src.row(3 - y)));
    }
    ASSERT_EQ(out->palnum, 2);
    EXPECT_NE(out->palette, src->palette);
    EXPECT_EQ(out->palette[1].green, 5);
}

// A grey JPEG file of the size, so that the probe of a pre-rotated cut-out finds it.
std::string fileOfSize(int32_t w, int32_t h, const std::string &name) {
    std::string path = vqtest::scratchPath(name);
    Pict grey = vqtest::makeGrayRamp(w, h);
    EXPECT_TRUE(vqtest::writeJpeg(path, *grey));
    return path;
}

TEST(PreRotatedSubPict, AtAngleZeroItIsThePlainCut) {
    std::string path = fileOfSize(40, 30, "frame.jpg");
    for (int16_t depth : {1, 8, 24}) {
        Pict src = vqtest::makeRandomPixels(40, 30, depth, 21 + depth);
        clearRowPadding(src.get());
        src->filename = path.data();
        VIRect rect{25, 20, 3, 4};
        // Both calls write the ordered rectangle back, so each gets its own reversed copy.
        VIRect same = rect;
        Pict walked, plain;
        ASSERT_EQ(MakePreRotatedSubPictImageFromPict(src.get(), &rect, walked.get(), 0.0), VI_OK);
        ASSERT_EQ(MakeSubPictImageFromPict(src.get(), &same, plain.get()), VI_OK);
        // The plain cut-out sets its padding itself; the rotated one is brought to the same form
        // here so that the comparison rests on the pixels.
        clearRowPadding(walked.get());
        EXPECT_TRUE(vqtest::buffersEqual(*walked, *plain)) << "depth " << depth;
        EXPECT_EQ(rect.left, 3);
        EXPECT_EQ(rect.bottom, 20);
        src->filename = nullptr;
    }
}

// VI_NOTHING covers two different outcomes. Without a file name the old pixels of the destination
// are dropped and none replace them; with a file but a depth of 4, the destination becomes a
// zero-filled image of the right size, here 9 x 9 for columns and rows 2 to 10.
TEST(PreRotatedSubPict, RecordsWithoutAFileAndOddDepths) {
    Pict memory = vqtest::makeRandomPixels(40, 30, 8, 1);
    Pict out = vqtest::makeRandomPixels(3, 3, 8, 2);
    VIRect rect{2, 2, 10, 10};
    EXPECT_EQ(MakePreRotatedSubPictImageFromPict(memory.get(), &rect, out.get(), 5.0), VI_NOTHING);
    EXPECT_EQ(out->data, nullptr);

    std::string path = fileOfSize(40, 30, "four.jpg");
    Pict four = vqtest::makeRandomPixels(40, 30, 4, 3);
    four->filename = path.data();
    ASSERT_EQ(MakePreRotatedSubPictImageFromPict(four.get(), &rect, out.get(), 0.0), VI_NOTHING);
    EXPECT_EQ(out->width, 9);
    EXPECT_EQ(out->height, 9);
    EXPECT_EQ(out->depth, 4);
    const std::vector<unsigned char> zeros(static_cast<size_t>(out->cje) * out->height, 0);
    EXPECT_TRUE(std::equal(zeros.begin(), zeros.end(), out->data));

    VIRect kept{1, 2, 3, 4};
    // The limits are exclusive, so exactly 90 degrees either way is already refused. NaN has its
    // own place in the list because it compares false with any bound and could slip through a
    // plain range check.
    for (double angle : {90.0, -90.0, 135.0, std::nan("")}) {
        EXPECT_EQ(MakePreRotatedSubPictImageFromPict(four.get(), &kept, out.get(), angle),
                  VI_ERR_PARAM);
        EXPECT_EQ(kept.right, 3);
    }
    four->filename = nullptr;
}

// Every pixel of a turned cut-out comes from near where the rotation puts it: the source's
// pixels hold their own coordinates. The walk follows each row one column a pixel, so a long
// row may run a pixel past the box at its far end, which then reads as background.
TEST(PreRotatedSubPict, PixelsFollowTheRotation) {
    const int32_t w = 120, h = 90;
    std::string path = fileOfSize(w, h, "coords.jpg");
    // Column and row each fit in one byte at this size, so pixel (40,30) holds 0x281e01. The
    // constant 1 in the low byte marks real source pixels and tells them from background.
    Pict src = vqtest::makePixels(
        w, h, 24, [](int32_t x, int32_t y) { return static_cast<uint32_t>(x << 16 | y << 8 | 1); });
    src->filename = path.data();
    for (double angle : {8.0, -8.0, 3.0, -3.0, 0.5}) {
        VIRect rect{40, 30, 79, 59};
        Pict out;
        ASSERT_EQ(MakePreRotatedSubPictImageFromPict(src.get(), &rect, out.get(), angle), VI_OK);
        // The size may differ by a few pixels from 40 x 30, so the loops below use the size of the
        // result and not that of the rectangle.
        EXPECT_NEAR(out->width, 40, 3) << angle;
        EXPECT_NEAR(out->height, 30, 3) << angle;
        const double a = 3.141592 * angle / 180;
        for (int32_t r = 0; r < out->height; ++r) {
            for (int32_t i = 0; i < out->width; ++i) {
                const uint32_t v = pixelAt(*out, i, r);
                if ((v & 0xFF) != 1) {
                    EXPECT_TRUE(i == out->width - 1 || r == out->height - 1)
                        << "background inside at " << i << "," << r << " angle " << angle;
                    // Background holds no coordinates to compare, and it is accepted in the last
                    // column or row alone.
                    continue;
                }
                // The expected source point is the offset from the image centre (60,45), turned by
                // the angle. At 8 degrees with left 40 and top 30, the first pixel has offset
                // (-20,-15) and comes from about (42.3,27.4). The tolerance of 2.5 leaves room for
                // rounding and for the stepwise walk.
                const double fx = rect.left + i - w / 2, fy = rect.top + r - h / 2;
                const double ex = w / 2 + fx * std::cos(a) - fy * std::sin(a);
                const double ey = h / 2 + fx * std::sin(a) + fy * std::cos(a);
                EXPECT_NEAR(static_cast<double>(v >> 16), ex, 2.5) << angle << " " << i << "," << r;
                EXPECT_NEAR(static_cast<double>((v >> 8) & 0xFF), ey, 2.5)
                    << angle << " " << i << "," << r;
            }
        }
    }
    src->filename = nullptr;
}

// Turning by 20 degrees about the centre (20,20) sends the corner (0,0) to about (8,-5.6), above
// the image. The source is all 0, so a value of 255 can come from the background alone, and both
// kinds must occur.
TEST(PreRotatedSubPict, OutsideTheImageIsBackground) {
    std::string path = fileOfSize(40, 40, "black.jpg");
    Pict black = vqtest::makeImage(40, 40, 8);  // all 0
    black->filename = path.data();
    VIRect corner{0, 0, 15, 15};
    Pict out;
    ASSERT_EQ(MakePreRotatedSubPictImageFromPict(black.get(), &corner, out.get(), 20.0), VI_OK);
    int white = 0, ink = 0;
    for (int32_t y = 0; y < out->height; ++y) {
        // The conditional yields the chosen counter itself, which is then incremented. Any value
        // other than 255 counts as ink.
        for (int32_t x = 0; x < out->width; ++x) (pixelAt(*out, x, y) == 255 ? white : ink)++;
    }
    EXPECT_GT(white, 0);
    EXPECT_GT(ink, 0);
    black->filename = nullptr;
}

#ifdef VQ_FAULT_INJECTION
TEST(GeometryFaults, CutMirrorAndFlipReportNoMemory) {
    Pict src = vqtest::makeRandomPixels(20, 10, 8, 1);
    // The palette gives each operation a second allocation, so failAt 0 stops the first and failAt
    // 1 the second. Either way the destination must be left without pixels and fit for the next
    // call.
    vqtest::setPalette(*src, {{1, 1, 1}});
    for (int failAt : {0, 1}) {
        Pict out;
        VIRect rect{1, 1, 5, 5};
        vktalloc9FailAfter(failAt);
        EXPECT_EQ(MakeSubPictImageFromPict(src.get(), &rect, out.get()), VI_ERR_MEMORY);
        vktalloc9FailAfter(-1);
        EXPECT_EQ(out->data, nullptr);
        EXPECT_EQ(out->palette, nullptr);

        vktalloc9FailAfter(failAt);
        EXPECT_EQ(MakeMirrorImageFromPict(src.get(), out.get()), VI_ERR_MEMORY);
        vktalloc9FailAfter(-1);
        EXPECT_EQ(out->data, nullptr);

        vktalloc9FailAfter(failAt);
        EXPECT_EQ(MakeUpsideDownImageFromPict(src.get(), out.get()), VI_ERR_MEMORY);
        vktalloc9FailAfter(-1);
        EXPECT_EQ(out->data, nullptr);
    }
}
#endif

}  // namespace
