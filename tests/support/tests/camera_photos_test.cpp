// The camera-photo makers: their forms, their light and their pixel kinds.
#include <gtest/gtest.h>

#include <algorithm>

#include "camera_photos.h"

namespace {

using vqtest::PhotoForm;
using vqtest::Pict;

// One paper colour in three forms: the grey byte and the palette index must both be the weighted
// level of the colour, and the palette must map that index back to the same level.
TEST(CameraPhotos, FormsCarryTheSameLevels) {
    const Pict colour = vqtest::uniformPaper(9, 4, {200, 180, 160});
    const Pict grey = vqtest::uniformPaper(9, 4, {200, 180, 160}, PhotoForm::Grey);
    const Pict palette = vqtest::uniformPaper(9, 4, {200, 180, 160}, PhotoForm::Palette);
    EXPECT_EQ(colour->depth, 24);
    EXPECT_EQ(grey->depth, 8);
    EXPECT_EQ(grey->palette, nullptr);
    ASSERT_NE(palette->palette, nullptr);
    EXPECT_EQ(palette->palnum, 256);
    // The weights add up to 256, so the shift divides by their sum: 15400 + 27000 + 4640 = 47040,
    // which gives 183.
    const int level = (77 * 200 + 150 * 180 + 29 * 160) >> 8;
    EXPECT_EQ(grey.row(3)[8], level);
    EXPECT_EQ(palette.row(3)[8], level);
    EXPECT_EQ(palette->palette[level].green, level);
    EXPECT_EQ(colour.row(3)[3 * 8 + 2], 160);

    // The edge position is the first bright column: with 4, column 3 is still 80 and column 4 is
    // 180.
    const Pict step = vqtest::stepEdge(6, 2, 4, 80, 180, PhotoForm::Grey);
    EXPECT_EQ(step.row(1)[3], 80);
    EXPECT_EQ(step.row(1)[4], 180);

    // A grain of 2 on level 100 gives 100 to 102. Both ends must turn up among the 2000 pixels, so
    // a change of seed or size could break the exact checks.
    const Pict grain = vqtest::filmGrain(50, 40, 100, 2, 7, PhotoForm::Palette);
    int lowest = 255, highest = 0;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 50; ++x) {
            lowest = std::min<int>(lowest, grain.row(y)[x]);
            highest = std::max<int>(highest, grain.row(y)[x]);
        }
    EXPECT_EQ(lowest, 100);
    EXPECT_EQ(highest, 102);
    EXPECT_TRUE(
        vqtest::samePixels(grain, vqtest::filmGrain(50, 40, 100, 2, 7, PhotoForm::Palette)));
}

TEST(CameraPhotos, LightFallsOffAndShadowsAreGraded) {
    vqtest::Lighting light;
    // The fall-off is linear over width - 1 steps: column 50 of 101 is halfway, so 1 - 0.5 * 50 /
    // 100 = 0.75.
    light.right = 0.5;
    EXPECT_DOUBLE_EQ(light.at(0, 0, 101, 10), 1.0);
    EXPECT_DOUBLE_EQ(light.at(50, 0, 101, 10), 0.75);
    EXPECT_DOUBLE_EQ(light.at(100, 9, 101, 10), 0.5);

    vqtest::Lighting radial;
    // The loss is nothing at the centre and the full 0.4 at a corner.
    radial.radial = 0.4;
    EXPECT_DOUBLE_EQ(radial.at(50, 50, 101, 101), 1.0);
    EXPECT_NEAR(radial.at(0, 0, 101, 101), 0.6, 1e-12);

    vqtest::Lighting shadow;
    // Both shadow edges are inclusive. Column 20 is one of ten soft steps in, so it loses 0.5 *
    // 1/10 and gives 0.95; column 59 mirrors it, and column 40 is past both ramps.
    shadow.shadowLeft = 20;
    shadow.shadowRight = 59;
    shadow.shadowSoft = 10;
    shadow.shadowDepth = 0.5;
    EXPECT_DOUBLE_EQ(shadow.at(19, 0, 100, 1), 1.0);
    EXPECT_DOUBLE_EQ(shadow.at(20, 0, 100, 1), 0.95);  // a tenth of the way in
    EXPECT_DOUBLE_EQ(shadow.at(40, 0, 100, 1), 0.5);
    EXPECT_DOUBLE_EQ(shadow.at(59, 0, 100, 1), 0.95);
    EXPECT_DOUBLE_EQ(shadow.at(60, 0, 100, 1), 1.0);
}

TEST(CameraPhotos, StrokesAreInkAtTheirShareOfThePaper) {
    // Ink is 0.4 of the paper: 220 gives 88 and 180 gives 72, the values checked in the loop.
    const vqtest::PaperPhoto photo =
        vqtest::makePaperPhoto(300, 200, {220, 200, 180}, vqtest::Lighting{}, true, 0.4, 5);
    long ink = 0, paper = 0;
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 300; ++x) {
            const unsigned char *p = photo.image.row(y) + 3 * x;
            // kind holds one entry per pixel, row by row without padding, unlike the image rows,
            // which are reached through row().
            switch (photo.kind[static_cast<size_t>(y) * 300 + x]) {
                case vqtest::kInk:
                    ++ink;
                    ASSERT_EQ(p[0], 88);
                    ASSERT_EQ(p[2], 72);
                    break;
                case vqtest::kPaper:
                    ++paper;
                    ASSERT_EQ(p[1], 200);
                    break;
                default:
                    break;
            }
        }
    // Without these minimums the loop would also pass on a photo that had no ink or no paper at
    // all.
    EXPECT_GT(ink, 1000);
    EXPECT_GT(paper, 20000);
    EXPECT_DOUBLE_EQ(photo.meanOf(photo.image, vqtest::kPaper, {0, 0, 299, 199}), 220.0);
}

// A moved principal point moves a card seen straight on by the shift: its corners, and its
// blank face (paper in every pixel) over the backdrop.
TEST(CameraPhotos, ShiftedBlankCards) {
    // The same view is used for both photos and only the shift changes in between, so any other
    // difference in the corners is an error.
    vqtest::CameraView view;
    view.width = 320;
    view.height = 240;
    view.face = vqtest::CardFace::Blank;
    const vqtest::CameraCardPhoto centred = vqtest::makeCardPhoto(view);
    view.shiftX = 150;
    view.shiftY = -70;
    const vqtest::CameraCardPhoto shifted = vqtest::makeCardPhoto(view);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(shifted.X[k], centred.X[k] + 150, 1e-9) << k;
        EXPECT_NEAR(shifted.Y[k], centred.Y[k] - 70, 1e-9) << k;
    }
    // Top left corner at about (222, -3): the card runs off the top and right sides.
    EXPECT_LT(shifted.Y[0], 0);
    EXPECT_GT(shifted.X[1], 319);
    // Starts a few columns right of the corner near x = 222, so that every pixel tested lies
    // inside the card and not on its edge.
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 230; x < 320; ++x) {
            const unsigned char *p = shifted.image.row(y) + 3 * x;
            ASSERT_TRUE(p[0] == 246 && p[2] == 238) << x << ", " << y;
        }
    EXPECT_LT(shifted.image.row(20)[3 * 100], 60);  // the dark backdrop left of the card
}

}  // namespace
