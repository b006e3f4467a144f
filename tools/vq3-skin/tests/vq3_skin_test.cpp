// vq3-skin: the skin images as PNG files, and the demo gallery drawn from them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/raster.h"
#include "platform/raster_codecs.h"
#include "tool_runs.h"

namespace {

namespace fs = std::filesystem;

// Draws the skin with one tool, then has the demo program render from it, and checks the exit
// statuses and the decoded PNG files. The files of each test go under the folder that HOME names,
// which must be set because a path can't be built from a null pointer. The rendering tests first
// set the leak options, then write the skin into an "images" folder and point VQ3_RESOURCES at its
// parent before starting the demo.
fs::path home() {
    return fs::path(std::getenv("HOME"));
}

TEST(Vq3Skin, WritesADecodablePngForEachNameWithRoomForNineParts) {
    fs::path folder = home() / "skin";
    vqtest::ToolRun run = vqtest::runTool(VQ3_SKIN_PROGRAM, {folder.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char *name :
         {"sw_general_normal", "sw_general_focused", "sw_general_pressed", "sw_general_disabled",
          "bt_menu_focused", "bt_menu_pressed", "sb_down", "icon_window_close_normal",
          "icon_window_close_focused", "icon_window_close_pressed", "check_on", "check_off",
          "checkbox_checked", "checkbox_unchecked", "bt_librarycursol_focused", "sb_body_vertical",
          "sb_bg_horizontal", "sb_bg_vertical"}) {
        std::optional<platform::raster::Image> image =
            platform::raster::readPng((folder / (std::string(name) + ".png")).string());
        ASSERT_TRUE(image) << name;
        EXPECT_FALSE(image->empty()) << name;
        // The down arrow is 12 x 8 and exempt. The others need more than two 8-pixel corners: the
        // smallest, 18 pixels wide, keeps 18 - 16 = 2 for the middle part.
        if (std::string(name) != "sb_down") {
            EXPECT_GT(image->width(), 16) << name;
            EXPECT_GT(image->height(), 16) << name;
        }
    }
}

TEST(Vq3Skin, UsageAndUnwritableFolders) {
    EXPECT_EQ(vqtest::runTool(VQ3_SKIN_PROGRAM, {}).status, 2);
    // The tool ignores the error from making the folder, so the failure shows up when the first
    // image can't be written.
    EXPECT_EQ(vqtest::runTool(VQ3_SKIN_PROGRAM, {"/proc/no-such-folder"}).status, 1);
}

// The gallery lays out text: the font library's process-wide caches are its own, not leaks of
// the program's (the test programs leave them to it the same way).
void leaveFontCachesToTheFontLibrary() {
    fs::path suppressions = home() / "lsan.supp";
    // The stream is a temporary, closed at the end of this statement, so the list is complete
    // before a program started later reads it.
    std::ofstream(suppressions) << "leak:libfontconfig.so\nleak:libpango-1.0.so\n"
                                   "leak:libpangoft2-1.0.so\nleak:libglib-2.0.so\n"
                                   "leak:libgobject-2.0.so\n";
    // The leak checker reads this as a process starts, so it must be set before the demo runs; a
    // reported leak would otherwise change the exit status the tests check.
    setenv("LSAN_OPTIONS", ("suppressions=" + suppressions.string()).c_str(), 1);
}

TEST(Vq3Skin, TheGalleryDrawnFromTheSkinAsksForNoMissingImage) {
    leaveFontCachesToTheFontLibrary();
    fs::path resources = home() / "resources";
    ASSERT_EQ(vqtest::runTool(VQ3_SKIN_PROGRAM, {(resources / "images").string()}).status, 0);
    setenv("VQ3_RESOURCES", resources.c_str(), 1);
    fs::path out = home() / "gallery.png";
    vqtest::ToolRun run =
        vqtest::runTool(VQ3_UI_DEMO_PROGRAM, {"gallery", "--render", out.string()});
    EXPECT_EQ(run.status, 0) << run.output;
    std::optional<platform::raster::Image> image = platform::raster::readPng(out.string());
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->empty());

    // Without the skin, the gallery names what it missed.
    fs::create_directories(home() / "bare" / "images");
    // The images folder exists but is empty, so the failing status comes from the missing images
    // themselves.
    setenv("VQ3_RESOURCES", (home() / "bare").c_str(), 1);
    run = vqtest::runTool(VQ3_UI_DEMO_PROGRAM, {"gallery", "--render", out.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("sw_general_normal"), std::string::npos) << run.output;
    unsetenv("VQ3_RESOURCES");
}

TEST(Vq3Skin, TheDemoTableDrawnFromTheSkinShowsItsSelectedRow) {
    leaveFontCachesToTheFontLibrary();
    fs::path resources = home() / "resources";
    ASSERT_EQ(vqtest::runTool(VQ3_SKIN_PROGRAM, {(resources / "images").string()}).status, 0);
    setenv("VQ3_RESOURCES", resources.c_str(), 1);
    fs::path out = home() / "table.png";
    vqtest::ToolRun run = vqtest::runTool(VQ3_UI_DEMO_PROGRAM, {"table", "--render", out.string()});
    // Unset before the status is asserted, since a failed ASSERT returns at once and would leave
    // the variable set for later tests.
    unsetenv("VQ3_RESOURCES");
    ASSERT_EQ(run.status, 0) << run.output;
    std::optional<platform::raster::Image> image = platform::raster::readPng(out.string());
    ASSERT_TRUE(image);
    // The positions below count one pixel a point, which holds only at this width.
    ASSERT_EQ(image->width(), 560);
    // Row 2 below the 25-point header of the scroll view at (10, 10): the selection's grey
    // right of its short name; row 1 the table's background.
    EXPECT_EQ(image->pixel(175, 10 + 25 + 50 + 12), (platform::raster::Pixel{96, 96, 96, 255}));
    // Rows are 25 high and counted from 0, so row 1 covers y 60 to 84 and row 2 covers 85 to 109;
    // adding 12 samples near the middle, at 72 and 97, away from the row edges.
    EXPECT_EQ(image->pixel(175, 10 + 25 + 25 + 12), (platform::raster::Pixel{48, 48, 48, 255}));
    // The header's face.
    EXPECT_EQ(image->pixel(175, 12), (platform::raster::Pixel{200, 200, 200, 255}));
}

}  // namespace
