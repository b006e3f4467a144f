/*
 * tiff_internal.h: the TIFF page operations shared by the single-page codec, the multipage
 * writers and the band row (tiff_io.cpp).
 */
#ifndef VKTIMGIO_TIFF_INTERNAL_H
#define VKTIMGIO_TIFF_INTERNAL_H

#include <tiffio.h>

#include <cstdint>

#include "vktimgio.h"

namespace vi {

// Replaces libtiff's error and warning handlers by handlers that print nothing.
void silenceTiff();

// Opens a file with libtiff after silencing it; null when it cannot be opened.
TIFF *openTiff(const char *path, const char *mode);

// Fills the record's header fields from the current directory: format 2, size, depth, cje,
// resolutions, compression, faxopts, palnum for palette pages. Gives the photometric taken
// (6 with JPEG compression counts as 2).
uint16_t readTiffPageHeader(TIFF *tif, CPict *pict);

// True when a page of height rows of rowBytes each is plausible for the open file and for the
// strips (or tiles) its header lists: every strip lies inside the file, and the pixel bytes are
// within what the file and the strips' bytes can unpack to (record_helpers.h's rule). Checked
// before anything of the page's size is allocated.
bool tiffPageFitsItsStrips(TIFF *tif, int64_t rowBytes, int64_t height);

// Reads the current directory's image into the record (mode 0 as stored, 1 grey): 1 or a
// failure status; a 1-bit record's pixels are released on failure.
int16_t readTiffPage(TIFF *tif, CPict *pict, int16_t mode);

// Writes the record as one page into an open TIFF (the directory is not written): 1, -131
// for a compression the depth cannot take, -122 a failed row, -111, or a progress answer.
int16_t writeTiffPage(TIFF *tif, const CPict *pict);

}  // namespace vi

#endif
