/*
 * counted_arrays.h: arrays of a counted number of elements through the engine's allocation
 * wrappers (MALLOC and FREE take the size), for the classifiers' models.
 *
 *   allocCountedArray, freeCountedArray
 */
#ifndef ENOMEN_COUNTED_ARRAYS_H
#define ENOMEN_COUNTED_ARRAYS_H

#include <cstdint>

#include "vktalloc9.h"

namespace eng {

/* count elements of T, uninitialised; null when refused. */
template <class T>
T *allocCountedArray(int64_t count) {
    return static_cast<T *>(MALLOC(static_cast<unsigned long>(count * sizeof(T))));
}

/* Releases an array of count elements of T and sets the pointer to null. */
template <class T>
void freeCountedArray(T *&p, int64_t count) {
    FREE(p, static_cast<unsigned long>(count * sizeof(T)));
    p = nullptr;
}

}  // namespace eng

#endif
