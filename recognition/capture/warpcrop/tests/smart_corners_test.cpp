// The corner search from the card's long straight edges and its export: card photos against
// their true corners, the choice of edges over made line lists, cancels and refused
// allocations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "camera_photos.h"
#include "corner_search.h"
#include "fault_runs.h"
#include "synthetic_images.h"
#include "warpcrop_smart.h"

namespace {

using vqtest::Pict;

struct PhotoCase {
    int32_t width, height;
    double tiltX, tiltY, turn;
    vqtest::PhotoForm form;
    vqtest::Backdrop backdrop;
    double blurSigma, noise;
};

void expectCornersNear(const int32_t x[4], const int32_t y[4], const double X[4],
                       const double Y[4], double tolerance) {
    for (int k = 0; k < 4; ++k) {
        const double error = std::hypot(x[k] - X[k], y[k] - Y[k]);
        std::printf("  corner %d: (%d, %d) true (%.1f, %.1f) error %.1f px\n", k, x[k], y[k],
                    X[k], Y[k], error);
        EXPECT_LE(error, tolerance) << "corner " << k;
    }
}

TEST(SmartCorners, CardPhotosWithinOnePercent) {
    using vqtest::Backdrop;
    using vqtest::PhotoForm;
    const PhotoCase cases[] = {
        {1280, 960, 0, 0, 0, PhotoForm::Colour, Backdrop::Dark, 0, 0},
        {1280, 960, 25, 0, 5, PhotoForm::Grey, Backdrop::Dark, 0, 0},
        {1280, 960, 0, 25, -10, PhotoForm::Colour, Backdrop::Light, 0, 0},
        {1280, 960, 15, -15, 10, PhotoForm::Colour, Backdrop::Textured, 1, 4},
        {2000, 1500, 20, 10, -5, PhotoForm::Grey, Backdrop::Light, 1, 4},
        {2000, 1500, -10, 20, 3, PhotoForm::Palette, Backdrop::Dark, 0, 0},
    };
    for (const PhotoCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " tilt " << c.tiltX
                                        << "," << c.tiltY << " turn " << c.turn << " form "
                                        << int(c.form) << " backdrop " << int(c.backdrop));
        vqtest::CameraView view;
        view.width = c.width;
        view.height = c.height;
        view.tiltX = c.tiltX;
        view.tiltY = c.tiltY;
        view.turn = c.turn;
        view.form = c.form;
        view.backdrop = c.backdrop;
        view.blurSigma = c.blurSigma;
        view.noise = c.noise;
        view.face = vqtest::CardFace::Colour;
        const vqtest::CameraCardPhoto photo = vqtest::makeCardPhoto(view);
        int32_t x[4], y[4];
        cap::ChosenEdges edges;
        EXPECT_EQ(cap::searchSmartCorners(photo.image.get(), x, y, nullptr, &edges), 1);
        expectCornersNear(x, y, photo.X, photo.Y, 0.01 * std::max(c.width, c.height));
        // The chosen edges are in working pixels: a photo of 1280 is searched as it is, one of
        // 2000 at 1280.
        const double s = std::max(c.width, c.height) > 1280
                             ? 1280.0 / std::max(c.width, c.height)
                             : 1.0;
        // Each chosen edge's seed lies on its true edge, scaled by s.
        const cap::EdgeLine *chosen[4] = {&edges.top, &edges.right, &edges.bottom, &edges.left};
        for (int k = 0; k < 4; ++k) {
            const double x0 = s * photo.X[k], y0 = s * photo.Y[k];
            const double x1 = s * photo.X[(k + 1) % 4], y1 = s * photo.Y[(k + 1) % 4];
            const double d = std::fabs((x1 - x0) * (chosen[k]->seed.y - y0) -
                                       (y1 - y0) * (chosen[k]->seed.x - x0)) /
                             std::hypot(x1 - x0, y1 - y0);
            EXPECT_LE(d, 0.01 * 1280) << "edge " << k;
        }
    }
}

}  // namespace
