// The vq3-engine aarotate command, run as a program on a grey ramp written to a file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine_runs.h"
#include "enomen.h"
#include "synthetic_images.h"
#include "tool_runs.h"

namespace {

using vqtest::Pict;
using vqtest::samePixelBytes;

// Runs aarotate on a small grey ramp at 7.3 degrees with four sets of flags and repeats each turn
// with the engine function the tool names in its output. The in-process result is saved and loaded
// again before the comparison, so both images have been through the same PNG conversion. The plain
// rotation works in place, while the extending ones fill a second picture.
class Vq3EngineRotationTool : public vqtest::FreshHomeTest {};

// The grey ramp comes back as 8-bit grey levels.
int16_t loadGray(const std::string &path, Pict &pict) {
    std::string name = path;
    pict->filename = name.data();
    const int16_t status = LoadImageFileProc(pict.get(), VI_LOAD_GRAY, 0);
    pict->filename = nullptr;
    return status;
}

// The image as it reads back from a PNG file (grey levels go through the file's conversion).
Pict throughFile(CPict &image, const std::string &path) {
    image.filename = const_cast<char *>(path.c_str());
    image.format = VI_FORMAT_PNG;
    EXPECT_EQ(SaveImageFileProc(&image), VI_OK);
    image.filename = nullptr;
    Pict back;
    EXPECT_EQ(loadGray(path, back), VI_OK);
    return back;
}

TEST_F(Vq3EngineRotationTool, AarotateWritesTheImageTheEngineTurns) {
    Pict ramp = vqtest::makeGrayRamp(160, 96);
    const std::string in = home + "/ramp.png";
    ramp->filename = const_cast<char *>(in.c_str());
    ramp->format = VI_FORMAT_PNG;
    ASSERT_EQ(SaveImageFileProc(ramp.get()), VI_OK);
    ramp->filename = nullptr;

    // In the extending cases --extend has to stay the last flag, because the choice of engine call
    // below looks only at the last one.
    struct {
        std::vector<std::string> flags;
        const char *called;
    } cases[] = {{{}, "AntiAliasRotation"},
                 {{"--bicubic"}, "AntiAliasRotation"},
                 {{"--extend"}, "AntiAliasRotationExtend"},
                 {{"--optimized", "--extend"}, "AntiAliasRotationOptimizedExtend"}};
    for (const auto &c : cases) {
        const std::string out = home + "/turned.png";
        std::vector<std::string> args{"aarotate", in, out, "7.3"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const vqtest::ToolRun run = vqtest::runTool(VQ3_ENGINE_PROGRAM, args);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.rfind(std::string(c.called) + ": 1\nwrote " + out, 0), 0u)
            << run.output;

        Pict source, expected, written;
        ASSERT_EQ(loadGray(in, source), VI_OK);
        // The size test comes first because back() on an empty vector is undefined.
        const bool extend = c.flags.size() > 0 && c.flags.back() == "--extend";
        if (!extend) {
            // Mode 1 matches a call without flags, mode 2 matches --bicubic.
            const int16_t mode = c.flags.empty() ? 1 : 2;
            ASSERT_EQ(AntiAliasRotation(source.get(), mode, 7.3), 1);
        } else if (c.flags.size() == 1) {
            ASSERT_EQ(AntiAliasRotationExtend(source.get(), expected.get(), 1, 7.3), 1);
        } else {
            ASSERT_EQ(AntiAliasRotationOptimizedExtend(source.get(), expected.get(), 7.3), 1);
        }
        ASSERT_EQ(loadGray(out, written), VI_OK);
        // The result is in source after an in-place turn and in expected after an extending one.
        const Pict want = throughFile(extend ? *expected : *source, home + "/expected.png");
        EXPECT_TRUE(samePixelBytes(*written, *want)) << c.called;
        if (extend) {
            // The box around a 160 by 96 image turned by 7.3 degrees is about 171 wide (158.7 +
            // 12.2), so an extended result must be wider than the ramp.
            EXPECT_GT(written->width, 160);
        }
    }
    // A bad angle or flag is a usage error; a missing file fails.
    EXPECT_EQ(vqtest::runTool(VQ3_ENGINE_PROGRAM, {"aarotate", in, home + "/x.png", "abc"}).status,
              2);
    // Each of these flags is accepted in the cases above; together they are refused.
    EXPECT_EQ(vqtest::runTool(VQ3_ENGINE_PROGRAM,
                              {"aarotate", in, home + "/x.png", "5", "--bicubic", "--optimized"})
                  .status,
              2);
    // The arguments are well formed here, so the missing input gives 1 and not the usage status 2.
    EXPECT_EQ(
        vqtest::runTool(VQ3_ENGINE_PROGRAM, {"aarotate", home + "/none.png", home + "/x.png", "5"})
            .status,
        1);
}

}  // namespace
