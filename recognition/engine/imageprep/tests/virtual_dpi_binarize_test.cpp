// The enlargement of a card to its character resolution on the real grey binarisation: the
// 1-bit page of a scaled grey card is the block binarisation of the scaled grey image.
#include <gtest/gtest.h>

#include "bit_images.h"
#include "enomen.h"
#include "synthetic_images.h"
#include "test_lists.h"
#include "virtual_dpi.h"
#include "layout/layout_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

using vqtest::Pict;

TEST(VirtualDpiBinarize, GreyModeBinarisesTheScaledGreyByBlocks) {
    enginetest::PoolScope pools;
    initLayoutParams();
    initVLayoutParams();
    // Small print for its image: the measured character resolution is far under 250.
    Pict grey = vqtest::makeTextBlobs(600, 360, 100, 225, 40, 3);
    Pict bin;
    ASSERT_EQ(VIMakeBinDataByThreshold(grey.get(), bin.get(), 128, 0), VI_OK);
    double factor = 0;
    ASSERT_EQ(scaleImageToVirtualDpi(bin.get(), grey.get(), nullptr, VDPI_GRAY, 1, &factor), 1);
    ASSERT_GT(factor, 1.2);
    EXPECT_EQ(grey->width, static_cast<int32_t>(600 * factor + 0.5));
    EXPECT_EQ(bin->width, grey->width);
    Pict copy;
    ASSERT_EQ(VICopyCPictToCPict(grey.get(), copy.get()), VI_OK);
    Pict expected;
    ASSERT_EQ(binarizeGrayBlockOtsu(copy.get(), expected.get()), 1);
    EXPECT_TRUE(vqtest::sameBits(*bin, *expected));
    EXPECT_GT(vqtest::countBits(*bin), 0);
    initLayoutParams();
    initVLayoutParams();
}

}  // namespace
