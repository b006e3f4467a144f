// The vq3-engine heading command, run as a program on a composed heading written to a file,
// against the export in-process.
#include <gtest/gtest.h>

#include <string>

#include "bit_images.h"
#include "enomen.h"
#include "page_composer.h"
#include "tool_runs.h"

namespace {

using vqtest::Pict;

class Vq3EngineHeadingTool : public vqtest::FreshHomeTest {};

// A page loaded as the tool loads it (card threshold).
int16_t loadCard(const std::string &path, Pict &pict) {
    std::string name = path;
    pict->filename = name.data();
    const int16_t status = LoadImageFileProc(pict.get(), VI_LOAD_CARD, 0);
    pict->filename = nullptr;
    return status;
}

TEST_F(Vq3EngineHeadingTool, HeadingWritesThePageTheExportGives) {
    // Bold characters among thin text in the rectangle, thin text outside it.
    vqtest::PageComposer composer(600, 300, 300);
    composer.row("EFHT", 100, 80, 60, 80, 75, 9);
    composer.row("LIFE", 420, 60, 14, 20, 18, 3);
    composer.row("HELLO", 60, 230, 14, 20, 18, 3);
    Pict page = composer.render();
    const std::string in = home + "/heading.png";
    page->filename = const_cast<char *>(in.c_str());
    page->format = VI_FORMAT_PNG;
    ASSERT_EQ(SaveImageFileProc(page.get()), VI_OK);
    page->filename = nullptr;

    const std::string out = home + "/clean.png";
    const vqtest::ToolRun run =
        vqtest::runTool(VQ3_ENGINE_PROGRAM, {"heading", in, "549", "199", "50", "40", out});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "VIExtractHeadLineCharacterImage: 1\nrectangle 50 40 549 199\nwrote " +
                              out + ": 600 x 300\n");

    Pict expected, written;
    ASSERT_EQ(loadCard(in, expected), VI_OK);
    int32_t rect[4] = {549, 199, 50, 40};
    ASSERT_EQ(VIExtractHeadLineCharacterImage(expected.get(), rect), 1);
    ASSERT_EQ(loadCard(out, written), VI_OK);
    EXPECT_TRUE(vqtest::sameBits(*written, *expected));
    // Outside the rectangle the page is as it was; the thin text inside it is gone.
    Pict original;
    ASSERT_EQ(loadCard(in, original), VI_OK);
    for (int32_t y = 0; y < 300; ++y) {
        for (int32_t x = 0; x < 600; ++x) {
            const bool inside = x >= 50 && x <= 549 && y >= 40 && y <= 199;
            if (!inside) {
                ASSERT_EQ(vqtest::bitAt(*written, x, y), vqtest::bitAt(*original, x, y));
            } else if (x >= 420) {
                ASSERT_FALSE(vqtest::bitAt(*written, x, y)) << x << "," << y;
            }
        }
    }

    // Nothing to find in a blank rectangle: the page is written unchanged and the status says
    // so.
    const vqtest::ToolRun none =
        vqtest::runTool(VQ3_ENGINE_PROGRAM, {"heading", in, "320", "220", "590", "295", out});
    EXPECT_EQ(none.status, 1) << none.output;
    EXPECT_EQ(none.output.rfind("VIExtractHeadLineCharacterImage: 0\n", 0), 0u) << none.output;
    Pict unchanged;
    ASSERT_EQ(loadCard(out, unchanged), VI_OK);
    EXPECT_TRUE(vqtest::sameBits(*unchanged, *original));

    EXPECT_EQ(vqtest::runTool(VQ3_ENGINE_PROGRAM, {"heading", in, "1", "2", "3", out}).status, 2);
}

}  // namespace
