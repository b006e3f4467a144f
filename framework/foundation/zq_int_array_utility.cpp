/*
 * zq_int_array_utility.cpp: bulk operations on caller-owned arrays of 32-bit integers.
 *
 *   Filling           fill
 *   Comparing         compare
 *   Moving            shiftRight, arrayCopySrc
 */
#include "vq/zq_int_array_utility.h"

namespace vq {

void ZQIntArrayUtility::fill(int32_t *array, int32_t length, int32_t value) {
    if (array == nullptr) return;
    for (int32_t i = 0; i < length; ++i) array[i] = value;
}

int32_t ZQIntArrayUtility::compare(const int32_t *x, const int32_t *y, int32_t length) {
    if (x == nullptr || y == nullptr) return 0;
    for (int32_t i = 0; i < length; ++i) {
        if (x[i] != y[i]) return 1;
    }
    return 0;
}

void ZQIntArrayUtility::shiftRight(int32_t *array, int32_t length, int32_t shift, int32_t value) {
    if (array == nullptr || length <= 0 || shift <= 0) return;
    // From the end backwards, so the moved block does not overwrite itself.
    for (int32_t i = length - shift - 1; i >= 0; --i) array[i + shift] = array[i];
    fill(array, shift < length ? shift : length, value);
}

void ZQIntArrayUtility::arrayCopySrc(const int32_t *source, int32_t sourceIndex,
                                     int32_t *destination, int32_t destinationIndex,
                                     int32_t length) {
    if (source == nullptr || destination == nullptr || sourceIndex < 0 || destinationIndex < 0) {
        return;
    }
    for (int32_t i = 0; i < length; ++i)
        destination[destinationIndex + i] = source[sourceIndex + i];
}

}  // namespace vq
