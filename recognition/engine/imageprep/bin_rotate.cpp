/*
 * bin_rotate.cpp: turning a 1-bit page by its measured skew, in place by shear for small
 * angles, by a full rotation into a new buffer for large ones.
 *
 *   rotateBinImage, rotateBinImageFull
 */
#include <cmath>
#include <cstring>
#include <numbers>

#include "bin_image.h"
#include "enomen.h"
#include "pict_helpers.h"
#include "imageprep/imageprep_stage.h"

namespace {

using eng::roundUp4;

constexpr double kShearLimit = 2.0;  // angles from here on are turned in full

inline unsigned char *rowAt(CPict *image, int32_t y) {
    return image->data + static_cast<size_t>(y) * image->cje;
}

// Moves every pixel of byte column bx by shift(x) rows (positive down). Within one byte the
// shift takes at most two values (the shear's cotangent exceeds 8), so the byte column moves
// by the smaller and the pixels owing one row more are merged in from the neighbouring row.
template <class Shift>
void shiftByteColumn(CPict *image, int32_t bx, Shift shift) {
    int32_t lo = shift(8 * bx), hi = lo;
    for (int b = 1; b < 8; ++b) {
        const int32_t s = shift(8 * bx + b);
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    unsigned char hiMask = 0;
    for (int b = 0; b < 8; ++b) {
        if (shift(8 * bx + b) == hi) hiMask |= static_cast<unsigned char>(0x80 >> b);
    }
    if (lo == hi) hiMask = 0xFF;
    const unsigned char loMask = static_cast<unsigned char>(~hiMask);
    if (lo == 0 && hi == 0) return;
    const int32_t h = image->height;
    const auto source = [&](int32_t y) -> unsigned char {
        return y >= 0 && y < h ? rowAt(image, y)[bx] : 0;
    };
    const auto moved = [&](int32_t y) {
        return static_cast<unsigned char>((source(y - lo) & loMask) | (source(y - hi) & hiMask));
    };
    // Rows are rewritten in the direction that reads only rows not yet rewritten.
    if (lo >= 0) {
        for (int32_t y = h - 1; y >= 0; --y) rowAt(image, y)[bx] = moved(y);
    } else if (hi <= 0) {
        for (int32_t y = 0; y < h; ++y) rowAt(image, y)[bx] = moved(y);
    }
}

// Moves row y by k pixels (positive right); pixels moved off the row are lost.
void shiftRow(CPict *image, int32_t y, int32_t k) {
    if (k == 0) return;
    unsigned char *row = rowAt(image, y);
    const int32_t n = image->cje;
    const int32_t bytes = (k < 0 ? -k : k) / 8, bits = (k < 0 ? -k : k) % 8;
    if (k > 0) {
        for (int32_t i = n - 1; i >= 0; --i) {
            const int32_t a = i - bytes, b = i - bytes - 1;
            const unsigned hiPart = a >= 0 ? row[a] : 0u;
            const unsigned loPart = b >= 0 ? row[b] : 0u;
            row[i] = static_cast<unsigned char>(
                bits == 0 ? hiPart : ((hiPart >> bits) | (loPart << (8 - bits))) & 0xFF);
        }
    } else {
        for (int32_t i = 0; i < n; ++i) {
            const int32_t a = i + bytes, b = i + bytes + 1;
            const unsigned hiPart = a < n ? row[a] : 0u;
            const unsigned loPart = b < n ? row[b] : 0u;
            row[i] = static_cast<unsigned char>(
                bits == 0 ? hiPart : ((hiPart << bits) | (loPart >> (8 - bits))) & 0xFF);
        }
    }
}

// The shear of a small angle: two vertical passes (left and right half) and two horizontal
// ones (top and bottom half), each shift a whole quotient by the cotangent c.
void shearInPlace(CPict *image, int32_t c) {
    const int32_t sign = c > 0 ? 1 : -1;
    if (c < 0) c = -c;
    const int32_t hc = image->cje / 2;
    const int32_t hr = image->height / 2;
    const int32_t mid = 8 * hc;
    for (int32_t bx = 0; bx < image->cje; ++bx) {
        shiftByteColumn(image, bx, [&](int32_t x) {
            const int32_t s = x < mid ? (mid - 1 - x) / c : -((x - mid) / c);
            return sign * s;
        });
    }
    for (int32_t y = 0; y < image->height; ++y) {
        const int32_t s = y < hr ? -((hr - 1 - y) / c) : (y - hr) / c;
        shiftRow(image, y, sign * s);
    }
}

// Whether mode 1 leaves a destination byte white unread: its first and last pixels read
// source positions (ax, ay) and (bx, by) that lie more than 16 pixels beyond the same edge of
// the source (F x G). The map is affine, so every pixel between lies beyond that edge too.
bool outsideTurnedSource(double ax, double ay, double bx, double by, double F, double G) {
    constexpr double kReach = 16;
    return (ax < -kReach && bx < -kReach) || (ax > F + kReach && bx > F + kReach) ||
           (ay < -kReach && by < -kReach) || (ay > G + kReach && by > G + kReach);
}

}  // namespace

/*
 * rotateBinImage
 * Notes:
 *   1. From 2 degrees either way the image takes the buffer and geometry of rotateBinImageFull
 *      (its other header fields stay); its old pixels are released.
 *   2. Below that, c = 1 / tan(angle) truncated: the left half moves down by (8 hc - 1 - x) / c
 *      rows and the right half up by (x - 8 hc) / c, then the top half left by (hr - 1 - y) / c
 *      pixels and the bottom half right by (y - hr) / c (the directions reversed for c < 0);
 *      nothing moves when |c| <= 8.
 */
int rotateBinImage(CPict *image, int16_t mode, double angle) {
    if (image == nullptr) return ENG_OK;
    if (angle <= -kShearLimit || angle >= kShearLimit) {
        CPict turned{};
        const int status = rotateBinImageFull(&turned, image, mode, angle);
        if (status != ENG_OK) {
            if (turned.data != nullptr) IFREE(turned.data, 0);
            return ENG_ERR_MEMORY;
        }
        if (turned.data == nullptr) return ENG_OK;  // a source without pixels
        if (image->data != nullptr) IFREE(image->data, 0);
        image->data = turned.data;
        image->width = turned.width;
        image->cje = turned.cje;
        image->height = turned.height;
        return ENG_OK;
    }
    if (angle == 0 || image->data == nullptr) return ENG_OK;
    const auto c = static_cast<int32_t>(1 / std::tan(angle * std::numbers::pi / 180));
    if (c >= -8 && c <= 8) return ENG_OK;
    shearInPlace(image, c);
    return ENG_OK;
}

/*
 * rotateBinImageFull
 * Notes:
 *   1. Mode 1: bytes per row trunc((8 cje |C| + h |S| + 0.5) / 8 + 0.5) rounded up to 4, height
 *      trunc(8 cje |S| + h |C| + 0.5); other modes keep the size. Width bytes per row x 8.
 *   2. Destination pixel (x, y) reads source (scx + uC - vS, scy + uS + vC) rounded, with
 *      u = x + 1 - dcx, v = y + 1 - dcy about the centres (8 (cje / 2), h / 2).
 *   3. Mode 1 skips destination bytes lying more than 16 pixels outside the turned source,
 *      judged in source coordinates, so the test holds at every angle (straight edge lines
 *      through the destination would divide by the sine or the cosine).
 */
int rotateBinImageFull(CPict *dst, const CPict *src, int16_t mode, double angle) {
    if (dst == nullptr || src == nullptr) return ENG_OK;
    dst->data = nullptr;
    if (eng::copyHeaderUnshared(src, dst) != ENG_OK) return ENG_ERR_MEMORY;
    dst->data = nullptr;
    if (src->data == nullptr) return ENG_OK;
    const double radians = angle * std::numbers::pi / 180;
    const double C = std::cos(radians), S = std::sin(radians);
    const int32_t cje = src->cje, h = src->height;
    int32_t outCje = cje, outH = h;
    if (mode == 1) {
        outCje = roundUp4(static_cast<int32_t>(
            (8.0 * cje * std::fabs(C) + h * std::fabs(S) + 0.5) * 0.125 + 0.5));
        outH = static_cast<int32_t>(8.0 * cje * std::fabs(S) + h * std::fabs(C) + 0.5);
    }
    dst->cje = outCje;
    dst->height = outH;
    dst->width = outCje * 8;
    const unsigned long bytes =
        static_cast<unsigned long>(outCje) * static_cast<unsigned long>(outH);
    unsigned char *out = static_cast<unsigned char *>(ICALLOC(bytes > 0 ? bytes : 1, 1));
    if (out == nullptr) return ENG_ERR_MEMORY;
    if (h <= 0) {
        dst->data = out;
        return ENG_OK;
    }
    auto **rows = static_cast<const unsigned char **>(
        ICALLOC(static_cast<unsigned long>(h), sizeof(unsigned char *)));
    if (rows == nullptr) {
        IFREE(out, bytes);
        return ENG_ERR_MEMORY;
    }
    for (int32_t y = 0; y < h; ++y) rows[y] = src->data + static_cast<size_t>(y) * cje;

    const int32_t dcx = 8 * (outCje / 2), dcy = outH / 2;
    const int32_t scx = 8 * (cje / 2), scy = h / 2;
    const int32_t srcWidth = 8 * cje;
    const bool skipping = mode == 1;
    const double F = 8.0 * cje, G = h;
    // Source position of destination (-1, -1) relative to the centres; C and S are then added
    // once per row and once per pixel.
    double rowX = scx + (-dcx) * C - (-dcy) * S;
    double rowY = scy + (-dcx) * S + (-dcy) * C;
    for (int32_t y = 0; y < outH; ++y) {
        rowX -= S;
        rowY += C;
        double px = rowX, py = rowY;
        unsigned char *line = out + static_cast<size_t>(y) * outCje;
        for (int32_t bx = 0; bx < outCje; ++bx) {
            if (skipping && outsideTurnedSource(px + C, py + S, px + 8 * C, py + 8 * S, F, G)) {
                px += 8 * C;
                py += 8 * S;
                continue;
            }
            unsigned char value = 0;
            for (int b = 0; b < 8; ++b) {
                px += C;
                py += S;
                const auto sx = static_cast<int32_t>(px + 0.5);
                const auto sy = static_cast<int32_t>(py + 0.5);
                if (sx >= 0 && sx < srcWidth && sy >= 0 && sy < h &&
                    (rows[sy][sx >> 3] & (0x80 >> (sx & 7))) != 0) {
                    value |= static_cast<unsigned char>(0x80 >> b);
                }
            }
            line[bx] = value;
        }
    }
    IFREE(rows, 0);
    dst->data = out;
    return ENG_OK;
}
