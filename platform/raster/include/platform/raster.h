/*
 * platform/raster.h: RGBA images, drawing into them, their resampling and their files (on cairo,
 * libjpeg, libpng and libtiff).
 *
 *   Values            Color, Point, Size, Rect, Affine, Compositing, Sampling
 *   The image         Image, Image::pixel, Image::setPixel
 *   Drawing           Canvas: fill, drawImage, strokePolyline, image; a canvas of its own or
 *                     over a caller's cairo context
 *   Image to image    transformImage, scaleImage, colorMatrix
 *   Files and data    writePng, readPng; encodeJpeg, encodePng, decodeImage
 *                     (platform/raster_codecs.h)
 *
 * The framework draws card pictures (the hand-drawn memo over its background, skinned controls)
 * and turns, scales, filters and encodes card images. An image is 8-bit RGBA with straight (not
 * premultiplied) alpha, rows from the top. Coordinates are pixels with the origin at the
 * top-left corner and y growing downwards; a pixel (x, y) covers [x, x + 1) x [y, y + 1), so
 * its centre is (x + 0.5, y + 0.5). Colours are device RGB components 0.0 to 1.0.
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

struct Size {
    double width = 0.0;
    double height = 0.0;
    bool operator==(const Size &) const = default;
};

struct Rect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    bool operator==(const Rect &) const = default;
};

/*
 * Affine: the point transform x' = xx x + xy y + x0, y' = yx x + yy y + y0 (the layout of a
 * cairo matrix).
 */
struct VQ_PLATFORM_API Affine {
    double xx = 1.0, yx = 0.0, xy = 0.0, yy = 1.0, x0 = 0.0, y0 = 0.0;

    static Affine translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static Affine scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    /* rotation: by the angle clockwise as seen on screen (y grows downwards), about (0, 0). */
    static Affine rotation(double degrees);
    /* rotation: the same from its cosine and sine, for angles whose values are known exactly. */
    static Affine rotation(double cosine, double sine) { return {cosine, sine, -sine, cosine}; }

    /* then: this transform followed by next. */
    Affine then(const Affine &next) const;
    Point apply(Point point) const;
    /* inverse: nothing when the transform is not invertible (or not finite). */
    std::optional<Affine> inverse() const;

    bool operator==(const Affine &) const = default;
};

/* How a drawn image meets the destination: replacing it, or blended over it by its alpha. */
enum class Compositing { Copy, SourceOver };

/*
 * How an image is sampled where it is drawn turned or scaled:
 *   Nearest      the source pixel under each destination pixel's centre;
 *   Bilinear     the four source pixels around it, weighted by distance;
 *   HighQuality  area averaging along each axis that shrinks, bilinear along one that enlarges.
 */
enum class Sampling { Nearest, Bilinear, HighQuality };

/* One pixel: red, green, blue, alpha. */
using Pixel = std::array<uint8_t, 4>;

class VQ_PLATFORM_API Image {
public:
    /* Image: an empty image (0 x 0). */
    Image() = default;

    /*
     * Image: width x height pixels, all transparent black.
     *   (1) Throws std::invalid_argument for a negative size or one over kMaxSide pixels a side.
     */
    Image(int width, int height);

    /* The largest width or height of an image or canvas. */
    static constexpr int kMaxSide = 32767;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    /* pixels: the RGBA bytes, width * 4 a row, the top row first. */
    const std::vector<uint8_t> &pixels() const { return pixels_; }
    std::vector<uint8_t> &pixels() { return pixels_; }

    /* pixel, setPixel: one pixel; throw std::out_of_range outside the image. */
    Pixel pixel(int x, int y) const;
    void setPixel(int x, int y, Pixel value);

    /* isOpaque: every pixel has alpha 255 (an empty image is opaque). */
    bool isOpaque() const;

    bool operator==(const Image &) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

/*
 * Canvas: a drawing surface. A canvas of its own has a fixed size and is transparent black at
 * first; a canvas over a caller's cairo context draws into that context, in its current user
 * space and clip. Drawing is anti-aliased.
 */
class VQ_PLATFORM_API Canvas {
public:
    /* Canvas: width x height pixels; throws std::invalid_argument as Image does, and
     * std::bad_alloc when the surface cannot be made. */
    Canvas(int width, int height);

    /*
     * Canvas: draws into the caller's context (which keeps its own state: every drawing
     * operation saves and restores it).
     *   (1) The canvas holds a reference to the context while it lives; the caller still owns
     *       it. Throws std::invalid_argument for a null or failed context.
     *   (2) width, height and image are those of the context's target when it is an ARGB32 or
     *       RGB24 image surface, else 0 and an empty image.
     */
    explicit Canvas(cairo_t *context);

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
     * drawImage: draws the whole image through the transform (image pixels to canvas
     * coordinates), composed and sampled as asked, opacity 1.
     *   (1) Copy replaces the destination only where the transformed image lies; its edges are
     *       anti-aliased.
     *   (2) Sampling goes to cairo's filters: nearest, bilinear, and cairo's good filter for
     *       HighQuality (box averaging when shrinking, bilinear otherwise).
     *   (3) An empty image or a transform that cannot be inverted draws nothing.
     */
    void drawImage(const Image &image, const Affine &transform, Compositing compositing,
                   Sampling sampling);

    /*
     * drawImage: draws the part `from` of the image (in its pixels) scaled into the rectangle
     * `into`, composed and sampled as asked, opacity 1.
     *   (1) The part's edge pixels are repeated beyond it when sampled, so a stretched part
     *       keeps its edge colours up to the rectangle's border.
     *   (2) Nothing is drawn when `from` is empty or not inside the image, or `into` is empty.
     */
    void drawImage(const Image &image, Rect from, Rect into, Compositing compositing,
                   Sampling sampling);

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
    cairo_surface_t *surface_;  // the target, when it is an image surface; else null
    cairo_t *context_;
};

/*
 * transformImage: a new width x height image, transparent at first, onto which the image is
 * drawn through the transform (image pixels to result pixels) with copy compositing.
 *   (1) Each result pixel takes the source at the inverse image of its centre. Bilinear and
 *       HighQuality sample the four pixels around it, with 7-bit weights; source pixels outside
 *       the image count as transparent, so the picture's edges are anti-aliased. Nearest takes
 *       the pixel under that point.
 *   (2) A transform that maps the pixel grid onto itself (whole quarter turns, mirrors and
 *       translations by whole pixels) moves pixels exactly, whatever the sampling.
 *   (3) Colours are interpolated with premultiplied alpha.
 *   (4) An empty source, or a transform that cannot be inverted, gives the transparent image.
 *       Throws std::invalid_argument for a size Image refuses.
 */
VQ_PLATFORM_API Image transformImage(const Image &image, int width, int height,
                                     const Affine &transform, Sampling sampling);

/*
 * scaleImage: the whole image stretched to fill a new width x height image.
 *   (1) Along each axis: Nearest takes the pixel under each result pixel's centre; Bilinear
 *       interpolates between the two nearest pixel centres (the edge pixels extended);
 *       HighQuality averages the source area each result pixel covers when the axis shrinks
 *       and interpolates as Bilinear when it enlarges. Weights have 14 bits; colours are
 *       averaged with premultiplied alpha.
 *   (2) The same size gives a copy. An empty source gives the transparent image. Throws
 *       std::invalid_argument for a size Image refuses.
 */
VQ_PLATFORM_API Image scaleImage(const Image &image, int width, int height, Sampling sampling);

/*
 * ColorMatrix: rows for red, green, blue and alpha; each row holds the weights of the source's
 * red, green, blue and alpha (0.0 to 1.0) and a bias.
 */
using ColorMatrix = std::array<std::array<float, 5>, 4>;

/*
 * colorMatrix: the image with every pixel passed through the matrix, in single precision on
 * straight components, each result clamped to 0.0..1.0 and rounded to 8 bits.
 */
VQ_PLATFORM_API Image colorMatrix(const Image &image, const ColorMatrix &matrix);

}  // namespace platform::raster

#include "platform/raster_codecs.h"

#endif
