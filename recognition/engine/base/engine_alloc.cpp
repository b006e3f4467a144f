/*
 * engine_alloc.cpp: the engine's allocation pair.
 *
 *   engineCalloc, engineFree
 */
#include "enomen.h"
#include "vktalloc9.h"

/*
 * engineCalloc
 *   in: count, size
 *   Return: count x size zero bytes from CALLOC, or null when no memory (or on overflow)
 */
void *engineCalloc(unsigned long count, unsigned long size) {
    return CALLOC(count, size);
}

/*
 * engineFree
 *   in: block from engineCalloc, CALLOC or MALLOC; null is ignored
 */
void engineFree(void *block) {
    if (block != nullptr) FREE(block, 0);
}
