/*
 * engine_common.h: engine routines that the image library carries too.
 *
 *   Thresholding   binarizeByThreshold
 *
 * Compiled into the engine (ENGINE_COMMON_IN_ENGINE: exported) and into the image library
 * (ENGINE_COMMON_IN_IMAGELIB: hidden, the library's own copy).
 */
#ifndef ENGINE_COMMON_H
#define ENGINE_COMMON_H

#include <stdint.h>

#include "vktimgio.h"

#if defined(ENGINE_COMMON_IN_ENGINE)
#define ENGINE_COMMON_API __attribute__((visibility("default")))
#else
#define ENGINE_COMMON_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * binarizeByThreshold
 *   in:  grey, an 8-bit record
 *   out: bin, a 1-bit record whose width, height and cje are set and whose pixels exist
 *   in:  threshold; a pixel at or below it becomes black (compared as signed integers)
 * Notes:
 *   1. The unused low bits of a row's last pixel byte are 0; bytes after it are not written.
 *   2. Source and destination rows advance by their own cje.
 */
ENGINE_COMMON_API void binarizeByThreshold(const CPict *grey, CPict *bin, int16_t threshold);

#ifdef __cplusplus
}
#endif

#endif
