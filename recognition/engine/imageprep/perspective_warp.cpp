/*
 * perspective_warp.cpp: a quadrilateral of a grey, palette or colour image mapped onto an
 * upright rectangle in the same frame.
 *
 *   Exports     perspectiveDistortionCorrection, perspectiveDistortionCorrectionEX,
 *               perspectiveDistortionCorrection_eco
 *   Rectangle   eng::calcCorrectedRect
 *   Sampling    eng::nearestSourceIndex (the colour sampler is distortion.h's, the grey sampler
 *               and the transform are the capture helpers')
 */
#include <algorithm>
#include <cstdlib>

#include "enomen.h"
#include "capture_helpers.h"
#include "distortion.h"
#include "pict_helpers.h"

namespace eng {

int calcCorrectedRect(const int x[4], const int y[4], int rect[4], int16_t mode) {
    if (mode == 1) {
        rect[0] = std::min(x[0], x[3]);
        rect[1] = std::min(y[0], y[1]);
        rect[2] = std::max(x[1], x[2]);
        rect[3] = std::max(y[2], y[3]);
    } else if (mode == 2) {
        rect[0] = std::min(x[0], x[3]) + std::abs(x[0] - x[3]) / 2;
        rect[1] = std::min(y[0], y[1]) + std::abs(y[0] - y[1]) / 2;
        rect[2] = std::max(x[1], x[2]) - std::abs(x[1] - x[2]) / 2;
        rect[3] = std::max(y[2], y[3]) - std::abs(y[2] - y[3]) / 2;
    }
    return 1;
}

int32_t nearestSourceIndex(double v) {
    const auto whole = static_cast<int32_t>(v);
    return v - whole >= 0.5 ? whole + 1 : whole;
}

}  // namespace eng

namespace {

using eng::hasPalette;

// Every output pixel of row i at column j takes the source at the transform of (j, i); the
// source's last column and row count as outside.
void warpRows(const CPict *source, CPict *output, const double c[8]) {
    const int32_t w = source->width, h = source->height, cje = source->cje;
    const double xLimit = w - 1, yLimit = h - 1;
    const auto inside = [&](double X, double Y) {
        return !(X < 0 || X >= xLimit || Y < 0 || Y >= yLimit);
    };
    if (source->depth == 24) {
        eng::warpColourRows(source, output, w, h, [c](int32_t j, int32_t i, double *X, double *Y) {
            engine_common::applyPerspectiveTransform(c, X, Y, j, i);
        });
        return;
    }
    const bool palette = hasPalette(source);
    const auto outsideByte = static_cast<unsigned char>(palette ? source->palnum - 1 : 255);
    for (int32_t i = 0; i < h; ++i) {
        unsigned char *out = output->data + static_cast<size_t>(i) * cje;
        for (int32_t j = 0; j < cje; ++j) {
            double X, Y;
            engine_common::applyPerspectiveTransform(c, &X, &Y, j, i);
            if (!inside(X, Y)) {
                out[j] = outsideByte;
            } else if (palette) {
                const int32_t x = eng::nearestSourceIndex(X), y = eng::nearestSourceIndex(Y);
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

}  // namespace

/*
 * perspectiveDistortionCorrection
 * Notes:
 *   1. The target rectangle is calcCorrectedRect mode 2 of the corners; its corners map onto
 *      the source corners 0..3 and every output pixel is mapped backwards.
 *   2. An output with pixels and the source's width, height and bytes per row is written in
 *      place; any other output is made a copy of the source first.
 *   3. Grey and palette images are mapped over every byte of a row, padding included; colour
 *      rows skip their padding.
 */
int perspectiveDistortionCorrection(CPict *source, CPict *output, int x[4], int y[4]) {
    if (source == nullptr || output == nullptr || x == nullptr || y == nullptr)
        return ENG_ERR_PARAM;
    if (source->depth != 8 && source->depth != 24) return ENG_ERR_PARAM;
    if (source->data == nullptr) return ENG_ERR_PARAM;
    int rect[4] = {0, 0, 0, 0};
    eng::calcCorrectedRect(x, y, rect, 2);
    const int u[4] = {rect[0], rect[2], rect[2], rect[0]};
    const int v[4] = {rect[1], rect[1], rect[3], rect[3]};
    double c[8];
    engine_common::solvePerspectiveCoefficients(u, v, x, y, c);
    if (output->data == nullptr || output->width != source->width ||
        output->height != source->height || output->cje != source->cje) {
        const int16_t copied = VICopyCPictToCPict(source, output);
        if (copied != VI_OK) return copied;
    }
    warpRows(source, output, c);
    return 1;
}

int perspectiveDistortionCorrectionEX(CPict *source, CPict *output, int x[4], int y[4]) {
    if (output == nullptr || x == nullptr || y == nullptr) return 0;
    CPict warped;
    InitCPictInfo(&warped);
    if (perspectiveDistortionCorrection(source, &warped, x, y) != 1) {
        ClearCPictInfo(&warped);
        return 0;
    }
    ClearCPictInfo(output);
    int bounds[4];
    eng::calcCorrectedRect(x, y, bounds, 1);
    VIRect cut = {bounds[0], bounds[1], bounds[2], bounds[3]};
    const int16_t status = MakeSubPictImageFromPict(&warped, &cut, output);
    ClearCPictInfo(&warped);
    return status;
}

int perspectiveDistortionCorrection_eco(CPict *source, CPict *output, int x[4], int y[4]) {
    return perspectiveDistortionCorrection(source, output, x, y);
}
