/*
 * local_mean_window.cpp: the threshold test of the local-mean binarisation.
 *
 *   pixelExceedsThreshold
 */
#include "common_boxes.h"

/*
 * pixelExceedsThreshold
 *   in:  window, the sum table and the pixel's terms; column, row of the pixel's window
 *   Return: 1 or 0
 * Notes:
 *   1. Inside the table the window's grey sum minus the pixel term is compared with the
 *      threshold; outside it the border level stands for the window: (border - pixel) x area.
 *      The products are taken in 64 bits, so large windows cannot overflow.
 */
int pixelExceedsThreshold(const LocalMeanWindow *window, int32_t column, int32_t row) {
    if (window == nullptr) return 0;
    const LocalMeanWindow &w = *window;
    if (column >= 0 && column < w.width && row >= 0 && row < w.height) {
        return static_cast<int64_t>(w.sums[row][column]) - w.pixelTerm > w.threshold ? 1 : 0;
    }
    return (static_cast<int64_t>(w.border) - w.pixel) * w.area > w.threshold ? 1 : 0;
}
