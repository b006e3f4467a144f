// Type 5 on camera photos of a card with their true corners rounded to pixels: the crop's
// proportions against the estimate and the card's, and the text rows where the card has them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "camera_photos.h"
#include "card_geometry.h"
#include "warpcrop_smart.h"

namespace {

using vqtest::Pict;

struct Corners {
    int32_t x[4], y[4];
};

Corners rounded(const vqtest::CameraCardPhoto &photo) {
    Corners c;
    for (int k = 0; k < 4; ++k) {
        c.x[k] = int32_t(std::lround(photo.X[k]));
        c.y[k] = int32_t(std::lround(photo.Y[k]));
    }
    return c;
}

double estimatedAspect(const Pict &image, const Corners &c) {
    const cap::QuadRect box = cap::calcQuadBoundingRect(c.x, c.y);
    double a, b;
    cap::estimateCardAspect(c.x, c.y, &a, &b, box.width(), box.height(), image->width,
                            image->height);
    return cap::aspectFromStretch(double(box.width()) / double(box.height()), a, b);
}

int greyAt(const Pict &p, int32_t x, int32_t y) {
    const unsigned char *q = p.row(y);
    if (p->depth == 24) return (q[3 * x] + q[3 * x + 1] + q[3 * x + 2]) / 3;
    return q[x];
}

// Each text row of the face, placed at its relative position in the crop, against the ink
// found within 8 pixels round it: every side within 2 pixels.
void expectRowsInPlace(const vqtest::CameraCardPhoto &photo, const Pict &cropped) {
    const double sx = (cropped->width - 1.0) / (photo.faceWidth - 1.0);
    const double sy = (cropped->height - 1.0) / (photo.faceHeight - 1.0);
    for (const vqtest::PageBox &row : photo.rows) {
        const double l = row.left * sx, t = row.top * sy, r = row.right * sx, b = row.bottom * sy;
        int32_t inkL = INT32_MAX, inkT = INT32_MAX, inkR = -1, inkB = -1;
        for (auto y = std::max<int32_t>(0, int32_t(t) - 8);
             y <= std::min<int32_t>(cropped->height - 1, int32_t(b) + 8); ++y) {
            for (auto x = std::max<int32_t>(0, int32_t(l) - 8);
                 x <= std::min<int32_t>(cropped->width - 1, int32_t(r) + 8); ++x) {
                if (greyAt(cropped, x, y) < 128) {
                    inkL = std::min(inkL, x), inkR = std::max(inkR, x);
                    inkT = std::min(inkT, y), inkB = std::max(inkB, y);
                }
            }
        }
        EXPECT_NEAR(inkL, l, 2);
        EXPECT_NEAR(inkT, t, 2);
        EXPECT_NEAR(inkR, r, 2);
        EXPECT_NEAR(inkB, b, 2);
    }
}

struct PhotoCase {
    int32_t width, height;
    double tiltX, tiltY, turn;
    vqtest::PhotoForm form;
    vqtest::CardFace face = vqtest::CardFace::Text;
    vqtest::Backdrop backdrop = vqtest::Backdrop::Dark;
    double blurSigma = 0, noise = 0;
};

void checkCardCrop(const PhotoCase &c) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " tilt " << c.tiltX << ","
                                    << c.tiltY << " turn " << c.turn << " form " << int(c.form));
    vqtest::CameraView view;
    view.width = c.width;
    view.height = c.height;
    view.tiltX = c.tiltX;
    view.tiltY = c.tiltY;
    view.turn = c.turn;
    view.form = c.form;
    view.face = c.face;
    view.backdrop = c.backdrop;
    view.blurSigma = c.blurSigma;
    view.noise = c.noise;
    const vqtest::CameraCardPhoto photo = vqtest::makeCardPhoto(view);
    const Corners corners = rounded(photo);
    const double aspect = estimatedAspect(photo.image, corners);
    EXPECT_NEAR(aspect / (91.0 / 55.0), 1, 0.01);
    Pict cropped;
    ASSERT_EQ(perspectiveDistortionCorrectionAndCrop(photo.image.get(), cropped.get(), corners.x,
                                                     corners.y, WC_CROP_CARD, nullptr),
              WC_OK);
    // Within one pixel on the side the estimate lengthened: the width against the estimate
    // times the height, or the height against the width over the estimate.
    const double wide = std::fabs(cropped->width - aspect * cropped->height);
    const double high = std::fabs(cropped->height - cropped->width / aspect);
    EXPECT_LE(std::min(wide, high), 1.0) << cropped->width << " x " << cropped->height;
    expectRowsInPlace(photo, cropped);
}

TEST(CardPhotoCrop, TiltedCardsOfSmallPhotosGetTheirProportionsBack) {
    const PhotoCase cases[] = {
        {1280, 960, 5, 5, 0, vqtest::PhotoForm::Colour},
        {1280, 960, 20, 10, 4, vqtest::PhotoForm::Grey},
        {1280, 960, -12, 25, -7, vqtest::PhotoForm::Colour},
        {1280, 960, 30, -30, 10, vqtest::PhotoForm::Grey},
        {1280, 960, 8, -18, -10, vqtest::PhotoForm::Colour},
        // A colour face (no rows recorded) on textured and light tables, blurred and noisy, in
        // the palette form: the corners alone decide.
        {1280, 960, 15, 22, 5, vqtest::PhotoForm::Palette, vqtest::CardFace::Colour,
         vqtest::Backdrop::Textured, 1.2, 4},
        {1280, 960, -24, 9, -2, vqtest::PhotoForm::Colour, vqtest::CardFace::Colour,
         vqtest::Backdrop::Light, 0.8, 2},
    };
    for (const PhotoCase &c : cases) checkCardCrop(c);
}

TEST(CardPhotoCrop, TiltedCardsOfLargePhotosGetTheirProportionsBack) {
    const PhotoCase cases[] = {
        {4000, 3000, 25, 15, 6, vqtest::PhotoForm::Colour},
        {4000, 3000, -10, 30, -3, vqtest::PhotoForm::Grey},
    };
    for (const PhotoCase &c : cases) checkCardCrop(c);
}

TEST(CardPhotoCrop, TiltAboutOneAxisTakesTheFallback) {
    vqtest::CameraView view;
    view.tiltX = 25;
    const vqtest::CameraCardPhoto photo = vqtest::makeCardPhoto(view);
    const Corners c = rounded(photo);
    ASSERT_EQ(c.y[0], c.y[1]);
    ASSERT_EQ(c.y[2], c.y[3]);
    double f, R;
    EXPECT_FALSE(cap::estimateCardCamera(c.x, c.y, view.width, view.height, &f, &R));
    // The fallback worked out here: the left and right edges lean apart.
    const double deg = 57.29577951308232;
    const double left = std::atan(double(c.x[3] - c.x[0]) / (c.y[3] - c.y[0])) * deg;
    const double right = std::atan(double(c.x[2] - c.x[1]) / (c.y[2] - c.y[1])) * deg;
    const double dV = std::fabs(left - right);
    const double W = std::max(c.x[1], c.x[2]) - std::min(c.x[0], c.x[3]) + 1;
    const double H = c.y[2] - c.y[0] + 1;
    double want;
    if (dV > 20) {
        want = W / H / (dV / 50 + 1);
    } else {
        const auto len = [&](int i, int j) { return std::hypot(c.x[j] - c.x[i], c.y[j] - c.y[i]); };
        const double rLen = (len(3, 2) + len(0, 1)) / (len(1, 2) + len(0, 3));
        const double rBox = W / H;
        want = rLen < rBox ? rBox / (rBox / rLen) : rBox * (rLen / rBox);
    }
    EXPECT_DOUBLE_EQ(estimatedAspect(photo.image, c), want);
}

}  // namespace
