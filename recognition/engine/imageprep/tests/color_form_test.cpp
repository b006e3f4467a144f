// Colour forms in black and white: the ground found and the threshold below it, the four
// modes of the worker on palette, 24-bit and 4-bit images, the rectangle held to the images,
// and measured colours removed from a binarised card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bit_images.h"
#include "color_cards.h"
#include "color_forms.h"
#include "enomen.h"
#include "fault_runs.h"
#include "owned_images.h"
#include "synthetic_images.h"

namespace {

using preptest::InfoScope;
using vqtest::Pict;

// A 24-bit image of one row per colour list entry, each pixel of row y the colour colours[y].
Pict rgbRows(int32_t width, const std::vector<vqtest::Rgb> &colours) {
    // The length of the list becomes the image height, so a test can hold row y against entry y.
    // Width and height both fit the inclusive rectangles used below, such as 0, 0, 11, 3 for 12
    // columns and 4 colours.
    Pict image = vqtest::makeImage(width, static_cast<int32_t>(colours.size()), 24);
    for (size_t y = 0; y < colours.size(); ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Three bytes to a pixel, red first in memory, then green and blue.
            unsigned char *p = image.row(static_cast<int32_t>(y)) + 3 * x;
            p[0] = colours[y].r;
            p[1] = colours[y].g;
            p[2] = colours[y].b;
        }
    return image;
}

// With the ground at 255 and offset 0 the threshold is 255 + 0 - 30 = 225, and one channel below
// it is enough for ink. The tints 224,255,255 and 255,240,224 turn black by a single channel each,
// while 225,225,225 stays white because 225 is not below 225.
TEST(ColorFormBinarization, PaletteCardOfBlackTextOnWhite) {
    // White ground, black text, and near-white tints on both sides of the threshold 225.
    const std::vector<PaletteEntry> palette = {
        {255, 255, 255}, {0, 0, 0}, {224, 255, 255}, {225, 225, 225}, {255, 240, 224}};
    Pict card = vqtest::makePaletteImage(120, 80, palette, 0,
                                         {{10, 10, 60, 14, 1},
                                          {10, 20, 60, 24, 1},
                                          {70, 10, 79, 19, 2},
                                          {70, 30, 79, 39, 3},
                                          {90, 10, 99, 19, 4}});
    // Indexed by palette entry: the loop below reads the card's own index at each pixel and looks
    // up the expected bit here.
    const bool black[] = {false, true, true, false, true};
    // Four zeros stand for the whole image. The call writes the rectangle it used back, so the
    // corner checked below is the last pixel, 119, 79, and not the size.
    int32_t rect[4] = {0, 0, 0, 0};
    Pict bin;
    ASSERT_EQ(ColorFormBinarization(card.get(), rect, 0, bin.get()), 1);
    ASSERT_EQ(bin->depth, 1);
    ASSERT_EQ(bin->width, 120);
    EXPECT_EQ(rect[2], 119);
    EXPECT_EQ(rect[3], 79);
    for (int32_t y = 0; y < 80; ++y)
        for (int32_t x = 0; x < 120; ++x)
            ASSERT_EQ(vqtest::bitAt(*bin, x, y), black[card.row(y)[x]]) << x << "," << y;

    // A positive offset narrows the margin: 255 + 10 - 30 = 235 takes 224 and 225 alike.
    Pict narrow;
    // Pixel 75,35 lies in the 225 tint, which was white at offset 0. Pixel 30,50 is bare paper at
    // 255, still not below 235.
    int32_t whole[4] = {0, 0, 0, 0};
    ASSERT_EQ(ColorFormBinarization(card.get(), whole, 10, narrow.get()), 1);
    EXPECT_TRUE(vqtest::bitAt(*narrow, 75, 35));
    EXPECT_FALSE(vqtest::bitAt(*narrow, 30, 50));

    // Only the rectangle is binarised.
    Pict part;
    // The corners come in reverse order and are put right by the call, so x runs from 0 to 30
    // afterwards. The text bar covers columns 10 to 60 of row 12: column 30 shows that the right
    // edge belongs to the rectangle, column 31 that ink beyond it comes out white.
    int32_t left[4] = {30, 79, 0, 0};
    ASSERT_EQ(ColorFormBinarization(card.get(), left, 0, part.get()), 1);
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(left[2], 30);
    EXPECT_TRUE(vqtest::bitAt(*part, 30, 12));
    EXPECT_FALSE(vqtest::bitAt(*part, 31, 12));
}

TEST(ColorFormBinarization, TwentyFourBitCardMatchesItsPaletteForm) {
    // Green alone separates the pink from the paper: 200 is 45 below 245, more than the margin of
    // 30, while red 230 and blue 210 are only 20 and 25 below 250 and 235.
    Pict card = vqtest::makeRgbImage(90, 60, {0, 0, 0, 0, 250, 245, 235},
                                     {{5, 5, 40, 9, 20, 20, 20}, {50, 30, 80, 40, 230, 200, 210}});
    int32_t rect[4] = {0, 0, 89, 59};
    Pict bin;
    ASSERT_EQ(ColorFormBinarization(card.get(), rect, 0, bin.get()), 1);
    // The ground is the paper: the text and the pink (G 200) are ink, the paper is not.
    EXPECT_TRUE(vqtest::bitAt(*bin, 10, 7));
    EXPECT_TRUE(vqtest::bitAt(*bin, 60, 35));
    EXPECT_FALSE(vqtest::bitAt(*bin, 45, 20));
    // Corners are inclusive, so the text is 36 by 5 pixels and the pink 31 by 11, together 521.
    // The exact sum also rules out stray ink anywhere else on the page.
    EXPECT_EQ(vqtest::countBits(*bin), 36 * 5 + 31 * 11);

    // A rectangle wholly off the 90 by 60 image is refused instead of clipped to nothing, and the
    // output gets no pixels. A null image gives the same code.
    int32_t outside[4] = {200, 200, 300, 300};
    Pict none;
    EXPECT_EQ(ColorFormBinarization(card.get(), outside, 0, none.get()), -132);
    EXPECT_EQ(none->data, nullptr);
    EXPECT_EQ(ColorFormBinarization(nullptr, rect, 0, none.get()), -132);
}

// One set of four rows is run through each mode, with the expected bit for each row in the table.
// The comparisons are strict on both sides, so a channel equal to a limit fails the test.
TEST(BinarizeColorForm, ModesOneToThreeByTheirThresholds) {
    // Rows: red ink, white, the mode 3 probe (150, 100, 150), a grey inside (150, 150, 150).
    Pict image = rgbRows(12, {{255, 0, 0}, {255, 255, 255}, {150, 100, 150}, {150, 150, 150}});
    const int16_t low[3] = {225, 225, 225};
    const int16_t mid[3] = {100, 100, 100}, high[3] = {200, 200, 200};
    const int32_t rect[4] = {0, 0, 11, 3};
    const struct {
        int16_t mode;
        const int16_t *low;
        bool black[4];
    } cases[] = {
        {2, low, {true, false, true, true}},     // any channel below
        {1, low, {false, false, true, true}},    // every channel below: red's R is not
        {3, mid, {false, false, false, true}},   // strictly between: G 100 is not above 100
        {7, low, {false, false, false, false}},  // no such mode: a white page
    };
    // An unknown mode still returns 1 and still makes the output page; it just has no black in it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        Pict bin;
        ASSERT_EQ(
            eng::binarizeColorForm(image.get(), rect, bin.get(), c.low, c.mode, high, nullptr), 1);
        for (int32_t y = 0; y < 4; ++y) {
            // The first and the last column lie in different bytes of the 1-bit row, so a slip at
            // the byte boundary shows up here.
            EXPECT_EQ(vqtest::bitAt(*bin, 0, y), c.black[y]) << y;
            EXPECT_EQ(vqtest::bitAt(*bin, 11, y), c.black[y]) << y;
        }
    }
}

// Mode 4 works on a page that already has pixels and only clears bits. It takes the record instead
// of the two limits, which is why both are passed as null.
TEST(BinarizeColorForm, ModeFourWhitensTheInfosCellsOnly) {
    // Colours inside the cell (224..239, 0..15, 0..15) and around it.
    const std::vector<vqtest::Rgb> colours = {{224, 0, 0}, {239, 15, 15}, {230, 5, 10}, {240, 0, 0},
                                              {223, 0, 0}, {224, 16, 0},  {224, 0, 16}, {0, 0, 0}};
    // A cell is 16 values wide in each channel and named by its lowest corner: 224 + 15 = 239 is
    // still inside, 240 and 223 are outside, and so are green or blue of 16.
    const bool white[] = {true, true, true, false, false, false, false, false};
    Pict image = rgbRows(10, colours);
    Pict page = vqtest::makeBits(10, static_cast<int32_t>(colours.size()));
    vqtest::fillBits(*page, 0, 0, 8, 7);  // column 9 stays white
    InfoScope cell;
    const int16_t corner[3] = {224, 0, 0};
    // Lower and upper limit are the same cell corner, yet 239,15,15 has to be whitened. In this
    // mode the limits therefore speak of whole cells and not of raw pixel values.
    cell.info.chain = eng::newColorChain(corner, corner, corner);
    cell.info.cells = eng::newColorInfoNode(0, 224, 0, 0, nullptr);
    const int32_t rect[4] = {0, 0, 9, 7};
    ASSERT_EQ(
        eng::binarizeColorForm(image.get(), rect, page.get(), nullptr, 4, nullptr, &cell.info), 1);
    for (int32_t y = 0; y < 8; ++y) {
        EXPECT_EQ(vqtest::bitAt(*page, 3, y), !white[y]) << y;
        // Column 9 began white and has to stay so in each row, also where the colour is outside
        // the cell: keeping a pixel must not mean painting it black.
        EXPECT_FALSE(vqtest::bitAt(*page, 9, y));
    }

    // The same colours through a palette.
    std::vector<PaletteEntry> palette;
    for (const auto &c : colours) palette.push_back({c.r, c.g, c.b});
    std::vector<vqtest::IndexRect> rows;
    // Row y is filled with palette index y, so the table of expected whites serves for both
    // images.
    for (int y = 0; y < 8; ++y) rows.push_back({0, y, 9, y, static_cast<uint8_t>(y)});
    Pict indexed = vqtest::makePaletteImage(10, 8, palette, 0, rows);
    Pict indexedPage = vqtest::makeBits(10, 8);
    vqtest::fillBits(*indexedPage, 0, 0, 9, 7);
    int32_t whole[4] = {0, 0, 9, 7};
    // The public function is used this time. The binarised image may be null because the output
    // page already holds the pixels to work on.
    ASSERT_EQ(
        RemoveColorInfoFromBinPICT(indexed.get(), nullptr, whole, &cell.info, indexedPage.get()),
        1);
    for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(vqtest::bitAt(*indexedPage, 3, y), !white[y]) << y;
}

// Two pixels share a byte here, so a column must be judged by its own half. The rectangle starts
// at the odd column 3, in a low nibble, and the width of 13 leaves the last byte half used.
TEST(BinarizeColorForm, FourBitColumnsAreJudgedByTheirOwnPixels) {
    Pict image = vqtest::makeImage(13, 3, 4);
    vqtest::setPalette(*image, {{255, 255, 255}, {0, 0, 0}, {230, 0, 0}});
    // Column x holds index x % 3 in every row: high nibble for even columns.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 13; ++x) {
            unsigned char &byte = image.row(y)[x >> 1];
            const int v = x % 3;
            // Only the column's own nibble is replaced; the other half keeps what its neighbour
            // wrote or will write.
            byte = static_cast<unsigned char>((x & 1) == 0 ? (byte & 0x0f) | (v << 4)
                                                           : (byte & 0xf0) | v);
        }
    const int16_t low[3] = {225, 225, 225};
    const int32_t rect[4] = {3, 0, 12, 2};
    for (const int16_t mode : {int16_t{1}, int16_t{2}}) {
        Pict bin;
        ASSERT_EQ(eng::binarizeColorForm(image.get(), rect, bin.get(), low, mode, low, nullptr), 1);
        for (int32_t x = 0; x < 13; ++x) {
            const int v = x % 3;
            // Index 1 is black ink in both modes. Index 2, 230,0,0, is ink only in mode 2, since
            // its red is not below 225. Column 1 holds index 1 too but lies left of the rectangle,
            // so it stays white.
            const bool black = x >= 3 && (v == 1 || (v == 2 && mode == 2));
            EXPECT_EQ(vqtest::bitAt(*bin, x, 1), black) << "mode " << mode << " column " << x;
        }
    }
    // Mode 3 does nothing on 4-bit images.
    Pict between;
    // With limits of -1 and 255, indices 1 and 2 lie strictly between in every channel and would
    // turn black if the mode were applied. The count of zero is thus a real check.
    const int16_t high[3] = {255, 255, 255}, zero[3] = {-1, -1, -1};
    ASSERT_EQ(eng::binarizeColorForm(image.get(), rect, between.get(), zero, 3, high, nullptr), 1);
    EXPECT_EQ(vqtest::countBits(*between), 0);
}

TEST(RemoveColorInfoFromBinPICT, RectanglesAreHeldToTheImages) {
    Pict image = vqtest::makeRgbImage(20, 10, {0, 0, 0, 0, 224, 0, 0}, {});
    Pict bin = vqtest::makeBits(20, 10);
    vqtest::fillBits(*bin, 0, 0, 19, 9);
    // The record's one cell matches the colour of the whole image, so whatever the rectangle
    // covers loses its ink and the bit counts below measure the area worked on.
    InfoScope cell;
    const int16_t corner[3] = {224, 0, 0};
    cell.info.chain = eng::newColorChain(corner, corner, corner);
    cell.info.cells = eng::newColorInfoNode(0, 224, 0, 0, nullptr);

    // Reaching past every side: clipped, every pixel of the image whitened, out made from bin.
    Pict out;
    int32_t past[4] = {-50, -5, 4000, 300};
    ASSERT_EQ(RemoveColorInfoFromBinPICT(image.get(), bin.get(), past, &cell.info, out.get()), 1);
    EXPECT_EQ(vqtest::countBits(*out), 0);
    EXPECT_EQ(vqtest::countBits(*bin), 200);  // bin itself is not touched

    // A reversed rectangle changes nothing; an out with pixels is worked on and bin not read.
    Pict again = vqtest::makeBits(20, 10);
    vqtest::fillBits(*again, 0, 0, 9, 9);
    // Unlike ColorFormBinarization, this function does not swap corners: x from 15 to 5 is an
    // empty range, and the call still returns 1.
    int32_t reversed[4] = {15, 0, 5, 9};
    ASSERT_EQ(RemoveColorInfoFromBinPICT(image.get(), nullptr, reversed, &cell.info, again.get()),
              1);
    EXPECT_EQ(vqtest::countBits(*again), 100);
    // Ink stands in columns 0 to 9 and the rectangle covers 5 to 15, so 5 columns of 10 rows are
    // cleared and 50 bits remain.
    int32_t some[4] = {5, 0, 15, 9};
    ASSERT_EQ(RemoveColorInfoFromBinPICT(image.get(), nullptr, some, &cell.info, again.get()), 1);
    EXPECT_EQ(vqtest::countBits(*again), 50);

    // An out narrower than the image: the columns past it are not written.
    Pict narrow = vqtest::makeBits(8, 4);  // rows of 4 bytes: 32 columns, 4 rows
    vqtest::fillBits(*narrow, 0, 0, 31, 3);
    // The rectangle asks for ten rows where this page has four. Of the 32 stored columns the image
    // covers 20, so 12 keep their ink in each row; the count takes in the bits beyond the width of
    // 8.
    int32_t all[4] = {0, 0, 19, 9};
    ASSERT_EQ(RemoveColorInfoFromBinPICT(image.get(), nullptr, all, &cell.info, narrow.get()), 1);
    EXPECT_EQ(vqtest::countBits(*narrow), 12 * 4);
}

// A usable record has a chain of exactly three colours: mean, lower and upper limit. This one has
// two, and it must be turned down before any output is made or changed.
TEST(RemoveColorInfoFromBinPICT, AnInfoWithoutItsChainIsRefused) {
    Pict image = vqtest::makeRgbImage(8, 4, {0, 0, 0, 0, 224, 0, 0}, {});
    Pict bin = vqtest::makeBits(8, 4);
    vqtest::fillBits(*bin, 0, 0, 7, 3);
    int32_t rect[4] = {0, 0, 7, 3};
    InfoScope partial;
    partial.info.cells = eng::newColorInfoNode(0, 224, 0, 0, nullptr);
    partial.info.chain =
        eng::newColorInfoNode(0, 224, 0, 0, eng::newColorInfoNode(0, 224, 0, 0, nullptr));
    Pict out;
    EXPECT_EQ(RemoveColorInfoFromBinPICT(image.get(), bin.get(), rect, &partial.info, out.get()),
              -132);
    EXPECT_EQ(out->data, nullptr);
    // With the same image as input and output, a late refusal would show as lost ink; all 8 * 4 =
    // 32 bits have to be there.
    EXPECT_EQ(RemoveColorInfoFromBinPICT(image.get(), bin.get(), rect, &partial.info, bin.get()),
              -132);
    EXPECT_EQ(vqtest::countBits(*bin), 32);
    EXPECT_EQ(RemoveColorInfoFromBinPICT(image.get(), bin.get(), rect, nullptr, out.get()), -132);
    InfoScope none;
    EXPECT_EQ(RemoveColorInfoFromBinPICT(image.get(), bin.get(), rect, &none.info, out.get()),
              -132);
    const int16_t colour[3] = {224, 0, 0};
    // The lookup has no error code: a broken chain simply means no match, even for the very colour
    // of the cell.
    EXPECT_EQ(eng::colorInColorInfo(colour, &partial.info, 0), 0);
}

// A colour must first lie inside the limits 16 to 64, ends included, and then be within the
// tolerance of some cell in each channel. The colour 32,32,32 is 16 away from the cell at 16, so
// it passes at 16 and not at 0. The last case is 1 from a cell but above the upper limit, so its
// tolerance of 8 does not help.
TEST(ColorInColorInfo, BoxThenCellsWithinTolerance) {
    InfoScope two;
    const int16_t mean[3] = {40, 40, 40}, lower[3] = {16, 16, 16}, upper[3] = {64, 64, 64};
    two.info.chain = eng::newColorChain(mean, lower, upper);
    two.info.cells =
        eng::newColorInfoNode(0, 16, 16, 16, eng::newColorInfoNode(0, 64, 64, 64, nullptr));
    const struct {
        int16_t colour[3];
        int16_t tolerance;
        int expected;
    } cases[] = {
        {{16, 16, 16}, 0, 1}, {{64, 64, 64}, 0, 1}, {{32, 32, 32}, 0, 0}, {{32, 32, 32}, 16, 1},
        {{20, 16, 16}, 3, 0}, {{20, 16, 16}, 4, 1}, {{0, 16, 16}, 16, 0},  // box first
        {{64, 64, 65}, 8, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(eng::colorInColorInfo(c.colour, &two.info, c.tolerance), c.expected)
            << c.colour[0] << "," << c.colour[1] << "," << c.colour[2] << " +-" << c.tolerance;
}

// The whole path in order: binarise the card, measure the stamp's colours under its mask, take the
// record through a file, then clear those colours from the page.
TEST(ColorForms, StampMeasuredSavedAndRemovedFromTheBinarisedCard) {
    vqtest::StampCard card = vqtest::makeStampCard();
    int32_t rect[4] = {0, 0, 0, 0};
    Pict page;
    ASSERT_EQ(ColorFormBinarization(card.image.get(), rect, 0, page.get()), 1);
    const int64_t stampInk = vqtest::countBitsUnder(*page, *card.stamp);
    const int64_t textInk = vqtest::countBitsUnder(*page, *card.text);
    // Each pixel of both masks must be ink before the removal; otherwise the percentages at the
    // end would be taken from too small a base.
    ASSERT_EQ(stampInk, vqtest::countBits(*card.stamp));
    ASSERT_EQ(textInk, vqtest::countBits(*card.text));

    InfoScope measured, loaded;
    int32_t whole[4] = {0, 0, 0, 0};
    ASSERT_EQ(VIGetForegroundColorInfoFromCPICT(card.image.get(), card.stamp.get(), whole,
                                                &measured.info),
              1);
    const std::string path = vqtest::scratchPath("stamp.txt");
    ASSERT_EQ(saveColorInfoToFile(&measured.info, path.c_str()), 1);
    ASSERT_EQ(loadColorInfoToFile(&loaded.info, path.c_str()), 1);

    Pict cleaned;
    int32_t all[4] = {0, 0, 239, 119};
    // The record read back from the file is used, not the measured one, so anything lost in the
    // text form would show in the result.
    ASSERT_EQ(
        RemoveColorInfoFromBinPICT(card.image.get(), page.get(), all, &loaded.info, cleaned.get()),
        1);
    // Whole-number arithmetic avoids rounding: with 5000 stamp pixels at most 50 may remain, and
    // with 5000 text pixels at least 4950 must.
    EXPECT_LE(vqtest::countBitsUnder(*cleaned, *card.stamp) * 100, stampInk);     // 99 % removed
    EXPECT_GE(vqtest::countBitsUnder(*cleaned, *card.text) * 100, textInk * 99);  // 99 % kept
}

#ifdef VQ_FAULT_INJECTION
TEST(ColorForms, RefusedMemoryGivesMinus111AndLeaksNothing) {
    vqtest::StampCard card = vqtest::makeStampCard();
    vqtest::runUntilNoRefusal(
        40, 1,
        [&] {
            // Page and rectangle are made anew for each attempt, because a successful call fills
            // the one and rewrites the other.
            Pict page;
            int32_t rect[4] = {0, 0, 0, 0};
            return static_cast<int16_t>(
                ColorFormBinarization(card.image.get(), rect, 0, page.get()));
        },
        [](int16_t s, long n) { EXPECT_EQ(s, -111) << "refused from " << n; });

    // The record is measured once, outside the run, so that the refusals fall on the removal
    // alone.
    InfoScope info;
    int32_t rect[4] = {0, 0, 0, 0};
    ASSERT_EQ(
        VIGetForegroundColorInfoFromCPICT(card.image.get(), card.stamp.get(), rect, &info.info), 1);
    const int16_t status = vqtest::runUntilNoRefusal(
        5, 1,
        [&] {
            Pict out;
            int32_t all[4] = {0, 0, 239, 119};
            const int s = RemoveColorInfoFromBinPICT(card.image.get(), card.text.get(), all,
                                                     &info.info, out.get());
            if (s != 1) {
                // A failed call must not leave a half-made output behind.
                EXPECT_EQ(out->data, nullptr);
            }
            return static_cast<int16_t>(s);
        },
        [](int16_t s, long n) { EXPECT_EQ(s, -111) << "refused from " << n; });
    // The run has to end in a success; without this check a function that failed every time would
    // pass.
    EXPECT_EQ(status, 1);
}
#endif

}  // namespace
