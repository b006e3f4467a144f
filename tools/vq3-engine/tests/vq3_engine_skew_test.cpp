// vq3-engine deskew and direction run as a program on composed pages written to files, against
// the engine's exports run in this process on the same files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "kanji_form_page.h"
#include "tilted_rows.h"
#include "tool_runs.h"

namespace {

using vqtest::Pict;

// Runs deskew and direction as programs on composed pages saved as PNG. For deskew, the same file
// is loaded here, turned by the matching export, and compared with the tool's page bit by bit and
// with its printed status and angles. For direction, the expected text is fixed. The fixture
// creates the node pools after the base set-up and frees them before the base tear-down, so they
// exist for the whole body of each test.
class Vq3EngineSkewTool : public vqtest::FreshHomeTest {
protected:
    void SetUp() override {
        vqtest::FreshHomeTest::SetUp();
        initNodePools();
    }
    void TearDown() override {
        freeAllNodePools();
        vqtest::FreshHomeTest::TearDown();
    }
};

// The page as the page commands load it (the card threshold; a 1-bit file as it is).
Pict loadPage(const std::string &path) {
    Pict page;
    std::string name = path;
    page->filename = name.data();
    EXPECT_EQ(LoadImageFileProc(page.get(), VI_LOAD_CARD, 0), VI_OK) << path;
    page->filename = nullptr;
    return page;
}

// A failed ASSERT leaves only this helper; the calling test carries on with its next line.
void savePng(CPict &page, const std::string &path) {
    std::string name = path;
    page.filename = name.data();
    page.format = VI_FORMAT_PNG;
    ASSERT_EQ(SaveImageFileProc(&page), VI_OK);
    page.filename = nullptr;
}

// The format must take exactly one double. Text beyond 63 characters would be cut off.
std::string formatted(const char *format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The page turned by the tool is the page the export turns in this process, and the tool
// prints the export's result and angles.
TEST_F(Vq3EngineSkewTool, DeskewWritesThePageTheExportsGive) {
    vqtest::PageComposer composer(1500, 800, 300);
    // Two blocks of rows, 60 to 700 and 800 to 1440, lie on either side of the middle of the
    // 1500-pixel page, so the book case has text on both halves.
    skewtest::drawTiltedRows(composer, 60, 40, 700, 760, 1.5, 1, 30);
    skewtest::drawTiltedRows(composer, 800, 40, 1440, 760, 1.5, 1, 30);
    Pict drawn = composer.render();
    const std::string in = home + "/page.png", out = home + "/out.png";
    savePng(*drawn, in);

    // The region is the right-hand block with 20 pixels to spare on each side. The field which
    // picks the export that has to match the flags.
    const struct {
        std::vector<std::string> flags;
        int which;  // 0 page, 1 region, 2 book
    } cases[] = {{{}, 0},
                 {{"--method", "-1"}, 0},
                 {{"--region", "780", "20", "1460", "780"}, 1},
                 {{"--book"}, 2}};
    for (const auto &c : cases) {
        std::vector<std::string> args{"deskew", in, out};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const vqtest::ToolRun run = vqtest::runTool(VQ3_ENGINE_PROGRAM, args);

        Pict source = loadPage(in);
        ImageInfo info;
        InitImageInfo(&info, source->res);
        // The exports turn info.pict[0], which is what gets compared with the tool's page below.
        // It must be filled before the shrunken images are made from it.
        ASSERT_EQ(VICopyCPictToCPict(source.get(), &info.pict[0]), VI_OK);
        ASSERT_EQ(make_shrink_image_all(&info), 1);
        // Only the --method case has exactly two flags; --region has five and --book one. Another
        // case with two flags would also get -1 here.
        const int16_t method = c.flags.size() == 2 ? -1 : 2;
        double a = 0, b = 0;
        int32_t rect[4] = {780, 20, 1460, 780};
        std::string expected;
        if (c.which == 0) {
            const int16_t status = AutoImageSkewCorrection(&a, &info, method, 0);
            expected = "AutoImageSkewCorrection: " + std::to_string(status) +
                       formatted("\nangle %.2f\n", a);
        } else if (c.which == 1) {
            const int16_t status = AutoImageRegionSkewCorrection(&a, &info, rect, method, 0);
            expected = "AutoImageRegionSkewCorrection: " + std::to_string(status) +
                       formatted("\nangle %.2f\n", a) + "rectangle 780 20 1460 780\n";
        } else {
            const int16_t status = AutoBookImageSkewCorrection(&a, &b, &info, method, 0);
            expected = "AutoBookImageSkewCorrection: " + std::to_string(status) +
                       formatted("\nleft angle %.2f\n", a) + formatted("right angle %.2f\n", b);
        }
        EXPECT_EQ(run.status, 0) << run.output;
        // A prefix test: the status, the angles and the path must open the output, and the rest of
        // the last line is left open.
        EXPECT_EQ(run.output.rfind(expected + "wrote " + out, 0), 0u) << run.output;
        // A page found to be straight would be left unturned on both sides and still match, so the
        // angle must not be zero. For the book case this is the left one.
        EXPECT_NE(a, 0) << c.which;
        Pict written = loadPage(out);
        EXPECT_TRUE(vqtest::sameBits(*written, info.pict[0])) << c.which;
        ClearImageInfo(&info);
    }
}

TEST_F(Vq3EngineSkewTool, BadArgumentsGiveUsage) {
    // This file is never created. The malformed calls must give 2 all the same, so arguments are
    // checked before the page is loaded, and only the well-formed call at the end gets as far as
    // failing with 1.
    const std::string in = home + "/none.png";
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"deskew", in},
             {"deskew", in, "o.png", "--region", "1", "2"},
             {"deskew", in, "o.png", "--book", "--region", "1", "2", "3", "4"},
             {"deskew", in, "o.png", "--method", "x"},
             {"direction", in}}) {
        // The argument count in the message tells which list failed, except that two of them have
        // two arguments.
        EXPECT_EQ(vqtest::runTool(VQ3_ENGINE_PROGRAM, args).status, 2) << args.size();
    }
    EXPECT_EQ(vqtest::runTool(VQ3_ENGINE_PROGRAM, {"deskew", in, home + "/o.png"}).status, 1);
}

// The kanji form turned clockwise by a quarter reads as turned by 90 degrees.
TEST_F(Vq3EngineSkewTool, DirectionOfATurnedForm) {
    // The result is empty when the font is missing; the test is then skipped, not failed.
    auto page = skewtest::kanjiFormPage(90);
    if (!page) GTEST_SKIP() << "IPAGothic is not installed";
    const std::string in = home + "/form.png";
    savePng(*page->get(), in);
    // direction takes a folder before the page, which is why the page alone is a usage error in
    // the test above.
    const vqtest::ToolRun run =
        vqtest::runTool(VQ3_ENGINE_PROGRAM, {"direction", DICGEN_CI_FOLDER, in});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "formDirectionCore: 2\ndirection 90\n");
}

}  // namespace
