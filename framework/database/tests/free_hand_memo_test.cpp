// The hand-drawn memo: its block, its strokes and its picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "database_test_support.h"
#include "memo_block.h"
#include "vq/zq_free_hand_memo.h"

namespace {

using platform::raster::Color;
using platform::raster::Image;
using platform::raster::Pixel;
using vq::ZQFreeHandMemoConstants;
using vq::ZQFreeHandMemoData;
using vqtest::MemoBlock;

// Full-scale channels of a 16-bit colour with five bits of red on top, six of green and five of
// blue. They can be combined: 0x07E0 | 0x001F = 0x07FF must read back as full green plus full
// blue.
constexpr uint16_t kRed565 = 0xF800;
constexpr uint16_t kGreen565 = 0x07E0;
constexpr uint16_t kBlue565 = 0x001F;

// The message of the ZQException the work raises.
template <typename Work>
std::string raisedMessage(Work work) {
    // Work that raises nothing gives an empty text, so a comparison with a real message fails. An
    // exception of another type is not caught here and fails the test by itself. Each refusal
    // tested through here must also carry code 4 and no appendix.
    try {
        work();
    } catch (const vq::ZQException &failure) {
        EXPECT_EQ(failure.errorCode(), 4);
        EXPECT_EQ(failure.appendix(), "");
        return failure.localizedMessage();
    }
    return "";
}

// One level of slack per channel, because a half-transparent blend lands between two levels: 255 *
// 0.5 = 127.5 may be stored as 127 or 128.
void expectNear(Pixel actual, Pixel expected, const char *where) {
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1) << where << " component " << i;
    }
}

TEST(MemoWidths, TableByDrawModeAndWidthCode) {
    // Rows are draw modes 0 to 2, columns width codes 0 to 3. Mode 2 and code 3 have no width and
    // give 0.
    const int64_t expected[3][4] = {{3, 5, 7, 0}, {7, 13, 23, 0}, {0, 0, 0, 0}};
    for (int64_t mode = 0; mode < 3; ++mode) {
        for (int64_t code = 0; code < 4; ++code) {
            EXPECT_EQ(ZQFreeHandMemoConstants::lineWidthWithDrawMode(mode, code),
                      expected[mode][code]);
        }
    }
    EXPECT_EQ(ZQFreeHandMemoConstants::lineWidthWithDrawMode(-1, 0), 0);
    EXPECT_EQ(ZQFreeHandMemoConstants::lineWidthWithDrawMode(0, 4), 0);
}

TEST(MemoBlock, ZeroBlockHasNoStrokesAndRendersWhite) {
    ZQFreeHandMemoData memo(std::vector<uint8_t>(16384, 0));
    EXPECT_EQ(memo.dataSize(), 0);
    EXPECT_EQ(memo.backgroundMode(), 0);
    EXPECT_TRUE(memo.lineList().empty());
    Image image = memo.toImage(nullptr);
    ASSERT_EQ(image.width(), 480);
    ASSERT_EQ(image.height(), 290);
    for (size_t i = 0; i < image.pixels().size(); ++i) ASSERT_EQ(image.pixels()[i], 255) << i;
}

TEST(MemoBlock, OnlyBlocksOfExactly16384BytesAreTaken) {
    for (size_t size : {size_t(0), size_t(16383), size_t(16385), size_t(32768)}) {
        EXPECT_EQ(raisedMessage([&] { ZQFreeHandMemoData(std::vector<uint8_t>(size, 0)); }),
                  "データ長不正")
            << size;
    }
    // Starts from a memo that already holds one stroke, so that a failed parseData can be seen to
    // keep the old list.
    ZQFreeHandMemoData memo(MemoBlock().stroke(0, 0, 0, {{1, 2}, {3, 4}}).bytes());
    EXPECT_EQ(raisedMessage([&] { memo.parseData(std::nullopt); }), "パラメータnil");
    EXPECT_EQ(raisedMessage([&] { memo.parseData(std::vector<uint8_t>(16383)); }), "データ長不正");
    EXPECT_EQ(memo.lineList().size(), 1u);  // a refused block changes nothing
}

TEST(MemoBlock, HeaderAndStrokeWordsAreParsed) {
    MemoBlock block;
    block.word(0, 1234).background(3);
    // After four header bytes, each stroke is a four-byte head followed by four bytes per point.
    // This one has three points and takes 4 + 3 * 4 = 16 bytes, offsets 4 to 19.
    block.stroke(1, 1, kRed565, {{10, 20}, {30, 40}, {50, 60}});
    block.stroke(0, 2, kGreen565 | kBlue565, {{479, 290}});
    ZQFreeHandMemoData memo(block.bytes());
    EXPECT_EQ(memo.dataSize(), 1234);
    EXPECT_EQ(memo.backgroundMode(), 3);
    ASSERT_EQ(memo.lineList().size(), 2u);

    const vq::ZQFreeHandMemoLineData marker = memo.lineList()[0];
    EXPECT_EQ(marker.drawMode(), 1);
    EXPECT_EQ(marker.lineWidth(), 13);
    // Mode 1 halves the alpha, while the pen below, in mode 0, keeps 1.0.
    EXPECT_EQ(marker.drawColor(), (Color{1.0, 0.0, 0.0, 0.5}));
    EXPECT_EQ(marker.pointList(),
              (std::vector<platform::raster::Point>{{10, 20}, {30, 40}, {50, 60}}));

    // The second stroke starts 16 bytes after the first.
    const vq::ZQFreeHandMemoLineData pen = memo.lineList()[1];
    EXPECT_EQ(pen.drawMode(), 0);
    EXPECT_EQ(pen.lineWidth(), 7);
    EXPECT_EQ(pen.drawColor(), (Color{0.0, 1.0, 1.0, 1.0}));
    EXPECT_EQ(pen.pointList(), (std::vector<platform::raster::Point>{{479, 290}}));
    EXPECT_EQ(memo.binaryData(), block.bytes());

    // Zero-point strokes take four bytes each and stay in the list.
    MemoBlock empties;
    // The heads lie at offsets 4, 8 and 12. The third stroke reads correctly only if each empty
    // one moves the parser on by exactly four bytes.
    empties.stroke(0, 0, 0, {}).stroke(1, 3, 0, {}).stroke(0, 0, kBlue565, {{1, 1}, {2, 2}});
    ZQFreeHandMemoData three(empties.bytes());
    ASSERT_EQ(three.lineList().size(), 3u);
    EXPECT_EQ(three.lineList()[1].lineWidth(), 0);
    EXPECT_EQ(three.lineList()[2].pointList().size(), 2u);
}

TEST(MemoBlock, CountsNeverReadPastTheBlock) {
    struct Case {
        const char *what;
        MemoBlock block;
        size_t strokes;
        size_t lastPoints;
    };
    // Every stroke word zero: 4 bytes each, so 4095 fit after the header.
    MemoBlock manyEmpty;
    // 16383 is the largest count that fits the low 14 bits of this word, yet parsing must stop
    // after (16384 - 4) / 4 = 4095 strokes.
    manyEmpty.word(2, 16383);
    // One stroke claiming 8191 points: 4094 of them lie inside the block.
    MemoBlock longStroke;
    // The points begin at offset 8, so (16384 - 8) / 4 = 4094 fit. They use up the block and leave
    // no room for the other four strokes the header asks for.
    longStroke.word(2, 5).word(4, 8191);
    // A stroke whose points end exactly at the block's end, then a count that wants more.
    MemoBlock exact;
    // 8 + 4094 * 4 = 16384, so the last point must still be read but no second stroke may follow.
    exact.word(2, 3).word(4, 4094);
    const Case cases[] = {
        {"empty strokes", manyEmpty, 4095, 0},
        {"long stroke", longStroke, 1, 4094},
        {"exact fit", exact, 1, 4094},
    };
    for (const Case &c : cases) {
        ZQFreeHandMemoData memo(c.block.bytes());
        ASSERT_EQ(memo.lineList().size(), c.strokes) << c.what;
        EXPECT_EQ(memo.lineList().back().pointList().size(), c.lastPoints) << c.what;
    }
}

TEST(MemoBlock, GetIntReadsLittleEndianInsideTheData) {
    const std::vector<uint8_t> bytes{0x01, 0x02, 0x03, 0xFF};
    struct Case {
        int64_t offset, length, value;
    };
    // A read that runs over the end uses just the bytes that exist: offset 3 with length 2 gives
    // 0xFF. A start outside the data, or a length of zero or less, gives 0. The four-byte value
    // stays positive, as its high byte is not taken as a sign.
    const Case cases[] = {{0, 2, 0x0201},     {1, 1, 2}, {2, 2, 0xFF03},
                          {0, 4, 0xFF030201}, {0, 0, 0}, {0, -1, 0},
                          {3, 2, 0xFF},       {9, 2, 0}, {-1, 2, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(ZQFreeHandMemoData::getInt(bytes, c.offset, c.length), c.value)
            << c.offset << "/" << c.length;
    }
}

TEST(MemoBlock, BackgroundModeIsWrittenIntoTheHeader) {
    MemoBlock block;
    block.stroke(0, 0, 0, {{1, 1}});
    block.word(2, 0x4101);  // byte 3 is 0x41: mode 1, count 0x101
    ZQFreeHandMemoData memo(block.bytes());
    EXPECT_EQ(memo.backgroundMode(), 1);
    memo.setBackgroundMode(2);
    EXPECT_EQ(memo.backgroundMode(), 2);
    std::vector<uint8_t> changed = memo.binaryData();
    // The mode fills the top two bits of byte 3 and shares it with the high bits of the count: 2
    // << 6 = 0x80, plus the kept 0x01, makes 0x81.
    EXPECT_EQ(changed[3], 0x81);
    EXPECT_EQ(changed[2], 0x01);
    EXPECT_EQ(ZQFreeHandMemoData::getInt(changed, 2, 2) & 16383, 0x101);
    memo.setBackgroundMode(7);  // only the low two bits reach the header
    // 7 & 3 = 3, and 3 << 6 with the kept 0x01 gives 0xC1. The getter still returns 7, so it can
    // differ from what the header holds.
    EXPECT_EQ(memo.binaryData()[3], 0xC1);
    EXPECT_EQ(memo.backgroundMode(), 7);
    EXPECT_EQ(block.bytes()[3], 0x41);
}

class MemoPicture : public testing::Test {
protected:
    // A red pen across a blue marker that comes after it in the list, a green pen at the
    // top edge and one at the bottom edge, a one-point stroke and one below the canvas.
    static std::vector<uint8_t> strokes() {
        MemoBlock block;
        // This pen is 7 wide and reaches 3.5 either side of y = 50. The marker after it is 23 wide
        // and reaches 11.5 either side of x = 100. The edge probes in the test below depend on
        // these figures.
        block.stroke(0, 2, kRed565, {{20, 50}, {200, 50}});
        block.stroke(1, 2, kBlue565, {{100, 10}, {100, 150}});
        block.stroke(0, 1, kGreen565, {{300, 0}, {300, 20}});
        block.stroke(0, 1, kGreen565, {{400, 290}, {420, 290}});
        block.stroke(0, 2, kRed565, {{250, 200}});
        block.stroke(0, 2, kRed565, {{440, 300}, {470, 300}});
        return block.bytes();
    }
};

TEST_F(MemoPicture, StrokesLandWhereTheyWereDrawnWithMarkersUnderPens) {
    ZQFreeHandMemoData memo(strokes());
    Image image = memo.toImage(nullptr);
    const std::string path = vqtest::home() + "/memo.png";
    ASSERT_TRUE(platform::raster::writePng(image, path));
    std::optional<Image> written = platform::raster::readPng(path);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, image);

    struct Probe {
        const char *where;
        int x, y;
        Pixel expected;
    };
    // Half-transparent blue over white leaves 127.5, hence 128, in red and green. Plain red where
    // pen and marker cross shows that the marker is painted first although it comes second in the
    // list.
    const Probe probes[] = {
        {"background", 10, 10, {255, 255, 255, 255}},
        {"pen", 150, 50, {255, 0, 0, 255}},
        {"pen edge", 150, 52, {255, 0, 0, 255}},
        {"outside the pen", 150, 55, {255, 255, 255, 255}},
        {"pen over marker", 100, 50, {255, 0, 0, 255}},
        {"marker alone", 100, 100, {128, 128, 255, 255}},
        {"marker edge", 110, 100, {128, 128, 255, 255}},
        {"outside the marker", 113, 100, {255, 255, 255, 255}},
        {"y = 0 at the top", 300, 0, {0, 255, 0, 255}},
        {"y = 290 at the bottom", 410, 289, {0, 255, 0, 255}},
        {"one point draws nothing", 250, 200, {255, 255, 255, 255}},
        {"below the canvas stays off it", 455, 281, {255, 255, 255, 255}},
    };
    for (const Probe &probe : probes) {
        expectNear(image.pixel(probe.x, probe.y), probe.expected, probe.where);
    }
}

TEST_F(MemoPicture, BackgroundImageIsScaledUnderTheStrokes) {
    // Two pixels stretched over 480 columns meet near x = 240. The background is probed at x = 10
    // and x = 470, far from any smoothing at that seam.
    Image background(2, 1);
    background.setPixel(0, 0, {0, 0, 0, 255});
    background.setPixel(1, 0, {0, 0, 255, 255});
    ZQFreeHandMemoData memo(strokes());
    Image image = memo.toImage(&background);
    expectNear(image.pixel(10, 280), {0, 0, 0, 255}, "left half");
    expectNear(image.pixel(470, 10), {0, 0, 255, 255}, "right half");
    expectNear(image.pixel(150, 50), {255, 0, 0, 255}, "pen");
    expectNear(image.pixel(100, 100), {0, 0, 128, 255}, "marker over black");
}

}  // namespace
