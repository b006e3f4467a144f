// vq3-ui-demo render: the skinned window drawn offscreen into a PNG file.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/raster.h"
#include "tool_runs.h"

namespace {

using platform::raster::Pixel;

// Runs the demo program and checks its exit status and the PNG it writes. The render test compares
// each pixel of the 360 by 240 image with one of three colours: the outermost ring, the ring one
// pixel further in, or the background. The usage test tells a wrong command line from a failed
// write by the status.
TEST(Vq3UiDemo, RenderWritesTheWindowWithItsTwoFrameRings) {
    std::string out = (std::filesystem::path(std::getenv("HOME")) / "window.png").string();
    vqtest::ToolRun run = vqtest::runTool(VQ3_UI_DEMO_PROGRAM, {"render", out});
    ASSERT_EQ(run.status, 0) << run.output;
    std::optional<platform::raster::Image> image = platform::raster::readPng(out);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width(), 360);
    ASSERT_EQ(image->height(), 240);
    int width = image->width(), height = image->height();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool outer = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            bool inner = x == 1 || y == 1 || x == width - 2 || y == height - 2;
            // The outer ring is tested first because the two overlap: pixel (0, 1) satisfies both
            // conditions and belongs to the outer one.
            Pixel expected = outer   ? Pixel{120, 120, 120, 255}
                             : inner ? Pixel{32, 32, 32, 255}
                                     : Pixel{48, 48, 48, 255};  // the skin's background
            ASSERT_EQ(image->pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(Vq3UiDemo, UsageErrorsExitWithTwo) {
    EXPECT_EQ(vqtest::runTool(VQ3_UI_DEMO_PROGRAM, {}).status, 2);
    EXPECT_EQ(vqtest::runTool(VQ3_UI_DEMO_PROGRAM, {"render"}).status, 2);
    // This command line is well formed, so the program gets as far as drawing and fails only at
    // writing, which gives 1 instead of 2.
    EXPECT_EQ(vqtest::runTool(VQ3_UI_DEMO_PROGRAM, {"render", "/no/such/folder/x.png"}).status, 1);
}

}  // namespace
