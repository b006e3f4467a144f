// A low-resolution grey page doubled: the geometry and resolution, the interpolated values of a
// step and of a thin stroke, the border without a dark rim, the records refused; the mask a
// doubled page takes from its measured blur.
#include <gtest/gtest.h>

#include <vector>

#include "grey_page.h"
#include "page_enlarge.h"
#include "page_sharpen.h"

namespace {

// A test page with columns x0 to x1 - 1 of every row set to one level.
struct GreyPage : ocrtest::GreyPage {
    using ocrtest::GreyPage::GreyPage;
    void fillColumns(int32_t x0, int32_t x1, unsigned char level) {
        for (int32_t y = 0; y < pict.height; ++y) {
            for (int32_t x = x0; x < x1; ++x) row(y)[x] = level;
        }
    }
};

struct Doubled {
    CPict pict;
    Doubled() { InitCPictInfo(&pict); }
    ~Doubled() { ClearCPictInfo(&pict); }
    int at(int32_t x, int32_t y) const { return pict.data[static_cast<size_t>(y) * pict.cje + x]; }
};

TEST(PageEnlarge, GeometryResolutionAndInterpolatedValues) {
    // Paper 230, a step to ink 30 at column 10, a one-pixel stroke of 130 at column 20.
    GreyPage page(32, 6);
    page.fillColumns(0, 32, 230);
    page.fillColumns(10, 16, 30);
    page.fillColumns(20, 21, 130);
    Doubled out;
    ASSERT_EQ(ocrfront::doublePage(&page.pict, &out.pict), VI_OK);
    EXPECT_EQ(out.pict.width, 64);
    EXPECT_EQ(out.pict.height, 12);
    EXPECT_EQ(out.pict.depth, 8);
    EXPECT_EQ(out.pict.palette, nullptr);
    EXPECT_EQ(out.pict.xres, 600);
    EXPECT_EQ(out.pict.yres, 600);
    EXPECT_EQ(out.pict.res, 600);
    // Result column x samples the source at (x + 0.5) / 2 - 0.5: the step between source
    // columns 9 and 10 lies between result columns 19 and 20, a quarter and three quarters.
    struct Case {
        int32_t x;
        int level;
    } cases[] = {{18, 230}, {19, 180}, {20, 80},  {21, 30},  {30, 30},  {31, 80},  {32, 180},
                 {33, 230}, {38, 230}, {39, 205}, {40, 155}, {41, 155}, {42, 205}, {43, 230}};
    for (const Case &c : cases) {
        for (int32_t y : {0, 5, 11}) EXPECT_EQ(out.at(c.x, y), c.level) << c.x << "," << y;
    }
}

TEST(PageEnlarge, FlatPageStaysFlatToItsBorder) {
    // The border repeats its own pixels: no dark rim along the right and bottom edges, where
    // samples beyond the page would count as black.
    GreyPage page(7, 5);
    page.fillColumns(0, 7, 200);
    Doubled out;
    ASSERT_EQ(ocrfront::doublePage(&page.pict, &out.pict), VI_OK);
    for (int32_t y = 0; y < out.pict.height; ++y) {
        for (int32_t x = 0; x < out.pict.width; ++x) ASSERT_EQ(out.at(x, y), 200) << x << "," << y;
    }
}

TEST(PageEnlarge, RecordsRefusedAndTheGreyRampTaken) {
    Doubled out;
    GreyPage colour(8, 8, 24);
    EXPECT_EQ(ocrfront::doublePage(&colour.pict, &out.pict), VI_ERR_PARAM);
    GreyPage bits(8, 8, 1);
    EXPECT_EQ(ocrfront::doublePage(&bits.pict, &out.pict), VI_ERR_PARAM);
    GreyPage grey(8, 8);
    EXPECT_EQ(ocrfront::doublePage(&grey.pict, &grey.pict), VI_ERR_PARAM);
    EXPECT_EQ(ocrfront::doublePage(nullptr, &out.pict), VI_ERR_PARAM);
    EXPECT_EQ(ocrfront::doublePage(&grey.pict, nullptr), VI_ERR_PARAM);

    // A palette other than the grey ramp is refused; the ramp's indices are grey levels.
    std::vector<PaletteEntry> palette(256);
    for (int i = 0; i < 256; ++i) palette[i].red = palette[i].green = palette[i].blue = i;
    grey.pict.palette = palette.data();
    grey.pict.palnum = 256;
    grey.fillColumns(0, 8, 90);
    ASSERT_EQ(ocrfront::doublePage(&grey.pict, &out.pict), VI_OK);
    EXPECT_EQ(out.pict.palette, nullptr);
    EXPECT_EQ(out.at(15, 15), 90);
    palette[3].red = 200;
    EXPECT_EQ(ocrfront::doublePage(&grey.pict, &out.pict), VI_ERR_PARAM);
    grey.pict.palette = nullptr;
    grey.pict.palnum = 0;
}

TEST(PageEnlarge, TheMaskFollowsTheMeasureAndWidensWhereItSaturates) {
    EXPECT_EQ(ocrfront::doubledPageMaskSigma(0), 0.0);
    EXPECT_EQ(ocrfront::doubledPageMaskSigma(1.45), 0.0);  // a sharp 300-dpi card doubled
    EXPECT_DOUBLE_EQ(ocrfront::doubledPageMaskSigma(1.5), 1.5);
    EXPECT_DOUBLE_EQ(ocrfront::doubledPageMaskSigma(1.7), 1.7);
    EXPECT_DOUBLE_EQ(ocrfront::doubledPageMaskSigma(1.95), 2.45);
    EXPECT_DOUBLE_EQ(ocrfront::doubledPageMaskSigma(2.0), 3.0);
    EXPECT_DOUBLE_EQ(ocrfront::doubledPageMaskSigma(2.6), 3.0);
    double before = 0;
    for (double b = 1.5; b < 2.2; b += 0.01) {
        const double sigma = ocrfront::doubledPageMaskSigma(b);
        EXPECT_GE(sigma, before) << b;
        before = sigma;
    }
}

}  // namespace
