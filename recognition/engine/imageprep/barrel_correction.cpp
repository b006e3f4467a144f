/*
 * barrel_correction.cpp: the radial (barrel or pincushion) distortion of a lens removed from a
 * rectangle of a grey, palette or colour image.
 *
 *   Exports       BarrelDistortionCorrection, BarrelDistortionCorrection_eco
 *   Coefficient   eng::barrelCoefficient
 */
#include <algorithm>
#include <cstddef>

#include "enomen.h"
#include "border_lines.h"
#include "capture_helpers.h"
#include "distortion.h"

namespace eng {

double barrelCoefficient(double strength, int32_t M) {
    if (M <= 3000) return (3000 / M) * strength * 1e-8;
    return strength * 1e-8 * 3000 / M;
}

}  // namespace eng

/*
 * BarrelDistortionCorrection
 * Notes:
 *   1. Output pixel (x - L, y - T) takes the source at (x + dx c r2, y + dy c r2), with (dx, dy)
 *      the offset from the rectangle's centre (Wr / 2 + L, Hr / 2 + T), r2 its squared length
 *      and c barrelCoefficient of the strength and the rectangle's longer side.
 *   2. A source position is inside when 0 <= X < width - 1 and 0 <= Y < height - 1; outside,
 *      grey and palette bytes are left as they were, colour pixels become white.
 *   3. An output with pixels must measure Wr x Hr at the source's depth (-132 before any
 *      pixel is written). An empty one becomes a copy of the source when the rectangle has the
 *      source's size, else a zero-filled image of Wr x Hr without a palette.
 *   4. Grey and palette rows are mapped over every byte of the output row, colour rows over
 *      Wr pixels.
 */
int BarrelDistortionCorrection(CPict *source, CPict *output, int rect[4], double strength) {
    if (source == nullptr || output == nullptr || rect == nullptr) return ENG_ERR_PARAM;
    if ((source->depth != 8 && source->depth != 24) || source->data == nullptr)
        return ENG_ERR_PARAM;
    const int32_t L = rect[0], T = rect[1];
    const int32_t Wr = rect[2] - rect[0] + 1, Hr = rect[3] - rect[1] + 1;
    if (Wr <= 0 || Hr <= 0) return ENG_ERR_PARAM;
    const double c = eng::barrelCoefficient(strength, std::max(Wr, Hr));
    if (output->data != nullptr) {
        if (output->width != Wr || output->height != Hr || output->depth != source->depth)
            return ENG_ERR_PARAM;
    } else if (Wr == source->width && Hr == source->height) {
        const int16_t copied = VICopyCPictToCPict(source, output);
        if (copied != VI_OK) return copied;
    } else {
        ClearCPictInfo(output);
        output->width = Wr;
        output->height = Hr;
        output->depth = source->depth;
        output->xres = source->xres;
        output->yres = source->yres;
        output->res = source->res;
        const int16_t made = CreateNewImageToCPictInfo(output);
        if (made != VI_OK) {
            ClearCPictInfo(output);
            return made;
        }
    }
    const int32_t cx = Wr / 2 + L, cy = Hr / 2 + T;
    const auto map = [=](int32_t i, int32_t row, double *X, double *Y) {
        const int32_t x = L + i, y = T + row;
        const int64_t dx = x - cx, dy = y - cy;
        const double cr2 = c * static_cast<double>(dx * dx + dy * dy);
        *X = dx * cr2 + x;
        *Y = dy * cr2 + y;
    };
    if (source->depth == 24) {
        eng::warpColourRows(source, output, Wr, Hr, map);
        return 1;
    }
    const double xLimit = source->width - 1, yLimit = source->height - 1;
    const int32_t cje = source->cje;
    const bool palette = source->palette != nullptr && source->palnum > 0;
    for (int32_t row = 0; row < Hr; ++row) {
        unsigned char *out = output->data + static_cast<size_t>(row) * output->cje;
        for (int32_t i = 0; i < output->cje; ++i) {
            double sx, sy;
            map(i, row, &sx, &sy);
            if (!(sx >= 0 && sx < xLimit && sy >= 0 && sy < yLimit)) continue;
            if (palette) {
                const int32_t nx = eng::nearestSourceIndex(sx), ny = eng::nearestSourceIndex(sy);
                out[i] = source->data[static_cast<size_t>(ny) * cje + static_cast<size_t>(nx)];
            } else {
                const unsigned char *p = source->data +
                                         static_cast<size_t>(static_cast<int32_t>(sy)) * cje +
                                         static_cast<size_t>(static_cast<int32_t>(sx));
                out[i] = static_cast<unsigned char>(
                    engine_common::interpolateGray8Bilinear(source, p, sx, sy));
            }
        }
    }
    return 1;
}

int BarrelDistortionCorrection_eco(CPict *source, CPict *output, int rect[4], double strength) {
    return BarrelDistortionCorrection(source, output, rect, strength);
}
