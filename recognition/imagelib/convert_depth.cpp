/*
 * convert_depth.cpp: the conversion chosen by source and target depth.
 *
 *   VIConvertImageDepth
 */
#include "vktimgio.h"

/*
 * VIConvertImageDepth
 *   in:  src, a valid record (kept as it is)
 *   out: dst, an initialised or cleared record
 *   in:  depth, the target depth 1, 8 or 24; method, used for 24 to 8 bits (1 grey, else a
 *        palette image) and as the binarisation method code for depth 1
 *   Return: the status of the chosen conversion; -132 for the same depth, a pair without a
 *           conversion (4 to 8 or 24 bits) or another target depth
 * Notes:
 *   1. An 8-bit palette image is not turned into grey here: callers use
 *      Convert8BitColorImageTo8BitGrayscaleImage.
 *   2. To 1 bit: ConvertBinaryImageFromPict(src, dst, 0, 0, keep 1, method).
 */
int16_t VIConvertImageDepth(const CPict *src, CPict *dst, int16_t depth, int16_t method) {
    if (CheckCPictParameter(src) != VI_OK || dst == nullptr) return VI_ERR_PARAM;
    if (src->depth == depth) return VI_ERR_PARAM;
    switch (depth) {
        case 8:
            if (src->depth == 1) return MakeGrayScaleDataFromBinData(src, dst);
            if (src->depth == 24) {
                return method == 1 ? Convert24BitColorImageTo8BitGrayscaleImage(src, dst)
                                   : Convert24BitColorImageTo8BitColorImage(src, dst);
            }
            return VI_ERR_PARAM;
        case 24:
            if (src->depth == 1) return makeColorDataFromBinData(src, dst);
            if (src->depth == 8) return Convert8BitImageTo24BitImage(src, dst);
            return VI_ERR_PARAM;
        case 1:
            if (src->depth == 4 || src->depth == 8 || src->depth == 24) {
                // With keep 1 the source gives up nothing.
                return ConvertBinaryImageFromPict(const_cast<CPict *>(src), dst, 0, 0, 1, method);
            }
            return VI_ERR_PARAM;
        default:
            return VI_ERR_PARAM;
    }
}
