/*
 * two_pass_card.cpp: the black-and-white conversion of a card image.
 *
 *   CLMakeBinDataFromGrayscaleData2
 *   Second pass    binarizeSecondPass
 *
 * The card threshold (raised by 10) binarises first. White-on-black regions are found with
 * CLAutoReverseBW; when the page holds much black, the grey image, its reversed regions turned
 * dark on light, is binarised again by local contrast and those regions are reversed back, so
 * the result keeps the polarity of the input.
 */
#include "card_local_contrast.h"
#include "record_helpers.h"
#include "vktimgio.h"

namespace {

// The 8-bit grey image of a 24-bit or 8-bit source. 1; -132 another depth; a conversion's
// status.
int16_t greyOf(const CPict *src, CPict *grey) {
    if (src->depth == 24) return Convert24BitColorImageTo8BitGrayscaleImage(src, grey);
    if (src->depth == 8 && vi::hasPalette(src)) {
        return Convert8BitColorImageTo8BitGrayscaleImage(src, grey);
    }
    if (src->depth == 8) return VICopyCPictToCPict(src, grey);
    return VI_ERR_PARAM;
}

// Calls op(byte index, mask of the differing bits) for every byte of the rows where the two
// 1-bit images of one geometry differ.
template <class Op>
void forEachDifference(const CPict *a, const CPict *b, Op op) {
    const size_t n = vi::pixelBytes(a);
    for (size_t i = 0; i < n; ++i) {
        const unsigned diff = a->data[i] ^ b->data[i];
        if (diff != 0) op(i, diff);
    }
}

/*
 * binarizeSecondPass: dst gets a new 1-bit image of grey's size and resolutions, made by the
 * local-contrast pass (radius 28, automatic offset and stretch limit, speck size 0) on grey
 * taken as 400 dpi. grey is the caller's working copy: its pixels are stretched in place.
 * 1; -111.
 */
int16_t binarizeSecondPass(CPict *grey, CPict *dst) {
    vi::imageFree(dst->data);
    dst->data = nullptr;
    vi::setFrame(dst, grey->width, grey->height, 1, 0, grey);
    int16_t status = CreateNewImageToCPictInfo(dst);
    if (status != VI_OK) return status;
    const int16_t xres = grey->xres, yres = grey->yres, res = grey->res;
    grey->xres = grey->yres = grey->res = 400;
    status = vi::binarizeLocalPass(grey, dst, 0, 28, 0, 0);
    grey->xres = xres;
    grey->yres = yres;
    grey->res = res;
    dst->xres = xres;
    dst->yres = yres;
    dst->res = res;
    return status;
}

}  // namespace

/*
 * CLMakeBinDataFromGrayscaleData2
 *   in:  src, 24-bit, or 8-bit with or without palette
 *   out: dst, a new 1-bit image of src's size and resolutions (set bits black)
 *   in:  threshold, added to the card threshold + 10 of the first pass
 *   Return: 1; -132 another depth; -111; the status of a step (grey conversion, first pass,
 *           CLAutoReverseBW, a copy, the second pass)
 * Notes:
 *   1. When under 10.2 % of the reversal's result is black, dst is the first pass as it is.
 *   2. Otherwise the grey pixels that the reversal changed are inverted, the local-contrast
 *      pass binarises the whole page and the changed pixels are inverted back in dst.
 *   3. The row padding of dst is cleared.
 */
int16_t CLMakeBinDataFromGrayscaleData2(const CPict *src, CPict *dst, int16_t threshold) {
    int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (dst == nullptr || dst == src) return VI_ERR_PARAM;
    CPict grey, first, reversed;
    InitCPictInfo(&grey);
    InitCPictInfo(&first);
    InitCPictInfo(&reversed);
    auto finish = [&](int16_t result) {
        ClearCPictInfo(&grey);
        ClearCPictInfo(&first);
        ClearCPictInfo(&reversed);
        return result;
    };

    status = greyOf(src, &grey);
    if (status != VI_OK) return finish(status);
    status = CLMakeBinDataFromGrayscaleData(&grey, &first, static_cast<int16_t>(threshold + 10));
    if (status != VI_OK) return finish(status);
    status = CLAutoReverseBW(&first, &reversed);
    if (status < 0) return finish(status);
    if (reversed.data == nullptr) {
        status = VICopyCPictToCPict(&first, &reversed);
        if (status != VI_OK) return finish(status);
    }
    if (vi::isDenseBinaryImage(&reversed) == 0) {
        status = VICopyCPictToCPict(&first, dst);
        if (status == VI_OK) clearRowPadding(dst);
        return finish(status);
    }
    // The grey pixels the reversal changed turn dark on light.
    forEachDifference(&first, &reversed, [&](size_t i, unsigned diff) {
        const int32_t y = static_cast<int32_t>(i / first.cje);
        const int32_t x0 = static_cast<int32_t>(i % first.cje) * 8;
        unsigned char *row = vi::rowAt(&grey, y);
        for (int b = 0; b < 8; ++b) {
            if ((diff & (0x80u >> b)) != 0 && x0 + b < grey.width) {
                row[x0 + b] = static_cast<unsigned char>(255 - row[x0 + b]);
            }
        }
    });
    status = binarizeSecondPass(&grey, dst);
    if (status >= 0 && dst->data != nullptr && dst->cje == first.cje) {
        forEachDifference(&first, &reversed, [&](size_t i, unsigned diff) {
            dst->data[i] ^= static_cast<unsigned char>(diff);
        });
        clearRowPadding(dst);
    }
    return finish(status);
}
