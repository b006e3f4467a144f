/*
 * provisional.cpp: operations of the library that are not built yet.
 *
 * Every function here has its final name and arguments, so its callers are final; the bodies
 * are placeholders that answer -131 (unsupported) and change nothing. Each moves to its own
 * source when it is built.
 *
 *   Two-pass card binarisation  CLMakeBinDataFromGrayscaleData2
 */
#include "provisional.h"

#include "vktimgio.h"

int16_t CLMakeBinDataFromGrayscaleData2(const CPict *, CPict *, int16_t) {
    return VI_ERR_UNSUPPORTED;
}
