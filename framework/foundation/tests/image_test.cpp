// The card-image toolbox: nine-part drawing, turning, resizing, encoding, the blank test, the
// grey histogram, RGB565 and the colour filter.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>

// After <cstdio>: libjpeg's header needs size_t and FILE.
#include <jpeglib.h>

#include "image_test_support.h"
#include "vq/zq_image.h"

namespace {

using platform::raster::Canvas;
using platform::raster::Rect;
using vq::ZQImage;
using vqtest::Image;
using vqtest::ImageHold;
using vqtest::paintedImage;
using vqtest::Pixel;
using vqtest::plainImage;

constexpr Pixel kWhite{255, 255, 255, 255};
constexpr Pixel kBlack{0, 0, 0, 255};
constexpr Pixel kClear{0, 0, 0, 0};

// ---- Turning ----

TEST(ZQImageRotate, CanvasSizes) {
    const ImageHold image = plainImage(300, 200, kWhite);
    struct Case {
        int64_t angle;
        int width, height;
    };
    for (const Case &c : {Case{90, 200, 300}, Case{270, 200, 300}, Case{180, 300, 200},
                          Case{-90, 300, 200}, Case{450, 300, 200}, Case{3, 300, 200}}) {
        const ImageHold turned = ZQImage::rotateImage(image, c.angle);
        ASSERT_TRUE(turned) << c.angle;
        EXPECT_NE(turned, image) << c.angle;
        EXPECT_EQ(turned->width(), c.width) << c.angle;
        EXPECT_EQ(turned->height(), c.height) << c.angle;
    }
    EXPECT_EQ(ZQImage::rotateImage(image, 0), image);
    EXPECT_EQ(ZQImage::rotateImage(nullptr, 90), nullptr);
    const ImageHold empty = std::make_shared<Image>(0, 5);
    EXPECT_EQ(ZQImage::rotateImage(empty, 90), empty);

    // At -90 the turned picture is 200 wide and 300 high on the 300 x 200 canvas: its top and
    // bottom are cut off and the canvas's sides stay transparent.
    const ImageHold cut = ZQImage::rotateImage(image, -90);
    EXPECT_EQ(cut->pixel(10, 100), kClear);
    EXPECT_EQ(cut->pixel(289, 10), kClear);
    EXPECT_EQ(cut->pixel(50, 0), kWhite);
    EXPECT_EQ(cut->pixel(249, 199), kWhite);
    EXPECT_EQ(cut->pixel(250, 100), kClear);
}

// Where the drawing transform sends the centre of pixel (x, y), worked in the y-up drawing
// system: translate by (-W/2, -H/2), rotate by -angle, translate by half the canvas.
std::pair<int, int> landing(int x, int y, int W, int H, int64_t angle, int canvasW, int canvasH) {
    const double px = x + 0.5 - W / 2.0, py = (H - (y + 0.5)) - H / 2.0;
    const double a = -double(angle) * std::numbers::pi / 180;
    const double qx = px * std::cos(a) - py * std::sin(a) + canvasW / 2.0;
    const double qy = px * std::sin(a) + py * std::cos(a) + canvasH / 2.0;
    return {int(std::floor(qx)), int(std::floor(canvasH - qy))};
}

TEST(ZQImageRotate, MarkedPixelsLandWhereTheTransformSendsThem) {
    const int W = 300, H = 200;
    for (int64_t angle : {90, 180, 270, -90}) {
        for (auto [x, y] : {std::pair{0, 0}, std::pair{299, 0}, std::pair{123, 45},
                            std::pair{200, 150}, std::pair{150, 100}}) {
            const ImageHold marked = paintedImage(W, H, [&](int px, int py) {
                return px == x && py == y ? Pixel{255, 0, 0, 255} : kWhite;
            });
            const ImageHold turned = ZQImage::rotateImage(marked, angle);
            const auto [tx, ty] = landing(x, y, W, H, angle, turned->width(), turned->height());
            if (tx < 0 || ty < 0 || tx >= turned->width() || ty >= turned->height()) {
                continue;  // cut off at -90
            }
            EXPECT_EQ(turned->pixel(tx, ty), (Pixel{255, 0, 0, 255}))
                << angle << ": " << x << "," << y << " to " << tx << "," << ty;
        }
    }
}

TEST(ZQImageRotate, RightAnglesMovePixelsExactly) {
    const ImageHold image =
        paintedImage(31, 20, [](int x, int y) { return vqtest::cardPixel(x, y); });
    EXPECT_EQ(*ZQImage::rotateImage(ZQImage::rotateImage(image, 90), 270), *image);
    EXPECT_EQ(*ZQImage::rotateImage(ZQImage::rotateImage(image, 180), 180), *image);
    EXPECT_EQ(*ZQImage::rotateImage(image, 360), *image);
    // A quarter turn clockwise: the top-left pixel goes to the top-right corner.
    const ImageHold turned = ZQImage::rotateImage(image, 90);
    EXPECT_EQ(turned->pixel(19, 0), image->pixel(0, 0));
    EXPECT_EQ(turned->pixel(0, 30), image->pixel(30, 19));
    // An odd difference between picture and canvas: the picture sits half a pixel up and left,
    // every pixel whole.
    const ImageHold cut = ZQImage::rotateImage(image, -90);
    int opaque = 0;
    for (int y = 0; y < cut->height(); ++y) {
        for (int x = 0; x < cut->width(); ++x) {
            const uint8_t alpha = cut->pixel(x, y)[3];
            EXPECT_TRUE(alpha == 0 || alpha == 255);
            opaque += alpha == 255;
        }
    }
    EXPECT_EQ(opaque, 20 * 20);
}

TEST(ZQImageRotate, OtherAnglesTurnClockwiseSmoothly) {
    // A black bar along the top of a white image, turned by 10 degrees clockwise: the bar's
    // right end goes down, its left end up.
    const ImageHold image =
        paintedImage(200, 100, [](int, int y) { return y >= 40 && y < 50 ? kBlack : kWhite; });
    const ImageHold turned = ZQImage::rotateImage(image, 10);
    EXPECT_EQ(turned->pixel(100, 45), kBlack);
    EXPECT_EQ(turned->pixel(170, 45), kWhite);
    EXPECT_EQ(turned->pixel(170, 57), kBlack);
    EXPECT_EQ(turned->pixel(30, 33), kBlack);
    EXPECT_EQ(turned->pixel(0, 0), kClear);
    // Bilinear: grey steps along the bar's edges.
    int greys = 0;
    for (int y = 0; y < 100; ++y) {
        const Pixel pixel = turned->pixel(100, y);
        greys += pixel[0] > 0 && pixel[0] < 255;
    }
    EXPECT_GE(greys, 2);
}

// ---- Resizing ----

TEST(ZQImageResize, FitsInsideTheMaximum) {
    struct Case {
        int width, height;
        int64_t maxWidth, maxHeight;
        int expectedWidth, expectedHeight;
    };
    for (const Case &c : {Case{800, 800, 400, 240, 240, 240}, Case{1000, 100, 400, 240, 400, 40},
                          Case{100, 1000, 400, 240, 24, 240}, Case{401, 240, 400, 240, 400, 239}}) {
        const ImageHold image = plainImage(c.width, c.height, kWhite);
        const ImageHold fitted = ZQImage::resizeImage(image, c.maxWidth, c.maxHeight);
        ASSERT_TRUE(fitted) << c.width << "x" << c.height;
        EXPECT_EQ(fitted->width(), c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(fitted->height(), c.expectedHeight) << c.width << "x" << c.height;
    }
    const ImageHold small = plainImage(300, 200, kWhite);
    EXPECT_EQ(ZQImage::resizeImage(small, 400, 240), small);
    EXPECT_EQ(ZQImage::resizeImage(small, 300, 200), small);
    EXPECT_EQ(ZQImage::resizeImage(nullptr, 400, 240), nullptr);
    EXPECT_EQ(ZQImage::resizeImage(small, 0, 240), nullptr);  // nothing left to draw on
}

TEST(ZQImageResize, StretchesToASizeOfWholePixels) {
    const ImageHold image = plainImage(300, 200, {10, 20, 30, 255});
    EXPECT_EQ(ZQImage::resizeImage(image, ZQImage::Size{300, 200}), image);
    EXPECT_EQ(ZQImage::resizeImage(image, ZQImage::Size{300.9, 200.2}), image);
    const ImageHold stretched = ZQImage::resizeImage(image, ZQImage::Size{451.7, 99.9});
    ASSERT_TRUE(stretched);
    EXPECT_EQ(stretched->width(), 451);
    EXPECT_EQ(stretched->height(), 99);
    EXPECT_EQ(stretched->pixel(450, 98), (Pixel{10, 20, 30, 255}));
    for (ZQImage::Size refused :
         {ZQImage::Size{0, 10}, ZQImage::Size{10, -3}, ZQImage::Size{0.9, 10},
          ZQImage::Size{NAN, 10}, ZQImage::Size{INFINITY, 10}, ZQImage::Size{40000, 10}}) {
        EXPECT_EQ(ZQImage::resizeImage(image, refused), nullptr) << refused.width;
    }
    EXPECT_EQ(ZQImage::resizeImage(nullptr, ZQImage::Size{10, 10}), nullptr);
}

// ---- RGB bytes ----

TEST(ZQImageBitmap, SizesRoundToFortyAndRowsComeBottomFirst) {
    struct Case {
        int width, height;
        int64_t expectedWidth, expectedHeight;
    };
    for (const Case &c :
         {Case{1000, 600, 1600, 960}, Case{1000, 601, 1600, 1000}, Case{500, 500, 1600, 1600},
          Case{600, 1000, 960, 1600}, Case{2000, 10, 1600, 40}}) {
        // Top half red, bottom half blue.
        const ImageHold image = paintedImage(c.width, c.height, [&](int, int y) {
            return y < c.height / 2 ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 255, 255};
        });
        int64_t width = -1, height = -1;
        const ZQImage::Data bytes = ZQImage::getBitmapBytes(image, width, height);
        EXPECT_EQ(width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(height, c.expectedHeight) << c.width << "x" << c.height;
        ASSERT_EQ(bytes.size(), size_t(width * height * 3));  // 4,608,000 for 1000 x 600
        // The first bytes are the bottom row (blue), the last the top row (red).
        EXPECT_EQ(bytes[0], 0);
        EXPECT_EQ(bytes[2], 255);
        EXPECT_EQ(bytes[bytes.size() - 3], 255);
        EXPECT_EQ(bytes[bytes.size() - 1], 0);
    }
    int64_t width = -1, height = -1;
    EXPECT_TRUE(ZQImage::getBitmapBytes(nullptr, width, height).empty());
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

// ---- The blank test and the histogram ----

TEST(ZQImageBlank, WhiteSidesAndAbsentImagesAreBlank) {
    EXPECT_TRUE(ZQImage::isBlankImage(nullptr));
    EXPECT_TRUE(ZQImage::isBlankImage(plainImage(1200, 700, {250, 250, 245, 255})));
    // Dark marks at the border lie in the margin and do not count.
    const ImageHold framed =
        paintedImage(400, 240, [](int x, int y) { return x < 15 || y < 15 ? kBlack : kWhite; });
    EXPECT_TRUE(ZQImage::isBlankImage(framed));
}

TEST(ZQImageBlank, ACardWithTextIsNotBlank) {
    // Lines of dark strokes across a white card.
    const ImageHold card = paintedImage(1000, 600, [](int x, int y) {
        const bool line = (y / 20) % 3 == 1 && (x / 7) % 2 == 0 && x > 100 && x < 900;
        return line ? Pixel{20, 20, 20, 255} : kWhite;
    });
    EXPECT_FALSE(ZQImage::isBlankImage(card));
}

TEST(ZQImageBlank, TheThresholdIsAboveNinetyNineAndAHalfPercent) {
    // 200 x 30: margin 10, so 180 x 10 = 1800 pixels are counted; 9 of them dark is exactly
    // 0.5 %.
    for (auto [dark, blank] : {std::pair{8, true}, std::pair{9, false}, std::pair{0, true}}) {
        const ImageHold image = paintedImage(200, 30, [&](int x, int y) {
            return y == 15 && x >= 50 && x < 50 + dark ? kBlack : kWhite;
        });
        EXPECT_EQ(ZQImage::isBlankImage(image), blank) << dark;
    }
    // Too small for anything to be counted: not blank.
    EXPECT_FALSE(ZQImage::isBlankImage(plainImage(3000, 2, kWhite)));
    EXPECT_FALSE(ZQImage::isBlankImage(std::make_shared<Image>()));
}

TEST(ZQImageGrayMap, LevelsAndMargins) {
    // Columns of grey 0, 100, 200 and 255.
    const uint8_t greys[] = {0, 100, 200, 255};
    const ImageHold image = paintedImage(8, 3, [&](int x, int) {
        const uint8_t g = greys[x / 2];
        return Pixel{g, g, g, 255};
    });
    EXPECT_EQ(ZQImage::makeGrayMap(image, 3, 0),
              (std::map<int64_t, int64_t>{{0, 6}, {85, 6}, {170, 12}}));
    EXPECT_EQ(ZQImage::makeGrayMap(image, 0, 0),
              (std::map<int64_t, int64_t>{{0, 6}, {100, 6}, {200, 6}, {255, 6}}));
    EXPECT_EQ(ZQImage::makeGrayMap(image, 1, 1), (std::map<int64_t, int64_t>{{0, 6}}));
    EXPECT_EQ(ZQImage::makeGrayMap(image, 1000, 0), (std::map<int64_t, int64_t>{{0, 24}}));
    // The brightness truncates: (10 + 20 + 31) / 3 is 20.
    EXPECT_EQ(ZQImage::makeGrayMap(plainImage(2, 2, {10, 20, 31, 255}), 0, 0),
              (std::map<int64_t, int64_t>{{20, 4}}));
    for (int64_t margin : {int64_t(4), int64_t(1) << 62, int64_t(-1)}) {
        EXPECT_TRUE(ZQImage::makeGrayMap(plainImage(8, 20, kWhite), 3, margin).empty()) << margin;
    }
    EXPECT_TRUE(ZQImage::makeGrayMap(nullptr, 3, 0).empty());
}

// ---- RGB565 ----

TEST(ZQImageRgb565, ValuesBothWays) {
    EXPECT_EQ(ZQImage::rgb565DataFromImage(plainImage(1, 1, {255, 0, 0, 255}), 1, 1),
              (ZQImage::Data{0x00, 0xF8}));
    EXPECT_EQ(ZQImage::rgb565DataFromImage(plainImage(1, 1, {0, 255, 0, 255}), 1, 1),
              (ZQImage::Data{0xE0, 0x07}));
    EXPECT_EQ(ZQImage::rgb565DataFromImage(plainImage(1, 1, {7, 3, 255, 255}), 1, 1),
              (ZQImage::Data{0x1F, 0x00}));
    struct Case {
        ZQImage::Data bytes;
        Pixel pixel;
    };
    for (const Case &c :
         {Case{{0x00, 0xF8}, {0, 0, 247, 255}}, Case{{0xFF, 0xFF}, {247, 251, 247, 255}},
          Case{{0x1F, 0x00}, {247, 0, 0, 255}}, Case{{0xE0, 0x07}, {0, 251, 0, 255}},
          Case{{0x01, 0x08}, {7, 0, 7, 255}}}) {
        const ImageHold image = ZQImage::imageFromRgb565Data(c.bytes, 1, 1);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixel(0, 0), c.pixel) << int(c.bytes[0]) << " " << int(c.bytes[1]);
    }
}

TEST(ZQImageRgb565, RowsFromTheTopAndRedAndBlueExchanged) {
    const ImageHold image = paintedImage(3, 2, [](int x, int y) {
        return Pixel{uint8_t(200 - 50 * x), uint8_t(100 + 60 * y), uint8_t(40 + 30 * x), 255};
    });
    const ZQImage::Data data = ZQImage::rgb565DataFromImage(image, 3, 2);
    ASSERT_EQ(data.size(), 12u);
    const ImageHold back = ZQImage::imageFromRgb565Data(data, 3, 2);
    ASSERT_TRUE(back);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const Pixel in = image->pixel(x, y), out = back->pixel(x, y);
            EXPECT_EQ(out[0], (in[2] / 8) * 255 / 32) << x << "," << y;
            EXPECT_EQ(out[1], (in[1] / 4) * 255 / 64) << x << "," << y;
            EXPECT_EQ(out[2], (in[0] / 8) * 255 / 32) << x << "," << y;
        }
    }
    // Another size: the image is stretched first (a uniform image stays uniform).
    EXPECT_EQ(ZQImage::rgb565DataFromImage(plainImage(5, 5, {255, 0, 0, 255}), 2, 1),
              (ZQImage::Data{0x00, 0xF8, 0x00, 0xF8}));
}

TEST(ZQImageRgb565, RefusedBlocksAndSizes) {
    const ZQImage::Data four(8, 0xFF);
    EXPECT_TRUE(ZQImage::imageFromRgb565Data(four, 2, 2));
    EXPECT_TRUE(ZQImage::imageFromRgb565Data(four, 3, 1));  // bytes beyond are ignored
    EXPECT_FALSE(ZQImage::imageFromRgb565Data(four, 3, 2));
    EXPECT_FALSE(ZQImage::imageFromRgb565Data(ZQImage::Data(7, 0), 2, 2));
    EXPECT_FALSE(ZQImage::imageFromRgb565Data(four, 0, 2));
    EXPECT_FALSE(ZQImage::imageFromRgb565Data(four, 2, -1));
    EXPECT_FALSE(ZQImage::imageFromRgb565Data(four, int64_t(1) << 40, int64_t(1) << 40));
    EXPECT_TRUE(ZQImage::rgb565DataFromImage(nullptr, 2, 2).empty());
    EXPECT_TRUE(ZQImage::rgb565DataFromImage(plainImage(2, 2, kWhite), 0, 2).empty());
}

// ---- Nine-part drawing ----

// 24 x 24, r = 8: every pixel of the corners tells its place; the edges vary only across their
// length and the middle is one colour, so a stretched piece has known pixels.
Pixel ninePartPixel(int x, int y) {
    const bool middleX = x >= 8 && x < 16, middleY = y >= 8 && y < 16;
    return {uint8_t(40 + 8 * (middleX ? 8 : x)), uint8_t(40 + 8 * (middleY ? 8 : y)),
            uint8_t(middleX || middleY ? 200 : 50), 255};
}

// The expected drawing of that source into (left, top, w, h): the 8-pixel borders taken from
// the source's borders, the rest from its middle band.
Pixel expectedNinePart(int u, int v, int w, int h) {
    auto sourceOf = [](int d, int size) { return d < 8 ? d : d >= size - 8 ? d - (size - 24) : 8; };
    return ninePartPixel(sourceOf(u, w), sourceOf(v, h));
}

TEST(ZQImageNinePart, CornersKeepTheirSizeAndEdgesStretchAlongTheirLength) {
    const ImageHold source = paintedImage(24, 24, ninePartPixel);
    const Rect into{3, 2, 40, 30};
    Canvas canvas(48, 36);
    canvas.fill(platform::raster::kWhite);
    ZQImage::drawRoundImage(source, into, canvas);  // r = 8
    const Image drawn = canvas.image();
    for (int v = 0; v < 36; ++v) {
        for (int u = 0; u < 48; ++u) {
            const bool inside = u >= 3 && u < 43 && v >= 2 && v < 32;
            const Pixel expected = inside ? expectedNinePart(u - 3, v - 2, 40, 30) : kWhite;
            ASSERT_EQ(drawn.pixel(u, v), expected) << u << "," << v;
        }
    }

    // The same drawing through a canvas over the caller's own cairo context.
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 48, 36);
    cairo_t *context = cairo_create(surface);
    {
        Canvas wrapped(context);
        wrapped.fill(platform::raster::kWhite);
        ZQImage::drawRoundImage(source, into, 8, wrapped);
        EXPECT_EQ(wrapped.image(), drawn);
    }
    cairo_destroy(context);
    cairo_surface_destroy(surface);
}

TEST(ZQImageNinePart, WithoutCornersTheMiddleCoversTheRectangle) {
    const ImageHold source = paintedImage(24, 24, ninePartPixel);
    Canvas nine(40, 30), plain(40, 30);
    ZQImage::drawRoundImage(source, Rect{0, 0, 40, 30}, 0, nine);
    plain.drawImage(*source, Rect{0, 0, 24, 24}, Rect{0, 0, 40, 30},
                    platform::raster::Compositing::SourceOver,
                    platform::raster::Sampling::HighQuality);
    EXPECT_EQ(nine.image(), plain.image());
    EXPECT_NE(nine.image().pixel(7, 0), ninePartPixel(7, 0));  // the corner is stretched

    // Nothing for an absent image or a negative corner size.
    Canvas untouched(10, 10);
    ZQImage::drawRoundImage(nullptr, Rect{0, 0, 10, 10}, untouched);
    ZQImage::drawRoundImage(source, Rect{0, 0, 10, 10}, -2, untouched);
    EXPECT_EQ(untouched.image(), Image(10, 10));
}

// ---- Encoding and decoding ----

// The luminance and chrominance tables of a JPEG file, as libjpeg reads them.
std::vector<std::vector<int>> quantTables(const ZQImage::Data &bytes) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), bytes.size());
    jpeg_read_header(&info, TRUE);
    std::vector<std::vector<int>> tables;
    for (int t = 0; t < 2; ++t) {
        tables.emplace_back(info.quant_tbl_ptrs[t]->quantval,
                            info.quant_tbl_ptrs[t]->quantval + 64);
    }
    jpeg_destroy_decompress(&info);
    return tables;
}

// libjpeg's own tables for a quality.
std::vector<std::vector<int>> libjpegTables(int quality) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    info.in_color_space = JCS_RGB;
    info.input_components = 3;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    std::vector<std::vector<int>> tables;
    for (int t = 0; t < 2; ++t) {
        tables.emplace_back(info.quant_tbl_ptrs[t]->quantval,
                            info.quant_tbl_ptrs[t]->quantval + 64);
    }
    jpeg_destroy_compress(&info);
    return tables;
}

TEST(ZQImageData, JpegAtNinetyTenthsCarriesQualityNinety) {
    // A smooth picture, as a photograph would be.
    const ImageHold image = paintedImage(64, 40, [](int x, int y) {
        return Pixel{uint8_t(4 * x), uint8_t(6 * y), uint8_t(2 * (x + y)), 255};
    });
    const std::optional<ZQImage::Data> jpeg = ZQImage::dataFromImage(image);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(quantTables(*jpeg), libjpegTables(90));
    EXPECT_NE(quantTables(*jpeg), libjpegTables(89));
    for (auto [quality, libjpegQuality] :
         {std::pair{0.5, 50}, std::pair{1.0, 100}, std::pair{0.0, 1}, std::pair{1.7, 100}}) {
        const std::optional<ZQImage::Data> other = ZQImage::dataFromImage(image, quality);
        ASSERT_TRUE(other) << quality;
        EXPECT_EQ(quantTables(*other), libjpegTables(libjpegQuality)) << quality;
    }
    // Decoded, it is close to its source.
    const ImageHold decoded = ZQImage::imageFromData(*jpeg);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width(), 64);
    double difference = 0;
    for (size_t i = 0; i < image->pixels().size(); ++i) {
        difference += std::abs(image->pixels()[i] - decoded->pixels()[i]);
    }
    EXPECT_LT(difference / double(image->pixels().size()), 1.5);

    EXPECT_FALSE(ZQImage::dataFromImage(nullptr));
    EXPECT_FALSE(ZQImage::dataFromImage(image, NAN));
}

TEST(ZQImageData, PngDecodesBackExactly) {
    const ImageHold image = paintedImage(17, 9, [](int x, int y) {
        return Pixel{uint8_t(15 * x), uint8_t(25 * y), 3, uint8_t(255 - 10 * x)};
    });
    const std::optional<ZQImage::Data> png = ZQImage::pngDataFromImage(image);
    ASSERT_TRUE(png);
    const ImageHold decoded = ZQImage::imageFromData(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, *image);
    EXPECT_FALSE(ZQImage::pngDataFromImage(nullptr));
    EXPECT_EQ(ZQImage::imageFromData(ZQImage::Data{1, 2, 3, 4}), nullptr);
    EXPECT_EQ(ZQImage::imageFromData(ZQImage::Data(png->begin(), png->begin() + 40)), nullptr);
}

// ---- The colour filter ----

TEST(ZQImageFilter, MultipliesColoursAndKeepsAlpha) {
    const ImageHold image = paintedImage(2, 1, [](int x, int) {
        return x == 0 ? Pixel{200, 100, 50, 128} : Pixel{255, 255, 255, 255};
    });
    const ImageHold halfRed = ZQImage::imageFromImage(image, {0.5, 1, 1, 1});
    ASSERT_TRUE(halfRed);
    EXPECT_EQ(halfRed->pixel(0, 0), (Pixel{100, 100, 50, 128}));
    EXPECT_EQ(halfRed->pixel(1, 0), (Pixel{128, 255, 255, 255}));
    const ImageHold tinted = ZQImage::imageFromImage(image, {1, 0, 0.2, 0});  // alpha unused
    EXPECT_EQ(tinted->pixel(0, 0), (Pixel{200, 0, 10, 128}));
    EXPECT_EQ(ZQImage::imageFromImage(nullptr, {1, 1, 1, 1}), nullptr);
}

}  // namespace
