/*
 * provisional.cpp: operations of the library that are not built yet.
 *
 * Every function here has its final name and arguments, so its callers are final; the bodies
 * are placeholders that answer -131 (unsupported) and change nothing. Each moves to its own
 * source when it is built.
 *
 *   Band-wise binarisation      vi::binarizeByBlocksBandwise
 */
#include "provisional.h"

#include "band_io.h"
#include "vktimgio.h"

namespace vi {

int16_t binarizeByBlocksBandwise(BandFileContext *, CPict *, const ImageOperateSet *,
                                 BandReader *) {
    return VI_ERR_UNSUPPORTED;
}

}  // namespace vi
