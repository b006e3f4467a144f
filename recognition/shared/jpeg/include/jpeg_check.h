/*
 * jpeg_check.h: whether bytes received as a JPEG file are one whole, undamaged image.
 *
 * Compiled into the image library and, as a hidden static library, into the daemon, which
 * checks every card image the scanner sends before it counts as received.
 */
#ifndef VKTIMGIO_JPEG_CHECK_H
#define VKTIMGIO_JPEG_CHECK_H

#include <cstddef>
#include <cstdint>

namespace vi {

/*
 * jpegBytesAreWhole: true when libjpeg decodes the bytes to their end without an error or a
 * warning, every line its header announces comes, and the header's size is above 0 and
 * plausible for the number of bytes. Nothing is written out (libjpeg's messages included).
 */
bool jpegBytesAreWhole(const uint8_t *bytes, size_t size);

}  // namespace vi

#endif
