/*
 * provisional.cpp: operations of the library that are not built yet.
 *
 * Every function here has its final name and arguments, so its callers are final; the bodies
 * are placeholders that answer -131 (unsupported) and change nothing. Each moves to its own
 * source when it is built.
 *
 *   Block-adaptive binarisation vi::binarizeByBlocks
 *   Band-wise binarisation      vi::binarizeByBlocksBandwise
 *   Fixed-division binarisation VIDevideFixedGrayImage2
 *   Two-pass card binarisation  CLMakeBinDataFromGrayscaleData2
 */
#include "provisional.h"

#include "band_io.h"

#include "vktimgio.h"

int16_t VIDevideFixedGrayImage2(const CPict *, CPict *, int16_t) {
    return VI_ERR_UNSUPPORTED;
}

int16_t CLMakeBinDataFromGrayscaleData2(const CPict *, CPict *, int16_t) {
    return VI_ERR_UNSUPPORTED;
}

namespace vi {

int16_t binarizeByBlocks(const CPict *, CPict *, int16_t, int16_t) {
    return VI_ERR_UNSUPPORTED;
}

int16_t binarizeByBlocksBandwise(BandFileContext *, CPict *, const ImageOperateSet *,
                                 BandReader *) {
    return VI_ERR_UNSUPPORTED;
}

}  // namespace vi
