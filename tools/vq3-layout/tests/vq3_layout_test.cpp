// The vq3-layout tool, run as a program on pages written to files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bit_images.h"
#include "line_run.h"
#include "region_run.h"
#include "page_composer.h"
#include "tool_runs.h"
#include "vktimgio_geometry.h"

namespace {

using vqtest::ToolRun;

ToolRun runLayout(const std::vector<std::string> &arguments) {
    return vqtest::runTool(VQ3_LAYOUT_PROGRAM, arguments);
}

// Each test gets a home directory of its own from FreshHomeTest, where its pages and the tool's
// results are written.
class Vq3LayoutTool : public vqtest::FreshHomeTest {
protected:
    // Writes the page as a 1-bit BMP file in the test's home; its path.
    std::string write(vqtest::Pict &page, const char *name) {
        std::string path = home + "/" + name;
        page->filename = path.data();
        page->format = VI_FORMAT_BMP;
        // The status is held back until filename is cleared, so the page no longer points at the
        // local string when the check reports.
        const int16_t status = SaveImageFileProc(page.get());
        page->filename = nullptr;
        EXPECT_EQ(status, VI_OK);
        return path;
    }
};

TEST_F(Vq3LayoutTool, VdpiMeasuresACardOfBlocks) {
    vqtest::PageComposer c(1000, 400, 300);
    // Rows start at 20, 70 and so on to 320; the next, 370, would end at 395, past the limit of
    // 380. That makes 7 rows of 19 blocks, each 25 square with 25 blank pixels to the next.
    for (int y = 20; y + 25 <= 380; y += 50) c.blockRow(19, 20, y, 25, 25, 50);
    vqtest::Pict page = c.render();
    ToolRun run = runLayout({"vdpi", write(page, "blocks.bmp")});
    EXPECT_EQ(run.status, 0) << run.output;
    // The page is made at 300 dpi but 250 is expected: the figure is measured from the size of the
    // blocks, not read from the file.
    EXPECT_EQ(run.output, "getVirtualDpi: 1\nvirtual resolution: 250\n");
}

TEST_F(Vq3LayoutTool, ABlankCardHasNone) {
    vqtest::Pict page = vqtest::makeBits(400, 300, 300);
    ToolRun run = runLayout({"vdpi", write(page, "blank.bmp")});
    EXPECT_EQ(run.status, 1);
    // The results are printed even when nothing was measured; the exit status 1 is what tells a
    // caller that it failed.
    EXPECT_EQ(run.output, "getVirtualDpi: 0\nvirtual resolution: -1\n");
}

// Status 2 stands for a bad command line (no command, no file, an unknown option, an option or
// output path left out) and 1 for a well-formed one whose page cannot be read. A bad option wins
// over a missing file.
TEST_F(Vq3LayoutTool, UsageAndMissingFiles) {
    EXPECT_EQ(runLayout({}).status, 2);
    EXPECT_EQ(runLayout({"vdpi"}).status, 2);
    EXPECT_EQ(runLayout({"vdpi", home + "/absent.bmp"}).status, 1);
    EXPECT_EQ(runLayout({"lines"}).status, 2);
    EXPECT_EQ(runLayout({"lines", home + "/absent.bmp", "--sideways"}).status, 2);
    EXPECT_EQ(runLayout({"lines", home + "/absent.bmp"}).status, 1);
    EXPECT_EQ(runLayout({"regions"}).status, 2);
    EXPECT_EQ(runLayout({"regions", home + "/absent.bmp", "--overlay"}).status, 2);
    EXPECT_EQ(runLayout({"regions", home + "/absent.bmp"}).status, 1);
    EXPECT_EQ(runLayout({"deskew", home + "/absent.bmp"}).status, 2);
    EXPECT_EQ(runLayout({"deskew", home + "/absent.bmp", home + "/out.bmp"}).status, 1);
    EXPECT_EQ(runLayout({"orient", home + "/absent.bmp", home + "/out.bmp", "--data"}).status, 2);
}

TEST_F(Vq3LayoutTool, DeskewStraightensACardAsCLAutoRotateDoes) {
    // Five rows of character-sized blocks, the page turned by 1.5 degrees.
    vqtest::PageComposer c(1024, 640, 300);
    for (int row = 0; row < 5; ++row) c.blockRow(18, 90, 80 + row * 100, 28, 28, 46);
    vqtest::Pict level = c.render();
    vqtest::Pict page;
    // VI_CANVAS_KEEP holds the page at 1024 x 640. The blocks stay at least 80 pixels from the
    // edges, more than the turn moves them, so none is cut off.
    ASSERT_EQ(VIExtendRotation(level.get(), page.get(), VI_CANVAS_KEEP, 1.5), VI_OK);
    // The skewed page must be saved before CLAutoRotate is called on it below, since that call
    // straightens the page in place.
    const std::string in = write(page, "skewed.bmp");
    const std::string out = home + "/straight.bmp";

    ToolRun run = runLayout({"deskew", in, out});
    EXPECT_EQ(run.status, 0) << run.output;

    // The same page in process.
    initNodePools();
    double angle = 0;
    // A value outside the expected outcome: if the call did not set the direction, 9 would show in
    // the expected text.
    uint8_t direction = 9;
    const int status = CLAutoRotate(&angle, page.get(), &direction);
    freeAllNodePools();
    ASSERT_EQ(status, 2);
    // The angle is the correction, so its sign is opposite to the turn of 1.5 degrees applied
    // above.
    EXPECT_NEAR(angle, -1.5, 0.2);
    char expected[96];
    std::snprintf(expected, sizeof expected, "CLAutoRotate: 2\nangle: %.4f\ndirection: %d\n", angle,
                  direction);
    EXPECT_EQ(run.output, expected);

    // The page written is the straightened one.
    vqtest::Pict written;
    written->filename = const_cast<char *>(out.c_str());
    ASSERT_EQ(LoadImageFileProc(written.get(), VI_LOAD_AS_STORED, 0), VI_OK);
    written->filename = nullptr;
    EXPECT_TRUE(vqtest::sameBits(*written, *page));
}

TEST_F(Vq3LayoutTool, OrientTurnsACardUpright) {
    // The classifier's data is built from an installed font, so the test is skipped where that
    // font is absent rather than reported as failed.
    if (!std::filesystem::exists(std::string(DICGEN_CI_FOLDER) + "/quorv10blue.lin"))
        GTEST_SKIP() << "no data folder (IPAGothic is not installed)";
    vqtest::PageComposer c(1024, 640, 300);
    const char *lines[] = {"山田 太郎", "あおば産業株式会社 営業本部", "東京都中央区日本橋三丁目",
                           "電話 ０３ー１２３４ー５６７８", "メールはこちらへどうぞ"};
    int32_t top = 60;
    for (const char *line : lines) {
        // A font that cannot draw the line gives no value, and the test stops there instead of
        // judging an incomplete card.
        ASSERT_TRUE(c.text(vqtest::TextFont::Japanese, line, 80, top, 44).has_value());
        top += 110;
    }
    vqtest::Pict upright = c.render();
    vqtest::Pict page;
    ASSERT_EQ(MRotation270(upright.get(), page.get()), 1);
    page->depth = 1;  // the turn sets the geometry and the resolutions only
    const std::string out = home + "/upright.bmp";
    ToolRun run =
        runLayout({"orient", write(page, "sideways.bmp"), out, "--data", DICGEN_CI_FOLDER});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "CLAutoRotate90: 2\nangle: 270\n");
    vqtest::Pict written;
    written->filename = const_cast<char *>(out.c_str());
    ASSERT_EQ(LoadImageFileProc(written.get(), VI_LOAD_AS_STORED, 0), VI_OK);
    written->filename = nullptr;
    // The comparison is with the card as composed, before any turn, so the tool's turn has to undo
    // MRotation270 bit for bit.
    EXPECT_TRUE(vqtest::sameBits(*written, *upright));

    // A data folder without the classifier: the engine does not start.
    EXPECT_EQ(runLayout({"orient", write(page, "again.bmp"), out, "--data", home}).status, 1);
}

// A card of a heading twice the body size over four body lines (the last with a small, ruby-like
// line above its start), at 300 dpi; the lines' ink rectangles.
std::vector<vqtest::PageBox> composeLines(vqtest::PageComposer &c, bool vertical) {
    std::vector<vqtest::PageBox> truth;
    // Draws one line of count blocks and records its ink. along runs in the reading direction and
    // across from line to line, so one set of positions serves both cards. count must be at least
    // 1, as the union starts from the first box.
    auto put = [&](int32_t along, int32_t across, int32_t size, int count) {
        std::vector<vqtest::PageBox> boxes;
        // At size 35 the blocks are 31 long at a pitch of 40, which leaves 9 blank pixels between
        // them.
        const int32_t pitch = size * 115 / 100;
        for (int i = 0; i < count; ++i) {
            const int32_t a = along + i * pitch;
            // A vertical card counts across from the right edge, so its first line is the
            // rightmost column; the shorter side of the block then lies along the column.
            boxes.push_back(vertical ? c.block(c.width() - across - size, a, size, size * 9 / 10,
                                               vqtest::kTextLayer)
                                     : c.block(a, across, size * 9 / 10, size, vqtest::kTextLayer));
        }
        vqtest::PageBox u = boxes.front();
        for (const auto &b : boxes) {
            u = {std::min(u.left, b.left), std::min(u.top, b.top), std::max(u.right, b.right),
                 std::max(u.bottom, b.bottom)};
        }
        truth.push_back(u);
    };
    const int32_t s = c.mm(3);
    put(c.mm(6), c.mm(4), 2 * s, 5);
    for (int i = 0; i < 4; ++i) put(c.mm(6), c.mm(14 + 7 * i), s, 14);
    // With s = 35 the small line is 11 thick and starts 19 pixels before the last body line,
    // leaving 8 blank between them. It is close enough to be taken for a part of that line, but
    // must be reported separately.
    put(c.mm(8), c.mm(14 + 7 * 3) - s / 2 - 2, s / 3, 6);
    return truth;
}

TEST_F(Vq3LayoutTool, LinesPrintsEveryLineWithItsClass) {
    for (const bool vertical : {false, true}) {
        const int32_t w = 1075, h = 650;  // 91 x 55 mm at 300 dpi
        // The vertical card swaps width and height, so the same positions along and across fit on
        // it.
        vqtest::PageComposer c(vertical ? h : w, vertical ? w : h, 300);
        const std::vector<vqtest::PageBox> truth = composeLines(c, vertical);
        vqtest::Pict page = c.render();
        const std::string path = write(page, vertical ? "columns.bmp" : "lines.bmp");
        std::vector<std::string> args = {"lines", path, "--overlay", home + "/overlay.png"};
        if (vertical) args.push_back("--vertical");
        ToolRun run = runLayout(args);
        ASSERT_EQ(run.status, 0) << run.output;

        // The same steps in this process give the lines and classes the tool printed.
        initNodePools();
        const LineRun inProcess = runLines(page.get(), vertical);
        freeAllNodePools();
        ASSERT_EQ(inProcess.status, 1);
        // Six lines are expected: the heading, four body lines and the small one.
        ASSERT_EQ(inProcess.lines.size(), truth.size()) << run.output;
        std::string want = "lines: " + std::to_string(truth.size()) + "\n";
        int ruby = 0, taller = 0;
        for (const LineRun::Line &l : inProcess.lines) {
            char text[128];
            std::snprintf(text, sizeof text, "%d %d %d %d class %d components %d\n", l.box[0],
                          l.box[1], l.box[2], l.box[3], l.lineClass, l.members);
            want += text;
            ruby += l.lineClass == 2;
            taller += l.lineClass == 0;
        }
        // The text is searched for as one piece, so the lines must be printed in the same order as
        // in process and directly after their count.
        EXPECT_NE(run.output.find(want), std::string::npos) << run.output << "\n" << want;
        for (const vqtest::PageBox &t : truth) {
            char text[64];
            // The leading newline ties the match to the start of a printed line; without it, 70
            // would also be found at the end of 170.
            std::snprintf(text, sizeof text, "\n%d %d %d %d class", t.left, t.top, t.right,
                          t.bottom);
            EXPECT_NE(run.output.find(text), std::string::npos) << text << run.output;
        }
        // Class 2 is expected once, for the small line, and class 0 once, for the heading; the
        // four body lines must fall in neither.
        EXPECT_EQ(ruby, 1) << run.output;
        EXPECT_EQ(taller, 1) << run.output;

        // The overlay is the page with the lines framed.
        vqtest::Pict overlay;
        std::string overlayPath = home + "/overlay.png";
        overlay->filename = overlayPath.data();
        ASSERT_EQ(LoadImageFileProc(overlay.get(), VI_LOAD_AS_STORED, 0), VI_OK);
        overlay->filename = nullptr;
        // Both passes write the same overlay path. As the second page has its sides swapped, an
        // overlay left from the first would fail here.
        EXPECT_EQ(overlay->width, page->width);
        EXPECT_EQ(overlay->height, page->height);
    }
}

TEST_F(Vq3LayoutTool, RegionsPrintsTheUserFields) {
    // A logo, a name in large type and three lines of address.
    vqtest::PageComposer c(1063, 638, 300);
    c.logo(40, 30, 160, 140);
    c.blockRow(6, 350, 110, 60, 60, 70, vqtest::kTextLayer);
    // The address rows start at 450, 495 and 540; at 28 high they are 17 pixels apart, much closer
    // to each other than to the name.
    for (int i = 0; i < 3; ++i) c.blockRow(20, 110, 450 + 45 * i, 28, 28, 34, vqtest::kTextLayer);
    vqtest::Pict page = c.render();
    const std::string path = write(page, "card.bmp");
    const std::string overlayPath = home + "/regions.png";
    ToolRun run = runLayout({"regions", path, "--overlay", overlayPath});
    EXPECT_EQ(run.status, 0) << run.output;

    initNodePools();
    const RegionRun inProcess = runRegions(page.get());
    freeAllNodePools();
    ASSERT_EQ(inProcess.status, 1);
    // Both sides use the same format from printedFields, so a difference means that the fields
    // themselves differ.
    EXPECT_EQ(run.output, printedFields(inProcess));
    EXPECT_NE(run.output.find("formStyle 254"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("charKind 21"), std::string::npos) << run.output;

    vqtest::Pict overlay;
    overlay->filename = const_cast<char *>(overlayPath.c_str());
    ASSERT_EQ(LoadImageFileProc(overlay.get(), VI_LOAD_AS_STORED, 0), VI_OK);
    overlay->filename = nullptr;
    EXPECT_EQ(overlay->width, page->width);
    EXPECT_EQ(overlay->height, page->height);
    // The frame of the first field lies one pixel outside it.
    const RegionRun::Field &f = inProcess.fields.front();
    EXPECT_TRUE(vqtest::bitAt(*overlay.get(), f.box[0] - 1, f.box[1] - 1));
    // The same pixel is blank on the page, which shows that the set bit in the overlay belongs to
    // the frame and not to the card's ink.
    EXPECT_FALSE(vqtest::bitAt(*page.get(), f.box[0] - 1, f.box[1] - 1));
}

}  // namespace
