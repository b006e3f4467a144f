// vq3-chn run as a program on a small Chinese data folder.
#include <gtest/gtest.h>

#include <string>

#include "chn_folder.h"
#include "synthetic_images.h"
#include "tool_runs.h"

namespace {

using vqtest::runTool;

TEST(Vq3Chn, InitStartsAndStops) {
    const chntest::ChnFolder folder("tool_CHN");
    const auto run = runTool(VQ3_CHN_PROGRAM, {"init", folder.path()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output,
              "InitRecgLibrary_CHN(\"" + folder.path() + "\"): 1\nTerminateRecgLibrary_CHN(): 1\n");
    folder.remove("GBKDic/MQU.dic");
    const auto missing = runTool(VQ3_CHN_PROGRAM, {"init", folder.path()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("): -121\n"), std::string::npos) << missing.output;
}

TEST(Vq3Chn, CharReadsTheBoxInOrder) {
    const chntest::ChnFolder folder("char_CHN");
    vqtest::Pict page = vqtest::makeGray(60, 40, [](int32_t, int32_t) { return uint8_t{255}; });
    const std::string path = vqtest::scratchPath("chn_page.png");
    std::string name = path;
    page->filename = name.data();
    page->format = VI_FORMAT_PNG;
    ASSERT_EQ(SaveImageFileProc(&*page), VI_OK);
    page->filename = nullptr;
    // A box given right to left, bottom to top; the provisional classifier answers the blank.
    const auto run = runTool(VQ3_CHN_PROGRAM, {"char", folder.path(), path, "30", "20", "5", "3"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("RecognizeOneChar_CHN: 1, 1 candidates\n0xA1A1 \xE3\x80\x80 1800\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(runTool(VQ3_CHN_PROGRAM, {"char", folder.path(), path, "x", "0", "1", "1"}).status,
              2);
}

}  // namespace
