/*
 * edgecrop3.h: libedgecrop3, one call from a card image file to a clean card image.
 *
 *   Status codes   EC_OK ... EC_TOO_LARGE
 *   Context        EdgeCropContext, VkEC_InitEdgeCrop, VkEC_FreeImage
 *   Settings       VkEC_Set/GetCardImageProcess, VkEC_Set/GetCardImageDeviceType,
 *                  VkEC_Set/GetCameraCardImageCorrectForm
 *   Work           VkEC_DetectionCropPoint, VkEC_DoEdgeCropEx, VkEC_DoEdgeCrop
 *   Output         VkEC_SaveImageFile
 *
 * A camera photo is searched for its card's corners (or takes the caller's), straightened,
 * cut out and enhanced with the settings the quality estimate proposes; a scanned card loses
 * its dark margins and is enhanced; a 1-bit image is never enhanced. The library keeps no
 * process-wide state and passes no progress callback; a context serves one thread at a time.
 */
#ifndef EDGECROP3_H
#define EDGECROP3_H

#include <stdint.h>

#define EDGECROP_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

enum {
    EC_OK = 0,
    EC_BAD_ARGUMENT = -1,   /* null handle, path or corners; bad setting, save path or extension */
    EC_NO_MEMORY = -2,      /* out of memory */
    EC_OPEN_FAILED = -5,    /* the image file could not be opened */
    EC_LOAD_FAILED = -6,    /* the image could not be read or loaded */
    EC_UNSUPPORTED = -7,    /* no format recognised, or a format the library cannot handle */
    EC_NO_CONTEXT = -8,     /* null context */
    EC_NO_CARD = -101,      /* no card corners were found */
    EC_BAD_PARAMETER = -255,
    EC_TOO_LARGE = -300     /* wider or taller than EC_MAX_SIDE pixels */
};

#define EC_MAX_SIDE 10120

/* What DoEdgeCrop does: crop and enhance (default), enhance only, crop only. */
enum { EC_PROCESS_CROP_ENHANCE = 0, EC_PROCESS_ENHANCE = 1, EC_PROCESS_CROP = 2 };
/* Where the image comes from: a camera photo (default) or a scanned card. */
enum { EC_DEVICE_CAMERA = 1, EC_DEVICE_SCANNER = 2 };

typedef struct EdgeCropContext EdgeCropContext;

/* Allocates a context (process 0, device 1, form 0) into *handle. 0; -1 null handle; -2. */
EDGECROP_API int32_t VkEC_InitEdgeCrop(EdgeCropContext **handle);
/* Releases the images and the context and nulls *handle; null handle or *handle: nothing. */
EDGECROP_API void VkEC_FreeImage(EdgeCropContext **handle);

/* Setters: 0; -8 null context; -1 out of range (the old value kept). Getters: the value or -8. */
EDGECROP_API int32_t VkEC_SetCardImageProcess(EdgeCropContext *context, int32_t value);
EDGECROP_API int32_t VkEC_GetCardImageProcess(const EdgeCropContext *context);
EDGECROP_API int32_t VkEC_SetCardImageDeviceType(EdgeCropContext *context, int32_t value);
EDGECROP_API int32_t VkEC_GetCardImageDeviceType(const EdgeCropContext *context);
/* 0 the search from the card's long straight edges, 1 the edge-and-Hough search. */
EDGECROP_API int32_t VkEC_SetCameraCardImageCorrectForm(EdgeCropContext *context, int32_t value);
EDGECROP_API int32_t VkEC_GetCameraCardImageCorrectForm(const EdgeCropContext *context);

/*
 * VkEC_DetectionCropPoint: the corners of the card in the photo at path (top left, top right,
 * bottom right, bottom left). Holds no image afterwards.
 *   Return: 0; -8; -1 null path or corners, or path not a regular file; -101 no card; -300;
 *           the mapped status of a load or search failure
 */
EDGECROP_API int32_t VkEC_DetectionCropPoint(EdgeCropContext *context, const char *path,
                                             int32_t x[4], int32_t y[4]);

/*
 * VkEC_DoEdgeCropEx: loads path and crops and/or enhances it into the context's result image.
 * Corners given in both x and y replace the search (camera photos cropped only); they are
 * checked by the crop itself. A failure after the argument checks leaves no image held.
 *   Return: 0; -8; -1; -101; -300; the mapped status of the failing step
 */
EDGECROP_API int32_t VkEC_DoEdgeCropEx(EdgeCropContext *context, const char *path,
                                       const int32_t *x, const int32_t *y);
EDGECROP_API int32_t VkEC_DoEdgeCrop(EdgeCropContext *context, const char *path);

/*
 * VkEC_SaveImageFile: writes the result image in the format of path's extension (.png, .jpg,
 * .jpeg, .tif, .tiff, .bmp, all lower or all upper case) and empties both images.
 *   Return: 0; -8; -1 null path, 512 bytes or longer, missing directory or unknown extension
 *           (images kept); the mapped status of the write (-255 when no image is held)
 */
EDGECROP_API int32_t VkEC_SaveImageFile(EdgeCropContext *context, const char *path);

#ifdef __cplusplus
}
#endif

#endif
