/*
 * binarize_by_method.cpp: a 1-bit image from an image of any depth, by method code.
 *
 *   ConvertBinaryImageFromPict
 *   vi::binarizeGrayByMethod, vi::isBinarizeMethod
 *
 * Method codes: 2 fixed division, 3 none, 4 block-adaptive, 5 whole-image Otsu level,
 * 6 fixed threshold, 7 card threshold.
 */
#include <cstring>

#include "binarize_internal.h"
#include "record_helpers.h"
#include "vktimgio.h"

namespace vi {

bool isBinarizeMethod(int16_t method) {
    return method >= VI_BIN_FIXED_DIVISION && method <= VI_BIN_CARD;
}

int16_t binarizeGrayByMethod(CPict *grey, CPict *dst, int16_t method, int16_t threshold,
                             int16_t value) {
    switch (method) {
        case VI_BIN_FIXED_DIVISION:
            return VIDevideFixedGrayImage2(grey, dst, threshold);
        case VI_BIN_BLOCK_ADAPTIVE:
            return binarizeByBlocks(grey, dst, threshold, value);
        case VI_BIN_WHOLE:
            return VIMakeBinDataForWhole(grey, dst, threshold, value);
        case VI_BIN_THRESHOLD:
            return VIMakeBinDataByThreshold(grey, dst, threshold, value);
        case VI_BIN_CARD:
            return CLMakeBinDataFromGrayscaleData(grey, dst, threshold);
        default:
            return VI_OK;  // method 3: nothing
    }
}

}  // namespace vi

namespace {

// 1-bit source: dst gets a copy of its pixels (keep 1) or takes them over.
int16_t takeBinary(CPict *src, CPict *dst, int16_t keep) {
    if (keep == 1) {
        dst->data = vi::allocatePixels(src->cje, src->height);
        if (dst->data == nullptr) return VI_ERR_MEMORY;
        std::memcpy(dst->data, src->data, vi::pixelBytes(src));
    } else {
        dst->data = src->data;
        src->data = nullptr;
    }
    vi::copyGeometry(src, dst, 1, src->cje);
    return VI_OK;
}

// Converts a palette or colour source into a new grey record.
int16_t convertToGray(const CPict *src, CPict *grey) {
    switch (src->depth) {
        case 4:
            return Convert4BitColorImageTo8BitGrayscaleImage(src, grey);
        case 8:
            return Convert8BitColorImageTo8BitGrayscaleImage(src, grey);
        default:
            return Convert24BitColorImageTo8BitGrayscaleImage(src, grey);
    }
}

}  // namespace

/*
 * ConvertBinaryImageFromPict
 *   in/out: src, a valid record of depth 1, 4, 8 or 24
 *   out:    dst, initialised here, receives the 1-bit image
 *   in:     threshold and value, handed to the method (threshold or offset; mode for 4, 5, 6)
 *   in:     keep, 1 to leave src as it is; otherwise a 1-bit or 8-bit grey src gives up its
 *           pixel buffer
 *   in:     method, 2..7 (see the file index)
 *   Return: 1; the status of CheckCPictParameter; -132 no dst, dst the same record as src,
 *           another depth, or an unknown method (other than 3) for a source that is not 1-bit;
 *           -111; or the status of the grey conversion or of the method
 * Notes:
 *   1. A 1-bit source is copied or handed over; the method is not used.
 *   2. An 8-bit grey source is binarised from its own pixels through a record that carries only
 *      its horizontal resolution, so the result's vertical and nominal resolutions are 0.
 *   3. Other sources are converted into a temporary grey record first; they keep their pixels.
 *   4. Method 3 leaves dst initialised and empty and returns 1.
 */
int16_t ConvertBinaryImageFromPict(CPict *src, CPict *dst, int16_t threshold, int16_t value,
                                   int16_t keep, int16_t method) {
    int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (dst == nullptr || dst == src) return VI_ERR_PARAM;
    const int16_t depth = src->depth;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 24) return VI_ERR_PARAM;
    if (depth != 1 && !vi::isBinarizeMethod(method)) return VI_ERR_PARAM;
    InitCPictInfo(dst);
    if (depth == 1) return takeBinary(src, dst, keep);

    CPict grey;
    InitCPictInfo(&grey);
    const bool shared = depth == 8 && !vi::hasPalette(src);
    if (shared) {
        grey.data = src->data;
        grey.width = src->width;
        grey.cje = src->cje;
        grey.height = src->height;
        grey.depth = 8;
        grey.xres = src->xres;
        if (keep != 1) src->data = nullptr;
    } else {
        status = convertToGray(src, &grey);
        if (status != VI_OK) {
            ClearCPictInfo(&grey);
            return status;
        }
    }
    status = vi::binarizeGrayByMethod(&grey, dst, method, threshold, value);
    if (shared) {
        if (keep != 1) vi::imageFree(grey.data);
        grey.data = nullptr;
    }
    ClearCPictInfo(&grey);
    return status;
}
