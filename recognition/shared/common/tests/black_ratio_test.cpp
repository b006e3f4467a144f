// The black share of a 1-bit image: whole bytes of each row only, 0 for images without a whole
// byte.
#include <gtest/gtest.h>

#include "capture_helpers.h"
#include "synthetic_images.h"

namespace {

TEST(BlackRatio, CountsWholeBytesOfEveryRow) {
    // 20 pixels wide: two whole bytes a row; the trailing 4 pixels are not counted.
    vqtest::Pict p = vqtest::makeImage(20, 3, 1);
    p.row(0)[0] = 0xFF;  // 8 black
    p.row(1)[1] = 0x81;  // 2 black
    p.row(2)[2] = 0xF0;  // trailing part byte, ignored
    double ratio = -1;
    EXPECT_EQ(engine_common::blackRatioOfBinImage(p.get(), &ratio), 1);
    EXPECT_DOUBLE_EQ(ratio, 10.0 / (3 * 2 * 8));
}

TEST(BlackRatio, NarrowOrEmptyImagesGiveZero) {
    vqtest::Pict narrow = vqtest::makeImage(7, 4, 1);
    narrow.row(0)[0] = 0xFE;
    double ratio = -1;
    EXPECT_EQ(engine_common::blackRatioOfBinImage(narrow.get(), &ratio), 1);
    EXPECT_EQ(ratio, 0);

    vqtest::Pict full = vqtest::makeImage(16, 2, 1);
    for (int y = 0; y < 2; ++y) full.row(y)[0] = full.row(y)[1] = 0xFF;
    EXPECT_EQ(engine_common::blackRatioOfBinImage(full.get(), &ratio), 1);
    EXPECT_EQ(ratio, 1);
    full->height = 0;
    EXPECT_EQ(engine_common::blackRatioOfBinImage(full.get(), &ratio), 1);
    EXPECT_EQ(ratio, 0);
}

TEST(BlackRatio, RandomBitsAgreeWithACountOfEveryPixel) {
    vqtest::Pict p = vqtest::makeRandomBits(203, 57, 7, 0.3);
    long black = 0;
    for (int y = 0; y < 57; ++y) {
        for (int x = 0; x < 200; ++x) black += (p.row(y)[x / 8] >> (7 - x % 8)) & 1;
    }
    double ratio = 0;
    ASSERT_EQ(engine_common::blackRatioOfBinImage(p.get(), &ratio), 1);
    EXPECT_DOUBLE_EQ(ratio, static_cast<double>(black) / (57 * 200));
}

}  // namespace
