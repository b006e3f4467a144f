// vq3-engine cards run as a program on a composed platen scan written to a file, against the
// engine in-process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine_runs.h"
#include "enomen.h"
#include "platen_images.h"
#include "tool_runs.h"

namespace {

using vqtest::loadStored;
using vqtest::Pict;

class Vq3EngineCardsTool : public vqtest::FreshHomeTest {};

TEST_F(Vq3EngineCardsTool, PrintsThePositionsAndSavesTheCards) {
    vqtest::PlatenLayout layout;
    layout.width = 2400;
    layout.height = 1300;
    layout.whiteBackground = false;
    layout.cards = {{91, 55, 650, 600, 5}, {55, 91, 1750, 650, -3}};
    vqtest::PlatenScan scan = vqtest::composePlatenScan(layout);
    const std::string in = home + "/scan.png";
    scan.image->filename = const_cast<char *>(in.c_str());
    scan.image->format = VI_FORMAT_PNG;
    ASSERT_EQ(SaveImageFileProc(scan.image.get()), VI_OK);
    scan.image->filename = nullptr;

    // The tool loads the grey file as grey levels.
    Pict stored;
    std::string name = in;
    stored->filename = name.data();
    ASSERT_EQ(LoadImageFileProc(stored.get(), VI_LOAD_GRAY, 0), VI_OK);
    stored->filename = nullptr;
    CARD_POSITION p{};
    ASSERT_EQ(extractNameCardBoxesByTrackingAndDivision(stored.get(), &p, 0), 1);
    ASSERT_EQ(p.count, 2);
    std::string expected = "extractNameCardBoxesByTrackingAndDivision: 1\ncards: 2\n";
    for (int i = 0; i < 2; ++i) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "card %d: corners (%d, %d) (%d, %d) (%d, %d) (%d, %d) angles %.1f %.1f "
                      "%.1f %.1f\n",
                      i + 1, p.x[0][i], p.y[0][i], p.x[1][i], p.y[1][i], p.x[2][i], p.y[2][i],
                      p.x[3][i], p.y[3][i], p.angle[0][i], p.angle[1][i], p.angle[2][i],
                      p.angle[3][i]);
        expected += line;
    }

    const std::string base = home + "/card.bmp", marked = home + "/marked.png";
    const vqtest::ToolRun run = vqtest::runTool(
        VQ3_ENGINE_PROGRAM, {"cards", in, "--save", base, "--mode", "1", "--mark", marked});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, expected +
                              "rotateAndSegmentAndSaveByCARD_POSITION: 1\n"
                              "drawNameCardRectangle: 1\nwrote " +
                              marked + ": 2400 x 1300\n");
    for (const char *n : {"/card_01.bmp", "/card_02.bmp"}) {
        Pict card;
        ASSERT_EQ(loadStored(home + n, card), VI_OK) << n;
        // A card of 91 x 55 mm at 300 dpi, either way up, less the report's 3 work pixels
        // (at 100 dpi) inward on every side, within 2 mm.
        const int longer = std::max(card->width, card->height),
                  shorter = std::min(card->width, card->height);
        EXPECT_NEAR(longer, 91 * 300 / 25.4 - 18, 2 * 300 / 25.4) << n;
        EXPECT_NEAR(shorter, 55 * 300 / 25.4 - 18, 2 * 300 / 25.4) << n;
    }
    Pict drawn;
    ASSERT_EQ(loadStored(marked, drawn), VI_OK);
    ASSERT_EQ(drawn->depth, 24);
    // The first card's top edge in red, one pixel inside its line.
    const int x = (p.x[0][0] + p.x[1][0]) / 2;
    const int y =
        p.y[0][0] + (x - p.x[0][0]) * (p.y[1][0] - p.y[0][0]) / (p.x[1][0] - p.x[0][0]) + 1;
    const unsigned char *px = drawn->data + static_cast<size_t>(y) * drawn->cje + 3 * x;
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], 0);

    const vqtest::ToolRun bad = vqtest::runTool(VQ3_ENGINE_PROGRAM, {"cards", in, "--mode", "x"});
    EXPECT_EQ(bad.status, 2);
}

}  // namespace
