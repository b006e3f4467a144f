// The vq3-engine colour commands, run as a program on a colour card written to a file.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bit_images.h"
#include "color_cards.h"
#include "enomen.h"
#include "tool_runs.h"

namespace {

using vqtest::Pict;

class Vq3EngineColourTool : public vqtest::FreshHomeTest {
protected:
    // A 300-dpi card (dark blue text on a pale-yellow band on white paper) as a 24-bit PNG.
    std::string writeCard(vqtest::InkCard &card) {
        const std::string path = home + "/card.png";
        card.image->filename = const_cast<char *>(path.c_str());
        card.image->format = VI_FORMAT_PNG;
        EXPECT_EQ(SaveImageFileProc(card.image.get()), VI_OK);
        card.image->filename = nullptr;
        return path;
    }
};

int16_t load(const std::string &path, Pict &pict) {
    std::string name = path;
    pict->filename = name.data();
    const int16_t status = LoadImageFileProc(pict.get(), VI_LOAD_AS_STORED, 0);
    pict->filename = nullptr;
    return status;
}

TEST_F(Vq3EngineColourTool, ColourbinWritesThePageTheEngineMakes) {
    vqtest::InkCard card = vqtest::makeInkCard(1075, 650, 300);
    const std::string in = writeCard(card);
    const std::string out = home + "/page.png";
    const vqtest::PageBox &b = card.bandBox;
    const std::vector<std::string> corners = {std::to_string(b.left), std::to_string(b.top),
                                              std::to_string(b.right), std::to_string(b.bottom)};
    const vqtest::ToolRun run = vqtest::runTool(
        VQ3_ENGINE_PROGRAM,
        {"colourbin", in, out, "--rect", corners[2], corners[3], corners[0], corners[1]});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "ColorImageLocalBinarization: 1\nrectangle " + corners[0] + " " +
                              corners[1] + " " + corners[2] + " " + corners[3] + "\nwrote " + out +
                              ": 1075 x 650\n");

    Pict source, expected, written;
    ASSERT_EQ(load(in, source), VI_OK);
    Pict palette = vqtest::toPaletteImage(*source);
    int32_t rect[4] = {b.left, b.top, b.right, b.bottom};
    ASSERT_EQ(ColorImageLocalBinarization(palette.get(), rect, expected.get()), 1);
    ASSERT_EQ(load(out, written), VI_OK);
    ASSERT_EQ(written->depth, 1);
    EXPECT_TRUE(vqtest::sameBits(*written, *expected));
    EXPECT_GT(vqtest::countBits(*written), 1000);
}

TEST_F(Vq3EngineColourTool, ColoursListsPaperBandAndTextHeaviestFirst) {
    vqtest::InkCard card = vqtest::makeInkCard(1075, 650, 300);
    const std::string in = writeCard(card);
    const vqtest::ToolRun run = vqtest::runTool(VQ3_ENGINE_PROGRAM, {"colours", in, "--k", "3"});
    EXPECT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "RepresentativeColorExtranction: 1");
    std::getline(lines, line);
    EXPECT_EQ(line, "rectangle 0 0 1074 649");
    std::getline(lines, line);
    EXPECT_EQ(line, "colour kind R G B Y I Q weight");
    const vqtest::CardColours colours;
    const vqtest::Rgb expected[3] = {colours.paper, colours.band, colours.ink};
    double previous = 1e12;
    for (int n = 0; n < 3; ++n) {
        ASSERT_TRUE(std::getline(lines, line)) << run.output;
        std::istringstream fields(line);
        int index = -1, kind = -1, r = -1, g = -1, b = -1, y = 0, i = 0, q = 0;
        double weight = 0;
        fields >> index >> kind >> r >> g >> b >> y >> i >> q >> weight;
        EXPECT_EQ(index, n);
        EXPECT_EQ(kind, n == 0 ? 0 : 1);
        EXPECT_NEAR(r, expected[n].r, 8) << line;
        EXPECT_NEAR(g, expected[n].g, 8) << line;
        EXPECT_NEAR(b, expected[n].b, 8) << line;
        EXPECT_LE(weight, previous);
        previous = weight;
    }
    std::getline(lines, line);
    EXPECT_EQ(line, "radius 0.0");
    std::getline(lines, line);
    EXPECT_EQ(line, "colours: 3");

    const vqtest::ToolRun automatic = vqtest::runTool(VQ3_ENGINE_PROGRAM, {"colours", in});
    EXPECT_EQ(automatic.status, 0) << automatic.output;
    EXPECT_EQ(automatic.output.rfind("RepresentativeColorExtranctionAuto: 1\n", 0), 0u)
        << automatic.output;
}

TEST_F(Vq3EngineColourTool, ReportsWhatItCannotUse) {
    EXPECT_EQ(vqtest::runTool(VQ3_ENGINE_PROGRAM, {"colours", home + "/none.png"}).status, 1);
    EXPECT_EQ(vqtest::runTool(VQ3_ENGINE_PROGRAM, {"colours", home + "/x.png", "--k"}).status, 2);
    EXPECT_EQ(
        vqtest::runTool(VQ3_ENGINE_PROGRAM, {"colourbin", home + "/x.png", "o.png", "--rect", "1"})
            .status,
        2);
    Pict bits = vqtest::makeBits(64, 48, 300);
    const std::string in = home + "/bits.bmp";
    bits->filename = const_cast<char *>(in.c_str());
    bits->format = VI_FORMAT_BMP;
    ASSERT_EQ(SaveImageFileProc(bits.get()), VI_OK);
    bits->filename = nullptr;
    const vqtest::ToolRun bin =
        vqtest::runTool(VQ3_ENGINE_PROGRAM, {"colourbin", in, home + "/out.png"});
    EXPECT_EQ(bin.status, 1);
    EXPECT_EQ(bin.output, "ColorImageLocalBinarization: -132\nrectangle 0 0 0 0\n");
}

}  // namespace
