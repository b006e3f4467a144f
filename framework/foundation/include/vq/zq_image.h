/*
 * vq/zq_image.h: the framework's toolbox for card images.
 *
 *   Nine-part drawing     drawRoundImage
 *   Geometry              rotateImage, resizeImage
 *   File bytes            dataFromImage (JPEG), pngDataFromImage, imageFromData
 *   Pixel data            getBitmapBytes, imageFromRgb565Data, rgb565DataFromImage
 *   Blank sides           isBlankImage, makeGrayMap
 *   Colour filter         imageFromImage
 *   Deskew and crop       adjustSlope; detectEdge, parallelPoints, calcBeginEndPoint,
 *                         calcCrossPoint, rotateImage (by the top line)
 *
 * Class operations only, without state. Images are platform::raster images (8-bit RGBA,
 * straight alpha, sizes in pixels) held as ImageHold, the card record's form; a null ImageHold
 * is an absent image. An operation that leaves an image as it is returns the same ImageHold.
 * Pixel reads have their origin at the top-left corner. Where a result has no alpha (JPEG, RGB
 * bytes, RGB565, brightness) an image is taken as shown over black: each colour times its alpha.
 * The brightness of a pixel is (red + green + blue) / 3 of its 8-bit components, truncated.
 */
#ifndef VQ_ZQ_IMAGE_H
#define VQ_ZQ_IMAGE_H

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/raster.h"
#include "vq/export.h"

namespace vq {

class VQ_API ZQImage {
public:
    using Image = platform::raster::Image;
    using ImageHold = std::shared_ptr<const platform::raster::Image>;
    using Point = platform::raster::Point;
    using Rect = platform::raster::Rect;
    using Size = platform::raster::Size;
    using Data = std::vector<uint8_t>;

    /* The corner size of drawRoundImage without one, and the JPEG quality of dataFromImage. */
    static constexpr int64_t kRoundWidth = 8;
    static constexpr double kJpegQuality = 0.9;

    /*
     * drawRoundImage: draws the image into the rectangle of the destination (y growing down) in
     * nine pieces: the four r x r corners unscaled into the rectangle's corners, the four edges
     * stretched along their length only, the middle stretched both ways; each piece source-over,
     * opacity 1, upright, sampled with HighQuality.
     *   (1) r = 0 draws the middle piece alone, over the whole rectangle. A piece whose source
     *       or destination is empty, or whose source leaves the image, is not drawn (a negative
     *       r draws nothing).
     *   (2) An absent or empty image draws nothing.
     */
    static void drawRoundImage(const ImageHold &image, const Rect &destRect,
                               platform::raster::Canvas &destination);
    static void drawRoundImage(const ImageHold &image, const Rect &destRect, int64_t roundWidth,
                               platform::raster::Canvas &destination);

    /*
     * rotateImage: the image turned clockwise (as seen on screen) by the angle in degrees about
     * its centre, onto a new canvas: H x W when the angle is exactly 90 or 270, W x H for every
     * other angle (so -90 and 450 cut the picture off and leave transparent margins).
     *   (1) Angles that are multiples of 90 move pixels exactly (90 then 270 gives the image
     *       back); where canvas and picture differ by an odd number of pixels, the picture sits
     *       half a pixel up and left. Other angles sample bilinearly, with anti-aliased edges.
     *   (2) The image itself for the angle 0, an absent image or an empty one.
     */
    static ImageHold rotateImage(const ImageHold &image, int64_t rotate);

    /*
     * resizeImage: the image shrunk, keeping its proportions, to fit maxWidth x maxHeight: the
     * image itself when it fits, else resizeImage to (truncate(W k), truncate(H k)) with k the
     * smaller of maxWidth / W and maxHeight / H.
     */
    static ImageHold resizeImage(const ImageHold &image, int64_t maxWidth, int64_t maxHeight);

    /*
     * resizeImage: the whole image stretched to the size, truncated to whole pixels, with
     * HighQuality sampling (area averaging when shrinking, bilinear when enlarging).
     *   (1) The image itself when it has that size; null for a size at or below 0 (or not
     *       finite, or over Image::kMaxSide) and for an absent image.
     */
    static ImageHold resizeImage(const ImageHold &image, Size size);

    /* dataFromImage: the image as JPEG bytes at quality 0.9. */
    static std::optional<Data> dataFromImage(const ImageHold &image);

    /*
     * dataFromImage: the image as JPEG bytes; the quality 0..1 (held to that range) is taken in
     * single precision and handed to libjpeg as round(100 q) (0.9 gives 90, 0 gives 1).
     *   (1) Nothing for an absent or empty image, or a quality that is not a number.
     */
    static std::optional<Data> dataFromImage(const ImageHold &image, double quality);

    /* pngDataFromImage: the image as the bytes of an 8-bit RGBA PNG file; nothing for an absent
     * or empty image. */
    static std::optional<Data> pngDataFromImage(const ImageHold &image);

    /* imageFromData: the image of JPEG, PNG or TIFF file bytes (its size in pixels, whatever
     * resolution the file gives); null when the bytes do not decode. */
    static ImageHold imageFromData(std::span<const uint8_t> bytes);

    /*
     * getBitmapBytes: the image as red, green, blue bytes at about 1600 pixels on its longer side,
     * the bottom row first.
     *   (1) The size: 1600 x 1600 for a square; otherwise the longer side 1600 and the shorter
     *       round(1600 / longer x shorter) (half away from zero); then the height and the width
     *       rounded up to multiples of 40 (40 at least). The image is stretched to exactly that
     *       size (resizeImage) and written width x height x 3 bytes, rows unpadded.
     *   (2) width and height receive the size; an absent or empty image gives no bytes and 0.
     */
    static Data getBitmapBytes(const ImageHold &image, int64_t &width, int64_t &height);

    /*
     * isBlankImage: whether a scanned side is blank: on the image shrunk to fit 400 x 240, the
     * grey histogram of tone 3 inside a margin of 5 % of its width has over 99.5 % of its pixels
     * in one level.
     *   (1) An absent image is blank; an image too small for the margin (no pixels counted) is
     *       not.
     */
    static bool isBlankImage(const ImageHold &image);

    /*
     * makeGrayMap: the number of pixels per grey level inside the margin (x and y from margin
     * while below W - margin and H - margin).
     *   (1) The level of a pixel of brightness g is floor(256 / tone) x floor(g / 256 x tone) for
     *       a tone above 0 (tone 3 gives 0, 85 and 170), g itself otherwise; only levels met are
     *       present.
     *   (2) Empty for an absent image, a negative margin, or a margin that leaves no pixels.
     */
    static std::map<int64_t, int64_t> makeGrayMap(const ImageHold &image, int64_t tone,
                                                  int64_t margin);

    /*
     * imageFromRgb565Data: an opaque width x height image of 16-bit little-endian values, rows
     * from the top: red = (v & 31) x 255 / 32, green = ((v >> 5) & 63) x 255 / 64, blue =
     * (v >> 11) x 255 / 32, each truncated. Red comes from the LOW bits (so full scale gives
     * 247, 251, 247).
     *   (1) Null for a width or height at or below 0 (or over Image::kMaxSide) and for fewer
     *       than width x height x 2 bytes; bytes beyond are ignored.
     */
    static ImageHold imageFromRgb565Data(std::span<const uint8_t> bytes, int64_t width,
                                         int64_t height);

    /*
     * rgb565DataFromImage: the image, stretched to width x height when it has another size, as
     * 16-bit little-endian values, rows from the top: (r / 8) << 11 | (g / 4) << 5 | b / 8.
     * Red goes to the HIGH bits: read back by imageFromRgb565Data, red and blue change places.
     *   (1) No bytes for an absent image or a size the image cannot be stretched to.
     */
    static Data rgb565DataFromImage(const ImageHold &image, int64_t width, int64_t height);

    /*
     * imageFromImage: the image with every pixel's red, green and blue multiplied by those of
     * the colour (in single precision), alpha unchanged; null for an absent image.
     */
    static ImageHold imageFromImage(const ImageHold &image,
                                    const platform::raster::Color &fileterColor);

    /*
     * adjustSlope: a card scanned on a dark background (brightness 12 or less), straightened by
     * the skew of its top edge in whole degrees and cut out with a small inset.
     *   (1) Null when the first edge probe fails (no rectangle skewed under 6 degrees, or an
     *       image under 101 pixels high or 3 wide); the turned image uncropped when the second
     *       probe fails or the crop rectangle is not finite or has no area (an image without a
     *       card comes back whole).
     */
    static ImageHold adjustSlope(const ImageHold &image);

    /*
     * detectEdge: probes the card's edges on two rows and two columns (each from the border to
     * the middle), checks that they make a rectangle, squares and parallels them; true when
     * the top edge is skewed under 6 degrees. The eight points are written in every case.
     *   (1) False for an absent image, or one whose probe rows truncate(H / 2 - 50) and
     *       truncate(H / 2 + 50) are not both inside it, or that is under 3 pixels wide.
     */
    static bool detectEdge(const ImageHold &image, Point &lp1, Point &lp2, Point &tp1, Point &tp2,
                           Point &rp1, Point &rp2, Point &bp1, Point &bp2);

    /* parallelPoints: gives the edge with the smaller offset between its two points the offset
     * of its opposite edge, left with right and top with bottom. */
    static void parallelPoints(Point &lp1, Point &lp2, Point &tp1, Point &tp2, Point &rp1,
                               Point &rp2, Point &bp1, Point &bp2);

    /* calcBeginEndPoint: the four edge lines across the image: top and bottom from x = 0 to
     * W - 1, left and right from y = 0 to H - 1, their ends truncated. */
    static void calcBeginEndPoint(const ImageHold &image, Point lp1, Point lp2, Point tp1,
                                  Point tp2, Point rp1, Point rp2, Point bp1, Point bp2,
                                  Point &beginTP, Point &endTP, Point &beginBP, Point &endBP,
                                  Point &beginLP, Point &endLP, Point &beginRP, Point &endRP);

    /* calcCrossPoint: the crossing of the line through p1 and p2 with the line through p3 and
     * p4; coordinates that are not finite for parallel lines. */
    static Point calcCrossPoint(Point p1, Point p2, Point p3, Point p4);

    /*
     * rotateImage: the image turned so that the top line becomes level: by truncate(atan(-dy /
     * dx) x 180 / 3.14159) degrees (a top edge falling to the right turns anticlockwise; skews
     * under one degree give no turn); the image itself for a vertical (or not finite) line. The
     * corner point takes no part.
     */
    static ImageHold rotateImage(const ImageHold &image, Point cornerLTP, Point beginTP,
                                 Point endTP);
};

}  // namespace vq

#endif
