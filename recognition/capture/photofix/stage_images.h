/*
 * stage_images.h: argument checks and destination images shared by the enhancement stages.
 */
#ifndef PHOTOFIX_STAGE_IMAGES_H
#define PHOTOFIX_STAGE_IMAGES_H

#include <cstdint>

#include "vktalloc9.h"
#include "vktimgio.h"

namespace cap {

// 1 for a valid 8-bit or 24-bit source and a non-null dst; the source check's status or -132.
int16_t checkStageSource(const CPict *src, const CPict *dst);

// Gives dst a new zero-filled image (CALLOC) with src's size, depth and resolutions and no
// palette; dst's file name is left as it is. Return: 1, -111.
int16_t allocateStageImage(const CPict *src, CPict *dst);

// allocateStageImage with src's pixels copied in. Return: 1, -111.
int16_t copyStageImage(const CPict *src, CPict *dst);

// A work image that releases its pixels when the scope ends.
struct WorkImage {
    WorkImage() { InitCPictInfo(&pict); }
    ~WorkImage() { ClearCPictInfo(&pict); }
    WorkImage(const WorkImage &) = delete;
    WorkImage &operator=(const WorkImage &) = delete;
    // A new zero-filled image (CALLOC) of the size and depth, no palette. Return: 1, -111.
    int16_t allocate(int32_t width, int32_t height, int16_t depth);
    CPict pict;
};

// A CALLOC block of count elements that is released when the scope ends; data is null when
// the allocation was refused.
template <class T>
struct WorkBuffer {
    explicit WorkBuffer(unsigned long count)
        : count(count), data(static_cast<T *>(CALLOC(count, sizeof(T)))) {}
    ~WorkBuffer() { FREE(data, count * sizeof(T)); }
    WorkBuffer(const WorkBuffer &) = delete;
    WorkBuffer &operator=(const WorkBuffer &) = delete;
    unsigned long count;
    T *data;
};

}  // namespace cap

#endif
