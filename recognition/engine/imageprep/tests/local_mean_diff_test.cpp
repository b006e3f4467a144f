// The local mean-difference binarisation: the core, the rectangle entry, the camera road on
// synthetic photos, and the variants.
#include <gtest/gtest.h>

#include <cstring>

#include "bit_images.h"
#include "common_boxes.h"
#include "enomen.h"
#include "lit_pages.h"
#include "synthetic_images.h"
#include "test_lists.h"
#include "layout/layout_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

using enginetest::PoolScope;
using vqtest::Pict;

class LocalMeanTest : public testing::Test {
protected:
    void SetUp() override {
        initTransformSearchParams();
        initLayoutParams();
        initVLayoutParams();
    }
    void TearDown() override { SetUp(); }
    PoolScope pools;
};

Pict core(const CPict *grey, int32_t R = 28, int32_t T = 10) {
    Pict out;
    EXPECT_EQ(localMeanDiffThreshold(grey, out.get(), R, T), 1);
    return out;
}

Pict ground(int32_t w, int32_t h, const std::function<uint8_t(int32_t, int32_t)> &level) {
    return vqtest::makeGray(w, h, level, 300);
}

TEST_F(LocalMeanTest, UniformImagesAreWhite) {
    for (int level : {0, 1, 77, 200, 255}) {
        Pict grey = ground(120, 90, [=](int32_t, int32_t) { return level; });
        Pict out = core(grey.get());
        EXPECT_EQ(out->depth, 1);
        EXPECT_EQ(out->width, 120);
        EXPECT_EQ(out->cje, 16);
        EXPECT_EQ(vqtest::countBits(*out), 0) << level;
        // A negative offset is used as it is: every test passes on a flat image.
        Pict all = core(grey.get(), 28, -5);
        EXPECT_EQ(vqtest::countBits(*all), 120 * 90) << level;
    }
}

TEST_F(LocalMeanTest, StrokesAndSquares) {
    Pict stroke = ground(200, 200, [](int32_t x, int32_t y) {
        return x >= 99 && x <= 101 && y >= 40 && y < 160 ? 0 : 255;
    });
    EXPECT_EQ(vqtest::countBits(*core(stroke.get())), 3 * 120);
    Pict square80 = ground(240, 240, [](int32_t x, int32_t y) {
        return x >= 80 && x < 160 && y >= 80 && y < 160 ? 0 : 255;
    });
    EXPECT_EQ(vqtest::countBits(*core(square80.get())), 80 * 80);
    Pict square140 = ground(300, 300, [](int32_t x, int32_t y) {
        return x >= 80 && x < 220 && y >= 80 && y < 220 ? 0 : 255;
    });
    Pict out = core(square140.get());
    // Only a band along the sides stays black: count it along the middle row from the left.
    int32_t band = 0;
    while (band < 140 && vqtest::bitAt(*out, 80 + band, 150)) ++band;
    EXPECT_GE(band, 5);
    EXPECT_LE(band, 7);
    EXPECT_FALSE(vqtest::bitAt(*out, 150, 150));
    EXPECT_FALSE(vqtest::bitAt(*out, 79, 150));
}

TEST_F(LocalMeanTest, TheComparisonIsStrict) {
    // The test itself: a window mean 110 over a pixel of 100 does not pass T = 10, 111 does.
    const int32_t area = 57 * 57;
    for (int mean : {110, 111}) {
        int32_t sum = mean * area;
        int32_t *row = &sum;
        LocalMeanWindow w{};
        w.sums = &row;
        w.pixel = 100;
        w.width = 1;
        w.height = 1;
        w.area = area;
        w.threshold = 10 * area;
        w.pixelTerm = 100 * area;
        w.border = mean;
        EXPECT_EQ(pixelExceedsThreshold(&w, 0, 0), mean == 111 ? 1 : 0);
        EXPECT_EQ(pixelExceedsThreshold(&w, -1, 0), mean == 111 ? 1 : 0);
    }
    // On an image: a dot of 100 on a field of 111 is black, on 110 white (the dot's own
    // difference of 10 or 11 is all the windows around it see).
    for (int field : {110, 111}) {
        Pict grey = ground(
            200, 200, [=](int32_t x, int32_t y) { return x == 100 && y == 100 ? 100 : field; });
        Pict out = core(grey.get());
        EXPECT_EQ(vqtest::countBits(*out), field == 111 ? 1 : 0) << field;
    }
}

TEST_F(LocalMeanTest, SamplesBeyondTheEdgeCountAsTheGlobalMean) {
    // A dark strip at the left edge of a bright page: the global mean is 205, so the windows
    // reaching past the edge are lighter than the strip and its edge column turns black; with
    // a darker page (mean 114) they are not.
    for (int bright : {250, 120}) {
        Pict grey = ground(200, 200, [=](int32_t x, int32_t) { return x < 60 ? 100 : bright; });
        Pict out = core(grey.get());
        EXPECT_EQ(vqtest::bitAt(*out, 0, 100), bright == 250) << bright;
    }
}

TEST_F(LocalMeanTest, RowEndBytesAreSamples) {
    // Width 101: three zero bytes end each row, lower the means near the right edge and come
    // out black themselves, beyond the width.
    Pict grey = ground(101, 120, [](int32_t, int32_t) { return 200; });
    ASSERT_EQ(grey->cje, 104);
    Pict out = core(grey.get());
    for (int32_t x = 0; x < 101; ++x) EXPECT_FALSE(vqtest::bitAt(*out, x, 60)) << x;
    for (int32_t x = 101; x < 104; ++x) EXPECT_TRUE(vqtest::bitAt(*out, x, 60)) << x;
}

TEST_F(LocalMeanTest, DerivedOffset) {
    // A quarter at 30 and three quarters at 220: T = (220 - 30) / 5 = 38.
    Pict pure = ground(200, 200, [](int32_t, int32_t y) { return y < 50 ? 30 : 220; });
    int16_t t = 0;
    double sep, m1, m2, w1, w2;
    ASSERT_EQ(calcOtsuStatsOfGray(&t, pure.get(), &sep, &m1, &m2, &w1, &w2), 1);
    EXPECT_EQ(static_cast<int>((m2 - m1) / 5.0), 38);
    // Dots darker than the field by 36 to 41: T = 0 decides them as the derived offset does,
    // and not as the offsets beside it.
    Pict dots = ground(400, 400, [](int32_t x, int32_t y) {
        if (y < 100) return 30;
        if (y == 250 && x >= 100 && x < 300 && x % 40 == 0) return 220 - 36 - (x - 100) / 40;
        return 220;
    });
    ASSERT_EQ(calcOtsuStatsOfGray(&t, dots.get(), &sep, &m1, &m2, &w1, &w2), 1);
    const auto derived = static_cast<int32_t>((m2 - m1) / 5.0);
    Pict zero = core(dots.get(), 28, 0);
    EXPECT_TRUE(vqtest::sameBits(*zero, *core(dots.get(), 28, derived)));
    EXPECT_FALSE(vqtest::sameBits(*zero, *core(dots.get(), 28, derived - 1)));
    EXPECT_FALSE(vqtest::sameBits(*zero, *core(dots.get(), 28, derived + 1)));
}

TEST_F(LocalMeanTest, CoreLeavesAloneWhatItCannotRead) {
    Pict palette = ground(40, 40, [](int32_t, int32_t) { return 9; });
    vqtest::setPalette(*palette, {PaletteEntry{0, 0, 0}, PaletteEntry{255, 255, 255}});
    Pict empty;
    for (CPict *grey : {palette.get(), empty.get()}) {
        Pict out;
        EXPECT_EQ(localMeanDiffThreshold(grey, out.get(), 28, 10), 1);
        EXPECT_EQ(out->data, nullptr);
    }
}

TEST_F(LocalMeanTest, RegionIsClippedAndPastedInPlace) {
    Pict grey = ground(200, 160, [](int32_t x, int32_t y) {
        return (x / 10 + y / 10) % 2 == 0 && x % 10 < 3 ? 0 : 240;
    });
    Pict result = vqtest::makeBits(200, 160, 300);
    int32_t rect[4] = {50, 40, 400, 119};
    ASSERT_EQ(binarizeRegionByLocalMeanDiff(grey.get(), rect, result.get(), 28, 10), 1);
    EXPECT_EQ(rect[2], 8 * result->cje - 1);
    EXPECT_EQ(rect[3], 119);
    EXPECT_GT(vqtest::countBits(*result), 0);
    for (int32_t y = 0; y < 160; ++y) {
        for (int32_t x = 0; x < 200; ++x) {
            if (x < 50 || y < 40 || y > 119) {
                ASSERT_FALSE(vqtest::bitAt(*result, x, y)) << x << "," << y;
            }
        }
    }
    Pict twin = vqtest::makeBits(200, 160, 300);
    int32_t same[4] = {50, 40, 400, 119};
    ASSERT_EQ(binarizeRectByLocalMeanDiff(grey.get(), same, twin.get(), 28, 10), 1);
    EXPECT_TRUE(vqtest::sameBits(*result, *twin));
}

TEST_F(LocalMeanTest, CameraRoadRefusesOtherDepths) {
    for (int16_t depth : {1, 4}) {
        Pict source = vqtest::makeImage(64, 64, depth);
        Pict result;
        EXPECT_EQ(LocalMeanDifferBinarize(source.get(), result.get()), -132);
        EXPECT_EQ(result->data, nullptr);
        EXPECT_EQ(result->width, 0);
    }
    // A colour record without pixels converts to nothing: the classification fails.
    Pict hollow;
    hollow->depth = 24;
    hollow->width = 64;
    hollow->height = 64;
    Pict result;
    EXPECT_EQ(LocalMeanDifferBinarize(hollow.get(), result.get()), -101);
}

// The camera road on synthetic photos: the ink found, the paper (the shadow band's included)
// left white, where one global threshold blackens the shadow.
TEST_F(LocalMeanTest, CameraPhotos) {
    struct Case {
        int16_t dpi;
        int32_t width, height;
        bool allForms;
    } cases[] = {{300, 1075, 650, true}, {600, 2150, 1300, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dpi);
        const vqtest::CameraPhoto photo = vqtest::makeCameraPhoto(c.width, c.height, c.dpi, 7);
        const int64_t ink = photo.count(vqtest::kInk);
        const int64_t paper = photo.count(vqtest::kPaper);
        const int64_t shadowPaper = photo.count(vqtest::kPaper, &photo.shadow);
        ASSERT_GT(ink, 0);
        ASSERT_GT(shadowPaper, 0);
        std::vector<const CPict *> forms = {photo.grey.get()};
        if (c.allForms) {
            forms.push_back(photo.palette.get());
            forms.push_back(photo.color.get());
        }
        for (const CPict *form : forms) {
            SCOPED_TRACE(form->depth * 10 + (form->palette != nullptr));
            Pict source;
            ASSERT_EQ(VICopyCPictToCPict(form, source.get()), VI_OK);
            Pict page;
            ASSERT_EQ(LocalMeanDifferBinarize(source.get(), page.get()), 1);
            EXPECT_EQ(page->width, c.width);
            EXPECT_EQ(page->height, c.height);
            EXPECT_GE(photo.black(*page, vqtest::kInk), ink * 95 / 100);
            EXPECT_LT(photo.black(*page, vqtest::kPaper) * 1000, paper * 5);
            EXPECT_LT(photo.black(*page, vqtest::kPaper, &photo.shadow) * 1000, shadowPaper * 5);
        }
        Pict global;
        Pict grey;
        ASSERT_EQ(VICopyCPictToCPict(photo.grey.get(), grey.get()), VI_OK);
        ASSERT_EQ(binarizeGrayOtsu(grey.get(), global.get(), 0, 0), 1);
        EXPECT_GT(photo.black(*global, vqtest::kPaper, &photo.shadow) * 10, shadowPaper);
    }
}

TEST_F(LocalMeanTest, Variants) {
    Pict grey = ground(160, 120, [](int32_t x, int32_t y) {
        return x >= 70 && x <= 72 && y >= 20 && y < 100 ? 40 : 200;
    });
    // Floating means with a white surround: the stroke is black, and so is the image's edge,
    // which the white beyond it outshines.
    Pict floating;
    ASSERT_EQ(localMeanDiffThresholdFloat(grey.get(), floating.get(), 28, 10), 1);
    EXPECT_TRUE(vqtest::bitAt(*floating, 71, 60));
    EXPECT_TRUE(vqtest::bitAt(*floating, 0, 0));
    EXPECT_FALSE(vqtest::bitAt(*core(grey.get()), 0, 0));
    // Despeckled: the stroke stays, a lone dark pixel goes.
    Pict specked = ground(160, 120, [](int32_t x, int32_t y) {
        if (x == 20 && y == 20) return 40;
        return x >= 70 && x <= 72 && y >= 20 && y < 100 ? 40 : 200;
    });
    Pict plain = core(specked.get());
    EXPECT_TRUE(vqtest::bitAt(*plain, 20, 20));
    Pict despeckled;
    ASSERT_EQ(binarizeByLocalMeanDiffDespeckled(specked.get(), despeckled.get(), 0, 28, 10, 20), 1);
    EXPECT_FALSE(vqtest::bitAt(*despeckled, 20, 20));
    EXPECT_TRUE(vqtest::bitAt(*despeckled, 71, 60));
    Pict averaged;
    ASSERT_EQ(binarizeAveragedByLocalMeanDiff(specked.get(), averaged.get(), 0, 28, 10, 20), 1);
    EXPECT_TRUE(vqtest::bitAt(*averaged, 71, 60));
    // Stretched: the levels 40..200 are spread to 0..255 in the source itself.
    Pict stretched;
    ASSERT_EQ(binarizeStretchedByLocalMeanDiff(specked.get(), stretched.get(), 0, 28, 10, 20), 1);
    EXPECT_TRUE(vqtest::bitAt(*stretched, 71, 60));
    EXPECT_EQ(specked.row(60)[71], 0);
    EXPECT_EQ(specked.row(0)[0], 255);
    // Difference energy of a flat row of 100 with a = 4, b = 10, c = 2 (w 2, h 1, divisor 2):
    // r is 255 at x 0, then loses |255 - 100| at x 1 and 2 as the white beyond the row leaves
    // the left pair.
    Pict flat = ground(64, 4, [](int32_t, int32_t) { return 100; });
    Pict energy;
    ASSERT_EQ(horizontalDifferenceEnergy(flat.get(), energy.get(), 4, 10, 2), 1);
    EXPECT_EQ(energy->depth, 8);
    EXPECT_EQ(energy.row(2)[0], 128);  // 255 / 2, rounded
    EXPECT_EQ(energy.row(2)[1], 50);
    EXPECT_EQ(energy.row(2)[2], 0);
    // The bit helpers.
    unsigned char bytes[2] = {0, 0xff};
    unsigned char *rows[2] = {&bytes[0], &bytes[1]};
    setRowBit(rows, 3, 0);
    clearRowBit(rows, 7, 1);
    EXPECT_EQ(bytes[0], 0x10);
    EXPECT_EQ(bytes[1], 0xfe);
}

}  // namespace
