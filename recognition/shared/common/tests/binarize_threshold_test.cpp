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
    // Rows of 261 pixels (sixteen groups of 16 and five more) holding the levels 0..255
    // shifted by the row, so every threshold meets every level in every position.
    Pict grey = vqtest::makeGray(261, 3, [](int32_t x, int32_t y) { return (x + 7 * y) & 0xff; });
    for (int16_t threshold : {-300, -1, 0, 1, 127, 128, 254, 255, 256, 32767}) {
        Pict bin = binaryLike(*grey, 0x5a);
        binarizeByThreshold(grey.get(), bin.get(), threshold);
        for (int32_t y = 0; y < 3; ++y) {
            int black = 0;
            for (int32_t x = 0; x < 261; ++x) {
                bool expected = ((x + 7 * y) & 0xff) <= threshold;
                ASSERT_EQ(bitAt(bin, x, y), expected) << threshold << " at " << x << "," << y;
                black += expected;
            }
            const int levels = threshold < 0 ? 0 : threshold > 255 ? 256 : threshold + 1;
            EXPECT_GE(black, levels);             // each level at least once per row
            EXPECT_EQ(bin.row(y)[32] & 0x07, 0);  // bits past the width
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
