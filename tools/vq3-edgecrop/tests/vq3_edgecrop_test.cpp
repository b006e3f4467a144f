// The vq3-edgecrop tool on a made photo: the file it writes and the corners it prints are what
// the library's calls give in-process on the same file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "camera_photos.h"
#include "edgecrop3.h"
#include "synthetic_images.h"
#include "tool_runs.h"

namespace {

using vqtest::Pict;

class Vq3EdgecropTool : public vqtest::FreshHomeTest {
protected:
    // Saves a tilted and slightly turned card as a JPEG. The tool and the library calls then read
    // the same file, so JPEG loss can't make them differ.
    std::string photo() {
        vqtest::CameraView view;
        view.tiltX = 12;
        view.tiltY = -10;
        view.turn = 4;
        Pict image = vqtest::makeCardPhoto(view).image;
        const std::string path = home + "/photo.jpg";
        // The picture only borrows the path's buffer; the pointer is cleared below before the
        // picture is released.
        image->filename = const_cast<char *>(path.c_str());
        image->format = VI_FORMAT_JPEG;
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(SaveImageFileProc(image.get()), VI_OK);
        image->filename = nullptr;
        return path;
    }
};

TEST_F(Vq3EdgecropTool, WritesWhatTheCallsWrite) {
    const std::string input = photo();
    // The options go to the tool; device and process are the same settings for the direct calls.
    // For those calls corners only tells whether to pass points, whose values are in x and y
    // below.
    struct Case {
        std::vector<std::string> options;
        int32_t device, process;
        const char *corners;
    };
    const Case cases[] = {
        {{}, 1, 0, nullptr},
        {{"--process", "1"}, 1, 1, nullptr},
        {{"--process", "2", "--corners", "200,180,1080,220,1120,800,160,760"}, 1, 2,
         "200,180,1080,220,1120,800,160,760"},
        {{"--device", "2"}, 2, 0, nullptr},
    };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(n);
        // The two results get separate names, numbered by case, so neither overwrites the other.
        const std::string byTool = home + "/tool" + std::to_string(n) + ".png";
        const std::string byCalls = home + "/calls" + std::to_string(n) + ".png";
        ++n;
        std::vector<std::string> args = {input, byTool};
        args.insert(args.end(), k.options.begin(), k.options.end());
        const vqtest::ToolRun run = vqtest::runTool(VQ3_EDGECROP_PROGRAM, args);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, "status 0\n");

        EdgeCropContext *context = nullptr;
        // A new context for each case keeps one case's settings out of the next. The order is the
        // tool's own: settings, crop, save.
        ASSERT_EQ(VkEC_InitEdgeCrop(&context), EC_OK);
        ASSERT_EQ(VkEC_SetCardImageDeviceType(context, k.device), EC_OK);
        ASSERT_EQ(VkEC_SetCardImageProcess(context, k.process), EC_OK);
        // The corner string of the third case split into columns: its pairs 200,180 and 1080,220
        // become x 200, 1080 and y 180, 220.
        int32_t x[4] = {200, 1080, 1120, 160}, y[4] = {180, 220, 800, 760};
        ASSERT_EQ(VkEC_DoEdgeCropEx(context, input.c_str(), k.corners ? x : nullptr,
                                    k.corners ? y : nullptr),
                  EC_OK);
        ASSERT_EQ(VkEC_SaveImageFile(context, byCalls.c_str()), EC_OK);
        VkEC_FreeImage(&context);
        EXPECT_EQ(vqtest::readFileBytes(byTool), vqtest::readFileBytes(byCalls));
    }
}

TEST_F(Vq3EdgecropTool, DetectPrintsTheCornersAndStatuses) {
    const std::string input = photo();
    EdgeCropContext *context = nullptr;
    ASSERT_EQ(VkEC_InitEdgeCrop(&context), EC_OK);
    int32_t x[4], y[4];
    // No settings are made here, so the tool's defaults must find the same corners as a new
    // context.
    ASSERT_EQ(VkEC_DetectionCropPoint(context, input.c_str(), x, y), EC_OK);
    VkEC_FreeImage(&context);
    char expected[200];
    std::snprintf(expected, sizeof expected, "status 0\ncorners %d,%d,%d,%d,%d,%d,%d,%d\n", x[0],
                  y[0], x[1], y[1], x[2], y[2], x[3], y[3]);
    const vqtest::ToolRun run = vqtest::runTool(VQ3_EDGECROP_PROGRAM, {"detect", input});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, expected);

    // For exit code 2 the output is empty, because the usage text goes to stderr and the tool
    // returns before printing a status.
    struct Case {
        std::vector<std::string> args;
        std::string output;
        int status;
    };
    // The cases fail at different stages: reading the input, saving to an unknown extension, and
    // setting device 3, which parses as a number but is refused by the library. The corner list
    // "1,2,3" fails in parsing, as no comma follows its third value, and a bare detect lacks its
    // file.
    const Case cases[] = {
        {{"detect", home + "/missing.png"}, "status -1\n", 1},
        {{input, home + "/out.gif"}, "status -1\n", 1},
        {{input, home + "/out.png", "--device", "3"}, "status -1\n", 1},
        {{input, home + "/out.png", "--corners", "1,2,3"}, "", 2},
        {{"detect"}, "", 2},
    };
    for (const Case &k : cases) {
        const vqtest::ToolRun bad = vqtest::runTool(VQ3_EDGECROP_PROGRAM, k.args);
        // The last argument differs from case to case, so it identifies the failing one.
        EXPECT_EQ(bad.output, k.output) << k.args.back();
        EXPECT_EQ(bad.status, k.status) << k.args.back();
    }
}

}  // namespace
