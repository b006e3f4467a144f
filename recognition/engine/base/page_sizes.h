/*
 * page_sizes.h: millimetres to pixels, the way the engine's stages measure a page.
 *
 *   eng::mmSize, eng::tenthMmSize
 *
 * n millimetres at r dots per inch are r x n x 4 / 100 pixels, n tenths of a millimetre
 * r x n x 4 / 100 / 10, computed in double precision; callers truncate or round as they say.
 */
#ifndef ENOMEN_PAGE_SIZES_H
#define ENOMEN_PAGE_SIZES_H

#include <cstdint>

namespace eng {

inline double mmSize(int32_t dpi, int32_t mm) {
    return static_cast<double>(dpi) * mm * 4.0 / 100.0;
}

inline double tenthMmSize(int32_t dpi, int32_t tenths) {
    return static_cast<double>(dpi) * tenths * 4.0 / 100.0 / 10.0;
}

}  // namespace eng

#endif
