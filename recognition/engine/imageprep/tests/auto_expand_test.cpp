// The automatic expansion: the factor rule through a stand-in for the measure, and real pages
// of small and large characters.
#include <gtest/gtest.h>

#include <cstring>

#include "distortion.h"
#include "lit_pages.h"
#include "owned_images.h"
#include "page_composer.h"
#include "synthetic_images.h"
#include "test_lists.h"

namespace {

using enginetest::PoolScope;
using preptest::samePixels;
using vqtest::Pict;

int16_t measuredDpi = 0;
int standInMeasure(int16_t *dpi, CPict *image) {
    // The measure must be given a 1-bit image even though the caller passes a grey page.
    EXPECT_EQ(image->depth, 1);
    *dpi = measuredDpi;
    return 1;
}

// A grey page of w x h at 300 dpi with a grid of size x size blocks, pitch apart.
Pict blockPage(int32_t w, int32_t h, int size, int pitch) {
    // A 1000 x 400 page with pitch 10 gets 960 / 10 = 96 blocks a row, the first at (20, 20).
    // Blocks become level 20 and paper 235.
    vqtest::PageComposer c(w, h, 300);
    for (int y = 20; y + size <= h - 20; y += pitch)
        c.blockRow((w - 40) / pitch, 20, y, size, size, pitch);
    Pict bits = c.render();
    return vqtest::greyFromBits(*bits, 20, 235);
}

TEST(AutoExpand, TheFactorFollowsTheCharacterResolution) {
    PoolScope pools;
    Pict grey = vqtest::makeGray(100, 80, [](int32_t x, int32_t y) -> uint8_t {
        return static_cast<uint8_t>((x * 7 + y * 3) & 0xFF);
    });
    struct {
        // From 250 dpi up the image is copied with factor 1. Below that the factor is 320 / dpi,
        // at most 4: 200 gives 1.6, 80 gives exactly 4, and 60 would give 5.33 but stops at 4.
        int16_t dpi;
        double factor;
        bool copy;
    } cases[] = {{250, 1, true},    {400, 1, true}, {249, 320.0 / 249, false},
                 {200, 1.6, false}, {80, 4, false}, {60, 4, false}};
    for (const auto &c : cases) {
        measuredDpi = c.dpi;
        Pict out;
        double factor = 0;
        ASSERT_EQ(eng::AutoExpandMeasured(grey.get(), out.get(), &factor, standInMeasure), 1)
            << c.dpi;
        EXPECT_DOUBLE_EQ(factor, c.factor) << c.dpi;
        if (c.copy) {
            EXPECT_TRUE(samePixels(*out, *grey)) << c.dpi;
        } else {
            EXPECT_GT(factor, 1.2);
            EXPECT_NEAR(out->width, 100 * c.factor, 1) << c.dpi;
            EXPECT_NEAR(out->height, 80 * c.factor, 1) << c.dpi;
        }
    }
}

TEST(AutoExpand, SmallCharactersAreEnlargedAndLargeOnesCopied) {
    PoolScope pools;
    Pict small = blockPage(1000, 400, 5, 10);  // measured 200
    Pict out;
    double factor = 0;
    ASSERT_EQ(AutoExpand(small.get(), out.get(), &factor), 1);
    EXPECT_DOUBLE_EQ(factor, 1.6);
    EXPECT_EQ(out->width, 1600);

    Pict large = blockPage(1000, 400, 25, 50);  // measured 250
    // out still holds the enlarged page, and the copy has to replace it. 250 is the lowest
    // resolution that is left alone.
    ASSERT_EQ(AutoExpand(large.get(), out.get(), &factor), 1);
    EXPECT_DOUBLE_EQ(factor, 1);
    EXPECT_TRUE(samePixels(*out, *large));

    // The colour form measures alike.
    Pict rgb;
    ASSERT_EQ(Convert8BitImageTo24BitImage(small.get(), rgb.get()), 1);
    ASSERT_EQ(AutoExpand(rgb.get(), out.get(), &factor), 1);
    EXPECT_DOUBLE_EQ(factor, 1.6);
    EXPECT_EQ(out->depth, 24);
}

TEST(AutoExpand, OtherDepthsAreRefused) {
    Pict four = vqtest::makeImage(40, 30, 4);
    Pict out;
    double factor = -7;
    EXPECT_EQ(AutoExpand(four.get(), out.get(), &factor), -1);
    // -7 could not come from the rule, so its survival shows that a refusal leaves the factor
    // unwritten.
    EXPECT_EQ(factor, -7);
    EXPECT_EQ(eng::autoExpandInPlace(four.get(), &factor), -132);
}

TEST(AutoExpand, TheInPlaceFormReplacesAGreyImageByItsEnlargement) {
    PoolScope pools;
    Pict page = blockPage(1000, 400, 5, 10);
    double factor = 0;
    ASSERT_EQ(eng::autoExpandInPlace(page.get(), &factor), 1);
    EXPECT_DOUBLE_EQ(factor, 1.6);
    EXPECT_EQ(page->width, 1600);
    // The first block starts at 20 * 1.6 = 32, so pixel (2, 2) read below lies in the margin.
    EXPECT_EQ(page->depth, 8);
    // Still dark blocks on light paper: the corner pixel is paper.
    EXPECT_GT(page.row(2)[2], 200);
}

}  // namespace
