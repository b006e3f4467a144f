// The vq3-engine distortion commands, run as a program on a composed page seen at an angle and
// written to a file, against the engine in-process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "card_photos.h"
#include "distortion_pages.h"
#include "engine_runs.h"
#include "enomen.h"
#include "enomen_border.h"
#include "lit_pages.h"
#include "tool_runs.h"

namespace {

using vqtest::loadStored;
using vqtest::Pict;
using vqtest::samePixelBytes;

// Runs the tool as a separate program, repeats the same engine calls in this process and compares
// the pixel bytes or the printed text. Each test first writes its input into home as a PNG, either
// a warped text page or a card photo. Both sides then load that same file, so whatever the PNG
// conversion does to the pixels affects both alike. Status 0 is expected of a good run and 2 of
// malformed arguments.
class Vq3EngineDistortionTool : public vqtest::FreshHomeTest {
protected:
    // The grey composed page, its text area seen with the top lines at +3 degrees and the
    // bottom ones at -2, as a PNG file.
    std::string writeSeenPage() {
        vqtest::TextPage text = vqtest::composeTextPage(300);
        Pict grey = vqtest::greyFromBits(*text.page, 30, 230);
        int X[4], Y[4];
        vqtest::obliqueQuad(grey->width, grey->height, 3, -2, 0, 0, 60, X, Y);
        Pict seen = vqtest::forwardWarp(*grey, X, Y, &text.area);
        const std::string path = home + "/seen.png";
        // The picture only borrows path's buffer for the save; filename is set back to null before
        // the string leaves this function.
        seen->filename = const_cast<char *>(path.c_str());
        seen->format = VI_FORMAT_PNG;
        // EXPECT, not ASSERT: a fatal assertion expands to a plain return, which does not compile
        // in a function that returns a string.
        EXPECT_EQ(SaveImageFileProc(seen.get()), VI_OK);
        seen->filename = nullptr;
        return path;
    }
};

TEST_F(Vq3EngineDistortionTool, StraightenWritesThePageTheEngineStraightens) {
    const std::string in = writeSeenPage(), out = home + "/straight.png";
    const vqtest::ToolRun run = vqtest::runTool(VQ3_ENGINE_PROGRAM, {"straighten", in, out});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("AutoDistortionCorrection: 1\n"), std::string::npos) << run.output;

    Pict page, written;
    ASSERT_EQ(loadStored(in, page), VI_OK);
    // The page is straightened in place, so from here on it holds the result and no longer the
    // input.
    ASSERT_EQ(AutoDistortionCorrection(page.get()), 1);
    ASSERT_EQ(loadStored(out, written), VI_OK);
    EXPECT_TRUE(samePixelBytes(*page, *written));

    // The corners the command prints are the in-process search's.
    Pict again;
    // A fresh load is needed because the correction above has overwritten page; searching that one
    // would give the corners of an already straightened image.
    ASSERT_EQ(loadStored(in, again), VI_OK);
    int x[4], y[4];
    ASSERT_EQ(searchTransformCoordinates(again.get(), x, y), 1);
    TerminateRecgLibrary();
    char expected[200];
    // Corners run clockwise from the top left: index 0, 1, 2, 3 is top left, top right, bottom
    // right, bottom left. The fixed text takes 90 characters and eight ints at most 88, so with
    // the terminator 179 of the 200 bytes can be used.
    std::snprintf(expected, sizeof expected,
                  "searchTransformCoordinates: 1\ntop left     %d %d\ntop right    %d %d\n"
                  "bottom right %d %d\nbottom left  %d %d\n",
                  x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3]);
    const vqtest::ToolRun corners = vqtest::runTool(VQ3_ENGINE_PROGRAM, {"corners", in});
    EXPECT_EQ(corners.status, 0);
    // The whole output is compared, so a further line printed by the corners command would fail
    // here.
    EXPECT_EQ(corners.output, expected);
}

TEST_F(Vq3EngineDistortionTool, WarpAndExpandWriteTheEnginesImages) {
    const std::string in = writeSeenPage();
    Pict page;
    ASSERT_EQ(loadStored(in, page), VI_OK);

    const std::string warped = home + "/warped.png";
    // Corners go on the command line as x y pairs, clockwise from the top left: (60,60),
    // (1239,122), (1239,595), (60,636).
    const vqtest::ToolRun warp = vqtest::runTool(
        VQ3_ENGINE_PROGRAM,
        {"warp", in, warped, "60", "60", "1239", "122", "1239", "595", "60", "636"});
    ASSERT_EQ(warp.status, 0) << warp.output;
    int x[4] = {60, 1239, 1239, 60}, y[4] = {60, 122, 595, 636};
    Pict mine, written;
    // The result goes to a separate picture. The AutoExpand call below takes page again and relies
    // on it still being as loaded.
    ASSERT_EQ(perspectiveDistortionCorrection(page.get(), mine.get(), x, y), 1);
    ASSERT_EQ(loadStored(warped, written), VI_OK);
    EXPECT_TRUE(samePixelBytes(*mine, *written));

    const std::string expanded = home + "/expanded.png";
    const vqtest::ToolRun expand = vqtest::runTool(VQ3_ENGINE_PROGRAM, {"expand", in, expanded});
    ASSERT_EQ(expand.status, 0) << expand.output;
    double factor = 0;
    Pict enlarged;
    ASSERT_EQ(AutoExpand(page.get(), enlarged.get(), &factor), 1);
    TerminateRecgLibrary();
    char line[64];
    std::snprintf(line, sizeof line, "AutoExpand: 1\nfactor %.4f\n", factor);
    // The factor is compared in its printed form, so a difference that four decimals round away
    // does not show.
    EXPECT_NE(expand.output.find(line), std::string::npos) << expand.output;

    // Two numbers where the command needs eight is a usage error.
    EXPECT_EQ(vqtest::runTool(VQ3_ENGINE_PROGRAM, {"warp", in, warped, "1", "2"}).status, 2);
}

// A card photographed on a dark table at an angle, as a PNG file.
std::string writeCardPhoto(const std::string &home) {
    // Clockwise from the top left. The top edge is 680 pixels wide and the bottom one 744, and
    // both slope by 34 pixels in opposite directions, so the card is a true perspective shape and
    // not just a turned rectangle.
    const int X[4] = {150, 830, 862, 118}, Y[4] = {122, 88, 604, 570};
    vqtest::CardPhoto shot = vqtest::composeCardPhoto(1000, 700, 24, X, Y);
    const std::string path = home + "/card.png";
    shot.photo->filename = const_cast<char *>(path.c_str());
    shot.photo->format = VI_FORMAT_PNG;
    EXPECT_EQ(SaveImageFileProc(shot.photo.get()), VI_OK);
    shot.photo->filename = nullptr;
    return path;
}

TEST_F(Vq3EngineDistortionTool, CardPhotoWritesTheCardTheEngineStraightens) {
    const std::string in = writeCardPhoto(home);
    struct {
        std::vector<std::string> flags;
        short enlarge;
        bool barrel;
    } cases[] = {{{}, 0, false}, {{"--enlarge"}, 1, false}, {{"--barrel"}, 0, true}};
    // Each case pairs command line flags with the in-process arguments that must give the same
    // image. The output file is reused, and a failed run stops the test before an earlier pass's
    // file could be read as its result.
    for (const auto &c : cases) {
        const std::string out = home + "/straight.png";
        std::vector<std::string> args = {"cardphoto", in, out};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const vqtest::ToolRun run = vqtest::runTool(VQ3_ENGINE_PROGRAM, args);
        ASSERT_EQ(run.status, 0) << run.output;

        Pict photo, written, mine;
        ASSERT_EQ(loadStored(in, photo), VI_OK);
        int x[4], y[4];
        ASSERT_EQ(searchTransformCoordinatesByEdgeHough(photo.get(), x, y), 1);
        char corners[200];
        std::snprintf(corners, sizeof corners,
                      "searchTransformCoordinatesByEdgeHough: 1\ntop left     %d %d\n"
                      "top right    %d %d\nbottom right %d %d\nbottom left  %d %d\n",
                      x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3]);
        // rfind with position 0 can match only at the start, so this is a prefix test: the corners
        // must come first, and other lines may follow.
        EXPECT_EQ(run.output.rfind(corners, 0), 0u) << run.output;
        const int status =
            c.barrel ? AutoDistortionCorrectionByEdgeHough_withPreprocessing(photo.get(),
                                                                             mine.get(), c.enlarge)
                     : AutoDistortionCorrectionByEdgeHough(photo.get(), mine.get(), c.enlarge);
        ASSERT_EQ(status, 1);
        ASSERT_EQ(loadStored(out, written), VI_OK);
        EXPECT_TRUE(samePixelBytes(*mine, *written)) << run.output;
    }
    EXPECT_EQ(vqtest::runTool(VQ3_ENGINE_PROGRAM, {"cardphoto", in, in, "--wide"}).status, 2);
}

TEST_F(Vq3EngineDistortionTool, BarrelWritesTheEnginesCorrection) {
    const std::string in = writeCardPhoto(home), out = home + "/barrel.png";
    Pict photo, mine, written;
    ASSERT_EQ(loadStored(in, photo), VI_OK);
    // Read as left, top, right and bottom pixels, this leaves 100 columns on either side and 50
    // rows above and below in the 1000 by 700 photo.
    int rect[4] = {100, 50, 899, 649};
    const vqtest::ToolRun run = vqtest::runTool(
        VQ3_ENGINE_PROGRAM, {"barrel", in, out, "-4.5", "--rect", "100", "50", "899", "649"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("BarrelDistortionCorrection: 1\n"), std::string::npos);
    // -4.5 is exact in binary, so the number the tool parses and this literal are the same double.
    ASSERT_EQ(BarrelDistortionCorrection(photo.get(), mine.get(), rect, -4.5), 1);
    ASSERT_EQ(loadStored(out, written), VI_OK);
    EXPECT_TRUE(samePixelBytes(*mine, *written));
    EXPECT_EQ(vqtest::runTool(VQ3_ENGINE_PROGRAM, {"barrel", in, out, "strong"}).status, 2);
}

}  // namespace
