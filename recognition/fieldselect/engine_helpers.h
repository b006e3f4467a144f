/*
 * engine_helpers.h: the self-contained engine routines this library compiles into its own build
 * as hidden copies (wq_engine_helpers in CMakeLists.txt). The engine declares them for its
 * stages in its stage headers, which are not on this library's include path; these
 * declarations are the same.
 *
 *   Candidates   removeCandCode (engine/correction/cand_remove.cpp)
 *   Codes        zenkakuToHankakuCode (engine/layout/zenkaku_hankaku.cpp)
 */
#ifndef WQSELECT_ENGINE_HELPERS_H
#define WQSELECT_ENGINE_HELPERS_H

#include <stdint.h>

#include "enomen_records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Drops the last occurrence of code; the vacated last slot becomes 0. When code was the
 * replacement code, the new first candidate (0 for an emptied list) takes its place. */
void removeCandCode(RECG *recg, uint16_t code);
/* The ASCII equivalent of a full-width Shift_JIS code in the low byte; 0 when it has none. */
uint16_t zenkakuToHankakuCode(uint16_t code);

#ifdef __cplusplus
}
#endif

#endif
