/*
 * engine_helpers.h: the self-contained engine routines this library compiles into its own build
 * as hidden copies (wq_engine_helpers in CMakeLists.txt). The engine declares them for its
 * stages in its stage headers, which are not on this library's include path; these
 * declarations are the same.
 *
 *   Codes   zenkakuToHankakuCode (engine/layout/zenkaku_hankaku.cpp)
 */
#ifndef WQSELECT_ENGINE_HELPERS_H
#define WQSELECT_ENGINE_HELPERS_H

#include <stdint.h>


#ifdef __cplusplus
extern "C" {
#endif

/* The ASCII equivalent of a full-width Shift_JIS code in the low byte; 0 when it has none. */
uint16_t zenkakuToHankakuCode(uint16_t code);

#ifdef __cplusplus
}
#endif

#endif
