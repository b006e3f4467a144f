// Transforms, images drawn through them and scaled, and the colour matrix.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/raster.h"
#include "raster_test_support.h"

namespace {

using platform::raster::Affine;
using platform::raster::ColorMatrix;
using platform::raster::Image;
using platform::raster::Pixel;
using platform::raster::Point;
using platform::raster::Sampling;

// An image whose pixel (x, y) is (x, y, x + y, 255) scaled to show position.
Image numbered(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, {uint8_t(x * 7), uint8_t(y * 11), uint8_t(x + y), 255});
        }
    }
    return image;
}

Image row(std::initializer_list<Pixel> pixels) {
    Image image(int(pixels.size()), 1);
    int x = 0;
    for (const Pixel &pixel : pixels) image.setPixel(x++, 0, pixel);
    return image;
}

using rastertest::expectNear;

TEST(RasterAffine, ComposesAppliesAndInverts) {
    const Affine move = Affine::translation(10, 20);
    const Affine turn = Affine::rotation(90);  // clockwise on screen: right goes down
    const Point turned = turn.apply({1, 0});
    EXPECT_NEAR(turned.x, 0, 1e-12);
    EXPECT_NEAR(turned.y, 1, 1e-12);
    const Affine both = turn.then(move);
    const Point moved = both.apply({1, 0});
    EXPECT_NEAR(moved.x, 10, 1e-12);
    EXPECT_NEAR(moved.y, 21, 1e-12);
    const Affine scaled = Affine::scaling(2, 4).then(move);
    const std::optional<Affine> back = scaled.inverse();
    ASSERT_TRUE(back);
    const Point there = scaled.apply({3, 5});
    EXPECT_EQ(back->apply(there), (Point{3, 5}));
    EXPECT_FALSE(Affine::scaling(0, 1).inverse());
    EXPECT_FALSE(Affine::translation(NAN, 0).inverse());
}

TEST(RasterTransform, QuarterTurnsAndMirrorsMoveWholePixels) {
    const Image source = numbered(5, 3);
    // A quarter turn clockwise about the origin, moved back onto a 3 x 5 canvas: (x, y) goes to
    // (2 - y, x).
    const Affine quarter = Affine::rotation(0, 1).then(Affine::translation(3, 0));
    for (Sampling sampling : {Sampling::Nearest, Sampling::Bilinear, Sampling::HighQuality}) {
        const Image turned = platform::raster::transformImage(source, 3, 5, quarter, sampling);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                ASSERT_EQ(turned.pixel(2 - y, x), source.pixel(x, y)) << x << "," << y;
            }
        }
    }
    // A mirror moved by whole pixels onto a larger canvas: the rest stays transparent.
    const Affine mirror = Affine::scaling(-1, 1).then(Affine::translation(7, 1));
    const Image mirrored =
        platform::raster::transformImage(source, 8, 5, mirror, Sampling::Bilinear);
    EXPECT_EQ(mirrored.pixel(6, 1), source.pixel(0, 0));
    EXPECT_EQ(mirrored.pixel(2, 3), source.pixel(4, 2));
    EXPECT_EQ(mirrored.pixel(1, 1), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(mirrored.pixel(7, 1), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(mirrored.pixel(4, 0), (Pixel{0, 0, 0, 0}));
    // Whole-pixel moves that leave the canvas entirely give the transparent image.
    const Image gone = platform::raster::transformImage(source, 4, 4, Affine::translation(9, 0),
                                                        Sampling::Bilinear);
    EXPECT_EQ(gone, Image(4, 4));
}

TEST(RasterTransform, AxisSwapsMoveEveryPixelWhereTheTransformSendsIt) {
    // 13 x 9: blocks of 4 x 4 and the rows and columns left over. Quarter turns both ways and
    // the two diagonal mirrors, placed so that part of the picture leaves the canvas.
    const Image source = numbered(13, 9);
    const Affine swaps[] = {Affine::rotation(0, 1), Affine::rotation(0, -1), Affine{0, 1, 1, 0},
                            Affine{0, -1, -1, 0}};
    for (const Affine &swap : swaps) {
        for (auto [dx, dy] : {std::pair{0.0, 0.0}, std::pair{5.0, -2.0}, std::pair{11.0, 13.0}}) {
            const Affine transform = swap.then(Affine::translation(dx, dy));
            const Image turned =
                platform::raster::transformImage(source, 10, 12, transform, Sampling::Bilinear);
            const Affine back = *transform.inverse();
            for (int v = 0; v < 12; ++v) {
                for (int u = 0; u < 10; ++u) {
                    const Point from = back.apply({u + 0.5, v + 0.5});
                    const int x = int(std::floor(from.x)), y = int(std::floor(from.y));
                    const Pixel expected =
                        x >= 0 && y >= 0 && x < 13 && y < 9 ? source.pixel(x, y) : Pixel{};
                    ASSERT_EQ(turned.pixel(u, v), expected)
                        << swap.yx << "," << swap.xy << " by " << dx << "," << dy << ": " << u
                        << "," << v;
                }
            }
        }
    }
}

TEST(RasterTransform, BilinearSamplingBlendsPremultipliedAndFadesAtTheEdges) {
    // Half a pixel to the right: inner pixels are the mean of two neighbours, the first pixel
    // half covered (straight colour kept), the last one too.
    const Image source = row({{0, 0, 0, 255}, {200, 100, 50, 255}, {100, 50, 250, 255}});
    const Image moved = platform::raster::transformImage(source, 4, 1, Affine::translation(0.5, 0),
                                                         Sampling::Bilinear);
    expectNear(moved.pixel(0, 0), {0, 0, 0, 128});
    expectNear(moved.pixel(1, 0), {100, 50, 25, 255});
    expectNear(moved.pixel(2, 0), {150, 75, 150, 255});
    expectNear(moved.pixel(3, 0), {100, 50, 250, 128});

    // A transparent neighbour does not darken a colour: red next to transparent black stays
    // red, only its alpha falls.
    const Image redAndClear = row({{255, 0, 0, 255}, {0, 0, 0, 0}});
    const Image blended = platform::raster::transformImage(
        redAndClear, 2, 1, Affine::translation(0.5, 0), Sampling::Bilinear);
    expectNear(blended.pixel(1, 0), {255, 0, 0, 128});

    // Nearest sampling takes the pixel under each centre (one on a border, the right one).
    const Image nearest = platform::raster::transformImage(
        source, 4, 1, Affine::translation(0.5, 0), Sampling::Nearest);
    EXPECT_EQ(nearest.pixel(0, 0), source.pixel(0, 0));
    EXPECT_EQ(nearest.pixel(2, 0), source.pixel(2, 0));
    EXPECT_EQ(nearest.pixel(3, 0), (Pixel{0, 0, 0, 0}));
}

TEST(RasterTransform, BilinearWeightsAreExactInsideAndAtTheBorder) {
    // Moved by (0.25, 0.5): every result pixel weighs its four neighbours 32:96 across and
    // 64:64 down, in 1/128; neighbours outside are transparent. Inner pixels and border pixels
    // are computed by separate paths, which must agree with the one sum.
    const Image source = numbered(4, 4);
    const Image moved = platform::raster::transformImage(
        source, 5, 5, Affine::translation(0.25, 0.5), Sampling::Bilinear);
    auto at = [&](int x, int y, int c) -> int {
        return x < 0 || y < 0 || x > 3 || y > 3 ? 0 : source.pixel(x, y)[size_t(c)];
    };
    for (int v = 0; v < 5; ++v) {
        for (int u = 0; u < 5; ++u) {
            Pixel expected{};
            int sums[4];
            for (int c = 0; c < 4; ++c) {
                sums[c] = (at(u - 1, v - 1, c) * 32 * 64 + at(u, v - 1, c) * 96 * 64 +
                           at(u - 1, v, c) * 32 * 64 + at(u, v, c) * 96 * 64 + 8192) >>
                          14;
            }
            const int alpha = sums[3];
            for (int c = 0; c < 3; ++c) {
                // Opaque source: premultiplied sums, made straight where alpha is partial.
                expected[size_t(c)] =
                    uint8_t(alpha == 0     ? 0
                            : alpha == 255 ? sums[c]
                                           : std::min(255, (sums[c] * 255 + alpha / 2) / alpha));
            }
            expected[3] = uint8_t(alpha);
            ASSERT_EQ(moved.pixel(u, v), expected) << u << "," << v;
        }
    }
}

TEST(RasterTransform, TurnsByOtherAnglesKeepTheCentreAndCoverage) {
    // A uniform opaque square turned by 30 degrees about its centre: the centre stays opaque and
    // uncoloured by the edges, the corners of the canvas are transparent, and the covered area
    // (the sum of alphas) stays the square's.
    Image square(40, 40);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) square.setPixel(x, y, {30, 60, 90, 255});
    }
    const Affine turn =
        Affine::translation(-20, -20).then(Affine::rotation(30)).then(Affine::translation(30, 30));
    const Image turned = platform::raster::transformImage(square, 60, 60, turn, Sampling::Bilinear);
    EXPECT_EQ(turned.pixel(30, 30), (Pixel{30, 60, 90, 255}));
    EXPECT_EQ(turned.pixel(1, 1), (Pixel{0, 0, 0, 0}));
    double covered = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            const Pixel pixel = turned.pixel(x, y);
            covered += pixel[3] / 255.0;
            if (pixel[3] >= 64) {
                EXPECT_NEAR(pixel[0], 30, 1) << x << "," << y;
            }
        }
    }
    EXPECT_NEAR(covered, 1600, 8);
}

TEST(RasterTransform, NothingToDrawGivesTheTransparentImage) {
    const Image source = numbered(4, 4);
    EXPECT_EQ(
        platform::raster::transformImage(source, 3, 2, Affine::scaling(0, 1), Sampling::Bilinear),
        Image(3, 2));
    EXPECT_EQ(platform::raster::transformImage(Image(), 3, 2, Affine(), Sampling::Bilinear),
              Image(3, 2));
    const Affine far = Affine::translation(1e300, 0.5);
    EXPECT_EQ(platform::raster::transformImage(source, 3, 2, far, Sampling::Bilinear), Image(3, 2));
    EXPECT_THROW(platform::raster::transformImage(source, -1, 2, Affine(), Sampling::Bilinear),
                 std::invalid_argument);
}

TEST(RasterScale, AreaAveragingSharesPixelsByCoverage) {
    // 3 pixels onto 2: the first result covers 1 1/2 source pixels.
    const Image three = row({{0, 0, 0, 255}, {90, 30, 60, 255}, {180, 240, 120, 255}});
    const Image two = platform::raster::scaleImage(three, 2, 1, Sampling::HighQuality);
    EXPECT_EQ(two.pixel(0, 0), (Pixel{30, 10, 20, 255}));
    EXPECT_EQ(two.pixel(1, 0), (Pixel{150, 170, 100, 255}));

    // Both axes at once: 4 x 4 onto 2 x 2 averages 2 x 2 blocks.
    Image blocks(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            blocks.setPixel(x, y, {uint8_t(40 * x), uint8_t(40 * y), 0, 255});
    }
    const Image halved = platform::raster::scaleImage(blocks, 2, 2, Sampling::HighQuality);
    EXPECT_EQ(halved.pixel(0, 0), (Pixel{20, 20, 0, 255}));
    EXPECT_EQ(halved.pixel(1, 1), (Pixel{100, 100, 0, 255}));

    // Premultiplied: red and transparent average to red at half alpha.
    const Image redAndClear = row({{255, 0, 0, 255}, {0, 0, 255, 0}});
    expectNear(platform::raster::scaleImage(redAndClear, 1, 1, Sampling::HighQuality).pixel(0, 0),
               {255, 0, 0, 128});
}

TEST(RasterScale, EnlargingInterpolatesBetweenCentres) {
    const Image two = row({{0, 0, 0, 255}, {200, 100, 40, 255}});
    for (Sampling sampling : {Sampling::Bilinear, Sampling::HighQuality}) {
        const Image four = platform::raster::scaleImage(two, 4, 1, sampling);
        EXPECT_EQ(four.pixel(0, 0), (Pixel{0, 0, 0, 255}));
        EXPECT_EQ(four.pixel(1, 0), (Pixel{50, 25, 10, 255}));
        EXPECT_EQ(four.pixel(2, 0), (Pixel{150, 75, 30, 255}));
        EXPECT_EQ(four.pixel(3, 0), (Pixel{200, 100, 40, 255}));
    }
    const Image nearest = platform::raster::scaleImage(two, 4, 2, Sampling::Nearest);
    EXPECT_EQ(nearest.pixel(1, 1), two.pixel(0, 0));
    EXPECT_EQ(nearest.pixel(2, 0), two.pixel(1, 0));
}

TEST(RasterScale, SameSizeEmptyAndRefusedSizes) {
    const Image source = numbered(6, 4);
    EXPECT_EQ(platform::raster::scaleImage(source, 6, 4, Sampling::HighQuality), source);
    EXPECT_EQ(platform::raster::scaleImage(Image(), 3, 3, Sampling::HighQuality), Image(3, 3));
    EXPECT_EQ(platform::raster::scaleImage(source, 0, 3, Sampling::HighQuality), Image(0, 3));
    EXPECT_THROW(platform::raster::scaleImage(source, 40000, 3, Sampling::HighQuality),
                 std::invalid_argument);
    // A uniform image stays uniform, shrunk or enlarged, in both directions at once.
    Image grey(7, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) grey.setPixel(x, y, {77, 77, 77, 255});
    }
    for (auto [width, height] : {std::pair{3, 2}, std::pair{13, 11}, std::pair{3, 11}}) {
        const Image scaled =
            platform::raster::scaleImage(grey, width, height, Sampling::HighQuality);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) ASSERT_EQ(scaled.pixel(x, y), (Pixel{77, 77, 77, 255}));
        }
    }
}

TEST(RasterColorMatrix, WeighsChannelsAndClamps) {
    const Image source = row({{200, 100, 50, 128}, {255, 255, 255, 255}});
    ColorMatrix halfRed{{{0.5f, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}}};
    const Image filtered = platform::raster::colorMatrix(source, halfRed);
    EXPECT_EQ(filtered.pixel(0, 0), (Pixel{100, 100, 50, 128}));
    EXPECT_EQ(filtered.pixel(1, 0), (Pixel{128, 255, 255, 255}));
    // Bias and mixing, clamped to the range: red gets blue's value plus 0.25, green goes below 0.
    ColorMatrix mixed{{{0, 0, 1, 0, 0.25f}, {-1, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 1}}};
    const Image swapped = platform::raster::colorMatrix(source, mixed);
    EXPECT_EQ(swapped.pixel(0, 0), (Pixel{114, 0, 50, 255}));
    EXPECT_EQ(swapped.pixel(1, 0), (Pixel{255, 0, 255, 255}));
}

}  // namespace
