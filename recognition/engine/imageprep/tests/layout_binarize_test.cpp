// The two-pass binarisation by layout on the real card layout: synthetic camera photos and a
// blank card.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "lit_pages.h"
#include "other_binarize.h"
#include "synthetic_images.h"
#include "test_lists.h"
#include "layout/layout_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

using enginetest::PoolScope;
using vqtest::Pict;

// Runs the local mean-difference and Otsu forms of the layout binarisation on the same inputs and
// compares status, size and black pixels. A photo must give status 1 and a 1-bit page, a blank
// card 0, an unsuitable depth a negative code. The fixture sets the search and layout parameters,
// which live outside it, before each test body.
class LayoutBinarizeTest : public testing::Test {
protected:
    void SetUp() override {
        initTransformSearchParams();
        initLayoutParams();
        initVLayoutParams();
    }
    // Runs the initialisers again so that parameters changed in a test do not carry over to the
    // next.
    void TearDown() override { SetUp(); }
    PoolScope pools;
};

TEST_F(LayoutBinarizeTest, CameraPhotosKeepTheirGlyphs) {
    const vqtest::CameraPhoto photo = vqtest::makeCameraPhoto(1075, 650, 300, 7);
    const int64_t ink = photo.count(vqtest::kInk);
    ASSERT_GT(ink, 0);
    for (const bool otsu : {false, true}) {
        SCOPED_TRACE(otsu);
        Pict grey, result;
        // Each form gets a fresh copy, so nothing the first run does to its grey input can reach
        // the second.
        ASSERT_EQ(VICopyCPictToCPict(photo.grey.get(), grey.get()), VI_OK);
        const int status =
            otsu ? eng::binarizeByLayoutOtsu(nullptr, grey.get(), result.get(), 0)
                 : eng::binarizeByLayoutLocalMeanDiff(nullptr, grey.get(), result.get(), 0, 21, 10);
        ASSERT_EQ(status, 1);
        EXPECT_EQ(result->depth, 1);
        EXPECT_EQ(result->width, 1075);
        EXPECT_EQ(result->height, 650);
        // Multiplying before dividing keeps the integer limit close: 150 ink pixels would require
        // 142.
        EXPECT_GE(photo.black(*result, vqtest::kInk), ink * 95 / 100);
    }
}

TEST_F(LayoutBinarizeTest, BlankCardLeavesTheResultUntouched) {
    Pict blank = vqtest::makeGray(400, 250, [](int32_t, int32_t) { return uint8_t{230}; });
    Pict result = vqtest::makeBits(40, 20);
    // Both corners are included, so 3..9 each way sets 7 * 7 = 49 bits, the count expected below.
    vqtest::fillBits(*result, 3, 3, 9, 9);
    const unsigned char *before = result->data;
    EXPECT_EQ(eng::binarizeByLayoutLocalMeanDiff(nullptr, blank.get(), result.get(), 0, 21, 10), 0);
    EXPECT_EQ(eng::binarizeByLayoutOtsu(nullptr, blank.get(), result.get(), 1), 0);
    EXPECT_EQ(result->data, before);
    EXPECT_EQ(result->width, 40);
    EXPECT_EQ(vqtest::countBits(*result), 49);
    // A grey image the edge pass cannot take.
    Pict bits = vqtest::makeBits(40, 20);
    EXPECT_EQ(eng::binarizeByLayoutOtsu(nullptr, bits.get(), result.get(), 0), -132);
}

}  // namespace
