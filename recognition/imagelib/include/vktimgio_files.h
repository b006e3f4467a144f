/*
 * vktimgio_files.h: image files and progress (included from vktimgio.h).
 *
 *   Probe            LookImageInfo
 *   Load             LoadImageFileProc, CLLoadImageFileProc
 *   Save             SaveImageFileProc, SaveRegionImageFileProc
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

VKTIMGIO_API int16_t LookImageInfo(CPict *pict);
VKTIMGIO_API int16_t LoadImageFileProc(CPict *pict, int16_t mode, int16_t parameter);
VKTIMGIO_API int16_t CLLoadImageFileProc(CPict *pict, int16_t mode, int16_t parameter);
VKTIMGIO_API int16_t SaveImageFileProc(const CPict *pict);
VKTIMGIO_API int16_t SaveRegionImageFileProc(const CPict *src, VIRect *rect, CPict *target);

/* Installs the one process-wide callback; userData is stored beside it, never passed to it. */
VKTIMGIO_API void VISetProgressCallback(VIProgressCallback callback, void *userData);
VKTIMGIO_API void VIResetProgressCallback(void);

#ifdef __cplusplus
}
#endif

#endif
