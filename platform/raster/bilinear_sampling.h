/*
 * bilinear_sampling.h: bilinear sampling of transformImage (private to the raster layer).
 *
 *   sampleBilinear
 */
#ifndef PLATFORM_RASTER_BILINEAR_SAMPLING_H
#define PLATFORM_RASTER_BILINEAR_SAMPLING_H

#include "platform/raster.h"

namespace platform::raster {

/*
 * sampleBilinear: every pixel of result from the premultiplied (or opaque) source at the
 * inverse image of its centre, written straight; pixels whose point lies a pixel or more
 * outside the source are left as they are.
 */
void sampleBilinear(const Image &source, Image &result, const Affine &inverse);

}  // namespace platform::raster

#endif
