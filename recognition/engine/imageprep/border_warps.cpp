/*
 * border_warps.cpp: a quadrilateral stretched onto the rectangle of its outer bounds, and a
 * region of curved edges given by twelve points stretched over the whole frame.
 *
 *   Exports     bilinearDistortionCorrection
 *   Warps       eng::curvedQuadDistortionCorrection
 *   Mappings    eng::applyBilinearQuadTransform, eng::applyCurvedQuadTransform
 */
#include <cstddef>

#include "enomen.h"
#include "border_lines.h"
#include "capture_helpers.h"
#include "distortion.h"
#include "pict_helpers.h"

namespace eng {

void applyBilinearQuadTransform(const int x[4], const int y[4], double *X, double *Y, double a,
                                double b) {
    const double ab = a * b;
    *X = x[0] + a * (x[1] - x[0]) + b * (x[3] - x[0]) + ab * (x[0] - x[1] + x[2] - x[3]);
    *Y = y[0] + a * (y[1] - y[0]) + b * (y[3] - y[0]) + ab * (y[0] - y[1] + y[2] - y[3]);
}

void applyCurvedQuadTransform(const int x[12], const int y[12], double *X, double *Y, double a,
                              double b) {
    const double a1 = 1 - a, b1 = 1 - b;
    const double A = 2 * a - 1, B = 2 * b - 1;
    const double h = (9 * (A * A + B * B) - 10) / 8;
    const double w[12] = {a1 * b1 * h,
                          a * b1 * h,
                          a * b * h,
                          a1 * b * h,
                          4.5 * a * a1 * b1 * (2 - 3 * a),
                          4.5 * a * a1 * b1 * (3 * a - 1),
                          4.5 * a * b * b1 * (2 - 3 * b),
                          4.5 * a * b * b1 * (3 * b - 1),
                          4.5 * a * a1 * b * (3 * a - 1),
                          4.5 * a * a1 * b * (2 - 3 * a),
                          4.5 * a1 * b * b1 * (3 * b - 1),
                          4.5 * a1 * b * b1 * (2 - 3 * b)};
    double sx = 0, sy = 0;
    for (int k = 0; k < 12; ++k) {
        sx += w[k] * x[k];
        sy += w[k] * y[k];
    }
    *X = sx;
    *Y = sy;
}

namespace {

// Every output pixel (j, i) takes the source at map(j, i): bilinearly (grey, colour) or the
// nearest pixel (palette); positions outside 0 <= X < W - 1, 0 <= Y < H - 1 give white or the
// last palette index. Grey and palette rows are mapped over every byte, colour rows over the
// width.
template <class Map>
void resampleRows(const CPict *source, CPict *output, Map map) {
    const int32_t sw = source->width, sh = source->height, cje = source->cje;
    const double xLimit = sw - 1, yLimit = sh - 1;
    const auto inside = [&](double X, double Y) {
        return !(X < 0 || X >= xLimit || Y < 0 || Y >= yLimit);
    };
    if (source->depth == 24) {
        warpColourRows(source, output, output->width, output->height, map);
        return;
    }
    const bool palette = hasPalette(source);
    const auto outsideByte = static_cast<unsigned char>(palette ? source->palnum - 1 : 255);
    for (int32_t i = 0; i < output->height; ++i) {
        unsigned char *out = output->data + static_cast<size_t>(i) * output->cje;
        for (int32_t j = 0; j < output->cje; ++j) {
            double X, Y;
            map(j, i, &X, &Y);
            if (!inside(X, Y)) {
                out[j] = outsideByte;
            } else if (palette) {
                const int32_t x = nearestSourceIndex(X), y = nearestSourceIndex(Y);
                out[j] = source->data[static_cast<size_t>(y) * cje + static_cast<size_t>(x)];
            } else {
                const unsigned char *p = source->data +
                                         static_cast<size_t>(static_cast<int32_t>(Y)) * cje +
                                         static_cast<size_t>(static_cast<int32_t>(X));
                out[j] = static_cast<unsigned char>(
                    engine_common::interpolateGray8Bilinear(source, p, X, Y));
            }
        }
    }
}

bool warpableSource(const CPict *source) {
    return source != nullptr && source->data != nullptr &&
           (source->depth == 8 || source->depth == 24);
}

}  // namespace

int curvedQuadDistortionCorrection(CPict *source, CPict *output, int x[12], int y[12]) {
    if (!warpableSource(source) || output == nullptr || x == nullptr || y == nullptr)
        return ENG_ERR_PARAM;
    const int16_t copied = VICopyCPictToCPict(source, output);
    if (copied != VI_OK) return copied;
    const double du = source->width > 1 ? source->width - 1 : 1;
    const double dv = source->height > 1 ? source->height - 1 : 1;
    resampleRows(source, output, [&](int32_t j, int32_t i, double *X, double *Y) {
        applyCurvedQuadTransform(x, y, X, Y, j / du, i / dv);
    });
    return 1;
}

}  // namespace eng

/*
 * bilinearDistortionCorrection
 * Notes:
 *   1. The output is the outer bounds of the corners cut out of the source (clipped to it);
 *      output pixel (j, i) samples the bilinear map of the corners at a = j (1 / Wr),
 *      b = i (1 / Hr), Wr x Hr the output's size, so the last column and row sit at
 *      (Wr - 1) / Wr and (Hr - 1) / Hr of the way across.
 *   2. Positions outside the source (its last column and row included) give white, or the
 *      last palette index, as in the perspective warp.
 */
int bilinearDistortionCorrection(CPict *source, CPict *output, int x[4], int y[4]) {
    if (source == nullptr || output == nullptr || x == nullptr || y == nullptr)
        return ENG_ERR_PARAM;
    if ((source->depth != 8 && source->depth != 24) || source->data == nullptr)
        return ENG_ERR_PARAM;
    int bounds[4];
    eng::calcCorrectedRect(x, y, bounds, 1);
    VIRect cut = {bounds[0], bounds[1], bounds[2], bounds[3]};
    const int16_t status = MakeSubPictImageFromPict(source, &cut, output);
    if (status != VI_OK) return status;
    const double stepA = 1.0 / output->width, stepB = 1.0 / output->height;
    eng::resampleRows(source, output, [&](int32_t j, int32_t i, double *X, double *Y) {
        eng::applyBilinearQuadTransform(x, y, X, Y, j * stepA, i * stepB);
    });
    return 1;
}
