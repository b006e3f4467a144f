/*
 * filter_operations.h: kernel tables, 3 x 3 maximum and minimum and the channel planes of
 * libPhotofix (internal; the 5 x 5 smoothing is shared with the card-corner search and lives in
 * capture/common).
 *
 *   Kernel tables   KernelTables, makeKernelTables, releaseKernelTables
 *   Planes          splitPlanes, mergePlanes
 *   3 x 3 rank      maxFilter3x3, minFilter3x3, maxFilter3x3Colour, minFilter3x3Colour
 */
#ifndef PHOTOFIX_FILTER_OPERATIONS_H
#define PHOTOFIX_FILTER_OPERATIONS_H

#include <cstdint>

#include "vktimgio.h"

namespace cap {

// Byte tables of a symmetric n x n kernel: tables[k] (k = 0 .. n x n - 1, row by row) maps a
// level to level x weight[k] + 0.5, truncated and held to 0..255. Each of the first
// n x n / 2 + 1 weights has a table of its own; every later weight shares the table of its
// mirror position n x n - 1 - k.
struct KernelTables {
    int32_t size = 0;
    uint8_t **tables = nullptr;  // n x n pointers (CALLOC)
    uint8_t *entries = nullptr;  // (n x n / 2 + 1) x 256 bytes (CALLOC)
};

// Return: 1; -132 for a null argument or n under 3; -111 (nothing then held).
int16_t makeKernelTables(const double *weights, int32_t n, KernelTables *out);
// Releases the tables and empties the record; an empty record is left as it is.
void releaseKernelTables(KernelTables *tables);

// The three channels of a 24-bit image as three new 8-bit grey images (empty records).
// Return: 1; -132 unless a valid 24-bit image; -111 (the planes then hold nothing).
int16_t splitPlanes(const CPict *src, CPict *planes);
// Three 8-bit planes of one size merged into dst, an empty record, as a new 24-bit image with
// the first plane's resolutions. Return: 1; -132 for planes of unequal size or depth; -111.
int16_t mergePlanes(const CPict *planes, CPict *dst);

// Maximum (dilation) or minimum (erosion) of the 3 x 3 neighbourhood of an 8-bit image, in
// place; the outer rows and columns keep their values. Return: 1; -132 unless a valid 8-bit
// image; -111.
int16_t maxFilter3x3(CPict *image);
int16_t minFilter3x3(CPict *image);

// The same for a 24-bit image, channel by channel through three planes, into dst, an empty
// record that receives the new image. Return: 1; -132; -111.
int16_t maxFilter3x3Colour(const CPict *src, CPict *dst);
int16_t minFilter3x3Colour(const CPict *src, CPict *dst);

}  // namespace cap

#endif
