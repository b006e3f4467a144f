// The perspective crop: argument and corner failures, the crop types, the warps against a
// direct evaluation at every pixel, the callback points, the size limits and refused
// allocations.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "camera_photos.h"
#include "capture_helpers.h"
#include "card_geometry.h"
#include "fault_runs.h"
#include "perspective_warps.h"
#include "synthetic_images.h"
#include "warpcrop_smart.h"

namespace {

using vqtest::Pict;

// The three layouts the warps tell apart: 8 bits with no palette, 8 bits indexing 16 palette
// entries, and 24 bits. compareWithDirect reads the layout from depth and palnum of the image, not
// from this value.
enum class Form { Grey, Palette16, Colour };

// A 24-bit photo with detail in every channel, or its grey form, or 16 palette colours.
Pict testImage(int32_t w, int32_t h, Form form, uint64_t seed = 5) {
    vqtest::Random random(seed);
    if (form == Form::Palette16) {
        std::vector<PaletteEntry> palette(16);
        for (int i = 0; i < 16; ++i) {
            // Red rises from 0 to 240 while green falls from 255 to 15, so no two entries are
            // alike and a palette copied short or out of order shows up in the comparison.
            palette[i] = {int16_t(i * 16), int16_t(255 - i * 16), int16_t((i * 40) % 256)};
        }
        Pict p = vqtest::makePaletteImage(w, h, palette, 3, {});
        // The drawn indexes stay below 15. Entry 15 is what the warp writes outside the source
        // (palnum - 1), so a fill pixel can't be mistaken for one taken from the source.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) p.row(y)[x] = static_cast<uint8_t>(random.below(15));
        return p;
    }
    const Pict colour = vqtest::colourImage(w, h, [&](int32_t x, int32_t y, int c) {
        // The pattern gives at most 255 / 2 = 127 and the noise less than 120, so the sum fits a
        // byte and stays below the white 255 written outside the source. At (0, 0) the channels
        // start from 0, 35 and 70, so swapped channels differ.
        return static_cast<uint8_t>((x * 9 + y * 5 + c * 70) % 256 / 2 + random.below(120));
    });
    // The grey image is derived from the same colour picture, so both forms share their detail.
    return vqtest::inForm(colour,
                          form == Form::Grey ? vqtest::PhotoForm::Grey : vqtest::PhotoForm::Colour);
}

int crop(const Pict &src, Pict &dst, const int32_t x[4], const int32_t y[4], short type,
         CancelCallback cb = nullptr) {
    return perspectiveDistortionCorrectionAndCrop(src.get(), dst.get(), x, y, type, cb);
}

// Stricter than a pixel comparison: the unused bytes at the end of each row must agree too. The
// palettes are not compared.
bool samePixelsAndPadding(const Pict &a, const Pict &b) {
    if (a->width != b->width || a->height != b->height || a->depth != b->depth || a->cje != b->cje)
        return false;
    // The dimensions and row length were found equal above, so b's buffer is as long as the range
    // read from a. The size is multiplied as size_t to keep large images from overflowing int.
    return std::equal(a->data, a->data + size_t(a->cje) * a->height, b->data);
}

// ---- Direct evaluation ----

// The source point of output pixel (j, i), evaluated in doubles.
struct Mapping {
    double c[8];
    // Added to the output pixel before mapping. It stays 0 for a whole canvas; for a type 5 card,
    // whose pixel (0, 0) stands for the canvas point (mx[0], my[0]), it is set to that point.
    double originX = 0, originY = 0;
    void at(int32_t j, int32_t i, double *u, double *v) const {
        engine_common::applyPerspectiveTransform(c, u, v, originX + j, originY + i);
    }
};

// The coefficients of a target rectangle onto the corners.
Mapping mappingOf(int64_t left, int64_t top, int64_t right, int64_t bottom, const int32_t x[4],
                  const int32_t y[4]) {
    // Corners run top left, top right, bottom right, bottom left, the order x and y must have as
    // well. Solving from the target to the corners gives the direction a warp needs: from an
    // output pixel straight to its source point, with no inverse.
    const int32_t u[4] = {int32_t(left), int32_t(right), int32_t(right), int32_t(left)};
    const int32_t v[4] = {int32_t(top), int32_t(top), int32_t(bottom), int32_t(bottom)};
    Mapping m;
    engine_common::solvePerspectiveCoefficients(u, v, x, y, m.c);
    return m;
}

// The aspect target of the corners for src, as the crop of types 3 to 6 makes it.
struct AspectTarget {
    // mapping leads from the canvas to the source; mx and my are the source corners taken back
    // through its inverse, in the same corner order. aspect and r are width over height, of the
    // card and of the corners' bounding box.
    Mapping mapping;
    int64_t mx[4], my[4];
    double aspect, r;
};
AspectTarget aspectTargetOf(const Pict &src, const int32_t x[4], const int32_t y[4]) {
    const cap::QuadRect box = cap::calcQuadBoundingRect(x, y);
    AspectTarget t;
    double a, b;
    cap::estimateCardAspect(x, y, &a, &b, box.width(), box.height(), src->width, src->height);
    t.r = double(box.width()) / double(box.height());
    t.aspect = cap::aspectFromStretch(t.r, a, b);
    int64_t right = box.right, bottom = box.bottom;
    // Only one side is lengthened, so the target never gets smaller than the bounding box.
    // kInsideX and kInsideY give a box of 97 x 71, r 1.366: an aspect of 1.5 moves right to 71 *
    // 1.5 + 12 = 118, an aspect of 1.2 moves bottom to 97 / 1.2 + 10 = 90.
    if (t.aspect < t.r) {
        bottom = int64_t(double(box.width()) / t.aspect + double(box.top));
    } else {
        right = int64_t(double(box.height()) * t.aspect + double(box.left));
    }
    t.mapping = mappingOf(box.left, box.top, right, bottom, x, y);
    // A failure here marks the test but does not stop it, so the caller goes on with mx and my as
    // they are.
    EXPECT_TRUE(cap::invertPerspectiveTransform(t.mapping.c, x, y, t.mx, t.my));
    return t;
}

// Within 1e-6 of a place where a result switches: the range ends, or half a pixel for the
// nearest-pixel palette rule.
bool nearBoundary(double u, double v, const CPict &src, bool palette) {
    // A difference in the last bits of u or v can turn a sample into fill at these places, so such
    // pixels are skipped instead of given a tolerance. Whole-number crossings inside the image
    // need no such care: bilinear interpolation is continuous there.
    const auto near = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
    if (near(u, 0) || near(v, 0) || near(u, src.width - 1) || near(v, src.height - 1)) return true;
    if (!palette) return false;
    return near(u - std::floor(u), 0.5) || near(v - std::floor(v), 0.5);
}

// Compares out's pixels of rows first..last, columns from..to (bytes at 8 bits) with the
// warp's formulas evaluated directly; returns how many samples fell outside the source.
struct Compared {
    long inside = 0, outside = 0;
};
Compared compareWithDirect(const Pict &src, const Pict &out, const Mapping &m, int32_t first,
                           int32_t last, int32_t from, int32_t to, bool fixedWeights,
                           int tolerance) {
    Compared n;
    // An 8-bit image with palnum 0 is grey and gets interpolated; one with a palette holds
    // indexes, which can't be averaged.
    const bool palette = src->depth == 8 && src->palnum > 0;
    for (int32_t i = first; i <= last; ++i) {
        // At 8 bits the caller may pass cje - 1 as the last column, which takes in the padding
        // bytes: the warp has to fill them by the same formula. At 24 bits a column is three
        // bytes, so the limit must be a pixel column.
        for (int32_t j = from; j <= to; ++j) {
            double u, v;
            m.at(j, i, &u, &v);
            if (nearBoundary(u, v, *src, palette)) continue;
            // The last column and row count as outside because interpolation also reads the pixel
            // to the right and the one below. In a 120 pixel wide source u = 118.9 uses columns
            // 118 and 119, while u = 119 already gets the fill.
            const bool inside = u >= 0 && u < src->width - 1 && v >= 0 && v < src->height - 1;
            (inside ? n.inside : n.outside)++;
            const int ix = inside ? int(u) : 0, iy = inside ? int(v) : 0;
            const double fx = u - ix, fy = v - iy;
            if (src->depth == 8) {
                int want;
                if (!inside) {
                    want = palette ? src->palnum - 1 : 255;
                } else if (palette) {
                    // The nearest pixel: u = 7.6, v = 3.2 reads column 8 of row 3. The inside test
                    // keeps the added 1 within the image.
                    want = src.row(iy + (fy >= 0.5))[ix + (fx >= 0.5)];
                } else {
                    const unsigned char *p = src.row(iy) + ix, *q = src.row(iy + 1) + ix;
                    const double upper = p[0] * (1 - fx) + p[1] * fx;
                    const double lower = q[0] * (1 - fx) + q[1] * fx;
                    // The fraction is cut off, not rounded. Upper pixels 10 and 20, lower ones 30
                    // and 40, fx 0.25 and fy 0.5 give 12.5 and 32.5, hence 22.5 and a result of
                    // 22.
                    want = int(fy * lower + (1 - fy) * upper);
                }
                const int got = out.row(i)[j];
                // Palette indexes must match exactly, since neighbouring indexes can be quite
                // different colours. Interpolated values may differ by the tolerance, as
                // truncation can turn a tiny difference into a whole level.
                if (std::abs(got - want) > (palette ? 0 : tolerance)) {
                    ADD_FAILURE() << "pixel " << j << "," << i << " got " << got << " want " << want
                                  << " at " << u << "," << v;
                    // One mismatch ends the comparison, so a broken warp reports a single pixel
                    // instead of thousands. The counts returned are then incomplete.
                    return n;
                }
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                int want = 255;
                if (inside) {
                    const unsigned char *p = src.row(iy) + 3 * ix + c,
                                        *q = src.row(iy + 1) + 3 * ix + c;
                    // The same four-pixel blend in one sum, with weights adding up to 1; p[3] and
                    // q[3] are the same channel one pixel to the right.
                    want = int(p[0] * (1 - fx) * (1 - fy) + p[3] * fx * (1 - fy) +
                               q[0] * (1 - fx) * fy + q[3] * fx * fy);
                }
                const int got = out.row(i)[3 * j + c];
                if (std::abs(got - want) > tolerance) {
                    // fixedWeights only labels the message. The extra room for weights held in
                    // fixed point comes from the tolerance the caller passes.
                    ADD_FAILURE() << "pixel " << j << "," << i << " channel " << c << " got " << got
                                  << " want " << want << (fixedWeights ? " (fixed)" : "");
                    return n;
                }
            }
        }
    }
    return n;
}

// A card quadrilateral inside a 120 x 90 image, and one reaching past its edges.
const int32_t kInsideX[4] = {20, 100, 108, 12}, kInsideY[4] = {15, 10, 80, 72};
// The first and third corners lie off the image, and the bounding box runs from -10 to 135 and
// from -5 to 96, so the warps meet samples outside the source and negative target positions.
const int32_t kPastX[4] = {-10, 110, 135, 5}, kPastY[4] = {-5, 8, 96, 70};

TEST(PerspectiveCrop, BadArgumentsAndCornersGiveMinus132AndLeaveDstAlone) {
    const Pict src = testImage(40, 30, Form::Grey);
    Pict dst = vqtest::makeImage(5, 5, 8);
    // The buffer's address is kept to show that a refused crop neither releases nor replaces what
    // dst held.
    const unsigned char *held = dst->data;
    // The first corner lies right of the second and the third right of the fourth, so the outline
    // crosses itself. The refusal must come for every type, those outside the usual range
    // included.
    const int32_t wrongX[4] = {30, 5, 30, 5}, wrongY[4] = {2, 2, 25, 25};
    for (short type = -1; type <= 7; ++type) {
        EXPECT_EQ(crop(src, dst, wrongX, wrongY, type), WC_BAD_PARAMETER);
    }
    EXPECT_EQ(dst->data, held);
    EXPECT_EQ(dst->width, 5);
    // A valid rectangle, so that the null pointer or the depth is the only reason left for a
    // refusal.
    const int32_t x[4] = {2, 37, 37, 2}, y[4] = {2, 2, 27, 27};
    EXPECT_EQ(perspectiveDistortionCorrectionAndCrop(nullptr, dst.get(), x, y, 1, nullptr),
              WC_BAD_PARAMETER);
    EXPECT_EQ(perspectiveDistortionCorrectionAndCrop(src.get(), nullptr, x, y, 1, nullptr),
              WC_BAD_PARAMETER);
    EXPECT_EQ(perspectiveDistortionCorrectionAndCrop(src.get(), dst.get(), nullptr, y, 1, nullptr),
              WC_BAD_PARAMETER);
    // Depths other than 8 and 24 are refused by the warp.
    for (int16_t depth : {1, 4}) {
        const Pict other = vqtest::makeImage(40, 30, depth);
        // One type for each kind of output: the canvas of the source's size, the aspect canvas and
        // the card alone.
        for (short type : {0, 3, 5}) EXPECT_EQ(crop(other, dst, x, y, type), WC_BAD_PARAMETER);
    }
    EXPECT_EQ(dst->data, held);
}

TEST(PerspectiveCrop, TypeOneWithTheImagesOwnCornersKeepsAllButTheLastColumnAndRow) {
    for (Form form : {Form::Grey, Form::Colour, Form::Palette16}) {
        SCOPED_TRACE(int(form));
        const Pict src = testImage(41, 30, form);
        // These corners equal their own bounding box, so the mapping is the identity and every
        // output pixel should be an unchanged source pixel.
        const int32_t x[4] = {0, 40, 40, 0}, y[4] = {0, 0, 29, 29};
        Pict dst = vqtest::makeImage(3, 3, 24);  // a buffer the crop releases
        ASSERT_EQ(crop(src, dst, x, y, WC_CROP_BOUNDS), WC_OK);
        ASSERT_EQ(dst->width, 41);
        ASSERT_EQ(dst->height, 30);
        ASSERT_EQ(dst->depth, src->depth);
        const int bytes = src->depth / 8;
        const int white = form == Form::Palette16 ? 15 : 255;
        for (int32_t i = 0; i < 30; ++i) {
            for (int32_t j = 0; j < 41; ++j) {
                for (int c = 0; c < bytes; ++c) {
                    const int got = dst.row(i)[bytes * j + c];
                    // Output column 40 maps to u = 40, which is width - 1 and so counts as
                    // outside; row 29 does the same for v. Those pixels get the fill although the
                    // source has data there.
                    const int want = (i == 29 || j == 40) ? white : src.row(i)[bytes * j + c];
                    ASSERT_EQ(got, want) << j << "," << i;
                }
            }
        }
    }
}

TEST(PerspectiveCrop, TypesBelowOneAndAboveFiveGiveTheWholeCanvas) {
    for (Form form : {Form::Grey, Form::Colour, Form::Palette16}) {
        SCOPED_TRACE(int(form));
        const Pict src = testImage(120, 90, form);
        Pict zero, minus, three, six, seven;
        ASSERT_EQ(crop(src, zero, kInsideX, kInsideY, 0), WC_OK);
        ASSERT_EQ(crop(src, minus, kInsideX, kInsideY, -1), WC_OK);
        ASSERT_EQ(crop(src, three, kInsideX, kInsideY, 3), WC_OK);
        ASSERT_EQ(crop(src, six, kInsideX, kInsideY, 6), WC_OK);
        ASSERT_EQ(crop(src, seven, kInsideX, kInsideY, 7), WC_OK);
        EXPECT_EQ(zero->width, 120);
        EXPECT_EQ(zero->height, 90);
        // Types below 0 act as type 0, and those above 5 as type 3, down to the padding bytes.
        EXPECT_TRUE(samePixelsAndPadding(zero, minus));
        EXPECT_TRUE(samePixelsAndPadding(three, six));
        EXPECT_TRUE(samePixelsAndPadding(three, seven));
        // The aspect canvas is the source enlarged on one side.
        const AspectTarget t = aspectTargetOf(src, kInsideX, kInsideY);
        // The canvas grows on the same side as the target rectangle and by the same factor. With r
        // 1.366 and an aspect of 1.5 the width becomes 120 * 1.098, cut to 131, and the height
        // stays 90.
        if (t.r <= t.aspect) {
            EXPECT_EQ(three->width, int32_t(t.aspect / t.r * 120));
            EXPECT_EQ(three->height, 90);
        } else {
            EXPECT_EQ(three->width, 120);
            EXPECT_EQ(three->height, int32_t(t.r / t.aspect * 90));
        }
        if (form == Form::Palette16) {
            ASSERT_EQ(three->palnum, 16);
            // The entries must be equal but at another address: with a shared palette, one image's
            // release would leave the other without its colours.
            EXPECT_NE(three->palette, src->palette);
            EXPECT_TRUE(std::equal(src->palette, src->palette + 16, three->palette,
                                   [](PaletteEntry a, PaletteEntry b) {
                                       return a.red == b.red && a.green == b.green &&
                                              a.blue == b.blue;
                                   }));
        }
    }
}

TEST(PerspectiveCrop, CutsOfTypesOneTwoAndFour) {
    const Pict src = testImage(120, 90, Form::Colour);
    const cap::QuadRect box = cap::calcQuadBoundingRect(kInsideX, kInsideY);
    Pict zero, one, three, four;
    ASSERT_EQ(crop(src, zero, kInsideX, kInsideY, 0), WC_OK);
    ASSERT_EQ(crop(src, one, kInsideX, kInsideY, 1), WC_OK);
    ASSERT_EQ(crop(src, three, kInsideX, kInsideY, 3), WC_OK);
    ASSERT_EQ(crop(src, four, kInsideX, kInsideY, 4), WC_OK);
    // Types 1 and 4 are the canvases of types 0 and 3 cut along the corners' bounding box. For
    // type 4 that is still the original box, not the one lengthened to the card's aspect.
    VIRect rect{int32_t(box.left), int32_t(box.top), int32_t(box.right), int32_t(box.bottom)};
    Pict wantOne, wantFour;
    ASSERT_EQ(MakeSubPictImageFromPict(zero.get(), &rect, wantOne.get()), VI_OK);
    // The cut takes the rectangle through a non-const pointer, so it is filled again rather than
    // assumed unchanged.
    rect = VIRect{int32_t(box.left), int32_t(box.top), int32_t(box.right), int32_t(box.bottom)};
    ASSERT_EQ(MakeSubPictImageFromPict(three.get(), &rect, wantFour.get()), VI_OK);
    EXPECT_TRUE(vqtest::samePixels(one, wantOne));
    EXPECT_TRUE(vqtest::samePixels(four, wantFour));

    // Type 2: the box of the mapped corners, which land on the bounding box's corners.
    Pict two;
    ASSERT_EQ(crop(src, two, kInsideX, kInsideY, 2), WC_OK);
    EXPECT_TRUE(vqtest::samePixels(two, wantOne));

    // Corners wholly right of the image: the mapped box is empty, so the whole canvas.
    const int32_t rx[4] = {200, 260, 260, 200}, ry[4] = {10, 10, 80, 80};
    Pict empty, whole;
    // The box begins at column 200 while the canvas ends at column 119, which leaves nothing to
    // cut.
    ASSERT_EQ(crop(src, empty, rx, ry, 2), WC_OK);
    ASSERT_EQ(crop(src, whole, rx, ry, 0), WC_OK);
    EXPECT_EQ(empty->width, 120);
    EXPECT_EQ(empty->height, 90);
    EXPECT_TRUE(samePixelsAndPadding(empty, whole));
}

TEST(PerspectiveCrop, WarpsMatchADirectEvaluation) {
    for (Form form : {Form::Grey, Form::Colour, Form::Palette16}) {
        for (int q = 0; q < 2; ++q) {
            SCOPED_TRACE(testing::Message() << "form " << int(form) << " corners " << q);
            const int32_t *x = q == 0 ? kInsideX : kPastX, *y = q == 0 ? kInsideY : kPastY;
            const Pict src = testImage(120, 90, form);
            const bool colour = form == Form::Colour;
            // Type 0: the canvas of the source's size, every pixel (every byte at 8 bits).
            Pict canvas;
            ASSERT_EQ(crop(src, canvas, x, y, 0), WC_OK);
            const cap::QuadRect box = cap::calcQuadBoundingRect(x, y);
            const Mapping m = mappingOf(box.left, box.top, box.right, box.bottom, x, y);
            const int32_t lastColumn = colour ? canvas->width - 1 : canvas->cje - 1;
            Compared n =
                compareWithDirect(src, canvas, m, 0, canvas->height - 1, 0, lastColumn, false, 1);
            // The skipped boundary pixels and a wrong mapping could leave little to compare. Of
            // the 10800 canvas pixels, more than 5000 must have been real samples for the match to
            // mean something.
            EXPECT_GT(n.inside, 5000);
            EXPECT_GT(n.outside, 10);

            // Type 3: the aspect canvas (24-bit only inside the mapped corners' rectangle).
            const AspectTarget t = aspectTargetOf(src, x, y);
            Pict aspect;
            ASSERT_EQ(crop(src, aspect, x, y, 3), WC_OK);
            if (colour) {
                // The target rectangle can begin off the canvas: for the second set of corners
                // mx[0] is -10, so the part that can be drawn starts at column 0.
                const int32_t left = int32_t(std::max<int64_t>(t.mx[0], 0));
                const int32_t top = int32_t(std::max<int64_t>(t.my[0], 0));
                const int32_t right = int32_t(std::min<int64_t>(t.mx[2], aspect->width - 1));
                const int32_t bottom = int32_t(std::min<int64_t>(t.my[2], aspect->height - 1));
                // The 24-bit warp of this canvas is allowed 2 levels, one more than the 8-bit
                // ones.
                n = compareWithDirect(src, aspect, t.mapping, top, bottom, left, right, true, 2);
                // Outside that rectangle the canvas stays black.
                for (int32_t i = 0; i < aspect->height; ++i)
                    for (int32_t j = 0; j < aspect->width; ++j)
                        if (i < top || i > bottom || j < left || j > right) {
                            for (int c = 0; c < 3; ++c) ASSERT_EQ(aspect.row(i)[3 * j + c], 0);
                        }
            } else {
                n = compareWithDirect(src, aspect, t.mapping, 0, aspect->height - 1, 0,
                                      aspect->cje - 1, true, 1);
                // Asked of the 8-bit forms only, which are compared over the whole canvas. At 24
                // bits the comparison covers just the card's rectangle, and with the first corners
                // all of it lies inside the source.
                EXPECT_GT(n.outside, 10);
            }
            EXPECT_GT(n.inside, 5000);

            // Type 5: the target rectangle alone.
            Pict card;
            ASSERT_EQ(crop(src, card, x, y, 5), WC_OK);
            // Both ends belong to the card, hence the 1 added to the difference.
            EXPECT_EQ(card->width, t.mx[2] - t.mx[0] + 1);
            EXPECT_EQ(card->height, t.my[2] - t.my[0] + 1);
            // The mapped corners are the target rectangle's: one side the bounding box's, the
            // other lengthened to the aspect.
            const cap::QuadRect bounds = cap::calcQuadBoundingRect(x, y);
            EXPECT_EQ(t.mx[0], bounds.left);
            EXPECT_EQ(t.my[0], bounds.top);
            if (t.aspect < t.r) {
                EXPECT_EQ(card->width, bounds.width());
                // The far side is the near side plus the truncated length, and counting both ends
                // adds 1. A width of 97 at an aspect of 1.2 gives 80 + 1 = 81 rows.
                EXPECT_EQ(card->height, int64_t(double(bounds.width()) / t.aspect) + 1);
            } else {
                EXPECT_EQ(card->height, bounds.height());
                EXPECT_EQ(card->width, int64_t(double(bounds.height()) * t.aspect) + 1);
            }
            Mapping shifted = t.mapping;
            // The card's own pixel (0, 0) is the canvas point (mx[0], my[0]), so the canvas
            // mapping serves unchanged once the origin is moved there.
            shifted.originX = double(t.mx[0]);
            shifted.originY = double(t.my[0]);
            n = compareWithDirect(src, card, shifted, 0, card->height - 1, 0,
                                  colour ? card->width - 1 : card->cje - 1, colour, colour ? 2 : 1);
            EXPECT_GT(n.inside, 5000);
            if (q == 1) {
                // Only the second set of corners reaches past the image; a card from the first set
                // has no sample that must fall outside.
                EXPECT_GT(n.outside, 0);
            }
        }
    }
}

TEST(PerspectiveCrop, TypeFiveTakesTheSourceHeaderWithAPaletteOfItsOwn) {
    Pict src = testImage(120, 90, Form::Palette16);
    char name[] = "card.png";
    src->filename = name;
    src->xres = 200;
    // The two resolutions differ so that an exchange of xres and yres would be noticed.
    src->yres = 210;
    src->quality = 90;
    Pict dst = vqtest::makeImage(4, 4, 8);
    ASSERT_EQ(crop(src, dst, kInsideX, kInsideY, 5), WC_OK);
    // The name is handed over as a pointer, so both images now refer to the same characters.
    EXPECT_EQ(dst->filename, name);
    EXPECT_EQ(dst->xres, 200);
    EXPECT_EQ(dst->yres, 210);
    EXPECT_EQ(dst->quality, 90);
    EXPECT_EQ(dst->palnum, 16);
    EXPECT_NE(dst->palette, src->palette);
    // name is an array on the stack, and src outlives it. Neither image may still point to it when
    // it is released.
    src->filename = nullptr;
    dst->filename = nullptr;
}

// The callback: answers 0 until its answer-th call, then 1; records the calls.
struct CallbackLog {
    // calls is raised before it is compared, so it starts at 1 and a cancelAt of 0 never cancels.
    int calls = 0, cancelAt = 0;
    std::vector<std::vector<int>> args;
};
// Global because the callback is a plain function with no context argument. It has to be reset
// before each crop, or calls of an earlier one would count.
CallbackLog gLog;
int countingCallback(int phase, int position, int height, int width, unsigned char *) {
    gLog.args.push_back({phase, position, height, width});
    return ++gLog.calls == gLog.cancelAt ? 1 : 0;
}

TEST(PerspectiveCrop, CallbackPointsAndCancellation) {
    const Pict src = testImage(120, 90, Form::Grey);
    for (short type : {0, 1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(type);
        gLog = CallbackLog{};
        Pict dst;
        ASSERT_EQ(crop(src, dst, kInsideX, kInsideY, type, countingCallback), WC_OK);
        // The card alone takes one callback fewer than the types that make a canvas.
        ASSERT_EQ(gLog.calls, type == 5 ? 2 : 3);
        // The height comes before the width in the arguments: 90 rows, 120 columns, both of the
        // source.
        EXPECT_EQ(gLog.args[0], (std::vector<int>{2, 0, 90, 120}));
        EXPECT_EQ(gLog.args[1], (std::vector<int>{2, 0, 90, 120}));
        if (type != 5) {
            EXPECT_EQ(gLog.args[2][0], 2);
        }

        for (int at = 1; at <= gLog.calls; ++at) {
            SCOPED_TRACE(at);
            gLog = CallbackLog{};
            gLog.cancelAt = at;
            Pict cancelled;
            EXPECT_EQ(crop(src, cancelled, kInsideX, kInsideY, type, countingCallback),
                      WC_CANCELLED);
            // A cancelled crop must leave no partly made image behind.
            EXPECT_EQ(cancelled->data, nullptr);
            EXPECT_EQ(gLog.calls, at);
        }
    }
}

TEST(PerspectiveCrop, SizesBeyondAnImageRecordGiveMinus132) {
    const Pict src = testImage(40, 30, Form::Colour);
    // The corners span the whole 32-bit range, so the box is 2 to the power of 32 wide. Sizes and
    // differences have to be worked out in 64 bits before they are judged.
    const int32_t x[4] = {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN};
    const int32_t y[4] = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    Pict dst;
    for (short type : {3, 4, 5, 6}) EXPECT_EQ(crop(src, dst, x, y, type), WC_BAD_PARAMETER);
    EXPECT_EQ(dst->data, nullptr);
    // The canvas types keep the source's size whatever the corners.
    for (short type : {0, 1, 2}) {
        Pict out;
        EXPECT_EQ(crop(src, out, x, y, type), WC_OK) << type;
        EXPECT_EQ(out->width, 40);
    }
    // A card 100000 pixels wide fits 32 bits but not an image record's byte count.
    const int32_t wx[4] = {0, 100000, 100000, 0}, wy[4] = {0, 0, 30000, 30000};
    // At least 100001 x 30001 pixels of 3 bytes, about 9 billion bytes, though each side alone
    // fits an int32_t.
    EXPECT_EQ(crop(src, dst, wx, wy, 5), WC_BAD_PARAMETER);
    // 46340 squared is 2147395600, just under the 2147483647 an int32_t holds; 46341 squared is
    // 2147488281 and goes over.
    EXPECT_TRUE(cap::imageSizeFits(46340, 46340, 8));
    EXPECT_FALSE(cap::imageSizeFits(46341, 46341, 8));
    EXPECT_FALSE(cap::imageSizeFits(int64_t(INT32_MAX) + 1, 1, 8));
    // An empty side is refused as well, not taken as a size that fits.
    EXPECT_FALSE(cap::imageSizeFits(0, 10, 8));
}

#ifdef VQ_FAULT_INJECTION
TEST(PerspectiveCrop, EveryRefusedAllocationGivesMinus111) {
    for (Form form : {Form::Grey, Form::Colour, Form::Palette16}) {
        const Pict src = testImage(60, 45, form);
        const int32_t x[4] = {10, 50, 54, 6}, y[4] = {8, 5, 40, 36};
        for (short type = 0; type <= 6; ++type) {
            SCOPED_TRACE(testing::Message() << int(form) << " type " << type);
            EXPECT_EQ(vqtest::runUntilNoRefusal(
                          100, 1,
                          [&] {
                              // A new image for every run, so that the check below sees only what
                              // this run left.
                              Pict dst;
                              const int status = crop(src, dst, x, y, type);
                              if (status != WC_OK) {
                                  // Whichever allocation was refused, the output must hold no
                                  // buffer, neither a half-filled canvas nor one awaiting its cut.
                                  EXPECT_EQ(dst->data, nullptr);
                              }
                              return static_cast<int16_t>(status);
                          },
                          [](int16_t status, long n) { EXPECT_EQ(status, -111) << n; }),
                      WC_OK);
        }
    }
}
#endif

}  // namespace
