// Images saved by the vq3-engine commands.
#ifndef VQ3_ENGINE_IMAGE_OUTPUT_H
#define VQ3_ENGINE_IMAGE_OUTPUT_H

#include <cstdint>
#include <string>

#include "vktimgio.h"

// The file format of path's extension (.png .bmp .jpg .tif .ras), else fallback.
int16_t formatOfOutput(const std::string &path, int16_t fallback);

// Saves pict as path in formatOfOutput's format and prints "wrote PATH: W x H": 0, or 1 with
// the save status on standard error.
int saveOutput(CPict &pict, const char *path, int16_t fallback);

#endif
