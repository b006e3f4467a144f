/*
 * stage_images.h: argument checks and destination images shared by the enhancement stages.
 */
#ifndef PHOTOFIX_STAGE_IMAGES_H
#define PHOTOFIX_STAGE_IMAGES_H

#include <cstdint>

#include "vktimgio.h"

namespace cap {

// 1 for a valid 8-bit or 24-bit source and a non-null dst; the source check's status or -132.
int16_t checkStageSource(const CPict *src, const CPict *dst);

// Gives dst a new zero-filled image (CALLOC) with src's size, depth and resolutions and no
// palette; dst's file name is left as it is. Return: 1, -111.
int16_t allocateStageImage(const CPict *src, CPict *dst);

// allocateStageImage with src's pixels copied in. Return: 1, -111.
int16_t copyStageImage(const CPict *src, CPict *dst);

}  // namespace cap

#endif
