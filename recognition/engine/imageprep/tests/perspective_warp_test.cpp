// The perspective warp: identity corners, the target rectangle, depths, the output record and
// the cut-out form, and a frame seen at an angle brought back upright.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "distortion.h"
#include "distortion_pages.h"
#include "owned_images.h"
#include "page_composer.h"
#include "synthetic_images.h"

namespace {

using preptest::pattern;
using vqtest::Pict;

// Corners run top left, top right, bottom right, bottom left. When they already form an upright
// rectangle, the warp must map each pixel to itself, so the output can be compared with the source
// byte by byte.
TEST(PerspectiveWarp, UprightCornersReproduceTheSourceButItsLastColumnAndRow) {
    const int32_t W = 61, H = 23;
    Pict grey = vqtest::makeGray(W, H, pattern);
    std::vector<vqtest::ColorRect> rects;
    for (int32_t k = 0; k < 8; ++k) {
        // For k up to 7 the top is at most 21 and the bottom is 22, so no rectangle is upside
        // down. The colour terms stay within a byte, the green one falling from 200 to 60.
        rects.push_back({k * 7, k * 3 % H, k * 7 + 5, H - 1, static_cast<uint8_t>(k * 30),
                         static_cast<uint8_t>(200 - k * 20), static_cast<uint8_t>(k * 11)});
    }
    Pict rgb = vqtest::makeRgbImage(W, H, {0, 0, W - 1, H - 1, 250, 240, 230}, rects);
    // Entry k is a grey of level 16k, so index 15, expected as the fill outside, is the lightest
    // entry at 240. The blocks below use indexes 2 to 11 on background 1, so a 15 in the output
    // cannot have come from the source.
    std::vector<PaletteEntry> entries(16);
    for (int k = 0; k < 16; ++k) {
        entries[static_cast<size_t>(k)].red = static_cast<int16_t>(k * 16);
        entries[static_cast<size_t>(k)].green = static_cast<int16_t>(k * 16);
        entries[static_cast<size_t>(k)].blue = static_cast<int16_t>(k * 16);
    }
    std::vector<vqtest::IndexRect> blocks;
    for (int32_t k = 0; k < 10; ++k)
        blocks.push_back({k * 6, 0, k * 6 + 3, H - 1 - k, static_cast<uint8_t>(k + 2)});
    Pict palette = vqtest::makePaletteImage(W, H, entries, 1, blocks);

    struct {
        const char *name;
        Pict *source;
        uint8_t outside[3];
    } cases[] = {
        {"grey", &grey, {255}}, {"colour", &rgb, {255, 255, 255}}, {"palette", &palette, {15}}};
    // An upright rectangle away from the origin, and the whole image (left edge 0).
    const int corners[2][2][4] = {{{0, W - 1, W - 1, 0}, {0, 0, H - 1, H - 1}},
                                  {{3, W - 1, W - 1, 3}, {2, 2, H - 1, H - 1}}};
    for (const auto &c : cases) {
        for (const auto &q : corners) {
            // Each case gets its own copy of the corners, so nothing a call does to them reaches
            // the next case.
            int x[4], y[4];
            std::memcpy(x, q[0], sizeof x);
            std::memcpy(y, q[1], sizeof y);
            Pict out;
            ASSERT_EQ(perspectiveDistortionCorrection(c.source->get(), out.get(), x, y), 1)
                << c.name;
            const CPict &s = **c.source;
            const int32_t bpp = s.depth == 24 ? 3 : 1;
            int32_t wrong = 0;
            for (int32_t row = 0; row < H; ++row) {
                for (int32_t col = 0; col < W; ++col) {
                    for (int32_t k = 0; k < bpp; ++k) {
                        // The source's row length indexes both images, so the check also relies on
                        // the output having the same row layout.
                        const size_t at = static_cast<size_t>(row) * s.cje + col * bpp + k;
                        // The second corner set starts at (3, 2), yet the pixels to its left and
                        // above it must match too: the mapping goes on beyond the rectangle
                        // instead of blanking what lies outside it.
                        const uint8_t want =
                            (col == W - 1 || row == H - 1) ? c.outside[k] : s.data[at];
                        // Mismatches are counted, so a broken warp gives one failure for each case
                        // and not one for each byte.
                        wrong += out->data[at] != want;
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << c.name << " corners from " << x[0];
        }
    }
}

// Mode 2 averages the two ends of each side: left (10 + 15) / 2 = 12, top (20 + 33) / 2 = 26,
// right 195, bottom 295. Mode 1 takes the outer bounds instead.
TEST(PerspectiveWarp, TheTargetIsTheRectangleOfTheEdgeMiddlesRoundedDown) {
    struct {
        int x[4], y[4];
        int16_t mode;
        int want[4];
    } cases[] = {
        {{10, 200, 190, 15}, {20, 33, 300, 290}, 2, {12, 26, 195, 295}},
        {{15, 200, 190, 10}, {33, 20, 290, 300}, 2, {12, 26, 195, 295}},
        {{0, 99, 99, 0}, {0, 0, 49, 49}, 2, {0, 0, 99, 49}},
        {{10, 200, 190, 15}, {20, 33, 300, 290}, 1, {10, 20, 200, 300}},
        {{10, 200, 190, 15}, {20, 33, 300, 290}, 3, {-1, -2, -3, -4}},
    };
    for (const auto &c : cases) {
        // These start values are also what the mode 3 case expects: that mode returns 1 but leaves
        // the rectangle unwritten.
        int rect[4] = {-1, -2, -3, -4};
        EXPECT_EQ(eng::calcCorrectedRect(c.x, c.y, rect, c.mode), 1);
        EXPECT_EQ(std::vector<int>(rect, rect + 4), std::vector<int>(c.want, c.want + 4))
            << "mode " << c.mode << " x0 " << c.x[0];
    }
}

TEST(PerspectiveWarp, OneBitAndFourBitSourcesAreRefusedWithTheOutputUntouched) {
    int x[4] = {0, 20, 20, 0}, y[4] = {0, 0, 10, 10};
    for (const int16_t depth : {1, 4}) {
        Pict source = vqtest::makeImage(24, 12, depth);
        // The output starts with a buffer and known pixels, so a refusal that released, replaced
        // or overwrote it would show.
        Pict out = vqtest::makeGray(24, 12, pattern);
        const unsigned char *before = out->data;
        EXPECT_EQ(perspectiveDistortionCorrection(source.get(), out.get(), x, y), -132);
        EXPECT_EQ(out->data, before);
        EXPECT_EQ(out->data[5], pattern(5, 0));
        // The cut-out form reports the same refusal as 0, not -132.
        EXPECT_EQ(perspectiveDistortionCorrectionEX(source.get(), out.get(), x, y), 0);
        EXPECT_EQ(out->data, before);
    }
}

TEST(PerspectiveWarp, AnOutputOfAnotherRowLengthIsReplacedByACopyFirst) {
    Pict source = vqtest::makeGray(30, 20, pattern);
    int x[4] = {2, 27, 25, 1}, y[4] = {1, 3, 18, 17};
    Pict expected;
    ASSERT_EQ(perspectiveDistortionCorrection(source.get(), expected.get(), x, y), 1);

    // Same width and height, rows of 40 bytes instead of 32.
    Pict out = vqtest::makeImage(40, 20, 8);
    // Only the recorded width is narrowed; the buffer and its 40-byte rows stay as allocated.
    out->width = 30;
    ASSERT_EQ(out->cje, 40);
    ASSERT_EQ(perspectiveDistortionCorrection(source.get(), out.get(), x, y), 1);
    EXPECT_EQ(out->cje, source->cje);
    // Whole rows are compared, padding included, so the replaced output must equal one made from
    // an empty record.
    EXPECT_EQ(std::memcmp(out->data, expected->data, static_cast<size_t>(source->cje) * 20), 0);

    // An output of the right shape is written in place.
    const unsigned char *buffer = expected->data;
    ASSERT_EQ(perspectiveDistortionCorrection(source.get(), expected.get(), x, y), 1);
    EXPECT_EQ(expected->data, buffer);
}

TEST(PerspectiveWarp, TheCutOutFormCutsTheOuterBoundsOfTheGivenCorners) {
    Pict source = vqtest::makeGray(80, 60, pattern);
    int x[4] = {10, 70, 66, 6}, y[4] = {8, 4, 50, 55};
    Pict whole, cut;
    ASSERT_EQ(perspectiveDistortionCorrection(source.get(), whole.get(), x, y), 1);
    ASSERT_EQ(perspectiveDistortionCorrectionEX(source.get(), cut.get(), x, y), 1);
    // Outer bounds (6, 4) .. (70, 55), not the middle rectangle (8, 6) .. (68, 52).
    ASSERT_EQ(cut->width, 65);
    // Both bounds are inclusive: 70 - 6 + 1 = 65 columns and 55 - 4 + 1 = 52 rows.
    ASSERT_EQ(cut->height, 52);
    for (int32_t row = 0; row < cut->height; ++row) {
        // Pixel (0, 0) of the cut is pixel (6, 4) of the whole result. Only the 65 pixels of a row
        // are compared, not its padding.
        EXPECT_EQ(std::memcmp(cut.row(row), whole.row(row + 4) + 6, 65), 0) << row;
    }
    // Only the status of this variant is checked, not its pixels.
    EXPECT_EQ(perspectiveDistortionCorrection_eco(source.get(), whole.get(), x, y), 1);
}

// A page framed at its border, seen so that the frame lies on a quadrilateral whose middle
// rectangle starts at column 0, comes back with each side of the frame straight.
TEST(PerspectiveWarp, AFrameSeenAtAnAngleComesBackUpright) {
    const int32_t W = 400, H = 300;
    vqtest::PageComposer composer(W, H, 300);
    composer.outline(0, 0, W, H, 4);
    Pict bits = composer.render();
    Pict page = vqtest::greyFromBits(*bits, 0, 255);
    // The top side climbs 20 rows over 390 columns, so without correction the top scan below would
    // spread by about 17 rows.
    int x[4] = {0, 390, 370, 0}, y[4] = {30, 10, 290, 270};
    Pict seen = vqtest::forwardWarp(*page, x, y);
    Pict out;
    ASSERT_EQ(perspectiveDistortionCorrection(seen.get(), out.get(), x, y), 1);
    const int32_t L = 0, T = 20, R = 380, B = 280;  // the middle rectangle
    // 128 lies midway between the page's two levels, 0 and 255, so pixels blended by the warps
    // fall to the nearer one.
    const auto dark = [&](int32_t cx, int32_t cy) { return out.row(cy)[cx] < 128; };
    const auto spread = [](const std::vector<int32_t> &v) {
        return *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
    };
    std::vector<int32_t> top, bottom, left, right;
    // Staying 20 pixels clear of the corners keeps the scans down and up a column from meeting the
    // left or right side of the frame.
    for (int32_t cx = L + 20; cx <= R - 20; ++cx) {
        int32_t cy = 0;
        while (cy < H - 1 && !dark(cx, cy)) ++cy;
        top.push_back(cy);
        // The scan starts one row in because the last row can hold the white fill. A column
        // without ink would end at 0 here and at 299 from above, far from the expected sides.
        cy = H - 2;
        while (cy > 0 && !dark(cx, cy)) --cy;
        bottom.push_back(cy);
    }
    for (int32_t cy = T + 20; cy <= B - 20; ++cy) {
        int32_t cx = 0;
        while (cx < W - 1 && !dark(cx, cy)) ++cx;
        left.push_back(cx);
        cx = W - 2;
        while (cx > 0 && !dark(cx, cy)) --cx;
        right.push_back(cx);
    }
    EXPECT_LE(spread(top), 1);
    EXPECT_LE(spread(bottom), 1);
    EXPECT_LE(spread(left), 1);
    EXPECT_LE(spread(right), 1);
    // The first entry is enough: with a spread of at most 1, the others lie within 3 pixels of the
    // expected side.
    EXPECT_NEAR(top.front(), T, 2);
    EXPECT_NEAR(bottom.front(), B, 2);
    EXPECT_NEAR(left.front(), L, 2);
    EXPECT_NEAR(right.front(), R, 2);
}

}  // namespace
