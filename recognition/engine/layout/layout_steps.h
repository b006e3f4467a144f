/*
 * layout_steps.h: the layout's own steps, called only inside the layout folder and by its
 * tests (what other folders call is in enomen_layout.h).
 *
 *   Line pieces         dropLinePiecesOnHLineH, dropLinePiecesOnVLineH
 */
#ifndef ENOMEN_LAYOUT_STEPS_H
#define ENOMEN_LAYOUT_STEPS_H

#include <stdint.h>

#include "enomen.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Marks (kind 1) and unlinks from the working list the thin boxes that are pieces of a
 * horizontal or vertical line (ruled_line_settling.cpp). Return: 1. */
int dropLinePiecesOnHLineH(int32_t x0, int32_t x1, int32_t y0, int32_t y1, COMP_BOX *list,
                           const CPict *page, int32_t thickness);
int dropLinePiecesOnVLineH(int32_t x0, int32_t x1, int32_t y0, int32_t y1, COMP_BOX *list,
                           const CPict *page, int32_t thickness);

#ifdef __cplusplus
}
#endif

#endif
