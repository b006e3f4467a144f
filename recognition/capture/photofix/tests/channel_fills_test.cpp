// The flood fills over one channel and over the three channels of a 24-bit image.
#include <gtest/gtest.h>

#include <vector>

#include "channel_fills.h"
#include "pixel_bytes.h"
#include "synthetic_images.h"

namespace {

using vqtest::bytesOf;
using vqtest::Pict;

// A 9 x 7 map: 'a' the seed's region (its lower right part joined to the rest only at one
// corner), 'u' an area of the same value that touches it nowhere, '.' other values.
const char *const kMap[] = {
    "aaa......", "a.a...uu.", "aaa...uu.", "...a.....", "...aa....", ".........", "u.......u",
};

Pict mapImage(uint8_t region, const uint8_t other[3], int channel) {
    Pict pict = vqtest::makeImage(9, 7, 24);
    vqtest::Random random(4);
    for (int32_t y = 0; y < 7; ++y) {
        for (int32_t x = 0; x < 9; ++x) {
            unsigned char *p = pict->data + y * pict->cje + 3 * x;
            const bool same = kMap[y][x] != '.';
            for (int c = 0; c < 3; ++c) {
                if (channel < 0 || c == channel)
                    p[c] =
                        same ? (channel < 0 ? other[c] : region) : static_cast<uint8_t>(30 + x + y);
                else
                    p[c] = random.byte();  // channels the fill does not look at
            }
        }
    }
    return pict;
}

TEST(ChannelFill, FillsExactlyTheEightConnectedRegionInItsChannel) {
    const uint8_t none[3] = {0, 0, 0};
    for (int channel : {0, 1, 2}) {
        SCOPED_TRACE(channel);
        Pict image = mapImage(50, none, channel);
        std::vector<uint8_t> want = bytesOf(*image);
        for (int32_t y = 0; y < 7; ++y)
            for (int32_t x = 0; x < 9; ++x)
                if (kMap[y][x] == 'a') want[y * image->cje + 3 * x + channel] = 77;
        ASSERT_EQ(cap::fillChannelEightConnected(image.get(), 0, 0, channel, 77), 1);
        EXPECT_EQ(bytesOf(*image), want);
        // Filling with the region's own value changes nothing.
        ASSERT_EQ(cap::fillChannelEightConnected(image.get(), 4, 4, channel, 77), 1);
        EXPECT_EQ(bytesOf(*image), want);
    }
}

TEST(ChannelFill, ColourFillMatchesAllThreeChannels) {
    const uint8_t colour[3] = {10, 20, 30};
    Pict image = mapImage(0, colour, -1);
    // One pixel of the region differs in blue only: it splits off the lower right part.
    image->data[3 * image->cje + 3 * 3 + 2] = 31;
    std::vector<uint8_t> want = bytesOf(*image);
    const uint8_t values[3] = {200, 201, 202};
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 9; ++x)
            if (kMap[y][x] == 'a')
                for (int c = 0; c < 3; ++c) want[y * image->cje + 3 * x + c] = values[c];
    ASSERT_EQ(cap::fillColourEightConnected(image.get(), 2, 2, values), 1);
    EXPECT_EQ(bytesOf(*image), want);
}

TEST(ChannelFill, BadArguments) {
    const uint8_t values[3] = {1, 2, 3};
    Pict grey = vqtest::makeGrayRamp(5, 5);
    EXPECT_EQ(cap::fillChannelEightConnected(grey.get(), 0, 0, 0, 1), -132);
    EXPECT_EQ(cap::fillColourEightConnected(grey.get(), 0, 0, values), -132);
    Pict colour = vqtest::makeImage(5, 5, 24);
    EXPECT_EQ(cap::fillChannelEightConnected(colour.get(), 0, 0, 3, 1), -132);
    EXPECT_EQ(cap::fillChannelEightConnected(colour.get(), 0, 9, 1, 1), 1) << "row outside";
    EXPECT_EQ(colour->data[0], 0);
}

}  // namespace
