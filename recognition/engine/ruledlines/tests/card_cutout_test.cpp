// Cards cut out of platen scans and turned upright, saved under numbered names, and their
// outlines drawn on colour images.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "card_platen_checks.h"
#include "fault_runs.h"

namespace {

using vqtest::Pict;
using vqtest::PlatenCard;
using vqtest::PlatenLayout;

using cardcheck::kMm300;

// The row (from the top, to a fraction of a pixel) of the middle of the rule under the card's
// name at column x: the darkness-weighted mean row of the first dark run below row from.
double ruleRowAt(const CPict &p, int x, int from) {
    // For 24-bit images only the first byte of each pixel is read, which is enough for dark print
    // on a light card; other depths are read as one byte per pixel. Column x is not checked
    // against the width, so callers must stay inside the picture.
    const auto darkness = [&](int y) -> int {
        const unsigned char *row = p.data + static_cast<size_t>(y) * p.cje;
        return 255 - (p.depth == 24 ? row[3 * x] : row[x]);
    };
    int y = from;
    while (y < p.height && darkness(y) < 128) ++y;
    if (y >= p.height) return -1;
    double weight = 0, sum = 0;
    // The sum starts two rows above the first row of darkness 128, to take in the soft upper edge
    // of the rule, and ends at the first row below 40. With darkness 60, 200 and 120 at rows 99,
    // 100 and 101 the result is 100 + (120 - 60) / 380, about 100.16. Starting at y - 2 needs a
    // from of at least 2.
    for (int k = y - 2; k < p.height && (k < y || darkness(k) >= 40); ++k) {
        const int d = darkness(k);
        weight += d;
        sum += static_cast<double>(d) * k;
    }
    return weight > 0 ? sum / weight : -1;
}

// The turn of the rule under the name, in degrees (positive: falling to the right), measured
// at 53 and 81 mm from the card's left edge, where the text rows have ended.
double ruleTurn(const CPict &p, int dpi) {
    const double mm = dpi / 25.4;
    // At 300 dpi these are columns 625 and 956, a base of 331 pixels, over which a turn of 0.3
    // degrees moves the rule by about 1.7 rows. That is why the rows are needed to a fraction of a
    // pixel.
    const int x0 = static_cast<int>(53 * mm), x1 = static_cast<int>(81 * mm);
    const int from = static_cast<int>(4 * mm);  // below the card's top border
    // Each end averaged over 21 columns, so that the steps of a plain rotation even out.
    double y0 = 0, y1 = 0;
    for (int d = -10; d <= 10; ++d) {
        const double a = ruleRowAt(p, x0 + d, from), b = ruleRowAt(p, x1 + d, from);
        // 99 lies outside the tolerance of every caller, so a missing rule fails the test instead
        // of passing as a small turn.
        if (a < 0 || b < 0) return 99;
        y0 += a / 21;
        y1 += b / 21;
    }
    return std::atan2(y1 - y0, x1 - x0) * 180 / 3.141592653589793;
}

// Builds the position record from the corners the scan was drawn with, so that the cutting is
// tested apart from the card search. The scan's corners and the cards must be in the same order,
// and the arrays are indexed by corner or edge first, then by card.
CARD_POSITION positionsOfTrueCorners(const vqtest::PlatenScan &scan,
                                     const std::vector<PlatenCard> &cards) {
    CARD_POSITION p{};
    p.count = static_cast<int16_t>(cards.size());
    for (size_t i = 0; i < cards.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            p.x[k][i] = static_cast<int32_t>(std::lround(scan.corners[i].x[k]));
            p.y[k][i] = static_cast<int32_t>(std::lround(scan.corners[i].y[k]));
        }
        // The first two angles are those of the edges' normals, so a card turned by 0.3 degrees
        // gets 90.3, 90.3, 0.3 and 0.3.
        p.angle[0][i] = p.angle[1][i] = 90 + cards[i].turnDegrees;
        p.angle[2][i] = p.angle[3][i] = cards[i].turnDegrees;
    }
    return p;
}

// The scan stays the same throughout and only the first angle is changed, from 90.1 to 90.3; the
// other three keep the card's true turn. The different results thus show that the first angle
// decides whether the cut-out is rotated.
TEST(CardCutout, SmallTurnsAreLeftAndLargerOnesTurnedUpright) {
    PlatenLayout layout;
    layout.width = 1400;
    layout.height = 900;
    layout.whiteBackground = false;
    layout.cards = {{91, 55, 650, 420, 0.3}};
    vqtest::PlatenScan scan = vqtest::composePlatenScan(layout);
    CARD_POSITION p = positionsOfTrueCorners(scan, layout.cards);
    CARD_PICTS pictures{};
    // Taken as 90.1: cut as it lies, the rule keeps its turn.
    p.angle[0][0] = 90.1;
    ASSERT_EQ(rotateAndSegmentByCARD_POSITION(&p, scan.image.get(), &pictures, 0), 1);
    ASSERT_EQ(pictures.count, 1);
    // On a turned card neighbouring corners differ in row and column, so the expected cut is the
    // box around all four. Its right and bottom edges belong to it, hence the + 1 in the sizes
    // below.
    const VIRect cut{std::min(p.x[0][0], p.x[3][0]), std::min(p.y[0][0], p.y[1][0]),
                     std::max(p.x[1][0], p.x[2][0]), std::max(p.y[2][0], p.y[3][0])};
    EXPECT_EQ(pictures.picts[0].width, cut.right - cut.left + 1);
    EXPECT_EQ(pictures.picts[0].height, cut.bottom - cut.top + 1);
    EXPECT_NEAR(ruleTurn(pictures.picts[0], 300), 0.3, 0.15);
    // The list is emptied before each new cut, because the next call fills the same structure
    // again.
    ClearCardPicts(&pictures);
    // At 90.3 the cut-out is turned back by 0.3 degrees, by every rotation (a turn the wrong
    // way would leave 0.6).
    p.angle[0][0] = 90.3;
    for (short mode : {0, 1, 2}) {
        ASSERT_EQ(rotateAndSegmentByCARD_POSITION(&p, scan.image.get(), &pictures, mode), 1);
        EXPECT_NEAR(ruleTurn(pictures.picts[0], 300), 0, 0.2) << mode;
        ClearCardPicts(&pictures);
    }
    ASSERT_EQ(rotateOptimizedAndSegmentByCARD_POSITION(&p, scan.image.get(), &pictures), 1);
    EXPECT_NEAR(ruleTurn(pictures.picts[0], 300), 0, 0.2);
    ClearCardPicts(&pictures);
}

// Runs the whole path: search the scan, cut and turn the cards, save them, then load the files
// back. All four cards have the same size, so the checks hold in whatever order the search reports
// them.
TEST(CardCutout, FoundCardsAreSavedUprightAtTheirSize) {
    PlatenLayout layout;
    layout.colour = true;
    layout.cards = {{91, 55, 700, 600, 10},
                    {91, 55, 1850, 650, -4},
                    {91, 55, 700, 1900, -10},
                    {91, 55, 1750, 2500, 1.5}};
    vqtest::PlatenScan scan = vqtest::composePlatenScan(layout);
    CARD_POSITION p{};
    ASSERT_EQ(extractNameCardBoxesByTracking(scan.image.get(), &p), 1);
    ASSERT_EQ(p.count, 4);
    std::string base = vqtest::scratchPath("platen_cut.png");
    // The image only borrows the string's buffer, from which the numbered names are formed:
    // platen_cut.png gives platen_cut_01.png to platen_cut_04.png. The pointer is reset after
    // saving because base is destroyed before scan.
    scan.image->filename = base.data();
    scan.image->format = VI_FORMAT_PNG;
    ASSERT_EQ(rotateAndSegmentAndSaveByCARD_POSITION(&p, scan.image.get(), 1), 1);
    scan.image->filename = nullptr;
    for (int i = 0; i < 4; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "_%02d", i + 1);
        std::string name = vqtest::scratchPath(std::string("platen_cut") + number + ".png");
        Pict loaded;
        loaded->filename = name.data();
        ASSERT_EQ(LoadImageFileProc(loaded.get(), 0, 0), VI_OK) << name;
        loaded->filename = nullptr;
        // The report moves every corner 3 work pixels (at 100 dpi) inward.
        EXPECT_NEAR(loaded->width, 91 * kMm300 - 18, 2 * kMm300) << i;
        // Three work pixels at 100 dpi are 9 pixels at 300 dpi, and both opposite sides lose them,
        // which gives the 18.
        EXPECT_NEAR(loaded->height, 55 * kMm300 - 18, 2 * kMm300) << i;
        // The smallest turn laid out is 1.5 degrees, so a card saved without being turned back
        // would miss this tolerance.
        EXPECT_NEAR(ruleTurn(*loaded, 300), 0, 0.5) << i;
        std::remove(name.c_str());
    }
}

// The first card lies inside the scan and the second beyond its right edge, so the error comes
// when one picture is already in the list. The caller still has to clear that picture after the
// error.
TEST(CardCutout, AFailingCutStopsAndKeepsThePicturesBeforeIt) {
    vqtest::Pict scan = vqtest::makeImage(400, 300, 8, 100);
    CARD_POSITION p{};
    p.count = 2;
    const int inside[4][2] = {{10, 10}, {100, 10}, {100, 60}, {10, 60}};
    for (int k = 0; k < 4; ++k) {
        p.x[k][0] = inside[k][0];
        p.y[k][0] = inside[k][1];
        p.x[k][1] = 900 + inside[k][0];  // wholly off the scan
        p.y[k][1] = inside[k][1];
        p.angle[0][0] = p.angle[0][1] = 90;
    }
    CARD_PICTS pictures{};
    EXPECT_EQ(rotateAndSegmentByCARD_POSITION(&p, scan.get(), &pictures, 0), VI_ERR_PARAM);
    EXPECT_EQ(pictures.count, 1);
    // Columns 10 to 100 with both ends included make 91.
    EXPECT_EQ(pictures.picts[0].width, 91);
    ClearCardPicts(&pictures);
    p.count = 0;
    // A stale count shows that the call resets it even when there are no cards to cut.
    pictures.count = 9;
    EXPECT_EQ(rotateAndSegmentByCARD_POSITION(&p, scan.get(), &pictures, 0), 1);
    EXPECT_EQ(pictures.count, 0);
}

TEST(CardPictsSaving, NumberedNamesAndFormatsByExtension) {
    CARD_PICTS pictures{};
    pictures.count = 3;
    for (int i = 0; i < 3; ++i) {
        vqtest::Pict card = vqtest::makeColorCard(60 + i, 40, 300, static_cast<uint32_t>(i));
        // This copies the structure with its data pointer, not the pixels, so the source must be
        // emptied straight afterwards or two owners would hold the same buffer.
        pictures.picts[i] = *card;
        InitCPictInfo(card.get());  // the list owns the pixels now
    }
    const std::string jpeg = vqtest::scratchPath("cards.jpeg");
    ASSERT_EQ(saveCardPicts(&pictures, jpeg.c_str()), 1);
    for (int i = 1; i <= 3; ++i) {
        const std::string name = vqtest::scratchPath("cards_0" + std::to_string(i) + ".jpeg");
        const auto bytes = vqtest::readFileBytes(name);
        ASSERT_GE(bytes.size(), 2u) << name;
        // FF D8 is the marker that opens a JPEG file, so the content is checked and not just the
        // name.
        EXPECT_EQ(bytes[0], 0xFF);
        EXPECT_EQ(bytes[1], 0xD8);
        // Saving must not leave a file name behind in the caller's pictures.
        EXPECT_EQ(pictures.picts[i - 1].filename, nullptr);
        std::remove(name.c_str());
    }
    // "tiff" is none of the known extensions: BMP files under the names given.
    const std::string tiff = vqtest::scratchPath("cards.tiff");
    ASSERT_EQ(saveCardPicts(&pictures, tiff.c_str()), 1);
    for (int i = 1; i <= 3; ++i) {
        const std::string name = vqtest::scratchPath("cards_0" + std::to_string(i) + ".tiff");
        const auto bytes = vqtest::readFileBytes(name);
        ASSERT_GE(bytes.size(), 2u) << name;
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        std::remove(name.c_str());
    }
    // A name without an extension gives -4; an empty, null or overlong one gives -3. The long name
    // here has 497 + 4 = 501 characters.
    EXPECT_EQ(saveCardPicts(&pictures, "scanfile"), -4);
    EXPECT_EQ(saveCardPicts(&pictures, ""), -3);
    EXPECT_EQ(saveCardPicts(&pictures, std::string(497, 'a').append(".png").c_str()), -3);
    EXPECT_EQ(saveCardPicts(&pictures, nullptr), -3);
    ClearCardPicts(&pictures);
    // Clearing releases the pixels but leaves the count, so a count above zero does not mean that
    // the pictures still hold data.
    EXPECT_EQ(pictures.count, 3);
    EXPECT_EQ(pictures.picts[0].data, nullptr);

    // The save-as-you-cut forms check the source's name the same way.
    vqtest::Pict scan = vqtest::makeImage(100, 80, 8, 100);
    // With no cards the cut itself would return 1, so the codes below can only come from the check
    // of the name.
    CARD_POSITION none{};
    char plain[] = "scanfile";
    scan->filename = plain;
    EXPECT_EQ(rotateAndSegmentAndSaveByCARD_POSITION(&none, scan.get(), 0), -4);
    scan->filename = nullptr;
    EXPECT_EQ(rotateOptimizedAndSegmentAndSaveByCARD_POSITION(&none, scan.get()), -3);
}

// Whether pixel (x, y) of a 24-bit image holds the three bytes.
bool pixelIs(const CPict &p, int x, int y, unsigned char a, unsigned char b, unsigned char c) {
    // Rows are cje bytes apart, which may be more than three times the width. The coordinates are
    // not checked.
    const unsigned char *q = p.data + static_cast<size_t>(y) * p.cje + 3 * static_cast<size_t>(x);
    return q[0] == a && q[1] == b && q[2] == c;
}

// A thickness of 2 draws three lines, at offsets 0 to 2. The top covers rows 10 to 12 and the
// bottom rows 30 to 32, so the pixels tested at 9, 13 and 33 must stay black; the columns of the
// left and right sides follow the same pattern.
TEST(CardMarking, QuadOutlineGrowsInwardAtTopAndLeftAndOutwardAtBottomAndRight) {
    Pict image = vqtest::makeImage(80, 60, 24, 100);
    const int X[4] = {10, 50, 50, 10}, Y[4] = {10, 10, 30, 30};
    ASSERT_EQ(drawQuadOutline(image.get(), X, Y, 1, 2, 3, 2), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pixelIs(*image, 30, 10 + i, 1, 2, 3)) << "top " << i;
        EXPECT_TRUE(pixelIs(*image, 10 + i, 20, 1, 2, 3)) << "left " << i;
        EXPECT_TRUE(pixelIs(*image, 30, 30 + i, 1, 2, 3)) << "bottom " << i;
        EXPECT_TRUE(pixelIs(*image, 50 + i, 20, 1, 2, 3)) << "right " << i;
    }
    EXPECT_TRUE(pixelIs(*image, 30, 9, 0, 0, 0));
    EXPECT_TRUE(pixelIs(*image, 30, 13, 0, 0, 0));
    EXPECT_TRUE(pixelIs(*image, 9, 20, 0, 0, 0));
    EXPECT_TRUE(pixelIs(*image, 30, 33, 0, 0, 0));
    EXPECT_TRUE(pixelIs(*image, 53, 20, 0, 0, 0));
    // A slanted top edge follows its slope; a negative thickness draws nothing.
    Pict slanted = vqtest::makeImage(80, 60, 24, 100);
    const int SX[4] = {10, 50, 50, 10}, SY[4] = {10, 20, 40, 30};
    ASSERT_EQ(drawQuadOutline(slanted.get(), SX, SY, 9, 9, 9, 0), 1);
    EXPECT_TRUE(pixelIs(*slanted, 30, 15, 9, 9, 9));
    // The edge rises by 10 rows over 40 columns, so at x = 49 it lies at 10 + 39 / 4 = 19.75 and
    // is drawn in row 19: the fraction is cut off, not rounded.
    EXPECT_TRUE(pixelIs(*slanted, 49, 19, 9, 9, 9));
    Pict untouched = vqtest::makeImage(80, 60, 24, 100);
    ASSERT_EQ(drawQuadOutline(untouched.get(), X, Y, 9, 9, 9, -1), 1);
    EXPECT_TRUE(pixelIs(*untouched, 30, 10, 0, 0, 0));
}

TEST(CardMarking, CardsInTurnOfSixColoursOnColourImagesOnly) {
    CARD_POSITION p{};
    // One card more than there are colours, so that the sequence has to start again.
    p.count = 7;
    for (int i = 0; i < 7; ++i) {
        const int left = 5 + i * 30;
        const int X[4] = {left, left + 20, left + 20, left}, Y[4] = {5, 5, 25, 25};
        for (int k = 0; k < 4; ++k) {
            p.x[k][i] = X[k];
            p.y[k][i] = Y[k];
        }
    }
    Pict grey = vqtest::makeImage(230, 40, 8, 100);
    EXPECT_EQ(drawNameCardRectangle(grey.get(), &p, 1), 0);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 230; ++x) ASSERT_EQ(grey.row(y)[x], 0);
    }
    Pict colour = vqtest::makeImage(230, 40, 24, 100);
    ASSERT_EQ(drawNameCardRectangle(colour.get(), &p, 1), 1);
    // Card i starts at column 5 + 30 * i, so 15 + 30 * i is the middle of its top edge: 15, 45,
    // 165 and 195 are cards 0, 1, 5 and 6. The colours are given in the order the bytes are
    // stored.
    EXPECT_TRUE(pixelIs(*colour, 15, 5, 255, 0, 0));
    EXPECT_TRUE(pixelIs(*colour, 45, 5, 0, 255, 0));
    EXPECT_TRUE(pixelIs(*colour, 165, 5, 255, 255, 0));
    EXPECT_TRUE(pixelIs(*colour, 195, 5, 255, 0, 0));  // the seventh as the first
    CARD_POSITION none{};
    // An empty list counts as success even on a grey image, which is refused with 0 as soon as
    // there are cards.
    EXPECT_EQ(drawNameCardRectangle(grey.get(), &none, 1), 1);
}

#ifdef VQ_FAULT_INJECTION
TEST(CardCutout, EveryRefusedAllocationGivesACodeAndLeaksNothing) {
    PlatenLayout layout;
    layout.width = 500;
    layout.height = 400;
    layout.dpi = 100;
    layout.whiteBackground = false;
    // One card is turned by 3 degrees and the other lies straight, so both the rotating and the
    // plain cut meet refused allocations.
    layout.cards = {{91, 55, 200, 150, 3}, {55, 91, 400, 250, 0}};
    vqtest::PlatenScan scan = vqtest::composePlatenScan(layout);
    CARD_POSITION p = positionsOfTrueCorners(scan, layout.cards);
    // Mode 3 exists only in this test, where it selects the optimized function; it is not passed
    // on as a rotation mode.
    for (short mode : {0, 1, 2, 3}) {
        CARD_PICTS pictures{};
        const int16_t status = vqtest::runUntilNoRefusal(
            200, 5,
            [&] {
                const int r =
                    mode == 3
                        ? rotateOptimizedAndSegmentByCARD_POSITION(&p, scan.image.get(), &pictures)
                        : rotateAndSegmentByCARD_POSITION(&p, scan.image.get(), &pictures, mode);
                // Needed after a failure too, since the cards cut before the refusal remain in the
                // list.
                ClearCardPicts(&pictures);
                return static_cast<int16_t>(r);
            },
            [&](int16_t s, long n) {
                EXPECT_TRUE(s == 1 || s == VI_ERR_MEMORY) << s << " at " << n << " mode " << mode;
            });
        EXPECT_EQ(status, 1) << mode;
    }
    std::string name = vqtest::scratchPath("refused_cards.bmp");
    scan.image->filename = name.data();
    scan.image->format = VI_FORMAT_BMP;
    for (short mode : {1, 3}) {
        const int16_t status = vqtest::runUntilNoRefusal(
            200, 5,
            [&] {
                return static_cast<int16_t>(
                    mode == 3
                        ? rotateOptimizedAndSegmentAndSaveByCARD_POSITION(&p, scan.image.get())
                        : rotateAndSegmentAndSaveByCARD_POSITION(&p, scan.image.get(), mode));
            },
            [&](int16_t s, long n) {
                // The saving forms may also end with -6, which the forms that only cut are not
                // allowed to return above.
                EXPECT_TRUE(s == 1 || s == VI_ERR_MEMORY || s == -6) << s << " at " << n;
            });
        EXPECT_EQ(status, 1) << mode;
    }
    scan.image->filename = nullptr;
    // Two cards give two numbered files, and each round writes to the same names, so removing them
    // once at the end is enough.
    for (const char *n : {"refused_cards_01.bmp", "refused_cards_02.bmp"})
        std::remove(vqtest::scratchPath(n).c_str());
}
#endif

}  // namespace
