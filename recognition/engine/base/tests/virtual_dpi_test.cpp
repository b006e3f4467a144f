// Enlarging a card to its character resolution, with a double for the resolution measure and
// the grey binarisation.
#include <gtest/gtest.h>

#include <string>

#include "stage_double.h"
#include "synthetic_images.h"
#include "virtual_dpi.h"
#include "vktimgio.h"

namespace {

using vqtest::Pict;

// Three 40 x 20 images in the depths the function takes. The factor starts at -1, which the
// function cannot produce since its factors lie between 1.0 and 4.0, so a remaining -1 proves that
// nothing was written.
struct Card {
    Pict bin = vqtest::makeRandomBits(40, 20, 3, 0.3);
    Pict grey = vqtest::makeTextBlobs(40, 20, 150, 220, 30, 5);
    Pict color = vqtest::makeColorCard(40, 20, 150, 9);
    double factor = -1;
};

class VirtualDpi : public testing::Test {
protected:
    // The double keeps its settings in shared state; without the reset a binarizeResult set by one
    // test would carry over into the next.
    void SetUp() override { stagedouble::reset(); }
    // Sets what the double will report as resolution and status, then scales. The default of 160
    // gives 320 / 160 = 2.0, so a replaced image is 80 wide.
    int32_t run(Card &c, int32_t mode, int16_t smooth = 1, int16_t dpi = 160, int measured = 1) {
        stagedouble::state().virtualDpi = dpi;
        stagedouble::state().virtualDpiResult = measured;
        return scaleImageToVirtualDpi(c.bin.get(), c.grey.get(), c.color.get(), mode, smooth,
                                      &c.factor);
    }
};

TEST_F(VirtualDpi, FactorsByResolution) {
    struct Case {
        int16_t dpi;
        int32_t mode;
        double factor;
        int32_t width;  // of the 1-bit image afterwards
    } cases[] = {{300, 0, 1.0, 40}, {250, 0, 1.0, 40}, {160, 0, 2.0, 80},
                 {80, 0, 4.0, 160}, {100, 7, 3.2, 40}, {100, -1, 3.2, 40}};
    // 250 is the first resolution that counts as enough and 80 is where 320 / 80 just reaches the
    // limit of 4.0. Modes 7 and -1 lie outside 0 to 4: the factor 3.2 is still reported although
    // no image is scaled.
    for (const Case &t : cases) {
        SCOPED_TRACE(testing::Message() << t.dpi << " dpi, mode " << t.mode);
        Card c;
        const unsigned char *before = c.bin->data;
        EXPECT_EQ(run(c, t.mode, 1, t.dpi), 1);
        EXPECT_DOUBLE_EQ(c.factor, t.factor);
        EXPECT_EQ(c.bin->width, t.width);
        if (t.width == 40) {
            // An unchanged pixel pointer shows that the record was not replaced, which an equal
            // width alone would not.
            EXPECT_EQ(c.bin->data, before);
        }
        EXPECT_EQ(c.grey->width, 40);
        EXPECT_EQ(c.color->depth, 24);
    }
}

TEST_F(VirtualDpi, ModeZeroEnlargesTheBitsByTheSmoothOrPlainKernel) {
    for (int16_t smooth : {0, 1}) {
        SCOPED_TRACE(smooth);
        Card c;
        std::string name = "card.tif";
        c.bin->filename = name.data();
        Pict want;
        // The expected image is made before the run, because the run replaces c.bin. The arguments
        // mirror the implementation: interpolation 3 for smooth and 1 for plain, with threshold
        // 144.
        ASSERT_EQ(MakeExpandImageFromPict(c.bin.get(), want.get(), smooth ? 3 : 1, 144, 2.0), 1);
        ASSERT_EQ(run(c, 0, smooth), 1);
        EXPECT_EQ(c.factor, 2.0);
        ASSERT_EQ(c.bin->height, want->height);
        ASSERT_EQ(c.bin->cje, want->cje);
        EXPECT_TRUE(std::equal(c.bin->data, c.bin->data + c.bin->cje * c.bin->height, want->data));
        EXPECT_EQ(c.bin->filename, name.data());  // the caller's record keeps its name
        // The record only borrows the string's buffer, and name is destroyed before c, so the
        // pointer is taken out before it can dangle.
        c.bin->filename = nullptr;
    }
}

TEST_F(VirtualDpi, GreyModeMakesNewBitsFromTheScaledGrey) {
    Card c;
    ASSERT_EQ(run(c, 1), 1);
    EXPECT_EQ(c.factor, 2.0);
    EXPECT_EQ(c.grey->width, 80);
    EXPECT_EQ(c.grey->depth, 8);
    EXPECT_EQ(c.bin->width, 80);
    EXPECT_EQ(c.bin->depth, 1);
    EXPECT_EQ(c.grey->xres, 300);
    EXPECT_EQ(stagedouble::state().binarizeMethod, 1);
    // Grey mode leaves the colour image at its old size.
    EXPECT_EQ(c.color->width, 40);
}

TEST_F(VirtualDpi, ColourModesEndWithPaletteColour) {
    for (int32_t mode : {2, 3, 4}) {
        SCOPED_TRACE(mode);
        Card c;
        // Mode 3 starts from a palette image instead of a 24-bit one, so the same expectations
        // cover both kinds of colour input.
        if (mode == 3) {
            Pict palette;
            ASSERT_EQ(Convert24BitColorImageTo8BitColorImage(c.color.get(), palette.get()), 1);
            c.color = std::move(palette);
        }
        ASSERT_EQ(run(c, mode, 0, 80), 1);
        EXPECT_EQ(c.factor, 4.0);
        EXPECT_EQ(c.color->width, 160);
        EXPECT_EQ(c.color->depth, 8);
        // Palette colour and grey are both 8 bits deep here; the palette count tells them apart,
        // above zero for colour and zero for grey.
        EXPECT_GT(c.color->palnum, 0);
        EXPECT_EQ(c.grey->width, 160);
        EXPECT_EQ(c.grey->depth, 8);
        EXPECT_EQ(c.grey->palnum, 0);
        EXPECT_EQ(c.bin->width, 160);
        EXPECT_EQ(c.bin->depth, 1);
    }
}

TEST_F(VirtualDpi, FailuresWriteNoFactor) {
    {
        Card c;  // no resolution measured
        EXPECT_EQ(run(c, 0, 1, -1, 0), 0);
        EXPECT_EQ(c.factor, -1);
        // The status of the measurement is handed on unchanged, whether it is 0 or -111.
        EXPECT_EQ(run(c, 0, 1, -1, -111), -111);
        EXPECT_EQ(c.factor, -1);
    }
    {
        Card c;  // the binarisation fails: nothing replaced
        // This setting stays in force for both runs below, since run changes only the resolution
        // and its status. Grey mode works on local records until both steps have succeeded, so the
        // caller's pixel pointers must be the same afterwards.
        stagedouble::state().binarizeResult = -111;
        const unsigned char *grey = c.grey->data;
        const unsigned char *bin = c.bin->data;
        EXPECT_EQ(run(c, 1), -111);
        EXPECT_EQ(c.factor, -1);
        EXPECT_EQ(c.grey->data, grey);
        EXPECT_EQ(c.bin->data, bin);
        // In the colour modes the images replaced before the failing step stay replaced.
        EXPECT_EQ(run(c, 2), -111);
        EXPECT_EQ(c.factor, -1);
        // Colour and grey are replaced before the binarisation is tried, so both are already 80
        // wide while the 1-bit image is still 40.
        EXPECT_EQ(c.color->width, 80);
        EXPECT_EQ(c.grey->width, 80);
        EXPECT_EQ(c.bin->width, 40);
    }
    {
        Card c;  // the scaling fails (a 1-bit image without pixels)
        // Gives the record a size but no pixels. The resolution comes from the double, so the call
        // gets past the measurement and fails in the scaling.
        ClearCPictInfo(c.bin.get());
        c.bin->width = 40;
        c.bin->height = 20;
        c.bin->depth = 1;
        EXPECT_EQ(run(c, 0), VI_ERR_PARAM);
        EXPECT_EQ(c.factor, -1);
        EXPECT_EQ(c.bin->data, nullptr);
    }
}

TEST_F(VirtualDpi, GreyByDepth) {
    Card c;
    // The target is filled beforehand so that a conversion that wrongly wrote to it would show. A
    // 1-bit source is none of the depths 4, 8 and 24, so the answer is 0 with the target
    // untouched.
    Pict target = vqtest::makeImage(3, 3, 8);
    const unsigned char *before = target->data;
    EXPECT_EQ(convertToGrayByDepth(c.bin.get(), target.get()), 0);
    EXPECT_EQ(target->data, before);
    EXPECT_EQ(target->width, 3);
    Pict grey;
    ASSERT_EQ(convertToGrayByDepth(c.color.get(), grey.get()), 1);
    EXPECT_EQ(grey->depth, 8);
    Pict palette, fromPalette;
    // The palette image made from the colour card exercises the 8-bit branch; the grey result must
    // carry no palette.
    ASSERT_EQ(Convert24BitColorImageTo8BitColorImage(c.color.get(), palette.get()), 1);
    ASSERT_EQ(convertToGrayByDepth(palette.get(), fromPalette.get()), 1);
    EXPECT_EQ(fromPalette->depth, 8);
    EXPECT_EQ(fromPalette->palnum, 0);
}

}  // namespace
