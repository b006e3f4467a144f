/*
 * pict_helpers.h: small checks and sizes of the images the preparation reads and makes.
 *
 *   eng::hasPalette  whether an image has colour-table entries
 *   eng::hasPixels   whether an image has rows of pixels
 */
#ifndef ENOMEN_PICT_HELPERS_H
#define ENOMEN_PICT_HELPERS_H

#include <cstdint>

#include "bin_image.h"
#include "vktimgio.h"

namespace eng {

/* True when the image has a colour table with at least one entry. */
inline bool hasPalette(const CPict *p) {
    return p->palette != nullptr && p->palnum > 0;
}

/* True when the image is given and has pixel rows. */
inline bool hasPixels(const CPict *p) {
    return p != nullptr && p->data != nullptr && p->height > 0 && p->cje > 0;
}

}  // namespace eng

#endif
