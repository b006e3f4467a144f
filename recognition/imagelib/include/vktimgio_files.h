/*
 * vktimgio_files.h: image files and progress (included from vktimgio.h).
 *
 *   Probe            LookImageInfo
 *   Load             LoadImageFileProc, CLLoadImageFileProc
 *   Save             SaveImageFileProc, SaveRegionImageFileProc
 *   Band-wise load   InitImageOperateSet, LoadImageFileWithOperate
 *   Multipage TIFF   SaveMultiPageTiffFileProc, SaveMultiPageTiffFileFromFilelist,
 *                    MTIFFOpen, AppendToMultiPageTiffFileFromCPict, MTIFFClose
 *   Output names     MakeOutputFilename, MakeOutputFilenameWithPath, IncreaseSaveNumber,
 *                    CheckContinuousFilename
 *   Progress         VISetProgressCallback, VIResetProgressCallback
 *
 * The record's filename names the file; format selects the writer when saving. Readers fill
 * the header fields and the pixels, and leave a cleared record (filename kept) when they fail.
 */
#ifndef VKTIMGIO_FILES_H
#define VKTIMGIO_FILES_H

#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Load modes of LoadImageFileProc and CLLoadImageFileProc. */
enum {
    VI_LOAD_AS_STORED = 0,      /* as the file stores it */
    VI_LOAD_GRAY = 1,           /* 8-bit grey without palette */
    VI_LOAD_FIXED_DIVISION = 2, /* 1 bit by VIDevideFixedGrayImage2 (card load: the card pass) */
    VI_LOAD_BLOCK_ADAPTIVE = 4, /* 1 bit by the block-adaptive binarisation */
    VI_LOAD_WHOLE = 5,          /* 1 bit by VIMakeBinDataForWhole */
    VI_LOAD_THRESHOLD = 6,      /* 1 bit by VIMakeBinDataByThreshold */
    VI_LOAD_CARD = 7            /* 1 bit by CLMakeBinDataFromGrayscaleData */
};

/* Progress phases handed to the callback. */
enum { VI_PROGRESS_START = 0, VI_PROGRESS_STEP = 1, VI_PROGRESS_END = 2 };

/*
 * The progress callback: phase, current position, total. Answering anything but 1 (in the low
 * 16 bits) at phase 0 or 1 stops the operation, which returns that answer; the answer at phase
 * 2 is ignored.
 */
typedef int (*VIProgressCallback)(int32_t phase, int32_t current, int32_t total);

/* Modes of the band-wise load. */
enum {
    VI_OPERATE_AS_STORED = 0, /* the file's depth */
    VI_OPERATE_GRAY = 1,      /* 8-bit grey */
    VI_OPERATE_BINARY = 2,    /* 1 bit by the band-wise block-adaptive binarisation */
    VI_OPERATE_PALETTE = 3    /* colour reduced to an 8-bit palette */
};

/*
 * What LoadImageFileWithOperate does to the lines it reads. The clip rectangle is in source
 * pixels, inclusive; right or bottom at 0 or less reach the last column or line.
 */
typedef struct ImageOperateSet {
    int16_t mode;       /* VI_OPERATE_... */
    int16_t order;      /* 1: rows bottom-up and 24-bit pixels blue, green, red */
    int16_t bandHeight; /* source lines per band; 0: a tenth of the clipped height */
    int32_t left;       /* clip rectangle */
    int32_t top;
    int32_t right;
    int32_t bottom;
    double hScale;         /* result width = clipped width x hScale + 0.5 */
    double vScale;         /* result height = clipped height x vScale + 0.5 */
    int16_t enlargeMethod; /* 1 (20 and 21 act the same) */
    int16_t reduceMethod;  /* 10: average each window; other values: sample one pixel */
    int16_t spare;         /* set to 1, read by nothing */
    int16_t binParameter;  /* handed to the band-wise binarisation of mode 2 */
} ImageOperateSet;

VKTIMGIO_API int16_t LookImageInfo(CPict *pict);
VKTIMGIO_API int16_t LoadImageFileProc(CPict *pict, int16_t mode, int16_t parameter);
VKTIMGIO_API int16_t CLLoadImageFileProc(CPict *pict, int16_t mode, int16_t parameter);
VKTIMGIO_API int16_t SaveImageFileProc(const CPict *pict);
VKTIMGIO_API int16_t SaveRegionImageFileProc(const CPict *src, VIRect *rect, CPict *target);

VKTIMGIO_API void InitImageOperateSet(ImageOperateSet *set);
VKTIMGIO_API int16_t LoadImageFileWithOperate(CPict *pict, const ImageOperateSet *set);

/* Writes pict as page pict->page of a copy of the multipage file pict->filename at path;
 * writeMode 1 replaces that page, other values insert before it. */
VKTIMGIO_API int16_t SaveMultiPageTiffFileProc(const char *path, CPict *pict, int16_t writeMode);
/* Loads count files and writes them as the pages of settings->filename. */
VKTIMGIO_API int16_t SaveMultiPageTiffFileFromFilelist(const CPict *settings, char **names,
                                                       int32_t count, CPict *work);
VKTIMGIO_API int16_t MTIFFOpen(const char *path);
VKTIMGIO_API int16_t AppendToMultiPageTiffFileFromCPict(const CPict *pict);
VKTIMGIO_API void MTIFFClose(void);

/* Name builders: *result (released first when not null) receives a name from ICALLOC. */
VKTIMGIO_API int16_t MakeOutputFilename(const char *name, char **result, const char *extension);
VKTIMGIO_API int16_t MakeOutputFilenameWithPath(const char *name, const char *folder, char **result,
                                                const char *extension);
/* Counts the name's last run of three or more digits by step; the name may grow by one. */
VKTIMGIO_API int16_t IncreaseSaveNumber(char *name, int16_t step);
VKTIMGIO_API int16_t CheckContinuousFilename(const char *name);

/* Installs the one process-wide callback; userData is stored beside it, never passed to it. */
VKTIMGIO_API void VISetProgressCallback(VIProgressCallback callback, void *userData);
VKTIMGIO_API void VIResetProgressCallback(void);

#ifdef __cplusplus
}
#endif

#endif
