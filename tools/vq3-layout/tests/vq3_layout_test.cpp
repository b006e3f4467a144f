// The vq3-layout tool, run as a program on pages written to files.
#include <gtest/gtest.h>

#include <string>

#include "bit_images.h"
#include "page_composer.h"
#include "tool_runs.h"

namespace {

using vqtest::ToolRun;

ToolRun runLayout(const std::vector<std::string> &arguments) {
    return vqtest::runTool(VQ3_LAYOUT_PROGRAM, arguments);
}

class Vq3LayoutTool : public vqtest::FreshHomeTest {
protected:
    // Writes the page as a 1-bit BMP file in the test's home; its path.
    std::string write(vqtest::Pict &page, const char *name) {
        std::string path = home + "/" + name;
        page->filename = path.data();
        page->format = VI_FORMAT_BMP;
        const int16_t status = SaveImageFileProc(page.get());
        page->filename = nullptr;
        EXPECT_EQ(status, VI_OK);
        return path;
    }
};

TEST_F(Vq3LayoutTool, VdpiMeasuresACardOfBlocks) {
    vqtest::PageComposer c(1000, 400, 300);
    for (int y = 20; y + 25 <= 380; y += 50) c.blockRow(19, 20, y, 25, 25, 50);
    vqtest::Pict page = c.render();
    ToolRun run = runLayout({"vdpi", write(page, "blocks.bmp")});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "getVirtualDpi: 1\nvirtual resolution: 250\n");
}

TEST_F(Vq3LayoutTool, ABlankCardHasNone) {
    vqtest::Pict page = vqtest::makeBits(400, 300, 300);
    ToolRun run = runLayout({"vdpi", write(page, "blank.bmp")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "getVirtualDpi: 0\nvirtual resolution: -1\n");
}

TEST_F(Vq3LayoutTool, UsageAndMissingFiles) {
    EXPECT_EQ(runLayout({}).status, 2);
    EXPECT_EQ(runLayout({"vdpi"}).status, 2);
    EXPECT_EQ(runLayout({"vdpi", home + "/absent.bmp"}).status, 1);
}

}  // namespace
