/*
 * light_tiff.h: the library's own reader of black-and-white TIFF pages (uncompressed, CCITT
 * modified Huffman, PackBits), on plain file descriptors.
 *
 *   Descriptor table   vi::lightOpenFile, vi::lightReadFile, vi::lightSeekFile,
 *                      vi::lightCloseFile, vi::lightFileSize (light_tiff_files.cpp)
 *   Code tables        vi::mhRunOfCode (light_tiff_codes.cpp)
 *   Pages              vi::LightTiff, vi::lightTiffOpen, vi::lightTiffReadRows,
 *                      vi::lightTiffClose, vi::lightTiffLoadPage (light_tiff.cpp)
 */
#ifndef VKTIMGIO_LIGHT_TIFF_H
#define VKTIMGIO_LIGHT_TIFF_H

#include <sys/types.h>

#include <cstdint>
#include <vector>

#include "vktimgio.h"

namespace vi {

inline constexpr int kMhMaxCodeBits = 13;

// The run of a modified Huffman code of `length` bits with the value `value` for the colour;
// -1 when no code of that colour has them.
int32_t mhRunOfCode(bool black, int length, uint32_t value);

// The descriptor table: 100 slots, -1 when free. Open gives the slot (-1 when the file cannot
// be opened or no slot is free); the others give -1 for a slot outside 0..99.
inline constexpr int kLightSlots = 100;
int lightOpenFile(const char *path);
ssize_t lightReadFile(int slot, void *buffer, size_t bytes);
off_t lightSeekFile(int slot, off_t offset);
int lightCloseFile(int slot);
// The size of the open file, -1 for a bad slot.
off_t lightFileSize(int slot);

inline constexpr size_t kLightNameBytes = 132;
inline constexpr size_t kLightEntryBytes = 4096;

// One open file with the page read from its directory.
struct LightTiff {
    char name[kLightNameBytes + 1];
    int slot = -1;
    bool bigEndian = false;
    off_t fileSize = 0;
    std::vector<unsigned char> entries;  // the page's directory entries, 12 bytes each
    int32_t entryCount = 0;
    int32_t width = 0, height = 0;
    int32_t rowsPerStrip = -1;
    uint32_t subfileType = 0;
    int32_t bitsPerSample = 1, samplesPerPixel = 1;
    int32_t compression = 1, photometric = 0, planar = 1;
    uint32_t xNum = 300, xDen = 1, yNum = 300, yDen = 1;
    int32_t resolutionUnit = 2;
    int32_t bytesPerRow = 0;
    std::vector<uint32_t> stripOffsets, stripCounts;
    // Decoding position: the strip in hand, its bytes and the next row it gives.
    int32_t strip = -1;
    std::vector<unsigned char> stripData;
    size_t stripPos = 0;
    int32_t nextRow = 0;
};

// Opens the file and reads the directory of page (1-based): 1; -121 not opened or a name
// longer than 132 characters; -127 not a TIFF file or a page the reader does not take; -131
// required tags missing; -123 read errors, a short directory chain or strips outside the file.
int16_t lightTiffOpen(LightTiff &tiff, const char *path, int32_t page);

// Decodes rows first .. first + n - 1 into lines `stride` bytes apart: 1, -123 for a read
// error, -127 for damaged coded data (a run past the row).
int16_t lightTiffReadRows(LightTiff &tiff, int32_t first, int32_t n, unsigned char *lines,
                          size_t stride);

void lightTiffClose(LightTiff &tiff);

// Fills the record's header fields from the page: width, cje, height, depth 1, compression,
// resolutions, format 2.
void lightTiffHeader(const LightTiff &tiff, CPict *pict);

// The whole page of pict->filename (pict->page) into the record; set bits are the file's
// black. 1 or the statuses above, -111.
int16_t lightTiffLoadPage(CPict *pict);

}  // namespace vi

#endif
