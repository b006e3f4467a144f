/*
 * vkt_image_record.h: the image record of the recognition stack and its record operations,
 * part of the image library's chief header (vktimgio.h), kept in the shared layer so that the
 * sources several libraries compile (recognition/shared) take the record without the image
 * library's other headers.
 *
 *   The image record            CPict, PaletteEntry, file format codes
 *   Status codes                VI_OK ... VI_ERR_SKEW_TOO_SMALL
 *   Geometry records            VIRect, VIPoint
 *   Record operations           InitCPictInfo, ClearCPictInfo, CreateNewImageToCPictInfo,
 *                               CalculateCje, CheckCPictParameter, VICopyCPictToCPict,
 *                               VISearchColorFromPalette, VIFreeMemory, clearRowPadding
 *
 * The operations are the image library's exports (defined in recognition/imagelib).
 */
#ifndef VKT_IMAGE_RECORD_H
#define VKT_IMAGE_RECORD_H

#include <stdint.h>

#define VKTIMGIO_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* One palette colour; each component 0..255. */
typedef struct PaletteEntry {
    int16_t red;
    int16_t green;
    int16_t blue;
} PaletteEntry;

/*
 * The image record. Rows are top-down, row r at byte r x cje; cje is a multiple of 4.
 *   1 bit:   8 pixels a byte, leftmost in the top bit; a set bit is black; no palette.
 *   4 bits:  2 pixels a byte, left in the high nibble; palette index, or grey in steps of 16.
 *   8 bits:  palette index, or grey (0 black, 255 white) without a palette.
 *   24 bits: red, green, blue.
 */
typedef struct CPict {
    char *filename;        /* file to load or save; owned by the caller */
    unsigned char *data;   /* cje x height bytes; owned by the record */
    int32_t width;         /* pixels per row */
    int32_t cje;           /* bytes per row */
    int32_t height;        /* rows */
    int16_t depth;         /* 1, 4, 8 or 24 */
    int16_t xres;          /* horizontal dots per inch, 0 unknown */
    int16_t yres;          /* vertical dots per inch, 0 unknown */
    int16_t res;           /* nominal dots per inch */
    int16_t palnum;        /* palette entries */
    PaletteEntry *palette; /* owned by the record */
    int16_t format;        /* file format code, VI_FORMAT_... */
    uint16_t compression;  /* TIFF compression scheme */
    uint16_t faxopts;      /* CCITT Group 3 / Group 4 option bits */
    int16_t quality;       /* JPEG quality for saving */
    int16_t progressive;   /* 1: save JPEG progressive */
    int16_t interlace;     /* PNG interlace for saving: 0 none, 1 Adam7 */
    int16_t level;         /* PNG compression level for saving */
    int16_t pages;         /* pages of the file (TIFF) */
    int16_t page;          /* page to load, 1-based */
} CPict;

/* A rectangle in pixels, all four sides inclusive. */
typedef struct VIRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} VIRect;

/* A pixel position. */
typedef struct VIPoint {
    int32_t x;
    int32_t y;
} VIPoint;

/* File format codes. */
enum {
    VI_FORMAT_NONE = 0,      /* built in memory */
    VI_FORMAT_SUNRASTER = 1, /* Sun raster */
    VI_FORMAT_TIFF = 2,      /* TIFF through libtiff */
    VI_FORMAT_BMP = 3,       /* BMP */
    VI_FORMAT_JPEG = 4,      /* JPEG */
    VI_FORMAT_DIB = 5,       /* BMP written from pixels already in DIB layout */
    VI_FORMAT_LIGHTTIFF = 6, /* TIFF through the light reader (band reading only) */
    VI_FORMAT_PNG = 7,       /* PNG */
    VI_FORMAT_BITDUMP = 98,  /* source-text bit dump */
    VI_FORMAT_BYTEDUMP = 99  /* source-text byte dump */
};

/* Status codes (16-bit signed results). */
enum {
    VI_OK = 1,
    VI_NOTHING = 0,               /* nothing found, or data ending early */
    VI_ERR_MEMORY = -111,         /* out of memory */
    VI_ERR_CODEC = -120,          /* JPEG or PNG codec error */
    VI_ERR_OPEN = -121,           /* file not opened, or empty name */
    VI_ERR_WRITE = -122,          /* write failed */
    VI_ERR_READ = -123,           /* read error, short file or missing page */
    VI_ERR_MAGIC = -126,          /* wrong Sun raster magic */
    VI_ERR_LIGHTTIFF = -127,      /* file not usable by the light TIFF reader */
    VI_ERR_NOT_BMP = -129,        /* not a BMP file */
    VI_ERR_UNSUPPORTED = -131,    /* unsupported format, depth, compression or colour space */
    VI_ERR_PARAM = -132,          /* bad parameter */
    VI_ERR_SKEW_NONE = -133,      /* no skew angle could be estimated */
    VI_ERR_SKEW_TOO_LARGE = -134, /* skew beyond 20 degrees; nothing rotated */
    VI_ERR_SKEW_TOO_SMALL = -135  /* skew too small to correct; nothing rotated */
};

VKTIMGIO_API void InitCPictInfo(CPict *pict);
VKTIMGIO_API void ClearCPictInfo(CPict *pict);
VKTIMGIO_API int16_t CreateNewImageToCPictInfo(CPict *pict);
VKTIMGIO_API int32_t CalculateCje(int32_t width, int16_t depth);
VKTIMGIO_API int16_t CheckCPictParameter(const CPict *pict);
VKTIMGIO_API int16_t VICopyCPictToCPict(const CPict *src, CPict *dst);
VKTIMGIO_API int16_t VISearchColorFromPalette(const CPict *pict, int32_t red, int32_t green,
                                              int32_t blue);
VKTIMGIO_API void VIFreeMemory(void *p);
VKTIMGIO_API void clearRowPadding(CPict *pict);

#ifdef __cplusplus
}
#endif

#endif
