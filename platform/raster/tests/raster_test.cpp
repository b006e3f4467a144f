// RGBA images, drawing on the canvas and PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/raster.h"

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

// Components within one step of each other.
void expectNear(Pixel actual, Pixel expected, int tolerance = 1) {
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance)
            << "component " << i << ": " << int(actual[0]) << "," << int(actual[1]) << ","
            << int(actual[2]) << "," << int(actual[3]);
    }
}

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
