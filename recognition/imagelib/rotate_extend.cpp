/*
 * rotate_extend.cpp: rotation by any angle into a second record, each target pixel taken from
 * the nearest source pixel, on the source's canvas or on one enlarged to hold the whole turn.
 *
 *   VIExtendRotation
 *
 * Each target row first computes where in the source buffer all its pixels lie, in one loop of
 * plain arithmetic, then picks the pixels; the positions follow the rotation formula exactly.
 */
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "progress.h"
#include "record_helpers.h"
#include "rotation_internal.h"
#include "vktimgio.h"

// The position loop is also compiled for AVX2 where the processor has it (VI_ROW_CLONES),
// which runs four pixels at once; the arithmetic and its results are the same.

namespace {

constexpr double kPi = 3.141592653589793;

// The rotation of target pixels back into the source, whose pixel (xs, ys) is found at unit
// ys x stride + xs x step of its buffer (units: bits at 1 bit, nibbles at 4, bytes otherwise).
struct Frame {
    double c;
    double s;
    int32_t sourceCenterX;
    int32_t sourceCenterY;
    int32_t targetCenterX;
    int32_t targetCenterY;
    int32_t width;   // of the source
    int32_t height;  // of the source
    int32_t stride;
    int32_t step;
};

// The source unit of each of the first n target pixels of row y, -1 outside the source:
// xs = (int)(dx c - dy s + source centre x + 0.5), ys = (int)(dx s + dy c + source centre y +
// 0.5), dx and dy taken from the target centre. One loop of plain arithmetic the compiler can
// run on several pixels at once.
VI_ROW_CLONES void sourceUnits(const Frame &f, int32_t y, int32_t n, int32_t *units) {
    const double dy = y - f.targetCenterY;
    const double dys = dy * f.s;
    const double dyc = dy * f.c;
    const double cx = f.sourceCenterX;
    const double cy = f.sourceCenterY;
    for (int32_t x = 0; x < n; ++x) {
        const double dx = x - f.targetCenterX;
        const auto xs = static_cast<int32_t>(dx * f.c - dys + cx + 0.5);
        const auto ys = static_cast<int32_t>(dx * f.s + dyc + cy + 0.5);
        // Branch-free: all ones outside, the unit inside.
        const int32_t inside = (static_cast<uint32_t>(xs) < static_cast<uint32_t>(f.width)) &
                               (static_cast<uint32_t>(ys) < static_cast<uint32_t>(f.height));
        const int32_t keep = -inside;
        units[x] = ((ys * f.stride + xs * f.step) & keep) | ~keep;
    }
}

// Fills one target row from the source units of its pixels.
struct Picker {
    const unsigned char *source;
    unsigned background;

    void bytes(unsigned char *out, int32_t n, const int32_t *units) const {
        const auto bg = static_cast<unsigned char>(background);
        for (int32_t i = 0; i < n; ++i) out[i] = units[i] >= 0 ? source[units[i]] : bg;
    }

    void colors(unsigned char *out, int32_t n, const int32_t *units) const {
        for (int32_t i = 0; i < n; ++i, out += 3) {
            if (units[i] >= 0) {
                const unsigned char *px = source + units[i];
                out[0] = px[0];
                out[1] = px[1];
                out[2] = px[2];
            } else {
                out[0] = out[1] = out[2] = 255;
            }
        }
    }

    // Every bit of the row's bytes: only black source pixels are set.
    void bits(unsigned char *out, int32_t bytes, const int32_t *units) const {
        for (int32_t k = 0; k < bytes; ++k, units += 8) {
            unsigned byte = 0;
            for (int j = 0; j < 8; ++j) {
                const int32_t u = units[j];
                if (u >= 0 && ((source[u >> 3] << (u & 7)) & 0x80) != 0) byte |= 0x80u >> j;
            }
            out[k] = static_cast<unsigned char>(byte);
        }
    }

    // n pixels; an even position fills the high nibble, an odd one the low nibble.
    void nibbles(unsigned char *out, int32_t n, const int32_t *units) const {
        for (int32_t i = 0; i < n; ++i) {
            unsigned v = background & 15;
            if (units[i] >= 0) {
                const unsigned char b = source[units[i] >> 1];
                v = (units[i] & 1) != 0 ? b & 15 : b >> 4;
            }
            if ((i & 1) == 0) {
                out[i >> 1] = static_cast<unsigned char>(v << 4);
            } else {
                out[i >> 1] = static_cast<unsigned char>(out[i >> 1] | v);
            }
        }
    }
};

// Gives the target its size, depth, resolutions and palette, and a zero-filled buffer.
int16_t prepareTarget(const CPict *src, CPict *dst, int32_t width, int32_t height) {
    const int32_t cje = CalculateCje(width, src->depth);
    if (width <= 0 || height <= 0 || cje <= 0) return VI_ERR_PARAM;
    vi::setFrame(dst, width, height, src->depth, cje, src);
    if (src->depth == 4 || src->depth == 8) {
        dst->palnum = src->palnum;
        dst->palette = nullptr;
        if (vi::hasPalette(src)) {
            dst->palette = vi::copyPalette(src->palette, src->palnum);
            if (dst->palette == nullptr) return VI_ERR_MEMORY;
        }
    } else if (src->depth == 24) {
        dst->palnum = 0;
        dst->palette = nullptr;
    }
    dst->data = vi::allocatePixels(cje, height);
    return dst->data != nullptr ? VI_OK : VI_ERR_MEMORY;
}

int16_t extendRotate(const CPict *src, CPict *dst, int16_t mode, double angle) {
    const int16_t depth = src->depth;
    if ((depth == 4 || depth == 8) && angle == 0.0) return VICopyCPictToCPict(src, dst);
    const double theta = angle * kPi / 180.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const int32_t w = src->width;
    const int32_t h = src->height;
    int32_t width = w;
    int32_t height = h;
    if (mode == 1) {
        width = static_cast<int32_t>(h * std::fabs(s) + w * std::fabs(c) + 0.5);
        height = static_cast<int32_t>(w * std::fabs(s) + h * std::fabs(c) + 0.5);
    }
    int16_t status = prepareTarget(src, dst, width, height);
    if (status != VI_OK) return status;

    // Positions are computed over the whole row (every bit or byte of it at 1 and 8 bits,
    // padding included) about the centres w / 2 and h / 2 (source cje / 2 at 8 bits).
    const int32_t count = depth == 1 ? 8 * dst->cje : depth == 8 ? dst->cje : width;
    const int32_t stride = depth == 1 ? 8 * src->cje : depth == 4 ? 2 * src->cje : src->cje;
    const Frame frame{c,
                      s,
                      depth == 8 ? src->cje / 2 : w / 2,
                      h / 2,
                      depth == 8 ? dst->cje / 2 : width / 2,
                      height / 2,
                      w,
                      h,
                      stride,
                      depth == 24 ? 3 : 1};
    const Picker picker{src->data, vi::rotationBackground(src)};
    std::vector<int32_t> units;
    try {
        units.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc &) {
        return VI_ERR_MEMORY;
    }
    for (int32_t y = 0; y < height; ++y) {
        sourceUnits(frame, y, count, units.data());
        unsigned char *out = vi::rowAt(dst, y);
        switch (depth) {
            case 1:
                picker.bits(out, dst->cje, units.data());
                break;
            case 4:
                picker.nibbles(out, count, units.data());
                break;
            case 8:
                picker.bytes(out, count, units.data());
                break;
            default:
                picker.colors(out, count, units.data());
                break;
        }
        status = vi::progressStep(y, height);
        if (status != VI_OK) return status;
    }
    return VI_OK;
}

}  // namespace

/*
 * VIExtendRotation
 *   in:  src, a valid record of depth 1, 4, 8 or 24 (unchanged)
 *   out: dst, normally fresh from InitCPictInfo (what it held is not released): the turned
 *        image with src's depth and resolutions, 4 and 8 bits with a copy of the palette, 24
 *        bits without a palette, 1 bit with its palette fields as they were
 *   in:  mode, 1 enlarges the canvas to (int)(h |sin| + w |cos| + 0.5) x (int)(w |sin| +
 *        h |cos| + 0.5); any other value keeps the source's size
 *   in:  angle, degrees, counter-clockwise on screen
 *   Return: 1; the status of CheckCPictParameter; -132 no dst, dst is src, another depth, an
 *           angle that is not a finite number (before the progress start) or a source of more
 *           than 2^31 pixel units; -111 no memory
 *           (dst may hold what was allocated: clear it); a progress answer other than 1
 * Notes:
 *   1. Target pixel (x, y) takes source pixel xs = (int)(dx cos - dy sin + cx + 0.5), ys =
 *      (int)(dx sin + dy cos + h / 2 + 0.5), dx and dy from the target centre (w' / 2,
 *      h' / 2), cx the source centre w / 2; at 8 bits both horizontal centres are cje / 2.
 *      Outside the source the pixel takes the background (rotation_internal.h).
 *   2. At 1 and 8 bits every bit or byte of a target row is computed, so the turn may write
 *      into the row padding; at 4 and 24 bits only the width's pixels.
 *   3. At 4 and 8 bits an angle of exactly 0 gives a plain copy (VICopyCPictToCPict).
 *   4. Progress: start with h + w, a step after each target row with (row, h'), end with
 *      h + w.
 */
int16_t VIExtendRotation(const CPict *src, CPict *dst, int16_t mode, double angle) {
    int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (dst == nullptr || dst == src || !vi::isRotatableDepth(src->depth) ||
        !std::isfinite(angle)) {
        return VI_ERR_PARAM;
    }
    const int64_t unitsPerByte = src->depth == 1 ? 8 : src->depth == 4 ? 2 : 1;
    if (unitsPerByte * src->cje * src->height > INT32_MAX) return VI_ERR_PARAM;
    const int32_t total = src->height + src->width;
    status = vi::progressStart(total);
    if (status != VI_OK) return status;
    status = extendRotate(src, dst, mode, angle);
    vi::progressEnd(total);
    return status;
}
