/*
 * rotate_by_angle.cpp: a 1-bit image turned by any angle about its centre, pixel by pixel.
 *
 *   rotateBinImageByAngle
 */
#include <cmath>
#include <cstdio>

#include "bin_image.h"
#include "enomen.h"
#include "base/bits_stage.h"

/*
 * rotateBinImageByAngle
 *   out: target, cje, width, height and depth of source and a new zeroed buffer (ICALLOC); a
 *        buffer it held is not released
 *   in:  source, 1-bit; angle in degrees
 *   Return: 1; -111 no buffer; -132 source not a 1-bit image with pixels
 * Notes:
 *   1. The centre is ((cje / 2) x 8, height / 2). Target pixel (k, i) is black when the source
 *      pixel at column cx + trunc(X c - Y s + 0.5), row cy + trunc(X s + Y c + 0.5) exists and is
 *      black, with X = k + 1 - cx, Y = i + 1 - cy, c and s the cosine and sine of
 *      angle x 3.141592 / 180.
 *   2. The geometry line " cje[..] je[..] ie[..] mid_x[..] mid_y[..]" is printed on standard
 *      output.
 */
int rotateBinImageByAngle(CPict *target, const CPict *source, double angle) {
    if (target == nullptr || source == nullptr || source->data == nullptr || source->depth != 1 ||
        source->cje <= 0 || source->height <= 0) {
        return ENG_ERR_PARAM;
    }
    const int32_t cje = source->cje, height = source->height, columns = cje * 8;
    auto *data = static_cast<unsigned char *>(
        ICALLOC(static_cast<unsigned long>(cje) * static_cast<unsigned long>(height), 1));
    if (data == nullptr) return ENG_ERR_MEMORY;
    target->data = data;
    target->cje = cje;
    target->height = height;
    target->width = source->width;
    target->depth = 1;
    const int32_t cx = (cje / 2) * 8, cy = height / 2;
    std::printf(" cje[%4d] je[%4d] ie[%d] mid_x[%d] mid_y[%d]\n", cje, columns, height, cx, cy);
    const double radians = angle * 3.141592 / 180;
    const double c = std::cos(radians), s = std::sin(radians);
    for (int32_t i = 0; i < height; ++i) {
        const double y = i + 1 - cy;
        unsigned char *row = eng::rowOf(target, i);
        for (int32_t k = 0; k < columns; ++k) {
            const double x = k + 1 - cx;
            const int32_t sx = cx + static_cast<int32_t>(std::trunc(x * c - y * s + 0.5));
            const int32_t sy = cy + static_cast<int32_t>(std::trunc(x * s + y * c + 0.5));
            if (sx < 0 || sx >= columns || sy < 0 || sy >= height) continue;
            if ((eng::rowOf(source, sy)[sx >> 3] >> (7 - (sx & 7))) & 1) {
                row[k >> 3] |= static_cast<unsigned char>(0x80u >> (k & 7));
            }
        }
    }
    return ENG_OK;
}
