/*
 * camera_photos.h: camera photos of card paper for the capture tests and benchmarks, and direct
 * evaluations of the enhancement filters to check results against.
 *
 *   Forms                  PhotoForm, inForm
 *   Plain photos           colourImage, uniformPaper, stepEdge, filmGrain
 *   Lit paper              Lighting, PaperPhoto, makePaperPhoto
 *   Blurred photos         randomTexture, thinStrokes, smearHorizontally, blurWithDisk
 *   Noisy and screened     addGaussianNoise, addScreenDots
 *   Grey windows           uniformWindow, stripeWindow
 *   Direct evaluations     directSharpen, directSmooth
 *   Comparison             samePixels
 *   Cards seen by a camera CardFace, Backdrop, CameraView, CameraCardPhoto, makeCardPhoto
 *   Scanned cards          ScanForm, ScanBands, makeScannedCard
 *   Edge lines             pointsOnLine, addOutliers, DrawnLine, drawEdgeLines, sobelGradient
 *   Card files             writeImageFile, writeBitsFile, writeTextFile, writeTruncatedCopy
 *
 * Every maker is deterministic: the same arguments (and seed) give the same pixels. A photo is
 * made in colour and then put in the asked form: 8-bit grey (the luminance), 8-bit palette (the
 * luminance as index into a grey ramp) or 24-bit colour.
 */
#ifndef VQTEST_CAMERA_PHOTOS_H
#define VQTEST_CAMERA_PHOTOS_H

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lit_pages.h"
#include "synthetic_images.h"

namespace vqtest {

enum class PhotoForm { Grey, Palette, Colour };

// A colour as its red, green and blue bytes.
using RgbBytes = std::array<uint8_t, 3>;

// A 24-bit image whose byte c (0 red, 1 green, 2 blue) of pixel (x, y) is value(x, y, c).
Pict colourImage(int32_t width, int32_t height,
                 const std::function<uint8_t(int32_t, int32_t, int)> &value);

// A 24-bit photo in the asked form (itself for Colour).
Pict inForm(const Pict &colour, PhotoForm form);

// Paper of one colour in every pixel.
Pict uniformPaper(int32_t width, int32_t height, RgbBytes paper,
                  PhotoForm form = PhotoForm::Colour);

// A vertical step edge: columns left of x at level left, the others at level right.
Pict stepEdge(int32_t width, int32_t height, int32_t x, uint8_t left, uint8_t right,
              PhotoForm form = PhotoForm::Colour);

// Film grain: every byte level + a uniform draw from 0..spread (seeded vqtest::Random), channels
// drawn apart in colour.
Pict filmGrain(int32_t width, int32_t height, int level, int spread, uint64_t seed,
               PhotoForm form = PhotoForm::Colour);

// The light falling on the paper, as a factor on its colour at each pixel: a linear fall-off
// from left to right, a radial fall-off from the centre (factor 1 - radial at the corners,
// quadratic in the distance) and a vertical shadow band between shadowLeft and shadowRight
// (factor shadowDepth inside, graded over shadowSoft pixels on each side). The defaults give
// even light.
struct Lighting {
    double left = 1.0, right = 1.0;
    double radial = 0.0;
    int32_t shadowLeft = 0, shadowRight = -1, shadowSoft = 0;
    double shadowDepth = 1.0;
    double at(int32_t x, int32_t y, int32_t width, int32_t height) const;
};

struct PaperPhoto {
    Pict image;
    std::vector<uint8_t> kind;  // width x height kinds (kPaper, kInk, kEdge), row by row
    int32_t width = 0, height = 0;
    // The mean of the photo's first channel over the pixels of a kind inside a box; -1 when the
    // box holds none.
    double meanOf(const Pict &result, uint8_t k, const PageBox &box) const;
};

// Paper of colour paper under the light; with strokes, lines of dark strokes (bars and rings of
// text size, at inkShare of the lit paper's level). Pixels within 2 of ink are kEdge, the rest
// of the paper kPaper.
PaperPhoto makePaperPhoto(int32_t width, int32_t height, RgbBytes paper, const Lighting &light,
                          bool strokes, double inkShare, uint32_t seed,
                          PhotoForm form = PhotoForm::Colour);

// A grey texture of independent pixels, each level a uniform draw from 0..255 (seeded), the
// same in the three channels.
Pict randomTexture(int32_t width, int32_t height, uint64_t seed);

// Thin dark strokes (1 pixel wide, level 30) on light paper (level 220), horizontal and vertical,
// at seeded positions about every 8 pixels; grey in the three channels.
Pict thinStrokes(int32_t width, int32_t height, uint64_t seed);

// The photo convolved in doubles with a horizontal smear of n pixels (each weight 1/n, centred,
// the leftmost tap at -n/2), edge pixels repeated; +0.5 and truncated.
Pict smearHorizontally(const Pict &colour, int n);

// The photo convolved in doubles with a disk of radius r (cells whose centre lies within r of
// the kernel's centre, equal weights), edge pixels repeated; +0.5 and truncated.
Pict blurWithDisk(const Pict &colour, double r);

// The photo with Gaussian noise of sigma added to every byte (seeded, channels drawn apart),
// rounded and clamped.
Pict addGaussianNoise(const Pict &colour, double sigma, uint64_t seed);

// The photo seen through a printing screen: every pixel of a dot (the first two rows and
// columns of each period x period cell) darkened by depth levels.
Pict addScreenDots(const Pict &colour, int32_t period, int depth);

// Square 8-bit grey windows: every pixel level; vertical stripes of period columns, the first
// half of each period 0 and the rest 255.
Pict uniformWindow(int32_t side, uint8_t level);
Pict stripeWindow(int32_t side, int32_t period);

// The thresholded unsharp mask pixel by pixel with its integer formulas for radius 1, sigma 2
// and threshold 2 (weights 326 and 370; differences of 3 or more count), on a 24-bit image.
Pict directSharpen(const Pict &src);

// The Gaussian smoothing pixel by pixel: the normalised 3 x 3 kernel of sigma in doubles,
// +0.5 and truncated, the border kept; 8-bit or 24-bit.
Pict directSmooth(const Pict &src, double sigma);

// Same size, depth and pixels (the row padding aside).
bool samePixels(const Pict &a, const Pict &b);

// The face of a card: makeColorCard; a white card with rows of stroke glyphs of the page
// composer and a frame line 1 mm inside its edge; the white card with nothing printed; or a
// white card whose glyph rows and column run along all four edges, edgeMargin millimetres in
// (no frame line), with a text block between them.
enum class CardFace { Colour, Text, Blank, EdgeText };
// What the card lies on: dark (level about 40), light (about 200) or a textured table (seeded
// grain over diagonal stripes).
enum class Backdrop { Dark, Light, Textured };

// A card photographed by a pinhole camera whose principal point is the photo's centre, focal
// length the photo's width: the card, at the distance where it spans cardShare of the width
// when seen straight on, is tilted about the horizontal axis by tiltX degrees and about the
// vertical axis by tiltY (each up to 30) and turned in its plane by turn degrees.
struct CameraView {
    int32_t width = 1280, height = 960;
    double tiltX = 0, tiltY = 0, turn = 0;
    double cardShare = 0.55;
    CardFace face = CardFace::Text;
    Backdrop backdrop = Backdrop::Dark;
    double blurSigma = 0;  // a Gaussian blur of the photo (VIBlurFilter), 0 none
    double noise = 0;      // Gaussian noise of this sigma on every byte, 0 none
    uint64_t seed = 1;
    PhotoForm form = PhotoForm::Colour;
    // The principal point, and with it the card's centre, moved shiftX pixels right and shiftY
    // down from the photo's centre, as in a photo cut off a larger one: a card filling the
    // frame with some of its edges off the photo.
    double shiftX = 0, shiftY = 0;
    double edgeMargin = 2.0;  // millimetres from the card's edge to the glyphs of EdgeText
};

// The photo and what is known of it: the card's true corners (top left, top right, bottom
// right, bottom left) in doubles; the face's size, whose corner-to-corner extent
// (faceWidth - 1) : (faceHeight - 1) is exactly 91 : 55; on a text face the rectangles of its
// glyph rows and of its frame line, in face pixels.
struct CameraCardPhoto {
    Pict image;
    double X[4], Y[4];
    int32_t faceWidth = 0, faceHeight = 0;
    std::vector<PageBox> rows;
    PageBox frame{};
};

// The face is mapped into the photo by the camera's homography, sampled bilinearly, over the
// backdrop; then blurred, given noise and put in the asked form.
CameraCardPhoto makeCardPhoto(const CameraView &view);

// The views of the corner search's photo set (seeded): 1280 x 960 photos of EdgeText cards
// with their glyphs 1 to 3 mm from the edge, on the textured table and the dark backdrop in
// turn, turned 0 to 30 degrees in the card's plane (either way), tilted up to 20 degrees about
// each axis, spanning 45 to 65 % of the width, some blurred (sigma up to 1.2) and some with
// noise (sigma up to 5), in colour and grey.
std::vector<CameraView> cornerSearchViews(int count, uint64_t seed);

// A scanned card in one of the scanner's forms: 1-bit (a set bit dark), 8-bit grey, 8-bit
// with a grey-ramp palette, 24-bit.
enum class ScanForm { Bits, Grey, Palette, Colour };

// Dark bands of these widths (pixels) on the four sides.
struct ScanBands {
    int32_t top = 0, bottom = 0, left = 0, right = 0;
};

// Light paper (about 225, with grain and a few mid-grey text bars, no row or column more than
// a tenth covered) inside dark bands (about 20). mixedRows rows from row mixedFrom are mixed:
// their first 35 % dark, the rest paper.
Pict makeScannedCard(int32_t width, int32_t height, const ScanBands &bands, ScanForm form,
                     int32_t mixedRows = 0, int32_t mixedFrom = 0, uint64_t seed = 1);

// count points (x0 + i cos a, y0 + i sin a), i = 0 .. count - 1 skipping i in [gapFrom,
// gapFrom + gapLength), rounded to the nearest pixel: a line of direction angle degrees from the
// x axis (y grows downward, so a positive angle falls to the right).
std::vector<VIPoint> pointsOnLine(double x0, double y0, double angle, int32_t count,
                                  int32_t gapFrom = 0, int32_t gapLength = 0);

// Appends outliers, uniform over the width x height image (seeded), so that they make share of
// the returned set.
void addOutliers(std::vector<VIPoint> &points, double share, int32_t width, int32_t height,
                 uint64_t seed);

// A straight dark stroke from (x0, y0) to (x1, y1), thickness pixels across (rows for a
// shallow stroke, columns for a steep one).
struct DrawnLine {
    double x0, y0, x1, y1;
    int32_t thickness = 1;
};

// An 8-bit edge image: light ground (level ground) with the strokes drawn at level ink.
Pict drawEdgeLines(int32_t width, int32_t height, const std::vector<DrawnLine> &lines,
                   uint8_t ground = 220, uint8_t ink = 30);

// The 8-bit Sobel gradient magnitude (|Gx| + |Gy|) / 4 of a grey or colour photo (its
// luminance), border pixels 0, clipped to 255.
Pict sobelGradient(const Pict &photo);

// Card files for the tests of whole-file operations, written by the image library's writers.
// The image saved to path in the format (a VI_FORMAT_ code; compression for TIFF, 4 Group 4
// for 1-bit images, 5 LZW); the writer's status.
int16_t writeImageFile(const CPict &image, const std::string &path, int16_t format,
                       uint16_t compression = 1);
// A white 1-bit image of the size with a black box near its top left corner, as a Group 4
// TIFF: images at and beyond any side limit stay a few kilobytes on disk.
int16_t writeBitsFile(int32_t width, int32_t height, const std::string &path);
// A file of plain text that no image reader accepts.
bool writeTextFile(const std::string &path);
// The first share of the bytes of the file from, written to path (a file cut off mid-data).
bool writeTruncatedCopy(const std::string &from, const std::string &path, double share);

}  // namespace vqtest

#endif
