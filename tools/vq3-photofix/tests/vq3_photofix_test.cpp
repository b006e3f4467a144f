// The vq3-photofix tool on a synthetic camera photo written to a file: what it prints is what
// the exports return in-process on the same image.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "camera_photos.h"
#include "photofix.h"
#include "synthetic_images.h"
#include "tool_runs.h"

namespace {

using vqtest::Pict;

// Repeats the tool's cell line without its newline. Four numbers of up to five digits need 30
// characters, well within the buffer.
std::string cellsText(const uint16_t c[4]) {
    char text[64];
    std::snprintf(text, sizeof text, "cells: %u,%u,%u,%u", c[0], c[1], c[2], c[3]);
    return text;
}

class Vq3PhotofixTool : public vqtest::FreshHomeTest {
protected:
    // The base class must be set up first, because the input path is built from its home folder.
    void SetUp() override {
        vqtest::FreshHomeTest::SetUp();
        // A card photo with print under uneven light, large enough for a text window.
        vqtest::Lighting light;
        // The light falls from full strength at the left edge to three quarters at the right.
        light.left = 1.0;
        light.right = 0.75;
        photo = vqtest::makePaperPhoto(360, 300, {236, 231, 224}, light, true, 0.2, 8).image;
        input = home + "/photo.png";
        // The record only borrows the string's buffer. The pointer is cleared again after the save
        // so that the record does not hold it when it is released.
        photo->filename = input.data();
        photo->format = VI_FORMAT_PNG;
        ASSERT_EQ(SaveImageFileProc(photo.get()), VI_OK);
        photo->filename = nullptr;
    }

    // The saved photo as the tool loads it.
    Pict loaded() {
        Pict image;
        image->filename = input.data();
        // EXPECT is used because ASSERT cannot appear in a function that returns a value; a failed
        // load is recorded and the test goes on.
        EXPECT_EQ(LoadImageFileProc(image.get(), VI_LOAD_AS_STORED, 0), VI_OK);
        image->filename = nullptr;
        return image;
    }

    Pict photo;
    std::string input;
};

TEST_F(Vq3PhotofixTool, QualityPrintsTheEstimate) {
    // The estimate runs on the saved file loaded again, not on the photo in memory, so that both
    // sides start from the same pixels.
    const Pict image = loaded();
    uint16_t p1 = 0, p2 = 0, p3 = 0;
    int16_t p4 = 0;
    ASSERT_EQ(estimate_image_quality(image.get(), &p1, &p2, &p3, &p4), 1);
    // The fourth cell is signed in the estimate and unsigned in the text helper; both print alike
    // as long as it is not negative.
    const uint16_t cells[4] = {p1, p2, p3, static_cast<uint16_t>(p4)};
    const vqtest::ToolRun run = vqtest::runTool(VQ3_PHOTOFIX_PROGRAM, {"quality", input});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, cellsText(cells) + "\n");
}

TEST_F(Vq3PhotofixTool, EnhancePrintsStatusAndCellsAndSavesTheResult) {
    struct Case {
        std::vector<std::string> options;
        int16_t mode;
        uint16_t cells[4];
    };
    // The first case passes no options and so checks that the tool's default mode is 1. The last
    // has a p1 of 2, outside the levels 3 to 5 named in the usage text; the expected status comes
    // from the call itself, whichever it is.
    const Case cases[] = {{{}, 1, {0, 0, 0, 0}},
                          {{"--mode", "5"}, 5, {0, 0, 0, 0}},
                          {{"--mode", "6", "--cells", "4,1,1,120"}, 6, {4, 1, 1, 120}},
                          {{"--mode", "6", "--cells", "2,0,0,120"}, 6, {2, 0, 0, 120}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        const Pict image = loaded();
        Pict expected;
        // A copy, because the enhancement may write the cells back and the table is constant.
        uint16_t cells[4] = {c.cells[0], c.cells[1], c.cells[2], c.cells[3]};
        const int16_t status = CameraImageEnhancementForOCRWithCB(
            image.get(), expected.get(), nullptr, c.mode, &cells[0], &cells[1], &cells[2], &cells[3]);
        const std::string output = home + "/out.png";
        // All cases share one output path, so an earlier result is removed first and cannot pass
        // for the current one.
        std::remove(output.c_str());
        std::vector<std::string> arguments = {"enhance", input, output};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const vqtest::ToolRun run = vqtest::runTool(VQ3_PHOTOFIX_PROGRAM, arguments);
        const std::string printed = "status: " + std::to_string(status) + "\n" + cellsText(cells) + "\n";
        // Only the beginning is compared: after a success the tool adds a "wrote" line with the
        // size and depth.
        EXPECT_EQ(run.output.substr(0, printed.size()), printed) << run.output;
        EXPECT_EQ(run.status, status == 1 ? 0 : 1);
        // With any other status the tool stops before saving, so there is no file to compare.
        if (status != 1) continue;
        Pict written;
        written->filename = const_cast<char *>(output.c_str());
        ASSERT_EQ(LoadImageFileProc(written.get(), VI_LOAD_AS_STORED, 0), VI_OK);
        written->filename = nullptr;
        EXPECT_TRUE(vqtest::samePixels(written, expected));
    }
}

TEST_F(Vq3PhotofixTool, BadArgumentsGiveUsage) {
    // In turn: no command, no output path, a mode above 6, three cells instead of four, and
    // quality without a file. Options are parsed before the photo is loaded, so x.png is not
    // written.
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{}, {"enhance", input}, {"enhance", input, "x.png", "--mode", "9"},
          {"enhance", input, "x.png", "--cells", "1,2,3"}, {"quality"}}) {
        EXPECT_EQ(vqtest::runTool(VQ3_PHOTOFIX_PROGRAM, arguments).status, 2);
    }
    // A well-formed command on a missing file gets past the argument checks and fails at loading,
    // hence 1 and not 2.
    EXPECT_EQ(vqtest::runTool(VQ3_PHOTOFIX_PROGRAM, {"quality", home + "/missing.png"}).status, 1);
}

}  // namespace
