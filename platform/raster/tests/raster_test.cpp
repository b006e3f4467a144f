// RGBA images, drawing on the canvas and PNG files.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/raster.h"
#include "raster_test_support.h"

namespace {

using platform::raster::Canvas;
using platform::raster::Color;
using platform::raster::Image;
using platform::raster::Pixel;

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

std::string home() {
    return std::getenv("HOME");
}

using rastertest::expectNear;

TEST(RasterImage, SizesAndPixels) {
    Image image(3, 2);
    EXPECT_EQ(image.pixels().size(), 24u);
    EXPECT_EQ(image.pixel(2, 1), (Pixel{0, 0, 0, 0}));
    image.setPixel(2, 1, {1, 2, 3, 4});
    EXPECT_EQ(image.pixel(2, 1), (Pixel{1, 2, 3, 4}));
    EXPECT_EQ(image.pixels()[20], 1);
    EXPECT_THROW(image.pixel(3, 0), std::out_of_range);
    EXPECT_THROW(image.setPixel(0, -1, {}), std::out_of_range);
    EXPECT_THROW(Image(-1, 2), std::invalid_argument);
    EXPECT_THROW(Canvas(40000, 2), std::invalid_argument);
    EXPECT_EQ(Image().width(), 0);
}

TEST(RasterCanvas, StartsTransparentAndFills) {
    Canvas canvas(4, 4);
    EXPECT_EQ(canvas.image().pixel(1, 1), (Pixel{0, 0, 0, 0}));
    canvas.fill(platform::raster::kWhite);
    EXPECT_EQ(canvas.image().pixel(3, 3), (Pixel{255, 255, 255, 255}));
    canvas.fill({0, 0, 1, 0.5});  // fill replaces: a translucent canvas
    expectNear(canvas.image().pixel(0, 0), {0, 0, 255, 128});
}

TEST(RasterCanvas, StrokesHaveRoundCapsJoinsAndAlpha) {
    Canvas canvas(60, 40);
    canvas.fill(platform::raster::kWhite);
    // A horizontal line from (10, 20) to (40, 20), 9 wide: round caps reach 4.5 beyond the ends.
    canvas.strokePolyline({{10, 20}, {40, 20}}, 9, kRed);
    Image image = canvas.image();
    EXPECT_EQ(image.pixel(25, 20), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(image.pixel(25, 23), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(image.pixel(25, 26), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(image.pixel(7, 20), (Pixel{255, 0, 0, 255}));      // inside the cap
    EXPECT_EQ(image.pixel(5, 15), (Pixel{255, 255, 255, 255}));  // the cap's corner stays white
    EXPECT_EQ(image.pixel(3, 20), (Pixel{255, 255, 255, 255}));

    // A half-transparent blue stroke over the red one and over white.
    canvas.strokePolyline({{25, 5}, {25, 35}}, 5, {0, 0, 1, 0.5});
    image = canvas.image();
    expectNear(image.pixel(25, 20), {128, 0, 128, 255});
    expectNear(image.pixel(25, 10), {128, 128, 255, 255});

    // A right-angle turn at (30, 30), 11 wide: a round join covers the outer corner's arc
    // (radius 5.5), beyond a bevel's diagonal, but not the square a mitre would fill.
    Canvas corner(40, 40);
    corner.fill(platform::raster::kWhite);
    corner.strokePolyline({{10, 30}, {30, 30}, {30, 10}}, 11, kBlue);
    Image turned = corner.image();
    EXPECT_EQ(turned.pixel(32, 32), (Pixel{0, 0, 255, 255}));
    EXPECT_LT(turned.pixel(33, 33)[0], 64);  // mostly covered; a bevel leaves it white
    EXPECT_EQ(turned.pixel(35, 35), (Pixel{255, 255, 255, 255}));
}

TEST(RasterCanvas, DegenerateStrokesDrawNothing) {
    Canvas canvas(20, 20);
    canvas.fill(platform::raster::kWhite);
    Image before = canvas.image();
    canvas.strokePolyline({}, 5, kRed);
    canvas.strokePolyline({{10, 10}}, 5, kRed);
    canvas.strokePolyline({{2, 2}, {18, 18}}, 0, kRed);
    EXPECT_EQ(canvas.image(), before);
}

TEST(RasterCanvas, ImagesAreDrawnScaled) {
    Image source(2, 1);
    source.setPixel(0, 0, {255, 0, 0, 255});
    source.setPixel(1, 0, {0, 0, 255, 255});
    Canvas canvas(40, 20);
    canvas.fill(platform::raster::kWhite);
    canvas.drawImage(source, {0, 0, 40, 20});
    Image image = canvas.image();
    EXPECT_EQ(image.pixel(2, 2), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(image.pixel(2, 18), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(image.pixel(37, 10), (Pixel{0, 0, 255, 255}));

    // Into a part of the canvas, half opaque: the rest stays white.
    Canvas part(40, 20);
    part.fill(platform::raster::kWhite);
    part.drawImage(source, {20, 0, 20, 10}, 0.5);
    Image drawn = part.image();
    EXPECT_EQ(drawn.pixel(5, 5), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(drawn.pixel(30, 15), (Pixel{255, 255, 255, 255}));
    expectNear(drawn.pixel(21, 5), {255, 128, 128, 255});
    part.drawImage(Image(), {0, 0, 40, 20});  // nothing
    EXPECT_EQ(part.image(), drawn);
}

TEST(RasterCanvas, ImagesAreDrawnThroughTransforms) {
    Image source(3, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            source.setPixel(x, y, {uint8_t(80 * x), uint8_t(100 * y), 7, 255});
    }
    // A quarter turn clockwise placed at (5, 1), nearest: (x, y) lands on (6 - y, 1 + x), as
    // transformImage puts it; copy keeps the white around the picture.
    const platform::raster::Affine quarter =
        platform::raster::Affine::rotation(0, 1).then(platform::raster::Affine::translation(7, 1));
    Canvas canvas(10, 6);
    canvas.fill(platform::raster::kWhite);
    canvas.drawImage(source, quarter, platform::raster::Compositing::Copy,
                     platform::raster::Sampling::Nearest);
    const Image drawn = canvas.image();
    const Image moved = platform::raster::transformImage(source, 10, 6, quarter,
                                                         platform::raster::Sampling::Nearest);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(drawn.pixel(6 - y, 1 + x), source.pixel(x, y));
            EXPECT_EQ(moved.pixel(6 - y, 1 + x), source.pixel(x, y));
        }
    }
    EXPECT_EQ(drawn.pixel(4, 2), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(drawn.pixel(7, 2), (Pixel{255, 255, 255, 255}));

    // Copy replaces, source-over blends: a half-transparent image over red.
    Image glass(2, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) glass.setPixel(x, y, {0, 0, 255, 128});
    }
    for (auto [compositing, expected] :
         {std::pair{platform::raster::Compositing::Copy, Pixel{0, 0, 255, 128}},
          std::pair{platform::raster::Compositing::SourceOver, Pixel{127, 0, 128, 255}}}) {
        Canvas red(4, 4);
        red.fill(kRed);
        red.drawImage(glass, platform::raster::Affine::translation(1, 1), compositing,
                      platform::raster::Sampling::Bilinear);
        expectNear(red.image().pixel(2, 2), expected);
        EXPECT_EQ(red.image().pixel(0, 0), (Pixel{255, 0, 0, 255}));
    }
    // Nothing for a transform that flattens the image.
    canvas.drawImage(source, platform::raster::Affine::scaling(0, 2),
                     platform::raster::Compositing::Copy, platform::raster::Sampling::Nearest);
    EXPECT_EQ(canvas.image(), drawn);
}

TEST(RasterCanvas, PartsOfImagesStretchWithTheirEdgeColours) {
    // A 4 x 1 source; its middle two pixels stretched over 8 x 3 keep their colours to the
    // rectangle's border (the pixels beside the part never bleed in).
    const Image source = [] {
        Image image(4, 1);
        image.setPixel(0, 0, {255, 0, 0, 255});
        image.setPixel(1, 0, {0, 200, 0, 255});
        image.setPixel(2, 0, {0, 0, 200, 255});
        image.setPixel(3, 0, {255, 0, 0, 255});
        return image;
    }();
    Canvas canvas(12, 5);
    canvas.fill(platform::raster::kWhite);
    canvas.drawImage(source, {1, 0, 2, 1}, {2, 1, 8, 3}, platform::raster::Compositing::SourceOver,
                     platform::raster::Sampling::Bilinear);
    const Image drawn = canvas.image();
    for (int y = 1; y < 4; ++y) {
        EXPECT_EQ(drawn.pixel(2, y), (Pixel{0, 200, 0, 255}));
        EXPECT_EQ(drawn.pixel(9, y), (Pixel{0, 0, 200, 255}));
    }
    EXPECT_EQ(drawn.pixel(1, 2), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(drawn.pixel(10, 2), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(drawn.pixel(5, 0), (Pixel{255, 255, 255, 255}));
    // Parts that are empty or leave the image draw nothing.
    for (platform::raster::Rect from :
         {platform::raster::Rect{1, 0, 0, 1}, platform::raster::Rect{3, 0, 2, 1},
          platform::raster::Rect{-1, 0, 2, 1}}) {
        canvas.drawImage(source, from, {0, 0, 12, 5}, platform::raster::Compositing::Copy,
                         platform::raster::Sampling::Nearest);
        EXPECT_EQ(canvas.image(), drawn);
    }
}

TEST(RasterCanvas, DrawsIntoACallersContext) {
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 6, 4);
    cairo_t *context = cairo_create(surface);
    cairo_translate(context, 2, 1);  // the caller's own user space is honoured
    {
        Canvas canvas(context);
        EXPECT_EQ(canvas.width(), 6);
        EXPECT_EQ(canvas.height(), 4);
        Image dot(1, 1);
        dot.setPixel(0, 0, {10, 20, 30, 255});
        canvas.drawImage(dot, {0, 0, 1, 1}, platform::raster::Rect{0, 0, 2, 2},
                         platform::raster::Compositing::SourceOver,
                         platform::raster::Sampling::Nearest);
        const Image drawn = canvas.image();
        EXPECT_EQ(drawn.pixel(2, 1), (Pixel{10, 20, 30, 255}));
        EXPECT_EQ(drawn.pixel(3, 2), (Pixel{10, 20, 30, 255}));
        EXPECT_EQ(drawn.pixel(1, 1), (Pixel{0, 0, 0, 0}));
    }
    // The caller still owns a working context, in the state it left it.
    double x = 0, y = 0;
    cairo_user_to_device(context, &x, &y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(cairo_status(context), CAIRO_STATUS_SUCCESS);
    cairo_destroy(context);
    cairo_surface_destroy(surface);

    // A target that is no image surface draws, but has no size or pixels of its own.
    cairo_surface_t *recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t *recorder = cairo_create(recording);
    {
        Canvas canvas(recorder);
        EXPECT_EQ(canvas.width(), 0);
        canvas.fill(kRed);
        EXPECT_EQ(canvas.image(), Image());
    }
    cairo_destroy(recorder);
    cairo_surface_destroy(recording);
    EXPECT_THROW(Canvas(static_cast<cairo_t *>(nullptr)), std::invalid_argument);
}

TEST(RasterPng, ImagesRoundTripThroughFiles) {
    Image image(5, 3);
    image.setPixel(0, 0, {255, 0, 0, 255});
    image.setPixel(4, 2, {10, 200, 30, 255});
    image.setPixel(2, 1, {0, 0, 255, 128});  // translucent: stored straight
    const std::string path = home() + "/image.png";
    ASSERT_TRUE(platform::raster::writePng(image, path));
    std::optional<Image> read = platform::raster::readPng(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width(), 5);
    EXPECT_EQ(read->height(), 3);
    EXPECT_EQ(read->pixel(0, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(read->pixel(4, 2), (Pixel{10, 200, 30, 255}));
    expectNear(read->pixel(2, 1), {0, 0, 255, 128});
    EXPECT_EQ(read->pixel(1, 1), (Pixel{0, 0, 0, 0}));

    EXPECT_FALSE(platform::raster::writePng(Image(), home() + "/empty.png"));
    EXPECT_FALSE(platform::raster::writePng(image, home() + "/missing/folder/image.png"));
    EXPECT_FALSE(platform::raster::readPng(home() + "/absent.png"));
    std::ofstream(home() + "/bad.png") << "not a png";
    EXPECT_FALSE(platform::raster::readPng(home() + "/bad.png"));
}

}  // namespace
