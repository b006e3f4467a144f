// The engine's border-line search and the capture library's are two functions of one name in
// two namespaces: a program that links both object sets calls each and gets each its own result.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "border_lines.h"
#include "camera_photos.h"
#include "edge_lines.h"

namespace {

TEST(BorderLineTwins, EachFindsItsOwnLines) {
    vqtest::CameraView view;
    view.cardShare = 0.9;
    view.face = vqtest::CardFace::Colour;
    const vqtest::CameraCardPhoto photo = vqtest::makeCardPhoto(view);
    vqtest::Pict gradient = vqtest::sobelGradient(photo.image);
    int largest = 0;
    for (int y = 0; y < gradient->height; ++y)
        for (int x = 0; x < gradient->width; ++x)
            largest = std::max<int>(largest, gradient.row(y)[x]);

    std::vector<cap::EdgeLine> h(cap::kEdgeLineSlots), v(cap::kEdgeLineSlots);
    int hc = 0, vc = 0;
    ASSERT_EQ(
        cap::findBorderLines(gradient.get(), int(0.3 * largest), h.data(), &hc, v.data(), &vc), 1);
    ASSERT_EQ(hc, 2);
    ASSERT_EQ(vc, 2);
    // The capture library gives the direction of the side: about 90 for the left and right.
    EXPECT_NEAR(v[0].angle, 90.0, 0.3);
    EXPECT_NEAR(v[1].angle, 90.0, 0.3);

    // The engine's, on the photo itself, answers four angles, an upright side as 0.
    double angles[4] = {-1, -1, -1, -1};
    VIPoint anchors[4] = {};
    vqtest::Pict grey = vqtest::inForm(photo.image, vqtest::PhotoForm::Grey);
    eng::findBorderLines(grey.get(), angles, anchors, 1);
    for (double a : angles) EXPECT_NEAR(a, 0.0, 0.3);
}

}  // namespace
