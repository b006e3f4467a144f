/*
 * Checks the conversions between 1, 4, 8 and 24-bit images, together with the helpers for grey
 * levels, palettes, inversion, colour lookup and record copying. Most tests build a small image,
 * run one function into an empty target and compare bytes, including the padding that fills each
 * row up to its stored length. Two conventions run through them: a set bit in a 1-bit image is
 * black, and a palette index past the last entry has no colour of its own. The tests share no
 * state and can run in any order. The final one is compiled with fault injection and limits how
 * many allocations succeed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "synthetic_images.h"
#include "vktimgio.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using vqtest::makeImage;
using vqtest::Pict;

// The weighted sum 0.299 r + 0.587 g + 0.114 b is truncated, so pure red, 76.245, gives 76. The
// table also pins cases at the edge of a whole number. Exact integer thousandths would give (299 +
// 587 + 114) x 128 / 1000 = 128 for mid grey where 127 is expected, so a rewrite in integers would
// fail here.
TEST(GrayFromRgb, DecimalWeights) {
    struct Case {
        int r, g, b, gray;
    } cases[] = {
        {255, 0, 0, 76},
        {0, 255, 0, 149},
        {0, 0, 255, 29},
        {255, 255, 255, 255},
        {0, 0, 0, 0},
        {128, 128, 128, 127},  // 38.272 + 75.136 + 14.592 falls just short of 128
        // 63 x 0.299 + 249 x 0.587 is 165.0 in decimal; binary products give 164.999...
        {63, 249, 0, 165},
        {0x100 + 255, 0x200, 0x300, 76},  // only the low bytes count
    };
    for (const Case &c : cases) {
        EXPECT_EQ(grayFromRgb(c.r, c.g, c.b), c.gray) << c.r << "," << c.g << "," << c.b;
    }
}

TEST(GrayPalette, TableTestAndRange) {
    Pict p = makeImage(2, 2, 8);
    // The result has three states: -1 without a palette, 0 when an entry is coloured, 1 when all
    // entries are grey. Testing it as a plain boolean would take a missing palette for a grey one.
    EXPECT_EQ(isGrayPalette(p.get()), -1);
    vqtest::setPalette(*p, {{0, 0, 0}, {255, 0, 0}, {9, 9, 9}});
    EXPECT_EQ(isGrayPalette(p.get()), 0);
    int16_t table[256];
    // Filled with a value no grey level can have, so the zeros expected past the third entry prove
    // that all 256 places are written and not just those of the palette.
    std::memset(table, 0x7f, sizeof table);
    makePaletteGrayTable(p.get(), table);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[1], 76);
    EXPECT_EQ(table[2], 9);
    EXPECT_EQ(table[3], 0);
    EXPECT_EQ(table[255], 0);
    vqtest::setPalette(*p, {{0, 0, 0}, {7, 7, 7}});
    EXPECT_EQ(isGrayPalette(p.get()), 1);

    // With no level occupied the range falls back to the full scale, start 0 and width 255. The -1
    // values beforehand show that both fields are set.
    double shares[256] = {};
    VIGrayRange range{-1, -1};
    findOccupiedGrayRange(&range, shares);
    EXPECT_EQ(range.start, 0);
    EXPECT_EQ(range.width, 255);
    shares[20] = 0.0011;
    shares[30] = 0.001;  // not above a thousandth
    shares[200] = 0.5;
    findOccupiedGrayRange(&range, shares);
    EXPECT_EQ(range.start, 20);
    // The width is the distance from the first to the last occupied level, 200 - 20 = 180, not the
    // number of levels.
    EXPECT_EQ(range.width, 180);
}

TEST(Convert, ColourToGrayCleansPadding) {
    // Three pixels wide: source rows of 12 bytes, grey rows of 4 with one padding byte.
    Pict src = makeImage(3, 2, 24, 600);
    const unsigned char pixels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    // Copied row by row, because each row holds 9 pixel bytes and 3 of padding; a single copy of
    // both rows would put the second one in the wrong place.
    for (int y = 0; y < 2; ++y) std::memcpy(src.row(y), pixels, sizeof pixels);
    Pict dst;
    ASSERT_EQ(Convert24BitColorImageTo8BitGrayscaleImage(src.get(), dst.get()), VI_OK);
    EXPECT_EQ(dst->cje, 4);
    EXPECT_EQ(dst->depth, 8);
    EXPECT_EQ(dst->xres, 600);
    EXPECT_EQ(dst->palette, nullptr);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(dst.row(y)[0], 76);
        EXPECT_EQ(dst.row(y)[1], 149);
        EXPECT_EQ(dst.row(y)[2], 29);
        // Padding of the converted grey row is set to 255, white, so no leftover bytes remain in
        // the buffer.
        EXPECT_EQ(dst.row(y)[3], 255);
    }
}

// The 16 entries are all white, so an index from 16 up that came out as anything but 0 would be
// seen at once. The result stores grey levels directly and therefore has no palette.
TEST(Convert, PaletteToGrayMapsIndicesPastThePaletteToBlack) {
    Pict src = makeImage(256, 1, 8);
    for (int x = 0; x < 256; ++x) src.row(0)[x] = static_cast<unsigned char>(x);
    std::vector<PaletteEntry> palette;
    for (int i = 0; i < 16; ++i) palette.push_back({255, 255, 255});
    vqtest::setPalette(*src, palette);
    Pict dst;
    ASSERT_EQ(Convert8BitColorImageTo8BitGrayscaleImage(src.get(), dst.get()), VI_OK);
    EXPECT_EQ(dst->palnum, 0);
    for (int x = 0; x < 256; ++x) EXPECT_EQ(dst.row(0)[x], x < 16 ? 255 : 0) << x;
}

TEST(Convert, FourBitOddWidth) {
    // Width 5: bytes 0x12 0x34 0x5f; the fifth pixel is the high nibble of the third byte.
    Pict src = makeImage(5, 2, 4);
    for (int y = 0; y < 2; ++y) {
        src.row(y)[0] = 0x12;
        src.row(y)[1] = 0x34;
        // The low nibble lies past the width. Its index 15 would become grey 150, so if it leaked
        // into the result the sixth byte would not be the 255 expected of padding.
        src.row(y)[2] = 0x5f;
    }
    std::vector<PaletteEntry> palette;
    // Entry i is grey 10 i, which lets an expected level be read straight from the nibble: index 3
    // gives 30.
    for (int16_t i = 0; i < 16; ++i)
        palette.push_back({int16_t(i * 10), int16_t(i * 10), int16_t(i * 10)});
    vqtest::setPalette(*src, palette);

    Pict grey;
    ASSERT_EQ(Convert4BitColorImageTo8BitGrayscaleImage(src.get(), grey.get()), VI_OK);
    Pict indexed;
    ASSERT_EQ(Convert4BitColorImageTo8BitPaletteColorImage(src.get(), indexed.get()), VI_OK);
    EXPECT_EQ(indexed->palnum, 16);
    ASSERT_NE(indexed->palette, nullptr);
    // The palette must be a copy with its own memory, so that releasing either image leaves the
    // other's palette intact.
    EXPECT_NE(indexed->palette, src->palette);
    const unsigned char nibbles[] = {1, 2, 3, 4, 5};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(grey.row(y)[x], nibbles[x] * 10);
            EXPECT_EQ(indexed.row(y)[x], nibbles[x]);
        }
        EXPECT_EQ(grey.row(y)[5], 255);  // padding of a grey image
    }
}

// Without a palette a level is repeated in all three channels. With one, the index is looked up,
// each component is cut to its low byte (0x110 becomes 0x10), and index 200 of a two-entry palette
// becomes black.
TEST(Convert, EightToTwentyFour) {
    Pict src = makeImage(3, 1, 8);
    src.row(0)[0] = 0;
    src.row(0)[1] = 1;
    src.row(0)[2] = 200;  // past the palette
    Pict grey;
    ASSERT_EQ(Convert8BitImageTo24BitImage(src.get(), grey.get()), VI_OK);
    const unsigned char ramp[] = {0, 0, 0, 1, 1, 1, 200, 200, 200};
    EXPECT_EQ(std::memcmp(grey.row(0), ramp, 9), 0);
    vqtest::setPalette(*src, {{0x110, 20, 30}, {40, 50, 60}});
    Pict colour;
    ASSERT_EQ(Convert8BitImageTo24BitImage(src.get(), colour.get()), VI_OK);
    const unsigned char mapped[] = {0x10, 20, 30, 40, 50, 60, 0, 0, 0};
    EXPECT_EQ(std::memcmp(colour.row(0), mapped, 9), 0);
    EXPECT_EQ(colour->cje, 12);
    EXPECT_EQ(colour.row(0)[9], 255);
    EXPECT_EQ(colour->palnum, 0);
}

// These two functions leave padding at 0, unlike the grey and colour conversions above that fill
// it with 255. Code that reads whole rows must not assume one value for both. The 39 colour bytes
// round up to a row of 40.
TEST(Convert, BitsWidenWithZeroPadding) {
    // Width 13: 13 grey bytes per row, then 3 padding bytes left 0.
    Pict src = vqtest::makeRandomBits(13, 3, 7);
    Pict grey;
    ASSERT_EQ(MakeGrayScaleDataFromBinData(src.get(), grey.get()), VI_OK);
    Pict colour;
    ASSERT_EQ(makeColorDataFromBinData(src.get(), colour.get()), VI_OK);
    EXPECT_EQ(grey->cje, 16);
    EXPECT_EQ(colour->cje, 40);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 13; ++x) {
            // The leftmost pixel is the highest bit: x = 9 is byte 1, mask 0x80 >> 1 = 0x40.
            bool black = (src.row(y)[x / 8] & (0x80 >> (x % 8))) != 0;
            EXPECT_EQ(grey.row(y)[x], black ? 0 : 255);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(colour.row(y)[3 * x + k], black ? 0 : 255);
        }
        for (int x = 13; x < 16; ++x) EXPECT_EQ(grey.row(y)[x], 0);
        EXPECT_EQ(colour.row(y)[39], 0);
    }
    // A buffer the destination held is released first (the sanitizer reports a leak otherwise).
    ASSERT_EQ(MakeGrayScaleDataFromBinData(src.get(), grey.get()), VI_OK);
}

// Each conversion accepts one source depth, and the three that need a palette also refuse a source
// without one. That is why the grey image, although 8 bits deep, is turned down by the 8-bit
// palette conversion. The shared target must come through all the refusals without pixels.
TEST(Convert, RefusesWrongSources) {
    Pict grey = makeImage(4, 4, 8);
    Pict colour = makeImage(4, 4, 24);
    Pict fourBit = makeImage(4, 4, 4);
    Pict dst;
    EXPECT_EQ(Convert24BitColorImageTo8BitGrayscaleImage(grey.get(), dst.get()), VI_ERR_PARAM);
    EXPECT_EQ(Convert24BitColorImageTo8BitGrayscaleImage(colour.get(), nullptr), VI_ERR_PARAM);
    EXPECT_EQ(Convert8BitColorImageTo8BitGrayscaleImage(grey.get(), dst.get()), VI_ERR_PARAM);
    EXPECT_EQ(Convert4BitColorImageTo8BitGrayscaleImage(fourBit.get(), dst.get()), VI_ERR_PARAM);
    EXPECT_EQ(Convert4BitColorImageTo8BitPaletteColorImage(fourBit.get(), dst.get()), VI_ERR_PARAM);
    EXPECT_EQ(Convert8BitImageTo24BitImage(colour.get(), dst.get()), VI_ERR_PARAM);
    EXPECT_EQ(MakeGrayScaleDataFromBinData(grey.get(), dst.get()), VI_ERR_PARAM);
    EXPECT_EQ(makeColorDataFromBinData(nullptr, dst.get()), VI_ERR_PARAM);
    EXPECT_EQ(dst->data, nullptr);
}

// Converting to the depth the source already has is refused, and so are targets of 4 and 32 bits.
// A 4-bit source goes to 1 bit but not to 8 or 24 through this function, although direct
// conversions from 4 to 8 bits exist.
TEST(Convert, DepthDispatch) {
    // Source depth x target depth -> the status, or 1 with the result depth.
    Pict bits = vqtest::makeRandomBits(9, 9, 3);
    Pict four = makeImage(9, 9, 4);
    vqtest::setPalette(*four, {{0, 0, 0}, {255, 255, 255}});
    Pict grey = vqtest::makeGrayRamp(9, 9);
    Pict colour = makeImage(9, 9, 24);
    struct Case {
        CPict *src;
        int16_t target;
        int16_t method;
        int16_t status;
    } cases[] = {
        {bits.get(), 8, 0, VI_OK},           {bits.get(), 24, 0, VI_OK},
        {bits.get(), 1, 6, VI_ERR_PARAM},    {four.get(), 8, 0, VI_ERR_PARAM},
        {four.get(), 24, 0, VI_ERR_PARAM},   {four.get(), 1, 6, VI_OK},
        {grey.get(), 8, 1, VI_ERR_PARAM},    {grey.get(), 24, 0, VI_OK},
        {grey.get(), 1, 6, VI_OK},           {colour.get(), 8, 1, VI_OK},
        {colour.get(), 24, 1, VI_ERR_PARAM}, {colour.get(), 1, 7, VI_OK},
        {grey.get(), 4, 0, VI_ERR_PARAM},    {grey.get(), 32, 0, VI_ERR_PARAM},
    };
    for (const Case &c : cases) {
        Pict dst;
        const unsigned char *before = c.src->data;
        EXPECT_EQ(VIConvertImageDepth(c.src, dst.get(), c.target, c.method), c.status)
            << c.src->depth << " to " << c.target;
        EXPECT_EQ(c.src->data, before);  // the source keeps its pixels
        // The target's depth is compared on success alone, since a refused call promises nothing
        // about it.
        if (c.status == VI_OK) {
            EXPECT_EQ(dst->depth, c.target);
        }
    }
}

TEST(ReverseImageBW, ByDepth) {
    // An 8-bit grey image whose width is not a multiple of 4: inverted twice, it is restored,
    // padding included once cleaned.
    Pict grey = vqtest::makeGrayRamp(7, 3);
    // Inversion leaves padding at 255 and does not flip it. Cleaning it first gives the saved copy
    // the same padding, without which the comparison of whole rows after two inversions could
    // fail.
    clearRowPadding(grey.get());
    std::vector<unsigned char> original(grey->data, grey->data + grey->cje * grey->height);
    ASSERT_EQ(ReverseImageBW(grey.get()), VI_OK);
    EXPECT_EQ(grey.row(1)[0], 255);
    EXPECT_EQ(grey.row(1)[6], 0);
    EXPECT_EQ(grey.row(1)[7], 255);  // padding
    ASSERT_EQ(ReverseImageBW(grey.get()), VI_OK);
    EXPECT_EQ(std::vector<unsigned char>(grey->data, grey->data + original.size()), original);

    Pict bits = vqtest::makeRandomBits(13, 2, 5);
    const unsigned char first = bits.row(0)[0];
    ASSERT_EQ(ReverseImageBW(bits.get()), VI_OK);
    EXPECT_EQ(bits.row(0)[0], static_cast<unsigned char>(~first));
    // Width 13 uses five bits of the second byte, so mask 0x07 covers the three past the edge.
    // They end at 0, which is white in a 1-bit image just as the 255 in grey padding is white.
    EXPECT_EQ(bits.row(0)[1] & 0x07, 0);  // bits past the width cleaned
    EXPECT_EQ(bits.row(0)[2], 0);

    Pict palette = makeImage(3, 1, 8);
    palette.row(0)[0] = 1;
    vqtest::setPalette(*palette, {{0, 10, 255}, {200, 200, 200}});
    // With a palette the colours are inverted instead of the pixels, 10 becoming 255 - 10 = 245.
    // Inverting the indices as well would point pixels at the wrong entries.
    ASSERT_EQ(ReverseImageBW(palette.get()), VI_OK);
    EXPECT_EQ(palette->palette[0].red, 255);
    EXPECT_EQ(palette->palette[0].green, 245);
    EXPECT_EQ(palette->palette[0].blue, 0);
    EXPECT_EQ(palette.row(0)[0], 1);  // pixels untouched

    // 4 bits without a palette are grey nibbles: they are inverted.
    Pict nibbles = makeImage(3, 1, 4);
    nibbles.row(0)[0] = 0x0f;
    // Inverting 0x30 gives 0xcf; the third pixel keeps 0xc and the unused nibble is cleared.
    nibbles.row(0)[1] = 0x30;
    ASSERT_EQ(ReverseImageBW(nibbles.get()), VI_OK);
    EXPECT_EQ(nibbles.row(0)[0], 0xf0);
    EXPECT_EQ(nibbles.row(0)[1], 0xc0);  // the low nibble past the width is cleaned

    Pict colour = makeImage(2, 1, 24);
    ASSERT_EQ(ReverseImageBW(colour.get()), VI_OK);
    EXPECT_EQ(colour.row(0)[5], 255);

    Pict odd = makeImage(2, 2, 8);
    // The depth is changed by hand to one the function does not handle. It must report that and
    // leave the pixels as they were, here 0.
    odd->depth = 16;
    EXPECT_EQ(ReverseImageBW(odd.get()), VI_ERR_UNSUPPORTED);
    EXPECT_EQ(odd.row(0)[0], 0);
    EXPECT_EQ(ReverseImageBW(nullptr), VI_ERR_PARAM);
}

// The caller's rectangle is rewritten in place. Swapping the sides gives 2 to 20 across and -5 to
// 8 down, and clipping to a 10 x 10 image leaves 2 to 9 and 0 to 8. The edges are inclusive, so 9
// is the last column.
TEST(ReversePartImageBW, OrdersAndClipsTheRectangle) {
    Pict grey = vqtest::makeGrayRamp(10, 10);
    VIRect rect{20, 8, 2, -5};  // right to left, bottom to top, past the edges
    VIReversePartImageBW(grey.get(), &rect);
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 9);
    EXPECT_EQ(rect.bottom, 8);
    EXPECT_EQ(VIReversePartImageBW(grey.get(), nullptr), VI_ERR_PARAM);
}

// A 4-bit image without a palette reports the nibble times 16, so 0x2a gives 32 and then 160. An
// index past the palette returns 0, distinct from the parameter error given for a point outside
// the image, and in both cases the colour is not written. Callers must check the status before
// using it.
TEST(GetColorInfo, ByDepthAndPosition) {
    Pict bits = makeImage(10, 2, 1);
    bits.row(1)[1] = 0x40;  // pixel (9, 1)
    Pict four = makeImage(4, 1, 4);
    four.row(0)[0] = 0x2a;
    Pict grey = makeImage(4, 1, 8);
    grey.row(0)[3] = 99;
    Pict indexed = makeImage(4, 1, 8);
    indexed.row(0)[1] = 1;
    indexed.row(0)[2] = 5;
    vqtest::setPalette(*indexed, {{1, 2, 3}, {4, 5, 6}});
    Pict colour = makeImage(2, 1, 24);
    colour.row(0)[3] = 7;
    colour.row(0)[4] = 8;
    colour.row(0)[5] = 9;
    struct Case {
        const CPict *pict;
        VIPoint point;
        int16_t status;
        PaletteEntry color;
    } cases[] = {
        {bits.get(), {9, 1}, VI_OK, {0, 0, 0}},
        {bits.get(), {8, 1}, VI_OK, {255, 255, 255}},
        {four.get(), {0, 0}, VI_OK, {32, 32, 32}},
        {four.get(), {1, 0}, VI_OK, {160, 160, 160}},
        {grey.get(), {3, 0}, VI_OK, {99, 99, 99}},
        {indexed.get(), {1, 0}, VI_OK, {4, 5, 6}},
        {indexed.get(), {2, 0}, 0, {-1, -1, -1}},  // past the palette: unwritten
        {colour.get(), {1, 0}, VI_OK, {7, 8, 9}},
        {grey.get(), {4, 0}, VI_ERR_PARAM, {-1, -1, -1}},
        {grey.get(), {0, 1}, VI_ERR_PARAM, {-1, -1, -1}},
        {grey.get(), {-1, 0}, VI_ERR_PARAM, {-1, -1, -1}},
    };
    for (const Case &c : cases) {
        // A starting value that no colour has, so an unwritten result can be told from black.
        PaletteEntry color{-1, -1, -1};
        EXPECT_EQ(VIGetColorInfo(c.pict, &c.point, &color), c.status)
            << c.pict->depth << " at " << c.point.x << "," << c.point.y;
        EXPECT_EQ(color.red, c.color.red);
        EXPECT_EQ(color.green, c.color.green);
        EXPECT_EQ(color.blue, c.color.blue);
    }
}

// Copying attributes brings over the row length, resolution, format, quality and page, and
// duplicates the palette, but not the pixels. The target then describes an image while its data is
// null. Freeing the palette also resets pointer and count, and accepts null.
TEST(RecordHelpers, AttributesPaletteAndEvenRows) {
    Pict src = makeImage(5, 3, 8, 200);
    src->format = VI_FORMAT_JPEG;
    src->quality = 40;
    src->page = 2;
    vqtest::setPalette(*src, {{1, 2, 3}});
    Pict dst;
    ASSERT_EQ(copyCPictAttributes(src.get(), dst.get()), VI_OK);
    EXPECT_EQ(dst->data, nullptr);
    EXPECT_EQ(dst->cje, src->cje);
    EXPECT_EQ(dst->yres, 200);
    EXPECT_EQ(dst->format, VI_FORMAT_JPEG);
    EXPECT_EQ(dst->quality, 40);
    EXPECT_EQ(dst->page, 2);
    ASSERT_NE(dst->palette, nullptr);
    EXPECT_NE(dst->palette, src->palette);
    EXPECT_EQ(dst->palette[0].blue, 3);
    freeCPictPalette(dst.get());
    EXPECT_EQ(dst->palette, nullptr);
    EXPECT_EQ(dst->palnum, 0);
    freeCPictPalette(nullptr);

    // These rows are rounded up to 2 bytes, not to 4 as in the images above: three 24-bit pixels
    // take 9 bytes and give 10 here, against a stored row of 12. Depths 4 and 16 return 0.
    struct Case {
        int32_t width;
        int16_t depth;
        int32_t bytes;
    } cases[] = {{9, 1, 2},   {17, 1, 4},  {3, 8, 4}, {4, 8, 4},
                 {3, 24, 10}, {5, 32, 20}, {5, 4, 0}, {5, 16, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(calculateEvenRowBytes(c.width, c.depth), c.bytes) << c.width << "x" << c.depth;
    }

    // Two rows of two bytes are inverted; the last two bytes lie past them and must survive.
    unsigned char bytes[6] = {0, 1, 2, 0xff, 0xf0, 9};
    invertRowBytes(bytes, 2, 2);
    const unsigned char inverted[6] = {0xff, 0xfe, 0xfd, 0, 0xf0, 9};
    EXPECT_EQ(std::memcmp(bytes, inverted, 6), 0);
}

#ifdef VQ_FAULT_INJECTION
// An allowance of 0 fails the first allocation. The palette copy case allows one, so the pixels
// are obtained and the palette fails; the pixels then have to be released again, or the target
// would hold an image whose palette is missing.
TEST(Convert, OutOfMemoryLeavesNullPixels) {
    Pict colour = makeImage(4, 4, 24);
    Pict four = makeImage(4, 4, 4);
    vqtest::setPalette(*four, {{1, 1, 1}});
    Pict bits = makeImage(4, 4, 1);
    struct Case {
        const char *name;
        long allowed;
        // The conversions share this signature, which lets one loop run them all.
        int16_t (*convert)(const CPict *, CPict *);
        const CPict *src;
    } cases[] = {
        {"24 to grey", 0, Convert24BitColorImageTo8BitGrayscaleImage, colour.get()},
        {"4 to palette pixels", 0, Convert4BitColorImageTo8BitPaletteColorImage, four.get()},
        {"4 to palette copy", 1, Convert4BitColorImageTo8BitPaletteColorImage, four.get()},
        {"1 to grey", 0, MakeGrayScaleDataFromBinData, bits.get()},
        {"1 to colour", 0, makeColorDataFromBinData, bits.get()},
    };
    for (const Case &c : cases) {
        Pict dst;
        vktalloc9FailAfter(c.allowed);
        EXPECT_EQ(c.convert(c.src, dst.get()), VI_ERR_MEMORY) << c.name;
        vktalloc9FailAfter(-1);
        EXPECT_EQ(dst->data, nullptr) << c.name;
        EXPECT_EQ(dst->palette, nullptr) << c.name;
    }
}
#endif

}  // namespace
