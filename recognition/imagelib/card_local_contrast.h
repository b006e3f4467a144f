/*
 * card_local_contrast.h: the local-contrast pass of the two-pass card binarisation (private).
 *
 *   vi::binarizeLocalPass, vi::binarizeByLocalContrast(With), vi::isDenseBinaryImage
 */
#ifndef VKTIMGIO_CARD_LOCAL_CONTRAST_H
#define VKTIMGIO_CARD_LOCAL_CONTRAST_H

#include <cstdint>

#include "vktimgio.h"

namespace vi {

// Stretches grey (in place) and smooths it into a fresh record, binarises that by local
// contrast into dst and removes specks of speckSize. 1; -111.
int16_t binarizeLocalPass(CPict *grey, CPict *dst, int32_t stretchLimit, int32_t radius,
                          int32_t offset, int32_t speckSize);

// A pixel is black when it is darker than the window means at radius along one axis and one
// diagonal (both sides) by more than offset (0: a fifth of the Otsu class distance). dst gets
// the 1-bit image (its old pixels released). 1; -111 (dst keeps what it got).
int16_t binarizeByLocalContrast(const CPict *grey, CPict *dst, int32_t radius, int32_t offset);
// The same with the vector rows switched on or off (off: every pixel by the plain rule, the
// reference the tests compare the vector rows with).
int16_t binarizeByLocalContrastWith(const CPict *grey, CPict *dst, int32_t radius, int32_t offset,
                                    bool vectorRows);

// 1 when at least 10.2 % of the image (inside a 2 mm margin) is black, else 0.
int isDenseBinaryImage(const CPict *bits);

}  // namespace vi

#endif
