/*
 * select_alloc.cpp: the allocation wrappers of field selection and its exported release.
 *
 *   selCalloc, selFree, selCalloc2, selRealloc, selRealloc2, selFreeAlloc, VIFreeMemory
 */
#include "select_alloc.h"

#include <cstdlib>

#include "vktalloc9.h"

namespace wqs {

void *selCalloc(unsigned long count, unsigned long size) {
    return CALLOC(count, size);
}

void selFree(void *p) {
    if (p != nullptr) std::free(p);
}

void *selCalloc2(unsigned long count, unsigned long size) {
    return CALLOC(count, size);
}

void *selRealloc(void *p, unsigned long size) {
    return REALLOC(p, size);
}

void *selRealloc2(void *p, unsigned long size) {
    return REALLOC(p, size);
}

void selFreeAlloc(void *p) {
    if (p != nullptr) FREE(p, 0);
}

}  // namespace wqs

/* VIFreeMemory: releases p through FREE; null is ignored. */
void VIFreeMemory(void *p) {
    if (p != nullptr) FREE(p, 0);
}
