// The vq3-engine camera command, run as a program on a synthetic photo written to a file.
#include <gtest/gtest.h>

#include <string>

#include "bit_images.h"
#include "engine_runs.h"
#include "enomen.h"
#include "lit_pages.h"
#include "tool_runs.h"

namespace {

using vqtest::loadStored;
using vqtest::Pict;

// Each test keeps its input and output files under the fixture's home folder.
class Vq3EngineCameraTool : public vqtest::FreshHomeTest {};

TEST_F(Vq3EngineCameraTool, CameraWritesThePageTheEngineMakes) {
    vqtest::CameraPhoto photo = vqtest::makeCameraPhoto(640, 400, 300, 5);
    const std::string in = home + "/photo.bmp";
    const std::string out = home + "/page.png";
    // The record only borrows the path's characters. The pointer is cleared after saving because
    // in is declared after photo and so is destroyed before it.
    photo.grey->filename = const_cast<char *>(in.c_str());
    photo.grey->format = VI_FORMAT_BMP;
    ASSERT_EQ(SaveImageFileProc(photo.grey.get()), VI_OK);
    photo.grey->filename = nullptr;

    const vqtest::ToolRun run = vqtest::runTool(VQ3_ENGINE_PROGRAM, {"camera", in, out});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "LocalMeanDifferBinarize: 1\nwrote " + out + ": 640 x 400\n");

    // The expected page is made from the file read back, not from the photo in memory, so the
    // program and this process start from the same stored pixels.
    Pict source, expected, written;
    ASSERT_EQ(loadStored(in, source), VI_OK);
    ASSERT_EQ(LocalMeanDifferBinarize(source.get(), expected.get()), 1);
    ASSERT_EQ(loadStored(out, written), VI_OK);
    ASSERT_EQ(written->depth, 1);
    EXPECT_TRUE(vqtest::sameBits(*written, *expected));
    // Two blank pages would also compare equal, so the page must hold at least one set bit.
    EXPECT_GT(vqtest::countBits(*written), 0);
}

TEST_F(Vq3EngineCameraTool, CameraReportsWhatItCannotUse) {
    const vqtest::ToolRun missing =
        vqtest::runTool(VQ3_ENGINE_PROGRAM, {"camera", home + "/none.png", home + "/out.png"});
    EXPECT_EQ(missing.status, 1);
    Pict bits = vqtest::makeBits(64, 64, 300);
    const std::string in = home + "/bits.bmp";
    bits->filename = const_cast<char *>(in.c_str());
    bits->format = VI_FORMAT_BMP;
    ASSERT_EQ(SaveImageFileProc(bits.get()), VI_OK);
    bits->filename = nullptr;
    // The 1-bit file exists and loads, so this run gets as far as the binarizer. Its status -132
    // is the whole output, with no "wrote" line, and the exit code is 1.
    const vqtest::ToolRun oneBit =
        vqtest::runTool(VQ3_ENGINE_PROGRAM, {"camera", in, home + "/out.png"});
    EXPECT_EQ(oneBit.status, 1);
    EXPECT_EQ(oneBit.output, "LocalMeanDifferBinarize: -132\n");
}

}  // namespace
