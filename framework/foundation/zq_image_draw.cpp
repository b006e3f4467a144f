/*
 * zq_image_draw.cpp: card images drawn in nine pieces.
 *
 *   Nine-part drawing     ZQImage::drawRoundImage
 *
 * The pieces are laid out with the source rectangles in the image's own coordinates with the
 * origin at its bottom-left corner, and the destination rectangles in the destination's, y
 * growing down; each source rectangle is turned into pixel rows (origin top-left) for drawing.
 */
#include "vq/zq_image.h"

namespace vq {

void ZQImage::drawRoundImage(const ImageHold &image, const Rect &destRect,
                             platform::raster::Canvas &destination) {
    drawRoundImage(image, destRect, kRoundWidth, destination);
}

void ZQImage::drawRoundImage(const ImageHold &image, const Rect &destRect, int64_t roundWidth,
                             platform::raster::Canvas &destination) {
    if (!image || image->empty()) return;
    const double r = double(roundWidth);
    const double W = image->width(), H = image->height();
    const double x = destRect.x, y = destRect.y, w = destRect.width, h = destRect.height;
    struct Piece {
        Rect from;  // origin at the image's bottom-left
        Rect into;
    };
    const Piece pieces[] = {
        {{0, 0, r, r}, {x, y + h - r, r, r}},                          // bottom-left corner
        {{W - r, 0, r, r}, {x + w - r, y + h - r, r, r}},              // bottom-right corner
        {{0, H - r, r, r}, {x, y, r, r}},                              // top-left corner
        {{W - r, H - r, r, r}, {x + w - r, y, r, r}},                  // top-right corner
        {{0, r, r, H - 2 * r}, {x, y + r, r, h - 2 * r}},              // left edge
        {{W - r, r, r, H - 2 * r}, {x + w - r, y + r, r, h - 2 * r}},  // right edge
        {{r, 0, W - 2 * r, r}, {x + r, y + h - r, w - 2 * r, r}},      // bottom edge
        {{r, H - r, W - 2 * r, r}, {x + r, y, w - 2 * r, r}},          // top edge
        {{r, r, W - 2 * r, H - 2 * r}, {x + r, y + r, w - 2 * r, h - 2 * r}},  // middle
    };
    for (const Piece &piece : pieces) {
        const Rect rows{piece.from.x, H - piece.from.y - piece.from.height, piece.from.width,
                        piece.from.height};
        destination.drawImage(*image, rows, piece.into, platform::raster::Compositing::SourceOver,
                              platform::raster::Sampling::HighQuality);
    }
}

}  // namespace vq
