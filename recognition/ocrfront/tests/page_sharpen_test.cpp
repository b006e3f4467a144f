// The blur of a grey page measured and a blurred page sharpened: the measure follows the blur
// and leaves a sharp page alone, the mask opens the gap that blur and one threshold close.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "grey_page.h"
#include "page_sharpen.h"
#include "vktimgio_filters.h"

namespace {

using StrokePage = ocrtest::GreyPage;

// Paper 230 with ink bars 30, each `ink` columns wide and `gap` columns apart, from row 10 to
// the tenth row from the bottom.
void drawStrokes(StrokePage &page, int32_t ink, int32_t gap) {
    for (int32_t y = 0; y < page.pict.height; ++y) {
        for (int32_t x = 0; x < page.pict.width; ++x) {
            const bool bar = y >= 10 && y < page.pict.height - 10 && x >= 10 &&
                             x < page.pict.width - 10 && (x - 10) % (ink + gap) < ink;
            page.row(y)[x] = bar ? 30 : 230;
        }
    }
}

// The page blurred by the image library's Gaussian, in place.
void blurPage(StrokePage &page, double sigma) {
    CPict out;
    InitCPictInfo(&out);
    ASSERT_EQ(VIBlurFilter(&page.pict, &out, 0, sigma), VI_OK);
    for (int32_t y = 0; y < page.pict.height; ++y) {
        std::copy(out.data + static_cast<size_t>(y) * out.cje,
                  out.data + static_cast<size_t>(y) * out.cje + page.pict.width, page.row(y));
    }
    ClearCPictInfo(&out);
}

// Columns of the middle row darker than level.
int inkColumnsOfMiddleRow(StrokePage &page, int level = 160) {
    int n = 0;
    const unsigned char *r = page.row(page.pict.height / 2);
    for (int32_t x = 0; x < page.pict.width; ++x) n += r[x] < level;
    return n;
}

TEST(PageSharpen, TheMeasureFollowsTheBlur) {
    StrokePage sharp(240, 120);
    drawStrokes(sharp, 12, 12);
    const double hard = ocrfront::measurePageBlur(&sharp.pict);
    EXPECT_NEAR(hard, 0.8, 0.05);
    EXPECT_FALSE(ocrfront::isBlurredPage(hard)) << hard;

    double before = hard;
    for (double sigma : {0.8, 1.0, 1.2, 1.4}) {
        StrokePage page(240, 120);
        drawStrokes(page, 12, 12);
        blurPage(page, sigma);
        const double measured = ocrfront::measurePageBlur(&page.pict);
        EXPECT_GT(measured, before) << sigma;
        // The central difference spreads a hard step by about 0.8 pixel itself.
        EXPECT_NEAR(measured, std::hypot(0.8, sigma), 0.1) << sigma;
        EXPECT_TRUE(ocrfront::isBlurredPage(measured)) << sigma;
        before = measured;
    }
}

TEST(PageSharpen, PagesTheMeasureCannotTell) {
    StrokePage blank(100, 60);
    drawStrokes(blank, 12, 0);  // one solid block: too few edges
    EXPECT_EQ(ocrfront::measurePageBlur(&blank.pict), 0.0);
    StrokePage colour(240, 120, 24);
    EXPECT_EQ(ocrfront::measurePageBlur(&colour.pict), 0.0);
    EXPECT_EQ(ocrfront::measurePageBlur(nullptr), 0.0);
}

TEST(PageSharpen, TheMaskOpensTheGapBlurClosed) {
    // Strokes 4 pixels wide, 2 apart: blurred by 1.2 pixels, a threshold above the middle grey
    // (as the card threshold sits on a light card) reads every column of the group as ink;
    // sharpened, the gaps are paper again.
    StrokePage page(240, 120);
    drawStrokes(page, 4, 2);
    const int drawn = inkColumnsOfMiddleRow(page);
    blurPage(page, 1.2);
    EXPECT_EQ(inkColumnsOfMiddleRow(page), 220);  // the whole group, 240 less two margins
    ASSERT_EQ(ocrfront::sharpenPage(&page.pict), VI_OK);
    EXPECT_NEAR(inkColumnsOfMiddleRow(page), drawn, drawn / 10);
}

TEST(PageSharpen, OnlyAnEightBitGreyPageIsSharpened) {
    StrokePage colour(64, 64, 24);
    EXPECT_EQ(ocrfront::sharpenPage(&colour.pict), VI_ERR_PARAM);
    EXPECT_EQ(ocrfront::sharpenPage(nullptr), VI_ERR_PARAM);
    StrokePage empty(64, 64);
    ClearCPictInfo(&empty.pict);
    EXPECT_EQ(ocrfront::sharpenPage(&empty.pict), VI_ERR_PARAM);
}

}  // namespace
