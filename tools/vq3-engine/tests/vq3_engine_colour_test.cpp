// The vq3-engine colour commands, run as a program on a colour card written to a file.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "bit_images.h"
#include "color_cards.h"
#include "engine_runs.h"
#include "enomen.h"
#include "tool_runs.h"

namespace {

using vqtest::loadStored;
using vqtest::Pict;

// Adds to the fresh home folder a writer for the colour card that the colourbin and colours tests
// read.
class Vq3EngineColourTool : public vqtest::FreshHomeTest {
protected:
    // A 300-dpi card (dark blue text on a pale-yellow band on white paper) as a 24-bit PNG.
    std::string writeCard(vqtest::InkCard &card) {
        const std::string path = home + "/card.png";
        card.image->filename = const_cast<char *>(path.c_str());
        card.image->format = VI_FORMAT_PNG;
        // EXPECT_EQ rather than ASSERT_EQ, because an ASSERT macro returns without a value and
        // this method has to return a string.
        EXPECT_EQ(SaveImageFileProc(card.image.get()), VI_OK);
        card.image->filename = nullptr;
        return path;
    }
};

TEST_F(Vq3EngineColourTool, ColourbinWritesThePageTheEngineMakes) {
    vqtest::InkCard card = vqtest::makeInkCard(1075, 650, 300);
    const std::string in = writeCard(card);
    const std::string out = home + "/page.png";
    const vqtest::PageBox &b = card.bandBox;
    const std::vector<std::string> corners = {std::to_string(b.left), std::to_string(b.top),
                                              std::to_string(b.right), std::to_string(b.bottom)};
    // The corners are passed the wrong way round, right and bottom before left and top. The
    // expected output lists them as left, top, right, bottom, so this also checks that the command
    // puts them in order.
    const vqtest::ToolRun run = vqtest::runTool(
        VQ3_ENGINE_PROGRAM,
        {"colourbin", in, out, "--rect", corners[2], corners[3], corners[0], corners[1]});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "ColorImageLocalBinarization: 1\nrectangle " + corners[0] + " " +
                              corners[1] + " " + corners[2] + " " + corners[3] + "\nwrote " + out +
                              ": 1075 x 650\n");

    Pict source, expected, written;
    ASSERT_EQ(loadStored(in, source), VI_OK);
    // The in-process call is given a palette image made from the 24-bit file. The bit comparison
    // below therefore holds only if the program's own route from file to page ends in the same
    // pixels.
    Pict palette = vqtest::toPaletteImage(*source);
    int32_t rect[4] = {b.left, b.top, b.right, b.bottom};
    ASSERT_EQ(ColorImageLocalBinarization(palette.get(), rect, expected.get()), 1);
    ASSERT_EQ(loadStored(out, written), VI_OK);
    ASSERT_EQ(written->depth, 1);
    EXPECT_TRUE(vqtest::sameBits(*written, *expected));
    // Equal pages could both be nearly empty, so a minimum count makes sure that the text was
    // really found.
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
    // The printed corners are inclusive: without --rect the whole 1075 x 650 card gives 0 to 1074
    // across and 0 to 649 down.
    EXPECT_EQ(line, "rectangle 0 0 1074 649");
    std::getline(lines, line);
    EXPECT_EQ(line, "colour kind R G B Y I Q weight");
    const vqtest::CardColours colours;
    const vqtest::Rgb expected[3] = {colours.paper, colours.band, colours.ink};
    // Starts above any weight expected here, so the first row passes. After that each weight may
    // equal the one before but not exceed it.
    double previous = 1e12;
    for (int n = 0; n < 3; ++n) {
        ASSERT_TRUE(std::getline(lines, line)) << run.output;
        std::istringstream fields(line);
        // The checked whole numbers start at -1, so a row that ends early leaves values that fail
        // the checks. The y, i and q fields are read only to reach the weight behind them.
        int index = -1, kind = -1, r = -1, g = -1, b = -1, y = 0, i = 0, q = 0;
        double weight = 0;
        fields >> index >> kind >> r >> g >> b >> y >> i >> q >> weight;
        EXPECT_EQ(index, n);
        // Only the heaviest colour, the paper, has kind 0; the band and the ink have kind 1.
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
    // A search backwards from position 0 can match only at the very start, so this is a prefix
    // test. The colours found without --k are left unchecked.
    EXPECT_EQ(automatic.output.rfind("RepresentativeColorExtranctionAuto: 1\n", 0), 0u)
        << automatic.output;
}

TEST_F(Vq3EngineColourTool, ReportsWhatItCannotUse) {
    // A file that can't be loaded exits with 1 and a bad command line with 2. Since x.png is never
    // written, the 2 in the next two runs also shows that the arguments are checked before the
    // page is loaded.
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
    // After the refusal the rectangle is printed as four zeros, not widened to the page's 64 x 48,
    // and no "wrote" line follows.
    EXPECT_EQ(bin.output, "ColorImageLocalBinarization: -132\nrectangle 0 0 0 0\n");
}

// Saves a record as a PNG file at path.
void savePng(Pict &pict, const std::string &path) {
    pict->filename = const_cast<char *>(path.c_str());
    pict->format = VI_FORMAT_PNG;
    // ASSERT_EQ can be used here because the function returns void.
    ASSERT_EQ(SaveImageFileProc(pict.get()), VI_OK);
    pict->filename = nullptr;
}

TEST_F(Vq3EngineColourTool, StampMeasuredAndRemovedThroughFiles) {
    vqtest::StampCard card = vqtest::makeStampCard();
    // The card and the stamp mask are inputs written here. The three runs must keep their order:
    // colourform makes the page, foreground makes the colour file, and removecolours reads both
    // along with the card.
    const std::string image = home + "/card.png", mask = home + "/stamp.png",
                      page = home + "/page.png", info = home + "/stamp.txt",
                      cleaned = home + "/cleaned.png";
    savePng(card.image, image);
    savePng(card.stamp, mask);

    const vqtest::ToolRun form = vqtest::runTool(VQ3_ENGINE_PROGRAM, {"colourform", image, page});
    EXPECT_EQ(form.status, 0) << form.output;
    EXPECT_EQ(form.output,
              "ColorFormBinarization: 1\nrectangle 0 0 239 119\nwrote " + page + ": 240 x 120\n");
    const vqtest::ToolRun measure =
        vqtest::runTool(VQ3_ENGINE_PROGRAM, {"foreground", image, mask, info});
    EXPECT_EQ(measure.status, 0) << measure.output;
    int r = 0, g = 0, b = 0;
    // sscanf returns 3 only when the fixed text, including the status 1, matches and all three
    // numbers follow it.
    ASSERT_EQ(
        std::sscanf(measure.output.c_str(),
                    "VIGetForegroundColorInfoFromCPICT: 1\nletter colour %d %d %d", &r, &g, &b),
        3)
        << measure.output;
    EXPECT_NEAR(r, 200, 2);  // the stamp's ink
    EXPECT_NEAR(g, 30, 2);
    EXPECT_NEAR(b, 40, 2);
    // The six bounds are multiples of 16. Rounding the ink's 200, 30 and 40 down to such a
    // multiple gives 192, 16 and 32, the first corner; a green of 32 or a little more gives the 32
    // in the second.
    EXPECT_NE(measure.output.find("\ncolour box 192 16 32 - 192 32 32\n"), std::string::npos)
        << measure.output;
    EXPECT_NE(measure.output.find("\nsaveColorInfoToFile: 1\n"), std::string::npos);
    const vqtest::ToolRun remove =
        vqtest::runTool(VQ3_ENGINE_PROGRAM, {"removecolours", image, page, info, cleaned});
    EXPECT_EQ(remove.status, 0) << remove.output;
    EXPECT_EQ(remove.output, "loadColorInfoToFile: 1\nRemoveColorInfoFromBinPICT: 1\nwrote " +
                                 cleaned + ": 240 x 120\n");

    // The same steps in this process give the same page.
    Pict expectedPage, expected;
    // Four zeros stand for the whole card, as in the colourform run without a rectangle, which
    // reported 0 0 239 119.
    int32_t rect[4] = {0, 0, 0, 0};
    ASSERT_EQ(ColorFormBinarization(card.image.get(), rect, 0, expectedPage.get()), 1);
    ColorInfo measured{};
    int32_t whole[4] = {0, 0, 0, 0};
    ASSERT_EQ(
        VIGetForegroundColorInfoFromCPICT(card.image.get(), card.stamp.get(), whole, &measured), 1);
    // Here the whole card is spelled out with inclusive corners, 240 - 1 and 120 - 1.
    int32_t all[4] = {0, 0, 239, 119};
    ASSERT_EQ(RemoveColorInfoFromBinPICT(card.image.get(), expectedPage.get(), all, &measured,
                                         expected.get()),
              1);
    // Released only after the removal above has read the measured colours.
    freeColorInfo(&measured);
    Pict written;
    ASSERT_EQ(loadStored(cleaned, written), VI_OK);
    ASSERT_EQ(written->depth, 1);
    EXPECT_TRUE(vqtest::sameBits(*written, *expected));
    // Multiplying by 100 keeps the percentages in whole numbers. At most 1% of the stamp's pixels
    // may stay set, so a stamp of 5000 pixels could leave 50, and at least 99% of the text's
    // pixels must survive.
    EXPECT_LE(vqtest::countBitsUnder(*written, *card.stamp) * 100, vqtest::countBits(*card.stamp));
    EXPECT_GE(vqtest::countBitsUnder(*written, *card.text) * 100,
              vqtest::countBits(*card.text) * 99);

    // A damaged colour file is refused.
    ASSERT_TRUE(vqtest::writeFileBytes(info, {' ', ' ', '1', '0'}));
    // The arguments are those of the successful run, so only the overwritten colour file can
    // change the result. The output stops at the load status, with no removal line after it.
    const vqtest::ToolRun damaged =
        vqtest::runTool(VQ3_ENGINE_PROGRAM, {"removecolours", image, page, info, cleaned});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.output, "loadColorInfoToFile: -123\n");
}

}  // namespace
