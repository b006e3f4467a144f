/*
 * platform/raster.h: RGBA images, drawing into them and their PNG files (on cairo).
 *
 *   Values            Color, Point, Rect
 *   The image         Image, Image::pixel, Image::setPixel
 *   Drawing           Canvas: fill, drawImage, strokePolyline, image
 *   Files             writePng, readPng
 *
 * The framework draws card pictures (the hand-drawn memo over its background) into an image
 * the size of the picture and hands it on as pixels or as a PNG file. An image is 8-bit RGBA
 * with straight (not premultiplied) alpha, rows from the top. Coordinates of a canvas are
 * pixels with the origin at the top-left corner and y growing downwards; a pixel (x, y)
 * covers [x, x + 1) x [y, y + 1). Colours are device RGB components 0.0 to 1.0.
 */
#ifndef PLATFORM_RASTER_H
#define PLATFORM_RASTER_H

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/export.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform::raster {

/* A device RGB colour with its alpha, each component 0.0 to 1.0. */
struct Color {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 1.0;
    bool operator==(const Color &) const = default;
};

/* White, opaque. */
inline constexpr Color kWhite{1.0, 1.0, 1.0, 1.0};

struct Point {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const Point &) const = default;
};

struct Rect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

/* One pixel: red, green, blue, alpha. */
using Pixel = std::array<uint8_t, 4>;

class VQ_PLATFORM_API Image {
public:
    /* Image: an empty image (0 x 0). */
    Image() = default;

    /*
     * Image: width x height pixels, all transparent black.
     *   (1) Throws std::invalid_argument for a negative size or one over 32767 pixels a side.
     */
    Image(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    /* pixels: the RGBA bytes, width * 4 a row, the top row first. */
    const std::vector<uint8_t> &pixels() const { return pixels_; }
    std::vector<uint8_t> &pixels() { return pixels_; }

    /* pixel, setPixel: one pixel; throws std::out_of_range outside the image. */
    Pixel pixel(int x, int y) const;
    void setPixel(int x, int y, Pixel value);

    bool operator==(const Image &) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

/*
 * Canvas: a drawing surface of a fixed size, transparent black at first. Drawing is
 * anti-aliased and composes source-over.
 */
class VQ_PLATFORM_API Canvas {
public:
    /* Canvas: width x height pixels; throws std::invalid_argument as Image does, and
     * std::bad_alloc when the surface cannot be made. */
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    /* fill: covers the whole canvas with the colour (replacing what was there). */
    void fill(Color color);

    /*
     * drawImage: draws the whole image scaled into the rectangle, source-over, with the
     * opacity (0.0 to 1.0). An empty image or rectangle draws nothing.
     */
    void drawImage(const Image &image, Rect into, double opacity = 1.0);

    /*
     * strokePolyline: strokes the path through the points (a move to the first, straight lines
     * to the others) with the width, round caps, round joins and the colour (its alpha makes
     * the stroke translucent).
     *   (1) No points, or a width of 0 or below, draw nothing; one point draws nothing either
     *       (a path without a segment has no caps).
     */
    void strokePolyline(const std::vector<Point> &points, double width, Color color);

    /* image: the canvas's pixels as an image. */
    Image image() const;

private:
    int width_;
    int height_;
    cairo_surface_t *surface_;
    cairo_t *context_;
};

/*
 * writePng: writes the image as an 8-bit RGBA PNG file; false when the file cannot be written
 * or the image is empty.
 */
VQ_PLATFORM_API bool writePng(const Image &image, const std::string &path);

/* readPng: the image of a PNG file; nothing when it cannot be read. */
VQ_PLATFORM_API std::optional<Image> readPng(const std::string &path);

}  // namespace platform::raster

#endif
