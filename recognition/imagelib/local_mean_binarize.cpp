/*
 * local_mean_binarize.cpp: a loading path that binarises grey images by their local mean
 * difference, which suits unevenly lit pictures.
 *
 *   Preparation        stretchAndSmoothGray (this file's own)
 *   Binarisation       vi::binarizeByLocalMeanDifference
 *   Loading            vi::loadImageWithLocalBinarization
 */
#include "local_contrast.h"

#include <cstring>

#include "record_helpers.h"
#include "scratch.h"

namespace {

constexpr int kDarkerMargin = 35;
constexpr int32_t kSpeckSize = 90;

/*
 * stretchAndSmoothGray: the grey image prepared for the local rule, into prepared (cje x
 * height bytes); the source is only read.
 *   1. f and g are the levels at which the counts of all bytes (row padding included) from
 *      level 0 up and from 255 down first exceed 0.5 % of the bytes (0 when none).
 *   2. Every byte is stretched: level k becomes (int)(256 / (g - f) x (k - f) + 0.5), held to
 *      0..255.
 *   3. With three rows or more, every byte but those of the first and last rows and the first
 *      and last of each row takes the rounded mean of its 8 stretched neighbours when they span
 *      at most the contrast limit (0: g - f + 60).
 *   4. f = g (nearly all bytes on one level) leaves nothing to stretch: prepared is a copy.
 */
void stretchAndSmoothGray(const CPict *src, unsigned char *prepared, int32_t limit) {
    const size_t bytes = vi::pixelBytes(src);
    uint64_t counts[256] = {};
    for (size_t i = 0; i < bytes; ++i) ++counts[src->data[i]];
    const auto e = static_cast<uint64_t>(0.005 * static_cast<double>(bytes));
    int f = 0, g = 0;
    uint64_t sum = 0;
    for (int k = 0; k < 256; ++k) {
        if ((sum += counts[k]) > e) {
            f = k;
            break;
        }
    }
    sum = 0;
    for (int k = 255; k >= 0; --k) {
        if ((sum += counts[k]) > e) {
            g = k;
            break;
        }
    }
    if (f == g) {
        std::memcpy(prepared, src->data, bytes);
        return;
    }
    unsigned char table[256];
    for (int k = 0; k < 256; ++k) {
        const int v = static_cast<int>(256.0 / (g - f) * (k - f) + 0.5);
        table[k] = static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
    for (size_t i = 0; i < bytes; ++i) prepared[i] = table[src->data[i]];
    if (src->height < 3) return;

    const int span = limit != 0 ? limit : g - f + 60;
    const size_t cje = static_cast<size_t>(src->cje);
    for (int32_t y = 1; y + 1 < src->height; ++y) {
        const unsigned char *row = src->data + y * cje;
        const unsigned char *up = row - cje, *down = row + cje;
        unsigned char *out = prepared + y * cje;
        for (size_t k = 1; k + 1 < cje; ++k) {
            const unsigned char n[8] = {table[up[k - 1]],  table[up[k]],      table[up[k + 1]],
                                        table[row[k - 1]], table[row[k + 1]], table[down[k - 1]],
                                        table[down[k]],    table[down[k + 1]]};
            int lo = 255, hi = 0, total = 0;
            for (unsigned char v : n) {
                lo = v < lo ? v : lo;
                hi = v > hi ? v : hi;
                total += v;
            }
            if (span >= hi - lo) out[k] = static_cast<unsigned char>(total * 0.125 + 0.5);
        }
    }
}

}  // namespace

namespace vi {

int16_t binarizeByLocalMeanDifference(const CPict *src, CPict *dst) {
    int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (src->depth != 8 || hasPalette(src) || dst == nullptr || dst == src || src->xres < 0 ||
        src->width < 0 || src->height < 0 || src->cje < src->width) {
        return VI_ERR_PARAM;
    }
    Scratch<unsigned char, Heap::Image> prepared(pixelBytes(src));
    if (!prepared) return VI_ERR_MEMORY;
    stretchAndSmoothGray(src, prepared.get(), 0);
    CPict grey = *src;
    grey.data = prepared.get();

    const int32_t cje = CalculateCje(src->width, 1);
    unsigned char *pixels = allocatePixels(cje, src->height);
    if (pixels == nullptr) return VI_ERR_MEMORY;
    status = copyCPictAttributes(src, dst);
    if (status != VI_OK) {
        imageFree(pixels);
        return status;
    }
    dst->filename = src->filename;
    dst->depth = 1;
    dst->cje = cje;
    dst->data = pixels;

    const auto r = static_cast<int32_t>(src->xres * 18.0 * 4 / 100 / 10);
    const auto w = static_cast<int32_t>(r * 0.707 + 0.5);
    status = markDarkerThanSurroundings(&grey, dst, r, w, kDarkerMargin);
    if (status != VI_OK) return status;
    return VINoiseReduction(dst, nullptr, kSpeckSize);
}

int16_t loadImageWithLocalBinarization(CPict *pict, int16_t mode, int16_t parameter) {
    if (pict == nullptr) return VI_ERR_PARAM;
    int16_t status;
    CPict made;
    InitCPictInfo(&made);
    if (mode == 2) {
        status = LoadImageFileProc(pict, pict->depth == 1 ? 2 : 1, parameter);
        if (status == VI_OK && pict->depth == 8) {
            status = adoptPixels(pict, &made, binarizeByLocalMeanDifference(pict, &made), 1);
        }
    } else {
        status = LoadImageFileProc(pict, mode, parameter);
        if (status == VI_OK && mode == 1 && pict->depth == 1) {
            status = adoptPixels(pict, &made, MakeGrayScaleDataFromBinData(pict, &made), 8);
        }
    }
    if (status != VI_OK) return status;
    clearRowPadding(pict);
    return VI_OK;
}

}  // namespace vi
