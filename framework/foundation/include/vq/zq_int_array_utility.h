/*
 * vq/zq_int_array_utility.h: bulk operations on caller-owned arrays of 32-bit integers.
 *
 *   Filling           fill
 *   Comparing         compare
 *   Moving            shiftRight, arrayCopySrc
 *
 * A length or shift of 0 or less, a negative index or a null array does nothing (compare
 * answers 0).
 */
#ifndef VQ_ZQ_INT_ARRAY_UTILITY_H
#define VQ_ZQ_INT_ARRAY_UTILITY_H

#include <cstdint>

#include "vq/export.h"

namespace vq {

class VQ_API ZQIntArrayUtility {
public:
    /* fill: the first length elements take the value. */
    static void fill(int32_t *array, int32_t length, int32_t value);

    /* compare: 0 when the first length elements of both are equal, 1 at a difference. */
    static int32_t compare(const int32_t *x, const int32_t *y, int32_t length);

    /*
     * shiftRight: moves the elements shift places towards the end of the array of the given
     * length (the last shift elements drop out) and sets the first shift elements to the
     * value; a shift of the whole length or more sets every element, and only those.
     */
    static void shiftRight(int32_t *array, int32_t length, int32_t shift, int32_t value);

    /* arrayCopySrc: copies length elements from source[sourceIndex] on to
     * destination[destinationIndex] on, first to last (an overlap with the destination after
     * the source repeats the first elements). */
    static void arrayCopySrc(const int32_t *source, int32_t sourceIndex, int32_t *destination,
                             int32_t destinationIndex, int32_t length);
};

}  // namespace vq

#endif
