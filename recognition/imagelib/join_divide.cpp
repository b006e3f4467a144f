/*
 * join_divide.cpp: two images joined into one, and one image divided into two.
 *
 *   Side by side       MakeConnectPictFromLRImage, MakeDivideLRImageFromPict
 *   One above other    MakeConnectPictFromULImage, MakeDivideULImageFromPict
 */
#include <algorithm>
#include <cstring>
#include <utility>

#include "packed_rows.h"
#include "record_helpers.h"
#include "vktimgio.h"

namespace {

bool isPixelDepth(int16_t depth) {
    return depth == 1 || depth == 4 || depth == 8 || depth == 24;
}

// Makes n pixels of a row white from pixel x: 255 at 8 and 24 bits; 1 and 4 bits stay 0.
void whitenPixels(unsigned char *row, int32_t x, int32_t n, int16_t depth) {
    if (depth == 8 || depth == 24) vi::fillPixels(row, x, n, depth, 255);
}

// An input of a join at the join's depth: the input itself, or its conversion (method 2).
class JoinInput {
public:
    JoinInput() { InitCPictInfo(&converted_); }
    ~JoinInput() { ClearCPictInfo(&converted_); }
    JoinInput(const JoinInput &) = delete;
    JoinInput &operator=(const JoinInput &) = delete;

    int16_t prepare(const CPict *input, int16_t depth) {
        pict_ = input;
        if (input->depth == depth) return VI_OK;
        pict_ = &converted_;
        return VIConvertImageDepth(input, &converted_, depth, 2);
    }
    const CPict *get() const { return pict_; }

private:
    CPict converted_;
    const CPict *pict_ = nullptr;
};

// The result of a join: width x height at the depth, the first input's resolutions, no
// palette, zero-filled pixels; then both inputs at that depth. On failure the result is
// cleared.
int16_t prepareJoin(const CPict *first, const CPict *second, CPict *result, int64_t width,
                    int64_t height, JoinInput &a, JoinInput &b) {
    const int16_t depth = vi::hasPalette(first) || vi::hasPalette(second)
                              ? int16_t{24}
                              : std::max(first->depth, second->depth);
    vi::releasePixels(result);
    const int32_t cje = width > INT32_MAX ? -1 : CalculateCje(static_cast<int32_t>(width), depth);
    if (cje <= 0 || height > INT32_MAX) return VI_ERR_PARAM;
    vi::setFrame(result, static_cast<int32_t>(width), static_cast<int32_t>(height), depth, cje,
                 first);
    result->data = vi::allocatePixels(cje, result->height);
    int16_t status = VI_ERR_MEMORY;
    if (result->data != nullptr) status = a.prepare(first, depth);
    if (status == VI_OK) status = b.prepare(second, depth);
    if (status != VI_OK) ClearCPictInfo(result);
    return status;
}

int16_t checkJoin(const CPict *first, const CPict *second, const CPict *result) {
    int16_t status = CheckCPictParameter(first);
    if (status == VI_OK) status = CheckCPictParameter(second);
    if (status != VI_OK) return status;
    if (result == nullptr || result == first || result == second) return VI_ERR_PARAM;
    if (!isPixelDepth(first->depth) || !isPixelDepth(second->depth)) return VI_ERR_PARAM;
    return VI_OK;
}

// Gives both parts of a divide the source's depth, resolutions and palette and their sizes
// and row lengths, then zero-filled pixels. -111 clears both.
int16_t prepareParts(const CPict *src, CPict *parts[2], const int32_t widths[2],
                     const int32_t heights[2], const int32_t cjes[2]) {
    for (int i = 0; i < 2; ++i) {
        CPict *p = parts[i];
        vi::releasePixels(p);
        vi::setFrame(p, widths[i], heights[i], src->depth, cjes[i], src);
    }
    for (CPict *p : {parts[0], parts[1]}) {
        if (vi::hasPalette(src)) {
            p->palette = vi::copyPalette(src->palette, src->palnum);
            if (p->palette != nullptr) p->palnum = src->palnum;
        }
        p->data = vi::allocatePixels(p->cje, p->height);
        if (p->data == nullptr || (vi::hasPalette(src) && p->palette == nullptr)) {
            ClearCPictInfo(parts[0]);
            ClearCPictInfo(parts[1]);
            return VI_ERR_MEMORY;
        }
    }
    return VI_OK;
}

int16_t checkDivide(const CPict *src, int32_t at, int32_t extent, const CPict *a, const CPict *b) {
    const int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (a == nullptr || b == nullptr || a == b || a == src || b == src) return VI_ERR_PARAM;
    if (at < 0 || at >= extent - 1 || !isPixelDepth(src->depth)) return VI_ERR_PARAM;
    return VI_OK;
}

}  // namespace

/*
 * MakeConnectPictFromLRImage
 *   in:  left, right, valid records (unchanged)
 *   out: result: its old pixels and palette released, then left with right beside it:
 *        width the sum of the widths, height the larger height, left's resolutions, no palette
 *   Return: 1; the status of CheckCPictParameter for an invalid input; -132 no result, result
 *           is an input, or an input depth other than 1, 4, 8 and 24; the status of a failed
 *           depth conversion; -111 (result cleared on every failure)
 * Notes:
 *   1. The depth is 24 when either input has a palette, else the larger of the two; an input
 *      of another depth is converted (VIConvertImageDepth, method 2), so 4-bit inputs join
 *      only 4-bit inputs.
 *   2. 1-bit and 4-bit rows of the right image start at the bit or nibble after the left
 *      image's last pixel. Rows below the lower image are white at 8 and 24 bits, 0 at 1 and 4.
 */
int16_t MakeConnectPictFromLRImage(const CPict *left, const CPict *right, CPict *result) {
    int16_t status = checkJoin(left, right, result);
    if (status != VI_OK) return status;
    JoinInput a, b;
    status = prepareJoin(left, right, result, static_cast<int64_t>(left->width) + right->width,
                         std::max(left->height, right->height), a, b);
    if (status != VI_OK) return status;
    const int16_t depth = result->depth;
    for (int32_t y = 0; y < result->height; ++y) {
        unsigned char *row = vi::rowAt(result, y);
        if (y < a.get()->height) {
            vi::copyPixels(row, 0, vi::rowAt(a.get(), y), a.get()->cje, 0, left->width, depth);
        } else {
            whitenPixels(row, 0, left->width, depth);
        }
        if (y < b.get()->height) {
            vi::copyPixels(row, left->width, vi::rowAt(b.get(), y), b.get()->cje, 0, right->width,
                           depth);
        } else {
            whitenPixels(row, left->width, right->width, depth);
        }
    }
    return VI_OK;
}

/*
 * MakeConnectPictFromULImage
 *   in:  upper, lower, valid records (unchanged)
 *   out: result: upper with lower below it: width the larger width, height the sum of the
 *        heights, upper's resolutions, no palette
 *   Return: as MakeConnectPictFromLRImage
 * Notes:
 *   1. Depth and conversion as MakeConnectPictFromLRImage. To the right of the narrower image
 *      the pixels are white at 8 and 24 bits, 0 at 1 and 4.
 */
int16_t MakeConnectPictFromULImage(const CPict *upper, const CPict *lower, CPict *result) {
    int16_t status = checkJoin(upper, lower, result);
    if (status != VI_OK) return status;
    JoinInput a, b;
    status = prepareJoin(upper, lower, result, std::max(upper->width, lower->width),
                         static_cast<int64_t>(upper->height) + lower->height, a, b);
    if (status != VI_OK) return status;
    const int16_t depth = result->depth;
    for (const auto &[part, first] : {std::pair{a.get(), 0}, std::pair{b.get(), upper->height}}) {
        for (int32_t y = 0; y < part->height; ++y) {
            unsigned char *row = vi::rowAt(result, first + y);
            vi::copyPixels(row, 0, vi::rowAt(part, y), part->cje, 0, part->width, depth);
            whitenPixels(row, part->width, result->width - part->width, depth);
        }
    }
    return VI_OK;
}

/*
 * MakeDivideLRImageFromPict
 *   in:  src, a valid record (unchanged); column, the last column of the left part
 *   out: left, columns 0..column; right, the columns after it; each with its old pixels and
 *        palette released, then src's height, depth, resolutions, its own cje and palette copy
 *   Return: 1; the status of CheckCPictParameter; -132 a column below 0 or not below
 *           width - 1 (a part would be empty), missing or shared results, or a depth
 *           other than 1, 4, 8 and 24; -111 (both results cleared)
 */
int16_t MakeDivideLRImageFromPict(const CPict *src, int32_t column, CPict *left, CPict *right) {
    int16_t status = checkDivide(src, column, src == nullptr ? 0 : src->width, left, right);
    if (status != VI_OK) return status;
    const int32_t widths[2] = {column + 1, src->width - column - 1};
    const int32_t heights[2] = {src->height, src->height};
    const int32_t cjes[2] = {CalculateCje(widths[0], src->depth),
                             CalculateCje(widths[1], src->depth)};
    CPict *parts[2] = {left, right};
    status = prepareParts(src, parts, widths, heights, cjes);
    if (status != VI_OK) return status;
    for (int32_t y = 0; y < src->height; ++y) {
        const unsigned char *from = vi::rowAt(src, y);
        vi::copyPixels(vi::rowAt(left, y), 0, from, src->cje, 0, widths[0], src->depth);
        vi::copyPixels(vi::rowAt(right, y), 0, from, src->cje, widths[0], widths[1], src->depth);
    }
    return VI_OK;
}

/*
 * MakeDivideULImageFromPict
 *   in:  src, a valid record (unchanged); row, the last row of the upper part
 *   out: upper, rows 0..row; lower, the rows after it; each as in MakeDivideLRImageFromPict
 *        with src's width and cje
 *   Return: 1; the status of CheckCPictParameter; -132 a row below 0 or not below height - 1,
 *           missing or shared results, or a depth other than 1, 4, 8 and 24; -111 (both
 *           results cleared)
 */
int16_t MakeDivideULImageFromPict(const CPict *src, int32_t row, CPict *upper, CPict *lower) {
    int16_t status = checkDivide(src, row, src == nullptr ? 0 : src->height, upper, lower);
    if (status != VI_OK) return status;
    const int32_t widths[2] = {src->width, src->width};
    const int32_t heights[2] = {row + 1, src->height - row - 1};
    const int32_t cjes[2] = {src->cje, src->cje};
    CPict *parts[2] = {upper, lower};
    status = prepareParts(src, parts, widths, heights, cjes);
    if (status != VI_OK) return status;
    std::memcpy(upper->data, src->data, vi::pixelBytes(upper));
    std::memcpy(lower->data, vi::rowAt(src, heights[0]), vi::pixelBytes(lower));
    return VI_OK;
}
