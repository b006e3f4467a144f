// The vq3-warpcrop tool on made images written to files: the status it prints and the image it
// writes are what the exports give in-process on the same image.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "camera_photos.h"
#include "synthetic_images.h"
#include "tool_runs.h"
#include "warpcrop_smart.h"

namespace {

using vqtest::Pict;

// Runs the vq3-warpcrop program on generated pictures and holds it to the results of the library's
// own functions called in the test. Each comparison begins with saved, which writes the picture to
// a PNG file and loads it back, so that the program and the direct call work from the same stored
// pixels. The program's printed text is then compared with the direct call's status and numbers,
// and written loads its output file for a pixel comparison. The last test checks the exit statuses
// for wrong arguments and for an input that doesn't exist.
class Vq3WarpcropTool : public vqtest::FreshHomeTest {
protected:
    // Saves image as PNG under the test's home and gives it back as loaded from there.
    Pict saved(Pict image, const std::string &name, std::string &path) {
        path = home + "/" + name;
        // The record only borrows the caller's string. That is why path is an output parameter,
        // which outlives this call, and why filename goes back to null after each use: no record
        // keeps a pointer to memory it doesn't own.
        image->filename = path.data();
        image->format = VI_FORMAT_PNG;
        EXPECT_EQ(SaveImageFileProc(image.get()), VI_OK);
        image->filename = nullptr;
        Pict loaded;
        loaded->filename = path.data();
        EXPECT_EQ(LoadImageFileProc(loaded.get(), VI_LOAD_AS_STORED, 0), VI_OK);
        loaded->filename = nullptr;
        return loaded;
    }

    Pict written(const std::string &path) {
        Pict image;
        // filename is a plain char pointer, hence the cast; it is reset below because path belongs
        // to the caller.
        image->filename = const_cast<char *>(path.c_str());
        EXPECT_EQ(LoadImageFileProc(image.get(), VI_LOAD_AS_STORED, 0), VI_OK);
        image->filename = nullptr;
        return image;
    }
};

TEST_F(Vq3WarpcropTool, CornersPrintsWhatTheExportFinds) {
    vqtest::CameraView view;
    view.width = 480;
    view.height = 360;
    view.tiltX = 12;
    view.turn = 4;
    view.face = vqtest::CardFace::Colour;
    std::string input;
    vqtest::CameraCardPhoto geometry = vqtest::makeCardPhoto(view);
    const Pict photo = saved(std::move(geometry.image), "photo.png", input);
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        int32_t x[4], y[4];
        const int result = searchTransformCoordinatesSmart(photo.get(), x, y, nullptr, mode);
        // Later steps need real corners, so the test stops here if the search doesn't succeed on
        // this photo.
        ASSERT_EQ(result, 1);
        // Built from the direct call's corners as x,y pairs, in the same order as the tool prints
        // them.
        std::string expected = "result: 1\ncorners: ";
        for (int k = 0; k < 4; ++k)
            expected += (k ? "," : "") + std::to_string(x[k]) + "," + std::to_string(y[k]);
        expected += "\n";
        const vqtest::ToolRun run = vqtest::runTool(
            VQ3_WARPCROP_PROGRAM, {"corners", input, "--mode", std::to_string(mode)});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, expected);
        // The --crop run below passes no --mode and so searches with the default 0; its corners
        // can only be compared with those of this pass.
        if (mode == 0) {
            // --crop cuts the card out by those corners, as the crop export does.
            Pict card;
            ASSERT_EQ(perspectiveDistortionCorrectionAndCrop(photo.get(), card.get(), x, y,
                                                             WC_CROP_CARD, nullptr),
                      WC_OK);
            const std::string output = home + "/card.png";
            const vqtest::ToolRun cut =
                vqtest::runTool(VQ3_WARPCROP_PROGRAM, {"corners", input, "--crop", output});
            EXPECT_EQ(cut.status, 0) << cut.output;
            // "status: 1" and its line end are 10 characters, so the comparison stops before the
            // "wrote" line, which names the file and size.
            EXPECT_EQ(cut.output.substr(0, expected.size() + 10), expected + "status: 1\n");
            EXPECT_TRUE(vqtest::samePixels(written(output), card));
        }
    }
}

TEST_F(Vq3WarpcropTool, CropWritesWhatTheExportGives) {
    vqtest::CameraView view;
    view.width = 320;
    view.height = 240;
    view.tiltX = 15;
    view.tiltY = 10;
    view.turn = 3;
    std::string input;
    vqtest::CameraCardPhoto geometry = vqtest::makeCardPhoto(view);
    const Pict photo = saved(std::move(geometry.image), "photo.png", input);
    int32_t x[4], y[4];
    std::string corners;
    for (int k = 0; k < 4; ++k) {
        // The true corners are fractions of a pixel while --corners takes whole numbers. Rounding
        // once and using the results for both sides keeps the two crops identical.
        x[k] = static_cast<int32_t>(std::lround(geometry.X[k]));
        y[k] = static_cast<int32_t>(std::lround(geometry.Y[k]));
        corners += (k ? "," : "") + std::to_string(x[k]) + "," + std::to_string(y[k]);
    }
    // Type 5 is also the tool's default, and 0 stands for the values at or below zero that keep
    // the whole canvas.
    for (short type : {1, 2, 3, 4, 5, 0}) {
        SCOPED_TRACE(type);
        Pict expected;
        const int status = perspectiveDistortionCorrectionAndCrop(photo.get(), expected.get(), x, y,
                                                                  type, nullptr);
        ASSERT_EQ(status, WC_OK);
        const std::string output = home + "/card.png";
        // All types write to the same path. Without the removal, a run that wrote nothing could be
        // compared with the file of the type before.
        std::remove(output.c_str());
        const vqtest::ToolRun run = vqtest::runTool(
            VQ3_WARPCROP_PROGRAM,
            {"crop", input, output, "--corners", corners, "--type", std::to_string(type)});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.substr(0, 10), "status: 1\n");
        EXPECT_TRUE(vqtest::samePixels(written(output), expected));
    }
    // Corners out of order: the status, and nothing written.
    const vqtest::ToolRun bad = vqtest::runTool(
        VQ3_WARPCROP_PROGRAM,
        {"crop", input, home + "/none.png", "--corners", "200,10,10,10,200,200,10,200"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.output, "status: -132\n");
    // The tool returns on a failed status before it saves, so the file must not exist.
    EXPECT_EQ(std::fopen((home + "/none.png").c_str(), "rb"), nullptr);
}

TEST_F(Vq3WarpcropTool, MarginsWritesWhatTheExportGives) {
    std::string input;
    const Pict scan =
        saved(vqtest::makeScannedCard(300, 220, {15, 20, 18, 12}, vqtest::ScanForm::Grey),
              "scan.png", input);
    Pict expected;
    // The direct call must succeed first, as its picture supplies both the size in the expected
    // text and the pixels.
    ASSERT_EQ(eliminateBlackMargin(scan.get(), expected.get()), WC_OK);
    const std::string output = home + "/cut.png";
    const vqtest::ToolRun run = vqtest::runTool(VQ3_WARPCROP_PROGRAM, {"margins", input, output});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "status: 1\nwrote " + output + ": " + std::to_string(expected->width) +
                              " x " + std::to_string(expected->height) + ", depth 8\n");
    EXPECT_TRUE(vqtest::samePixels(written(output), expected));
    // The checks above would also pass if both sides returned the picture uncut; a width below the
    // original 300 shows that a margin was really removed.
    EXPECT_LT(expected->width, 300);
}

TEST_F(Vq3WarpcropTool, BadArgumentsGiveUsage) {
    // The first entry spells out its type so that the list's element type can be deduced. In
    // order: no command, a crop without corners, margins without an output, three numbers instead
    // of eight, and a type that isn't a number. The tool rejects them all before loading, so a.png
    // need not exist.
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{},
          {"crop", "a.png", "b.png"},
          {"margins", "a.png"},
          {"crop", "a.png", "b.png", "--corners", "1,2,3"},
          {"crop", "a.png", "b.png", "--corners", "1,2,3,4,5,6,7,8", "--type", "x"}}) {
        EXPECT_EQ(vqtest::runTool(VQ3_WARPCROP_PROGRAM, arguments).status, 2);
    }
    // The arguments are well formed here and the load fails, which gives 1 instead of the usage
    // status 2.
    EXPECT_EQ(
        vqtest::runTool(VQ3_WARPCROP_PROGRAM, {"margins", home + "/missing.png", "o.png"}).status,
        1);
}

}  // namespace
