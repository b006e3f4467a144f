// The vq3-cardimage tool, run as a program on image files in a home of the test's own.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tool_runs.h"
#include "vq/foundation.h"

namespace {

using platform::raster::Image;
using platform::raster::Pixel;
using vq::ZQImage;
using vqtest::ToolRun;
using Bytes = std::vector<uint8_t>;

ToolRun runTool(const std::vector<std::string> &arguments) {
    // The vqtest qualifier matters: without it the call would find this wrapper itself and
    // recurse. With it, each test passes only the tool's arguments.
    return vqtest::runTool(VQ3_CARDIMAGE_PROGRAM, arguments);
}

// Takes the raw bytes, white space included. A file that cannot be opened gives an empty vector
// rather than a failure here, so the callers' size and image checks are what notice it.
Bytes readFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeFile(const std::string &path, const Bytes &bytes) {
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file, so its bytes are complete before a tool run reads them.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// Calls paint once for each pixel with its column and row. The parameter is a plain function
// pointer, so a lambda passed here must capture nothing.
ZQImage::ImageHold painted(int width, int height, Pixel (*paint)(int, int)) {
    auto image = std::make_shared<Image>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image->setPixel(x, y, paint(x, y));
    }
    return image;
}

// A light patterned card at columns 100-699, rows 70-429 of a black 800 x 500 scan.
Pixel scannedCard(int x, int y) {
    if (x < 100 || x >= 700 || y < 70 || y >= 430) return {0, 0, 0, 255};
    // Red follows the column and green the row, both modulo 100, so a pixel's colour tells where
    // it came from. Pixel (105, 75) is red 155 and green 225, while (688, 423) is red 238 and
    // green 173; a cut shifted by one pixel would show.
    return {uint8_t(150 + x % 100), uint8_t(150 + y % 100), 230, 255};
}

// Text-like dark strokes across a white card.
Pixel textCard(int x, int y) {
    // Strokes 7 pixels wide repeat every 14 columns, in bands 20 rows high that repeat every 60
    // rows, the first at rows 20 to 39. Columns up to 100 and from 900 stay white as margins.
    const bool stroke = (y / 20) % 3 == 1 && (x / 7) % 2 == 0 && x > 100 && x < 900;
    return stroke ? Pixel{20, 20, 20, 255} : Pixel{255, 255, 255, 255};
}

// Gives each test file names inside its own home, so inputs and outputs are named relative to that
// folder.
class Vq3CardImageTool : public vqtest::FreshHomeTest {
protected:
    std::string path(const std::string &name) const { return home + "/" + name; }

    // Returns the full path, so a call can stand directly in a tool's argument list. PNG is
    // lossless, which lets the tests compare exact pixel values.
    std::string writePng(const std::string &name, const ZQImage::ImageHold &image) const {
        writeFile(path(name), *ZQImage::pngDataFromImage(image));
        return path(name);
    }

    ZQImage::ImageHold readImage(const std::string &name) const {
        return ZQImage::imageFromData(readFile(path(name)));
    }
};

TEST_F(Vq3CardImageTool, DeskewCutsTheCardOut) {
    const ZQImage::ImageHold scan = painted(800, 500, scannedCard);
    const std::string in = writePng("scan.png", scan);
    const ToolRun run = runTool({"deskew", in, path("card.png")});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "584 x 349\n");
    const ZQImage::ImageHold card = readImage("card.png");
    ASSERT_TRUE(card);
    // The size is asserted before the corner pixels are read, because (583, 348) exists only in an
    // image at least that large.
    ASSERT_EQ(card->width(), 584);
    ASSERT_EQ(card->height(), 349);
    // The two corners pin the cut: scan columns 105 to 688 make 584 pixels and rows 75 to 423 make
    // 349. The painted card is 600 x 360, so the result lies slightly inside its edges.
    EXPECT_EQ(card->pixel(0, 0), scan->pixel(105, 75));
    EXPECT_EQ(card->pixel(583, 348), scan->pixel(688, 423));
}

TEST_F(Vq3CardImageTool, BlankTellsAWhiteSideFromACardWithText) {
    // The side is a slightly tinted near-white, not pure 255, so the verdict must tolerate a
    // little colour.
    const ZQImage::ImageHold white = painted(1000, 600, [](int, int) {
        return Pixel{252, 252, 250, 255};
    });
    const ToolRun blank = runTool({"blank", writePng("white.png", white)});
    EXPECT_EQ(blank.status, 0);
    EXPECT_EQ(blank.output, "blank\n");
    const ToolRun text = runTool({"blank", writePng("text.png", painted(1000, 600, textCard))});
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.output, "not blank\n");
}

TEST_F(Vq3CardImageTool, Rgb565RoundTripExchangesRedAndBlue) {
    const std::string in = writePng("colour.png", painted(4, 3, [](int, int) {
                                        return Pixel{200, 100, 40, 255};
                                    }));
    const ToolRun block = runTool({"rgb565", in, path("block.rgb565"), "4", "3"});
    ASSERT_EQ(block.status, 0) << block.output;
    // 4 x 3 values of two bytes each make 24 bytes. That leaves no room for a header, so the way
    // back must be given the width and height again.
    EXPECT_EQ(block.output, "24 bytes\n");
    EXPECT_EQ(readFile(path("block.rgb565")).size(), 24u);
    const ToolRun back = runTool({"rgb565", path("block.rgb565"), path("back.png"), "4", "3"});
    ASSERT_EQ(back.status, 0) << back.output;
    const ZQImage::ImageHold image = readImage("back.png");
    ASSERT_TRUE(image);
    // 200, 100, 40 stored as 25, 25, 5 and read back with red from the low bits.
    EXPECT_EQ(image->pixel(2, 1), (Pixel{39, 99, 199, 255}));
}

TEST_F(Vq3CardImageTool, RotateAndResize) {
    const std::string in = writePng("card.png", painted(300, 200, scannedCard));
    const ToolRun turned = runTool({"rotate", in, path("turned.png"), "90"});
    ASSERT_EQ(turned.status, 0) << turned.output;
    EXPECT_EQ(turned.output, "200 x 300\n");
    EXPECT_EQ(readImage("turned.png")->height(), 300);
    // 150 x 40 does not keep the 3 to 2 shape of the input, so the test also shows that resize
    // stretches. The output name covers the longer JPEG extension.
    const ToolRun sized = runTool({"resize", in, path("small.jpeg"), "150", "40"});  // JPEG
    ASSERT_EQ(sized.status, 0) << sized.output;
    EXPECT_EQ(sized.output, "150 x 40\n");
    EXPECT_EQ(readImage("small.jpeg")->width(), 150);
}

TEST_F(Vq3CardImageTool, FaultsGiveTheirStatus) {
    const std::string in = writePng("card.png", painted(300, 200, scannedCard));
    writeFile(path("short.rgb565"), Bytes(10, 0));
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    // Status 2 is for faults in the command line: an unknown command, a word for a number, an
    // unsupported extension. Status 1 is for work that fails: an absent input, a 50 x 50 image
    // that lies wholly in the black margin of scannedCard, 10 bytes where 4 x 4 values need 32,
    // and a folder that does not exist.
    const Case cases[] = {
        {{"flip", in, path("out.png")}, 2},
        {{"rotate", in, path("out.png"), "ninety"}, 2},
        {{"rotate", in, path("out.bmp"), "90"}, 2},
        {{"blank", path("absent.png")}, 1},
        {{"deskew", writePng("tiny.png", painted(50, 50, scannedCard)), path("out.png")}, 1},
        {{"rgb565", path("short.rgb565"), path("out.png"), "4", "4"}, 1},
        {{"rotate", in, path("missing/folder/out.png"), "90"}, 1},
    };
    for (const Case &c : cases) {
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.status, c.status)
            << (c.arguments.empty() ? "" : c.arguments[0]) << " " << c.arguments.size();
    }
    // Several cases share this output name, so one check after the loop shows that none of them
    // left a file behind.
    EXPECT_FALSE(vq::ZQFile::existsFile(path("out.png")));
}

}  // namespace
