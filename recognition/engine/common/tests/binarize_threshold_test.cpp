#include <gtest/gtest.h>

#include <cstring>

#include "engine_common.h"
#include "synthetic_images.h"

namespace {

using vqtest::Pict;

// A 1-bit record of the grey image's size with every byte preset to fill.
Pict binaryLike(const CPict &grey, unsigned char fill) {
    Pict bin = vqtest::makeImage(grey.width, grey.height, 1);
    std::memset(bin->data, fill, static_cast<size_t>(bin->cje) * bin->height);
    return bin;
}

bool bitAt(const Pict &bin, int32_t x, int32_t y) {
    return (bin.row(y)[x / 8] & (0x80 >> (x % 8))) != 0;
}

TEST(BinarizeByThreshold, BlackAtOrBelowTheThreshold) {
    // Row y holds the levels 0..255 shifted by y, so every threshold meets every level.
    Pict grey = vqtest::makeGray(256, 3, [](int32_t x, int32_t y) { return (x + y) & 0xff; });
    struct Case {
        int16_t threshold;
        int blackPerRow;
    } cases[] = {{-1, 0}, {0, 1}, {127, 128}, {254, 255}, {255, 256}, {256, 256}, {-300, 0}};
    for (const Case &c : cases) {
        Pict bin = binaryLike(*grey, 0x5a);
        binarizeByThreshold(grey.get(), bin.get(), c.threshold);
        for (int32_t y = 0; y < 3; ++y) {
            int black = 0;
            for (int32_t x = 0; x < 256; ++x) {
                bool expected = ((x + y) & 0xff) <= c.threshold;
                ASSERT_EQ(bitAt(bin, x, y), expected) << c.threshold << " at " << x << "," << y;
                black += expected;
            }
            EXPECT_EQ(black, c.blackPerRow);
        }
    }
}

TEST(BinarizeByThreshold, PartialByteClearedAndPaddingUntouched) {
    // Width 13: the second byte holds 5 pixels; bytes 2 and 3 of each row are padding.
    Pict grey = vqtest::makeGray(13, 2, [](int32_t, int32_t) { return 0; });
    Pict bin = binaryLike(*grey, 0xaa);
    binarizeByThreshold(grey.get(), bin.get(), 10);
    for (int32_t y = 0; y < 2; ++y) {
        EXPECT_EQ(bin.row(y)[0], 0xff);
        EXPECT_EQ(bin.row(y)[1], 0xf8);
        EXPECT_EQ(bin.row(y)[2], 0xaa);
        EXPECT_EQ(bin.row(y)[3], 0xaa);
    }
}

TEST(BinarizeByThreshold, RowsAdvanceByTheirOwnLength) {
    // The grey rows are longer than the width; each row has one dark pixel at column y.
    Pict grey = vqtest::makeGray(9, 4, [](int32_t x, int32_t y) { return x == y ? 0 : 200; });
    grey->width = 5;  // read only the first five pixels of every 12-byte row
    Pict bin = vqtest::makeImage(5, 4, 1);
    binarizeByThreshold(grey.get(), bin.get(), 100);
    for (int32_t y = 0; y < 4; ++y) {
        EXPECT_EQ(bin.row(y)[0], 0x80 >> y) << y;
    }
}

}  // namespace
