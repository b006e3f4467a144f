// Helpers of the raster layer's tests.
#ifndef PLATFORM_RASTER_TEST_SUPPORT_H
#define PLATFORM_RASTER_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include "platform/raster.h"

namespace rastertest {

// Components within the tolerance of each other.
inline void expectNear(platform::raster::Pixel actual, platform::raster::Pixel expected,
                       int tolerance = 1) {
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance)
            << "component " << i << ": " << int(actual[0]) << "," << int(actual[1]) << ","
            << int(actual[2]) << "," << int(actual[3]);
    }
}

}  // namespace rastertest

#endif
