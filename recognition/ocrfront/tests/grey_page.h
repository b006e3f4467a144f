// A page record a test fills pixel by pixel: width, height, depth and resolution, new pixels,
// released at the end of the test.
#ifndef OCRFRONT_TESTS_GREY_PAGE_H
#define OCRFRONT_TESTS_GREY_PAGE_H

#include <gtest/gtest.h>

#include "vktimgio.h"

namespace ocrtest {

struct GreyPage {
    CPict pict;
    GreyPage(int32_t w, int32_t h, int16_t depth = 8, int16_t resolution = 300) {
        InitCPictInfo(&pict);
        pict.width = w;
        pict.height = h;
        pict.depth = depth;
        pict.xres = pict.yres = pict.res = resolution;
        EXPECT_EQ(CreateNewImageToCPictInfo(&pict), VI_OK);
    }
    ~GreyPage() { ClearCPictInfo(&pict); }
    GreyPage(const GreyPage &) = delete;
    GreyPage &operator=(const GreyPage &) = delete;
    unsigned char *row(int32_t y) { return pict.data + static_cast<size_t>(y) * pict.cje; }
};

}  // namespace ocrtest

#endif
