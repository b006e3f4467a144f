// The text window search, the outline tracer and turn counts, and the edge softness.
#include <gtest/gtest.h>

#include <vector>

#include "camera_photos.h"
#include "synthetic_images.h"
#include "text_measures.h"

namespace {

using vqtest::Pict;

// Lines of printed strokes: text lines 16 rows high, 8 apart; each character cell 14 columns
// wide holds a vertical bar 2 columns wide and a horizontal bar 2 rows high (about 14 % ink).
bool printedInk(int32_t x, int32_t y) {
    // Coordinates must not be negative: the remainder would be negative as well and pass for ink.
    // Rows 16 to 23 of each 24 are the gap between text lines.
    const int32_t line = y % 24, cell = x % 14;
    if (line >= 16) return false;
    // The horizontal bar spans columns 0 to 9, of which the vertical bar already covers two. A
    // full cell thus has 2 x 16 + 8 x 2 = 48 ink pixels of 14 x 24 = 336.
    return cell < 2 || (cell < 10 && (line == 7 || line == 8));
}

Pict printedPage(int32_t w, int32_t h, uint8_t ink, uint8_t paper) {
    // The page holds exactly two levels, with nothing between ink and paper; the softness test
    // that expects exactly 1 depends on this.
    return vqtest::makeGray(w, h, [&](int32_t x, int32_t y) { return printedInk(x, y) ? ink : paper; });
}

Pict printedColour(int32_t w, int32_t h, uint8_t ink, uint8_t paper) {
    // The channel argument is ignored, so the three channels are equal and the pixels are grey.
    return vqtest::colourImage(w, h, [&](int32_t x, int32_t y, int) {
        return printedInk(x, y) ? ink : paper;
    });
}

TEST(TextWindow, PassesPrintOnPaperOnly) {
    const Pict white = vqtest::uniformWindow(64, 240);
    // Strong contrast alone must not pass: this window has plenty of dark pixels but a single edge
    // per row, between columns 31 and 32.
    const Pict half = vqtest::makeGray(64, 64, [](int32_t x, int32_t) { return x < 32 ? 20 : 230; });
    const Pict print = printedPage(64, 64, 30, 230);
    // Right and bottom are inclusive, so 63 is the last column of a window 64 wide.
    const VIRect all{0, 0, 63, 63};
    EXPECT_EQ(cap::isTextWindow(white.get(), all), 0);
    EXPECT_EQ(cap::isTextWindow(half.get(), all), 0);
    EXPECT_EQ(cap::isTextWindow(print.get(), all), 1);
    const Pict colour = vqtest::makeImage(64, 64, 24);
    // A wrong depth gives an error code and not 0, so a caller can tell it from a window without
    // text.
    EXPECT_EQ(cap::isTextWindow(colour.get(), all), -132);
}

TEST(TextWindow, CandidatesFollowTheSearchOrder) {
    // 1000 x 800 with 256 x 256 windows, worked out by hand: the centre, one window step to the
    // right, then back to column k (256 + 5 per candidate) on the same row band, right again,
    // and back to k one band lower.
    VIRect c[cap::kTextWindowCandidates];
    // Asserted, because the loops below read 40 entries of c, which the call has to fill.
    ASSERT_EQ(cap::textWindowCandidates(1000, 800, 256, 256, c), 40);
    // The centre starts at (1000 - 256) / 2 = 372 and (800 - 256) / 2 = 272. A step right adds
    // 256, giving 628; another would end at 1139, outside the image. The return column grows by 5
    // per candidate, from 138 for candidate 2 to 148 for candidate 4, and the lower band is 272 +
    // 256 = 528.
    const VIRect expected[5] = {{372, 272, 627, 527},
                                {628, 272, 883, 527},
                                {138, 272, 393, 527},
                                {394, 272, 649, 527},
                                {148, 528, 403, 783}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c[i].left, expected[i].left);
        EXPECT_EQ(c[i].top, expected[i].top);
        EXPECT_EQ(c[i].right, expected[i].right);
        EXPECT_EQ(c[i].bottom, expected[i].bottom);
    }
    // Whatever the order, a candidate must lie inside the image and keep its full size; with
    // inclusive edges, 256 pixels mean a difference of 255.
    for (int i = 0; i < 40; ++i) {
        EXPECT_GE(c[i].left, 0);
        EXPECT_LT(c[i].right, 1000);
        EXPECT_EQ(c[i].right - c[i].left, 255);
        EXPECT_LT(c[i].bottom, 800);
        EXPECT_EQ(c[i].bottom - c[i].top, 255);
    }
}

TEST(TextWindow, ImageSmallerThanTheWindowEndsAtTheFirstCandidate) {
    VIRect c[cap::kTextWindowCandidates];
    // First only the width is too small, then only the height; either one alone must end the list.
    EXPECT_EQ(cap::textWindowCandidates(200, 900, 256, 256, c), 0);
    EXPECT_EQ(cap::textWindowCandidates(900, 200, 256, 256, c), 0);
    const Pict page = printedPage(200, 900, 30, 230);
    // The -1 values show afterwards that a search without result leaves the caller's window as it
    // was.
    VIRect window{-1, -1, -1, -1};
    EXPECT_EQ(cap::findTextWindow(page.get(), &window, 256, 256), 0);
    EXPECT_EQ(window.left, -1);
}

TEST(TextWindow, FindsTheFirstPassingCandidate) {
    // Print only on the right of the page: the centre candidate is blank paper.
    const Pict page = vqtest::makeGray(1000, 800, [](int32_t x, int32_t y) {
        return x >= 628 && printedInk(x, y) ? 30 : 230;
    });
    // Print begins at column 628, exactly where the second candidate starts, while the centre one
    // ends at 627 and sees no ink. The answer must therefore be the second candidate.
    VIRect window;
    ASSERT_EQ(cap::findTextWindow(page.get(), &window, 256, 256), 1);
    EXPECT_EQ(window.left, 628);
    EXPECT_EQ(window.top, 272);
}

// Buffers for traceContour on a w x h image.
struct Outline {
    // The four arrays share one size, and buffers passes that size on as their limit. It holds raw
    // pointers into the vectors, so they must not be resized, and a copied Outline would still
    // point into the one it was copied from.
    explicit Outline(int32_t room)
        : points(room), directions(room), turns(room),
          buffers{points.data(), directions.data(), turns.data(), room} {}
    // Members are initialised in the order of declaration, so the vectors must stay above buffers,
    // which takes their data pointers.
    std::vector<VIPoint> points;
    std::vector<uint8_t> directions;
    std::vector<int16_t> turns;
    cap::ContourBuffers buffers;
};

TEST(TextContourTrace, SingleDarkPixelIsAnOutlineOfLengthOne) {
    Pict image = vqtest::makeGray(9, 7, [](int32_t x, int32_t y) { return x == 4 && y == 3 ? 0 : 255; });
    // One entry more than the length limit of 31, because an outline also stores its closing
    // point, at the index equal to its length.
    Outline outline(9 * 7 / 2 + 1);
    int32_t length = 0;
    VIRect box{};
    ASSERT_EQ(cap::traceContour(image.get(), {0, 0}, 128, 9 * 7 / 2, outline.buffers, &length, &box), 1);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.top, 3);
    // The search goes on from (5, 3), just right of the dark pixel, and does not go back to it, so
    // nothing is found.
    EXPECT_EQ(cap::traceContour(image.get(), {5, 3}, 128, 31, outline.buffers, &length, &box), 0);

    cap::ContourTurnCounts counts;
    // The tracer reports an outline of length 1, but the counting leaves it out.
    ASSERT_EQ(cap::countContourTurns(image.get(), &counts), 1);
    EXPECT_EQ(counts.contours, 0);
    EXPECT_EQ(counts.totalLength, 0);

    // The smallest images: the first point always fits.
    Pict one = vqtest::makeGray(1, 1, [](int32_t, int32_t) { return 0; });
    // Width x height / 2 is 0 for a single pixel, so only the extra entry gives the first point
    // its room.
    ASSERT_EQ(cap::countContourTurns(one.get(), &counts), 1);
    Pict two = vqtest::makeGray(2, 1, [](int32_t, int32_t) { return 0; });
    ASSERT_EQ(cap::countContourTurns(two.get(), &counts), 1);
    EXPECT_EQ(counts.contours, 0);
}

TEST(TextContourTrace, FilledSquareTurnsFourTimes) {
    Pict image = vqtest::makeGray(30, 24, [](int32_t x, int32_t y) {
        return x >= 7 && x < 17 && y >= 5 && y < 15 ? 0 : 255;
    });
    Outline outline(30 * 24 / 2 + 1);
    int32_t length = 0;
    VIRect box{};
    ASSERT_EQ(cap::traceContour(image.get(), {0, 0}, 128, 360, outline.buffers, &length, &box), 1);
    // The outline steps from pixel centre to pixel centre: a side of 10 pixels takes 9 steps, and
    // 4 x 9 = 36.
    EXPECT_EQ(length, 36);
    EXPECT_EQ(box.left, 7);
    EXPECT_EQ(box.top, 5);
    EXPECT_EQ(box.right, 16);
    EXPECT_EQ(box.bottom, 14);
    EXPECT_EQ(outline.directions[0], 1);
    EXPECT_EQ(outline.turns[0], 135);
    // Entry 36 is the closing point and repeats the start, the first dark pixel in row order.
    EXPECT_EQ(outline.points[36].x, 7);
    EXPECT_EQ(outline.points[36].y, 5);

    cap::ContourTurnCounts counts;
    ASSERT_EQ(cap::countContourTurns(image.get(), &counts), 1);
    EXPECT_EQ(counts.contours, 1);
    EXPECT_EQ(counts.totalLength, 36);
    // Three corners turn by 90 degrees and the starting one counts as 135. With the 31 straight
    // points that makes 35 entries for a length of 36.
    EXPECT_EQ(counts.turns135, 1);
    EXPECT_EQ(counts.turns90, 3);
    EXPECT_EQ(counts.straight, 31);
    EXPECT_EQ(counts.turns45 + counts.reversals, 0);
    EXPECT_DOUBLE_EQ(cap::contourTurnIndex(counts), 42.0 / 36.0);

    // The same square as a 1-bit image.
    Pict bits;
    // The threshold is the 128 used for tracing above, so the same pixels are dark and the counts
    // must agree.
    ASSERT_EQ(VIMakeBinDataByThreshold(image.get(), bits.get(), 128, 0), 1);
    cap::ContourTurnCounts fromBits;
    ASSERT_EQ(cap::countContourTurns(bits.get(), &fromBits), 1);
    EXPECT_EQ(fromBits.totalLength, 36);
    EXPECT_EQ(fromBits.straight, 31);

    const Pict colour = vqtest::makeImage(8, 8, 24);
    EXPECT_EQ(cap::countContourTurns(colour.get(), &counts), -132);
}

TEST(TextContourTrace, CornerTouchingSquaresAreErasedByOneFill) {
    Pict image = vqtest::makeGray(20, 20, [](int32_t x, int32_t y) {
        // The squares end at (5, 5) and begin at (6, 6), so they meet only diagonally. A fill
        // through the four direct neighbours would leave the second one standing.
        const bool a = x >= 2 && x < 6 && y >= 2 && y < 6;
        const bool b = x >= 6 && x < 10 && y >= 6 && y < 10;
        return a || b ? 0 : 255;
    });
    // The fill value equals the paper, so a picture of nothing but 255 proves that both squares
    // are gone.
    ASSERT_EQ(cap::fillEightConnected(image.get(), 3, 3, 255), 1);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(image.row(y)[x], 255) << x << "," << y;
}

TEST(TextContourTrace, RingShapedRegionIsFilledWhole) {
    // A ring with a hole, reached from its top: every span is queued and found.
    Pict image = vqtest::makeGray(40, 40, [](int32_t x, int32_t y) {
        // The ring lies between radius 7 and radius 15. The seed (20, 5) has d = 15 x 15 = 225 and
        // is just its topmost pixel.
        const int dx = x - 20, dy = y - 20, d = dx * dx + dy * dy;
        return d <= 225 && d >= 49 ? 0 : 200;
    });
    // Filling with 255 on paper of 200 keeps filled pixels and background apart, so a leak into
    // the hole would show at the centre.
    ASSERT_EQ(cap::fillEightConnected(image.get(), 20, 5, 255), 1);
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x) ASSERT_NE(image.row(y)[x], 0) << x << "," << y;
    EXPECT_EQ(image.row(20)[20], 200) << "the hole keeps its value";
}

TEST(EdgeSoftness, TwoLevelWindowIsExactlyOne) {
    const Pict sharp = printedPage(300, 300, 30, 230);
    double softness = -1;
    ASSERT_EQ(cap::measureEdgeSoftness(sharp.get(), &softness), 1);
    // Compared exactly, without tolerance: edges that jump straight from ink to paper must give 1
    // with no rounding left over.
    EXPECT_EQ(softness, 1.0);
}

TEST(EdgeSoftness, BlurredWindowIsSofter) {
    // The page is blurred in colour first and turned grey afterwards, so the levels between ink
    // and paper come from the blur.
    const Pict blurred =
        vqtest::inForm(vqtest::blurWithDisk(printedColour(300, 300, 30, 230), 1.5),
                       vqtest::PhotoForm::Grey);
    VIRect window;
    // Checked first, because without a text window the measurement below would fail for a reason
    // that has nothing to do with softness.
    ASSERT_EQ(cap::findTextWindow(blurred.get(), &window, 256, 256), 1)
        << "the blurred print is still a text window";
    double softness = 0;
    ASSERT_EQ(cap::measureEdgeSoftness(blurred.get(), &softness), 1);
    EXPECT_GT(softness, 1.0);
}

TEST(EdgeSoftness, NoTextWindowGivesMinus33) {
    const Pict small = printedPage(200, 200, 30, 230);
    // Starting at -1 shows that the measurement sets the value to 0 when it finds no window,
    // unlike the window search, which leaves its output alone.
    double softness = -1;
    EXPECT_EQ(cap::measureEdgeSoftness(small.get(), &softness), cap::kNoTextWindow);
    EXPECT_EQ(softness, 0);
    // This page has no ink, and at 200 rows it is also lower than the 256 rows of the windows used
    // above.
    const Pict paper = vqtest::uniformWindow(300, 200);
    EXPECT_EQ(cap::measureEdgeSoftness(paper.get(), &softness), cap::kNoTextWindow);
    EXPECT_EQ(softness, 0);
}

}  // namespace
