/*
 * vktimgio_dib.h: device-independent bitmaps in memory (included from vktimgio.h).
 *
 *   To a DIB         ConvertCPictToDIBHeader, ConvertCPictToDIB
 *   From a DIB       ConvertDIBToCPict
 *   Release          VIClearDIBHeader
 *
 * A DIB header is one block: the 40-byte information header below, followed by its colour
 * table of VIRgbQuad entries (VIDIBColors). Pixel rows are bottom-up, cje bytes each (a multiple
 * of 4); 24-bit pixels are blue, green, red. The fields are in the machine's byte order, which
 * is the little-endian order of the files on the machines this library runs on.
 */
#ifndef VKTIMGIO_DIB_H
#define VKTIMGIO_DIB_H

#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VIDIBHeader {
    uint32_t size;         /* 40 */
    int32_t width;         /* pixels per row */
    int32_t height;        /* rows; positive: bottom-up */
    uint16_t planes;       /* 1 */
    uint16_t bitCount;     /* 1, 4, 8 or 24 */
    uint32_t compression;  /* 0: uncompressed */
    uint32_t sizeImage;    /* height x row bytes */
    int32_t xPelsPerMeter; /* horizontal resolution */
    int32_t yPelsPerMeter; /* vertical resolution */
    uint32_t clrUsed;      /* colour table entries */
    uint32_t clrImportant; /* 0 */
} VIDIBHeader;

typedef struct VIRgbQuad {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t reserved;
} VIRgbQuad;

/* The colour table that follows a header in its block. */
#define VIDIBColors(header) ((VIRgbQuad *)((VIDIBHeader *)(header) + 1))

VKTIMGIO_API int16_t ConvertCPictToDIBHeader(const CPict *pict, VIDIBHeader **header,
                                             int32_t *size);
VKTIMGIO_API int16_t ConvertCPictToDIB(CPict *pict, VIDIBHeader **header, void *unused);
VKTIMGIO_API int16_t ConvertDIBToCPict(CPict *pict, const VIDIBHeader *header,
                                       const unsigned char *bits);
VKTIMGIO_API void VIClearDIBHeader(VIDIBHeader *header);

#ifdef __cplusplus
}
#endif

#endif
