// libedgecrop3: the context, its settings, the load shared by the detection and the crop, the
// crop and enhancement of camera photos and scanned cards, and the save.
#include "edgecrop_context.h"

#include <sys/stat.h>

#include <cstring>
#include <new>

#include "photofix.h"
#include "warpcrop_smart.h"

namespace cap {

// Several library codes share one API status, so the original cause can't be recovered from the
// result. The default branch matters as much as the cases: 0, positive values and codes without a
// case, such as an enhancement status, come out as they went in.
int32_t convertImageLibError(int32_t status) {
    switch (status) {
        case VI_ERR_PARAM:
            return EC_BAD_PARAMETER;
        case VI_ERR_UNSUPPORTED:
        case -130:
        case VI_ERR_NOT_BMP:
        case VI_ERR_LIGHTTIFF:
        case VI_ERR_MAGIC:
        case VI_ERR_WRITE:
        case VI_ERR_CODEC:
            return EC_UNSUPPORTED;
        case VI_ERR_READ:
            return EC_LOAD_FAILED;
        case VI_ERR_OPEN:
            return EC_OPEN_FAILED;
        case VI_ERR_MEMORY:
            return EC_NO_MEMORY;
        default:
            return status;
    }
}

// The parts point into path and nothing is copied, so they live only as long as path does. The
// directory keeps its slash: "a/b/c.tif" gives length 4 and the name "c.tif". A path ending in a
// slash gives an empty name, which applyExtension then refuses because it has no dot.
SavePathParts splitSavePath(const char *path) {
    const char *slash = std::strrchr(path, '/');
    if (slash == nullptr) return {path, 0, path};
    return {path, static_cast<int32_t>(slash - path + 1), slash + 1};
}

}  // namespace cap

namespace {

// A missing path and a directory both give false. stat follows symbolic links, so a link to a
// regular file is accepted.
bool isRegularFile(const char *path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// Releases both images' pixels; the file names, which the context never owns, are dropped.
void emptyBoth(EdgeCropContext *context) {
    // Also reached with records that hold no pixels, for example when a context is freed before
    // its first load.
    ClearCPictInfo(&context->source);
    ClearCPictInfo(&context->result);
}

// The source's file name points at the caller's path only during a call, and the crop hands
// that pointer on to the result: neither may outlive the call.
int32_t forgetPaths(EdgeCropContext *context, int32_t status) {
    context->source.filename = nullptr;
    context->result.filename = nullptr;
    return status;
}

// The way out for failures after the load: no half-finished image stays behind, and the library's
// status is translated on the way.
int32_t failBoth(EdgeCropContext *context, int32_t status) {
    emptyBoth(context);
    return cap::convertImageLibError(status);
}

// Empties both images and loads path into the source as stored. 0 or an API status (the
// source emptied).
int32_t loadSource(EdgeCropContext *context, const char *path) {
    // The old pixels are released before the records are initialised again. From here on the
    // previous result is gone, even if the new file can't be read.
    emptyBoth(context);
    // With no crop to fill them, the corners read as zeros instead of those of an earlier photo.
    std::memset(context->cornerX, 0, sizeof context->cornerX);
    std::memset(context->cornerY, 0, sizeof context->cornerY);
    InitCPictInfo(&context->source);
    InitCPictInfo(&context->result);
    CPict &source = context->source;
    // The path is borrowed, not copied. Callers must leave through forgetPaths so that the pointer
    // doesn't stay in the context.
    source.filename = const_cast<char *>(path);

    // The probe separates a file that is no known image (EC_UNSUPPORTED) from one whose header is
    // readable but whose pixels fail to load (EC_LOAD_FAILED).
    const int16_t probe = LookImageInfo(&source);
    if (probe == VI_NOTHING) {
        ClearCPictInfo(&source);
        return EC_UNSUPPORTED;
    }
    if (probe < 0) {
        ClearCPictInfo(&source);
        return cap::convertImageLibError(probe);
    }
    // Every load failure becomes EC_LOAD_FAILED, refused memory included, so callers can't count
    // on EC_NO_MEMORY here.
    if (LoadImageFileProc(&source, VI_LOAD_AS_STORED, 0) != VI_OK) {
        ClearCPictInfo(&source);
        return EC_LOAD_FAILED;
    }
    // The comparison is strict: a side of exactly EC_MAX_SIDE is accepted, and one side over it is
    // enough to refuse.
    if (source.width > EC_MAX_SIDE || source.height > EC_MAX_SIDE) {
        ClearCPictInfo(&source);
        return EC_TOO_LARGE;
    }
    const int16_t check = CheckCPictParameter(&source);
    if (check != VI_OK) {
        ClearCPictInfo(&source);
        return cap::convertImageLibError(check);
    }
    return EC_OK;
}

// The corner search's answer as an API status: 1 found, 0 no card.
int32_t searchStatus(int status) {
    if (status == 1) return EC_OK;
    if (status == 0) return EC_NO_CARD;
    return cap::convertImageLibError(status);
}

// Moves the crop in the result into the source.
int32_t moveCropToSource(EdgeCropContext *context) {
    // The photo is released before the copy, so photo, crop and copy are never held at once.
    // Afterwards the result is empty and ready to take the output of enhance.
    ClearCPictInfo(&context->source);
    const int16_t copied = VICopyCPictToCPict(&context->result, &context->source);
    if (copied != VI_OK) return failBoth(context, copied);
    ClearCPictInfo(&context->result);
    return EC_OK;
}

// Copies a 1-bit source unchanged into the result (it is never enhanced) and empties the
// source; any other depth is enhanced into the result in the given mode, with the quality
// estimate's cells for mode 6.
int32_t enhance(EdgeCropContext *context, bool estimate) {
    // On this route the source ends up empty, while the enhancing route below leaves it filled
    // with the image that was enhanced.
    if (context->source.depth == 1) {
        const int16_t copied = VICopyCPictToCPict(&context->source, &context->result);
        if (copied != VI_OK) return failBoth(context, copied);
        ClearCPictInfo(&context->source);
        return EC_OK;
    }
    int16_t status;
    if (estimate) {
        uint16_t level = 0, smooth = 0, restore = 0;
        int16_t brightness = 0;
        estimate_image_quality(&context->source, &level, &smooth, &restore, &brightness);
        // The estimate writes a signed brightness but the enhancement takes an unsigned cell. The
        // cast keeps the 16 bits, so -1 travels as 65535.
        uint16_t p4 = static_cast<uint16_t>(brightness);
        status = CameraImageEnhancementForOCRWithCB(&context->source, &context->result, nullptr, 6,
                                                    &level, &smooth, &restore, &p4);
    } else {
        status = CameraImageEnhancementWithCB(&context->source, &context->result, nullptr, 4);
    }
    if (status != PF_OK) return failBoth(context, status);
    return EC_OK;
}

// Process 1 skips the block and enhances the whole photo; process 2 returns from inside it with
// the crop; process 0 goes through both stages. x and y are either both null or arrays of four.
int32_t cropCamera(EdgeCropContext *context, const int32_t *x, const int32_t *y) {
    const int32_t process = context->process;
    if (process == EC_PROCESS_CROP_ENHANCE || process == EC_PROCESS_CROP) {
        // Both arrays are needed; if one is null the other is ignored and the corners are searched
        // for.
        if (x != nullptr && y != nullptr) {
            std::memcpy(context->cornerX, x, sizeof context->cornerX);
            std::memcpy(context->cornerY, y, sizeof context->cornerY);
        } else {
            const int found = searchTransformCoordinatesSmart(
                &context->source, context->cornerX, context->cornerY, nullptr,
                static_cast<double>(context->correctForm));
            // Clearing the source is enough, because the result has been empty since loadSource
            // and nothing has written to it yet.
            if (found != 1) {
                ClearCPictInfo(&context->source);
                return searchStatus(found);
            }
        }
        const int cut = perspectiveDistortionCorrectionAndCrop(
            &context->source, &context->result, context->cornerX, context->cornerY,
            WC_CROP_CARD, nullptr);
        if (cut != WC_OK) return failBoth(context, cut);
        // The full photo stays in the source beside the crop in the result.
        if (process == EC_PROCESS_CROP) return EC_OK;
        const int32_t moved = moveCropToSource(context);
        if (moved != EC_OK) return moved;
    }
    return enhance(context, true);
}

// The same three process values as for the camera, but only black margins are cut, so the
// context's corners stay at zero.
int32_t cropScan(EdgeCropContext *context) {
    const int32_t process = context->process;
    if (process == EC_PROCESS_CROP_ENHANCE || process == EC_PROCESS_CROP) {
        const int cut = eliminateBlackMargin(&context->source, &context->result);
        if (cut != WC_OK) return failBoth(context, cut);
        if (process == EC_PROCESS_CROP) return EC_OK;
        const int32_t moved = moveCropToSource(context);
        if (moved != EC_OK) return moved;
    }
    return enhance(context, false);
}

// The extension table of the save: the result's format settings, false for an extension not
// in it.
bool applyExtension(const char *name, CPict *result) {
    // The search sees only the file name, so a dot in a directory doesn't count: "scans.v2/card"
    // has no extension.
    const char *dot = std::strrchr(name, '.');
    if (dot == nullptr) return false;
    const auto is = [dot](const char *lower, const char *upper) {
        // Only all-lower and all-upper spellings match; ".Png" is refused.
        return std::strcmp(dot, lower) == 0 || std::strcmp(dot, upper) == 0;
    };
    if (is(".png", ".PNG")) {
        result->format = VI_FORMAT_PNG;
        result->interlace = 0;
        result->level = 6;
    } else if (is(".jpg", ".JPG") || is(".jpeg", ".JPEG")) {
        result->format = VI_FORMAT_JPEG;
        result->quality = 75;
        result->progressive = 0;
    } else if (is(".tif", ".TIF") || is(".tiff", ".TIFF")) {
        result->format = VI_FORMAT_TIFF;
        // Group 4 encodes only two-level images, so deeper results take another scheme.
        if (result->depth == 1) {
            result->compression = 4;  // CCITT Group 4
            result->faxopts = 1;
        } else {
            result->compression = 5;  // LZW
        }
    } else if (is(".bmp", ".BMP")) {
        result->format = VI_FORMAT_BMP;
    } else {
        return false;
    }
    return true;
}

}  // namespace

extern "C" {

int32_t VkEC_InitEdgeCrop(EdgeCropContext **handle) {
    if (handle == nullptr) return EC_BAD_ARGUMENT;
    auto *context = static_cast<EdgeCropContext *>(CALLOC(1, sizeof(EdgeCropContext)));
    // Returning before the handle is written leaves the caller's pointer as it was.
    if (context == nullptr) return EC_NO_MEMORY;
    InitCPictInfo(&context->source);
    InitCPictInfo(&context->result);
    context->process = EC_PROCESS_CROP_ENHANCE;
    context->deviceType = EC_DEVICE_CAMERA;
    context->correctForm = 0;
    *handle = context;
    return EC_OK;
}

// Frees the whole context, not just its images, and nulls the caller's pointer so that a second
// call does nothing. FREE has to be given the same size as the CALLOC.
void VkEC_FreeImage(EdgeCropContext **handle) {
    if (handle == nullptr || *handle == nullptr) return;
    emptyBoth(*handle);
    FREE(*handle, sizeof(EdgeCropContext));
    *handle = nullptr;
}

int32_t VkEC_SetCardImageProcess(EdgeCropContext *context, int32_t value) {
    if (context == nullptr) return EC_NO_CONTEXT;
    // 0 crops and enhances, 1 only enhances, 2 only crops. The value is read at the next crop;
    // images already held don't change.
    if (value < 0 || value > 2) return EC_BAD_ARGUMENT;
    context->process = value;
    return EC_OK;
}

int32_t VkEC_GetCardImageProcess(const EdgeCropContext *context) {
    return context == nullptr ? EC_NO_CONTEXT : context->process;
}

int32_t VkEC_SetCardImageDeviceType(EdgeCropContext *context, int32_t value) {
    if (context == nullptr) return EC_NO_CONTEXT;
    if (value != EC_DEVICE_CAMERA && value != EC_DEVICE_SCANNER) return EC_BAD_ARGUMENT;
    context->deviceType = value;
    return EC_OK;
}

int32_t VkEC_GetCardImageDeviceType(const EdgeCropContext *context) {
    return context == nullptr ? EC_NO_CONTEXT : context->deviceType;
}

int32_t VkEC_SetCameraCardImageCorrectForm(EdgeCropContext *context, int32_t value) {
    if (context == nullptr) return EC_NO_CONTEXT;
    if (value != 0 && value != 1) return EC_BAD_ARGUMENT;
    context->correctForm = value;
    return EC_OK;
}

int32_t VkEC_GetCameraCardImageCorrectForm(const EdgeCropContext *context) {
    return context == nullptr ? EC_NO_CONTEXT : context->correctForm;
}

// Argument errors return before loadSource, so images from an earlier crop survive them; a failed
// load does not keep them. The corners go to the caller's arrays and not into the context.
int32_t VkEC_DetectionCropPoint(EdgeCropContext *context, const char *path, int32_t x[4],
                                int32_t y[4]) {
    if (context == nullptr) return EC_NO_CONTEXT;
    if (path == nullptr || !isRegularFile(path)) return EC_BAD_ARGUMENT;
    if (x == nullptr || y == nullptr) return EC_BAD_ARGUMENT;
    // Zeroed before the load, so a file that can't be loaded leaves defined corners.
    std::memset(x, 0, 4 * sizeof *x);
    std::memset(y, 0, 4 * sizeof *y);
    const int32_t loaded = loadSource(context, path);
    if (loaded != EC_OK) return forgetPaths(context, loaded);
    const int found = searchTransformCoordinatesSmart(&context->source, x, y, nullptr,
                                                      static_cast<double>(context->correctForm));
    ClearCPictInfo(&context->source);
    return forgetPaths(context, searchStatus(found));
}

int32_t VkEC_DoEdgeCropEx(EdgeCropContext *context, const char *path, const int32_t *x,
                          const int32_t *y) {
    if (context == nullptr) return EC_NO_CONTEXT;
    if (path == nullptr || !isRegularFile(path)) return EC_BAD_ARGUMENT;
    const int32_t loaded = loadSource(context, path);
    if (loaded != EC_OK) return forgetPaths(context, loaded);
    // The crop is an argument and so finishes before forgetPaths runs; the file name is still set
    // while the stages work. A scanner context ignores x and y.
    if (context->deviceType == EC_DEVICE_SCANNER) return forgetPaths(context, cropScan(context));
    return forgetPaths(context, cropCamera(context, x, y));
}

int32_t VkEC_DoEdgeCrop(EdgeCropContext *context, const char *path) {
    return VkEC_DoEdgeCropEx(context, path, nullptr, nullptr);
}

int32_t VkEC_SaveImageFile(EdgeCropContext *context, const char *path) {
    if (context == nullptr) return EC_NO_CONTEXT;
    // At most 511 characters pass. With "./" in front and the terminator behind, that makes 2 +
    // 511 + 1 = 514 bytes, exactly the size of resultName.
    if (path == nullptr || std::strlen(path) >= kEdgeCropPathLimit) return EC_BAD_ARGUMENT;
    const cap::SavePathParts parts = cap::splitSavePath(path);
    char *name = context->resultName;
    if (parts.directoryLength == 0) {
        // Three bytes, so that the terminator is copied too.
        std::memcpy(name, "./", 3);
    } else {
        std::memcpy(name, parts.directoryBegin, parts.directoryLength);
        name[parts.directoryLength] = '\0';
    }
    struct stat info;
    // The buffer holds just the directory at this point, so the check has to come before the file
    // name is appended. Refusals up to the extension check keep both images, and the caller can
    // try another path.
    if (stat(name, &info) != 0) return EC_BAD_ARGUMENT;
    if (!applyExtension(parts.name, &context->result)) return EC_BAD_ARGUMENT;
    std::strcat(name, parts.name);
    context->result.filename = name;
    const int16_t written = SaveImageFileProc(&context->result);
    // Both images go whether or not the write succeeded, so another save needs another crop.
    emptyBoth(context);
    forgetPaths(context, 0);
    return written == VI_OK ? EC_OK : cap::convertImageLibError(written);
}

}  // extern "C"
