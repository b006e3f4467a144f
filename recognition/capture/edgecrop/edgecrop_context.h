/*
 * edgecrop_context.h: the fields of libedgecrop3's context and its internal helpers
 * (namespace cap).
 */
#ifndef EDGECROP_CONTEXT_H
#define EDGECROP_CONTEXT_H

#include <cstdint>

#include "edgecrop3.h"
#include "vktimgio.h"

// Save paths must be shorter than this many bytes.
constexpr int kEdgeCropPathLimit = 512;

struct EdgeCropContext {
    CPict source;  // the loaded file; after a crop in process 0 the cropped card
    CPict result;  // what VkEC_SaveImageFile writes
    int32_t cornerX[4];
    int32_t cornerY[4];
    int32_t process;
    int32_t deviceType;
    int32_t correctForm;
    char resultName[kEdgeCropPathLimit + 2];  // the result's file name for the save ("." + "/" + path)
};

namespace cap {

// The image, enhancement and crop libraries' statuses as API statuses; others pass unchanged.
int32_t convertImageLibError(int32_t status);

// Splits path at its last '/' into the directory part (slash included; "./" when there is
// none) and the file name.
struct SavePathParts {
    const char *directoryBegin;
    int32_t directoryLength;  // 0: the path has no '/', the directory is "./"
    const char *name;
};
SavePathParts splitSavePath(const char *path);

}  // namespace cap

#endif
